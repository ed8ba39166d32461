"""quiltplan's options as a table of cases: every rule and layout planned, each plan checked here
apart from the engine (the layouts' neighbours written out from their definitions, the distance
counted in steps), the verdicts that are no plan with their reasons, and every bad value with its
message and exit status; then the saved quilt that -o writes, planned again and drawn by quiltsvg,
written whole or not at all; the largest quilts just within and past the limits under a memory
limit; and answers on a stream that stays open.

Usage: quiltplan.py QUILTPLAN QUILTSVG [--no-limits]; --no-limits runs QUILTPLAN without the limit on
its memory, which a build under the sanitizers cannot start under.
"""
import json
import os
import re
import resource
import select
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

INT_MAX = 2147483647
LARGEST, PATTERNS = 1000000, 100000  # quiltplan's largest quilt in blocks, and its most patterns
PICTURE = 100000  # the most cells that quiltsvg draws
ASK = 'please enter a whole number from {} to {}.'

# ---------------------------------------------------------------- the checker


def shape(layout, h, w):
    """The row lengths of the grid's shape."""
    if layout == 'on-point':
        return [w if r % 2 == 0 else w - 1 for r in range(2 * h - 1)] if h else []
    return [w] * h


def neighbours(layout, r, c):
    """The cells that touch (r, c), from the layouts' definitions."""
    if layout == 'square':
        return [(r + dr, c + dc) for dr in (-1, 0, 1) for dc in (-1, 0, 1) if dr or dc]
    if layout in ('offset-rows', 'hexagons'):
        shift = 0 if r % 2 else -1
        return [(r, c - 1), (r, c + 1)] + [(r + dr, c + shift + k) for dr in (-1, 1) for k in (0, 1)]
    if layout == 'offset-columns':
        shift = 0 if c % 2 else -1
        return [(r - 1, c), (r + 1, c)] + [(r + shift + k, c + dc) for dc in (-1, 1) for k in (0, 1)]
    # on point: the four whose sides it shares in the rows next to its own, and the four at its
    # corners, beside it in its row and two rows up and down
    low = c - 1 if r % 2 == 0 else c
    sides = [(r + dr, low + k) for dr in (-1, 1) for k in (0, 1)]
    return sides + [(r, c - 1), (r, c + 1), (r - 2, c), (r + 2, c)]


def within(layout, lengths, r, c, distance):
    """The cells of a grid with rows of these lengths within distance steps of (r, c), itself among them."""
    inside = lambda r, c: 0 <= r < len(lengths) and 0 <= c < lengths[r]
    seen, edge = {(r, c)}, [(r, c)]
    for _ in range(distance):
        edge = [n for cell in edge for n in neighbours(layout, *cell) if inside(*n) and n not in seen]
        seen.update(edge)
    return seen


def seams(layout, r, c):
    """The cells that share a seam with (r, c): the four at the sides on the square grid, the four
    whose sides it shares on point, all that touch on the others."""
    near = neighbours(layout, r, c)
    if layout == 'square':
        return [(i, j) for i, j in near if abs(i - r) + abs(j - c) == 1]
    return near[:4] if layout == 'on-point' else near


def grouped(plan, layout, r, c):
    """The cells of the group of touching blocks of one pattern that holds (r, c)."""
    inside = lambda i, j: 0 <= i < len(plan) and 0 <= j < len(plan[i])
    seen, edge = {(r, c)}, [(r, c)]
    while edge:
        for n in seams(layout, *edge.pop()):
            if inside(*n) and n not in seen and plan[n[0]][n[1]] == plan[r][c]:
                seen.add(n)
                edge.append(n)
    return seen


def problems(plan, layout, h, w, pieces, distance=1, families=(), fixed=None, own=None):
    """What is wrong with a plan: its shape, counts, fixed cells, twins within their distance and
    kin within the quilt's in steps, and groups past their size. fixed maps (r, c) from 0 to a
    pattern, or to -1 for a cell without a block; own maps a pattern to its distance and group."""
    fixed, own = fixed or {}, own or {}
    lengths = shape(layout, h, w)
    if [len(row) for row in plan] != lengths:
        return [f'the rows are {[len(row) for row in plan]} long, not {lengths}']
    kin = {p: ('pattern', p) for p in range(1, len(pieces) + 1)}
    for k, members in enumerate(families):
        for p in members:
            kin[p] = ('family', k)
    found, counts = [], [0] * len(pieces)
    for r, row in enumerate(plan):
        for c, p in enumerate(row):
            given = fixed.get((r, c), 0)
            if (given == -1) != (p == 0) or (given > 0 and p != given):
                found.append(f'({r}, {c}) holds {p}, but was given {given}')
            if not 0 <= p <= len(pieces):
                return [f'({r}, {c}) holds {p}, which is no pattern']
            if p > 0:
                counts[p - 1] += 1
    if counts != list(pieces):
        found.append(f'the counts are {counts}, not {list(pieces)}')
    for r, row in enumerate(plan):
        for c, p in enumerate(row):
            if p == 0:
                continue
            twins, most = own.get(p, (distance, 0))
            for (r2, c2) in within(layout, lengths, r, c, max(distance, twins)) - {(r, c)}:
                q = plan[r2][c2]
                near = (r2, c2) in within(layout, lengths, r, c, twins if q == p else distance)
                if q and kin[q] == kin[p] and near and (r2, c2) > (r, c):
                    found.append(f'{kin[p]} at ({r}, {c}) and ({r2}, {c2}) too close')
            if most and len(grouped(plan, layout, r, c)) > most:
                found.append(f'pattern {p} at ({r}, {c}) in a group of more than {most}')
    return found


def patch_cells(layout, radius):
    """The blocks of a whole patch: a square of them on the square grid and on point, a ring of
    hexagons' neighbours in the others."""
    return (2 * radius + 1) ** 2 if layout in ('square', 'on-point') else 3 * radius * (radius + 1) + 1


def spread_figure(plan, layout, pieces, families, radius):
    """The spread figure of a plan counted from its definition: over every patch that lies whole
    and holds no cell without a block, the largest gap between what it holds of a pattern or family
    and its share; None where no patch lies whole."""
    lengths, m, total = [len(row) for row in plan], patch_cells(layout, radius), sum(pieces)
    groups = [[p] for p in range(1, len(pieces) + 1) if pieces[p - 1]] + [list(f) for f in families]
    worst = None
    for r, row in enumerate(plan):
        for c in range(len(row)):
            patch = [plan[a][b] for a, b in within(layout, lengths, r, c, radius)]
            if len(patch) != m or 0 in patch:
                continue
            for group in groups:
                share = sum(pieces[p - 1] for p in group) * m / total
                worst = max(worst or 0, abs(sum(patch.count(p) for p in group) - share))
    return worst


