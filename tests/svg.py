"""Tests of quiltsvg: the picture of a real plan is well-formed SVG and, rendered by rsvg-convert,
shows each block in its pattern's colour; bad input gives one line on standard error and status 1.

Usage: svg.py QUILTSVG PLANNER
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402

PALETTE = ['#E69F00', '#56B4E9', '#009E73', '#F0E442', '#0072B2', '#D55E00', '#CC79A7', '#000000']
CELL, MARGIN = 40, 10


def png_pixels(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG, as rsvg-convert writes."""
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
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prior[i], prior[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        prior = line
    return width, height, rows


def rgb(colour):
    return tuple(int(colour[k:k + 2], 16) for k in (1, 3, 5))


def check_picture(quiltsvg, planner, work):
    """A real plan of 20 patterns, so that the second and third rounds of colours carry their cues."""
    h, w, pieces = 8, 10, [4] * 20
    plan = os.path.join(work, 'plan.txt')
    with open(plan, 'wb') as f:
        f.write(quiltrun.run_linux(planner, [quiltrun.describe(h, w, pieces)])[0][0])
    svg = subprocess.run([quiltsvg, plan], capture_output=True, check=True).stdout
    picture = os.path.join(work, 'plan.svg')
    with open(picture, 'wb') as f:
        f.write(svg)
    problems = []
    if subprocess.run(['xmllint', '--noout', picture]).returncode != 0:
        problems.append('the SVG is not well-formed XML')
    png = subprocess.run(['rsvg-convert', picture], capture_output=True, check=True).stdout
    _, _, pixels = png_pixels(png)
    with open(plan, 'rb') as f:
        grid = quiltrun.grid(f.read())
    seen = {}
    for r, row in enumerate(grid):
        for c, pattern in enumerate(row):
            x, y = MARGIN + c * CELL, MARGIN + r * CELL
            centre = pixels[y + CELL // 2][x + CELL // 2]
            if centre != rgb(PALETTE[(pattern - 1) % 8]):
                problems.append(f'block ({r}, {c}) of pattern {pattern} shows {centre} at its centre')
            # the colour at the centre, at the dot's place and on the middle stripe tell them apart
            seen[(r, c)] = (centre, pixels[y + CELL // 4][x + CELL // 4], pixels[y + 5][x + CELL - 5])
    for (r, c), look in seen.items():
        for dr, dc in ((0, 1), (1, -1), (1, 0), (1, 1)):
            other = (r + dr, c + dc)
            if other in seen and grid[r][c] != grid[other[0]][other[1]] and look == seen[other]:
                problems.append(f'blocks {r, c} and {other} look the same but are different patterns')
    return problems


BAD = [  # (what, file contents or None for a missing file, a word of the message)
    ('an empty file', b'', 'no rows'),
    ('a session without a plan', b'TESSAVELD\nEnter dimensions\nHeight: ', 'no quilt pattern'),
    ('ragged rows', b'HERE IS YOUR QUILT PATTERN\n----\n01 02 \n03 \n', 'row 2 has 1 blocks'),
    ('letters in the grid', b'HERE IS YOUR QUILT PATTERN\n----\n01 0x \n', 'not a pattern number'),
    ('a negative number', b'01 -2 \n', 'no quilt pattern'),
    ('pattern number 0', b'HERE IS YOUR QUILT PATTERN\n----\n01 00 \n', 'not a pattern number'),
    ('a heading and no rows', b'HERE IS YOUR QUILT PATTERN\n--------------------------\n', 'no rows'),
    ('a missing file', None, 'cannot read'),
]


def check_bad(quiltsvg, work):
    problems = []
    for what, contents, word in BAD:
        path = os.path.join(work, 'bad.txt')
        if contents is None:
            path = os.path.join(work, 'no such file')
        else:
            with open(path, 'wb') as f:
                f.write(contents)
        proc = subprocess.run([quiltsvg, path], capture_output=True)
        lines = proc.stderr.decode().splitlines()
        if proc.returncode != 1 or proc.stdout or len(lines) != 1 or word not in lines[0]:
            problems.append(f'{what}: status {proc.returncode}, stdout {proc.stdout[:40]!r}, '
                            f'stderr {proc.stderr!r}')
    grid_only = subprocess.run([quiltsvg], input=b'01 02 \n03 04 \n', capture_output=True)
    if grid_only.returncode != 0 or b'Pattern 4: 1 block<' not in grid_only.stdout:
        problems.append('grid lines alone on standard input are not drawn')
    usage = subprocess.run([quiltsvg, '-h'], capture_output=True)
    if usage.returncode != 0 or not usage.stdout.startswith(b'usage: quiltsvg'):
        problems.append('-h prints no usage')
    return problems


def main():
    quiltsvg, planner = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        problems = check_picture(quiltsvg, planner, work) + check_bad(quiltsvg, work)
    for p in problems:
        print('FAIL', p)
    print(f'{quiltsvg}: {"all checks pass" if not problems else f"{len(problems)} problems"}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
