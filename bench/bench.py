"""End-to-end figures: the whole planner against the planner with the literal search; how long
each description of a set takes and which stage answers it; the generated set of descriptions on
the bounds, with a SAT solver's times on the same set where cadical is installed, and the README's
three; and, given the DOS programs, the same at a 386's speed.

Usage: bench.py PLANNER LITERAL [QUILT.COM TICKS.COM PLANONLY.COM]
"""
import concurrent.futures
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# the tests' own runners, checkers and description makers
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tests'))
import dostime  # noqa: E402
import nearbound  # noqa: E402
import oracle  # noqa: E402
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
        bound = quiltrun.handover(h, w)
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


# The README's three descriptions that sit on the bounds (the 21 x 5 one in the README's section on
# hard descriptions stands for one that an earlier study timed)
README_THREE = [(17, 5, [27, 22, 19, 12, 3, 2]), (21, 5, [33, 28, 24, 3, 9, 8]), (24, 13, [81, 79, 78, 39, 35])]
NEAR_BOUND_LIMIT = 60


def run(cmd, data, timeout):
    """Seconds for one run, and its output; None for the seconds when it ran past timeout, its
    whole process group stopped then (faketime runs the planner as a child)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(data, timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None, b''
    return time.perf_counter() - start, out


def driver_time(driver, text, limit):
    """Seconds for the rules' driver on a description's text, and its first line (its verdict), or
    None and 'no answer' past limit."""
    took, out = run([driver], text.encode(), limit)
    return took, out.split(b'\n', 1)[0].decode() if took is not None else 'no answer'


def cadical_time(cnf, limit):
    """Seconds for cadical to decide CNF text, or None where it did not within limit."""
    took, out = run(['cadical', '-q', '-t', str(limit)], cnf.encode(), limit + 10)
    return took if b's SATISFIABLE' in out or b's UNSATISFIABLE' in out else None


def verdict(out):
    if b'HERE IS YOUR QUILT PATTERN' in out:
        return 'arranged'
    return 'impossible' if b'No arrangement is possible' in out else 'no answer'


def shares(times, limit):
    """The share within 0.1 s and 1 s, the median and the slowest, of times (None past limit)."""
    done = [t if t is not None else float('inf') for t in times]
    n = len(done)
    slowest = max(done)
    return (f'{100 * sum(t <= 0.1 for t in done) / n:.1f} % within 0.1 s, '
            f'{100 * sum(t <= 1 for t in done) / n:.1f} % within 1 s, median {statistics.median(done):.3f} s, '
            f'slowest {"over %d s" % limit if slowest == float("inf") else "%.3f s" % slowest}')


def solver_time(case):
    """cadical's seconds to decide a description, from the encoding on; None when it did not."""
    took, out = run(['cadical', '-q', '-t', str(NEAR_BOUND_LIMIT)], oracle.encode(*case).encode(),
                    NEAR_BOUND_LIMIT + 10)
    return took if b's SATISFIABLE' in out or b's UNSATISFIABLE' in out else None


def near_bound(planner):
    """The generated set, each description once, a few at a time (each run is one core's)."""
    cases = nearbound.generate()
    workers = max(1, (os.cpu_count() or 2) // 2)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(lambda c: run([planner], quiltrun.describe(*c), NEAR_BOUND_LIMIT), cases))
    times = [t for t, _ in results]
    kinds = [verdict(out) if t is not None else 'no answer' for t, out in results]
    print(f'\nNear-bound set: {len(cases)} generated descriptions of up to 900 blocks, each with an odd side '
          f'and its three largest patterns within 3 pieces of the three-pattern bound (tests/nearbound.py, '
          f'seed {nearbound.SEED}); {kinds.count("arranged")} arranged, {kinds.count("impossible")} '
          f'impossible, {kinds.count("no answer")} not answered within {NEAR_BOUND_LIMIT} s')
    print(f'  {shares(times, NEAR_BOUND_LIMIT)}')
    print('  goal: every one within 1 s, median under 0.05 s')
    if shutil.which('cadical'):
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            solved = list(pool.map(solver_time, cases))
        print(f'  the SAT solver cadical on the same set (the oracle test\'s encoding, stopped after '
              f'{NEAR_BOUND_LIMIT} s): {shares(solved, NEAR_BOUND_LIMIT)}, {solved.count(None)} not decided')
    slow = sorted(((t if t is not None else float('inf')), h, w, p) for t, (h, w, p) in zip(times, cases))[-10:]
    print('  slowest: ' + '; '.join(f'{h} x {w} {p}: {"-" if t == float("inf") else "%.2f s" % t}'
                                    for t, h, w, p in reversed(slow)))


def readme_three(planner):
    """Each of the README's three under five clocks (five seeds): the slowest and the median."""
    print("\nThe README's three, each under five fixed clocks (goal: within 0.1 s each)")
    for h, w, pieces in README_THREE:
        times, kinds = [], set()
        for k in range(5):
            t, out = run(['faketime', '-f', f'2010-06-{20 + k} 12:00:00', planner], quiltrun.describe(h, w, pieces), 120)
            times.append(t)
            kinds.add(verdict(out) if t is not None else 'no answer')
        done = [t for t in times if t is not None]
        print(f'  {h} x {w} {pieces}: {"/".join(sorted(kinds))}, median {statistics.median(done):.3f} s, '
              f'slowest {max(done):.3f} s' + ('' if len(done) == 5 else f', {5 - len(done)} past 120 s'))


def dos(program, ticks, planonly):
    """DOS times at cycles=fixed 3000 (a 386) of the bench descriptions that the DOS build holds, then
    the README's three and a 150 x 200 plan; and the printout of that plan alone."""
    possible, impossible = descriptions()
    bench = [(h, w, p) for _, h, w, p in possible + impossible if h * w <= 30000]
    cases = bench + README_THREE + [(150, 200, [34] * 300 + [33] * 600)]
    results = dostime.dos_times(program, ticks, cases)
    plan = dostime.dos_times(planonly, ticks, [(150, 200, [15000, 15000])])[0][0]
    print('\nDOS in DOSBox (core=normal, cycles=fixed 3000, about a 386), BIOS ticks around each run, '
          f'stopped after {dostime.LIMIT} s')
    for n, ((h, w, pieces), (took, out)) in enumerate(zip(cases, results)):
        if n == len(bench):
            slowest = max(float('inf') if t is None else t for t, _ in results[:n])
            print(f'  slowest of the bench set: {slowest:.2f} s (goal: within 10 s); and beyond it:')
        shown = ' '.join(map(str, pieces))
        print(f'  {"--" if took is None else "%.2f" % took:>7} s  {dostime.answer(out):20} {h} x {w}: '
              f'{shown[:50]}{"..." if len(shown) > 50 else ""}')
    print(f'  printing a 150 x 200 plan alone (the dialogue and the fill with it, no search): {plan:.2f} s '
          f'(goal: within 3 s)')


def main():
    planner, literal = sys.argv[1], sys.argv[2]
    same = end_to_end(planner, literal)
    table(planner, literal)
    readme_three(planner)
    near_bound(planner)
    if len(sys.argv) > 5:
        dos(sys.argv[3], sys.argv[4], sys.argv[5])
    return 0 if same else 1


if __name__ == '__main__':
    sys.exit(main())
