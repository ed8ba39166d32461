"""The engine under the quilter's rules (distance, families, cells given in advance) through its
driver build/rulesplan, against deciders written here apart from the engine: a checker of plans,
an exhaustive search for tiny quilts and a SAT solver (Debian's cadical) on an encoding of its own
for medium ones. The solver is only this test's oracle; the engine never uses it.

Usage: rules.py DRIVER [SEED]

The driver reads HEIGHT WIDTH PATTERNS PIECES... DISTANCE SEED FAMILIES, each family as its size
and its pattern numbers from 1, then 0, or 1 and the cells (0 free, a pattern pinned, -1 no
block); it prints "arranged" and the rows, "impossible" and the reason, "total", or "bad" and what
is wrong. Every verdict is checked: a plan by the checker, an "impossible" against the exhaustive
search or the solver, an "arranged" too where an oracle proves that none exists. Descriptions
that the solver does not decide within its time are skipped and counted.

The encoding: a variable x(c, p) per cell that holds a block and pattern with pieces, exactly one
a cell, the pinned ones as units; in every (d+1) x (d+1) window (clipped at the edges), where any
two cells lie within d of one another, at most one block of each pattern or family (a ladder of
auxiliary variables); and a variable per tile of a tiling by (d+1) x (d+1) squares and pattern
that holds when a cell of the tile has the pattern: a tile holds at most one block of a pattern,
so a sequential counter (Sinz 2005) over the tiles' variables, both ways, fixes each count.

The other settings (offset rows, offset columns, hexagons, on point, each named first in the
driver's input; on point the cells and the plan come in its shape, long and short rows by turns)
take their neighbours from the settings' rules as written here (touching), their distances from a
walk from block to touching block, and in the encoding sets of cells that all lie within d grown
from each pair not yet in one, with tiles of such cells grown cell by cell.
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import time

import cnf

SOLVER_SECONDS = 10
SETTING_TINY = 40
SETTING_MEDIUM = 15
DRIVER_SECONDS = 20
DISTANCEMOST = 16


# ---------------------------------------------------------------- descriptions

LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point']


def shape(layout, h, w):
    """The lengths of the rows of an h x w quilt in the layout's shape: h rows of w, or on point
    2h - 1 rows, w and w - 1 long by turns."""
    if layout == 'on-point':
        return [w - r % 2 for r in range(2 * h - 1)] if h else []
    return [w] * h


def touching(layout, r, c):
    """The places (row, column) that the block at (r, c) touches, as the settings' rules say,
    whether or not the quilt has them."""
    if layout == 'square':
        return [(r + i, c + j) for i in (-1, 0, 1) for j in (-1, 0, 1) if i or j]
    if layout in ('offset-rows', 'hexagons'):
        k = c - 1 if r % 2 == 0 else c
        return [(r, c - 1), (r, c + 1)] + [(r + i, k + j) for i in (-1, 1) for j in (0, 1)]
    if layout == 'offset-columns':
        k = r - 1 if c % 2 == 0 else r
        return [(r - 1, c), (r + 1, c)] + [(k + i, c + j) for j in (-1, 1) for i in (0, 1)]
    # on point: sides with the rows next to its own, corners in its row and two rows away
    k = c - 1 if r % 2 == 0 else c
    return ([(r, c - 1), (r, c + 1), (r - 2, c), (r + 2, c)]
            + [(r + i, k + j) for i in (-1, 1) for j in (0, 1)])


class Quilt:
    """A description: h x w blocks in a layout (on point h long rows), pieces per pattern (index 0
    is pattern 1), distance d, families as lists of pattern numbers from 1, cells (None, or per
    cell in the layout's shape 0 free, p pinned, -1 no block)."""

    def __init__(self, h, w, pieces, d=1, families=(), cells=None, seed=1, name='', layout='square'):
        self.h, self.w, self.pieces, self.d = h, w, list(pieces), d
        self.families = [list(f) for f in families]
        self.cells = list(cells) if cells is not None else None
        self.seed, self.name, self.layout = seed, name, layout
        self.shape = shape(layout, h, w)
        self.places = [(r, c) for r, n in enumerate(self.shape) for c in range(n)]
        self.size = len(self.places)
        self._near = None

    def text(self):
        fams = ' '.join(f'{len(f)} ' + ' '.join(map(str, f)) for f in self.families)
        given = '0' if self.cells is None else '1 ' + ' '.join(map(str, self.cells))
        setting = '' if self.layout == 'square' else self.layout + ' '
        return (setting + f'{self.h} {self.w} {len(self.pieces)} ' + ' '.join(map(str, self.pieces))
                + f' {self.d} {self.seed} {len(self.families)} {fams} {given}').replace('  ', ' ')

    def cell(self, c):
        return 0 if self.cells is None else self.cells[c]

    def classes(self):
        """Per pattern index, its class: the family's number among the families, or its own."""
        cls = list(range(len(self.pieces)))
        for i, f in enumerate(self.families):
            for p in f:
                cls[p - 1] = len(self.pieces) + i
        return cls

    def around(self, c):
        """The cells within d steps of cell c, c left out: a walk from place to touching place,
        through the cells without a block as through any."""
        if self._near is None:
            index = {place: i for i, place in enumerate(self.places)}
            self._near = []
            for start in range(self.size):
                seen, edge = {start}, [start]
                for _ in range(self.d):
                    edge = [index[t] for e in edge for t in touching(self.layout, *self.places[e]) if t in index]
                    edge = [e for e in dict.fromkeys(edge) if e not in seen]
                    seen.update(edge)
                self._near.append(seen - {start})
        return self._near[c]

    def near(self, a, b):
        if self.layout == 'square':
            return max(abs(a // self.w - b // self.w), abs(a % self.w - b % self.w)) <= self.d
        return b in self.around(a)

    def rows(self, flat):
        """A flat list of the cells as the rows of the layout's shape."""
        out, at = [], 0
        for n in self.shape:
            out.append(flat[at:at + n])
            at += n
        return out

    def tiles(self):
        """The cells split into tiles of cells that all lie within d of one another, each of
        which holds at most one block of a class: (d+1) x (d+1) squares on the square grid, and
        elsewhere each cell in row order joining the first tile whose cells it all lies near."""
        d = self.d
        if self.layout == 'square':
            return [[r * self.w + c for r in range(r0, min(self.h, r0 + d + 1)) for c in range(c0, min(self.w, c0 + d + 1))]
                    for r0 in range(0, self.h, d + 1) for c0 in range(0, self.w, d + 1)]
        tiles = []
        for c in range(self.size):
            home = next((t for t in tiles if all(self.near(c, e) for e in t)), None)
            if home is None:
                tiles.append([c])
            else:
                home.append(c)
        return tiles

    def __str__(self):
        return f'{self.name}: {self.text()!r}'


def run(driver, q):
    """The driver's verdict: ('arranged', rows), ('impossible', reason), ('bad', what),
    ('total', None), ('late', ...) when it does not answer in time, or ('error', what went wrong)."""
    try:
        proc = subprocess.run([driver], input=q.text().encode(), capture_output=True, timeout=DRIVER_SECONDS)
    except subprocess.TimeoutExpired:
        return 'late', f'no answer within {DRIVER_SECONDS} s'
    lines = proc.stdout.decode('ascii', 'replace').split('\n')
    if proc.returncode != 0 or proc.stderr:
        return 'error', f'status {proc.returncode}, stderr {proc.stderr[:200]!r}'
    if lines[0] == 'arranged':
        try:
            return 'arranged', [[int(v) for v in row.split()] for row in lines[1:-1]]
        except ValueError:
            return 'error', f'unreadable grid {proc.stdout[:200]!r}'
    if lines[0] in ('impossible', 'bad') and len(lines) == 3 and lines[2] == '':
        return lines[0], lines[1]
    if lines[0] == 'total' and lines[1:] == ['']:
        return 'total', None
    return 'error', f'unexpected output {proc.stdout[:200]!r}'


# ---------------------------------------------------------------- the checker

def laid(q, rows):
    """Rows as q's cells in row order, and what is wrong with them before any rule between blocks
    (the shape, the cells without a block, the cells given, the count of each pattern), or ''."""
    if [len(r) for r in rows] != q.shape:
        return None, f'grid is not {q.h} x {q.w} in {q.layout}: {rows!r}'
    flat = [v for r in rows for v in r]
    counts = [0] * len(q.pieces)
    for c, v in enumerate(flat):
        given = q.cell(c)
        if given == -1:
            if v != 0:
                return None, f'cell {c} holds no block but shows {v}'
            continue
        if not 1 <= v <= len(q.pieces):
            return None, f'cell {c} shows {v}, which is no pattern'
        if given > 0 and v != given:
            return None, f'cell {c} was given pattern {given} but shows {v}'
        counts[v - 1] += 1
    if counts != q.pieces:
        return None, f'blocks per pattern {counts} instead of {q.pieces}'
    return flat, ''


def problems(q, rows):
    """What is wrong with rows as a plan for q, or '' when it keeps every rule."""
    flat, wrong = laid(q, rows)
    if wrong:
        return wrong
    cls = q.classes()
    blocks = [c for c, v in enumerate(flat) if v]
    for i, a in enumerate(blocks):
        for b in blocks[i + 1:]:
            if q.near(a, b) and cls[flat[a] - 1] == cls[flat[b] - 1]:
                return (f'patterns {flat[a]} and {flat[b]} at cells {a} and {b} lie within {q.d}'
                        + (' (twins)' if flat[a] == flat[b] else ' (one family)'))
    return ''


# ---------------------------------------------------------------- the exhaustive search

def exhaustive(q):
    """A plan for a tiny q as a flat list (0 for no block), or None when none exists: cells in
    row order, each trying every pattern left that no earlier cell forbids, with failed states
    remembered by what the cells still to come can see (the last d rows and d cells). Two cuts
    keep it quick: patterns that nothing tells apart (the same pieces, the same family or none,
    none pinned) are first used in the order of their numbers, and each class must still fit
    its pieces left, one a (d+1) x (d+1) tile of the tiles that have a cell to come."""
    size, P, cls = q.size, len(q.pieces), q.classes()
    left = list(q.pieces)
    pins = [c for c in range(size) if q.cell(c) > 0]
    for c in pins:
        left[q.cell(c) - 1] -= 1
    if min(left, default=0) < 0:
        return None
    if sum(left) != sum(1 for c in range(size) if q.cell(c) == 0):
        return None
    for i, a in enumerate(pins):
        for b in pins[i + 1:]:
            if q.near(a, b) and cls[q.cell(a) - 1] == cls[q.cell(b) - 1]:
                return None
    # the classes that pinned blocks forbid in each cell, and the earlier cells each cell sees
    barred = [{cls[q.cell(e) - 1] for e in pins if e != c and q.near(c, e)} for c in range(size)]
    earlier = [[e for e in range(c) if q.near(c, e)] for c in range(size)]
    span = max([c - e[0] for c, e in enumerate(earlier) if e], default=0)
    # interchangeable patterns: each may start only once the one before it in its group has
    pinned = {q.cell(c) - 1 for c in pins}
    before, last = [None] * P, {}
    for p in range(P):
        if p not in pinned and q.pieces[p]:
            key = (cls[p] if cls[p] >= P else None, q.pieces[p])
            before[p] = last.get(key)
            last[key] = p
    tile = [0] * size
    for i, cells in enumerate(q.tiles()):
        for c in cells:
            tile[c] = i
    kinds = sorted(set(cls))
    members = {k: [p for p in range(P) if cls[p] == k] for k in kinds}
    grid = [max(q.cell(c), 0) for c in range(size)]
    failed = set()

    def fits(c):
        """Whether every class still has room for its pieces left in the cells from c on."""
        for k in kinds:
            need = sum(left[p] for p in members[k])
            if not need:
                continue
            full = {tile[e] for e in range(size) if grid[e] > 0 and cls[grid[e] - 1] == k}
            room = {tile[e] for e in range(c, size) if q.cell(e) == 0 and tile[e] not in full}
            if len(room) < need:
                return False
        return True

    def go(c):
        if c == size:
            return True
        if q.cell(c) != 0:
            return go(c + 1)
        key = (c, tuple(grid[max(0, c - span):c]), tuple(left))
        if key in failed:
            return False
        seen = {cls[grid[e] - 1] for e in earlier[c] if grid[e] > 0} | barred[c]
        for p in range(P):
            if left[p] and cls[p] not in seen and (before[p] is None or left[before[p]] < q.pieces[before[p]]):
                left[p] -= 1
                grid[c] = p + 1
                if fits(c + 1) and go(c + 1):
                    return True
                left[p] += 1
        grid[c] = 0
        failed.add(key)
        return False

    return list(grid) if fits(0) and go(0) else None


# ---------------------------------------------------------------- the SAT oracle

def windows(q):
    """Sets of cells of q that all lie within d of one another, every two cells within d lying
    in one of them: the (d+1) x (d+1) windows of the square grid, clipped at the edges; on the
    other settings, for each pair in none so far, the pair and the cells near both that lie near
    all the set has, in index order."""
    d = q.d
    if q.layout == 'square':
        return [[r * q.w + c for r in range(r0, min(q.h, r0 + d + 1)) for c in range(c0, min(q.w, c0 + d + 1))]
                for r0 in range(max(1, q.h - d)) for c0 in range(max(1, q.w - d))]
    out, covered = [], set()
    for a in range(q.size):
        for b in sorted(q.around(a)):
            if b < a or (a, b) in covered:
                continue
            window = [a, b]
            for e in sorted(q.around(a) & q.around(b)):
                if all(q.near(e, f) for f in window):
                    window.append(e)
            out.append(window)
            covered.update((x, y) for x in window for y in window if x < y)
    return out


def encode(q):
    """q as DIMACS CNF text, and the variables x[c][p] (0 where there is none)."""
    size, P, cls, d = q.size, len(q.pieces), q.classes(), q.d
    clauses, top = [], [0]

    def new():
        top[0] += 1
        return top[0]

    def at_most_one(lits):
        if len(lits) <= 6:
            clauses.extend([-a, -b] for i, a in enumerate(lits) for b in lits[i + 1:])
            return
        s = [new() for _ in lits[:-1]]   # s[i]: one of lits[0..i] holds
        for i, a in enumerate(lits):
            if i < len(s):
                clauses.append([-a, s[i]])
            if i > 0:
                clauses.append([-a, -s[i - 1]])
                if i < len(s):
                    clauses.append([-s[i - 1], s[i]])

    def at_most(lits, k):
        cnf.at_most(clauses, new, lits, k)

    used = [p for p in range(P) if q.pieces[p] > 0]
    x = [[0] * P for _ in range(size)]
    for c in range(size):
        if q.cell(c) == -1:
            continue
        for p in used:
            x[c][p] = new()
        clauses.append([x[c][p] for p in used])     # empty when no pattern has pieces
        at_most_one([x[c][p] for p in used])
        if q.cell(c) > 0:
            p = q.cell(c) - 1
            clauses.append([x[c][p]] if x[c][p] else [])
    for window in windows(q):
        for k in set(cls[p] for p in used):
            at_most_one([x[c][p] for c in window for p in used if cls[p] == k and x[c][p]])
    for p in used:
        y = []
        for tile in q.tiles():
            lits = [x[c][p] for c in tile if x[c][p]]
            if not lits:
                continue
            v = new()
            y.append(v)
            clauses.append([-v] + lits)
            clauses.extend([-a, v] for a in lits)
        at_most(y, q.pieces[p])
        at_most([-v for v in y], len(y) - q.pieces[p])
    text = f'p cnf {top[0]} {len(clauses)}\n' + ''.join(' '.join(map(str, c)) + ' 0\n' for c in clauses)
    return text, x


def solve(q):
    """(True, plan) when cadical finds one, (False, None) when it proves none exists, (None, None)
    when it does not tell within its time."""
    text, x = encode(q)
    found, true = cnf.solve(text, SOLVER_SECONDS)
    if not found:
        return found, None
    return True, [next((p + 1 for p, v in enumerate(x[c]) if v and v in true), 0) for c in range(q.size)]


def rows_of(q, flat):
    return q.rows(flat)


# ---------------------------------------------------------------- generation

def bound(h, w, d):
    """The most blocks of one class on an empty h x w quilt: one per (d+1) x (d+1) tile."""
    return -(-h // (d + 1)) * -(-w // (d + 1))


def spread(rng, n, k, jitter):
    """n pieces over k patterns, near even, with jitter pieces moved at random."""
    out = [n // k + (i < n % k) for i in range(k)]
    for _ in range(jitter):
        a, b = rng.randrange(k), rng.randrange(k)
        if out[a]:
            out[a] -= 1
            out[b] += 1
    rng.shuffle(out)
    return out


def holes(rng, ground, kind):
    """The cells without a block: none, a panel (rows and columns of the grid up to a quarter of
    it), or scattered."""
    h, w, size = len(ground.shape), ground.w, ground.size
    if kind == 'panel':
        ph = rng.randint(1, max(1, h // 2))
        pw = rng.randint(1, max(1, min(w, size // 4 // ph)))
        r0, c0 = rng.randrange(h - ph + 1), rng.randrange(w - pw + 1)
        panel = {i for i, (r, c) in enumerate(ground.places) if r0 <= r < r0 + ph and c0 <= c < c0 + pw}
        return panel if len(panel) <= size // 4 else set()
    if kind == 'scattered':
        return {c for c in range(size) if rng.random() < 0.12}
    return set()


def most_of_one(ground, hole=()):
    """Near the most blocks of one class on ground: the bound on the square grid; elsewhere as
    many as a class takes, cell by cell in row order, where it lies near none of its own."""
    if ground.layout == 'square':
        return bound(ground.h, ground.w, ground.d)
    taken = []
    for c in range(ground.size):
        if c not in hole and not any(ground.near(c, e) for e in taken):
            taken.append(c)
    return max(1, len(taken))


def clique(ground):
    """How many cells of ground lie within d of one another at most, near enough: the largest
    tile."""
    return max([len(t) for t in ground.tiles()], default=1)


def group(rng, patterns, most=4):
    """Some of the patterns (numbers from 1) into families of 2 to most, the rest alone."""
    pool = list(range(1, patterns + 1))
    rng.shuffle(pool)
    families = []
    while len(pool) >= 2 and rng.random() < 0.6:
        n = rng.randint(2, min(most, len(pool)))
        families.append(sorted(pool[:n]))
        pool = pool[n:]
    return families


def random_quilt(rng, h, w, d, name, layout='square'):
    """A description with rules that may or may not have a plan."""
    ground = Quilt(h, w, [], d, layout=layout)
    size = ground.size
    hole = holes(rng, ground, rng.choice(['none', 'none', 'panel', 'scattered']))
    n = size - len(hole)
    square = min(h, d + 1) * min(w, d + 1) if layout == 'square' else clique(ground)
    most = most_of_one(ground)
    classes = max(1, square + rng.randint(-1, 3), -(-n // most))
    families = []
    if rng.random() < 0.5:
        # a class may be a family: more patterns than classes
        patterns = classes + rng.randint(1, 4)
        families = group(rng, patterns)
        classes = patterns - sum(len(f) - 1 for f in families)
    else:
        patterns = classes
    if rng.random() < 0.35:
        # tight: one or two classes at the squares' bound or one over it
        top = most + (rng.random() < 0.3)
        firsts = [f[0] for f in families] + [p for p in range(1, patterns + 1) if all(p not in f for f in families)]
        rng.shuffle(firsts)
        pieces = [0] * patterns
        heavy = firsts[:rng.randint(1, 2)]
        for p in heavy:
            pieces[p - 1] = min(top, n - sum(pieces))
        rest = [p for p in range(1, patterns + 1) if p not in heavy]
        if rest:
            for p, v in zip(rest, spread(rng, n - sum(pieces), len(rest), rng.randint(0, 3))):
                pieces[p - 1] = v
        else:
            pieces[heavy[0] - 1] += n - sum(pieces)
    else:
        pieces = spread(rng, n, patterns, rng.randint(0, 4))
    cells = None
    pins = rng.random()
    if hole or pins < 0.4:
        cells = [-1 if c in hole else 0 for c in range(size)]
    if pins < 0.4:
        # pinned from nowhere: up to a tenth of the cells, each a pattern with a piece left
        left = list(pieces)
        free = [c for c in range(size) if c not in hole]
        for c in rng.sample(free, rng.randint(1, max(1, len(free) // 10))):
            choices = [p for p in range(len(left)) if left[p]]
            if choices:
                p = rng.choice(choices)
                left[p] -= 1
                cells[c] = p + 1
    return Quilt(h, w, pieces, d, families, cells, rng.randrange(1 << 31), name, layout)


def planned_quilt(rng, h, w, d, name, perturb=False, layout='square'):
    """A description made from a plan built here, so that it has one (unless perturb moves a
    piece from one pattern to another, which leaves it unknown)."""
    ground = Quilt(h, w, [], d, layout=layout)
    size = ground.size
    hole = holes(rng, ground, rng.choice(['none', 'panel', 'scattered']))
    order = [c for c in range(size) if c not in hole]
    rng.shuffle(order)
    plan = [0] * size
    members = []     # per class, its cells
    for c in order:
        fits = [k for k, cs in enumerate(members) if all(not ground.near(c, e) for e in cs)]
        if fits and rng.random() < 0.97:
            k = min(rng.sample(fits, min(2, len(fits))), key=lambda k: len(members[k]))
        else:
            k = len(members)
            members.append([])
        members[k].append(c)
    # each class a pattern, or a family of 2 to 4 patterns sharing its blocks
    shares = []
    for cs in members:
        split = rng.randint(2, 4) if rng.random() < 0.3 and len(cs) >= 2 else 1
        shares.append(split)
    numbers = list(range(1, sum(shares) + 1))
    rng.shuffle(numbers)
    families, at = [], 0
    for cs, split in zip(members, shares):
        mine = numbers[at:at + split]
        at += split
        if split > 1:
            families.append(sorted(mine))
        for c in cs:
            plan[c] = rng.choice(mine)
    pieces = [plan.count(p) for p in range(1, len(numbers) + 1)]
    cells = None
    if hole or rng.random() < 0.6:
        cells = [-1 if c in hole else 0 for c in range(size)]
        for c in rng.sample(order, rng.randint(0, max(1, len(order) // 10))):
            cells[c] = plan[c]
    if perturb:
        a, b = rng.sample(range(len(pieces)), 2) if len(pieces) > 1 else (0, 0)
        pinned_a = cells.count(a + 1) if cells else 0
        if pieces[a] > pinned_a:
            pieces[a] -= 1
            pieces[b] += 1
    return Quilt(h, w, pieces, d, families, cells, rng.randrange(1 << 31), name, layout)


def tiny_size(rng, layout='square'):
    while True:
        h, w = rng.randint(1, 5), rng.randint(1, 6)
        if 4 <= sum(shape(layout, h, w)) <= 20:
            return h, w


def medium_size(rng):
    return rng.randint(5, 12), rng.randint(5, 12)


# ---------------------------------------------------------------- tables

def bad_cases():
    """(name, description text, expected output) through the driver: None for any plan, and ''
    for an input not of the driver's shape, which ends with status 1."""
    cut = 'a family names a number that is no pattern'
    return [
        ('distance 0', '2 2 4 1 1 1 1 0 1 0 0', 'bad\nthe distance is out of range\n'),
        ('distance below 0', '2 2 4 1 1 1 1 -3 1 0 0', 'bad\nthe distance is out of range\n'),
        (f'distance {DISTANCEMOST + 1}', f'2 2 4 1 1 1 1 {DISTANCEMOST + 1} 1 0 0',
         'bad\nthe distance is out of range\n'),
        ('a family naming no pattern', '2 2 4 1 1 1 1 1 1 1 0 0', 'bad\na family names no pattern\n'),
        ('a family naming 0', '2 2 4 1 1 1 1 1 1 1 2 0 1 0', f'bad\n{cut}\n'),
        ('a family naming a pattern above the patterns', '2 2 4 1 1 1 1 1 1 1 2 1 5 0', f'bad\n{cut}\n'),
        ('a family naming -1', '2 2 4 1 1 1 1 1 1 1 2 -1 2 0', f'bad\n{cut}\n'),
        ('a pattern twice in one family', '2 2 4 1 1 1 1 1 1 1 2 3 3 0',
         'bad\na pattern is named twice in the families\n'),
        ('a pattern in two families', '2 2 4 1 1 1 1 1 1 2 2 1 2 2 3 2 0',
         'bad\na pattern is named twice in the families\n'),
        ('a cell below -1', '2 2 4 1 1 1 1 1 1 0 1 0 -2 0 0', 'bad\na cell holds a number that is no pattern\n'),
        ('a cell above the patterns', '2 2 4 1 1 1 1 1 1 0 1 0 0 5 0',
         'bad\na cell holds a number that is no pattern\n'),
        # the total is counted over the cells that hold a block
        ('pieces for every cell beside a hole', '2 2 2 2 2 1 1 0 1 -1 0 0 0', 'total\n'),
        ('pieces short of the cells', '2 2 2 1 2 2 1 0 0', 'total\n'),
        ('a hole and pieces for the rest', '2 2 3 1 1 1 1 1 0 1 0 -1 0 0', None),
        ('every cell a hole, no pieces', '2 2 1 0 2 1 0 1 -1 -1 -1 -1', 'arranged\n0 0\n0 0\n'),
        ('every cell a hole, a piece', '2 2 1 1 2 1 0 1 -1 -1 -1 -1', 'total\n'),
        # the settings: by name, square where none is named; on point 2h - 1 rows, w and w - 1 long
        ('a setting that is none', 'hexagon 2 2 4 1 1 1 1 1 1 0 0',
         'bad\nthe layout is not one of square, offset-rows, offset-columns, hexagons, on-point\n'),
        ('a setting in capitals', 'HEXAGONS 2 2 4 1 1 1 1 1 1 0 0',
         'bad\nthe layout is not one of square, offset-rows, offset-columns, hexagons, on-point\n'),
        ('the square by name', 'square 1 2 2 1 1 1 1 0 0', 'arranged\n1 2\n'),
        ('on point, pieces for the whole grid', 'on-point 2 2 2 2 2 1 1 0 0', 'total\n'),
        ('on point, pieces for its blocks', 'on-point 2 2 5 1 1 1 1 1 1 1 0 0', None),
        ('on point, a cell given for each block', 'on-point 2 2 5 1 1 1 1 1 1 1 0 1 0 0 0 0 5', None),
        ('on point, a cell short', 'on-point 2 2 5 1 1 1 1 1 1 1 0 1 0 0 0 0', ''),
    ]


# (name, description, the exact reason); each is checked first to be truly impossible
REASONS = [
    ('more pinned than pieces', Quilt(3, 3, [1, 4, 4], 1, [], [1, 0, 1, 0, 0, 0, 0, 0, 0]),
     'pattern 1 has 1 piece, but 2 blocks of it are placed by hand.'),
    ('pinned twins too close at d = 1', Quilt(3, 3, [3, 3, 3], 1, [], [1, 0, 0, 0, 1, 0, 0, 0, 0]),
     'the blocks placed by hand in row 1, column 1 and row 2, column 2 are twins of pattern 1 and touch.'),
    ('pinned twins too close at d = 2', Quilt(4, 4, [2] * 8, 2, [], [2, 0, 2] + [0] * 13),
     'the blocks placed by hand in row 1, column 1 and row 1, column 3 are twins of pattern 2 '
     'with fewer than 2 blocks between them.'),
    ('pinned family too close', Quilt(4, 4, [2] * 8, 2, [[3, 5]], [0] * 5 + [3] + [0] * 9 + [5]),
     'the blocks placed by hand in row 2, column 2 and row 4, column 4 are of patterns 3 and 5, '
     'one family, with fewer than 2 blocks between them.'),
    ('one pattern over the squares\' bound at d = 2', Quilt(5, 5, [5] + [2] * 10, 2),
     'pattern 1 has 5 pieces, but with 2 blocks between twins, a quilt of 5 x 5 blocks holds at most '
     '4 blocks of one pattern.'),
    ('a family over the squares\' bound', Quilt(4, 4, [2, 2, 3] + [1] * 9, 1, [[1, 2, 3]]),
     'patterns 1, 2 and 3 are one family and have 7 pieces together, but a quilt of 4 x 4 blocks holds '
     'at most 4 blocks of one family.'),
    ('two patterns over the bound', Quilt(4, 4, [4, 4, 4, 4], 2),
     'patterns 1 and 2 have 8 pieces together, but with 2 blocks between twins, a quilt of 4 x 4 blocks '
     'holds at most 7 blocks of two patterns.'),
    ('a pattern and a family over the bound', Quilt(4, 4, [4, 2, 2] + [1] * 8, 2, [[2, 3]]),
     'pattern 1 and the family of patterns 2 and 3 have 8 pieces together, but with 2 blocks between '
     'twins, a quilt of 4 x 4 blocks holds at most 7 blocks of two patterns or families.'),
    ('three patterns over the bound', Quilt(4, 5, [4, 4, 4] + [1] * 8, 2),
     'patterns 1, 2 and 3 have 12 pieces together, but with 2 blocks between twins, a quilt of 4 x 5 '
     'blocks holds at most 11 blocks of three patterns.'),
    ('a family and two patterns over the bound', Quilt(3, 4, [1, 3, 1, 4, 3], 1, [[1, 2]]),
     'the family of patterns 1 and 2, pattern 4 and pattern 5 have 11 pieces together, but a quilt of '
     '3 x 4 blocks holds at most 10 blocks of three patterns or families.'),
    ('a hole lowers the bound', Quilt(3, 3, [4, 2, 2], 1, [], [-1] + [0] * 8),
     'pattern 1 has 4 pieces, but a quilt of 3 x 3 blocks, around the cells given in advance, holds at '
     'most 3 blocks of one pattern.'),
    ('a 3 x 3 square needs nine patterns', Quilt(4, 4, [2] * 8, 2),
     'with 2 blocks between twins, no two blocks of a 3 x 3 square may be of one pattern, so it needs 9 '
     'patterns, but these pieces have only 8.'),
    ('a 3 x 3 square needs nine classes with families', Quilt(4, 4, [2] * 7 + [1, 1], 2, [[8, 9]]),
     'with 2 blocks between twins, no two blocks of a 3 x 3 square may be of one pattern or family, so it '
     'needs 9 patterns or families, but these pieces have only 8.'),
    # these pass every check before the search: only the search proves them
    ('the search\'s own proof at d = 2', Quilt(4, 4, [2] * 7 + [1, 1], 2),
     'every way of laying out these pieces on a quilt of 4 x 4 blocks puts two blocks of a pattern with '
     'fewer than 2 blocks between them.'),
    ('the search\'s own proof with a family', Quilt(3, 3, [1, 3, 1, 3, 1], 1, [[1, 2]]),
     'every way of laying out these pieces on a quilt of 3 x 3 blocks puts two blocks of a pattern or of '
     'a family side by side or corner to corner.'),
    ('the search\'s own proof with a family at d = 2', Quilt(4, 4, [2] * 6 + [1] * 4, 2, [[9, 10]]),
     'every way of laying out these pieces on a quilt of 4 x 4 blocks puts two blocks of a pattern or of '
     'a family with fewer than 2 blocks between them.'),
    # the other settings, in their own words
    ('three hexagons meet', Quilt(2, 3, [3, 3], 1, layout='hexagons'),
     'three hexagons meet at every corner, so no two of them may be of one pattern: the quilt needs at least '
     '3 patterns, but these pieces have only 2.'),
    ('three hexagons meet, with a family', Quilt(4, 2, [3, 3, 2], 1, [[2, 3]], layout='hexagons'),
     'three hexagons meet at every corner, so no two of them may be of one pattern or family: the quilt needs '
     'at least 3 patterns or families, but these pieces have only 2.'),
    ('seven hexagons at d = 2', Quilt(5, 4, [4, 4, 5, 3, 4], 2, layout='hexagons'),
     'with 2 blocks between twins, 7 hexagons lie within 2 steps of one another, so no two of them may be of '
     'one pattern: the quilt needs at least 7 patterns, but these pieces have only 5.'),
    ('one pattern over the hexagons\' bound', Quilt(3, 3, [5, 2, 2], 1, layout='hexagons'),
     'pattern 1 has 5 pieces, but a quilt of 3 x 3 hexagons holds at most 4 blocks of one pattern.'),
    ('a hole lowers the hexagons\' bound', Quilt(2, 2, [0, 3], 1, [], [0, 0, -1, 2], layout='hexagons'),
     'pattern 2 has 3 pieces, but a quilt of 2 x 2 hexagons, around the cells given in advance, holds at most '
     '2 blocks of one pattern.'),
    ('pinned hexagons that touch', Quilt(3, 3, [3, 3, 3], 1, [], [1, 1] + [0] * 7, layout='hexagons'),
     'the blocks placed by hand in row 1, column 1 and row 1, column 2 are twins of pattern 1 and touch.'),
    ('the search\'s own proof on hexagons', Quilt(1, 6, [2, 4], 1, layout='hexagons'),
     'every way of laying out these pieces on a quilt of 1 x 6 hexagons puts two blocks of a pattern side by '
     'side.'),
    ('the search\'s own proof on hexagons with a family', Quilt(3, 3, [4, 2, 1, 2], 1, [[3, 4]], layout='hexagons'),
     'every way of laying out these pieces on a quilt of 3 x 3 hexagons puts two blocks of a pattern or of a '
     'family side by side.'),
    ('three bricks meet', Quilt(5, 2, [6, 4], 1, layout='offset-rows'),
     'three bricks meet at every joint of the seams, so no two of them may be of one pattern: the quilt needs '
     'at least 3 patterns, but these pieces have only 2.'),
    ('seven bricks at d = 2, with a family', Quilt(3, 6, [2, 2, 3, 3, 3, 2, 3], 2, [[1, 4]], layout='offset-rows'),
     'with 2 blocks between twins, 7 bricks lie within 2 steps of one another, so no two of them may be of one '
     'pattern or family: the quilt needs at least 7 patterns or families, but these pieces have only 6.'),
    ('a family over the bricks\' bound in bands',
     Quilt(2, 5, [1, 2, 1, 1, 1, 1, 3], 1, [[1, 2, 3], [5, 6, 7]], layout='offset-rows'),
     'patterns 5, 6 and 7 are one family and have 5 pieces together, but a quilt of 2 x 5 bricks holds at '
     'most 4 blocks of one family.'),
    ('two patterns over the bricks\' bound', Quilt(5, 3, [6, 3, 6], 1, layout='offset-rows'),
     'patterns 1 and 3 have 12 pieces together, but a quilt of 5 x 3 bricks holds at most 11 blocks of two '
     'patterns.'),
    ('three blocks meet in dropped columns', Quilt(3, 4, [6, 6], 1, layout='offset-columns'),
     'in dropped columns three blocks meet at every joint of the seams, so no two of them may be of one '
     'pattern: the quilt needs at least 3 patterns, but these pieces have only 2.'),
    ('a family over the dropped columns\' bound', Quilt(6, 5, [5] * 6, 1, [[1, 2, 3, 5]], layout='offset-columns'),
     'patterns 1, 2, 3 and 1 more are one family and have 20 pieces together, but a quilt of 6 x 5 blocks in '
     'dropped columns holds at most 12 blocks of one family.'),
    ('three patterns over the dropped columns\' bound at d = 2',
     Quilt(5, 5, [2, 5, 5, 1, 4, 3, 5], 2, layout='offset-columns'),
     'patterns 2, 3 and 7 have 15 pieces together, but with 2 blocks between twins, a quilt of 5 x 5 blocks in '
     'dropped columns holds at most 14 blocks of three patterns.'),
    ('four blocks on point meet', Quilt(3, 2, [3, 3, 2], 1, layout='on-point'),
     'four blocks on point meet at every corner, so no two of them may be of one pattern: the quilt needs at '
     'least 4 patterns, but these pieces have only 3.'),
    ('four blocks on point meet, with a family', Quilt(4, 3, [7, 2, 2, 7], 1, [[1, 3]], layout='on-point'),
     'four blocks on point meet at every corner, so no two of them may be of one pattern or family: the quilt '
     'needs at least 4 patterns or families, but these pieces have only 3.'),
    ('nine blocks on point at d = 2', Quilt(4, 3, [3] * 6, 2, layout='on-point'),
     'with 2 blocks between twins, 9 blocks on point lie within 2 steps of one another, so no two of them may '
     'be of one pattern: the quilt needs at least 9 patterns, but these pieces have only 6.'),
    ('three over the bound on point', Quilt(6, 3, [2, 9, 3, 2, 3, 9], 1, [[1, 4, 5]], layout='on-point'),
     'the family of patterns 1, 4 and 5, pattern 2 and pattern 6 have 25 pieces together, but a quilt of 6 x 3 '
     'blocks on point holds at most 24 blocks of three patterns or families.'),
    # the cells that end the short rows are no cells given in advance
    ('on point, cells given but none placed', Quilt(2, 2, [2, 1, 1, 0, 1], 2, [], [0] * 5, layout='on-point'),
     'pattern 1 has 2 pieces, but with 2 blocks between twins, a quilt of 2 x 2 blocks on point holds at most 1 '
     'block of one pattern.'),
    ('pinned blocks on point that touch at a corner', Quilt(2, 2, [2, 1, 1, 1], 1, [], [1, 1, 0, 0, 0], layout='on-point'),
     'the blocks placed by hand in row 1, column 1 and row 1, column 2 are twins of pattern 1 and touch.'),
    ('the search\'s own proof on point', Quilt(3, 3, [5, 4, 3, 1], 1, layout='on-point'),
     'every way of laying out these pieces on a quilt of 3 x 3 blocks on point puts two blocks of a pattern '
     'side by side or corner to corner.'),
    ('the search\'s own proof on point, cells given but none placed',
     Quilt(3, 3, [5, 4, 3, 1], 1, [], [0] * 13, layout='on-point'),
     'every way of laying out these pieces on a quilt of 3 x 3 blocks on point puts two blocks of a pattern '
     'side by side or corner to corner.'),
    # the pinwheels' splits, whose squares the quilt's edges cut in half, find what the squares'
    # translates miss
    ('one over the bound on point', Quilt(3, 2, [2, 4, 1, 1], 1, layout='on-point'),
     'pattern 2 has 4 pieces, but a quilt of 3 x 2 blocks on point holds at most 3 blocks of one pattern.'),
]

# descriptions on which the engine has failed, with what is true of them (checked here again by
# an oracle): each must be answered within the driver's time, and rightly
KNOWN = [
    # possible: three patterns at the squares' bound, the rest single; no answer in 120 s
    (Quilt(5, 5, [4, 4, 4] + [1] * 13, 2, name='three at the bound on 5 x 5'), True),
    (Quilt(5, 5, [2] * 6 + [1] * 13, 2, [[1, 2], [3, 4], [5, 6]], name='three families at the bound on 5 x 5'),
     True),
    # impossible: ten patterns of two on 4 x 5 at d = 2; no answer in 20 s
    (Quilt(4, 5, [2] * 10, 2, name='ten pairs on 4 x 5'), False),
]


# plans that break one rule each, for the checker itself: (name, description, rows)
BROKEN = [
    ('twins two apart at d = 2', Quilt(1, 3, [2, 1], 2), [[1, 2, 1]]),
    ('twins diagonal at d = 1', Quilt(2, 2, [2, 1, 1], 1), [[1, 2], [3, 1]]),
    ('a family two apart at d = 2', Quilt(1, 3, [1, 1, 1], 2, [[1, 3]]), [[1, 2, 3]]),
    ('a pinned block moved', Quilt(1, 3, [2, 1], 1, [], [0, 2, 0]), [[2, 1, 1]]),
    ('a hole filled', Quilt(1, 3, [1, 1], 1, [], [0, -1, 0]), [[1, 2, 2]]),
    ('a block in no pattern', Quilt(1, 2, [1, 1], 1), [[1, 3]]),
    ('counts off', Quilt(1, 3, [2, 1], 1), [[2, 1, 2]]),
    ('a row short', Quilt(2, 2, [1, 1, 1, 1], 1), [[1, 2], [3]]),
]


# ---------------------------------------------------------------- the run

class Tally:
    def __init__(self):
        self.failed = self.passed = self.skipped = 0

    def fail(self, q, what):
        self.failed += 1
        print(f'FAIL {q}: {what}')


def judge(tally, q, verdict, truth, plan_found, oracle_name, check=None):
    """Checks one verdict against truth (True, False or None for unknown), its plan by check
    (problems, the quilt's rules, unless given)."""
    kind, detail = verdict
    if kind in ('error', 'late'):
        tally.fail(q, detail)
    elif kind == 'arranged':
        why = (check or problems)(q, detail)
        if why:
            tally.fail(q, f'the plan breaks a rule: {why}')
        elif truth is False:
            tally.fail(q, f'the engine arranged it, but {oracle_name} proves none exists')
        else:
            tally.passed += 1
    elif kind == 'impossible':
        if truth is True:
            tally.fail(q, f'the engine says impossible ({detail}), but {oracle_name} finds '
                          f'{rows_of(q, plan_found)}')
        elif truth is None:
            tally.skipped += 1
        else:
            tally.passed += 1
    else:
        tally.fail(q, f'the engine says {kind} {detail or ""}')


def main():
    driver = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20240611
    rng = random.Random(seed)
    start = time.time()
    tally = Tally()
    workers = max(2, len(os.sched_getaffinity(0)))
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=workers)

    # the checker turns down plans that break a rule, and takes valid ones
    for name, q, rows in BROKEN:
        if problems(q, rows):
            tally.passed += 1
        else:
            tally.fail(q, f'the checker takes a plan with {name}: {rows}')
    for q, rows in [(Quilt(1, 4, [2, 1, 1], 2), [[1, 2, 3, 1]]),
                    (Quilt(1, 4, [1, 1, 1], 1, [[1, 2]], [0, -1, 0, 0]), [[1, 0, 3, 2]])]:
        if problems(q, rows):
            tally.fail(q, f'the checker turns down a valid plan {rows}: {problems(q, rows)}')
        else:
            tally.passed += 1
    # bad inputs and the total
    for name, text, want in bad_cases():
        proc = subprocess.run([driver], input=text.encode(), capture_output=True, timeout=DRIVER_SECONDS)
        got = proc.stdout.decode('ascii', 'replace')
        if want is None:
            ok = got.startswith('arranged\n') and proc.returncode == 0
        elif want == '':
            ok = got == '' and proc.returncode == 1
        else:
            ok = got == want and proc.returncode == 0
        if ok:
            tally.passed += 1
        else:
            tally.failed += 1
            print(f'FAIL {name}: {text!r}: got {got!r}, status {proc.returncode}, expected {want!r}')

    # tiny quilts: the exhaustive search decides, and cadical is checked against it on the way
    tiny = []
    for i in range(140):
        h, w = tiny_size(rng)
        d = rng.randint(1, 3)
        if i % 4 == 3:
            tiny.append(planned_quilt(rng, h, w, d, f'tiny planned{" and moved" * (i % 8 == 7)} {i}',
                                      perturb=i % 8 == 7))
        else:
            tiny.append(random_quilt(rng, h, w, d, f'tiny {i}'))
    verdicts = list(pool.map(lambda q: run(driver, q), tiny))
    solved = list(pool.map(solve, tiny))
    impossible_tiny = 0
    for q, verdict, (sat, satplan) in zip(tiny, verdicts, solved):
        plan = exhaustive(q)
        truth = plan is not None
        if plan is not None and problems(q, rows_of(q, plan)):
            tally.fail(q, f'the exhaustive search\'s own plan is wrong: {problems(q, rows_of(q, plan))}')
        if sat is not None and sat != truth:
            tally.fail(q, f'cadical says {sat}, the exhaustive search {truth}: an oracle is wrong')
        if sat and problems(q, rows_of(q, satplan)):
            tally.fail(q, f'cadical\'s plan is wrong: {problems(q, rows_of(q, satplan))}')
        impossible_tiny += not truth
        judge(tally, q, verdict, truth, plan, 'the exhaustive search')

    # medium quilts: random ones against cadical, and planned ones that the engine must arrange
    medium = []
    for i in range(60):
        h, w = medium_size(rng)
        d = rng.choice([2, 3])
        if i % 5 == 4:
            # pinned from a plan, with a piece moved from one pattern to another
            medium.append(planned_quilt(rng, h, w, d, f'medium planned and moved {i}', perturb=True))
        else:
            medium.append(random_quilt(rng, h, w, d, f'medium {i}'))
    planned = []
    for i in range(40):
        h, w = medium_size(rng)
        d = rng.choice([1, 2, 3])
        planned.append(planned_quilt(rng, h, w, d, f'medium planned {i}'))
    verdicts = list(pool.map(lambda q: run(driver, q), medium + planned))
    truths = list(pool.map(solve, medium))
    impossible_medium = 0
    for q, verdict, (sat, satplan) in zip(medium, verdicts, truths):
        if sat and problems(q, rows_of(q, satplan)):
            tally.fail(q, f'cadical\'s plan is wrong: {problems(q, rows_of(q, satplan))}')
        impossible_medium += sat is False
        judge(tally, q, verdict, sat, satplan, 'cadical')
    for q, verdict in zip(planned, verdicts[len(medium):]):
        if verdict[0] == 'impossible':
            tally.fail(q, f'the engine says impossible ({verdict[1]}) for a description made from a plan')
        else:
            judge(tally, q, verdict, True, None, 'the plan it was made from')

    # the other settings: tiny quilts against the exhaustive search and cadical, medium ones
    # against cadical, and ones made from a plan
    others = []
    for layout in LAYOUTS[1:]:
        for i in range(SETTING_TINY):
            h, w = tiny_size(rng, layout)
            d = rng.randint(1, 3)
            if i % 4 == 3:
                others.append(planned_quilt(rng, h, w, d, f'{layout} tiny planned {i}', i % 8 == 7, layout))
            else:
                others.append(random_quilt(rng, h, w, d, f'{layout} tiny {i}', layout))
        for i in range(SETTING_MEDIUM):
            h, w = medium_size(rng)
            d = rng.choice([1, 2, 3])
            if i % 3 == 2:
                others.append(planned_quilt(rng, h, w, d, f'{layout} medium planned {i}', i % 6 == 5, layout))
            else:
                others.append(random_quilt(rng, h, w, d, f'{layout} medium {i}', layout))
    verdicts = list(pool.map(lambda q: run(driver, q), others))
    solved = list(pool.map(solve, others))
    impossible_others = 0
    for q, verdict, (sat, satplan) in zip(others, verdicts, solved):
        plan, truth = None, sat
        if q.size <= 20:
            plan = exhaustive(q)
            truth = plan is not None
            if sat is not None and sat != truth:
                tally.fail(q, f'cadical says {sat}, the exhaustive search {truth}: an oracle is wrong')
        if sat and problems(q, rows_of(q, satplan)):
            tally.fail(q, f'cadical\'s plan is wrong: {problems(q, rows_of(q, satplan))}')
        if plan is not None and problems(q, rows_of(q, plan)):
            tally.fail(q, f'the exhaustive search\'s own plan is wrong: {problems(q, rows_of(q, plan))}')
        impossible_others += truth is False
        judge(tally, q, verdict, truth, plan or satplan, 'the oracle')

    # exact reasons, each first proved impossible, and the descriptions the engine has failed on
    def truth_of(q):
        return exhaustive(q) is not None if q.size <= 20 else solve(q)[0]

    for name, q, _ in REASONS:
        q.name = name
    reasons = [q for _, q, _ in REASONS]
    known = [q for q, _ in KNOWN]
    verdicts = list(pool.map(lambda q: run(driver, q), reasons + known))
    for (name, q, want), verdict in zip(REASONS, verdicts):
        truth = truth_of(q)
        if truth is not False:
            tally.fail(q, f'the reason table holds a description that is not proved impossible ({truth})')
        elif verdict != ('impossible', want):
            tally.fail(q, f'expected impossible with {want!r}, got {verdict}')
        else:
            tally.passed += 1
    for (q, expected), verdict in zip(KNOWN, verdicts[len(reasons):]):
        truth = truth_of(q)
        if truth is not expected:
            tally.fail(q, f'the table says {expected}, the oracle {truth}')
        judge(tally, q, verdict, truth, exhaustive(q) if truth and q.size <= 20 else solve(q)[1],
              'the oracle')

    pool.shutdown()
    print(f'{driver}: tiny: {len(tiny)}, {impossible_tiny} impossible; medium: {len(medium)} against cadical, '
          f'{impossible_medium} proved impossible; {len(planned)} made from a plan; {len(REASONS)} reasons; '
          f'{len(KNOWN)} known; other settings: {len(others)}, {impossible_others} impossible, '
          f'skipped: an "impossible" that cadical did not decide in {SOLVER_SECONDS} s; '
          f'{time.time() - start:.0f} s')
    print(f'rules: {tally.passed} passed, {tally.failed} failed, {tally.skipped} skipped')
    return 1 if tally.failed else 0


if __name__ == '__main__':
    sys.exit(main())
