"""Patterns with rules of their own (a distance between twins from 0 to 16, and at 0 groups of at
most K blocks joined by seams) through the rules' driver build/rulesplan, on every setting,
against deciders written here apart from the engine: a checker of plans, an exhaustive search on
tiny quilts and cadical on medium ones, on an encoding of their own. Every plan is checked, every
reason of the checks and every "impossible" is proved by an oracle, and an "arranged" is refused
where an oracle proves that none exists.

Usage: twins.py DRIVER [SEED]

The settings' neighbours and distances come from tests/rules.py (written there from the settings'
rules); the seams are written here from theirs: on the square grid the four at the sides, on
point the four in the rows next to a block's own, and on the other settings all six that touch.
The encoding: x(c, p) exactly one a cell, the pinned ones as units; no two cells of a pattern
within its own distance, nor of two patterns of a family within the quilt's; for a pattern with
groups of at most K, a clause over every connected set of K + 1 cells (grown cell by cell, each
set once); each pattern's count both ways by a sequential counter.
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import time

import cnf
import rules

SOLVER_SECONDS = 20
DRIVER_SECONDS = 20
TINY = 60
MEDIUM = 12


def seams(layout, r, c):
    """The places that the block at (r, c) shares a seam with, as the settings' rules say."""
    near = rules.touching(layout, r, c)
    if layout == 'square':
        return [(i, j) for i, j in near if abs(i - r) + abs(j - c) == 1]
    if layout == 'on-point':
        return [(i, j) for i, j in near if abs(i - r) == 1]
    return near


class Own(rules.Quilt):
    """A description with rules of its own: own[p] = (D, K) for pattern index p, K 0 for no group."""

    def __init__(self, h, w, pieces, d=1, own=None, families=(), cells=None, seed=1, name='', layout='square'):
        super().__init__(h, w, pieces, d, families, cells, seed, name, layout)
        self.own = dict(own or {})
        index = {place: i for i, place in enumerate(self.places)}
        self.seam = [[index[t] for t in seams(layout, *self.places[c]) if t in index and self.cell(index[t]) != -1]
                     for c in range(self.size)]
        self._steps = None

    def text(self):
        rest = ' '.join(f'{p + 1} {dk[0]} {dk[1]}' for p, dk in sorted(self.own.items()))
        return super().text() + f' 0 {len(self.own)} {rest}'.rstrip()

    def twin(self, p):
        return self.own.get(p, (self.d, 0))[0]

    def cap(self, p):
        return self.own.get(p, (self.d, 0))[1]

    def steps(self, a, b):
        """Steps from cell a to cell b, walking from place to touching place."""
        if self._steps is None:
            index = {place: i for i, place in enumerate(self.places)}
            self._steps = []
            for start in range(self.size):
                dist, edge = {start: 0}, [start]
                for k in range(1, rules.DISTANCEMOST + 1):
                    edge = [index[t] for e in edge for t in rules.touching(self.layout, *self.places[e]) if t in index]
                    edge = [e for e in dict.fromkeys(edge) if e not in dist]
                    for e in edge:
                        dist[e] = k
                self._steps.append(dist)
        return self._steps[a].get(b, rules.DISTANCEMOST + 1)

    def family(self, p):
        return next((i for i, f in enumerate(self.families) if p + 1 in f), None)

    def clash(self, a, pa, b, pb):
        """Whether blocks of patterns pa at a and pb at b break a rule together."""
        if pa == pb:
            return self.steps(a, b) <= self.twin(pa)
        fa = self.family(pa)
        return fa is not None and fa == self.family(pb) and self.steps(a, b) <= self.d

    def connected_sets(self, k):
        """Every connected set of k cells that hold blocks, once each, as sorted tuples."""
        out = set()
        for start in range(self.size):
            if self.cell(start) == -1:
                continue
            level = {(start,)}
            for _ in range(k - 1):
                level = {tuple(sorted(s + (e,))) for s in level for c in s for e in self.seam[c]
                         if e not in s and e > start}
            out |= level
        return sorted(out)

    def groups(self, flat):
        """The groups of blocks of one pattern joined by seams: lists of cells."""
        seen, out = set(), []
        for c in range(self.size):
            if flat[c] == 0 or c in seen:
                continue
            group, edge = [c], [c]
            seen.add(c)
            while edge:
                e = edge.pop()
                for f in self.seam[e]:
                    if f not in seen and flat[f] == flat[c]:
                        seen.add(f)
                        group.append(f)
                        edge.append(f)
            out.append(group)
        return out


