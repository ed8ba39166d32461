"""The engine's speed with patterns that keep rules of their own, through the rules' driver, on
every setting, beside cadical on the same descriptions (the own rules' test encoding,
tests/twins.py), and the time that the hint of a description that cannot be planned adds, through
quiltplan. The sets come from fixed seeds, so every run times the same descriptions.

- a background quilt like a quilter's: the background 30 to 60 % of the blocks at distance 0, in
  groups of 2 to 4 or none; 6 to 20 prints at the quilt's distance of 1 or 2; some with a family,
  a loud print kept 3 apart, or a panel;
- near the bounds: a loud print kept 3 apart within 3 pieces of the most that the setting's
  groups hold, among a background that may touch and a few prints.

Usage: twinsbench.py DRIVER QUILTPLAN
"""
import concurrent.futures
import os
import random
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tests'))
import bench  # noqa: E402
import rules  # noqa: E402
import twins  # noqa: E402

SEED = 20270104
# each can be set in the environment, as TWINS_LIMIT=5 for a quicker look
LIMIT = int(os.environ.get('TWINS_LIMIT', 10))
QUILTERS = int(os.environ.get('TWINS_QUILTERS', 12))
NEAR = int(os.environ.get('TWINS_NEAR', 12))
WORKERS = int(os.environ.get('TWINS_WORKERS', 4))


def share(total, n):
    return [total // n + (1 if k < total % n else 0) for k in range(n)]


def panel(rng, q):
    """Cells of a centred panel of up to a ninth of the quilt's rows and columns, or None."""
    if rng.random() < 0.7:
        return None
    rows = q.shape
    ph, pw = rng.randint(1, max(1, len(rows) // 3)), rng.randint(1, max(1, q.w // 3))
    r0, c0 = (len(rows) - ph) // 2, (q.w - pw) // 2
    return [-1 if r0 <= r < r0 + ph and c0 <= c < min(c0 + pw, n) else 0 for r, n in enumerate(rows) for c in range(n)]


def quilter(rng, layout):
    h, w = rng.randint(8, 30), rng.randint(8, 30)
    q = twins.Own(h, w, [1], layout=layout)
    cells = panel(rng, q)
    blocks = q.size - (cells.count(-1) if cells else 0)
    part = rng.uniform(0.3, 0.6)
    ground = int(blocks * part)
    n = rng.randint(6, 20)
    pieces = [ground] + share(blocks - ground, n)
    # as a quilter would choose them: the smaller groups for the smaller backgrounds, 2 blocks
    # between twins for prints of a twelfth of the quilt at most, and 3 for a print of a twentieth
    own = {0: (0, rng.choice([0, 4] if part > 0.5 else [0, 3, 4] if part > 0.4 else [0, 2, 3, 4]))}
    d = rng.choice([1, 2]) if (1 - part) / n <= 1 / 12 else 1
    families, extra = [], rng.random()
    if extra < 0.3 and (1 - part) / n <= 1 / 20:
        own[1] = (3, 0)
    elif extra < 0.6:
        families = [[2, 3]]
    return twins.Own(h, w, pieces, d, own, families, cells, rng.randrange(1 << 30), 'quilter', layout)


def near_bound(rng, layout):
    h, w = rng.randint(8, 24), rng.randint(8, 24)
    ground = rules.Quilt(h, w, [1], 3, layout=layout)
    most = rules.most_of_one(ground)
    loud = max(1, most - rng.randint(0, 3))
    q = twins.Own(h, w, [1], layout=layout)
    rest = q.size - loud
    background = rest // 2
    pieces = [background, loud] + share(rest - background, rng.randint(6, 12))
    own = {0: (0, rng.choice([0, 3, 4])), 1: (3, 0)}
    return twins.Own(h, w, pieces, 1, own, (), None, rng.randrange(1 << 30), 'near', layout)


def engine_time(driver, q):
    return bench.driver_time(driver, q.text(), LIMIT)


def solver_time(q):
    return bench.cadical_time(twins.encode(q)[0], LIMIT)


def options(q):
    """quiltplan's options for a description without cells given in advance."""
    args = ['--height', str(q.h), '--width', str(q.w), '--pieces', ','.join(map(str, q.pieces)),
            '--distance', str(q.d), '--layout', q.layout, '--seed', str(q.seed)]
    for f in q.families:
        args += ['--family', ','.join(map(str, f))]
    for p, (d, k) in sorted(q.own.items()):
        args += ['--group', f'{p + 1}={k}'] if k else ['--twins', f'{p + 1}={d}']
    return args


def hint_time(quiltplan, driver, q):
    """What the hint adds: quiltplan's time less the driver's on a description that cannot be
    planned, and whether it gave one."""
    took, out = bench.run([quiltplan] + options(q) + ['--json'], b'', LIMIT * 3)
    plain, _ = bench.run([driver], q.text().encode(), LIMIT)
    if took is None or plain is None:
        return None, False
    return max(0.0, took - plain), b'"hint"' in out


def row(name, driver, cases, solve=True):
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        results = list(pool.map(lambda q: engine_time(driver, q), cases))
        solved = list(pool.map(solver_time, cases)) if solve and shutil.which('cadical') else []
    times, kinds = [t for t, _ in results], [k for _, k in results]
    answered = sorted(t for t in times if t is not None)
    within = sum(t is not None and t <= 1 for t in times)
    line = (f'  {name}: {len(cases)}, {kinds.count("arranged")} arranged, {kinds.count("impossible")} impossible; '
            f'{within} within 1 s ({100 * within // max(1, len(cases))} %), median '
            f'{statistics.median(answered) * 1000 if answered else 0:.0f} ms, slowest '
            f'{(max(answered) if answered else 0):.2f} s, {times.count(None)} past {LIMIT} s')
    if solved:
        done = sorted(t for t in solved if t is not None)
        line += (f'; cadical median {statistics.median(done) * 1000 if done else 0:.0f} ms, slowest '
                 f'{(max(done) if done else 0):.2f} s, {solved.count(None)} undecided')
    print(line, flush=True)
    for t, i in sorted(((t if t is not None else float('inf')), i) for i, t in enumerate(times))[-1:]:
        if t > 1:
            print(f'    slowest: {cases[i].text()[:150]}')
    return [q for q, k in zip(cases, kinds) if k == 'impossible']


def main():
    driver, quiltplan = sys.argv[1], sys.argv[2]
    rng = random.Random(SEED)
    print(f'Own rules beside cadical (seed {SEED}; each description stopped after {LIMIT} s):')
    impossible = []
    for layout in rules.LAYOUTS:
        print(layout)
        impossible += [q for q in row('quilter\'s background', driver, [quilter(rng, layout) for _ in range(QUILTERS)])
                       if q.cells is None]
        impossible += row('near the bounds', driver, [near_bound(rng, layout) for _ in range(NEAR)])
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        hinted = list(pool.map(lambda q: hint_time(quiltplan, driver, q), impossible[:40]))
    added = sorted(t for t, _ in hinted if t is not None)
    print(f'hints: {len(hinted)} descriptions that cannot be planned, {sum(h for _, h in hinted)} with a hint; '
          f'the hint adds at most {(max(added) if added else 0):.2f} s, median '
          f'{statistics.median(added) * 1000 if added else 0:.0f} ms; {sum(t <= 0.3 for t in added)} within 0.3 s')


if __name__ == '__main__':
    main()
