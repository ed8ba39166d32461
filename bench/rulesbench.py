"""The engine's speed under the quilter's rules, through its driver: descriptions like a quilter's,
and descriptions that sit on the bounds under distances 2 and 3, with the SAT solver cadical's
times on the same ones (the rules test's encoding) where it is installed, and two more draws of
those held out from tuning; then a row of each for every setting, and on every setting how mixed
and how evenly spread the plans of the descriptions like a quilter's are (tests/mixed.py's
measures), with the driver built without the walk that mixes beside it. The sets are generated
from fixed seeds, so every run times the same descriptions.

Usage: rulesbench.py DRIVER UNMIXED
"""
import concurrent.futures
import os
import random
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# the tests' own runners, checkers and description makers
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'tests'))
import bench  # noqa: E402
import mixed  # noqa: E402
import rules  # noqa: E402

SEED = 20101224
LIMIT = 20
# descriptions of each kind on every setting
SETTING_QUILTERS = 20
SETTING_NEAR = 30
# draws of 80 near-bound square descriptions that no tuning has looked at, as a new user's would be
HELD_OUT = (1001, 2001)
# the radius of the patches that the plans are spread over
SPREAD = 2


def panel(rng, h, w):
    """The cells of a centred panel of up to a quarter of the quilt, or none."""
    if rng.random() < 0.5:
        return set()
    ph, pw = rng.randint(1, max(1, h // 2)), rng.randint(1, max(1, w // 2))
    r0, c0 = (h - ph) // 2, (w - pw) // 2
    return {r * w + c for r in range(r0, r0 + ph) for c in range(c0, c0 + pw)}


def balanced(rng, h, w, d, weights, hole, ground=None):
    """A plan of classes with about weights[j] parts each, built cell by cell in a random order,
    each cell taking the class with the fewest blocks for its weight that fits; None when a cell
    is left that no class fits. Ground, a description of the setting, says who lies near whom
    beside the square grid."""
    cells = [c for c in range(h * w if ground is None else ground.size) if c not in hole]
    rng.shuffle(cells)
    plan, count = {}, [0] * len(weights)
    for c in cells:
        if ground is None:
            near = {plan[e] for e in plan if max(abs(c // w - e // w), abs(c % w - e % w)) <= d}
        else:
            near = {plan[e] for e in ground.around(c) if e in plan}
        fits = [j for j in range(len(weights)) if j not in near]
        if not fits:
            return None
        j = min(fits, key=lambda j: (count[j] / weights[j], rng.random()))
        plan[c] = j
        count[j] += 1
    return plan


def family_sizes(rng, patterns):
    """How many patterns each class of patterns patterns has: mostly one, at times a family of 2
    to 4."""
    sizes, left = [], patterns
    while left > 0:
        size = rng.randint(2, 4) if left >= 2 and rng.random() < 0.15 else 1
        sizes.append(min(size, left))
        left -= sizes[-1]
    return sizes


def named(rng, plan, sizes, patterns, cells):
    """A plan of classes given pattern numbers at random: each class's patterns, the grid of cells
    cells (-1 where no block) and each pattern's pieces."""
    numbers = list(range(1, patterns + 1))
    rng.shuffle(numbers)
    members, at = [], 0
    for size in sizes:
        members.append(numbers[at:at + size])
        at += size
    grid = [-1] * cells
    for c, j in plan.items():
        grid[c] = rng.choice(members[j])
    return members, grid, [grid.count(p) for p in range(1, patterns + 1)]


def quilters(n):
    """n descriptions as a quilter gives them: 10 x 10 to 40 x 40 blocks, 9 to 40 patterns of about
    equal counts, distance 2 or 3, families of 2 to 4 patterns, up to a tenth of the cells placed by
    hand, a panel of up to a quarter of the quilt; each made from a plan, so that one exists."""
    rng, out = random.Random(SEED), []
    while len(out) < n:
        h, w, d = rng.randint(10, 40), rng.randint(10, 40), rng.choice([2, 3])
        patterns = rng.randint(9, 40)
        sizes = family_sizes(rng, patterns)
        hole = panel(rng, h, w)
        plan = balanced(rng, h, w, d, sizes, hole)
        if plan is None:
            continue
        members, grid, pieces = named(rng, plan, sizes, patterns, h * w)
        pinned = set(rng.sample(sorted(plan), rng.randint(0, len(plan) // 10)))
        cells = [-1 if c in hole else grid[c] if c in pinned else 0 for c in range(h * w)]
        out.append(rules.Quilt(h, w, pieces, d, [m for m in members if len(m) > 1],
                               cells if hole or pinned else None, rng.randrange(1 << 31), 'quilter'))
    return out


def near_pieces(rng, top, cells, classes, most):
    """The pieces and families of a description whose three largest classes have top blocks and
    whose other classes share the rest of the cells, none more than most; each of the three largest
    made at times a family of two patterns. None where the rest does not go round."""
    rest = cells - sum(top)
    if rest < classes - 3:
        return None
    counts = top + [rest // (classes - 3) + (j < rest % (classes - 3)) for j in range(classes - 3)]
    if max(counts[3:]) > most:
        return None
    pieces, families = [], []
    for j, count in enumerate(counts):
        if j < 3 and rng.random() < 0.3 and count >= 2:
            families.append([len(pieces) + 1, len(pieces) + 2])
            pieces += [count // 2, count - count // 2]
        else:
            pieces.append(count)
    return pieces, families


def near_bound(n, draw=1):
    """n descriptions of up to 31 x 31 blocks with an odd side, distance 2 or 3, whose three largest
    patterns or families each lie within 3 pieces of what one of them can have (one block in each
    square of side distance + 1), the rest shared evenly; some with a family of two. Draw picks
    the set: the first is the one the engine was tuned on, the others are held out from that."""
    rng, out = random.Random(SEED + draw), []
    while len(out) < n:
        h, w, d = rng.randint(9, 31), rng.randint(9, 31), rng.choice([2, 3])
        if h % 2 == 0 and w % 2 == 0:
            h += 1
        most, cells = rules.bound(h, w, d), h * w
        classes = (d + 1) ** 2 + rng.randint(1, 8)
        top = [most - rng.randint(0, 3) for _ in range(3)]
        made = near_pieces(rng, top, cells, classes, most)
        if made is None:
            continue
        pieces, families = made
        out.append(rules.Quilt(h, w, pieces, d, families, None, rng.randrange(1 << 31), 'near-bound'))
    return out


def setting_panel(rng, ground):
    """A centred panel of up to a quarter of the grid's rows and columns, or none."""
    if rng.random() < 0.5:
        return set()
    h, w = len(ground.shape), ground.w
    ph, pw = rng.randint(1, max(1, h // 2)), rng.randint(1, max(1, w // 2))
    r0, c0 = (h - ph) // 2, (w - pw) // 2
    return {i for i, (r, c) in enumerate(ground.places) if r0 <= r < r0 + ph and c0 <= c < c0 + pw}


def setting_quilters(layout, n):
    """n descriptions as a quilter gives them on a setting: 10 x 10 to 30 x 30 blocks, 8 to 30
    patterns of about equal counts, distance 1 or 2, families of 2 to 4 patterns, up to a tenth
    of the blocks placed by hand, a panel; each made from a plan, so that one exists."""
    rng, out = random.Random(SEED + 2 + rules.LAYOUTS.index(layout)), []
    while len(out) < n:
        h, w, d = rng.randint(10, 30), rng.randint(10, 30), rng.choice([1, 2])
        ground = rules.Quilt(h, w, [], d, layout=layout)
        patterns = rng.randint(8, 30)
        sizes = family_sizes(rng, patterns)
        hole = setting_panel(rng, ground)
        plan = balanced(rng, h, w, d, sizes, hole, ground)
        if plan is None:
            continue
        members, grid, pieces = named(rng, plan, sizes, patterns, ground.size)
        pinned = set(rng.sample(sorted(plan), rng.randint(0, len(plan) // 10)))
        cells = [-1 if c in hole else grid[c] if c in pinned else 0 for c in range(ground.size)]
        out.append(rules.Quilt(h, w, pieces, d, [m for m in members if len(m) > 1],
                               cells if hole or pinned else None, rng.randrange(1 << 31), 'quilter', layout))
    return out


def setting_near_bound(layout, n):
    """n descriptions on a setting of 9 x 9 to 25 x 25 blocks, distance 1, 2 or 3, whose three
    largest patterns or families each lie within 3 pieces of as many as a class takes when it is
    laid out cell by cell in row order (or one over it), the rest shared evenly; some with a
    family of two."""
    rng, out = random.Random(SEED + 10 + rules.LAYOUTS.index(layout)), []
    while len(out) < n:
        h, w, d = rng.randint(9, 25), rng.randint(9, 25), rng.choice([1, 2, 3])
        ground = rules.Quilt(h, w, [], d, layout=layout)
        most, cells = rules.most_of_one(ground), ground.size
        classes = rules.clique(ground) + rng.randint(1, 8)
        top = [most - rng.randint(-1, 3) for _ in range(3)]
        made = near_pieces(rng, top, cells, classes, most)
        if made is None:
            continue
        pieces, families = made
        out.append(rules.Quilt(h, w, pieces, d, families, None, rng.randrange(1 << 31), 'near-bound', layout))
    return out


def engine_time(driver, q):
    return bench.driver_time(driver, q.text(), LIMIT)


def solver_time(q):
    return bench.cadical_time(rules.encode(q)[0], LIMIT)


def report(name, driver, cases, goal, solver):
    workers = max(1, (os.cpu_count() or 2) // 2)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        results = list(pool.map(lambda q: engine_time(driver, q), cases))
    times = [t for t, _ in results]
    kinds = [k for _, k in results]
    print(f'\n{name}: {len(cases)} descriptions (seed {SEED}); {kinds.count("arranged")} arranged, '
          f'{kinds.count("impossible")} impossible, {kinds.count("no answer")} not answered within {LIMIT} s')
    print(f'  {bench.shares(times, LIMIT)}; {sum(t is None or t > 10 for t in times)} after 10 s')
    print(f'  goal: {goal}')
    if solver and shutil.which('cadical'):
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            solved = list(pool.map(solver_time, cases))
        print(f'  cadical on the same set (stopped after {LIMIT} s): {bench.shares(solved, LIMIT)}, '
              f'{solved.count(None)} not decided')
    slow = sorted(((t if t is not None else float('inf')), i) for i, t in enumerate(times))[-3:]
    for t, i in reversed(slow):
        print(f'  slow: {"-" if t == float("inf") else "%.2f s" % t} {cases[i].text()[:160]}')


def planned(driver, unmixed, q):
    """A description's plans at its plan number: without a spread, from the driver without the walk,
    and spread over patches of radius SPREAD; None where the driver gives none."""
    try:
        return mixed.engine(driver, q), mixed.engine(unmixed, q), mixed.engine(driver, q, SPREAD)
    except mixed.Failed:
        return None


def standing(q, plan, before):
    """The largest z of plan and of before, the plan without the walk, over the walk's samples."""
    _, keys, counts = mixed.walked(q, plan, q.seed)
    centre = mixed.mean(keys, counts)
    return [mixed.standout(keys, centre, mixed.twins(keys, p))[0] for p in (plan, before)]


def figures(values, places=2):
    """The median and the largest of values, none where there are none."""
    return f'median {statistics.median(values):.{places}f}, max {max(values):.{places}f}' if values else 'none'


def evened(figure, before):
    """Whether a spread plan's figure meets its goals beside the figure of the plan without it."""
    return figure <= 1.5 and (figure <= before / 2 or figure <= 1)


def mixing_report(layout, driver, unmixed):
    cases = setting_quilters(layout, SETTING_QUILTERS)
    workers = max(1, min(4, (os.cpu_count() or 2) // 2))
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        plans = list(pool.map(lambda q: planned(driver, unmixed, q), cases))
    done = [(q, p) for q, p in zip(cases, plans) if p is not None]
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        zs = list(pool.map(standing, *zip(*[(q, mixed.flat(p[0][0]), mixed.flat(p[1][0])) for q, p in done])))
    # per description with a whole patch: the figure with the spread, without it, and the time with it
    spread = [(p[2][1], mixed.spread_figure(q, mixed.flat(p[0][0]), SPREAD), p[2][2], q) for q, p in done
              if p[2][1] is not None]
    print(f'\n{layout}, like a quilter\'s, mixed and spread: {len(cases)} descriptions, '
          f'{len(cases) - len(done)} without a plan within {mixed.DRIVER_SECONDS} s')
    print(f'  largest z: with the walk {max(z for z, _ in zs):.1f} ({sum(z > mixed.ZMOST for z, _ in zs)} over '
          f'{mixed.ZMOST}), without it {min(u for _, u in zs):.1f} to {max(u for _, u in zs):.1f}')
    print(f'  spread figure over patches of radius {SPREAD}, {len(spread)} with a whole patch: with the spread '
          f'{figures([s for s, *_ in spread])}, without {figures([u for _, u, *_ in spread])}; '
          f'{sum(evened(s, u) for s, u, *_ in spread)} meet the goal')
    print(f'  seconds: without the spread {figures([p[0][2] for _, p in done], 3)}, with it '
          f'{figures([p[2][2] for _, p in done], 3)}')
    print('  goal: with the spread every figure at most 1.5 blocks and at most half the figure without it or '
          '1 block; every one within 1 s, median under 0.05 s without the spread')
    for s, u, took, q in sorted(spread, key=lambda row: (evened(*row[:2]), -row[0]))[:3]:
        print(f'  spread {s:.2f}, without {u:.2f}, {took:.2f} s: {q.text()[:160]}')
    for s, u, took, q in sorted(spread, key=lambda row: -row[2])[:3]:
        print(f'  slow with the spread: {took:.2f} s, spread {s:.2f}: {q.text()[:160]}')


def main():
    driver, unmixed = sys.argv[1:3]
    report('Under rules, like a quilter\'s', driver, quilters(40), 'every one within 1 s, median under 0.05 s',
           False)
    report('Under rules, near the bounds at distance 2 and 3', driver, near_bound(60),
           'at least 97 % within 1 s, none after 10 s, ahead of cadical', True)
    for draw in HELD_OUT:
        report(f'Under rules, near the bounds at distance 2 and 3, held-out draw {draw}', driver,
               near_bound(80, draw), 'at least 97 % within 1 s, none after 10 s', False)
    for layout in rules.LAYOUTS:
        report(f'{layout}, like a quilter\'s', driver, setting_quilters(layout, SETTING_QUILTERS),
               'every one within 1 s, median under 0.05 s', True)
        report(f'{layout}, near the bounds', driver, setting_near_bound(layout, SETTING_NEAR),
               'at least 97 % within 1 s, none after 10 s', True)
    for layout in rules.LAYOUTS:
        mixing_report(layout, driver, unmixed)
    return 0


if __name__ == '__main__':
    sys.exit(main())
