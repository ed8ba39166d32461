"""The DOS program's output byte for byte: the Linux program's, with CR LF for each line end. The
plan is written in pieces with fwrite, which passes line ends on as they are, so this is checked
on the raw bytes rather than through quiltrun, which turns CR LF back into LF.

Usage: dosbytes.py QUILT.COM TICKS.COM LINUX-PLANNER
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dostime  # noqa: E402

# descriptions whose plan is the fill itself, so that both builds print the same grid
CASES = [(2, 3, [1, 1, 2, 1, 1]), (1, 101, [1] * 101), (3, 1, [1, 1, 1]), (2, 2, [1, 1, 1, 1]),
         (1, 3, [2, 1]), (0, 5, [])]


def main():
    dos, ticks, linux = sys.argv[1], sys.argv[2], sys.argv[3]
    results = dostime.dos_times(dos, ticks, CASES, cycles=20000)
    failed = 0
    for (h, w, pieces), (_, raw) in zip(CASES, results):
        data = (' '.join(str(v) for v in [h, w, len(pieces)] + pieces) + '\n').encode()
        want = subprocess.run([linux], input=data, capture_output=True, timeout=30).stdout.replace(b'\n', b'\r\n')
        if raw != want:
            failed += 1
            at = next((k for k in range(min(len(raw), len(want))) if raw[k] != want[k]), min(len(raw), len(want)))
            print(f'FAIL {h} x {w} {pieces[:8]}: from byte {at}, expected {want[at:at + 40]!r}, got {raw[at:at + 40]!r}')
    print(f'{dos}: {len(CASES) - failed} of {len(CASES)} outputs are the Linux bytes with CR LF line ends')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
