"""Tests of quiltsvg's fabric photos: PNG and JPEG files named in a fabrics file, beside it, fill
their patterns' blocks and legend swatches (rendered by rsvg-convert and read back pixel by pixel)
from one embedded copy each, cropped to the centre square and scaled down by area averaging; their
average colour, taken in CIELAB, labels the numbers and meets the near-colour warning; bad and
hostile image files, also through a build with the sanitizers, give one line naming the file,
status 1 and nothing on standard output. The test images are made here, with PIL.

Usage: photos.py QUILTSVG SANITIZED-QUILTSVG
"""
import base64
import io
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svg as pictures  # noqa: E402

CELL, MARGIN, SWATCH = 40, 10, 18
SVG = '{http://www.w3.org/2000/svg}'
XLINK = '{http://www.w3.org/1999/xlink}href'
MAGENTA, RED, GREEN, BLUE, YELLOW = (255, 0, 255), (255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 220, 0)
SEA = (40, 120, 200)


def quads(width=300, height=200):
    """Four coloured quarters in the centre square, magenta on the sides that the crop drops."""
    im = Image.new('RGB', (width, height), MAGENTA)
    d, s = ImageDraw.Draw(im), min(width, height)
    x, y, h = (width - s) // 2, (height - s) // 2, s // 2
    for (dx, dy), colour in zip(((0, 0), (1, 0), (0, 1), (1, 1)), (RED, GREEN, BLUE, YELLOW)):
        d.rectangle([x + dx * h, y + dy * h, x + dx * h + h - 1, y + dy * h + h - 1], fill=colour)
    return im


def encoded(im, kind, **options):
    out = io.BytesIO()
    im.save(out, kind, **options)
    return out.getvalue()


def solid(colour, size=(64, 48), mode='RGB'):
    return Image.new('RGB', size, colour).convert(mode)


def run(quiltsvg, args, grid, cwd):
    return subprocess.run([quiltsvg] + args, input=grid, capture_output=True, cwd=cwd, timeout=60)


class Drawn:
    """quiltsvg's picture of a grid with the fabrics file text, its photos written beside it in a
    folder of their own; run from another folder, so that the paths must be taken from the file's."""

    def __init__(self, quiltsvg, work, fabrics, photos, grid, options=()):
        folder = os.path.join(work, 'stash')
        os.makedirs(os.path.join(folder, 'photos'), exist_ok=True)
        for name, data in photos.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
        self.fabrics = os.path.join(folder, 'fabrics.txt')
        with open(self.fabrics, 'w') as f:
            f.write(fabrics)
        elsewhere = os.path.join(work, 'elsewhere')
        os.makedirs(elsewhere, exist_ok=True)
        self.proc = run(quiltsvg, ['-f', self.fabrics, *options], grid, elsewhere)
        self.ok = self.proc.returncode == 0 and self.proc.stdout.startswith(b'<?xml')
        self.root = ET.fromstring(self.proc.stdout) if self.ok else None

    def images(self):
        return [im.get(XLINK) for im in self.root.iter(SVG + 'image')]

    def labels(self):
        return [rect.get('fill') for rect in self.root.iter(SVG + 'rect') if rect.get('rx')]

    def ink(self, number):
        return {t.get('fill') for t in self.root.iter(SVG + 'text') if t.text == str(number)}


def photo_pixels(uri):
    kind, data = uri.split(',', 1)
    return Image.open(io.BytesIO(base64.b64decode(data, validate=True))).convert('RGB'), kind


def near(a, b, within=24):
    return max(abs(x - y) for x, y in zip(a, b)) <= within


GRID = b'01 02 03\n03 01 02\n'


