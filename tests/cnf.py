"""The pieces of the SAT oracles (tests/oracle.py, tests/rules.py, tests/twins.py): a sequential
counter (Sinz 2005) for "at most k of these literals hold", and Debian's cadical run on an
encoding."""
import subprocess


def at_most(clauses, new, lits, k):
    """Appends to clauses "at most k of lits hold", with fresh variables from new(); an empty
    clause for k < 0, which no assignment satisfies."""
    if k < 0:
        clauses.append([])
        return
    if k >= len(lits):
        return
    if k == 0:
        clauses.extend([-v] for v in lits)
        return
    s = [[new() for _ in range(k)] for _ in lits]
    clauses.append([-lits[0], s[0][0]])
    clauses.extend([-s[0][j]] for j in range(1, k))
    for i in range(1, len(lits)):
        clauses.append([-lits[i], s[i][0]])
        clauses.append([-s[i - 1][0], s[i][0]])
        for j in range(1, k):
            clauses.append([-lits[i], -s[i - 1][j - 1], s[i][j]])
            clauses.append([-s[i - 1][j], s[i][j]])
        clauses.append([-lits[i], -s[i - 1][k - 1]])


def solve(text, seconds):
    """cadical on the DIMACS text within seconds: (True, the variables set true) for a model,
    (False, None) for a proof that none exists, (None, None) when it does not tell in time."""
    try:
        proc = subprocess.run(['cadical', '-q', '-t', str(seconds)], input=text.encode(), capture_output=True,
                              timeout=seconds + 30)
    except subprocess.TimeoutExpired:
        return None, None
    if proc.returncode == 20:
        return False, None
    if proc.returncode != 10:
        return None, None
    true = set()
    for line in proc.stdout.decode().split('\n'):
        if line.startswith('v '):
            true.update(int(v) for v in line.split()[1:] if int(v) > 0)
    return True, true
