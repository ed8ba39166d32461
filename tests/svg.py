"""Tests of quiltsvg: pictures of real plans, rendered by rsvg-convert and read back pixel by pixel,
show no two touching blocks alike, keep the quilter's colours and names, fit the paper, and leave
cells without a block empty; each layout's shapes, read back from the SVG, stand as it is sewn and
touch as its rule says, with fills apart; bad input gives one line on standard error, status 1
and nothing on standard output.

Usage: svg.py QUILTSVG PLANNER
"""
import itertools
import json
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402

CELL, MARGIN = 40, 10  # a block's side and the margin, in the picture's units
APART = 20             # the CIEDE2000 distance that the palette keeps between its colours
SVG = '{http://www.w3.org/2000/svg}'
HOLE = 0               # a cell without a block, in a grid here

# the CSS named colours; their values come from rsvg-convert's own reading of each name
CSS_NAMES = '''aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue
blueviolet brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan
darkblue darkcyan darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta darkolivegreen
darkorange darkorchid darkred darksalmon darkseagreen darkslateblue darkslategray darkslategrey
darkturquoise darkviolet deeppink deepskyblue dimgray dimgrey dodgerblue firebrick floralwhite
forestgreen fuchsia gainsboro ghostwhite gold goldenrod gray green greenyellow grey honeydew hotpink
indianred indigo ivory khaki lavender lavenderblush lawngreen lemonchiffon lightblue lightcoral
lightcyan lightgoldenrodyellow lightgray lightgreen lightgrey lightpink lightsalmon lightseagreen
lightskyblue lightslategray lightslategrey lightsteelblue lightyellow lime limegreen linen magenta
maroon mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue
mediumspringgreen mediumturquoise mediumvioletred midnightblue mintcream mistyrose moccasin
navajowhite navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen
paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple rebeccapurple red
rosybrown royalblue saddlebrown salmon sandybrown seagreen seashell sienna silver skyblue slateblue
slategray slategrey snow springgreen steelblue tan teal thistle tomato turquoise violet wheat white
whitesmoke yellow yellowgreen'''.split()


