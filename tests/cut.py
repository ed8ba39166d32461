"""Tests of quiltsvg's fabric to buy: for each square quilt of the cases worked by hand in
cutcases.json, with its sashing, cornerstones and borders, the table read back from the picture's
legend, and the finished quilt's size in the legend; the fabrics' names in it; and bad -b, -W,
--sashing and --border values, each one line on standard error, status 1 and nothing on standard
output.

Usage: cut.py QUILTSVG
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = '{http://www.w3.org/2000/svg}'
HERE = os.path.dirname(os.path.abspath(__file__))
HEADINGS = ['Pattern', 'Blocks', 'Size to cut', 'Strips across the fabric', 'Fabric to buy',
            'Fat quarters instead']


def grid_of(case):
    """A plan of the case's size holding its blocks, pattern by pattern in row order."""
    cells = [p + 1 for p, n in enumerate(case['blocks']) for _ in range(n)]
    assert len(cells) == case['height'] * case['width'], case['name']
    w = case['width']
    return '\n'.join(' '.join(str(v) for v in cells[r:r + w]) for r in range(0, len(cells), w)) + '\n'


def run(quiltsvg, args, plan, fabrics=None):
    with tempfile.TemporaryDirectory() as folder:
        if fabrics is not None:
            path = os.path.join(folder, 'fabrics.txt')
            with open(path, 'w') as f:
                f.write(fabrics)
            args = ['-f', path] + args
        return subprocess.run([quiltsvg] + args, input=plan.encode(), capture_output=True)


def surround_args(case):
    """quiltsvg's options for the case's sashing, cornerstones and borders."""
    args = ['--sashing', case['sashing']] if 'sashing' in case else []
    args += ['--cornerstones'] if case.get('cornerstones') else []
    for width in case.get('borders', []):
        args += ['--border', width]
    return args


def legend_lines(svg):
    """The texts of the picture without tspans, such as the legend's lines."""
    return [t.text for t in ET.fromstring(svg).iter(SVG + 'text') if t.text]


def table_of(svg):
    """The rows of cells under the title "Fabric to buy", a cell's lines joined by blanks, and
    the notes' lines after them."""
    texts = ET.fromstring(svg).iter(SVG + 'text')
    texts = list(texts)
    titles = [i for i, t in enumerate(texts) if t.text == 'Fabric to buy']
    assert len(titles) == 1, 'one title'
    rows, notes = {}, []
    for t in texts[titles[0] + 1:]:
        spans = list(t.iter(SVG + 'tspan'))
        if spans:
            rows.setdefault(int(t.get('y')), []).append(' '.join(s.text for s in spans))
        else:
            notes.append(t.text)
    return [rows[y] for y in sorted(rows)], ' '.join(notes)


def main():
    quiltsvg = sys.argv[1]
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with open(os.path.join(HERE, 'cutcases.json')) as f:
        cases = [c for c in json.load(f)['cases'] if c['layout'] == 0]
    for case in cases:
        args = ['-b', case['block']] + (['-W', case['usable']] if case['usable'] else []) + surround_args(case)
        out = run(quiltsvg, args, grid_of(case))
        if 'error' in case:
            expect(out.returncode == 1 and out.stdout == b'' and
                   out.stderr.decode() == 'quiltsvg: -b: ' + case['error'] + '\n',
                   '%s: %r' % (case['name'], out.stderr))
            continue
        expect(out.returncode == 0 and out.stderr == b'', '%s: %r' % (case['name'], out.stderr))
        rows, notes = table_of(out.stdout)
        blocks = len(case['rows']) + 1
        expect(rows[:blocks] == [HEADINGS] + case['rows'], '%s: %r' % (case['name'], rows))
        if 'quilt' in case:
            expect(rows[blocks:] == case['quilt'], '%s: %r' % (case['name'], rows[blocks:]))
            expect(case['finished'] in legend_lines(out.stdout), '%s: no %r' % (case['name'], case['finished']))
        expect(case.get('note', '') in notes and 'straightening and shrinkage' in notes,
               '%s: notes %r' % (case['name'], notes))

    named = run(quiltsvg, ['-b', '12cm', '-W', '110cm'], '1 2\n2 1\n', '2 navy Navy, washed\n')
    rows, _ = table_of(named.stdout)
    expect([r[0] for r in rows] == ['Pattern', 'Pattern 1', 'Pattern 2, Navy, washed', 'Binding', 'Backing',
                                    'Batting'], 'names: %r' % rows)
    framed = run(quiltsvg, ['-b', '5in', '--sashing', '1:Navy, washed', '--cornerstones=Gold',
                            '--border', '2:Navy, washed', '--border', '7.5 cm:Moss'], '1 2\n2 1\n',
                 '2 navy Navy, washed\n')
    rows, _ = table_of(framed.stdout)
    expect([r[0] for r in rows][3:7] == ['Sashing, Navy, washed', 'Cornerstones, Gold', 'Border 1, Navy, washed',
                                         'Border 2, Moss'], 'framed names: %r' % rows)
    expect(b'Fabric to buy' not in run(quiltsvg, [], '1 2\n').stdout, 'a table without -b')

    bad = [
        (['-b', '5'], 'quiltsvg: -b: bad finished block size "5" (give a length in inches or centimetres, '
                      'such as 5in or 12cm)'),
        (['-b', '5in', '-W', 'wide'], 'quiltsvg: -W: bad usable width "wide" (give a length in inches or '
                                      'centimetres, such as 5in or 12cm)'),
        (['-W', '40in'], 'quiltsvg: -W gives the fabric\'s width for the fabric to buy, which needs the block '
                         'size (-b)'),
        (['-b', '5in', '-W', '5in'], 'quiltsvg: -b: a piece cut at 5 ½ in is wider than the usable width of 5 in'),
        (['-b'], 'quiltsvg: option -b needs a value'),
        (['--border', '2in'], 'quiltsvg: the sashing, cornerstones and borders are sized from the finished '
                              'block size, which needs -b'),
        (['-b', '5in', '--sashing', '1 1/0'], 'quiltsvg: --sashing: bad width "1 1/0" (give a length in inches '
                                              'or centimetres, such as 12 1/2, 12.5 or 15 cm)'),
        (['-b', '5in', '--cornerstones'], 'quiltsvg: cornerstones need sashing'),
        (['-b', '5in', '-l', 'hexagons', '--border', '1'], 'quiltsvg: borders frame the square setting or '
                                                           'blocks on point alone'),
        (['-b', '5in'] + ['--border', '1'] * 4, 'quiltsvg: a quilt has at most 3 borders'),
        (['-b', '5in', '--border', '40'], 'quiltsvg: -b: a strip cut at 40 ½ in is wider than the usable '
                                          'width of 40 in'),
    ]
    for args, message in bad:
        out = run(quiltsvg, args, '1 2\n')
        expect(out.returncode == 1 and out.stdout == b'' and out.stderr.decode() == message + '\n',
               '%s: %r' % (args, out.stderr))

    for f in failures:
        print('FAIL', f)
    print('%d cases, %d failures' % (len(cases) + 2 + len(bad), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
