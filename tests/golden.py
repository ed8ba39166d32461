"""The planner's exact output under a frozen clock, against what it printed when these were taken.

Usage: golden.py PROGRAM [--write]  (PROGRAM is ./quilt or a build of it; --write takes the outputs
afresh into golden.json, for a change that is meant to alter them). The descriptions reach every
stage that answers: the first stage's swaps, the four-pattern rule, the complete search's pours
and the learning search (arranging and proving, before and after it breaks symmetry), every reason
of the checks, and the errors of the dialogue. A refactoring must leave every byte alone.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STORE = os.path.join(HERE, 'golden.json')
CLOCK = '2010-06-20 12:00:00'

# (name, what answers it, the answers given)
CASES = [
    ('sample', 'first stage', '2 3 5 1 1 2 1 1'),
    ('readme plan', 'first stage', '8 10 12 7 7 7 7 7 7 7 7 6 6 6 6'),
    ('40 x 40, 100 of 16', 'first stage', '40 40 100 ' + ' '.join(['16'] * 100)),
    ('patterns without pieces', 'first stage', '3 4 7 0 3 0 3 2 2 2'),
    ('four patterns', 'four-pattern rule', '5 5 4 9 6 5 5'),
    ('four of four', 'four-pattern rule', '4 4 4 4 4 4 4'),
    ('pour', 'complete search: pour', '10 10 8 13 13 13 13 12 12 12 12'),
    ('pour, five', 'complete search: pour', '6 6 5 9 9 9 5 4'),
    ('diagonal', 'complete search: diagonal classes', '12 13 5 32 31 31 31 31'),
    ('diagonal, small', 'complete search: diagonal classes', '3 9 5 6 6 4 5 6'),
    ('learning, arranged', 'learning search', '24 13 5 81 79 78 39 35'),
    ('learning, arranged 2', 'learning search', '37 19 5 182 54 183 110 174'),
    ('learning, proved', 'learning search', '17 5 6 27 22 19 12 3 2'),
    ('learning, proved small', 'learning search', '3 7 5 8 5 5 2 1'),
    ('learning, proved 21 x 5', 'learning search', '21 5 6 33 28 24 3 9 8'),
    ('symmetry, proved', 'learning search, symmetry broken', '19 23 10 33 111 109 118 11 7 23 13 2 10'),
    ('symmetry, arranged', 'learning search, symmetry broken', '23 23 5 136 86 138 133 36'),
    ('one pattern', 'checks', '4 4 2 7 9'),
    ('two patterns', 'checks', '5 5 3 9 9 7'),
    ('three patterns', 'checks', '3 6 5 6 1 5 1 5'),
    ('four-pattern layout', 'checks', '3 3 4 3 2 2 2'),
    ('total', 'dialogue', '2 3 2 1 1'),
    ('input ended', 'dialogue', '2 3 5 1 1'),
    ('not numbers', 'dialogue', 'abc\n2\n3.5\n3 x\n-1\n5 1 1 2 1 1'),
    ('too large an answer', 'dialogue', '99999999999\n2 3 5 1 1 2 1 1'),
    ('too large a quilt', 'dialogue', '2 2000000000\n3\n5 1 1 2 1 1'),
    ('no patterns', 'dialogue', '0 5 0'),
    ('CR LF', 'dialogue', '2\r\n3\r\n5\r\n1\r\n1\r\n2\r\n1\r\n1\r\n'),
]


def run(program, answers):
    proc = subprocess.run(['faketime', '-f', CLOCK, program], input=answers.encode(),
                          capture_output=True, timeout=120)
    return {'output': proc.stdout.decode('latin-1'), 'status': proc.returncode}


def main():
    program, write = sys.argv[1], '--write' in sys.argv[2:]
    got = {name: dict(run(program, answers), answers=answers, stage=stage) for name, stage, answers in CASES}
    if write:
        with open(STORE, 'w') as f:
            json.dump(got, f, indent=1, sort_keys=True)
            f.write('\n')
        print(f'golden: {len(got)} outputs written to {STORE}')
        return 0
    with open(STORE) as f:
        want = json.load(f)
    failed = [name for name in got if want.get(name) != got[name]]
    for name in failed:
        print(f'FAIL {name} ({got[name]["stage"]}): output or status differs from {STORE}')
    missing = sorted(set(want) - set(got))
    for name in missing:
        print(f'FAIL {name}: in {STORE} but no longer run')
    if failed or missing:
        return 1
    print(f'golden: all {len(got)} outputs as before')
    return 0


if __name__ == '__main__':
    sys.exit(main())