PATCHES = {'square': '{side} x {side} patch', 'on-point': '{side} x {side} patch',
           'offset-rows': 'patch of {n} blocks', 'offset-columns': 'patch of {n} blocks',
           'hexagons': 'patch of {n} hexagons'}


def spread_problems(plan, line, spread, layout, pieces, families, radius):
    """What is wrong with a plan's Spread line and its JSON spread, against the figure counted here."""
    want = spread_figure(plan, layout, pieces, families, radius)
    patch = PATCHES[layout].format(side=2 * radius + 1, n=patch_cells(layout, radius))
    wrong = []
    if spread != {'radius': radius, 'worst': spread['worst']} or (want is None) != (spread['worst'] is None) or \
            (want is not None and abs(spread['worst'] - want) > 0.005):
        wrong.append(f'the JSON spread is {spread}, not about {want}')
    m = re.fullmatch(r"Spread: every (.+) holds each pattern's share to within ([0-9.]+) blocks?", line or '')
    if want is None and line != f'Spread: the quilt is too small for a whole {patch}':
        wrong.append(f'the line {line!r} for a quilt too small for a patch')
    if want is not None and not (m and m[1] == patch and abs(float(m[2]) - want) <= 0.005 + 1e-9):
        wrong.append(f'the line {line!r}, not of a {patch} within {want:.2f}')
    return wrong


def without_spread(text):
    """A plan's text without the line on its spread, which comes last, and that line (or None)."""
    lines = text.split('\n')
    if len(lines) > 1 and lines[-2].startswith('Spread: '):
        return '\n'.join(lines[:-2] + ['']), lines[-2]
    return text, None


def grid_of(text):
    """The grid of the page's text, and the layout its Layout line names."""
    lines = text.split('\n')
    layout = 'square'
    if lines[0].startswith('Layout: '):
        layout = lines.pop(0)[len('Layout: '):]
    assert lines[:2] == ['HERE IS YOUR QUILT PATTERN', '-' * 26], text
    rows = []
    for line in lines[2:-1]:
        assert len(line) % 3 == 0, line
        rows.append([int(line[i:i + 2]) if line[i:i + 2].strip() else 0 for i in range(0, len(line), 3)])
    assert lines[-1] == '', text
    return layout, rows


# ---------------------------------------------------------------- the cases

def plan(name, args, layout, h, w, pieces, distance=1, families=(), fixed=None, stdin='', spread=0, own=None):
    return dict(name=name, args=args, stdin=stdin, status=0, spread=spread,
                check=(layout, h, w, pieces, distance, families, fixed or {}, own or {}))


def bad(name, args, message, stdin=''):
    return dict(name=name, args=args, stdin=stdin, status=2, stdout='', stderr=f'quiltplan: {message}\n')


def noplan(name, args, reason, stdin=''):
    return dict(name=name, args=args, stdin=stdin, status=1, stdout='', stderr=f'quiltplan: {reason}\n')


def size(h, w, pieces):
    return ['--height', str(h), '--width', str(w), '--pieces', ','.join(map(str, pieces))]


