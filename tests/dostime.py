"""Times DOS runs at a period speed: DOSBox with the normal core at a fixed number of cycles (3000,
about a 386), each run in a start of its own, several at a time, the BIOS tick count read before
and after it by TICKS.COM.

Usage: dostime.py QUILT.COM TICKS.COM [CYCLES] < DESCRIPTIONS   (one a line: height width pieces...)
A tick is 1 / 18.2 s, so the times are good to about 0.06 s; DOSBox's own start-up is outside them.
At a fixed number of cycles the emulated clock keeps pace with the real one, so a run is stopped
once it has had its limit of real time.
"""
import concurrent.futures
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402

TICKS_PER_SECOND = 1193182 / 65536
LIMIT = 60
STEPS = 'TICKS > T.A\nQUILT < C.IN > C.OUT\nTICKS > T.B\n'


def dos_time(program, ticks, case, cycles, limit):
    """(seconds, raw output) of one run; (None, output so far) when it ran past limit seconds."""
    work = tempfile.mkdtemp(prefix='quiltdostime')
    try:
        shutil.copy(program, os.path.join(work, 'QUILT.COM'))
        shutil.copy(ticks, os.path.join(work, 'TICKS.COM'))
        with open(os.path.join(work, 'C.IN'), 'wb') as f:
            f.write(quiltrun.describe(*case))
        quiltrun.dosbox(work, [STEPS], cpu=f'core=normal\ncycles=fixed {cycles}', timeout=limit + 10)

        def at(x):
            with open(os.path.join(work, f'T.{x}')) as f:
                hi, lo = map(int, f.read().split())
            return (hi * 65536 + lo) / TICKS_PER_SECOND
        try:
            with open(os.path.join(work, 'C.OUT'), 'rb') as f:
                text = f.read()
        except OSError:
            text = b''
        try:
            # a run past midnight starts the count again
            return (at('B') - at('A')) % 86400, text
        except (OSError, ValueError):
            return None, text
    finally:
        shutil.rmtree(work, ignore_errors=True)


def dos_times(program, ticks, cases, cycles=3000, limit=LIMIT):
    """[(seconds, raw output)] for each (height, width, pieces), as dos_time gives them."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 2) // 2)) as pool:
        return list(pool.map(lambda c: dos_time(program, ticks, c, cycles, limit), cases))


def answer(text):
    """What a run's output says: arranged, impossible (by the search or the check), out of memory."""
    if b'HERE IS YOUR QUILT PATTERN' in text:
        return 'arranged'
    if b'every way of laying out' in text:
        return 'impossible (search)'
    if b'No arrangement is possible' in text:
        return 'impossible (check)'
    if b'not enough memory' in text:
        return 'not enough memory'
    return 'no answer'


def main():
    cases = []
    for line in sys.stdin:
        if line.strip():
            a = list(map(int, line.split()))
            cases.append((a[0], a[1], a[2:]))
    cycles = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    for (h, w, pieces), (took, text) in zip(cases, dos_times(sys.argv[1], sys.argv[2], cases, cycles)):
        shown = ' '.join(map(str, pieces))
        print(f'{"--" if took is None else f"{took:7.2f}"} s  {answer(text):20} {h} x {w}: '
              f'{shown[:60]}{"..." if len(shown) > 60 else ""}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