def check_fill(quiltsvg, work):
    """A PNG and a JPEG fill their patterns' blocks and swatches, cropped to the centre; a given
    colour and a palette colour fill theirs flat; each photo is embedded once; a block size still
    gives that side on paper."""
    fabrics = '1 photos/quads.png Quarters\n2 photos/quads.jpg Quarters again\n3 navy\n'
    photos = {'photos/quads.png': encoded(quads(), 'PNG'), 'photos/quads.jpg': encoded(quads(), 'JPEG', quality=95)}
    drawn = Drawn(quiltsvg, work, fabrics, photos, GRID)
    if not drawn.ok:
        return [f'photos: status {drawn.proc.returncode}, stderr {drawn.proc.stderr!r}']
    problems = []
    sized = Drawn(quiltsvg, work, fabrics, photos, GRID, ['-s', '30mm']).root
    side = float(sized.get('width')[:-2]) / float(sized.get('viewBox').split()[2]) * CELL
    if abs(side - 30) > 0.05:
        problems.append(f'with -s 30mm a block is {side:.2f} mm wide')
    svg = drawn.proc.stdout.decode()
    if len(drawn.images()) != 2:
        problems.append(f'{len(drawn.images())} images embedded, not one per photo')
    for pattern in (1, 2):
        uses = svg.count(f'fill="url(#photo-{pattern})"')
        if uses != 3:  # two blocks and the swatch
            problems.append(f'pattern {pattern}\'s photo is referenced {uses} times, not 3')
    picture = pictures.Picture(drawn.proc.stdout, work)
    problems += [] if picture.well_formed else ['the SVG is not well-formed']
    # each block's quarters, 3 units inside its edges: no magenta from the cropped sides
    spots = [((3, 3), RED), ((CELL - 3, 3), GREEN), ((3, CELL - 3), BLUE), ((CELL - 3, CELL - 3), YELLOW)]
    legend_top = MARGIN + 2 * CELL + 20 + 24
    for pattern, places in ((1, [(0, 0), (1, 1)]), (2, [(0, 1), (1, 2)])):
        squares = [(MARGIN + c * CELL, MARGIN + r * CELL, CELL) for r, c in places]
        squares.append((MARGIN, legend_top + (pattern - 1) * 22, SWATCH))
        for x, y, side in squares:
            for (dx, dy), want in spots:
                dx, dy = dx * side // CELL, dy * side // CELL
                got = picture.pixels[y + max(2, dy)][x + max(2, dx)]
                if not near(got, want):
                    problems.append(f'pattern {pattern} at ({x}, {y}): {got} where the photo shows {want}')
    for r, c in ((0, 2), (1, 0)):
        x, y = MARGIN + c * CELL, MARGIN + r * CELL
        seen = {picture.pixels[y + dy][x + dx] for dx, dy in ((5, 5), (CELL - 5, 5), (5, CELL // 2))}
        if seen != {(0, 0, 128)}:
            problems.append(f'pattern 3 at row {r + 1}, column {c + 1} shows {seen}, not navy')
    return problems


def check_shapes(quiltsvg, work):
    """On hexagons and on point a photo fills its blocks' shapes and no more: the centre square of
    the photo, undistorted, its quarters about the block's middle, the background beyond the
    slanted sides of a hexagon in the top row."""
    problems = []
    fabrics = '1 photos/quads.png Quarters\n3 navy\n'
    photos = {'photos/quads.png': encoded(quads(), 'PNG')}
    for layout, grid in (('hexagons', b'01 02 03\n03 01 02\n'), ('on-point', b'01 02 03\n03 01\n02 03 01\n')):
        drawn = Drawn(quiltsvg, work, fabrics, photos, grid, ['-l', layout])
        if not drawn.ok:
            problems.append(f'{layout}: status {drawn.proc.returncode}, stderr {drawn.proc.stderr!r}')
            continue
        picture = pictures.Picture(drawn.proc.stdout, work)
        blocks, _ = pictures.drawn_shapes(drawn.root)
        for (r, c), (pattern, _, shape, _) in blocks.items():
            if pattern != 1:
                continue
            x, y = pictures.centre(shape)
            for (dx, dy), want in (((-10, -8), RED), ((10, -8), GREEN), ((-10, 8), BLUE), ((10, 8), YELLOW)):
                got = picture.pixels[round(y + dy)][round(x + dx)]
                if not near(got, want):
                    problems.append(f'{layout}: row {r + 1}, column {c + 1} shows {got} where the photo shows {want}')
            left, top = min(p[0] for p in shape), min(p[1] for p in shape)
            if layout == 'hexagons' and r == 0 and picture.pixels[round(top) + 2][round(left) + 2] != (255, 255, 255):
                problems.append(f'{layout}: row {r + 1}, column {c + 1}: the photo shows outside the hexagon')
    return problems


def check_scaling(quiltsvg, work):
    """A photo larger than 256 pixels is averaged down, not sampled: a fine checkerboard turns grey;
    a small one keeps its size; a wide one is cropped to its centre square."""
    checker = Image.new('L', (1024, 1024))
    checker.putdata([255 * ((x + y) % 2) for y in range(1024) for x in range(1024)])
    problems = []
    for what, data, side in (('a checkerboard of 1024 x 1024', encoded(checker, 'PNG'), 256),
                             ('a JPEG of 2000 x 1000', encoded(quads(2000, 1000), 'JPEG', quality=95), 256),
                             ('a photo of 300 x 200', encoded(quads(), 'PNG'), 200),
                             ('one pixel', encoded(solid(SEA, (1, 1)), 'PNG'), 1)):
        drawn = Drawn(quiltsvg, work, '1 photos/p.png\n', {'photos/p.png': data}, b'01 02\n')
        if not drawn.ok:
            problems.append(f'{what}: status {drawn.proc.returncode}, stderr {drawn.proc.stderr!r}')
            continue
        photo, kind = photo_pixels(drawn.images()[0])
        if kind != 'data:image/jpeg;base64' or photo.size != (side, side):
            problems.append(f'{what}: embedded as {kind}, {photo.size}, not a JPEG of {side} x {side}')
        if what.startswith('a checkerboard'):
            values = [v for px in photo.getdata() for v in px]
            if min(values) < 110 or max(values) > 145:
                problems.append(f'{what}: pixels from {min(values)} to {max(values)}, not an even grey')
    return problems


def halves():
    im = Image.new('RGB', (512, 512), (0, 0, 0))
    ImageDraw.Draw(im).rectangle([256, 0, 511, 511], fill=(255, 255, 255))
    return encoded(im, 'PNG')


def interlaced(im):
    """An RGB image as an Adam7-interlaced PNG, which PIL does not write."""
    w, h = im.size
    raw = b''
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                           (0, 1, 1, 2)):
        xs = range(x0, w, dx)
        for y in range(y0, h, dy):
            raw += b'\0' + b''.join(bytes(im.getpixel((x, y))) for x in xs) if xs else b''
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 1))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def check_size(quiltsvg, work):
    """24 photos of noise, the hardest a photo can be for JPEG, make a picture under 3 MB."""
    rng = random.Random(24)
    photos = {f'photos/noise{k}.png': encoded(Image.frombytes('RGB', (300, 300), rng.randbytes(300 * 300 * 3)), 'PNG')
              for k in range(1, 25)}
    fabrics = ''.join(f'{k} photos/noise{k}.png Noise {k}\n' for k in range(1, 25))
    grid = ''.join(''.join(f'{(r * 12 + c) % 24 + 1:02d} ' for c in range(12)) + '\n' for r in range(12))
    drawn = Drawn(quiltsvg, work, fabrics, photos, grid.encode())
    if not drawn.ok or len(drawn.images()) != 24 or len(drawn.proc.stdout) >= 3_000_000:
        return [f'24 photos: status {drawn.proc.returncode}, {len(drawn.proc.stdout)} bytes, '
                f'{len(drawn.images()) if drawn.ok else 0} images']
    return []


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


