// The page's state and helpers, shared by the primitives in page.js: read
// before the program's own script. What a test can observe is kept in
// window.kelmoth (page.observed): the times pixels were drawn, the cues
// started, the pointer shown, whether the program ended, what it said.
var page = {
  canvas: null,
  context: null,
  caption: null,        // the canvas the last caption was drawn on
  pointers: new Map(),  // number -> its picture (a data URL) and hot spot, in device pixels
  nextPointer: 1,
  pointer: 0,           // the one the scene shows; 0: the arrow
  audio: null,
  playing: null,
  wakeUp: 0,
  turnQueued: false,
  // Input codes, as web/main.cpp reads them.
  input: {move: 0, leave: 1, press: 2, release: 3, quitKey: 4, screenChanged: 5},
  kept: 4096,           // the longest record a test reads

  // What a test reads.
  observed: {frames: [], cues: [], pointer: 'default', ended: false, said: []},

  record: function(list, entry) {
    if (list.length >= page.kept) list.shift();
    list.push(entry);
  },
  // A turn at once after the event that queued input, one for all the
  // input of the same task.
  turnSoon: function() {
    if (page.turnQueued) return;
    page.turnQueued = true;
    queueMicrotask(function() {
      page.turnQueued = false;
      page.turn();
    });
  },
  // A turn of the program. One that fails has said why on the page: what
  // is left is the way to start again.
  turn: function() {
    if (page.observed.ended) return;
    try {
      _kelmoth_turn();
    } catch (error) {
      page.close();
      throw error;
    }
  },
  // The scene's changes drawn for the browser's next frame.
  draw: function() {
    if (!page.observed.ended) _kelmoth_draw();
  },
  // The scene's pointer as a CSS cursor: its picture is in device pixels,
  // as many to a CSS pixel as the device has now, its hot spot in CSS pixels.
  showPointer: function() {
    const shown = page.pointers.get(page.pointer);
    let cursor = 'default';
    if (shown) {
      const ratio = window.devicePixelRatio || 1;
      const picture = ratio === 1 ? shown.url : 'image-set(' + shown.url + ' ' + ratio + 'x)';
      cursor = picture + ' ' + Math.round(shown.hotX / ratio) + ' ' + Math.round(shown.hotY / ratio) + ', default';
    }
    page.canvas.style.cursor = cursor;
    page.observed.pointer = cursor;
  },
  // The scene gone for good, and the one way to start again.
  close: function() {
    clearTimeout(page.wakeUp);
    page.canvas.hidden = true;
    document.getElementById('again').hidden = false;
    page.observed.ended = true;
  },
  shiftKeys: function(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  },
  // The program's code of a DOM button: left 1, right 2, middle 4.
  buttonCode: function(button) {
    return [1, 4, 2][button] || 0;
  },
  pointerInput: function(code, event, button) {
    const box = page.canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * page.canvas.width / box.width;
    const y = (event.clientY - box.top) * page.canvas.height / box.height;
    _kelmoth_input(code, x, y, button, page.shiftKeys(event));
    page.turnSoon();
  },
};

// The page takes the whole screen, or gives it back.
page.toggleFullScreen = function() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(function() {});
  }
};
