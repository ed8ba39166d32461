"""Descriptions that sit on the bounds: a generated set, the same on every run (a fixed seed).

Each has at most 900 blocks, an odd side and five to ten patterns with pieces, and passes every
check before the search; its three largest patterns are within 0 to 3 pieces of what three patterns
can hold together (the check's three-pattern bound). These are what once took the search minutes.

Usage: nearbound.py [COUNT] [SEED]   prints one description a line: height width pieces...
"""
import random
import sys

SEED = 20100620


def holds(rows, cols, k):
    """check.c's holds: the blocks of any k patterns that a rows x cols rectangle takes."""
    if rows <= 0 or cols <= 0:
        return 0
    two, four = min(k, 2), min(k, 4)
    if k == 2 and rows % 2 and cols % 2:
        return rows * ((cols + 1) // 2) if rows > cols else cols * ((rows + 1) // 2)
    return ((rows // 2) * (cols // 2) * four + ((rows % 2) * (cols // 2) + (cols % 2) * (rows // 2)) * two
            + (rows % 2) * (cols % 2))


def room(h, w, k):
    """The check's bound for k patterns on the whole quilt: the lower of the two splits."""
    pair = min(2, h)
    squares = holds(pair, w, k) + holds(h - 2, w, k)
    return min(squares, holds(h, w, k))


def passes(h, w, pieces):
    """Whether the checks before the search let the description through (and it is not four
    patterns, which a rule decides at once)."""
    top = sorted(pieces, reverse=True) + [0, 0, 0]
    if any(sum(top[:k]) > room(h, w, k) for k in (1, 2, 3)):
        return False
    return sum(1 for n in pieces if n) != 4


def description(rng):
    """One near-bound description: (height, width, pieces)."""
    while True:
        h, w = rng.randint(3, 45), rng.randint(3, 45)
        if h * w > 900 or h * w < 15 or (h % 2 == 0 and w % 2 == 0):
            continue
        cells = h * w
        three = room(h, w, 3) - rng.randint(0, 3)
        one, two = room(h, w, 1), room(h, w, 2)
        low, high = -(-three // 3), min(one, three)
        if low > high:
            continue
        a = rng.randint(low, high)
        low, high = -(-(three - a) // 2), min(a, three - a, two - a)
        if low > high:
            continue
        b = rng.randint(low, high)
        c = three - a - b
        rest = cells - three
        others = rng.randint(2, 7)
        if rest < others or c == 0:
            continue
        cuts = sorted(rng.sample(range(1, rest), others - 1)) if others > 1 else []
        parts = [y - x for x, y in zip([0] + cuts, cuts + [rest])]
        if max(parts) > c:
            continue
        pieces = [a, b, c] + parts
        rng.shuffle(pieces)
        if passes(h, w, pieces):
            return h, w, pieces


def generate(count=300, seed=SEED):
    rng = random.Random(seed)
    return [description(rng) for _ in range(count)]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else SEED
    for h, w, pieces in generate(count, seed):
        print(h, w, *pieces)


if __name__ == '__main__':
    main()