GOOD = [  # (what, file name, bytes, the colour that the photo averages to)
    ('a palette PNG', 'p.png', encoded(solid(SEA, mode='P'), 'PNG'), SEA),
    ('a grey PNG', 'p.png', encoded(solid((90, 90, 90), mode='L'), 'PNG'), (90, 90, 90)),
    ('a 16-bit grey PNG', 'p.png', encoded(Image.new('I;16', (64, 48), 90 * 257), 'PNG'), (90, 90, 90)),
    ('an interlaced PNG', 'p.png', interlaced(solid(SEA, (37, 29))), SEA),
    ('a transparent PNG, on white', 'p.png', encoded(Image.new('RGBA', (32, 32), (0, 0, 0, 0)), 'PNG'),
     (255, 255, 255)),
    ('a progressive JPEG', 'p.jpg', encoded(solid(SEA), 'JPEG', quality=95, progressive=True), SEA),
    ('a grey JPEG', 'p.jpg', encoded(solid((90, 90, 90), mode='L'), 'JPEG', quality=95), (90, 90, 90)),
    ('a .JPEG in capitals', 'p.JPEG', encoded(solid(SEA), 'JPEG', quality=95), SEA),
    ('a path without an ending', 'photos/moss', encoded(solid(SEA), 'PNG'), SEA),
    ('half black, half white: L* 50', 'p.png', halves(), (119, 119, 119)),
]