def png_pixels(data):
    """Rows of (r, g, b) of an 8-bit RGB or RGBA PNG, as rsvg-convert writes."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, chunks, ihdr = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            ihdr = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = ihdr
    assert depth == 8 and colour in (2, 6) and interlace == 0
    step = 4 if colour == 6 else 3
    raw, stride, rows, prior = zlib.decompress(b''.join(chunks)), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            line = bytearray((v + p) & 255 for v, p in zip(line, prior))
        elif kind:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b, c = prior[i], prior[i - step] if i >= step else 0
                if kind == 1:
                    line[i] = (line[i] + a) & 255
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif kind == 4:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        prior = line
    return rows


def lab(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in rgb)
    xyz = ((0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047,
           0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
           (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883)
    fx, fy, fz = (t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116 for t in xyz)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(lab1, lab2):
    (l1, a1, b1), (l2, a2, b2) = lab1, lab2
    cbar = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(cbar ** 7 / (cbar ** 7 + 25 ** 7)))
    a1, a2 = a1 * (1 + g), a2 * (1 + g)
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1 = math.degrees(math.atan2(b1, a1)) % 360 if c1 else 0
    h2 = math.degrees(math.atan2(b2, a2)) % 360 if c2 else 0
    dh = 0 if c1 * c2 == 0 else (h2 - h1 + 180) % 360 - 180
    big_dh = 2 * math.sqrt(c1 * c2) * math.sin(math.radians(dh / 2))
    lbar, cbar = (l1 + l2) / 2, (c1 + c2) / 2
    if c1 * c2 == 0:
        hbar = h1 + h2
    elif abs(h1 - h2) <= 180:
        hbar = (h1 + h2) / 2
    else:
        hbar = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hbar - 30)) + 0.24 * math.cos(math.radians(2 * hbar))
         + 0.32 * math.cos(math.radians(3 * hbar + 6)) - 0.20 * math.cos(math.radians(4 * hbar - 63)))
    rt = (-math.sin(math.radians(60 * math.exp(-((hbar - 275) / 25) ** 2)))
          * 2 * math.sqrt(cbar ** 7 / (cbar ** 7 + 25 ** 7)))
    sl = 1 + 0.015 * (lbar - 50) ** 2 / math.sqrt(20 + (lbar - 50) ** 2)
    sc, sh = 1 + 0.045 * cbar, 1 + 0.015 * cbar * t
    dl, dc, dhh = (l2 - l1) / sl, (c2 - c1) / sc, big_dh / sh
    return math.sqrt(dl * dl + dc * dc + dhh * dhh + rt * dc * dhh)


def distance(rgb1, rgb2):
    return ciede2000(lab(rgb1), lab(rgb2))


# pairs from Sharma, Wu and Dalal's CIEDE2000 test data, so that the measure itself is trusted
SHARMA = [((50, 2.6772, -79.7751), (50, 0, -82.7485), 2.0425),
          ((50, 2.49, -0.001), (50, -2.49, 0.0009), 7.1792),
          ((50, 2.5, 0), (73, 25, -18), 27.1492),
          ((60.2574, -34.0099, 36.2677), (60.4626, -34.1751, 39.4387), 1.2644)]


def rgb(text):
    return tuple(int(text[k:k + 2], 16) for k in (1, 3, 5))


class Picture:
    """An SVG from quiltsvg, parsed and rendered at one pixel per unit."""

    def __init__(self, svg, work):
        self.root = ET.fromstring(svg)
        _, _, self.width, self.height = (float(v) for v in self.root.get('viewBox').split())
        self.mm = (float(self.root.get('width')[:-2]), float(self.root.get('height')[:-2]))
        path = os.path.join(work, 'picture.svg')
        with open(path, 'wb') as f:
            f.write(svg)
        self.well_formed = subprocess.run(['xmllint', '--noout', path]).returncode == 0
        png = subprocess.run(['rsvg-convert', '-w', str(int(self.width)), '-h', str(int(self.height)), path],
                             capture_output=True, check=True).stdout
        self.pixels = png_pixels(png)

    def look(self, r, c):
        """A block's fill (its centre), and the places of its dot and of its middle stripe."""
        x, y = MARGIN + c * CELL, MARGIN + r * CELL
        return (self.pixels[y + CELL // 2][x + CELL // 2], self.pixels[y + CELL // 4][x + CELL // 4],
                self.pixels[y + 5][x + CELL - 5])

    def texts(self):
        return [t.text for t in self.root.iter(SVG + 'text')]


def run(quiltsvg, args, stdin=b''):
    return subprocess.run([quiltsvg] + args, input=stdin, capture_output=True)


def touching(grid):
    """Every pair of cells that touch, side by side, above and below, or corner to corner."""
    for r, row in enumerate(grid):
        for c in range(len(row)):
            for dr, dc in ((0, 1), (1, -1), (1, 0), (1, 1)):
                if 0 <= r + dr < len(grid) and 0 <= c + dc < len(row):
                    yield (r, c), (r + dr, c + dc)


def fits_paper(mm):
    """Whether a picture of (width, height) mm fits both A4 and Letter, either way up."""
    pages = [(210, 297), (215.9, 279.4)]
    return all(any(mm[0] <= w and mm[1] <= h for w, h in (page, page[::-1])) for page in pages)


def picture_problems(picture, grid, given=None):
    """What is wrong with the picture of grid (HOLE where a cell holds no block): touching blocks alike, a pattern drawn two ways,
    patterns that share a look, palette colours too close, a legend that misses counts, or a size
    that does not fit the paper. given maps patterns to the colours that they must show."""
    problems = [] if picture.well_formed else ['the SVG is not well-formed XML']
    looks, counts = {}, {}
    for r, row in enumerate(grid):
        for c, pattern in enumerate(row):
            if pattern == HOLE:
                continue
            looks.setdefault(pattern, set()).add(picture.look(r, c))
            counts[pattern] = counts.get(pattern, 0) + 1
    for pattern, seen in looks.items():
        if len(seen) != 1:
            problems.append(f'pattern {pattern} is drawn in {len(seen)} ways: {sorted(seen)}')
    look = {p: min(seen) for p, seen in looks.items()}
    fill = {p: v[0] for p, v in look.items()}
    for a, b in touching(grid):
        pa, pb = grid[a[0]][a[1]], grid[b[0]][b[1]]
        if HOLE not in (pa, pb) and pa != pb and fill[pa] == fill[pb] and not (given and pa in given and pb in given):
            problems.append(f'blocks {a} and {b} of patterns {pa} and {pb} touch and share the fill {fill[pa]}')
    for pa, pb in itertools.combinations(sorted(look), 2):
        if look[pa] == look[pb]:
            problems.append(f'patterns {pa} and {pb} look the same: {look[pa]}')
    given = given or {}
    for pattern, colour in given.items():
        if fill[pattern] != colour:
            problems.append(f'pattern {pattern} shows {fill[pattern]}, not the given {colour}')
    chosen = sorted(p for p in fill if p not in given)
    if len(chosen) <= 24:  # the palette's size: every pattern its own colour, far from the rest
        for pa, pb in itertools.combinations(sorted(fill), 2):
            if not (pa in given and pb in given) and distance(fill[pa], fill[pb]) < APART:
                problems.append(f'patterns {pa} and {pb} have colours only '
                                f'{distance(fill[pa], fill[pb]):.1f} apart: {fill[pa]}, {fill[pb]}')
    legend = set(picture.texts())
    for pattern, n in counts.items():
        if not any(re.fullmatch(rf'Pattern {pattern}(, .+)?: {n} blocks?', t) for t in legend):
            problems.append(f'the legend has no line for pattern {pattern} with {n} blocks')
    if not fits_paper(picture.mm):
        problems.append(f'a picture of {picture.mm} mm does not fit A4 and Letter')
    return problems


FABRICS = '''# my stash
1 navy Navy batik

2 #C04000   Rust & <red> dots
 3 #fc0 Café "gold"
'''

PLANS = [  # (what, height, width, pieces, quiltsvg options, colours that must show)
    ('5 patterns', 4, 5, [4] * 5, [], {}),
    ('13 patterns', 8, 10, [7] * 2 + [6] * 11, [], {}),
    ('30 patterns', 12, 10, [4] * 30, [], {}),
    ('100 patterns', 20, 20, [4] * 100, [], {}),
    ('given colours', 8, 10, [7] * 2 + [6] * 11, ['-c', '1=navy,2=#C04000,3=#fc0'],
     {1: (0, 0, 128), 2: (192, 64, 0), 3: (255, 204, 0)}),
    ('a fabrics file', 8, 10, [7] * 2 + [6] * 11, ['-f', 'FABRICS'],
     {1: (0, 0, 128), 2: (192, 64, 0), 3: (255, 204, 0)}),
    ('-c after -f', 8, 10, [7] * 2 + [6] * 11, ['-f', 'FABRICS', '-c', '2=LimeGreen'],
     {1: (0, 0, 128), 2: (50, 205, 50), 3: (255, 204, 0)}),
    ('given colours past the palette', 12, 10, [4] * 30, ['-c', '1=#E69F00,2=black,5=white'],
     {1: (230, 159, 0), 2: (0, 0, 0), 5: (255, 255, 255)}),
]

NAMES = {1: 'Navy batik', 2: 'Rust & <red> dots', 3: 'Café "gold"'}


def check_plans(quiltsvg, planner, work):
    problems = []
    fabrics = os.path.join(work, 'fabrics.txt')
    with open(fabrics, 'w', encoding='utf-8') as f:
        f.write(FABRICS)
    for what, h, w, pieces, options, given in PLANS:
        plan = quiltrun.run_linux(planner, [quiltrun.describe(h, w, pieces)])[0][0]
        grid = quiltrun.grid(plan)
        proc = run(quiltsvg, [fabrics if o == 'FABRICS' else o for o in options], plan)
        if proc.returncode != 0 or proc.stderr:
            problems.append(f'{what}: status {proc.returncode}, stderr {proc.stderr!r}')
            continue
        picture = Picture(proc.stdout, work)
        problems += [f'{what}: {p}' for p in picture_problems(picture, grid, given)]
        if 'FABRICS' in options:
            for pattern, name in NAMES.items():
                if not any(t.startswith(f'Pattern {pattern}, {name}: ') for t in picture.texts()):
                    problems.append(f'{what}: the legend does not name pattern {pattern} "{name}"')
    return problems


def check_css_names(quiltsvg, work):
    """Every CSS colour name fills its block as rsvg-convert itself reads that name."""
    ref = ''.join(f'<rect x="{k}" y="0" width="1" height="1" fill="{n}"/>' for k, n in enumerate(CSS_NAMES))
    path = os.path.join(work, 'names.svg')
    with open(path, 'w') as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{len(CSS_NAMES)}" height="1">{ref}</svg>')
    truth = png_pixels(subprocess.run(['rsvg-convert', path], capture_output=True, check=True).stdout)[0]
    row = ''.join(f'{k + 1:02d} ' for k in range(len(CSS_NAMES))) + '\n'
    colours = ','.join(f'{k + 1}={n.upper() if k % 2 else n}' for k, n in enumerate(CSS_NAMES))
    proc = run(quiltsvg, ['-c', colours], row.encode())
    if proc.returncode != 0:
        return [f'CSS names: status {proc.returncode}, stderr {proc.stderr!r}']
    picture = Picture(proc.stdout, work)
    return [f'CSS name {n} fills {picture.look(0, k)[0]}, not {truth[k]}'
            for k, n in enumerate(CSS_NAMES) if picture.look(0, k)[0] != truth[k]]


SIZES = [('-s 30mm', '30mm', 30), ('-s 3cm', '3cm', 30), ('-s 1.5in', '1.5in', 38.1), ('-s 12.5mm', '12.5mm', 12.5)]


def check_sizes(quiltsvg):
    """A block size gives that side on paper, whatever the size of the plan."""
    problems = []
    for what, size, side in SIZES:
        for grid in (b'01 02\n', b'01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16\n' * 9):
            root = ET.fromstring(run(quiltsvg, ['-s', size], grid).stdout)
            width_mm, units = float(root.get('width')[:-2]), float(root.get('viewBox').split()[2])
            if abs(width_mm / units * CELL - side) > 0.05:
                problems.append(f'{what}: a block is {width_mm / units * CELL:.2f} mm wide, not {side}')
    return problems


# a plan with cells without a block as the page writes it: a hole at a row's start, inside and at
# its end, three-digit numbers beside holes, and a row of holes
HOLED_TEXT = (b'HERE IS YOUR QUILT PATTERN\n--------------------------\n'
              b'   01 02    100 \n'
              b'03 100    01    \n'
              b'               \n'
              b'02 03 01 02 03 \n')
HOLED = [[0, 1, 2, 0, 100], [3, 100, 0, 1, 0], [0] * 5, [2, 3, 1, 2, 3]]


def check_holes(quiltsvg, work):
    """Cells without a block, read back from the page's text, are empty squares: white, with no
    number, counted by no pattern of the legend; the blocks around them are drawn as ever."""
    proc = run(quiltsvg, [], HOLED_TEXT)
    if proc.returncode != 0:
        return [f'a plan with holes: status {proc.returncode}, stderr {proc.stderr!r}']
    picture = Picture(proc.stdout, work)
    problems = [f'a plan with holes: {p}' for p in picture_problems(picture, HOLED)]
    white = (255, 255, 255)
    numbers = [(float(t.get('x')), float(t.get('y'))) for t in picture.root.iter(SVG + 'text')
               if t.get('text-anchor') == 'middle']
    for r, row in enumerate(HOLED):
        for c, pattern in enumerate(row):
            x, y = MARGIN + c * CELL, MARGIN + r * CELL
            inside = any(x < tx < x + CELL and y < ty < y + CELL for tx, ty in numbers)
            if pattern == HOLE and (set(picture.look(r, c)) != {white} or inside):
                problems.append(f'the hole at row {r + 1}, column {c + 1} is not an empty white square')
            if pattern != HOLE and not inside:
                problems.append(f'the block at row {r + 1}, column {c + 1} has no number')
    if any(t.startswith('Pattern 0') for t in picture.texts()) or 'Quilt of 4 x 5 blocks in 4 patterns' \
            not in picture.texts():
        problems.append(f'a plan with holes: the legend reads {picture.texts()[-6:]}')
    return problems


WARNINGS = [  # (what, grid, options, a phrase of the warning, or None when there must be none)
    ('two near-identical colours that touch', b'01 02\n03 04\n', ['-c', '1=#000080,2=#000082'], 'look alike'),
    ('one colour for two touching patterns', b'01 02\n03 04\n', ['-c', '1=navy,2=Navy'], 'same colour'),
    ('close colours that do not touch', b'01 02 03\n', ['-c', '1=navy,3=#000082'], None),
    ('far colours that touch', b'01 02\n03 04\n', ['-c', '1=navy,2=yellow'], None),
]


def check_warnings(quiltsvg, work):
    """Given colours that make touching blocks alike are the quilter's own: a warning, yet a picture."""
    problems = []
    for what, grid, options, phrase in WARNINGS:
        proc = run(quiltsvg, options, grid)
        lines = proc.stderr.decode().splitlines()
        if proc.returncode != 0 or not proc.stdout.startswith(b'<?xml'):
            problems.append(f'{what}: status {proc.returncode}, no picture')
        elif phrase is None and lines:
            problems.append(f'{what}: an unasked-for warning {lines}')
        elif phrase and (len(lines) != 1 or phrase not in lines[0] or 'patterns 1 and 2' not in lines[0]):
            problems.append(f'{what}: stderr {proc.stderr!r}, not one line with "{phrase}"')
    # patterns of one colour that do not touch still differ by their cue
    picture = Picture(run(quiltsvg, ['-c', '1=navy,3=navy'], b'01 02 03\n').stdout, work)
    if picture.look(0, 0) == picture.look(0, 2):
        problems.append('patterns 1 and 3 of one colour look the same')
    return problems


BAD = [  # (what, options, plan on standard input, a phrase of the message)
    ('an empty plan', [], b'', 'no rows'),
    ('a session without a plan', [], b'TESSAVELD\nEnter dimensions\nHeight: ', 'no quilt pattern'),
    ('ragged rows', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \n03 \n', 'row 2 has 1 cell, but row 1 has 2'),
    ('ragged rows with holes', [], b'01    03 \n01 02\n', 'row 2 has 2 cells, but row 1 has 3'),
    ('blanks that fit no cell', [], b'01 02 \n03  04 \n', 'row 2 has a blank too many or too few at character 4'),
    ('letters in the grid', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 0x \n', 'not a pattern number'),
    ('a negative number', [], b'01 -2 \n', 'no quilt pattern'),
    ('pattern number 0', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 00 \n', 'not a pattern number'),
    ('a heading and no rows', [], b'HERE IS YOUR QUILT PATTERN\n----------\n', 'no rows'),
    ('a missing plan file', ['NOFILE'], b'', 'cannot read NOFILE'),
    ('two plan files', ['a.txt', 'b.txt'], b'', 'one plan file at most'),
    ('an unknown colour name', ['-c', '1=navvy'], b'01 02\n', 'unknown colour name "navvy"'),
    ('a hex colour of five digits', ['-c', '2=#12345'], b'01 02\n', 'bad hex colour "#12345"'),
    ('a hex colour with a letter past F', ['-c', '2=#GG0'], b'01 02\n', 'bad hex colour "#GG0"'),
    ('a colour without a pattern', ['-c', 'navy'], b'01 02\n', '"navy" in the colour list is not PATTERN=COLOUR'),
    ('an empty item in the list', ['-c', '1=red,,2=blue'], b'01 02\n', 'empty item'),
    ('a pattern twice in the list', ['-c', '1=red,1=blue'], b'01 02\n', 'pattern 1 is in the colour list twice'),
    ('a colour for a pattern not in the plan', ['-c', '9=red'], b'01 02\n', 'pattern 9 is given a colour but'),
    ('a size without a unit', ['-s', '30'], b'01 02\n', 'bad block size "30"'),
    ('a size in pixels', ['-s', '30px'], b'01 02\n', 'bad block size "30px"'),
    ('a size of nothing', ['-s', '0mm'], b'01 02\n', 'bad block size "0mm"'),
    ('a size too large', ['-s', '2000mm'], b'01 02\n', 'bad block size "2000mm"'),
    ('a missing fabrics file', ['-f', 'NOFILE'], b'01 02\n', 'cannot read fabrics file NOFILE'),
    ('a directory as fabrics file', ['-f', 'DIR'], b'01 02\n', 'cannot read fabrics file'),
    ('a fabric of unknown colour', ['-f', b'# mine\n1 navvy Navy batik\n'], b'01 02\n',
     'line 2: unknown colour name "navvy"'),
    ('a fabric without a colour', ['-f', b'1 navy\n\n2\n'], b'01 02\n', 'line 3: pattern 2 has no colour'),
    ('a fabric numbered 0', ['-f', b'0 navy Navy\n'], b'01 02\n', 'line 1: "0" is not a pattern number'),
    ('a fabric twice', ['-f', b'1 navy\n1 red\n'], b'01 02\n', 'line 2: pattern 1 is given a second time'),
    ('a fabric not in the plan', ['-f', b'3 navy Navy\n'], b'01 02\n', 'pattern 3 is given a colour but'),
    ('a name that is not UTF-8', ['-f', b'1 navy Caf\xe9\n'], b'01 02\n', 'line 1: the name of pattern 1 is not'),
    ('a name with a control character', ['-f', b'1 navy Navy\x01\n'], b'01 02\n', 'is not UTF-8 text'),
] + [
    (f'a name holding {what}', ['-f', b'1 navy Navy ' + code + b'\n'], b'01 02\n',
     'line 1: the name of pattern 1 is not UTF-8 text')
    for what, code in [('a surrogate', b'\xed\xa0\x80'), ('U+FFFE', b'\xef\xbf\xbe'), ('U+FDD0', b'\xef\xb7\x90'),
                       ('U+1FFFF', b'\xf0\x9f\xbf\xbf'), ('a code past U+10FFFF', b'\xf4\x90\x80\x80'),
                       ('an overlong slash', b'\xc0\xaf'), ('an overlong of three bytes', b'\xe0\x80\xaf'),
                       ('a sequence cut short', b'\xe2\x82')]
] + [
    ('a plan past the cells a picture draws', [], b'01 02 \n' * 50001, 'row 50001: the plan has more than 100000 cells'),
    ('a row past the cells a picture draws', [], b'01 ' * 100001 + b'\n', 'row 1: the plan has more than 100000 cells'),
    ('a plan larger than 32 MB', [], b'01 02 \n' * (6 << 20), 'standard input: larger than 32 MB'),
] + [
    (f'an empty {option}', [option, ''], b'01 02\n', f'option {option} needs a value')
    for option in ['-f', '-c', '-s', '-l', '-b', '-W']
] + [
    ('an unknown option', ['-x'], b'01 02\n', 'unknown option -x'),
    ('an unknown layout', ['-l', 'hex'], b'01 02\n', '-l: unknown layout "hex"'),
    ('a layout in capitals', ['-l', 'HEXAGONS'], b'01 02\n', '-l: unknown layout "HEXAGONS"'),
    ('-l without its value', ['-l'], b'01 02\n', 'option -l needs a value'),
    ('a Layout line unknown', [], b'Layout: bricks\nHERE IS YOUR QUILT PATTERN\n----\n01 02 \n',
     'unknown layout "bricks" in the line "Layout:"'),
    ('a Layout line against -l', ['-l', 'hexagons'], b'Layout: on-point\nHERE IS YOUR QUILT PATTERN\n----\n01 02 \n',
     'the plan\'s line "Layout: on-point" names another layout than hexagons'),
    ('a square plan with -l square, its Layout line hexagons', ['-l', 'square'],
     b'Layout: hexagons\nHERE IS YOUR QUILT PATTERN\n----\n01 02 \n', 'names another layout than square'),
    ('a short row on point of a long row\'s length', ['-l', 'on-point'], b'01 02 \n03 04 \n05 06 \n',
     'row 2 has 2 cells, but a short row on point has 1, one fewer than row 1'),
    ('a long row on point that is short', [], b'Layout: on-point\nHERE IS YOUR QUILT PATTERN\n----\n01 02 \n03 \n04 \n',
     'row 3 has 1 cell, but row 1 has 2'),
    ('a grid on point that ends with a short row', ['-l', 'on-point'], b'01 02 \n03 \n', 'the grid on point has 2 rows'),
    ('ragged rows of hexagons', ['-l', 'hexagons'], b'01 02 \n03 \n01 02 \n', 'row 2 has 1 cell, but row 1 has 2'),
    ('an option without its value', ['-s'], b'01 02\n', 'option -s needs a value'),
    ('a line after the grid', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \n03 04 \nthanks\n',
     'row 3 holds "thanks"'),
    ('a line after the Spread line', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \nSpread: within 1 block\n03 \n',
     'row 2 holds "Spread:"'),
    ('a Spread line that is no UTF-8 text', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \nSpread: caf\xe9\n',
     'the line under the legend is not UTF-8 text'),
    ('a Spread line holding a surrogate', [], b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \nSpread: \xed\xa0\x80\n',
     'the line under the legend is not UTF-8 text'),
]


LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point']
SETTING_FILL = (238, 238, 238)  # the setting triangles on point


def layout_grid(layout, rows, width, patterns, seed):
    """A grid of random patterns in a layout's shape: rows of width, or on point alternately one
    fewer; one cell without a block."""
    rng = random.Random(seed)
    grid = [[rng.randint(1, patterns) for _ in range(width - (layout == 'on-point' and r % 2))] for r in range(rows)]
    grid[1][1] = HOLE
    return grid


def grid_text(grid):
    return ''.join(''.join(f'{v:02d} ' if v != HOLE else '   ' for v in row) + '\n' for row in grid).encode()


def session(layout, grid):
    """A plan's text as the page writes it: a Layout line for all but the square."""
    line = b'' if layout == 'square' else f'Layout: {layout}\n'.encode()
    return line + b'HERE IS YOUR QUILT PATTERN\n--------------------------\n' + grid_text(grid)


def touches(layout, a, b):
    """Whether the cells a and b, (row, column) from 0, touch in a layout as its rule says."""
    (r, c), (r2, c2) = a, b
    dr, dc = r2 - r, c2 - c
    if layout == 'square':
        return a != b and abs(dr) <= 1 and abs(dc) <= 1
    if layout == 'offset-columns':
        return (dc == 0 and abs(dr) == 1) or (abs(dc) == 1 and dr in ((-1, 0) if c % 2 == 0 else (0, 1)))
    sides = (dr == 0 and abs(dc) == 1) or (abs(dr) == 1 and dc in ((-1, 0) if r % 2 == 0 else (0, 1)))
    return sides or (layout == 'on-point' and abs(dr) == 2 and dc == 0)


def on_edge(p, a, b, eps=0.02):
    cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    return abs(cross) <= eps * math.dist(a, b) and min(a[0], b[0]) - eps <= p[0] <= max(a[0], b[0]) + eps and \
        min(a[1], b[1]) - eps <= p[1] <= max(a[1], b[1]) + eps


def edges(shape):
    return list(zip(shape, shape[1:] + shape[:1]))


def meet(p, q):
    """Whether two shapes that do not overlap touch, at a corner or along a side: where convex
    shapes meet, a corner of one lies on a side of the other."""
    return any(on_edge(v, a, b) for v in p for a, b in edges(q)) or any(on_edge(v, a, b) for v in q for a, b in edges(p))


def inside(point, shape):
    """Whether a point lies well inside a convex shape, whichever way round its corners go."""
    sides = [(b[0] - a[0]) * (point[1] - a[1]) - (b[1] - a[1]) * (point[0] - a[0]) for a, b in edges(shape)]
    return all(v > 1 for v in sides) or all(v < -1 for v in sides)


def area(shape):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in edges(shape))) / 2


def centre(shape):
    return sum(x for x, _ in shape) / len(shape), sum(y for _, y in shape) / len(shape)


def corners(element):
    if element.tag == SVG + 'rect':
        x, y, w, h = (float(element.get(k)) for k in ('x', 'y', 'width', 'height'))
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    return [tuple(float(v) for v in pair.split(',')) for pair in element.get('points').split()]


def drawn_shapes(root):
    """The blocks of a picture by (row, column) from 0: (pattern, fill, corners, title); and the
    setting triangles' corners."""
    blocks, triangles = {}, []
    for element in root.iter():
        if element.tag not in (SVG + 'rect', SVG + 'polygon'):
            continue
        title = element.find(SVG + 'title')
        if title is not None:
            m = re.fullmatch(r'Row (\d+), column (\d+): pattern (\d+)(, .*)?', title.text)
            key = (int(m[1]) - 1, int(m[2]) - 1) if m else None
            if key is None or key in blocks:
                raise ValueError(f'a block titled {title.text!r}')
            blocks[key] = (int(m[3]), element.get('fill'), corners(element), title.text)
        elif element.get('fill') == '#EEEEEE':
            triangles.append(corners(element))
    return blocks, triangles


def shape_problems(layout, grid, root):
    """What is wrong with the blocks of grid drawn in layout: their number, titles and shapes, how
    they touch, their fills apart, and on point the setting triangles."""
    blocks, triangles = drawn_shapes(root)
    cells = {(r, c): v for r, row in enumerate(grid) for c, v in enumerate(row) if v != HOLE}
    if set(blocks) != set(cells):
        return [f'blocks drawn at {sorted(set(blocks) ^ set(cells))[:6]}, cells without a shape or shapes without one']
    problems = []
    sides = 6 if layout == 'hexagons' else 4
    for key, (pattern, _, shape, title) in blocks.items():
        if pattern != cells[key]:
            problems.append(f'{title!r} on a block of pattern {cells[key]}')
        lengths = [math.dist(a, b) for a, b in edges(shape)]
        if len(shape) != sides or max(lengths) - min(lengths) > 0.05:
            problems.append(f'{title}: corners {shape}, not a regular shape of {sides}')
        top = min(y for _, y in shape)
        if layout in ('hexagons', 'on-point') and sum(abs(y - top) < 0.05 for _, y in shape) != 1:
            problems.append(f'{title}: corners {shape} without a point at the top')
    for a, b in itertools.combinations(sorted(blocks), 2):
        pa, fa, sa, _ = blocks[a]
        pb, fb, sb, _ = blocks[b]
        if inside(centre(sa), sb) or inside(centre(sb), sa):
            problems.append(f'blocks {a} and {b} overlap')
        if meet(sa, sb) != touches(layout, a, b):
            problems.append(f'blocks {a} and {b} {"meet" if meet(sa, sb) else "do not meet"} in the picture, '
                            f'but {"do not touch" if meet(sa, sb) else "touch"} in the layout')
        if touches(layout, a, b) and pa != pb and fa == fb:
            problems.append(f'blocks {a} and {b} of patterns {pa} and {pb} touch and share the fill {fa}')
    if layout == 'on-point':
        height, width = (len(grid) + 1) // 2, len(grid[0])
        every = [s for _, _, s, _ in blocks.values()] + triangles + [corners(e) for e in root.iter(SVG + 'polygon')
                                                                     if e.get('fill') == 'none']
        xs, ys = [x for s in every for x, _ in s], [y for s in every for _, y in s]
        if len(triangles) != 2 * (width - 1) + 2 * (height - 1) + 4 or any(len(t) != 3 for t in triangles):
            problems.append(f'{len(triangles)} setting triangles, not {2 * (width - 1) + 2 * (height - 1) + 4}')
        elif abs(sum(area(s) for s in every) - (max(xs) - min(xs)) * (max(ys) - min(ys))) > 1:
            problems.append('the blocks and setting triangles do not fill the quilt\'s rectangle')
    return problems


def block_side(layout, element):
    """The side of a drawn block, in the picture's units."""
    shape = corners(element)
    return math.dist(shape[0], shape[1])


def check_layouts(quiltsvg, work):
    """Each layout, from a plan's text with its Layout line, and from bare grid lines with -l: the
    same picture; its shapes and fills read back; on hexagons and on point rendered, each block
    shows its fill and the setting triangles their plain one; -s gives a block's side on paper,
    and without it a large quilt fits the paper."""
    problems = []
    for k, layout in enumerate(LAYOUTS):
        grid = layout_grid(layout, 9, 7, 80, k)
        proc = run(quiltsvg, [], session(layout, grid))
        bare = run(quiltsvg, ['-l', layout], grid_text(grid))
        if proc.returncode != 0 or proc.stderr or bare.stdout != proc.stdout:
            problems.append(f'{layout}: status {proc.returncode}, stderr {proc.stderr!r}, '
                            f'{"the same" if bare.stdout == proc.stdout else "another"} picture with -l')
            continue
        picture = Picture(proc.stdout, work)
        problems += [f'{layout}: {p}' for p in shape_problems(layout, grid, picture.root)]
        if layout in ('hexagons', 'on-point'):
            blocks, triangles = drawn_shapes(picture.root)
            for key, (_, fill, shape, title) in blocks.items():
                x, y = centre(shape)
                if picture.pixels[round(y - 10)][round(x)] != rgb(fill):  # above its number
                    problems.append(f'{layout}: {title} shows {picture.pixels[round(y - 10)][round(x)]}, not {fill}')
            for t in triangles:
                x, y = centre(t)
                if picture.pixels[round(y)][round(x)] != SETTING_FILL:
                    problems.append(f'{layout}: a setting triangle at {t} shows {picture.pixels[round(y)][round(x)]}')
        for size, side in (('30mm', 30), ('1in', 25.4)):
            root = ET.fromstring(run(quiltsvg, ['-l', layout, '-s', size], grid_text(grid)).stdout)
            mm = float(root.get('width')[:-2]) / float(root.get('viewBox').split()[2])
            element = next(e for e in root.iter() if e.find(SVG + 'title') is not None and e.tag != SVG + 'svg')
            if abs(mm * block_side(layout, element) - side) > 0.1:
                problems.append(f'{layout} -s {size}: a block\'s side is {mm * block_side(layout, element):.2f} mm')
        large = layout_grid(layout, 59 if layout == 'on-point' else 40, 30, 200, k)
        root = ET.fromstring(run(quiltsvg, ['-l', layout], grid_text(large)).stdout)
        if not fits_paper((float(root.get('width')[:-2]), float(root.get('height')[:-2]))):
            problems.append(f'{layout}: a large quilt\'s picture does not fit A4 and Letter')
    return problems


SPREAD = "Spread: every patch of 7 hexagons holds each pattern's share to within 1.25 blocks"


def check_spread_line(quiltsvg, work):
    """A plan's text as quiltplan writes it with its spread: the Spread line after the grid is drawn
    as the last line, under the legend and the fabric to buy, inside the picture; the rest of the
    picture is that of the plan alone."""
    problems = []
    grid = layout_grid('hexagons', 6, 5, 9, 7)
    for options in ([], ['-b', '5in']):
        alone = run(quiltsvg, options, session('hexagons', grid))
        proc = run(quiltsvg, options, session('hexagons', grid) + SPREAD.encode() + b'\r\n\n')
        if proc.returncode != 0 or proc.stderr:
            problems.append(f'the Spread line {options}: status {proc.returncode}, stderr {proc.stderr!r}')
            continue
        picture = Picture(proc.stdout, work)
        texts = list(picture.root.iter(SVG + 'text'))
        bottom = max(float(t.get('y')) for t in texts[:-1])
        if texts[-1].text != SPREAD or not bottom < float(texts[-1].get('y')) < picture.height:
            problems.append(f'the Spread line {options}: the last line {texts[-1].text!r} at '
                            f'{texts[-1].get("y")}, under {bottom}, in {picture.height}')
        if alone.stdout.split(b'<rect width="100%"')[1].rsplit(b'</text>', 1)[0] + b'</text>' not in proc.stdout:
            problems.append(f'the Spread line {options}: the picture of the plan changes')
        ink = {picture.pixels[y][x] for y in range(int(bottom) + 6, int(picture.height))
               for x in range(int(picture.width))}
        if len(ink) < 2:
            problems.append(f'the Spread line {options}: nothing is drawn under the legend')
    return problems


def check_bad(quiltsvg, work):
    problems = []
    os.makedirs(os.path.join(work, 'DIR'), exist_ok=True)
    for what, options, plan, phrase in BAD:
        args = []
        for k, o in enumerate(options):
            if isinstance(o, bytes):  # a fabrics file's contents
                o = os.path.join(work, f'fabrics{k}.txt')
                with open(o, 'wb') as f:
                    f.write(options[k])
            args.append(o)
        proc = subprocess.run([quiltsvg] + args, input=plan, capture_output=True, cwd=work)
        lines = proc.stderr.decode('utf-8', 'replace').splitlines()
        if proc.returncode != 1 or proc.stdout or len(lines) != 1 or phrase not in lines[0]:
            problems.append(f'{what}: status {proc.returncode}, stdout {proc.stdout[:40]!r}, '
                            f'stderr {proc.stderr!r}')
    grid_only = run(quiltsvg, [], b'01 02 \n03 04 \n')
    if grid_only.returncode != 0 or b'Pattern 4: 1 block<' not in grid_only.stdout:
        problems.append('grid lines alone on standard input are not drawn')
    usage = run(quiltsvg, ['-h'])
    if usage.returncode != 0 or not usage.stdout.startswith(b'usage: quiltsvg') or \
            any(o not in usage.stdout for o in (b'-f FABRICS', b'-c LIST', b'-s SIZE', b'-l LAYOUT')):
        problems.append('-h prints no usage of the options')
    return problems


def check_clean_names(quiltsvg, work):
    """Names from a fabrics file and from a saved quilt reach the picture as text that XML holds:
    a fabrics file's good names as they are, a saved quilt's non-characters and controls made
    U+FFFD and blanks, as the page cleans them."""
    problems = []
    fabrics = os.path.join(work, 'clean.txt')
    with open(fabrics, 'wb') as f:
        f.write('1 navy Ärmel \U0001F9F5 \uFFFD \u00A0ß\n'.encode())
    shown = run(quiltsvg, ['-f', fabrics], b'01 02 \n')
    if shown.returncode != 0 or not Picture(shown.stdout, work).well_formed or \
            'Ärmel \U0001F9F5 \uFFFD \u00A0ß' not in shown.stdout.decode():
        problems.append(f'a fabrics file\'s good name is not drawn as it is: {shown.stderr!r}')
    name = '%EF%B7%90a%EF%BF%BEb%F0%9F%BF%BFc%01d'  # U+FDD0, U+FFFE, U+1FFFF and a control character
    saved = os.path.join(work, 'names.quilt')
    with open(saved, 'w') as f:
        json.dump({'format': 'quilt planner: saved quilt', 'version': 1,
                   'fragment': f'#h=1&w=2&p=1%2C%2C{name}&p=1%2C%2C&g=BBC', 'photos': []}, f)
    drawn = run(quiltsvg, [saved])
    if drawn.returncode != 0 or not Picture(drawn.stdout, work).well_formed or \
            '\uFFFDa\uFFFDb\uFFFDc d' not in drawn.stdout.decode():
        problems.append(f'a saved quilt\'s name is not cleaned for the picture: {drawn.stderr!r}')
    return problems


def check_measure():
    return [f'CIEDE2000 of {a} and {b} is {ciede2000(a, b):.4f}, not {want}'
            for a, b, want in SHARMA if abs(ciede2000(a, b) - want) > 5e-5]


def main():
    quiltsvg, planner = (os.path.abspath(p) for p in sys.argv[1:3])
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for check in (lambda: check_measure(), lambda: check_plans(quiltsvg, planner, work),
                      lambda: check_css_names(quiltsvg, work), lambda: check_sizes(quiltsvg),
                      lambda: check_warnings(quiltsvg, work), lambda: check_holes(quiltsvg, work),
                      lambda: check_layouts(quiltsvg, work), lambda: check_spread_line(quiltsvg, work),
                      lambda: check_bad(quiltsvg, work), lambda: check_clean_names(quiltsvg, work)):
            try:
                problems += check()
            except (ET.ParseError, subprocess.CalledProcessError) as e:  # a picture that cannot be read
                problems.append(f'{check.__code__.co_names[0]}: {e}')
    for p in problems:
        print('FAIL', p)
    print(f'{sys.argv[1]}: {"all checks pass" if not problems else f"{len(problems)} problems"}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
