// The browser's half of the web platform (web/page.h): the page's canvas,
// pointers, text, sound and wake-ups, and its input passed to the program.
// Their state is page_state.js's `page`.

mergeInto(LibraryManager.library, {
  kelmoth_page_listen: function() {
    window.kelmoth = page.observed;
    page.canvas = document.getElementById('scene');
    page.context = page.canvas.getContext('2d', {alpha: false});
    const canvas = page.canvas;
    canvas.addEventListener('pointermove', function(event) {
      // The held buttons: DOM's bits are the program's (left 1, right 2, middle 4).
      page.pointerInput(page.input.move, event, event.buttons & 7);
    });
    canvas.addEventListener('pointerdown', function(event) {
      canvas.setPointerCapture(event.pointerId);  // the scene has the pointer until release
      page.pointerInput(page.input.press, event, page.buttonCode(event.button));
    });
    canvas.addEventListener('pointerup', function(event) {
      page.pointerInput(page.input.release, event, page.buttonCode(event.button));
    });
    canvas.addEventListener('pointerleave', function(event) {
      page.pointerInput(page.input.leave, event, 0);
    });
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    document.addEventListener('keydown', function(event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        _kelmoth_input(page.input.quitKey, 0, 0, 0, page.shiftKeys(event));
        page.turnSoon();
      } else if (event.key === 'f' || event.key === 'F') {
        page.toggleFullScreen();
      }
    });
    // A double click on the black: the page takes the whole screen, or gives it back.
    document.body.addEventListener('dblclick', function(event) {
      if (event.target === document.body) page.toggleFullScreen();
    });
    // A new size, or new device pixels (a zoom, another monitor), which
    // change no size when the CSS pixels stay.
    const screenChanged = function() {
      _kelmoth_input(page.input.screenChanged, 0, 0, 0, 0);
      page.turnSoon();
      page.showPointer();  // drawn for the device's pixels as they are now
    };
    window.addEventListener('resize', screenChanged);
    const watchPixelRatio = function() {
      window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function() {
        screenChanged();
        watchPixelRatio();
      }, {once: true});
    };
    watchPixelRatio();
  },
  kelmoth_page_size: function(width, height, pixelRatio) {
    const ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(document.documentElement.clientWidth * ratio);
    HEAP32[height >> 2] = Math.round(document.documentElement.clientHeight * ratio);
    HEAPF64[pixelRatio >> 3] = ratio;
  },

  kelmoth_page_place_scene: function(x, y, width, height) {
    const ratio = window.devicePixelRatio || 1;
    const canvas = page.canvas;
    // A canvas given a size, even its own, loses its pixels.
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    canvas.style.left = (x / ratio) + 'px';
    canvas.style.top = (y / ratio) + 'px';
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  },

  kelmoth_page_show_scene: function() {
    page.canvas.hidden = false;
  },

  kelmoth_page_close: function() {
    page.close();
  },

  kelmoth_page_tell: function(text) {
    const line = UTF8ToString(text);
    page.observed.said.push(line);
    const said = document.getElementById('said');
    said.textContent = line;
    said.hidden = false;
  },

  kelmoth_page_draw_at_next_frame: function() {
    requestAnimationFrame(page.draw);
  },

  kelmoth_page_put: function(rgba, x, y, width, height) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    page.context.putImageData(new ImageData(pixels, width, height), x, y);
    page.record(page.observed.frames, performance.now());
  },

  kelmoth_page_draw_caption: function(caption, font, points, colour, width, height) {
    const parts = UTF8ToString(font).split(':');
    // Points at the page's 96 dots an inch, as CSS counts them.
    const css = (parts.includes('bold') ? 'bold ' : '') + points + 'pt "' + parts[0] + '", sans-serif';
    const text = UTF8ToString(caption);
    const drawn = document.createElement('canvas');
    let context = drawn.getContext('2d', {willReadFrequently: true});
    context.font = css;
    const metrics = context.measureText(text);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    drawn.width = Math.max(1, Math.ceil(metrics.width));
    drawn.height = Math.max(1, ascent + Math.ceil(metrics.fontBoundingBoxDescent));
    context = drawn.getContext('2d', {willReadFrequently: true});  // a resize clears its state
    context.font = css;
    context.fillStyle = 'rgb(' + (colour & 255) + ',' + ((colour >> 8) & 255) + ',' + ((colour >> 16) & 255) + ')';
    context.textBaseline = 'alphabetic';
    context.fillText(text, 0, ascent);
    page.caption = drawn;
    HEAP32[width >> 2] = drawn.width;
    HEAP32[height >> 2] = drawn.height;
    return 1;
  },

  kelmoth_page_read_caption: function(rgba) {
    const drawn = page.caption;
    const pixels = drawn.getContext('2d').getImageData(0, 0, drawn.width, drawn.height).data;
    HEAPU8.set(pixels, rgba);
    page.caption = null;
  },

  kelmoth_page_make_pointer: function(rgba, width, height, hotX, hotY) {
    const drawn = document.createElement('canvas');
    drawn.width = width;
    drawn.height = height;
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice();
    drawn.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    const number = page.nextPointer++;
    page.pointers.set(number, {url: 'url(' + drawn.toDataURL('image/png') + ')', hotX: hotX, hotY: hotY});
    return number;
  },

  kelmoth_page_set_pointer: function(number) {
    page.pointer = number;
    page.showPointer();
  },

  kelmoth_page_drop_pointer: function(number) {
    page.pointers.delete(number);
  },

  kelmoth_page_play: function(samples, frames, channels, rate) {
    const asked = performance.now();  // when the program asked: the buffer's making may take a while
    if (!window.AudioContext) return;
    // The first cue follows a click, so the browser lets the page sound.
    if (!page.audio) page.audio = new AudioContext();
    if (page.playing) page.playing.stop();
    const sound = page.audio.createBuffer(channels, frames, rate);
    for (let c = 0; c < channels; ++c) {
      const out = sound.getChannelData(c);
      for (let f = 0, at = (samples >> 1) + c; f < frames; ++f, at += channels) out[f] = HEAP16[at] / 32768;
    }
    const source = page.audio.createBufferSource();
    source.buffer = sound;
    source.connect(page.audio.destination);
    // Between cues the audio device rests: a running context costs the
    // browser's audio service all the time.
    source.onended = function() {
      if (page.playing !== source) return;
      page.playing = null;
      page.audio.suspend();
    };
    source.start();
    page.playing = source;
    const cue = {at: asked, seconds: sound.duration, channels: channels, rate: rate,
                 audio: page.audio.state};
    page.record(page.observed.cues, cue);
    if (page.audio.state === 'suspended') {
      page.audio.resume().then(function() { cue.audio = page.audio.state; }, function() {});
    }
  },

  kelmoth_page_wake_after: function(milliseconds) {
    clearTimeout(page.wakeUp);
    page.wakeUp = milliseconds < 0 ? 0 : setTimeout(function() {
      page.wakeUp = 0;
      page.turn();
    }, milliseconds);
  },
});
