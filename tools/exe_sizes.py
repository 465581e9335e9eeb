#!/usr/bin/env python3
"""What each part of the Windows program file weighs, from the linker's map
(the build writes build-windows/kelmoth.map beside kelmoth.exe):

    tools/exe_sizes.py build-windows/kelmoth.map build-windows/kelmoth.exe

Prints a Markdown table: every input section the linker placed, summed by
the library or object it came from and grouped into the parts below; what
the file holds beyond them is headers and alignment."""

import collections
import os
import re
import sys

# Part of the program file, by the archive or object a section came from.
PARTS = [
    ("the program's own code (logic, scene, platform, start)",
     r"libkelmoth_(logic|platform)\.a|main\.cpp\.obj|terminate\.cpp\.obj"),
    ("pictures compiled into the code", r"libkelmoth_assets\.a"),
    ("resource section (sounds, icons, version record, manifest)", r"\.res\)?$"),
    ("C++ library (strings, exceptions, containers)", r"libstdc\+\+\.a|libsupc\+\+\.a"),
    ("threads library (winpthread, for the C++ runtime)", r"libwinpthread\.a|libpthread\.a"),
    ("C runtime (mingw-w64: start-up, printf, maths)", r"libmingw(ex|32)\.a|libmsvcrt\.a|crt\w*\.o|libm\.a"),
    ("GCC runtime (unwinding, stack protection)", r"libgcc(_eh)?\.a|libssp\.a|crt(begin|end)\.o"),
    ("imports of Windows' DLLs", r"lib(kernel32|user32|gdi32|winmm|advapi32|shell32|ole32|msimg32|shcore)\.a|^dll"),
]

SECTION = re.compile(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)")
SECTION_NAME_ALONE = re.compile(r"^ (\.\S+)$")
PLACE = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)")


def placed_sections(map_text):
    """(section, size, object) for each input section placed in the file."""
    lines = map_text.split("\n")
    for i, line in enumerate(lines):
        found = SECTION.match(line)
        if found:
            name, address, size, source = found.groups()
        else:
            alone = SECTION_NAME_ALONE.match(line)
            place = PLACE.match(lines[i + 1]) if alone and i + 1 < len(lines) else None
            if not place:
                continue
            name, (address, size, source) = alone.group(1), place.groups()
        if name.startswith((".debug", ".stab")) or int(address, 16) == 0:
            continue  # stripped, or not placed
        yield name, int(size, 16), os.path.basename(re.sub(r"\(.*\)$", "", source)) + (
            "" if "(" not in source else "(" + source.split("(")[-1])


def part_of(source):
    library = re.sub(r"\(.*\)$", "", source)
    for part, pattern in PARTS:
        if re.search(pattern, library) or re.search(pattern, source):
            return part
    return "other: " + library


def main(map_path, exe_path):
    weights = collections.Counter()
    with open(map_path) as map_file:
        for _, size, source in placed_sections(map_file.read()):
            weights[part_of(source)] += size
    total = os.path.getsize(exe_path)
    weights["headers, alignment and relocations"] = total - sum(weights.values())
    print("| part | bytes | share |")
    print("|---|---:|---:|")
    for part, size in weights.most_common():
        print(f"| {part} | {size:,} | {100 * size / total:.1f}% |")
    print(f"| **{os.path.basename(exe_path)}** | **{total:,}** | 100% |")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
