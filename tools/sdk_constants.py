#!/usr/bin/env python3
"""Looks up the values of Windows SDK constants in a public header set (mingw-w64's, Debian
package mingw-w64-common) and prints them as binding-table constant rows.

Usage: sdk_constants.py HEADER_DIR NAME...      (prints "const NAME = TYPE VALUE" per name)

Run by hand when a binding table needs SDK values; its output is committed in the table, so the
build never needs the headers. The type is the smallest that holds the value: Byte, Word or
LongWord, ShortInt, SmallInt or Integer for negative values.
"""

import os
import re
import sys

DEFINE = re.compile(r'^\s*#\s*define\s+(\w+)\s+(.+?)\s*(?://.*|/\*.*)?$')


def read_defines(folder):
    defines = {}
    for root, _, files in os.walk(folder):
        for name in files:
            if not name.endswith('.h'):
                continue
            with open(os.path.join(root, name), encoding='latin-1') as f:
                for line in f:
                    m = DEFINE.match(line)
                    if m and m.group(1) not in defines:
                        defines[m.group(1)] = m.group(2)
    return defines


def evaluate(name, defines, depth=0):
    if depth > 20 or name not in defines:
        raise KeyError(name)
    text = defines[name]
    text = re.sub(r'\((?:UINT|DWORD|WORD|LONG|int|WPARAM|LPARAM|ULONG|short|USHORT)\)', '', text)
    text = re.sub(r'\b(0x[0-9A-Fa-f]+|\d+)[uUlL]+\b', r'\1', text)

    def word(m):
        w = m.group(0)
        if re.fullmatch(r'0x[0-9A-Fa-f]+|\d+', w):
            return w
        return '(%d)' % evaluate(w, defines, depth + 1)
    expr = re.sub(r'\b[A-Za-z_]\w*\b', word, text)
    return int(eval(expr, {'__builtins__': {}}))


def variant_type(value):
    if value < 0:
        return 'ShortInt' if value >= -128 else 'SmallInt' if value >= -32768 else 'Integer'
    return 'Byte' if value <= 255 else 'Word' if value <= 65535 else 'LongWord'


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    defines = read_defines(argv[1])
    status = 0
    for name in argv[2:]:
        try:
            value = evaluate(name, defines)
            print('const %s = %s %d' % (name, variant_type(value), value))
        except (KeyError, SyntaxError, NameError):
            sys.stderr.write('not found: %s\n' % name)
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