def check_good(quiltsvg, work):
    """Each kind of photo is read, and its label takes its average colour, in CIELAB: black and
    white average to L* 50, #777777, not to sRGB's #808080."""
    problems = []
    for what, name, data, average in GOOD:
        drawn = Drawn(quiltsvg, work, f'1 {name}\n', {name: data}, b'01 02\n')
        if not drawn.ok:
            problems.append(f'{what}: status {drawn.proc.returncode}, stderr {drawn.proc.stderr!r}')
            continue
        labels = drawn.labels()
        got = pictures.rgb(labels[0]) if labels else None
        if got is None or pictures.distance(got, average) > 1.5:
            problems.append(f'{what}: labelled {labels}, not about {average}')
    return problems


def check_colour(quiltsvg, work):
    """A photo's average colour stands for it where colours are compared: touching photos alike
    are warned of, and the numbers are black on light photos and white on dark ones."""
    problems = []
    photos = {'photos/a.png': encoded(solid(SEA), 'PNG'), 'photos/b.jpg': encoded(solid((42, 121, 198)), 'JPEG'),
              'photos/dark.png': encoded(solid((20, 20, 30)), 'PNG'),
              'photos/light.png': encoded(solid((240, 240, 200)), 'PNG')}
    for what, fabrics, phrase in (
            ('two photos alike', '1 photos/a.png\n2 photos/b.jpg\n', 'patterns 1 and 2 touch and their colours'),
            ('a photo and a colour alike', '1 photos/a.png\n2 #2A79C6\n', 'patterns 1 and 2 touch and their colours'),
            ('a photo and a colour apart', '1 photos/a.png\n2 yellow\n', None)):
        drawn = Drawn(quiltsvg, work, fabrics, photos, b'01 02\n')
        lines = drawn.proc.stderr.decode().splitlines()
        if not drawn.ok or (phrase is None and lines) or \
                (phrase and (len(lines) != 1 or phrase not in lines[0] or 'look alike' not in lines[0])):
            problems.append(f'{what}: status {drawn.proc.returncode}, stderr {drawn.proc.stderr!r}')
    drawn = Drawn(quiltsvg, work, '1 photos/dark.png\n2 photos/light.png\n', photos, b'01 02\n')
    if not drawn.ok or drawn.ink(1) != {'#FFFFFF'} or drawn.ink(2) != {'#000000'}:
        problems.append(f'numbers on a dark and a light photo: {drawn.ink(1) if drawn.ok else drawn.proc.stderr}, '
                        f'{drawn.ink(2) if drawn.ok else ""}')
    return problems


def png_claiming(width, height):
    """A PNG whose header claims width x height, with one small row of data."""
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b'\0' * 64))
            + chunk(b'IEND', b''))


def jpeg_claiming(width, height):
    """A good JPEG with the size in its frame header changed."""
    data = bytearray(encoded(solid(SEA, (16, 16)), 'JPEG'))
    at = data.index(b'\xff\xc0') + 5
    data[at:at + 4] = struct.pack('>HH', height, width)
    return bytes(data)


PNG, JPEG = encoded(quads(), 'PNG'), encoded(quads(), 'JPEG')

