#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target from the program's own assets:
whole small files, cut-down and damaged copies, and the structured inputs the
table-reading targets take (framing in fuzz_input.h). Run it again after the
assets change; it replaces corpus/ entirely."""
import pathlib
import shutil
import struct

HERE = pathlib.Path(__file__).resolve().parent
ASSETS = HERE.parent.parent / "assets"
CUSTOM, ICON, ICON_GROUP, VERSION = range(4)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def row(kind, ident, data, language=0x0410):
    return u16(kind) + u16(ident) + u16(language) + u16(len(data)) + data


def moon_group(large_id, small_id, large=744, small=296):
    """An icon group naming the moon's two 4-bit images, as the table holds it."""
    entry = lambda w, size, ident: bytes([w, w, 16, 0]) + u16(1) + u16(4) + u32(size) + u16(ident)
    return u16(0) + u16(1) + u16(2) + entry(32, large, large_id) + entry(16, small, small_id) + b"\0\0"


def with_riff_length(wav, length=None):
    return wav[:4] + u32(len(wav) - 8 if length is None else length) + wav[8:]


def cut_wav(wav, data_bytes, patch_data_length):
    """The header up to the data chunk and `data_bytes` of samples."""
    at = wav.index(b"data")
    data_length = data_bytes if patch_data_length else struct.unpack_from("<I", wav, at + 4)[0]
    return with_riff_length(wav[:at + 4] + u32(data_length) + wav[at + 8:at + 8 + data_bytes])


def pcm_clip(channels, rate, bits, frames):
    block = channels * bits // 8
    fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits)
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    body = b"WAVE" + b"fmt " + u32(len(fmt)) + fmt + b"data" + u32(len(data)) + data
    return b"RIFF" + u32(len(body)) + body


def seeds():
    end = (ASSETS / "end.wav").read_bytes()
    start = (ASSETS / "start.wav").read_bytes()
    cursor = (ASSETS / "hand.cur").read_bytes()
    moon = (ASSETS / "moon.ico").read_bytes()
    large, small = moon[38:38 + 744], moon[38 + 744:38 + 744 + 296]
    group = moon_group(1, 2)
    moon_rows = row(ICON, 1, large) + row(ICON, 2, small)

    yield "riff_form_size", {
        "end_header": end[:12],
        "end_first_block": with_riff_length(end[:12 + 1024]),
        "form_longer_than_block": end[:64],
        "form_shorter_than_block": with_riff_length(end[:64], 20),
        "rifx": b"RIFX" + end[4:64],
    }
    yield "sound_decode", {
        "end": end,
        "end_three_blocks": cut_wav(end, 3 * 1024, True),
        "end_short_last_block": cut_wav(end, 2 * 1024 + 300, True),
        "start_data_cut_short": cut_wav(start, 1024, False),
        "pcm_8bit_mono_11025": pcm_clip(1, 11025, 8, 200),
        "pcm_16bit_stereo_44100": pcm_clip(2, 44100, 16, 200),
        "header_only": cut_wav(end, 0, True),
    }
    yield "icon_group", {
        "moon_pointer_group": b"\0" + u16(len(group)) + group,
        "application_icon_group": b"\0" + u16(36) + moon_group(30001, 30002),
        "own_table": b"\1" + u16(len(group)) + group + moon_rows,
        "own_table_wrong_size": b"\1" + u16(36) + moon_group(1, 2, large=743) + moon_rows,
        "padding_not_zero": b"\0" + u16(36) + group[:-1] + b"\1",
        "one_image": b"\1" + u16(20) + u16(0) + u16(1) + u16(1) + group[6:20] + b"\0\0" + moon_rows,
    }
    yield "find_resource", {
        "start_sound": u16(CUSTOM) + u16(101),
        "moon_pointer_group": u16(ICON_GROUP) + u16(101) + row(ICON_GROUP, 101, group),
        "application_icon": u16(ICON_GROUP) + u16(1),
        "duplicate_rows": u16(ICON) + u16(2) + row(ICON, 2, b"a") + row(ICON, 2, b"b") + row(VERSION, 2, b""),
        "unnamed_type": u16(77) + u16(1) + row(77, 1, b"x"),
    }
    yield "cursor_hot_spot", {
        "hand": cursor,
        "hand_directory_only": cursor[:22],
        "hand_image_past_end": cursor[:18] + u32(len(cursor)) + cursor[22:],
        "icon_not_cursor": moon[:64],
    }
    quit_picture = (ASSETS / "quit.ico").read_bytes()
    yield "icon_decode", {
        "quit": quit_picture,
        "moon": moon,
        "hand": cursor,
        "quit_mask_cut": quit_picture[:-64],
        "moon_palette_of_three": moon[:38 + 32] + u32(3) + moon[38 + 36:],
    }


def main():
    corpus = HERE / "corpus"
    shutil.rmtree(corpus, ignore_errors=True)
    for target, files in seeds():
        (corpus / target).mkdir(parents=True)
        for name, data in files.items():
            (corpus / target / name).write_bytes(data)


if __name__ == "__main__":
    main()
