"""The planner's black-box cases: standard input in, exact standard output and exit status out.

Usage: cases.py PROGRAM [--only NAME] [--no-limits]  (PROGRAM is ./quilt, a sanitizer or valgrind
build, or QUILT.COM, which runs in DOSBox; --no-limits leaves out the cases that limit memory). Each case runs on both builds unless it is marked for one of them. {MAX}
stands for the build's largest answer and {CELLS} for its largest quilt.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quiltrun  # noqa: E402

BANNER = ('TESSAVELD\n---------\n'
          'June 20/2010  A patchwork quilt planner, free to use, copy and share.\n'
          'Enter dimensions of the finished quilt\n\n')
SIZE = 'Height: Width: '
PATTERNS = '\nEnter number of quilt block patterns: \n'
START = ('\nStarting Quilt Calculation\n--------------------------\n'
         "Depending on quilt size and your computer's speed, this may take a while . . .\n\n")
HERE = 'HERE IS YOUR QUILT PATTERN\n--------------------------\n'
BAD = 'Please enter a whole number from 0 to {MAX}.\n'
ENDED = '\nERROR: input ended before the quilt was fully described.\n'
SAMPLE_IN = '2\n3\n5\n1\n1\n2\n1\n1\n'
SAMPLE_GRID = '01 02 03 \n03 04 05 \n'


def pieces(n, first=1):
    return ''.join(f'Enter number of pieces for pattern {p} :' for p in range(first, first + n))


def sample_after(prompts):
    """The sample dialogue once the prompts given have been answered."""
    return prompts + PATTERNS + pieces(5) + START + HERE + SAMPLE_GRID


def total(size, count):
    return f'\nERROR: The quilt size is {size}, but you specified a total number of {count} pieces.'


def none_possible(why):
    return f'\nERROR: No arrangement is possible: {why}\n'


def rejected(answers, why):
    """The dialogue for answers that the check before the search turns down."""
    return BANNER + SIZE + PATTERNS + pieces(int(answers.split()[2])) + none_possible(why)


def alternation(h, w):
    return (f'with four patterns on a quilt of {h} x {w} blocks, every row or else every column must '
            'alternate two of them, and these pieces fit no such layout.')


def proved(answers):
    """The dialogue for answers that only the complete search finds impossible."""
    h, w, n = answers.split()[:3]
    return BANNER + SIZE + PATTERNS + pieces(int(n)) + START + none_possible(
        f'every way of laying out these pieces on a quilt of {h} x {w} blocks puts two blocks of a '
        'pattern side by side or corner to corner.')


def too_large(h, w):
    return f'A quilt of {h} x {w} blocks is too large: the planner holds at most {{CELLS}} blocks.\n'


# (name, input, expected output, exit status, builds: '' for both, 'linux' or 'dos'[, options of
# quiltrun.run_linux for a case that needs its own limits])
CASES = [
    ('sample dialogue', SAMPLE_IN, BANNER + sample_after(SIZE), 0, ''),
    ('answers on one line, input ending in a number', '2 3 5 1 1 2 1 1', BANNER + sample_after(SIZE), 0, ''),
    ('height and width on one line', '2 3\n5\n1 1 2\n1 1\n', BANNER + sample_after(SIZE), 0, ''),
    ('signs and leading zeros', '+2 03 5 01 1 2 001 +1', BANNER + sample_after(SIZE), 0, ''),
    ('minus zero is zero', '1 2 3 1 -0 1', BANNER + SIZE + PATTERNS + pieces(3) + START + HERE + '01 03 \n', 0, ''),
    ('total check fails', '2 3 2 3 2', BANNER + SIZE + PATTERNS + pieces(2) + total(6, 5), 1, ''),
    ('total too large', '1 2 2 2 1', BANNER + SIZE + PATTERNS + pieces(2) + total(2, 3), 1, ''),
    ('total beyond int', '1 2 2 2147483647 2147483647',
     BANNER + SIZE + PATTERNS + pieces(2) + total(2, 4294967294), 1, 'linux'),
    ('total beyond 16 bits', '1 2 3 32767 32767 32767',
     BANNER + SIZE + PATTERNS + pieces(3) + total(2, 98301), 1, 'dos'),
    ('zero patterns, empty quilt', '0 5 0', BANNER + SIZE + PATTERNS + START + HERE, 0, ''),
    ('zero patterns, zero width', '4 0 0', BANNER + SIZE + PATTERNS + START + HERE, 0, ''),
    ('zero patterns, blocks wanted', '2 2 0', BANNER + SIZE + PATTERNS + total(4, 0), 1, ''),
    ('pattern with no pieces', '1 2 3 1 0 1', BANNER + SIZE + PATTERNS + pieces(3) + START + HERE + '01 03 \n', 0, ''),
    ('one block', '1 1 1 1', BANNER + SIZE + PATTERNS + pieces(1) + START + HERE + '01 \n', 0, ''),
    ('clean fill unchanged', '2 2 4 1 1 1 1',
     BANNER + SIZE + PATTERNS + pieces(4) + START + HERE + '01 02 \n03 04 \n', 0, ''),
    ('single column', '3 1 3 1 1 1',
     BANNER + SIZE + PATTERNS + pieces(3) + START + HERE + '01 \n02 \n03 \n', 0, ''),
    ('only arrangement of a row', '1 3 2 2 1',
     BANNER + SIZE + PATTERNS + pieces(2) + START + HERE + '01 02 01 \n', 0, ''),
    ('three-digit pattern numbers', '1 101 101' + ' 1' * 101,
     BANNER + SIZE + PATTERNS + pieces(101) + START + HERE
     + ''.join(f'{p:02d} ' for p in range(1, 102)) + '\n', 0, ''),
    # bad answers: the line is dropped and the question asked again
    *[(f'bad height {token[:12]!r}', token + '\n' + SAMPLE_IN,
       BANNER + 'Height: ' + BAD + sample_after(SIZE), 0, builds)
      for token, builds in [('abc', ''), ('3.5', ''), ('2x', ''), ('-1', ''), ('-', ''), ('+', ''),
                            ('--2', ''), ('0x10', ''), ('2,', ''), ('99999999999', ''),
                            ('2147483648', 'linux'), ('32768', 'dos'),
                            ('1' * 10000, ''), ('\x00', ''), ('\x07\x1b[2J', ''), ('\xff', '')]],
    ('bad answer drops the rest of its line', '2 x 3\n3\n5 1 1 2 1 1\n',
     BANNER + 'Height: Width: ' + BAD + 'Width: ' + PATTERNS + pieces(5) + START + HERE + SAMPLE_GRID, 0, ''),
    ('bad piece count asked again', '2 3 5 1 1 -2\n2 1 1\n',
     BANNER + SIZE + PATTERNS + pieces(3) + BAD + pieces(3, 3) + START + HERE + SAMPLE_GRID, 0, ''),
    ('bad pattern count asked again', '2 3 five\n5 1 1 2 1 1\n',
     BANNER + SIZE + '\nEnter number of quilt block patterns: ' + BAD
     + 'Enter number of quilt block patterns: \n' + pieces(5) + START + HERE + SAMPLE_GRID, 0, ''),
    ('several bad answers in a row', 'a\nb\n\n  c d\n2 3 5 1 1 2 1 1\n',
     BANNER + ('Height: ' + BAD) * 3 + sample_after(SIZE), 0, ''),
    ('CR LF line ends', SAMPLE_IN.replace('\n', '\r\n'), BANNER + sample_after(SIZE), 0, ''),
    ('lone CR line ends', SAMPLE_IN.replace('\n', '\r'), BANNER + sample_after(SIZE), 0, ''),
    ('bad answer with CR LF', 'x y\r\n' + SAMPLE_IN.replace('\n', '\r\n'),
     BANNER + 'Height: ' + BAD + sample_after(SIZE), 0, ''),
    ('bad answer with lone CR', 'x y\r' + SAMPLE_IN.replace('\n', '\r'),
     BANNER + 'Height: ' + BAD + sample_after(SIZE), 0, ''),
    ('tabs and blank lines', '\t2\n\n\n3\t5\n \n1 1 2 1\n\n1', BANNER + sample_after(SIZE), 0, ''),
    ('answers split over many lines', '\n'.join('2 3 5 1 1 2 1 1'.split()) + '\n',
     BANNER + sample_after(SIZE), 0, ''),
    ('a line of a megabyte', 'x' * (1 << 20) + '\n' + SAMPLE_IN,
     BANNER + 'Height: ' + BAD + sample_after(SIZE), 0, 'linux'),
    ('a long line', 'x' * 60000 + '\n' + SAMPLE_IN, BANNER + 'Height: ' + BAD + sample_after(SIZE), 0, ''),
    ('many blanks before an answer', ' ' * 100000 + SAMPLE_IN, BANNER + sample_after(SIZE), 0, ''),
    # the end of input
    ('no input', '', BANNER + 'Height: ' + ENDED, 1, ''),
    ('only blanks', '  \n\t\n \r\n', BANNER + 'Height: ' + ENDED, 1, ''),
    ('ends after the height', '2', BANNER + SIZE + ENDED, 1, ''),
    ('ends after the width', '2 3\n', BANNER + SIZE + '\nEnter number of quilt block patterns: ' + ENDED, 1, ''),
    ('ends among the pieces', '2 3 5 1 1', BANNER + SIZE + PATTERNS + pieces(3) + ENDED, 1, ''),
    ('ends after a bad answer', '2 3 x', BANNER + SIZE + '\nEnter number of quilt block patterns: '
     + BAD + 'Enter number of quilt block patterns: ' + ENDED, 1, ''),
    ('ends after a sign', '2 3 5 1 -', BANNER + SIZE + PATTERNS + pieces(2) + BAD + pieces(1, 2) + ENDED, 1, ''),
    # quilts too large for the build
    ('too large, asked again', '70000 70000\n1\n1\n70000\n',
     BANNER + 'Height: Width: ' + too_large(70000, 70000) + 'Width: ' + PATTERNS + pieces(1)
     + none_possible('pattern 1 has 70000 pieces, but a quilt of 70000 x 1 blocks holds at most 35000 '
                     'blocks of one pattern without two of a pattern touching.'), 1, 'linux'),
    ('just too large for int', '46341 46341 0 0', BANNER + 'Height: Width: ' + too_large(46341, 46341)
     + 'Width: ' + PATTERNS + START + HERE, 0, 'linux'),
    ('a 16-bit product would wrap', '300 200 0 0', BANNER + 'Height: Width: ' + too_large(300, 200)
     + 'Width: ' + PATTERNS + START + HERE, 0, 'dos'),
    ('one block more than the DOS heap holds', '1 30001 0 0', BANNER + 'Height: Width: '
     + too_large(1, 30001) + 'Width: ' + PATTERNS + START + HERE, 0, 'dos'),
    # memory
    ('not enough memory for the patterns', '150 200 2000',
     BANNER + SIZE + PATTERNS + '\nERROR: not enough memory for a quilt of 30000 blocks.\n', 1, 'dos'),
    ('more patterns than any array holds', '1 1 32767',
     BANNER + SIZE + PATTERNS + '\nERROR: not enough memory for a quilt of 1 blocks.\n', 1, 'dos'),
    # what the Linux build does when memory or the output fails it
    ('not enough memory for the grid', '20000 20000 1 400000000', BANNER + SIZE
     + '\nERROR: not enough memory for a quilt of 400000000 blocks.\n', 1, 'linux', {'memory': 1 << 28}),
    ('not enough memory for the patterns', '2 2 400000000', BANNER + SIZE + PATTERNS
     + '\nERROR: not enough memory for a quilt of 4 blocks.\n', 1, 'linux', {'memory': 1 << 28}),
    ('output cannot be written', SAMPLE_IN, '', 1, 'linux', {'stdout': '/dev/full'}),
    # descriptions that cannot be arranged
    *[(name, answers, rejected(answers, why), 1, '') for name, answers, why in [
        ('one pattern on two blocks', '1 2 1 2', 'pattern 1 has 2 pieces, but a quilt of 1 x 2 blocks '
         'holds at most 1 block of one pattern without two of a pattern touching.'),
        ('three patterns on 2 x 2', '2 2 3 2 1 1', 'pattern 1 has 2 pieces, but a quilt of 2 x 2 blocks '
         'holds at most 1 block of one pattern without two of a pattern touching.'),
        ('a large pattern after small ones', '2 2 4 1 1 2 0', 'pattern 3 has 2 pieces, but a quilt of '
         '2 x 2 blocks holds at most 1 block of one pattern without two of a pattern touching.'),
        ('3 x 3 with 4, 4 and 1', '3 3 3 4 4 1', 'patterns 1 and 2 have 8 pieces together, but a quilt '
         'of 3 x 3 blocks holds at most 6 blocks of two patterns without two of a pattern touching.'),
        # two patterns on odd sides: at most every other line along the longer side; these took the
        # complete search seconds to minutes before the check knew it
        *[(f'two patterns on {h} x {w}', answers, f'patterns {a} and {b} have {n} pieces together, but '
           f'a quilt of {h} x {w} blocks holds at most {room} blocks of two patterns without two of a '
           'pattern touching.') for h, w, answers, a, b, n, room in [
              (3, 5, '3 5 5 6 5 2 1 1', 1, 2, 11, 10),
              (5, 5, '5 5 11 8 8' + ' 1' * 9, 1, 2, 16, 15),
              (11, 9, '11 9 7 30 8 11 10 29 6 5', 1, 5, 59, 55),
              (9, 17, '9 17 9 16 43 7 13 18 3 3 6 44', 9, 2, 87, 85),
              (7, 15, '7 15 17 5 1 1 0 7 0 3 0 1 30 31 1 7 5 3 4 6', 11, 10, 61, 60)]],
        ('3 x 3 with 3, 2, 2 and 2', '3 3 4 3 2 2 2', alternation(3, 3)),
        ('four patterns that fit no alternation', '5 5 4 7 7 7 4', alternation(5, 5))]],
    # these pass every check beforehand: only the complete search finds that no layout exists
    *[(f'{answers}, proved by search', answers, proved(answers), 1, '')
      for answers in ('3 7 5 8 5 5 2 1', '3 7 6 8 5 5 1 1 1')],
]


def expand(text, program):
    dos = program.upper().endswith('.COM')
    return (text.replace('{MAX}', '32767' if dos else '2147483647')
                .replace('{CELLS}', '30000' if dos else '2147483647'))


def main():
    program = sys.argv[1]
    dos = program.upper().endswith('.COM')
    build = 'dos' if dos else 'linux'
    chosen = [c for c in CASES if c[4] in ('', build)]
    if '--no-limits' in sys.argv:
        # sanitizer and valgrind builds need more address space than a memory limit leaves
        chosen = [c for c in chosen if 'memory' not in (c[5:] or [{}])[0]]
    if '--only' in sys.argv:
        name = sys.argv[sys.argv.index('--only') + 1]
        chosen = [c for c in chosen if name in c[0]]
    plain = [c for c in chosen if len(c) == 5]
    results = dict(zip((c[0] for c in plain), quiltrun.run(program, [c[1].encode('latin-1') for c in plain])))
    for c in chosen:
        if len(c) > 5:
            results[c[0]] = quiltrun.run_linux(program, [c[1].encode('latin-1')], **c[5])[0]
    failed = 0
    for name, _, expected, status, *_ in chosen:
        out, got = results[name]
        want = expand(expected, program).encode('latin-1')
        if out != want or got != status:
            failed += 1
            print(f'FAIL {name}: status {got}, expected {status}')
            at = next((k for k in range(min(len(want), len(out))) if want[k] != out[k]),
                      min(len(want), len(out)))
            print(f'  from byte {at}: expected {want[at:at + 120]!r}\n  {" " * len(str(at))}'
                  f'             got {out[at:at + 120]!r}')
    print(f'{program}: {len(chosen) - failed} of {len(chosen)} cases pass')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
