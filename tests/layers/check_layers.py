#!/usr/bin/env python3
"""Checks the include rules of the layers.

A layer includes only from itself and the layers below it (the order of the top CMakeLists.txt);
a file's *_internal.h is for its own layer; in the GUI layer, Qt's widget headers belong to the
widget-set backend (files named *_qt.cpp or *_qt.h). Prints each breach and exits non-zero.

usage: check_layers.py SOURCE_ROOT QT_WIDGETS_INCLUDE_DIR
"""
import os
import re
import sys

# Lowest first. The platform parts are in the order platform/CMakeLists.txt adds them.
ORDER = ['platform/rtl', 'platform/classes', 'platform/gui', 'platform/data', 'platform/ffi',
         'platform/dbctrls', 'source/core', 'languages', 'source/vcl', 'source/memo', 'designer',
         'ide', 'bindings', 'ncops', 'app']
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def layer_of(path):
    for rank, name in enumerate(ORDER):
        if path == name or path.startswith(name + '/'):
            return rank
    return None


def widget_header(widgets_dir, target):
    """Whether an include names one of Qt's widget headers (<QWidget> or <QtWidgets/QWidget>)."""
    if target.startswith('QtWidgets/'):
        return True
    return '/' not in target and os.path.exists(os.path.join(widgets_dir, target))


def breaches(root, widgets_dir):
    for name in ORDER:
        for folder, _, files in os.walk(os.path.join(root, name)):
            for f in sorted(files):
                if not f.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(folder, f), root)
                own = layer_of(path)
                backend = f.endswith(('_qt.cpp', '_qt.h'))
                with open(os.path.join(folder, f), errors='replace') as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        rank = layer_of(target)
                        where = f'{path}:{number}: '
                        if rank is not None and rank > own:
                            yield where + f'includes {target} from a layer above'
                        if rank is not None and rank != own and target.endswith('_internal.h'):
                            yield where + f'includes {target}, which is internal to its layer'
                        if (name == 'platform/gui' and not backend and widgets_dir and
                                widget_header(widgets_dir, target)):
                            yield where + f'includes the Qt widget header {target} outside ' \
                                'the widget-set backend (*_qt.cpp)'


def main():
    root = sys.argv[1]
    widgets_dir = sys.argv[2] if len(sys.argv) > 2 else ''
    found = list(breaches(root, widgets_dir))
    for b in found:
        print(b)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