def problems(q, rows):
    """What is wrong with rows as a plan for q, or '' when it keeps every rule."""
    flat, wrong = rules.laid(q, rows)
    if wrong:
        return wrong
    blocks = [c for c in range(q.size) if flat[c]]
    for i, a in enumerate(blocks):
        for b in blocks[i + 1:]:
            if q.clash(a, flat[a] - 1, b, flat[b] - 1):
                return f'patterns {flat[a]} and {flat[b]} at cells {a} and {b} are too close'
    for g in q.groups(flat):
        k = q.cap(flat[g[0]] - 1)
        if k and len(g) > k:
            return f'pattern {flat[g[0]]} in a group of {len(g)}, more than {k}'
    return ''


def exhaustive(q):
    """A plan for a tiny q as a flat list, or None: cells in row order, each trying every pattern
    left that keeps the rules with the cells before it, with failed states remembered."""
    P = len(q.pieces)
    left = list(q.pieces)
    for c in range(q.size):
        if q.cell(c) > 0:
            left[q.cell(c) - 1] -= 1
    if min(left, default=0) < 0 or sum(left) != sum(1 for c in range(q.size) if q.cell(c) == 0):
        return None
    grid = [0] * q.size
    failed = set()

    def fits(c, p):
        for e in range(q.size):
            if e != c and grid[e] and q.clash(c, p, e, grid[e] - 1):
                return False
        k = q.cap(p)
        if k:
            grid[c] = p + 1
            size = next(len(g) for g in q.groups(grid) if c in g)
            grid[c] = 0
            if size > k:
                return False
        return True

    # the pinned blocks first, so that the cells in order see them
    for c in range(q.size):
        if q.cell(c) > 0:
            if not fits(c, q.cell(c) - 1):
                return None
            grid[c] = q.cell(c)

    def go(c):
        if c == q.size:
            return True
        if q.cell(c) != 0:
            return go(c + 1)
        key = (c, tuple(grid), tuple(left))
        if key in failed:
            return False
        for p in range(P):
            if left[p] and fits(c, p):
                left[p] -= 1
                grid[c] = p + 1
                if go(c + 1):
                    return True
                grid[c] = 0
                left[p] += 1
        failed.add(key)
        return False

    return list(grid) if go(0) else None


def encode(q):
    """q as DIMACS CNF text, and the variables x[c][p] (0 where there is none)."""
    P = len(q.pieces)
    clauses, top = [], [0]

    def new():
        top[0] += 1
        return top[0]

    used = [p for p in range(P) if q.pieces[p] > 0]
    x = [[0] * P for _ in range(q.size)]
    for c in range(q.size):
        if q.cell(c) == -1:
            continue
        for p in used:
            x[c][p] = new()
        clauses.append([x[c][p] for p in used])
        clauses.extend([-x[c][a], -x[c][b]] for i, a in enumerate(used) for b in used[i + 1:])
        if q.cell(c) > 0:
            clauses.append([x[c][q.cell(c) - 1]] if x[c][q.cell(c) - 1] else [])
    blocks = [c for c in range(q.size) if q.cell(c) != -1]
    for i, a in enumerate(blocks):
        for b in blocks[i + 1:]:
            for pa in used:
                for pb in used:
                    if q.clash(a, pa, b, pb):
                        clauses.append([-x[a][pa], -x[b][pb]])
    for p in used:
        if q.cap(p):
            clauses.extend([-x[c][p] for c in s] for s in q.connected_sets(q.cap(p) + 1))
        lits = [x[c][p] for c in blocks]
        cnf.at_most(clauses, new, lits, q.pieces[p])
        cnf.at_most(clauses, new, [-v for v in lits], len(lits) - q.pieces[p])
    text = f'p cnf {top[0]} {len(clauses)}\n' + ''.join(' '.join(map(str, c)) + ' 0\n' for c in clauses)
    return text, x


def solve(q):
    """(True, plan), (False, None) when cadical proves none exists, or (None, None) undecided."""
    text, x = encode(q)
    found, true = cnf.solve(text, SOLVER_SECONDS)
    if not found:
        return found, None
    return True, [next((p + 1 for p, v in enumerate(x[c]) if v and v in true), 0) for c in range(q.size)]


# ---------------------------------------------------------------- descriptions

def share(rng, total, n):
    """total pieces among n patterns, each at least one where total allows."""
    cuts = sorted(rng.sample(range(1, total), n - 1)) if total > n else list(range(1, n))
    parts = [b - a for a, b in zip([0] + cuts, cuts + [total])]
    return [max(0, v) for v in parts]


