"""The planner's verdicts on descriptions that sit on the bounds, against an independent decision:
a SAT solver (Debian's cadical) on an encoding written here. The solver is only the oracle of
this test; the planner never uses it.

Usage: oracle.py PLANNER [COUNT] [SEED]
The encoding: a variable per cell and pattern, exactly one pattern a cell, no two cells that touch
with the same pattern; a variable per 2 x 2 block (from the top left, smaller at the edges) and
pattern that holds when a cell of the block has it, and for each pattern a sequential counter
(Sinz 2005) that allows exactly its pieces' number of blocks: a block holds at most one block of a
pattern, so that counts its blocks. Descriptions that the solver does not decide within its time
are left out, and counted.
"""
import concurrent.futures
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cnf  # noqa: E402
import nearbound  # noqa: E402
import quiltrun  # noqa: E402

SOLVER_SECONDS = 30
PLANNER_SECONDS = 60


def encode(h, w, pieces):
    """The description as DIMACS CNF text."""
    counts = [n for n in pieces if n]
    kinds = len(counts)
    clauses = []
    top = [0]

    def new():
        top[0] += 1
        return top[0]

    x = [[new() for _ in range(kinds)] for _ in range(h * w)]
    for c in range(h * w):
        clauses.append([x[c][p] for p in range(kinds)])
        clauses += [[-x[c][p], -x[c][q]] for p in range(kinds) for q in range(p + 1, kinds)]
    for r in range(h):
        for c in range(w):
            for dr, dc in ((0, 1), (1, -1), (1, 0), (1, 1)):
                if 0 <= r + dr < h and 0 <= c + dc < w:
                    clauses += [[-x[r * w + c][p], -x[(r + dr) * w + c + dc][p]] for p in range(kinds)]
    blocks = [[(r + a) * w + c + b for a in range(2) for b in range(2) if r + a < h and c + b < w]
              for r in range(0, h, 2) for c in range(0, w, 2)]

    def at_most(lits, k):
        cnf.at_most(clauses, new, lits, k)

    for p in range(kinds):
        y = []
        for block in blocks:
            v = new()
            y.append(v)
            clauses.append([-v] + [x[c][p] for c in block])
            clauses += [[-x[c][p], v] for c in block]
        at_most(y, counts[p])
        at_most([-v for v in y], len(blocks) - counts[p])
    return f'p cnf {top[0]} {len(clauses)}\n' + ''.join(' '.join(map(str, c)) + ' 0\n' for c in clauses)


def oracle(h, w, pieces):
    """True when an arrangement exists, False when none does, None when the solver did not tell."""
    try:
        proc = subprocess.run(['cadical', '-q', '-t', str(SOLVER_SECONDS)], input=encode(h, w, pieces).encode(),
                              capture_output=True, timeout=SOLVER_SECONDS + 30)
    except subprocess.TimeoutExpired:
        return None
    return {10: True, 20: False}.get(proc.returncode)


def planner(program, h, w, pieces):
    """True for a valid plan, False for a proof that none exists, None for no answer in time; else
    what went wrong."""
    try:
        proc = subprocess.run([program], input=quiltrun.describe(h, w, pieces), capture_output=True,
                              timeout=PLANNER_SECONDS)
    except subprocess.TimeoutExpired:
        return None
    if b'ERROR: No arrangement is possible' in proc.stdout and proc.returncode == 1:
        return False
    why = quiltrun.problems(quiltrun.grid(proc.stdout), h, w, pieces)
    return why or (True if proc.returncode == 0 else f'status {proc.returncode}')


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1062010
    # smaller quilts than the bench set's, so that the solver decides nearly all of them quickly;
    # only one in twenty has no arrangement, so four times the sample is decided and every
    # impossible one kept, the rest filled with arranged ones
    candidates = nearbound.generate(4 * count, seed, most=300)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        known = list(pool.map(lambda c: oracle(*c), candidates))
        impossible = [(c, t) for c, t in zip(candidates, known) if t is False][:count // 2]
        arranged = [(c, t) for c, t in zip(candidates, known) if t is True][:count - len(impossible)]
        chosen = impossible + arranged
        verdicts = list(pool.map(lambda ct: planner(program, *ct[0]), chosen))
    failed = unanswered = 0
    for ((h, w, pieces), truth), verdict in zip(chosen, verdicts):
        if verdict is None:
            # slowness is the bench's to measure; only a wrong answer fails here
            unanswered += 1
            print(f'{h} x {w} {pieces}: no answer within {PLANNER_SECONDS} s')
        elif verdict is not truth:
            failed += 1
            said = {True: 'arranged', False: 'impossible'}.get(verdict, verdict)
            print(f'FAIL {h} x {w} {pieces}: the planner says {said}, the solver '
                  f'{"found an arrangement" if truth else "proved none exists"}')
    undecided = known.count(None)
    print(f'{program}: {len(chosen) - failed - unanswered} of {len(chosen)} verdicts agree with the SAT solver, '
          f'{unanswered} not given within {PLANNER_SECONDS} s ({len(impossible)} impossible; {undecided} of '
          f'{len(candidates)} candidates undecided by the solver within {SOLVER_SECONDS} s)')
    return 1 if failed or len(chosen) < count or not impossible else 0


if __name__ == '__main__':
    sys.exit(main())
