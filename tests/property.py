"""Shuffled results checked by separate means: each description is built from an arrangement known
to exist, and the planner's grid must hold the described blocks with no two of a pattern touching.

Usage: property.py PROGRAM [COUNT] [--literal LITERAL]
  PROGRAM   ./quilt, or QUILT.COM (run in DOSBox, all descriptions in one start)
  COUNT     how many random descriptions besides the fixed families (default 300)
  --literal under a frozen clock, descriptions that the first stage settles must print exactly
            what LITERAL (the planner with the literal search) prints
"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402


def counts(grid, p):
    found = [0] * p
    for v in grid:
        found[v] += 1
    return found


def colouring(height, width, p, rng, fixed=None):
    """A random valid arrangement with up to p patterns, cells given in fixed kept as they are."""
    while True:
        grid = [-1] * (height * width)
        for i in range(height * width):
            if fixed and fixed(i) is not None:
                grid[i] = fixed(i)
                continue
            r, c = divmod(i, width)
            near = {grid[(r + dr) * width + c + dc] for dr, dc in ((0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1),
                                                                    (1, -1), (1, 0), (1, 1))
                    if 0 <= r + dr < height and 0 <= c + dc < width}
            free = [v for v in range(p) if v not in near]
            if not free:
                break
            grid[i] = rng.choice(free)
        else:
            return counts(grid, p)


def lattice(height, width, p):
    """Cell (r, c) holds (2r + c) mod p: an arrangement for any p >= 4."""
    return counts([(2 * (i // width) + i % width) % p for i in range(height * width)], p)


def tiling(height, width):
    """The 2 x 2 tiling with exactly four patterns."""
    return counts([(i // width) % 2 * 2 + i % width % 2 for i in range(height * width)], 4)


# descriptions that once went wrong, each with what broke
REGRESSIONS = [
    # the pour filled even rows' odd columns before the larger class of odd rows' even columns, so
    # the 57 pieces ran over into a second class and the search never settled (found by the soak)
    ('regression: pour order on an even height and odd width', 14, 17,
     [57, 5, 2, 10, 1, 63, 2, 5, 5, 4, 13, 4, 12, 29, 26]),
    # the same on odd by odd quilts, where odd rows' even columns outnumber even rows' odd columns
    ('regression: pour order on odd sides', 29, 11, [26, 22, 22, 85, 19, 0, 33, 28, 84]),
    ('regression: pour order on odd sides, smaller', 17, 7, [3, 9, 2, 2, 5, 4, 31, 4, 34, 19, 6]),
    # short, wide quilts: the backtracking filled the long rows first and found out too late; it
    # now searches them on their side, and budgets follow a restart sequence instead of doubling
    ('regression: short and wide', 5, 15, [0, 6, 22, 10, 23, 9, 3, 1, 1]),
    ('regression: short and wide, tight', 5, 18, [6, 19, 4, 11, 27, 23]),
    ('regression: three rows', 3, 21, [7, 13, 1, 1, 19, 19, 3]),
    # two patterns sharing every other row, 84 and 83 of its 168 blocks: the classes of the pour
    # cannot split a line between them, so some lines shift their classes (found by the soak)
    ('regression: two patterns on every other line', 15, 21, [12, 25, 9, 43, 50, 84, 83, 9]),
    ('regression: two patterns on every other column', 21, 15, [12, 25, 9, 43, 50, 84, 83, 9]),
]


def families(rng, count, small):
    """(name, height, width, pieces) for the fixed families and count random colourings."""
    sizes = [(3, 3), (4, 7), (6, 6)]
    if not small:
        sizes += [(2, 2), (7, 4), (9, 11), (12, 12), (20, 20), (25, 31), (40, 40), (50, 50), (49, 51)]
    out = list(REGRESSIONS)
    for h, w in sizes:
        out += [(f'(2r + c) mod {p}', h, w, lattice(h, w, p)) for p in (4, 5, 6, 7, 9, 13) if p <= h * w]
        out.append(('2 x 2 tiling', h, w, tiling(h, w)))
        # one pattern right at its bound: every even row and even column
        out.append(('a pattern at its bound', h, w, colouring(
            h, w, 6, rng, lambda i, w=w: 0 if (i // w) % 2 == 0 and i % w % 2 == 0 else None)))
    for n in range(1, 5 if small else 40):
        out.append(('single column', n, 1, colouring(n, 1, 2 + n % 3, rng)))
        out.append(('two columns', n, 2, colouring(n, 2, 4 + n % 3, rng)))
        out.append(('single row, alternating', 1, n, [(n + 1) // 2, n // 2]))
    if small:
        # the largest quilt that the DOS build holds, with its most patterns that arrange quickly
        out.append(('the largest quilt', 150, 200, [34] * 300 + [33] * 600))
    top = 12 if small else 30
    for _ in range(count):
        h, w = rng.randint(1, top), rng.randint(1, top)
        out.append(('random colouring', h, w, colouring(h, w, rng.randint(5, 20), rng)))
    return out


def literal_matches(program, literal, cases):
    """Under a frozen clock the planner and the literal search print the same grid."""
    failed = settled = 0
    clock = ['faketime', '-f', '2010-06-20 12:00:00']
    for name, h, w, pieces in cases:
        data = quiltrun.describe(h, w, pieces)
        bound = quiltrun.handover(h, w)
        theirs = subprocess.run(clock + [literal, str(bound)], input=data, capture_output=True, timeout=60)
        if theirs.returncode == 3:
            continue
        settled += 1
        swaps = int(theirs.stderr.split()[0])
        mine = subprocess.run(clock + [program], input=data, capture_output=True, timeout=60).stdout
        grid = mine.split(b'HERE IS YOUR QUILT PATTERN\n', 1)[-1]
        if grid != theirs.stdout.split(b'HERE IS YOUR QUILT PATTERN\n', 1)[-1]:
            failed += 1
            print(f'FAIL {name} {h} x {w} {pieces}: not the literal search\'s grid ({swaps} swaps)')
    print(f'{program}: {settled - failed} of {settled} grids match the literal search '
          f'({len(cases) - settled} of {len(cases)} need more swaps than the first stage makes)')
    return failed + (settled < len(cases) // 2)


def main():
    args = sys.argv[1:]
    literal = None
    if '--literal' in args:
        literal = args[args.index('--literal') + 1]
        del args[args.index('--literal'):args.index('--literal') + 2]
    program = args[0]
    dos = program.upper().endswith('.COM')
    rng = random.Random(20100620)
    cases = families(rng, int(args[1]) if len(args) > 1 else 300, dos)
    results = quiltrun.run(program, [quiltrun.describe(h, w, p) for _, h, w, p in cases])
    failed = 0
    for (name, h, w, pieces), (out, status) in zip(cases, results):
        why = quiltrun.problems(quiltrun.grid(out), h, w, pieces) or ('' if status == 0 else f'status {status}')
        if why:
            failed += 1
            print(f'FAIL {name} {h} x {w} {pieces}: {why}')
    print(f'{program}: {len(cases) - failed} of {len(cases)} shuffled grids are valid')
    if literal:
        # random colourings with many patterns: the first stage settles them in a few swaps per block
        easy = [('random colouring', h, w, colouring(h, w, p, rng))
                for h, w, p in [(rng.randint(1, 40), rng.randint(1, 40), rng.randint(12, 40)) for _ in range(40)]]
        easy.append(('the large quilt', 100, 100, [25] * 400))
        failed += literal_matches(program, literal, easy)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
