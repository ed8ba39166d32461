"""Plans under the quilter's rules, mixed and spread evenly, measured by this test's own code apart
from the engine, through the rules' driver build/rulesplan.

Usage: mixed.py DRIVER

A plan is mixed when it looks like one drawn at random from every plan that keeps the rules. The
measure: for each offset of up to 4 rows and 4 columns of the grid at which two blocks lie further
apart than the distance, the share of the pairs of blocks at that offset that are twins (of one
pattern). An offset whose rows are odd is taken apart by the parity of its first row (of its
first column in offset columns), where the settings' steps differ between the two; on point only
the long rows are paired, with long rows. A striped plan shows as a share far above what random
plans hold at some offset.

The random plans are this test's own: a long walk of random swaps of free cells' blocks, each made
only where it keeps every rule, started from the engine's plan. The walk proposes each pair of
free cells alike and takes a swap that keeps the rules, which its reverse undoes, so it settles
on every plan that it can reach alike; its samples, after it has run long, give the share that
random plans hold at each offset (the mean) and random plans to compare with. How far a plan's
share stands above the mean is the normal deviate z of the binomial tail of its twins, among so
many pairs at that share; the largest z over the offsets says how mixed a plan is.

Besides: two plans at different plan numbers share no more blocks than two random plans do; the
same plan number gives the same plan; every plan keeps every rule (rules.py's checker); and with
a spread the figure that the driver prints is the one worked out here, over patches of blocks
within so many steps (rules.py's steps), and no higher than the figure of the plan made without
a spread at the same plan number.
"""
import concurrent.futures
import copy
import math
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rules  # noqa: E402

DRIVER_SECONDS = 20
# the longest offset, in rows and in columns
REACH = 4
# the walk: swaps per free block before its first sample and between samples, the samples, and
# the tries per swap at most where few swaps keep the rules. From the engine's plans before its own
# walk, striped, this walk's samples stand out no more than from its mixed plans (see ZMOST).
BURN = 100
GAP = 5
SAMPLES = 60
TRIES = 200
# The largest z that a mixed plan may show over the table, and that the blocks shared by two plans
# may show over two random plans'. The table has about 1300 offsets, and the walk's own samples,
# against the mean of the others, are random plans independent of the engine's: in 360 of them
# for each description (six walks of 60), the largest z over the table had a median of 3.4, near
# the 3.3 of the largest of 1300 normal deviates, 99 % of them lay below 4.7 and the largest was 5.5.
# The largest falls off by a factor e per 0.33 beyond, which puts it over 6.5 in fewer than one
# run in 10,000, and the normal tail itself (with the 5 % more spread than the binomial's that the
# walk shows, pairs sharing a block) in one in a million. The plans before the engine's walk stand
# out by 8.9 to over 30 on every description with freedom; the shared blocks of two random plans
# reached 4.4 in 180 draws.
ZMOST = 6.5


# ---------------------------------------------------------------- the engine

class Failed(Exception):
    pass


