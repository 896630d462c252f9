#!/usr/bin/env python3
"""Looks up the values of Windows SDK constants in a public header set (mingw-w64's, Debian
packages mingw-w64-common and mingw-w64-x86-64-dev) and prints them as binding-table constant
rows.

Usage: sdk_constants.py HEADER_DIR NAME...         prints "const NAME = TYPE VALUE" per name
       sdk_constants.py HEADER_DIR --list FILE     the same for a list of names, one a line:
                                                   NAME alone, or NAME = VALUE [TYPE] where the
                                                   list gives the value (VALUE may be another
                                                   SDK name) and perhaps the type

Run by hand when a binding table needs SDK values; its output is committed in the table, so the
build never needs the headers. The headers go through the C preprocessor (macros such as
CTL_CODE expand there), and the expression each name stands for is evaluated here. The type
is the smallest that holds the value: Byte, Word or LongWord, ShortInt, SmallInt or Integer
for negative values, UInt64 above 32 bits.
"""

import os
import re
import subprocess
import sys
import tempfile

HEADERS = ['windows.h', 'winioctl.h', 'htmlhelp.h', 'winerror.h', 'wintrust.h', 'poclass.h']
DEFINES = ['_WIN32', '_WIN64', '__x86_64__', '_M_AMD64', '__MINGW32__', '__MINGW64__',
           'WINVER=0x0A00', '_WIN32_WINNT=0x0A00', 'NTDDI_VERSION=0x0A000000', 'OEMRESOURCE']
UNSIGNED_CASTS = r'UINT|DWORD|WORD|ULONG|USHORT|BYTE|ULONG_PTR|DWORD_PTR|UINT_PTR|WPARAM'
SIGNED_CASTS = r'LONG|int|short|HRESULT|SCODE|LPARAM|LONG_PTR|INT_PTR'


def expand(folder, names):
    """What each name stands for after preprocessing (the name itself when it is no macro)."""
    compiler_include = subprocess.run(['gcc', '-print-file-name=include'], check=True,
                                      capture_output=True, text=True).stdout.strip()
    with tempfile.TemporaryDirectory() as work:
        probe = os.path.join(work, 'probe.c')
        with open(probe, 'w') as f:
            f.writelines('#include <%s>\n' % h for h in HEADERS)
            f.writelines('@@"%s"@@ %s\n' % (n, n) for n in names)
        command = ['cpp', '-P', '-nostdinc', '-isystem', compiler_include, '-I', folder]
        command += ['-D' + d for d in DEFINES] + [probe]
        text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    expanded = {}
    for line in text.split('\n'):
        m = re.match(r'@@"(\w+)"@@\s*(.*)$', line)
        if m:
            expanded[m.group(1)] = m.group(2).strip()
    return expanded


def evaluate(name, text):
    text = re.sub(r"'(.)'", lambda m: str(ord(m.group(1))), text)
    if re.fullmatch(r'\w+', text) and not re.fullmatch(r'0x[0-9A-Fa-f]+|\d+', text):
        raise KeyError(name)
    unsigned = re.search(r'\(\s*(?:%s)\s*\)' % UNSIGNED_CASTS, text)
    signed = re.search(r'\(\s*(?:%s)\s*\)' % SIGNED_CASTS, text)
    text = re.sub(r'\(\s*(?:%s|%s)\s*\)' % (UNSIGNED_CASTS, SIGNED_CASTS), '', text)
    text = re.sub(r'\b(0x[0-9A-Fa-f]+|\d+)[uUlL]+\b', r'\1', text)
    if re.search(r'[A-Za-z_]\w*', re.sub(r'0x[0-9A-Fa-f]+', '', text)):
        raise KeyError(name)
    value = int(eval(text, {'__builtins__': {}}))
    if unsigned and value < 0:
        value &= 0xFFFFFFFF
    if signed and not unsigned and 0x80000000 <= value <= 0xFFFFFFFF:
        value -= 0x100000000
    return value


def variant_type(value):
    if value < 0:
        return 'ShortInt' if value >= -128 else 'SmallInt' if value >= -32768 else 'Integer'
    if value > 0xFFFFFFFF:
        return 'UInt64'
    return 'Byte' if value <= 255 else 'Word' if value <= 65535 else 'LongWord'


def read_list(path):
    """(name, given value or None, given type or None) per line of the list."""
    rows = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            name, _, given = line.partition('=')
            parts = given.split()
            rows.append((name.strip(), parts[0] if parts else None,
                         parts[1] if len(parts) > 1 else None))
    return rows


def main(argv):
    if len(argv) < 3 or (argv[2] == '--list' and len(argv) != 4):
        sys.stderr.write(__doc__)
        return 2
    rows = read_list(argv[3]) if argv[2] == '--list' else [(n, None, None) for n in argv[2:]]
    lookups = {n for n, v, _ in rows if v is None} | \
              {v for _, v, _ in rows if v is not None and not re.fullmatch(r'-?\d+', v)}
    expanded = expand(argv[1], sorted(lookups))
    status = 0
    for name, given, given_type in rows:
        try:
            key = given if given is not None else name
            value = int(key) if re.fullmatch(r'-?\d+', key) else evaluate(key, expanded[key])
            print('const %s = %s %d' % (name, given_type or variant_type(value), value))
        except (KeyError, SyntaxError, NameError):
            sys.stderr.write('not found: %s\n' % name)
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
