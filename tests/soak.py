"""A soak of random descriptions through the Linux planner: each must end as the rules say.

Usage: soak.py PROGRAM [COUNT] [SEED]
Sizes run from 0 x 0 to 30 x 30 with 0 to 40 patterns and random counts; some totals are wrong on
purpose and some descriptions cannot be arranged. A run must give a valid plan and status 0, or
the right message and status 1, within 5 s. Counts of each outcome and the slowest run are printed.
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402

LIMIT = 5.0


def description(rng):
    """(height, width, pieces) with counts that add up, or, now and then, do not."""
    h, w = rng.randint(0, 30), rng.randint(0, 30)
    if rng.random() < 0.05:
        h, w = rng.choice([(0, rng.randint(0, 30)), (rng.randint(0, 30), 0), (1, rng.randint(1, 30))])
    p = rng.randint(0, 40)
    cells = h * w
    if p == 0:
        pieces = []
    else:
        cuts = sorted(rng.randint(0, cells) for _ in range(p - 1))
        pieces = [b - a for a, b in zip([0] + cuts, cuts + [cells])]
        if rng.random() < 0.3:
            # fewer, fuller patterns: around the bounds where arranging gets hard or impossible
            even = cells // p
            pieces = [even] * p
            pieces[0] += cells - even * p
            for _ in range(rng.randint(0, 3)):
                a, b = rng.randrange(p), rng.randrange(p)
                move = min(pieces[b], rng.randint(0, 3))
                pieces[a] += move
                pieces[b] -= move
    if pieces and rng.random() < 0.08:
        k = rng.randrange(len(pieces))
        pieces[k] = max(0, pieces[k] + rng.choice([-2, -1, 1, 2]))
    return h, w, pieces


def bound_message(h, w, pieces):
    """Whether the bounds on any one, two or three patterns rule the description out, worked out
    here afresh."""
    top = sorted(pieces, reverse=True) + [0, 0, 0]
    squares = [(min(2, h - r) * min(2, w - c)) for r in range(0, h, 2) for c in range(0, w, 2)]
    room = {k: sum(min(k, s) for s in squares) for k in (1, 2, 3)}
    if h % 2 and w % 2:
        # two patterns on odd sides: at best every other line along the longer side
        room[2] = max(h * (w + 1) // 2, w * (h + 1) // 2)
    return any(sum(top[:k]) > room[k] for k in (1, 2, 3))


def verdict(h, w, pieces, out, status, took):
    """'' when the run ended as the rules say, else what went wrong; and the outcome's name."""
    text = out.decode('latin-1')
    if took > LIMIT:
        return 'took too long', 'hang'
    if sum(pieces) != h * w:
        want = (f'ERROR: The quilt size is {h * w}, but you specified a total number of '
                f'{sum(pieces)} pieces.')
        return ('' if text.endswith(want) and status == 1 else 'wrong total message'), 'wrong total'
    if 'ERROR: No arrangement is possible' in text:
        if status != 1:
            return f'status {status}', 'impossible'
        before = 'Starting Quilt Calculation' not in text
        if bound_message(h, w, pieces) and not before:
            return 'a square bound was missed by the check', 'impossible'
        return '', 'rejected by the check' if before else 'proved by the search'
    why = quiltrun.problems(quiltrun.grid(out), h, w, pieces)
    if not why and status != 0:
        why = f'status {status}'
    if not why and bound_message(h, w, pieces):
        why = 'arranged a description that the squares rule out'
    return why, 'arranged'


def one(program, case):
    h, w, pieces = case
    start = time.perf_counter()
    try:
        proc = subprocess.run([program], input=quiltrun.describe(h, w, pieces), capture_output=True,
                              timeout=LIMIT + 1)
        out, status = proc.stdout, proc.returncode
    except subprocess.TimeoutExpired:
        out, status = b'', None
    took = time.perf_counter() - start
    return case, took, verdict(h, w, pieces, out, status, took)


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20100620)
    cases = [description(rng) for _ in range(count)]
    outcomes, failures, slowest = {}, [], (0.0, None)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for case, took, (why, outcome) in pool.map(lambda c: one(program, c), cases):
            outcomes[outcome] = outcomes.get(outcome, 0) + 1
            slowest = max(slowest, (took, case))
            if why:
                failures.append((case, why))
    for case, why in failures[:20]:
        print(f'FAIL {case[0]} x {case[1]} {case[2]}: {why}')
    print(f'{program}: {count - len(failures)} of {count} descriptions ended as the rules say; '
          + ', '.join(f'{n} {k}' for k, n in sorted(outcomes.items())))
    took, case = slowest
    print(f'slowest: {took:.3f} s for {case[0]} x {case[1]} {case[2]}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