def described(rng, h, w, layout, name):
    """A random description with a background at distance 0 (groups of 2 to 4, or none), some
    prints at the quilt's distance, perhaps a loud print further apart, a family or a hole."""
    q = Own(h, w, [1], layout=layout)
    cells = None
    if rng.random() < 0.2 and q.size > 4:
        cells = [0] * q.size
        cells[rng.randrange(q.size)] = -1
    blocks = q.size - (cells.count(-1) if cells else 0)
    ground = max(1, int(blocks * rng.uniform(0.3, 0.65)))
    n = rng.randint(2, 5)
    pieces = [ground] + share(rng, blocks - ground, n) if blocks - ground >= n else [blocks]
    d = rng.choice([1, 1, 2])
    own = {0: (0, rng.choice([0, 2, 2, 3, 4]))}
    if len(pieces) > 2 and rng.random() < 0.4:
        own[1] = (rng.choice([0, 2, 3]), 0)
    if len(pieces) > 3 and rng.random() < 0.3:
        own[2] = (0, rng.choice([2, 3]))
    families = [[len(pieces) - 1, len(pieces)]] if len(pieces) > 3 and rng.random() < 0.3 else []
    return Own(h, w, pieces, d, own, families, cells, rng.randrange(1 << 30), name, layout)


# Reasons that the checks give, each proved by the exhaustive search below.
REASONS = [
    ('pairs', Own(3, 3, [7, 2], 1, {0: (0, 2)}),
     'pattern 1 may touch only in pairs, but has 7 pieces, and a quilt of 3 x 3 blocks holds at most 6 such blocks.'),
    ('own distance', Own(4, 4, [5, 11], 1, {0: (2, 0), 1: (0, 0)}),
     'pattern 1 has 5 pieces, but with 2 blocks between twins, a quilt of 4 x 4 blocks holds at most 4 blocks '
     'of one pattern.'),
    ('placed twins', Own(2, 3, [2, 4], 1, {0: (2, 0), 1: (0, 0)}, cells=[1, 0, 1, 0, 0, 0]),
     'the blocks placed by hand in row 1, column 1 and row 1, column 3 are twins of pattern 1 with fewer than '
     '2 blocks between them.'),
    ('placed group', Own(1, 5, [3, 2], 1, {0: (0, 2)}, cells=[1, 1, 1, 0, 0]),
     'the blocks placed by hand around row 1, column 1 join more than 2 blocks of pattern 1, which may touch '
     'only in pairs.'),
]


def main():
    driver = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20270104)
    start = time.time()
    tally = rules.Tally()
    for name, q, reason in REASONS:
        verdict = rules.run(driver, q)
        truth = exhaustive(q) is not None
        if verdict != ('impossible', reason) or truth:
            tally.fail(q, f'{name}: {verdict}, expected {reason!r}, exhaustive {truth}')
        else:
            tally.passed += 1
    for text, what in [('3 3 2 5 4 1 1 0 0 0 1 1 17 0', 'distance 17'), ('3 3 2 5 4 1 1 0 0 0 1 1 1 2', 'group at 1'),
                       ('3 3 2 5 4 1 1 0 0 0 1 1 0 6', 'group 6'), ('3 3 2 5 4 1 1 0 0 0 1 1 0 1', 'group 1'),
                       ('3 3 2 5 4 1 1 0 0 0 1 1 -1 0', 'distance -1')]:
        got = subprocess.run([driver], input=text.encode(), capture_output=True).stdout.decode()
        if got == "bad\na pattern's own rule is out of range\n":
            tally.passed += 1
        else:
            tally.failed += 1
            print(f'FAIL bad entry {what}: {got!r}')
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=max(2, min(8, len(os.sched_getaffinity(0)))))
    for layout in rules.LAYOUTS:
        tiny = [described(rng, rng.randint(1, 3), rng.randint(2, 4), layout, f'tiny {layout} {i}') for i in range(TINY)]
        for q, verdict in zip(tiny, pool.map(lambda q: rules.run(driver, q), tiny)):
            plan = exhaustive(q)
            sat, satplan = solve(q)
            if sat is not None and sat != (plan is not None):
                tally.fail(q, f'cadical says {sat}, the exhaustive search {plan is not None}: an oracle is wrong')
            if satplan is not None and problems(q, q.rows(satplan)):
                tally.fail(q, f'cadical\'s plan is wrong: {problems(q, q.rows(satplan))}')
            rules.judge(tally, q, verdict, plan is not None, plan, 'the exhaustive search', problems)
        medium = [described(rng, rng.randint(4, 8), rng.randint(4, 9), layout, f'medium {layout} {i}')
                  for i in range(MEDIUM)]
        for q, verdict, (sat, satplan) in zip(medium, pool.map(lambda q: rules.run(driver, q), medium),
                                              pool.map(solve, medium)):
            if satplan is not None and problems(q, q.rows(satplan)):
                tally.fail(q, f'cadical\'s plan is wrong: {problems(q, q.rows(satplan))}')
            rules.judge(tally, q, verdict, sat, satplan, 'cadical', problems)
    print(f'{driver}: {tally.passed} passed, {tally.failed} failed, {tally.skipped} skipped (an "impossible" '
          f'that cadical did not decide in {SOLVER_SECONDS} s), {time.time() - start:.0f} s')
    return 1 if tally.failed else 0


if __name__ == '__main__':
    sys.exit(main())
