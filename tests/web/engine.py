"""The page's engine against the console planner, through the page's JS interface under node.

Each description of the case table and of the property families gets ./quilt's verdict and, for
one that cannot be planned, ./quilt's reason; every plan is valid and printed as the console prints
it; a plan number gives the same plan twice.

Usage: engine.py QUILT [PAGE-FOLDER]
"""
import json
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import cases  # noqa: E402
import property  # noqa: E402
import quiltrun  # noqa: E402

NUMBER = re.compile(r'[+-]?\d+$')
# the page's largest quilt: 250 blocks a side, and no more pieces a pattern than such a quilt holds
# blocks on point
SIDE = 250
PIECES = SIDE * SIDE + (SIDE - 1) * (SIDE - 1)


def described(answers):
    """(height, width, pieces) of a case whose answers are all whole numbers within the page's
    limits and describe a quilt fully, else None: the page marks other entries at their fields
    instead."""
    tokens = answers.split()
    if not all(NUMBER.match(t) and len(t) < 12 for t in tokens):
        return None
    values = [int(t) for t in tokens]
    if len(values) < 3 or not all(1 <= v <= SIDE for v in values[:2]) or len(values) < 3 + values[2]:
        return None
    pieces = values[3:3 + values[2]]
    if values[2] < 0 or not all(0 <= p <= PIECES for p in pieces):
        return None
    return values[0], values[1], pieces


def console_verdict(output, h, w, pieces):
    """(status, reason) as the page should give them, from ./quilt's output."""
    text = output.decode('latin-1')
    if 'HERE IS YOUR QUILT PATTERN' in text:
        return 'arranged', ''
    found = re.search(r'ERROR: (No arrangement is possible: .*)\n', text)
    if found:
        return 'impossible', found.group(1)
    found = re.search(r'ERROR: (The quilt size is (\d+), but you specified a total number of (\d+) pieces)\.', text)
    if found:
        size, total = int(found.group(2)), int(found.group(3))
        off = abs(size - total)
        return 'total', (f'{found.group(1)}: {off} piece{"" if off == 1 else "s"} '
                         f'{"missing" if total < size else "too many"}.')
    return 'unknown', text[-200:]


def node(page, descriptions):
    proc = subprocess.run(['node', os.path.join(HERE, 'planstdin.js'), page], input=json.dumps(descriptions).encode(),
                          capture_output=True, timeout=600)
    if proc.returncode != 0:
        sys.exit(f'planstdin.js failed: {proc.stderr.decode()}')
    return json.loads(proc.stdout)


def main():
    quilt = sys.argv[1]
    page = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, '..', '..', 'build', 'web')
    chosen = []
    for name, answers, _, _, builds, *options in cases.CASES:
        d = described(answers) if builds in ('', 'linux') and not options else None
        if d:
            chosen.append((f'case {name!r}', answers.encode('latin-1'), d))
    for name, h, w, pieces in property.families(random.Random(20100620), 40, False):
        chosen.append((f'{name} {h} x {w}', quiltrun.describe(h, w, pieces), (h, w, pieces)))
    expected = quiltrun.run_linux(quilt, [answers for _, answers, _ in chosen], timeout=60)
    seeds = [1 + k * 7919 for k in range(len(chosen))]
    asked = [{'height': h, 'width': w, 'pieces': p, 'seed': s} for (_, _, (h, w, p)), s in zip(chosen, seeds)]
    got = node(page, asked)
    again = node(page, asked)
    failed = 0
    for (name, _, (h, w, pieces)), (out, _), mine, second in zip(chosen, expected, got, again):
        status, reason = console_verdict(out, h, w, pieces)
        why = ''
        if (mine['status'], mine['reason']) != (status, reason):
            why = f'{mine["status"]}: {mine["reason"]!r}, but ./quilt gives {status}: {reason!r}'
        elif status == 'arranged':
            why = quiltrun.problems(quiltrun.grid(mine['text'].encode()), h, w, pieces)
            if not why and quiltrun.grid(mine['text'].encode()) != mine['grid']:
                why = 'the plan text is not the grid'
            if not why and second.get('grid') != mine['grid']:
                why = f'plan number {mine["seed"]} gave another grid the second time'
        if why:
            failed += 1
            print(f'FAIL {name}: {why}')
    print(f'page engine under node: {len(chosen) - failed} of {len(chosen)} descriptions agree with {quilt}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