BAD = [  # (what, file name, bytes or None for no file, a phrase of the message)
    ('a missing file', 'gone.png', None, 'cannot read photo'),
    ('a folder', 'folder.png', 'FOLDER', 'is not a file'),
    ('a link to a device', 'zero.png', 'DEVICE', 'outside the fabrics file\'s folder'),
    ('a named pipe', 'pipe.png', 'PIPE', 'is not a file'),
    ('an empty file', 'empty.png', b'', 'not a PNG or JPEG'),
    ('text', 'notes.jpg', b'1 navy Navy batik\n', 'not a PNG or JPEG'),
    ('a GIF', 'old.png', b'GIF89a\x01\x00\x01\x00\x00\x00\x00;', 'not a PNG or JPEG'),
    ('a truncated PNG', 'cut.png', PNG[:len(PNG) // 2], 'PNG'),
    ('a PNG cut after its header', 'head.png', PNG[:33], 'PNG'),
    ('a PNG with a bad checksum', 'crc.png', PNG[:30] + bytes([PNG[30] ^ 1]) + PNG[31:], 'PNG'),
    ('a truncated JPEG', 'cut.jpg', JPEG[:len(JPEG) // 2], 'Premature end'),
    ('a JPEG cut after its markers', 'head.jpg', JPEG[:JPEG.index(b'\xff\xda') + 2], 'JPEG'),
    ('a PNG of 16385 x 16', 'wide.png', png_claiming(16385, 16), '16385 x 16 pixels, larger than 16384 x 16384'),
    ('a PNG of 16 x 100000', 'tall.png', png_claiming(16, 100000), 'larger than 16384 x 16384'),
    ('a JPEG of 16 x 16385', 'tall.jpg', jpeg_claiming(16, 16385), '16 x 16385 pixels, larger than'),
    ('a PNG of 0 x 16', 'none.png', png_claiming(0, 16), 'PNG'),
    ('a JPEG of 16 x 0', 'none.jpg', jpeg_claiming(16, 0), 'JPEG'),
]


def one_line_naming(proc, name):
    lines = proc.stderr.decode('utf-8', 'replace').splitlines()
    return proc.returncode == 1 and not proc.stdout and len(lines) == 1 and name in lines[0]


def check_bad(quiltsvg, work):
    """Each bad image file: one line that names it, status 1, nothing on standard output."""
    problems = []
    folder = os.path.join(work, 'bad')
    os.makedirs(folder, exist_ok=True)
    for what, name, data, phrase in BAD:
        path = os.path.join(folder, name)
        if data == 'FOLDER':
            os.makedirs(path, exist_ok=True)
        elif data == 'DEVICE':
            if not os.path.lexists(path):
                os.symlink('/dev/zero', path)
        elif data == 'PIPE':
            if not os.path.lexists(path):
                os.mkfifo(path)
        elif data is not None:
            with open(path, 'wb') as f:
                f.write(data)
        with open(os.path.join(folder, 'fabrics.txt'), 'w') as f:
            f.write(f'2 navy\n1 {name} Moss\n')
        proc = run(quiltsvg, ['-f', os.path.join(folder, 'fabrics.txt')], b'01 02\n', work)
        message = proc.stderr.decode('utf-8', 'replace')
        if not one_line_naming(proc, path) or phrase not in message or 'line 2' not in message:
            problems.append(f'{what}: status {proc.returncode}, stdout {proc.stdout[:30]!r}, stderr {proc.stderr!r}')
    # a fabrics file names photos from its folder down, never another picture on the machine
    for path in ('../bad/cut.png', os.path.join(folder, 'cut.png'), 'photos/../../bad/cut.png'):
        with open(os.path.join(folder, 'fabrics.txt'), 'w') as f:
            f.write(f'1 {path}\n')
        proc = run(quiltsvg, ['-f', os.path.join(folder, 'fabrics.txt')], b'01 02\n', work)
        if not one_line_naming(proc, path) or 'outside the fabrics file\'s folder' not in proc.stderr.decode():
            problems.append(f'the path {path}: status {proc.returncode}, stderr {proc.stderr!r}')
    # nor through a symbolic link, of a file or of a folder, as an unpacked archive may carry;
    # a link that stays inside the folder is followed
    elsewhere = os.path.join(work, 'elsewhere')
    os.makedirs(elsewhere, exist_ok=True)
    with open(os.path.join(elsewhere, 'secret.png'), 'wb') as f:
        f.write(PNG)
    with open(os.path.join(folder, 'inside.png'), 'wb') as f:
        f.write(PNG)
    links = [('out.png', os.path.join(elsewhere, 'secret.png'), 'out.png', False),
             ('relative.png', '../elsewhere/secret.png', 'relative.png', False),
             ('away', elsewhere, 'away/secret.png', False),
             ('twice.png', 'out.png', 'twice.png', False),
             ('here.png', 'inside.png', 'here.png', True)]
    for name, target, path, followed in links:
        if not os.path.lexists(os.path.join(folder, name)):
            os.symlink(target, os.path.join(folder, name))
        with open(os.path.join(folder, 'fabrics.txt'), 'w') as f:
            f.write(f'1 {path} Moss\n')
        proc = run(quiltsvg, ['-f', os.path.join(folder, 'fabrics.txt')], b'01 02\n', work)
        refused = one_line_naming(proc, path) and 'outside the fabrics file\'s folder' in proc.stderr.decode()
        drawn = proc.returncode == 0 and b'data:image/jpeg;base64,' in proc.stdout
        if (drawn, refused) != (followed, not followed):
            problems.append(f'the link {name} to {target}: status {proc.returncode}, stderr {proc.stderr!r}')
    return problems


def png_chunks(data):
    pos, out = 8, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        out.append([kind, bytearray(data[pos + 8:pos + 8 + length])])
        pos += 12 + length
    return out


def hostile(seed):
    """Damaged images by the hundred: cut anywhere, bytes changed anywhere in a JPEG, and in a PNG
    within its chunks with their checksums made good again, so that the damage reaches the decoder."""
    rng = random.Random(seed)
    small_png = encoded(quads(48, 40), 'PNG')
    small_jpeg = encoded(quads(48, 40), 'JPEG')
    progressive = encoded(quads(48, 40), 'JPEG', progressive=True)
    palette, adam7 = encoded(quads(48, 40).convert('P'), 'PNG'), interlaced(quads(48, 40))
    for base in (small_png, small_jpeg, progressive, palette, adam7):
        for cut in range(8, len(base), max(1, len(base) // 40)):
            yield 'cut', base[:cut]
    for base in (small_jpeg, progressive):
        for _ in range(150):
            data = bytearray(base)
            for _ in range(rng.randint(1, 6)):
                data[rng.randrange(2, len(data))] = rng.randrange(256)
            yield 'changed', bytes(data)
    for base in (small_png, palette, adam7):
        for _ in range(150):
            chunks = png_chunks(base)
            for _ in range(rng.randint(1, 4)):
                body = rng.choice([c[1] for c in chunks if c[1]])
                body[rng.randrange(len(body))] = rng.randrange(256)
            yield 'changed', b'\x89PNG\r\n\x1a\n' + b''.join(chunk(k, bytes(b)) for k, b in chunks)


def check_hostile(sanitized, work):
    """Hostile images through the build with the sanitizers: each drawn, or refused in one line
    naming it; no sanitizer report, no crash, nothing that takes more than a few seconds."""
    problems = []
    folder = os.path.join(work, 'hostile')
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, ASAN_OPTIONS='detect_leaks=1:exitcode=99', UBSAN_OPTIONS='halt_on_error=1:exitcode=98')
    for k, (how, data) in enumerate(hostile(2026)):
        path = os.path.join(folder, f'h{k}.png')
        with open(path, 'wb') as f:
            f.write(data)
        with open(os.path.join(folder, 'fabrics.txt'), 'w') as f:
            f.write(f'1 {os.path.basename(path)}\n')
        try:
            proc = subprocess.run([sanitized, '-f', os.path.join(folder, 'fabrics.txt')], input=b'01 02\n',
                                  capture_output=True, env=env, timeout=20)
        except subprocess.TimeoutExpired:
            problems.append(f'{how} image {path}: still running after 20 s')
            continue
        if proc.returncode == 0 and proc.stdout.startswith(b'<?xml') and not proc.stderr:
            continue
        if not one_line_naming(proc, path):
            problems.append(f'{how} image {path}: status {proc.returncode}, stderr {proc.stderr[-300:]!r}')
            with open(path + '.kept', 'wb') as f:  # the tests' folder goes; say what the file held
                f.write(data)
            problems.append(f'  its bytes: {data.hex()[:400]}')
    return problems


def main():
    quiltsvg, sanitized = (os.path.abspath(p) for p in sys.argv[1:3])
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for check in (check_fill, check_shapes, check_scaling, check_good, check_colour, check_size, check_bad):
            try:
                problems += check(quiltsvg, work)
            except (ET.ParseError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
                problems.append(f'{check.__name__}: {e}')
        problems += check_bad(sanitized, work)
        problems += check_hostile(sanitized, work)
    for p in problems:
        print('FAIL', p)
    print(f'{sys.argv[1]}: {"all checks pass" if not problems else f"{len(problems)} problems"}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
