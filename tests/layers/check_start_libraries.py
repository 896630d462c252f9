#!/usr/bin/env python3
"""Checks that programs link none of the libraries that only some of their work needs.

Qt's SQL and print support libraries bind all they import when loaded; the programs reach them
through modules loaded on first use instead. Reads the libraries each program names (its ELF
DT_NEEDED entries); prints each program that names a refused one and exits non-zero.

usage: check_start_libraries.py PROGRAM...
"""
import struct
import sys

REFUSED = ('libQt6Sql', 'libQt6PrintSupport')
DT_NEEDED, DT_STRTAB, SHT_DYNAMIC = 1, 5, 6


def needed(path):
    """The sonames an ELF64 little-endian file names as needed."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'\x7fELF' or data[4] != 2 or data[5] != 1:
        raise ValueError(f'{path}: not a 64-bit little-endian ELF file')
    shoff, = struct.unpack_from('<Q', data, 0x28)
    shentsize, shnum = struct.unpack_from('<HH', data, 0x3A)
    sections = [struct.unpack_from('<IIQQQQIIQQ', data, shoff + i * shentsize)
                for i in range(shnum)]
    names = []
    for _, kind, _, _, offset, size, link, _, _, entsize in sections:
        if kind != SHT_DYNAMIC:
            continue
        strings = sections[link][4]
        for at in range(offset, offset + size, entsize):
            tag, value = struct.unpack_from('<qQ', data, at)
            if tag == DT_NEEDED:
                end = data.index(b'\0', strings + value)
                names.append(data[strings + value:end].decode())
    return names


def main(programs):
    bad = 0
    for program in programs:
        for name in needed(program):
            if name.startswith(REFUSED):
                print(f'{program} links {name}, which it should load only when first needed')
                bad += 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