def share(cells, n):
    return [cells // n + (1 if k < cells % n else 0) for k in range(n)]


EIGHT = size(8, 8, [16, 16, 16, 16])

CASES = [
    plan('the README quilt', size(2, 3, [1, 1, 2, 1, 1]) + ['--seed', '7'], 'square', 2, 3, [1, 1, 2, 1, 1]),
    plan('the dialogue on standard input', ['--seed', '3'], 'square', 2, 3, [1, 1, 2, 1, 1],
         stdin='2 3\r\n5 +1 1 2 1 1\n'),
    plan('the pieces on standard input', ['--height', '3', '--width', '4', '--seed', '3'], 'square', 3, 4,
         [3, 3, 3, 3], stdin='4\n3\n3\n3\n3\n'),
    plan('values after =', ['--height=8', '--width=8', '--pieces=16,16,16,16', '--seed=1'], 'square', 8, 8,
         [16, 16, 16, 16]),
    plan('blocks between twins', size(9, 9, [9] * 9) + ['--distance', '2', '--seed', '5'], 'square', 9, 9, [9] * 9,
         distance=2),
    plan('two families', size(8, 8, [6, 6, 6, 6, 10, 10, 10, 10]) + ['--family', '1,2', '--family', '3,4'],
         'square', 8, 8, [6, 6, 6, 6, 10, 10, 10, 10], families=[[1, 2], [3, 4]]),
    plan('a panel and blocks placed by hand', size(6, 6, [8, 8, 8, 8]) + ['--panel', '3-4,3-4', '--fix', '1,1=2',
                                                                           '--fix', '6,6=2', '--fix', '1,1=2'],
         'square', 6, 6, [8, 8, 8, 8], fixed={(2, 2): -1, (2, 3): -1, (3, 2): -1, (3, 3): -1, (0, 0): 2, (5, 5): 2}),
    plan('a quilt without blocks', size(0, 4, []), 'square', 0, 4, []),
    plan('a background touching in pairs', size(8, 10, [40, 10, 10, 10, 10]) + ['--group', '1=2', '--seed', '3'],
         'square', 8, 10, [40, 10, 10, 10, 10], own={1: (0, 2)}),
    plan('a background that may touch and a print kept further', size(10, 10, [50, 10, 10, 10, 10, 10])
         + ['--twins', '1=0', '--twins=2=2'], 'square', 10, 10, [50, 10, 10, 10, 10, 10], own={1: (0, 0), 2: (2, 0)}),
    plan('hexagons touching in threes', size(8, 9, [30, 14, 14, 14]) + ['--layout', 'hexagons', '--group', '1=3',
                                                                        '--twins', '1=0'],
         'hexagons', 8, 9, [30, 14, 14, 14], own={1: (0, 3)}),
    plan('on point in twos beside a family', size(6, 6, [30, 8, 8, 8, 7]) + ['--layout', 'on-point', '--group', '1=2',
                                                                          '--family', '2,3'],
         'on-point', 6, 6, [30, 8, 8, 8, 7], families=[[2, 3]], own={1: (0, 2)}),
] + [
    plan(f'{layout}: every rule', size(8, 8, pieces) + ['--layout', layout, '--family', '1,2', '--panel', '1-1,1-2',
                                                        '--fix', '3,3=4', '--seed', '11'],
         layout, 8, 8, pieces, families=[[1, 2]], fixed={(0, 0): -1, (0, 1): -1, (2, 2): 4})
    for layout, pieces in [('square', [5, 5, 14, 14, 12, 12]), ('offset-rows', [6, 6, 17, 17, 16]),
                           ('offset-columns', [6, 6, 17, 17, 16]), ('hexagons', [6, 6, 17, 17, 16]),
                           ('on-point', [10, 10, 23, 23, 23, 22])]
] + [
    plan(f'{layout}: twins two steps apart', size(h, w, share(cells, n)) + ['--layout', layout, '--distance', '2'],
         layout, h, w, share(cells, n), distance=2)
    for layout, h, w, cells, n in [('square', 7, 7, 49, 10), ('offset-rows', 7, 7, 49, 8),
                                   ('offset-columns', 7, 7, 49, 8), ('hexagons', 7, 7, 49, 8),
                                   ('on-point', 5, 5, 41, 11)]
] + [
    plan('on-point: one long row', size(1, 5, [3, 2]) + ['--layout', 'on-point'], 'on-point', 1, 5, [3, 2]),
    plan('no spread asked: the plan alone', size(4, 4, [4, 4, 4, 4]) + ['--spread', '0'], 'square', 4, 4, [4] * 4),
] + [
    plan(f'{layout}: spread over patches of {radius} steps', size(h, w, pieces) + [
        '--layout', layout, '--family', '1,2', '--panel', '1-1,1-2', '--spread', str(radius), '--seed', '13'],
        layout, h, w, pieces, families=[[1, 2]], fixed={(0, 0): -1, (0, 1): -1}, spread=radius)
    for layout, h, w, pieces, radius in [('square', 10, 10, [6, 6, 22, 22, 22, 20], 1),
                                         ('offset-rows', 9, 9, [6, 6, 25, 21, 21], 2),
                                         ('offset-columns', 9, 9, [6, 6, 25, 21, 21], 1),
                                         ('hexagons', 10, 10, [8, 8, 28, 27, 27], 2),
                                         ('on-point', 8, 8, [8, 8, 24, 24, 24, 23], 3)]
] + [
    plan('a spread over patches larger than the quilt', size(3, 4, [3, 3, 3, 3]) + ['--spread', '2', '--seed', '2'],
         'square', 3, 4, [3] * 4, spread=2),
    plan('a spread around panels that leave no whole patch', size(7, 7, [11, 11, 10, 10]) + [
        '--panel', '4-4,1-7', '--spread', '2', '--seed', '2'], 'square', 7, 7, [11, 11, 10, 10],
         fixed={(3, c): -1 for c in range(7)}, spread=2),

    noplan('no arrangement', size(1, 2, [2]), 'No arrangement is possible: '),
    noplan('a wrong total', size(2, 3, [1, 1, 2, 1]),
           'The quilt size is 6, but you specified a total number of 5 pieces: 1 piece missing.'),
    noplan('a wrong total around a panel', size(2, 3, [3, 3]) + ['--panel', '1-1,1-1'],
           'The quilt size is 5, but you specified a total number of 6 pieces: 1 piece too many.'),
    noplan('a wrong total on point', size(2, 3, [3, 3]) + ['--layout', 'on-point'],
           'The quilt size is 8, but you specified a total number of 6 pieces: 2 pieces missing.'),
    noplan('more placed by hand than pieces', size(2, 3, [1, 5]) + ['--fix', '1,1=1', '--fix', '2,3=1'],
           'No arrangement is possible: '),
    noplan('too large', size(50000, 50000, [1]),
           f'A quilt of 50000 x 50000 blocks is too large: the planner holds at most {LARGEST} blocks.'),
    noplan('a saved quilt that is not there', ['no-such.quilt'], 'no-such.quilt: cannot read the file'),

    bad('a height that is no number', ['--height', 'x'], '--height: Not a whole number: ' + ASK.format(0, INT_MAX)),
    bad('an option given twice', size(2, 3, [6]) + ['--width', '3'], '--width is given twice'),
    bad('an empty width', ['--height', '2', '--width', '', '--pieces', '6'],
        '--width: Empty: ' + ASK.format(0, INT_MAX)),
    bad('an empty height', ['--height', ' ', '--width', '3', '--pieces', '3'],
        '--height: Empty: ' + ASK.format(0, INT_MAX)),
    bad('a negative width', ['--height', '2', '--width', '-3', '--pieces', '6'],
        '--width: Negative: ' + ASK.format(0, INT_MAX)),
    bad('a height past the largest answer', ['--height', '2147483648', '--width', '1', '--pieces', '1'],
        '--height: Too large: ' + ASK.format(0, INT_MAX)),
    bad('pieces that are no number', size(2, 3, ['3', 'lots']), '--pieces: pattern 2: Not a whole number: '
        + ASK.format(0, INT_MAX)),
    bad('a distance of 0', EIGHT + ['--distance', '0'], '--distance: Too small: ' + ASK.format(1, 16)),
    bad('an empty distance', EIGHT + ['--distance', ''], '--distance: Empty: ' + ASK.format(1, 16)),
    bad('an empty distance after =', EIGHT + ['--distance= '], '--distance: Empty: ' + ASK.format(1, 16)),
    bad('an empty plan number', EIGHT + ['--seed', ''], '--seed: Empty: ' + ASK.format(0, 4294967295)),
    bad('an empty layout', EIGHT + ['--layout', ''],
        '--layout: No such layout: please choose square, offset-rows, offset-columns, hexagons or on-point.'),
    bad('an empty saved quilt to write', EIGHT + ['-o', ''], '-o needs the name of a file'),
    bad('an empty panel', EIGHT + ['--panel', ''],
        '--panel : give the rows and the columns as R1-R2,C1-C2, such as 2-4,3-6'),
    bad('an empty block placed by hand', EIGHT + ['--fix', ''],
        '--fix : give the row, the column and the pattern as R,C=P, such as 2,3=4'),
    bad('a distance past the largest', EIGHT + ['--distance', '17'], '--distance: Too large: ' + ASK.format(1, 16)),
    bad('a family of no pattern', EIGHT + ['--family', '1,5'],
        '--family 1,5: No such pattern: please enter the pattern numbers of the family, from 1 to 4.'),
    bad('an empty family', EIGHT + ['--family', ''],
        '--family : Empty: please enter the pattern numbers of the family, from 1 to 4.'),
    bad('a pattern twice in a family', EIGHT + ['--family', '2,2'], '--family 2,2: Pattern 2 is in this family twice.'),
    bad('a pattern in two families', EIGHT + ['--family', '1,2', '--family', '2,3'],
        '--family 2,3: Pattern 2 is in another family already: a pattern belongs to one family at most.'),
    bad('a panel past the quilt', EIGHT + ['--panel', '2-9,1-3'],
        '--panel 2-9,1-3: the last row: Too large: ' + ASK.format(2, 8)),
    bad('a panel that ends before it starts', EIGHT + ['--panel', '1-2,5-4'],
        '--panel 1-2,5-4: the last column: Too small: ' + ASK.format(5, 8)),
    bad('a panel from row 0', EIGHT + ['--panel', '0-1,1-1'],
        '--panel 0-1,1-1: the first row: Too small: ' + ASK.format(1, 8)),
    bad('a panel in another form', EIGHT + ['--panel', '1,2'],
        '--panel 1,2: give the rows and the columns as R1-R2,C1-C2, such as 2-4,3-6'),
    bad('a panel on point past its rows', size(3, 3, [13]) + ['--layout', 'on-point', '--panel', '5-6,1-1'],
        '--panel 5-6,1-1: the last row: Too large: ' + ASK.format(5, 5)),
    bad('a block placed past the rows', EIGHT + ['--fix', '9,1=1'], '--fix 9,1=1: the row: Too large: '
        + ASK.format(1, 8)),
    bad('a block placed past a short row', size(3, 3, [13]) + ['--layout', 'on-point', '--fix', '2,3=1'],
        '--fix 2,3=1: the column: Too large: ' + ASK.format(1, 2)),
    bad('a block of no pattern', EIGHT + ['--fix', '1,1=5'], '--fix 1,1=5: the pattern: Too large: '
        + ASK.format(1, 4)),
    bad('a block placed in another form', EIGHT + ['--fix', '1,1'],
        '--fix 1,1: give the row, the column and the pattern as R,C=P, such as 2,3=4'),
    bad('a block placed in a panel', EIGHT + ['--panel', '1-2,1-2', '--fix', '2,2=1'],
        '--fix 2,2=1: the cell lies in a panel, which holds no block'),
    bad('two blocks placed in one cell', EIGHT + ['--fix', '2,2=1', '--fix', '2,2=3'],
        '--fix 2,2=3: the cell is given pattern 1 already'),
    bad('an unknown layout', EIGHT + ['--layout', 'circles'],
        '--layout: No such layout: please choose square, offset-rows, offset-columns, hexagons or on-point.'),
    bad('a plan number past the largest', EIGHT + ['--seed', '4294967296'],
        '--seed: Too large: ' + ASK.format(0, 4294967295)),
    bad('a negative plan number', EIGHT + ['--seed', '-1'], '--seed: Negative: ' + ASK.format(0, 4294967295)),
] + [
    bad(f'a spread of {value!r}', EIGHT + ['--spread', value],
        '--spread: No such spread: please choose 0 (off), 1, 2 or 3.')
    for value in ['4', '-1', '', ' 1', '02', 'two']
] + [
    bad('an unknown option', EIGHT + ['--colour', 'red'],
        'unknown option --colour (quiltplan --help lists the options)'),
    bad('an option without its value', ['--height'], '--height needs a value'),
    bad('two saved quilts', ['a.quilt', 'b.quilt'], 'one saved quilt at most (a.quilt and b.quilt)'),
    bad('a saved quilt beside a description', ['--height', '2', 'a.quilt'],
        '--height: the saved quilt a.quilt gives the description; leave --height out'),
    bad('a bad answer on standard input', [], 'standard input: answer 2 (the width), x: Not a whole number: '
        + ASK.format(0, INT_MAX), stdin='2 x 5'),
    bad('standard input ended early', ['--height', '2'],
        'standard input: it ends before the pieces of pattern 2', stdin='3 2 6'),
    bad('more patterns on standard input than the planner holds', [],
        f'standard input: answer 3 (the number of patterns), {INT_MAX}: Too large: ' + ASK.format(0, PATTERNS),
        stdin=f'2 2 {INT_MAX} ' + '0 ' * 1000),
    bad('an answer longer than any number', [], 'standard input: answer 2 (the width), ' + '9' * 64 + '...: Too large: '
        + ASK.format(0, INT_MAX), stdin='2 ' + '9' * 100000),
    bad('an answer of NULs', [], 'standard input: answer 1 (the height): Not a whole number: '
        + ASK.format(0, INT_MAX), stdin='\0' * 100000),
] + [
    bad(f'{option} {value}', EIGHT + [option, value], message) for option, value, message in [
        ('--twins', '1=17', '--twins 1=17: Too large: ' + ASK.format(0, 16)),
        ('--twins', '1=-1', '--twins 1=-1: Negative: ' + ASK.format(0, 16)),
        ('--twins', '5=1', '--twins 5=1: the pattern: Too large: ' + ASK.format(1, 4)),
        ('--twins', '1', '--twins 1: give the pattern and the number as P=N, such as 1=0'),
        ('--group', '1=1', '--group 1=1: Too small: ' + ASK.format(2, 5)),
        ('--group', '1=6', '--group 1=6: Too large: ' + ASK.format(2, 5)),
        ('--group', 'x=2', '--group x=2: the pattern: Not a whole number: ' + ASK.format(1, 4)),
    ]
] + [
    bad('a group of twins kept apart', EIGHT + ['--twins', '2=1', '--group', '2=3'],
        '--group 2=3: pattern 2 keeps 1 blocks between twins (--twins), but a group is of twins that touch'),
    bad("a pattern's twins given twice", EIGHT + ['--twins', '2=1', '--twins', '2=0'],
        '--twins 2=0: pattern 2 is given twice'),
    noplan('a background without a rule of its own', size(8, 10, [40, 10, 10, 10, 10]),
           'No arrangement is possible: pattern 1 has 40 pieces, but a quilt of 8 x 10 blocks holds at most 20 blocks '
           'of one pattern without two of a pattern touching. Give pattern 1 at most 20 pieces, sharing the other 20 '
           'among the other patterns: that plans.'),
    noplan('a background too large for its pairs', size(8, 10, [60, 5, 5, 5, 5]) + ['--group', '1=2'],
           'No arrangement is possible: pattern 1 may touch only in pairs, but has 60 pieces, and a quilt of 8 x 10 '
           'blocks holds at most 56 such blocks.'),
]


def run(program, args, stdin=''):
    proc = subprocess.run([program] + args, input=stdin.encode(), capture_output=True, timeout=60)
    return proc.returncode, proc.stdout.decode(), proc.stderr.decode()


def check_case(program, case):
    status, out, err = run(program, case['args'], case['stdin'])
    wrong = []
    if status != case['status']:
        wrong.append(f'exit status {status}, not {case["status"]}')
    if 'check' in case:
        layout, h, w, pieces, distance, families, fixed, own = case['check']
        text, line = without_spread(out)
        try:
            shown, grid = grid_of(text)
        except AssertionError:
            return wrong + [f'no plan: {out!r} {err!r}']
        if shown != layout:
            wrong.append(f'the text names {shown}')
        wrong += problems(grid, layout, h, w, pieces, distance, families, fixed, own)
        again = run(program, case['args'] + ['--json'], case['stdin'])
        result = json.loads(again[1])
        if list(result) != ['status', 'seed', 'grid', 'reason', 'errors'] + (['spread'] if case['spread'] else []):
            wrong.append(f'the JSON has {list(result)}')
        elif case['spread']:
            wrong += spread_problems(grid, line, result['spread'], layout, pieces, families, case['spread'])
        elif line is not None:
            wrong.append(f'the line {line!r} on a plan without a spread')
        if '--seed' in ' '.join(case['args']) and (result['grid'] != grid or result['status'] != 'arranged'):
            wrong.append('the JSON holds another plan than the text for the same plan number')
        if not 1 <= result['seed'] <= 4294967295 or result['reason'] or result['errors']:
            wrong.append(f'the JSON is {result}')
        if err:
            wrong.append(f'standard error: {err!r}')
    else:
        if out != case['stdout']:
            wrong.append(f'standard output {out!r}')
        if not (err.startswith(case['stderr'].rstrip('\n')) if case['stderr'].endswith(': \n')
                else err == case['stderr']) or err.count('\n') != 1:
            wrong.append(f'standard error {err!r}, not {case["stderr"]!r}')
    return wrong


def check_json_verdicts(program):
    """The JSON of a verdict that is no plan: its status and reason, no grid and no spread, exit
    status 1."""
    wrong = []
    for args, status, reason in [
            (size(1, 2, [2]), 'impossible', 'No arrangement is possible: '),
            (size(2, 3, [5]), 'total', 'The quilt size is 6, but you specified a total number of 5 pieces'),
            (size(50000, 50000, [1]), 'toolarge', 'A quilt of 50000 x 50000 blocks is too large')]:
        for spread in ([], ['--spread', '1']):
            code, out, err = run(program, args + ['--json', '--seed', '9'] + spread)
            result = json.loads(out)
            hint = result.get('hint')
            keys = ['status', 'seed', 'grid', 'reason'] + (['hint'] if hint else []) + ['errors']
            if code != 1 or list(result) != keys or (hint is not None) != (status == 'impossible') or \
                    result['status'] != status or not result['reason'].startswith(reason) or \
                    result['grid'] is not None or err != f'quiltplan: {result["reason"]}{" " + hint if hint else ""}\n':
                wrong.append(f'{status} {spread}: {code} {result} {err!r}')
        if status == 'toolarge' and [e['field'] for e in result['errors']] != ['width']:
            wrong.append(f'toolarge names {result["errors"]}')
    return wrong


# Descriptions that cannot be planned, each with the hint that it must get: the change that the
# hint names is made here and planned again, and that plan checked.
HINTS = [
    (size(8, 10, [40, 10, 10, 10, 10]),
     'Give pattern 1 at most 20 pieces, sharing the other 20 among the other patterns: that plans.'),
    (size(5, 5, [1, 3, 3, 9, 9]), 'Give pattern 4 at most 6 pieces, sharing the other 3 among the other patterns: '
     'that plans.'),
    (size(12, 12, [12] * 12) + ['--distance', '2', '--family', '1,2', '--layout', 'hexagons'],
     'Keep 1 block between twins: that plans.'),
    (size(7, 3, [10, 6, 3, 2]), "Let pattern 1's twins touch in pairs: that plans."),
    (size(7, 7, [10, 7, 4, 1, 10, 1, 16]) + ['--family', '1,2', '--twins', '3=0'],
     'Give the family of patterns 1 and 2 fewer pieces, 6 and 4, sharing the rest among the other patterns: '
     'that plans.'),
]


def option(args, name, default=None):
    return args[args.index(name) + 1] if name in args else default


def shared(pieces, p, n, families):
    """pieces with pattern p (from 0) cut to n, the rest given one at a time to the pattern with the
    fewest among those with pieces outside p's family, the first of them on a tie."""
    out = list(pieces)
    kin = next((f for f in families if p + 1 in f), [p + 1])
    for _ in range(out[p] - n):
        k = min((k for k in range(len(out)) if k + 1 not in kin and pieces[k] > 0), key=lambda k: (out[k], k))
        out[k] += 1
    out[p] = n
    return out


def changed(args, hint):
    """args with the change that hint names, and the rules to check the plan by."""
    pieces = [int(v) for v in option(args, '--pieces').split(',')]
    families = [[int(v) for v in args[i + 1].split(',')] for i, a in enumerate(args) if a == '--family']
    rest = [a for i, a in enumerate(args) if a != '--pieces' and (i == 0 or args[i - 1] != '--pieces')]
    words = hint.split()
    if hint.startswith('Give pattern'):
        pieces = shared(pieces, int(words[2]) - 1, int(words[5]), families)
    elif hint.startswith('Keep'):
        rest = [a for i, a in enumerate(rest) if a != '--distance' and rest[i - 1] != '--distance']
        rest += ['--distance', words[1]]
    elif hint.startswith('Let pattern'):
        p = words[2].split("'")[0]
        rest = [a for i, a in enumerate(rest) if not (a == '--twins' or (rest[i - 1] == '--twins' and
                                                                        a.startswith(p + '=')))]
        rest += ['--group', p + '=2']
    else:
        members, counts = hint.split('patterns ')[1].split(' fewer')[0], hint.split('pieces, ')[1].split(', sharing')[0]
        for m, n in zip(members.replace(' and', ',').split(', '), counts.replace(' and', ',').split(', ')):
            pieces = shared(pieces, int(m) - 1, int(n), families)
    own = {}
    for i, a in enumerate(rest[:-1]):
        if a in ('--twins', '--group'):
            p, n = map(int, rest[i + 1].split('='))
            own[p] = (0, n) if a == '--group' else (n, 0)
    return rest + ['--pieces', ','.join(map(str, pieces))], pieces, families, own


def check_hints(program):
    wrong = []
    for args, hint in HINTS:
        result = json.loads(run(program, args + ['--json', '--seed', '4'])[1])
        if result['status'] != 'impossible' or result.get('hint') != hint:
            wrong.append(f'{args}: {result}, not the hint {hint!r}')
            continue
        code, out, err = run(program, args + ['--seed', '4'])
        if code != 1 or err != f'quiltplan: {result["reason"]} {hint}\n':
            wrong.append(f'{args}: the line {err!r}')
        again, pieces, families, own = changed(args, hint)
        result = json.loads(run(program, again + ['--json', '--seed', '4'])[1])
        h, w = int(option(args, '--height')), int(option(args, '--width'))
        if result['status'] != 'arranged':
            wrong.append(f'{again} does not plan: {result}')
        else:
            wrong += problems(result['grid'], option(again, '--layout', 'square'), h, w, pieces,
                              int(option(again, '--distance', '1')), families, None, own)
    return wrong


def decode_wall(g):
    digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_'
    values = [digits.index(ch) for ch in g]
    size = values[0]
    return [sum(values[1 + i * size + s] * 64 ** (size - 1 - s) for s in range(size))
            for i in range((len(values) - 1) // size)]


def check_saved(program, svg):
    """-o writes the plan as a saved quilt: its fragment holds the description, the plan number and
    the wall as planned, with the blocks placed by hand locked; planned again, the locks and panels
    stay; quiltsvg draws its wall."""
    wrong = []
    with tempfile.TemporaryDirectory() as folder:
        saved = os.path.join(folder, 'hex.quilt')
        args = size(6, 6, [4, 4, 9, 9, 8]) + ['--layout', 'hexagons', '--family', '1,2', '--panel', '6-6,5-6',
                                              '--fix', '1,1=3', '--seed', '21', '-o', saved]
        code, out, err = run(program, args)
        layout, grid = grid_of(out)
        data = json.load(open(saved))
        fragment = data['fragment']
        fields = [f.split('=', 1) for f in fragment[1:].split('&')]
        keys = [k for k, _ in fields]
        expected_keys = ['h', 'w', 'l', 'p', 'p', 'p', 'p', 'p', 'f', 'f', 'f', 'f', 'f', 'x', 'n', 'g', 'k']
        if code or list(data) != ['format', 'version', 'fragment', 'photos'] or keys != expected_keys:
            wrong.append(f'-o wrote {data} ({code}, {err!r})')
        else:
            got = dict(fields)
            cells = decode_wall(got['g'])
            if cells != [p for row in grid for p in row] or got['l'] != 'hexagons' or got['n'] != '21' \
                    or got['x'] != '6%2C5%2C6%2C6' or got['k'] != 'B':
                wrong.append(f'the fragment {fragment} does not hold the plan {grid}')
        # planned again from the file: the locked block and the panel stay where they were
        code, out, err = run(program, [saved, '--seed', '4'])
        layout, again = grid_of(out)
        wrong += ['planned again: ' + p for p in problems(
            again, 'hexagons', 6, 6, [4, 4, 9, 9, 8], families=[[1, 2]],
            fixed={(0, 0): 3, (5, 4): -1, (5, 5): -1})]
        if layout != 'hexagons' or code:
            wrong.append(f'planned again: {layout} {code} {err!r}')
        # the description that the file gives cannot be bad: a bad entry in it is named with the file
        broken = os.path.join(folder, 'broken.quilt')
        json.dump({**data, 'fragment': fragment.replace('h=6', 'h=six')}, open(broken, 'w'))
        code, out, err = run(program, [broken])
        if (code, out, err) != (2, '', f'quiltplan: {broken}: its height: Not a whole number: '
                                       f'{ASK.format(0, INT_MAX)}\n'):
            wrong.append(f'a bad height in a file: {code} {out!r} {err!r}')
        # a file that cannot be written leaves nothing on standard output
        code, out, err = run(program, size(2, 3, [1, 1, 2, 1, 1]) + ['-o', os.path.join(folder, 'no', 'x.quilt')])
        if code != 1 or out or 'cannot write the saved quilt' not in err:
            wrong.append(f'an unwritable file: {code} {out!r} {err!r}')
        code, picture, err = run(svg, [saved])
        if code or '<title>Quilt plan, 6 x 6 hexagons</title>' not in picture or picture.count('<polygon') < 34 \
                or err:
            wrong.append(f'quiltsvg of the saved quilt: {code} {err!r}')
        # on point, from standard input: a long and a short row by turns, one titled shape a block
        onpoint = os.path.join(folder, 'onpoint.quilt')
        run(program, size(3, 4, [5, 5, 4, 4]) + ['--layout', 'on-point', '-o', onpoint])
        code, picture, err = run(svg, [], open(onpoint).read())
        titles = re.findall(r'<title>Row (\d+), column (\d+): pattern \d+</title>', picture)
        if code or err or sorted(set(titles)) != sorted({(str(r + 1), str(c + 1)) for r, n in
                                                         enumerate(shape('on-point', 3, 4)) for c in range(n)}):
            wrong.append(f'quiltsvg of a saved quilt on point: {code} {err!r} {titles}')
    return wrong


def check_saved_spread(program, svg):
    """A saved quilt keeps its spread in s, after l and before n: planned again from the file it is
    spread as the file says, or as --spread says over it; s=0 is off, any other value is refused at
    its field; quiltsvg draws the line of the wall's spread under the legend."""
    wrong = []
    with tempfile.TemporaryDirectory() as folder:
        saved, again = os.path.join(folder, 'spread.quilt'), os.path.join(folder, 'again.quilt')
        code, out, err = run(program, size(8, 8, [8, 8, 16, 16, 16]) + ['--layout', 'hexagons', '--family', '1,2',
                                                                        '--spread', '2', '--seed', '8', '-o', saved])
        data = json.load(open(saved))
        keys = [f.split('=', 1)[0] for f in data['fragment'][1:].split('&')]
        if code or keys[2] != 'l' or keys[-4:] != ['f', 's', 'n', 'g'] or '&s=2&' not in data['fragment']:
            wrong.append(f'-o with a spread wrote {data["fragment"]} ({code}, {err!r})')
        line = without_spread(out)[1]
        picture = ET.fromstring(run(svg, [saved])[1])
        texts = [t.text for t in picture.iter('{http://www.w3.org/2000/svg}text')]
        if texts[-1] != line:
            wrong.append(f'quiltsvg draws {texts[-1]!r} under the legend of a wall whose spread is {line!r}')
        for args, patch in [([], 'patch of 19 hexagons'), (['--spread', '1'], 'patch of 7 hexagons'),
                            (['--spread', '0'], None)]:
            code, out, err = run(program, [saved, '--seed', '3', '-o', again] + args)
            line = without_spread(out)[1]
            written = json.load(open(again))['fragment'] if not code else ''
            if code or (patch is None) != (line is None) or (patch and patch not in line) or \
                    ('&s=' in written) != (patch is not None):
                wrong.append(f'planned again with {args}: {code} {line!r} {written} {err!r}')
        if run(program, [saved, '--spread', '5']) != (2, '', 'quiltplan: --spread: No such spread: '
                                                       'please choose 0 (off), 1, 2 or 3.\n'):
            wrong.append('a bad --spread over a saved quilt is not named as the option')
        broken = os.path.join(folder, 'broken.quilt')
        for value, message in [('0', None), ('4', 'No such spread'), ('', 'No such spread'), ('01', 'No such spread'),
                               ('%201', 'No such spread')]:
            json.dump({**data, 'fragment': data['fragment'].replace('&s=2&', f'&s={value}&')}, open(broken, 'w'))
            code, out, err = run(program, [broken])
            want = (0, None, '') if message is None else \
                (2, None, f'quiltplan: {broken}: its spread: No such spread: please choose 0 (off), 1, 2 or 3.\n')
            if (code, without_spread(out)[1], err) != want:
                wrong.append(f'a saved quilt with s={value}: {code} {out!r} {err!r}')
        code, out, err = run(svg, [broken])
        if code != 1 or out or 'its spread: No such spread' not in err:
            wrong.append(f'quiltsvg of a saved quilt with a bad spread: {code} {err!r}')
    return wrong


UNLIMITED = set()  # the programs run without a limit on their memory


def run_limited(program, args, stdin='', memory=200 << 20, file_size=None):
    """A run under a limit on its memory (and on the size of the files it writes): its status, and
    its standard output and error."""
    def limit():
        if program not in UNLIMITED:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
        if file_size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
    proc = subprocess.run([program] + args, input=stdin.encode(), capture_output=True, timeout=120,
                          preexec_fn=limit)
    return proc.returncode, proc.stdout.decode(), proc.stderr.decode()


def saved_file(folder, name, fragment):
    path = os.path.join(folder, name)
    with open(path, 'w') as f:
        json.dump({'format': 'quilt planner: saved quilt', 'version': 1, 'fragment': fragment, 'photos': []}, f)
    return path


def check_limits(program, svg):
    """The largest quilts just within the limits and just past them, each with a panel and a block
    placed by hand (or locked on the wall), from the options and from a saved quilt, under a memory
    limit of 200 MB: past them a quilt is refused as too large; within them it is planned or judged
    (here: a wrong total, and a wall whose pieces no plan can lay out), or drawn."""
    wrong = []
    side = LARGEST // 1000
    total = lambda blocks, pieces: (f'The quilt size is {blocks}, but you specified a total number of {pieces} '
                                    f'pieces: {blocks - pieces} pieces missing.')
    over = lambda h, w, most, on='': (f'A quilt of {h} x {w} blocks{on} is too large: the planner holds at most '
                                      f'{most} blocks.')
    rules = ['--panel', '1-1,1-1', '--fix', '2,2=1']
    with tempfile.TemporaryDirectory() as folder:
        # the file of 107 bytes, a quilt of 46340 x 46340 with a panel
        huge = saved_file(folder, 'huge.quilt', '#h=46340&w=46340&p=1&x=1,1,1,1')
        # a wall of a million cells, one locked, beside a panel: one pattern cannot fill it
        wall = 'B' + 'A' + 'B' * (LARGEST - 1)
        within = saved_file(folder, 'within.quilt', f'#h={side}&w={side}&p={LARGEST - 1}&x=1,1,1,1&g={wall}&k=C')
        past = saved_file(folder, 'past.quilt', f'#h={side + 1}&w={side}&p={LARGEST - 1}&x=1,1,1,1&g={wall}&k=C')
        many = saved_file(folder, 'many.quilt', '#h=1&w=0' + '&p=0' * (PATTERNS + 1))
        # some 30 MB of a fragment's fields, each of which would cost far more than its text
        fields = saved_file(folder, 'fields.quilt', '#h=1&w=1' + '&p=' * 10000000)
        ampersands = saved_file(folder, 'ampersands.quilt', '#h=1&w=1&p=1' + '&' * 30000000)
        most = saved_file(folder, 'most.quilt', '#h=1&w=0' + '&p=0' * PATTERNS)
        cases = [
            (program, [many], 1, f'{PATTERNS + 1} patterns are too many: the planner holds at most {PATTERNS} '
                                 'patterns.'),
            (program, [most, '--seed', '1'], 0, None),
            (program, [fields], 1, f'{fields}: This saved quilt is damaged: it holds no description of a quilt.'),
            (svg, [fields], 1, f'{fields}: This saved quilt is damaged: it holds no description of a quilt.'),
            (program, [ampersands, '--seed', '1'], 0, 'HERE IS YOUR QUILT PATTERN\n--------------------------\n01 \n'),
            (program, size(side, side, [1]) + rules, 1, total(LARGEST - 1, 1)),
            (program, size(side + 1, side, [1]) + rules, 1, over(side + 1, side, LARGEST)),
            (program, size(2 * 500, 1000, [1]) + rules + ['--layout', 'on-point'], 1,
             over(1000, 1000, LARGEST, ' on point')),
            (program, size(46340, 46340, [1]) + ['--fix', '1,1=1'], 1, over(46340, 46340, LARGEST)),
            (program, [huge], 1, over(46340, 46340, LARGEST)),
            (program, [within], 1, f'No arrangement is possible: pattern 1 has {LARGEST - 1} pieces'),
            (program, [past], 1, over(side + 1, side, LARGEST)),
            (svg, [huge], 1, f'{huge}: its width: ' + over(46340, 46340, PICTURE)),
            (svg, [past], 1, f'{past}: its width: ' + over(side + 1, side, PICTURE)),
        ]
        for binary, args, status, message in cases:
            code, out, err = run_limited(binary, args)
            name = 'quiltplan' if binary == program else 'quiltsvg'
            if status == 0:
                if code != status or out != (message or 'HERE IS YOUR QUILT PATTERN\n--------------------------\n') \
                        or err:
                    wrong.append(f'{name} {" ".join(args)[:80]}: {code} {out[:40]!r} {err[:300]!r}')
            elif code != status or out or not err.startswith(f'{name}: {message}') or err.count('\n') != 1:
                wrong.append(f'{name} {" ".join(args)[:80]}: {code} {out[:40]!r} {err[:300]!r}')
        # quiltsvg's largest picture, just within and one row past
        rows = PICTURE // 400
        plan = lambda h: ''.join(' '.join(f'{(r * 400 + c) % 7 + 1:02d}' for c in range(400)) + ' \n' for r in range(h))
        code, out, err = run_limited(svg, [], plan(rows))
        if code or '<svg' not in out[:200] or err:
            wrong.append(f'quiltsvg of {rows} x 400 blocks: {code} {err!r}')
        # out of memory: one line and status 1, never an exception's abort
        for binary, args, stdin, memory in [
                (program, size(side, side, [LARGEST // 4] * 4) + ['--seed', '1'], '', 10 << 20),
                (program, size(side, side, [LARGEST // 4] * 4) + ['--seed', '1'], '', 14 << 20),
                (svg, [], ''.join(' '.join(f'{r * 300 + c + 1:02d}' for c in range(300)) + ' \n' for r in range(300)),
                 60 << 20)]:
            if binary in UNLIMITED:
                continue
            code, out, err = run_limited(binary, args, stdin, memory=memory)
            if code != 1 or out or 'not enough memory' not in err or err.count('\n') != 1:
                wrong.append(f'out of memory within {memory >> 20} MB: {code} {out[:40]!r} {err!r}')
        # a saved quilt of 30 MB whose parsed values take far more: its verdict, or one line on memory
        photo = {'pattern': 1, 'photo': 'data:image/png;base64,iVBORw0KGgoAAAAAAAAAAAA', 'colour': '#000000'}
        photos = os.path.join(folder, 'photos.quilt')
        with open(photos, 'w') as f:
            json.dump({'format': 'quilt planner: saved quilt', 'version': 1, 'fragment': '#h=1&w=1&p=1',
                       'photos': [photo] * 350000}, f, separators=(',', ':'))
        verdict = f'{photos}: This saved quilt is damaged: the photo of pattern 1 is not a JPEG or PNG picture.\n'
        for binary in (program, svg):
            name = 'quiltplan' if binary == program else 'quiltsvg'
            for megabytes in (100, 150, 200, 400):
                if binary in UNLIMITED:
                    continue
                code, out, err = run_limited(binary, [photos], memory=megabytes << 20)
                if (code, out) != (1, '') or err not in (f'{name}: {verdict}', f'{name}: not enough memory\n'):
                    wrong.append(f'{name} of 350000 photos within {megabytes} MB: {code} {err[:200]!r}')
        # a picture is whole, or there is none: memory that runs out while it is written cuts it short
        distinct = ''.join(' '.join(f'{r * 316 + c + 1:02d}' for c in range(316)) + ' \n' for r in range(316))
        for megabytes in range(80, 320, 40):
            code, out, err = run_limited(svg, [], distinct, memory=megabytes << 20)
            if not ((code, err) == (0, '') and out.endswith('</svg>\n')) and \
                    not ((code, out) == (1, '') and err == 'quiltsvg: not enough memory\n'):
                wrong.append(f'316 x 316 patterns within {megabytes} MB: {code}, {len(out)} bytes, {err!r}')
        code, out, err = run_limited(svg, [], plan(rows + 1))
        if code != 1 or out or err != f'quiltsvg: row {rows + 1}: the plan has more than {PICTURE} cells, ' \
                                      'more than a picture draws\n':
            wrong.append(f'quiltsvg of {rows + 1} x 400 blocks: {code} {err!r}')
    return wrong


def check_written_whole(program):
    """-o replaces a saved quilt whole or not at all: past a limit on the size of files, or with
    standard output on a full device, the old file stays as it was and nothing new is left beside
    it; a run that ends without a plan writes nothing; of two writers at once, the file holds one
    whole plan."""
    wrong = []
    with tempfile.TemporaryDirectory() as folder:
        saved = os.path.join(folder, 'plan.quilt')
        args = size(20, 20, [100] * 4) + ['-o', saved]
        run(program, args + ['--seed', '1'])
        old = open(saved, 'rb').read()
        left = lambda: sorted(os.listdir(folder)) != ['plan.quilt']
        code, out, err = run_limited(program, args + ['--seed', '2'], file_size=200)
        if code != 1 or open(saved, 'rb').read() != old or left() or 'cannot write the saved quilt' not in err:
            wrong.append(f'past a limit on the file\'s size: {code} {err!r} {os.listdir(folder)}')
        with open('/dev/full', 'w') as full:
            proc = subprocess.run([program] + args + ['--seed', '3'], stdout=full, stderr=subprocess.PIPE)
        if proc.returncode != 1 or open(saved, 'rb').read() != old or left():
            wrong.append(f'standard output on a full device: {proc.returncode} {proc.stderr!r}')
        fresh = os.path.join(folder, 'fresh.quilt')
        code, out, err = run(program, size(1, 2, [2]) + ['-o', fresh])
        if code != 1 or os.path.exists(fresh) or left():
            wrong.append(f'a run without a plan wrote {os.listdir(folder)}')
        plans = {}
        for seed in range(1, 41):
            code, out, err = run(program, args + ['--seed', str(seed), '--json'])
            plans[seed] = json.loads(out)['grid']
        for pair in range(20):
            seeds = (2 * pair + 1, 2 * pair + 2)
            writers = [subprocess.Popen([program] + args + ['--seed', str(s)], stdout=subprocess.DEVNULL)
                       for s in seeds]
            if [w.wait() for w in writers] != [0, 0]:
                wrong.append(f'two writers at once: a writer failed')
            data = json.load(open(saved))
            fields = dict(f.split('=', 1) for f in data['fragment'][1:].split('&'))
            cells = decode_wall(fields['g'])
            grids = [[p for row in plans[s] for p in row] for s in seeds]
            if cells not in grids or int(fields['n']) not in seeds or left():
                wrong.append(f'two writers at once left {fields["n"]} and {os.listdir(folder)}')
                break
    return wrong


def check_open_stream(program):
    """Answers on a stream that stays open: the plan comes as soon as its last answer is read, and a
    bad answer is named at once, however much follows or however long the stream stays open."""
    wrong = []
    for answers, want in [('2 3 5 1 1 2 1 1\n', 'HERE IS YOUR QUILT PATTERN'),
                          ('2 3 x\n', 'answer 3 (the number of patterns), x: Not a whole number'),
                          ('\0' * 1000, 'answer 1 (the height): Not a whole number')]:
        proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            proc.stdin.write(answers.encode())
            proc.stdin.flush()
            # the stream stays open: the program must answer and end by itself
            ready, _, _ = select.select([proc.stdout, proc.stderr], [], [], 60)
            status = proc.wait(timeout=60) if ready else None
            text = (proc.stdout.read() + proc.stderr.read()).decode()
            if status is None or want not in text:
                wrong.append(f'{answers!r} on an open stream: {status} {text!r}')
        except subprocess.TimeoutExpired:
            wrong.append(f'{answers!r} on an open stream: still waiting for more input')
        finally:
            proc.kill()
            proc.wait()
            proc.stdin.close()
            proc.stdout.close()
            proc.stderr.close()
    return wrong


def main():
    program, svg = sys.argv[1], sys.argv[2]
    if '--no-limits' in sys.argv[3:]:
        UNLIMITED.add(program)
    failed = 0
    for case in CASES:
        wrong = check_case(program, case)
        if wrong:
            failed += 1
            print(f'FAIL {case["name"]}: ' + '; '.join(wrong[:5]))
    for name, check in [('the JSON of verdicts', lambda: check_json_verdicts(program)),
                        ('the saved quilt', lambda: check_saved(program, svg)),
                        ('the hints', lambda: check_hints(program)),
                        ('the saved quilt\'s spread', lambda: check_saved_spread(program, svg)),
                        ('the limits', lambda: check_limits(program, svg)),
                        ('a saved quilt written whole', lambda: check_written_whole(program)),
                        ('a stream that stays open', lambda: check_open_stream(program))]:
        wrong = check()
        if wrong:
            failed += 1
            print(f'FAIL {name}: ' + '; '.join(wrong[:5]))
    code, out, err = run(program, ['--help'])
    if code or not out.startswith('usage: quiltplan') or '--spread R' not in out or len(out.split('\n')) > 25:
        failed += 1
        print('FAIL --help')
    if run(program, ['--version']) != (0, 'quiltplan (quilt) 1.0\n', ''):
        failed += 1
        print('FAIL --version')
    same = [run(program, size(10, 10, [10] * 10) + ['--seed', '99']) for _ in range(2)]
    if same[0] != same[1]:
        failed += 1
        print('FAIL a plan number gives the same plan again')
    print(f'quiltplan: {len(CASES) + 10 - failed} of {len(CASES) + 10} cases pass')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
