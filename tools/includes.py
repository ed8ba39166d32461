#!/usr/bin/env python3
"""includes.py: the folders' floors, checked over every C and C++ source that `make lint` sees.

The engine (engine/) is at the bottom, the saved quilt and the address fragment (format/) above it,
the picture (picture/) above that, and the front ends at the top: the terminal planner (planner/),
the page's binding (web/) and the console (console/). A file includes its own folder and the floors
below it, never one above it or beside it, so that no two folders lean on each other; and above
the engine it includes only the engine's interface (engine.h, with the platform block quiltconf.h
that it opens with), never the engine's inside. The tests (tests/) look at anything and are not
checked. Prints each include that breaks this, and exits 1 when there is one."""
import os
import re
import sys

FLOORS = {'engine': 0, 'format': 1, 'picture': 2, 'planner': 3, 'web': 3, 'console': 3}
INTERFACE = {'engine/engine.h', 'engine/quiltconf.h'}
SOURCES = ('.c', '.h', '.cpp')
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def sources(root):
    """The sources of the floors' folders, as paths from root."""
    for top in sorted(FLOORS):
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(names):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


def broken(root, path):
    """What is wrong with each include of path, in the file's order."""
    own = path.split('/')[0]
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        text = f.read()
    for named in INCLUDE.findall(text):
        target = os.path.normpath(os.path.join(os.path.dirname(path), named)).replace(os.sep, '/')
        there = target.split('/')[0]
        if there not in FLOORS:
            yield f'{path}: includes "{named}", which lies in no floor\'s folder'
        elif there == 'engine' and own != 'engine' and target not in INTERFACE:
            yield f'{path}: includes "{named}", the engine\'s inside: above the engine, only ' + \
                ' and '.join(sorted(INTERFACE))
        elif there != own and FLOORS[there] >= FLOORS[own]:
            where = 'beside' if FLOORS[there] == FLOORS[own] else 'above'
            yield f'{path}: includes "{named}": {there}/ is {where} {own}/, and a folder includes only the ' + \
                'floors below its own'


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = [line for path in sources(root) for line in broken(root, path)]
    for line in problems:
        print('includes: ' + line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
