"""End-to-end figures: the whole planner against the planner with the literal search, and how long
each description of a set takes and which stage answers it.

Usage: bench.py PLANNER LITERAL
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402
from property import lattice, tiling  # noqa: E402

CLOCK = ['faketime', '-f', '2010-06-20 12:00:00']
HERE = b'HERE IS YOUR QUILT PATTERN\n'


def timed(cmd, data, runs=3, timeout=None):
    """The fastest of runs runs (the machine's noise only adds time) and the last run's result."""
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        proc = subprocess.run(cmd, input=data, capture_output=True, timeout=timeout)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best, proc


def end_to_end(planner, literal):
    data = quiltrun.describe(200, 200, [25] * 1600)
    mine, a = timed(CLOCK + [planner], data)
    theirs, b = timed(CLOCK + [literal], data)
    same = a.stdout.split(HERE, 1)[1] == b.stdout.split(HERE, 1)[1]
    print('\nWhole program, 200 x 200 blocks of 1600 patterns x 25, clock frozen at 2010-06-20 12:00:00')
    print(f'  planner {mine:.3f} s, literal search {theirs:.3f} s: {theirs / mine:.0f}x; '
          f'grids {"identical" if same else "DIFFERENT"} ({b.stderr.decode().strip()})')
    return same


def descriptions():
    """(what, height, width, pieces): possible ones, then ones without an arrangement."""
    possible = [('sample', 2, 3, [1, 1, 2, 1, 1]), ('10 x 10, 8 patterns of 12 or 13', 10, 10, [13] * 4 + [12] * 4)]
    for h, w in [(6, 6), (12, 12), (25, 31), (50, 50), (49, 51)]:
        possible += [(f'(2r + c) mod {p}', h, w, lattice(h, w, p)) for p in (4, 5, 8)]
        possible.append(('2 x 2 tiling', h, w, tiling(h, w)))
    possible += [('four near the bound, a fifth', 50, 50, [624] * 4 + [4]),
                 ('four of 600 and 100', 50, 50, [600] * 4 + [100]),
                 ('one pattern at its bound', 51, 51, [676, 650, 650, 620, 5]),
                 ('40 patterns', 50, 50, [63] * 20 + [62] * 20),
                 ('single row', 1, 2500, [1250, 1250]), ('two columns', 1250, 2, [625] * 4),
                 ('15 x 21: two on every other line', 15, 21, [12, 25, 9, 43, 50, 84, 83, 9]),
                 ('49 x 51: two on every other line', 49, 51, [640, 635, 600, 550, 74])]
    impossible = [('one pattern on two blocks', 1, 2, [2]), ('three patterns on 2 x 2', 2, 2, [2, 1, 1]),
                  ('3 x 3: 4, 4, 1', 3, 3, [4, 4, 1]), ('3 x 3: 4, 3, 1, 1', 3, 3, [4, 3, 1, 1]),
                  ('3 x 5: 6, 5, 2, 1, 1', 3, 5, [6, 5, 2, 1, 1]), ('3 x 7: 8, 5, 5, 2, 1', 3, 7, [8, 5, 5, 2, 1]),
                  ('3 x 7: 8, 5, 5, 1, 1, 1', 3, 7, [8, 5, 5, 1, 1, 1]),
                  ('9 x 17: two over every other line', 9, 17, [44, 43, 18, 16, 13, 7, 6, 3, 3]),
                  ('50 x 50: one pattern over', 50, 50, [626, 625, 625, 624]),
                  ('50 x 50: three patterns', 50, 50, [900, 800, 800]),
                  ('49 x 51: four that fit no alternation', 49, 51, [650, 625, 625, 599])]
    return possible, impossible


def stage(out, literal_done):
    if b'ERROR: No arrangement' in out:
        return 'complete search: none' if b'Starting Quilt' in out else 'check before the search'
    return 'first stage' if literal_done else 'complete search'


def table(planner, literal):
    possible, impossible = descriptions()
    worst = 0.0
    print(f'\n{"description":40} {"blocks":>9}  {"literal search":16} {"planner":>9}  answer from')
    for what, h, w, pieces in possible + impossible:
        data = quiltrun.describe(h, w, pieces)
        bound = max(4 * h * w, 2000)
        try:
            lit = subprocess.run(CLOCK + [literal, str(bound)], input=data, capture_output=True, timeout=120)
            done = lit.returncode == 0
        except subprocess.TimeoutExpired:
            done = False
        took, proc = timed([planner], data)
        worst = max(worst, took)
        print(f'{what:40} {f"{h}x{w}":>9}  {"finished" if done else "not in bound":16} {took:8.3f}s  '
              f'{stage(proc.stdout, done)}')
    print(f'slowest: {worst:.3f} s')


def main():
    planner, literal = sys.argv[1], sys.argv[2]
    same = end_to_end(planner, literal)
    table(planner, literal)
    return 0 if same else 1


if __name__ == '__main__':
    sys.exit(main())