def engine(driver, q, radius=0):
    """The driver's plan for q as rows, its spread figure over patches of radius steps (None for
    "none" or without a radius), and its seconds; Failed where it gives no plan."""
    text = q.text() + (f' {radius}' if radius else '')
    start = time.perf_counter()
    try:
        proc = subprocess.run([driver], input=text.encode(), capture_output=True, timeout=DRIVER_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failed(f'no answer within {DRIVER_SECONDS} s') from None
    took = time.perf_counter() - start
    lines = proc.stdout.decode('ascii', 'replace').split('\n')[:-1]
    if proc.returncode or proc.stderr or not lines or lines[0] != 'arranged':
        raise Failed(f'status {proc.returncode}: {proc.stdout[:200]!r} {proc.stderr[:200]!r}')
    figure = None
    if radius:
        words = lines.pop().split()
        if words[:2] != ['spread', str(radius)] or len(words) != 3:
            raise Failed(f'no spread line: {words}')
        figure = None if words[2] == 'none' else float(words[2])
    return [[int(v) for v in row.split()] for row in lines[1:]], figure, took


def flat(rows):
    return [v for row in rows for v in row]


# ---------------------------------------------------------------- the measure

def offsets(q):
    """Per offset (rows, columns, parity), the pairs of cells (a, b) holding blocks at that offset,
    b below a or right of it in a's row, where the offset's two blocks lie further apart than q.d:
    two lists, the a's and the b's."""
    index = {place: i for i, place in enumerate(q.places)}
    out = {}
    for a, (r, c) in enumerate(q.places):
        if q.cell(a) == -1 or (q.layout == 'on-point' and r % 2):
            continue
        for dr in range(0, REACH + 1, 2 if q.layout == 'on-point' else 1):
            for dc in range(-REACH, REACH + 1):
                b = index.get((r + dr, c + dc))
                if (dr == 0 and dc <= 0) or b is None or q.cell(b) == -1:
                    continue
                if q.layout in ('offset-rows', 'hexagons'):
                    parity = r % 2 * (dr % 2)
                else:
                    parity = c % 2 * (dc % 2) if q.layout == 'offset-columns' else 0
                out.setdefault((dr, dc, parity), []).append((a, b))
    return {key: (tuple(a for a, _ in pairs), tuple(b for _, b in pairs))
            for key, pairs in out.items() if not any(q.near(a, b) for a, b in pairs)}


def twins(keys, plan):
    """Per offset, the twins among its pairs in plan (a flat list of patterns)."""
    get = plan.__getitem__
    return {key: sum(map(int.__eq__, map(get, a), map(get, b))) for key, (a, b) in keys.items()}


def logtail(t, n, m):
    """The logarithm of P(T >= t) for T binomial over n tries of chance m, for n m < t <= n and
    0 < m < 1: the first term's, and the later terms summed as ratios to it."""
    log = math.lgamma(n + 1) - math.lgamma(t + 1) - math.lgamma(n - t + 1) + t * math.log(m) + (n - t) * math.log1p(-m)
    total, term, k = 0.0, 1.0, t
    while k <= n and term > total * 1e-17:
        total += term
        term *= (n - k) / (k + 1) * m / (1 - m)
        k += 1
    return log + math.log(total)


def deviate(t, n, m):
    """How far t twins or more among n pairs stand above n m at chance m: the normal deviate as
    rare as the binomial tail (for large counts, (t / n - m) / sqrt(m (1 - m) / n)); 0 at or below
    n m, inf where m allows none. Past the doubles' range, the tail's asymptote."""
    if t <= n * m + 1e-9:
        return 0.0
    if m <= 0:
        return math.inf
    log = logtail(t, n, m)
    if log > -700:
        return max(0.0, -statistics.NormalDist().inv_cdf(math.exp(log)))
    x = -2 * log
    return math.sqrt(x - math.log(x) - math.log(2 * math.pi))


def standout(keys, mean, counts):
    """The largest z of counts (twins per offset) over the walk's mean share, and its offset."""
    return max((deviate(counts[key], len(keys[key][0]), mean[key]), key) for key in keys)


# ---------------------------------------------------------------- the walk

def free_cells(q):
    return [c for c in range(q.size) if q.cell(c) == 0]


class Walk:
    """Random swaps of the free cells' blocks of a plan of q (flat, patterns from 1, 0 for no
    block), each made only where it keeps every block clear of its class: per cell, how many of
    its neighbours hold each class, so that a try costs a few look-ups."""

    def __init__(self, q, plan, seed):
        self.plan = list(plan)
        self.rng = random.Random(seed)
        cls = q.classes()
        self.kind = [0] + [k + 1 for k in cls]
        self.free = free_cells(q)
        self.near = [[e for e in sorted(q.around(c)) if q.cell(e) != -1] for c in range(q.size)]
        self.touch = [set(n) for n in self.near]
        self.count = [[0] * (len(q.pieces) + len(q.families) + 2) for _ in range(q.size)]
        for c, n in enumerate(self.near):
            for e in n:
                self.count[c][self.kind[self.plan[e]]] += 1

    def clear(self, c, k, other):
        """Whether cell c may take class k from cell other, whose block of class k goes to c."""
        held = self.count[c][k]
        return held == 0 or (held == 1 and other in self.touch[c])

    def run(self, moves, tries):
        """Makes moves swaps, or tries tries where few keep the rules: the swaps made."""
        plan, kind, free, count, near, rand = self.plan, self.kind, self.free, self.count, self.near, self.rng.random
        frees, made = len(self.free), 0
        if frees < 2:
            return 0
        for _ in range(tries):
            if made >= moves:
                break
            i, j = free[int(rand() * frees)], free[int(rand() * frees)]
            a, b = plan[i], plan[j]
            if a == b:
                continue
            ka, kb = kind[a], kind[b]
            if ka != kb:
                if not (self.clear(i, kb, j) and self.clear(j, ka, i)):
                    continue
                for e in near[i]:
                    count[e][ka] -= 1
                    count[e][kb] += 1
                for e in near[j]:
                    count[e][kb] -= 1
                    count[e][ka] += 1
            plan[i], plan[j] = b, a
            made += 1
        return made


def samples(q, plan, seed):
    """The walk's samples from plan: SAMPLES plans, GAP swaps per free block apart, after BURN."""
    walk = Walk(q, plan, seed)
    frees = len(walk.free)
    if not walk.run(BURN * frees, BURN * TRIES * frees):
        # no swap keeps the rules: the plan is the only one within the walk's reach
        return [list(plan)] * SAMPLES
    out = []
    for _ in range(SAMPLES):
        walk.run(GAP * frees, GAP * TRIES * frees)
        out.append(list(walk.plan))
    return out


# ---------------------------------------------------------------- the spread figure

def patches(q, radius):
    """The patches of q of radius steps: each a block with every block within radius steps of it,
    where all of them lie inside the quilt and none is a cell without a block."""
    ground = rules.Quilt(q.h, q.w, [], radius, layout=q.layout)
    whole = (3 * radius * (radius + 1) if q.layout in ('offset-rows', 'offset-columns', 'hexagons')
             else (2 * radius + 1) ** 2 - 1)
    out = []
    for c in range(q.size):
        ball = ground.around(c)
        if len(ball) == whole and all(q.cell(e) != -1 for e in ball | {c}):
            out.append(sorted(ball | {c}))
    return out


def spread_figure(q, plan, radius):
    """The largest difference, over the patches and every pattern and family, between the blocks
    that a patch holds and its share: the pieces times the patch's blocks over the quilt's. None
    where no patch lies whole."""
    groups = [[p] for p in range(1, len(q.pieces) + 1)] + q.families
    total = sum(q.pieces)
    worst = None
    for patch in patches(q, radius):
        held = [0] * (len(q.pieces) + 1)
        for c in patch:
            held[plan[c]] += 1
        for g in groups:
            gap = abs(sum(held[p] for p in g) - sum(q.pieces[p - 1] for p in g) * len(patch) / total)
            worst = gap if worst is None else max(worst, gap)
    return worst


# ---------------------------------------------------------------- the tables

def described(name, layout, h, w, pieces, d, families=(), panel=None, pins=(), seed=1):
    """A description of h x w blocks in layout at distance d: pieces, or a number of patterns that
    share the blocks evenly; a panel of cells without a block (first row, first column, rows,
    columns of the grid); blocks placed by hand as (row, column, pattern) from 0, 0 and 1."""
    ground = rules.Quilt(h, w, [], d, layout=layout)
    cells = [0] * ground.size if panel or pins else None
    if panel:
        r0, c0, rows, cols = panel
        for i, (r, c) in enumerate(ground.places):
            if r0 <= r < r0 + rows and c0 <= c < c0 + cols:
                cells[i] = -1
    for r, c, p in pins:
        cells[ground.places.index((r, c))] = p
    if isinstance(pieces, int):
        blocks = ground.size - (cells.count(-1) if cells else 0)
        pieces = [blocks // pieces + (i < blocks % pieces) for i in range(pieces)]
    return rules.Quilt(h, w, pieces, d, families, cells, seed, name, layout)


# descriptions like a quilter's on every setting; the first two were striped before the walk, and
# the third leaves no freedom: every 4 x 4 square holds each pattern once
TABLE = [
    described('16 patterns of 25 at d = 2', 'square', 20, 20, 16, 2),
    described('10 patterns of 40 at d = 1', 'square', 20, 20, 10, 1),
    described('16 patterns of 16 at d = 3, forced', 'square', 16, 16, 16, 3),
    described('9 patterns at d = 1, a family', 'square', 12, 15, 9, 1, [[1, 2]]),
    described('20 patterns at d = 3 around a panel', 'square', 18, 18, 20, 3, panel=(7, 7, 4, 4)),
    described('20 patterns at d = 2, a family, placed by hand', 'square', 20, 20, 20, 2, [[2, 5]],
              pins=[(0, 0, 1), (4, 9, 2), (10, 3, 5), (15, 15, 1), (19, 19, 7)]),
    described('25 patterns of 16 at d = 3', 'square', 20, 20, 25, 3),
    described('12 patterns at d = 2, a panel, placed by hand', 'square', 10, 10, 12, 2,
              panel=(4, 3, 2, 4), pins=[(0, 9, 3), (9, 0, 4)]),
    described('families of three at d = 1', 'square', 15, 15, 15, 1, [[1, 2, 3], [4, 5, 6]]),
    described('6 patterns at d = 1', 'square', 14, 20, 6, 1),
    described('30 patterns at d = 3, a family, a border panel', 'square', 20, 20, 30, 3, [[1, 2]],
              panel=(0, 0, 3, 20)),
    described('8 patterns at d = 1', 'offset-rows', 16, 16, 8, 1),
    described('20 patterns at d = 2, a family', 'offset-rows', 20, 20, 20, 2, [[3, 9]]),
    described('16 patterns at d = 3 around a panel', 'offset-rows', 20, 20, 16, 3, panel=(8, 8, 4, 4)),
    described('12 patterns at d = 2, placed by hand', 'offset-rows', 14, 14, 12, 2,
              pins=[(0, 0, 1), (7, 7, 2), (13, 13, 1)]),
    described('9 patterns at d = 1, a panel and a family', 'offset-rows', 12, 16, 9, 1, [[1, 2]],
              panel=(4, 6, 3, 4)),
    described('10 patterns at d = 2 on a strip', 'offset-rows', 6, 20, 10, 2),
    described('7 patterns at d = 1, placed by hand', 'offset-rows', 18, 18, 7, 1,
              pins=[(0, 17, 1), (1, 0, 2), (9, 9, 3), (17, 4, 1)]),
    described('24 patterns at d = 3, two families', 'offset-rows', 18, 20, 24, 3, [[1, 2], [5, 6]]),
    described('6 patterns at d = 1', 'offset-columns', 16, 18, 6, 1),
    described('14 patterns at d = 2', 'offset-columns', 20, 20, 14, 2),
    described('28 patterns at d = 3, a family, placed by hand', 'offset-columns', 18, 18, 28, 3, [[4, 8]],
              pins=[(0, 0, 4), (9, 9, 8), (17, 0, 1)]),
    described('8 patterns at d = 1 around a panel', 'offset-columns', 14, 14, 8, 1, panel=(5, 5, 4, 4)),
    described('20 patterns at d = 2, families', 'offset-columns', 15, 20, 20, 2, [[1, 2], [3, 4]]),
    described('30 patterns at d = 3', 'offset-columns', 20, 20, 30, 3),
    described('7 patterns at d = 1', 'hexagons', 20, 20, 7, 1),
    described('20 patterns at d = 2, a family', 'hexagons', 18, 18, 20, 2, [[2, 3]]),
    described('18 patterns at d = 3', 'hexagons', 16, 20, 18, 3),
    described('6 patterns at d = 1 around a panel', 'hexagons', 14, 20, 6, 1, panel=(5, 8, 4, 4)),
    described('10 patterns at d = 2 around a panel, placed by hand', 'hexagons', 16, 16, 10, 2,
              panel=(6, 6, 3, 5), pins=[(0, 0, 1), (15, 15, 2), (3, 12, 3)]),
    described('8 patterns at d = 1, a family', 'hexagons', 12, 12, 8, 1, [[1, 2]]),
    described('24 patterns at d = 3, families', 'hexagons', 20, 20, 24, 3, [[1, 2], [3, 4]]),
    described('8 patterns at d = 1', 'on-point', 14, 14, 8, 1),
    described('14 patterns at d = 2', 'on-point', 12, 12, 14, 2),
    described('24 patterns at d = 3', 'on-point', 12, 12, 24, 3),
    described('20 patterns at d = 2, a family, placed by hand', 'on-point', 10, 14, 20, 2, [[1, 5]],
              pins=[(0, 0, 1), (10, 6, 5), (18, 13, 2)]),
    described('8 patterns at d = 1 around a panel', 'on-point', 12, 10, 8, 1, panel=(8, 3, 5, 4)),
    described('30 patterns at d = 3, families', 'on-point', 10, 10, 30, 3, [[1, 2], [3, 4]]),
    described('10 patterns at d = 1, a family', 'on-point', 16, 8, 10, 1, [[2, 3]]),
    described('16 patterns at d = 2, a panel, placed by hand', 'on-point', 9, 12, 16, 2, panel=(6, 4, 5, 3),
              pins=[(0, 11, 2), (16, 0, 3)]),
]

# quilts too small for a whole patch, or with a panel in each: the figure is none
NO_PATCH = [
    (described('4 x 4 at radius 2', 'square', 4, 4, 6, 1), 2),
    (described('7 x 7 with one hole at radius 3', 'square', 7, 7, 12, 2, panel=(3, 3, 1, 1)), 3),
    (described('hexagons 4 x 10 at radius 2', 'hexagons', 4, 10, 6, 1), 2),
    (described('on point 3 x 6 at radius 2', 'on-point', 3, 6, 6, 1), 2),
]


# ---------------------------------------------------------------- the run

def numbered(q, seed):
    """q under another plan number."""
    other = copy.copy(q)
    other.seed = seed
    return other


def shared(q, a, b):
    """The free cells where plans a and b hold the same pattern."""
    return sum(a[c] == b[c] for c in free_cells(q))


def walked(q, plan, seed):
    """The walk's samples from plan, the offsets, and per sample its twins at each offset."""
    keys = offsets(q)
    walk = samples(q, plan, seed)
    return walk, keys, [twins(keys, s) for s in walk]


def mean(keys, counts):
    """Per offset, the share of twins among its pairs over the samples' counts."""
    return {key: sum(c[key] for c in counts) / (len(counts) * len(pairs[0])) for key, pairs in keys.items()}


def alike(q, a, b, walk):
    """How far the free blocks that plans a and b share stand above those that two random plans
    share, the walk's samples half the walk apart: z, the shared and the random plans' mean."""
    frees, half = len(free_cells(q)), len(walk) // 2
    expected = statistics.fmean(shared(q, walk[k], walk[k + half]) for k in range(half))
    both = shared(q, a, b)
    return (deviate(both, frees, expected / frees) if frees else 0.0), both, expected


def spreading(q, plan, spread, radius):
    """What is wrong with the spread plan (rows, the driver's figure) at radius beside the plan at
    the same plan number without a spread, or ''; and the figures of both, worked out here."""
    mine, unspread = spread_figure(q, flat(spread[0]), radius), spread_figure(q, plan, radius)
    if (mine is None) != (spread[1] is None) or (mine is not None and abs(mine - spread[1]) > 1e-6):
        return f'spread figure {spread[1]} at radius {radius}, worked out here {mine}', mine, unspread
    if mine is not None and mine > unspread + 1e-9:
        return f'spread figure {mine:.3f} at radius {radius} over the unspread plan\'s {unspread:.3f}', mine, unspread
    return '', mine, unspread


def shown(figure):
    return 'none' if figure is None else f'{figure:.2f}'


def judge(driver, q, radius):
    """The faults found in the engine's plans of q, and a line of its figures."""
    try:
        a, again, b = engine(driver, q), engine(driver, q), engine(driver, numbered(q, q.seed + 1))
        spread, spread_again = engine(driver, q, radius), engine(driver, q, radius)
    except Failed as e:
        return [f'no plan: {e}'], ''
    faults = [f'{what} breaks a rule: {rules.problems(q, rows)}'
              for what, (rows, _, _) in (('the plan', a), ('the next plan number\'s', b), ('the spread plan', spread))
              if rules.problems(q, rows)]
    if again[0] != a[0] or spread_again[0] != spread[0]:
        faults.append('the same plan number gave another plan')
    plan = flat(a[0])
    walk, keys, counts = walked(q, plan, q.seed)
    z, key = standout(keys, mean(keys, counts), twins(keys, plan))
    own, _ = standout(keys, mean(keys, counts[:-1]), counts[-1])
    if z > ZMOST:
        faults.append(f'not mixed: z {z:.1f} at {key} (rows, columns, parity), over {ZMOST}')
    z_shared, both, expected = alike(q, plan, flat(b[0]), walk)
    if z_shared > ZMOST:
        faults.append(f'plan numbers {q.seed} and {q.seed + 1} share {both} free blocks, random plans '
                      f'{expected:.1f} (z {z_shared:.1f})')
    wrong, mine, unspread = spreading(q, plan, spread, radius)
    if wrong:
        faults.append(wrong)
    return faults, (f'z {z:4.1f} (walk {own:3.1f}), shared {both:3d} ({expected:5.1f}), '
                    f'spread {radius}: {shown(mine)} (unspread {shown(unspread)})')


def striped():
    """The faults of the measure itself: a striped plan, twins 10 blocks apart along the rows,
    must stand out."""
    q = described('striped', 'square', 20, 20, 10, 1)
    plan = [(3 * r + c) % 10 + 1 for r, c in q.places]
    _, keys, counts = walked(q, plan, 1)
    z, _ = standout(keys, mean(keys, counts), twins(keys, plan))
    return [] if z > ZMOST else [f'a striped plan stands out by only {z:.1f}']


def main():
    driver = sys.argv[1]
    start = time.time()
    cases = [(q, 1 + i % 3) for i, q in enumerate(TABLE)] + NO_PATCH
    workers = min(4, len(os.sched_getaffinity(0)))
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        lines = pool.submit(striped)
        verdicts = list(pool.map(judge, [driver] * len(cases), *zip(*cases)))
        faults = lines.result()
    for fault in faults:
        print(f'FAIL the measure: {fault}')
    failed = bool(faults)
    for (q, _), (faults, line) in zip(cases, verdicts):
        print(f'{q.layout:14} {q.name:52} {line}')
        for fault in faults:
            print(f'FAIL {q.layout}, {q.name}: {fault}')
        failed += bool(faults)
    print(f'mixed: {len(cases) + 1 - failed} passed, {failed} failed (z over {ZMOST}, the walk\'s own plan in '
          f'brackets; shared blocks of plan numbers 1 and 2, random plans\' in brackets); {time.time() - start:.0f} s')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
