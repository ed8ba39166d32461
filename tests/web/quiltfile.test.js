// quiltfile.test.js: the saved quilt's file under node: what is written reads back the same, and
// each kind of file that is not one, or is damaged, is refused with its message, by the page's
// reader (the engine's) and by the programs' (QUILTPLAN and QUILTSVG name them), which say it on one line naming
// the file, write nothing else and end with status 1. SANITIZED says that they are builds under the
// sanitizers, which cannot start under the limit on memory that the test of the largest quilts sets.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const {library} = require('./library.js');
const {QUILT, damagedFiles, hugeFiles} = require('./damaged.js');

const lib = library(), file = lib.file;
// the page's readers of a saved quilt and of the address, the engine's readQuilt (given the file's
// text as its bytes) and readFragment
let read, readFragment;
test.before(async () => {
    const planner = await lib.planner.load();
    read = (text) => planner.readQuilt(Buffer.from(text, 'utf8'));
    readFragment = (fragment) => planner.readFragment(fragment);
});

test('a saved quilt reads back as it was written', () => {
    assert.deepStrictEqual(read(file.write(QUILT)), QUILT);
    const none = {fragment: '#h=1&w=1&p=1%2C%2C', photos: [null]};
    assert.deepStrictEqual(read(file.write(none)), none);
});

test('a file that is no saved quilt, or a damaged one, is refused with its message', () => {
    for (const [what, text, message] of damagedFiles(file))
        assert.deepStrictEqual(read(text), {error: message}, what);
});

const programs = [['quiltplan', process.env.QUILTPLAN], ['quiltsvg', process.env.QUILTSVG]].filter(([, p]) => p);

test('the programs refuse the same files with the same messages', {skip: programs.length === 0}, () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'damaged'));
    try {
        damagedFiles(file).forEach(([what, text, message], k) => {
            const saved = path.join(folder, `quilt-${k}.quilt`);
            fs.writeFileSync(saved, text);
            for (const [name, program] of programs) {
                const run = spawnSync(program, [saved], {encoding: 'utf8', maxBuffer: 1 << 20});
                assert.deepStrictEqual([run.status, run.stdout, run.stderr],
                    [1, '', `${name}: ${saved}: ${message}\n`], `${name}: ${what}`);
            }
        });
    } finally {
        fs.rmSync(folder, {recursive: true, force: true});
    }
});

test('a quilt past the programs\' limits is read by the page, and refused by the programs as too large within 200 MB',
    () => {
    const largest = {quiltplan: 1000000, quiltsvg: 100000};
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'huge'));
    try {
        hugeFiles(file).forEach(([what, text, h, w], k) => {
            assert.deepStrictEqual(Object.keys(read(text)), ['fragment', 'photos'], what);
            const saved = path.join(folder, `huge-${k}.quilt`);
            fs.writeFileSync(saved, text);
            for (const [name, program] of programs) {
                const limit = process.env.SANITIZED ? '' : 'ulimit -v 204800 && ';
                const run = spawnSync('sh', ['-c', limit + 'exec "$0" "$1"', program, saved], {encoding: 'utf8'});
                const on = text.includes('l=on-point') ? ' on point' : '';
                const tooLarge = `A quilt of ${h} x ${w} blocks${on} is too large: the planner holds at most ` +
                    `${largest[name]} blocks.`;
                assert.deepStrictEqual([run.status, run.stdout, run.stderr], [1, '',
                    `${name}: ${name === 'quiltsvg' ? saved + ': its width: ' : ''}${tooLarge}\n`], `${name}: ${what}`);
            }
        });
    } finally {
        fs.rmSync(folder, {recursive: true, force: true});
    }
});

test('quiltplan reads the fragment as the page writes it, and writes it back as the page does',
    {skip: !process.env.QUILTPLAN}, () => {
    const describe = lib.describe;
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'fragment'));
    const patterns = (names, families, pieces) => names.map((name, i) => ({pieces: pieces ? pieces[i] : '6',
        colour: i === 1 ? '#c04000' : '', name, family: families ? families[i] : undefined}));
    const descriptions = [
        {height: '4', width: '6', patterns: patterns(['Moss, batik & "dots"', '', '100% cotton + silk', 'Ärmel #2'])},
        {height: ' 6', width: '4 ', patterns: patterns(['a=b', 'ø', '', 'x', 'y'], ['Blues', ' blues', '', 'greens', ''],
            ['3', '+3', '6', '6', '6']),
            distance: '1'},
        {height: '5', width: '6', patterns: patterns(['', '', '', '', ''], undefined, ['5', '5', '5', '4', '4']),
            panels: [{top: '1', left: '1', bottom: '1', right: '5'}, {top: '5', left: '5', bottom: '5', right: '6'}]},
        {height: '6', width: '5', patterns: patterns(['', '', '', '', '']), layout: 'hexagons', spread: '2'},
    ];
    try {
        descriptions.forEach((d, k) => {
            const saved = path.join(folder, `in-${k}.quilt`), out = path.join(folder, `out-${k}.quilt`);
            fs.writeFileSync(saved, file.write({fragment: describe.toFragment({...d, plan: '3'}),
                photos: d.patterns.map(() => null)}));
            const run = spawnSync(process.env.QUILTPLAN, [saved, '--seed', '5', '-o', out], {encoding: 'utf8'});
            assert.strictEqual(run.status, 0, run.stderr);
            const back = read(fs.readFileSync(out, 'utf8'));
            const expected = describe.toFragment({...d, plan: '5'});
            assert.strictEqual(back.fragment.slice(0, back.fragment.indexOf('&g=')), expected, `description ${k}`);
            assert.deepStrictEqual(readFragment(back.fragment).description, readFragment(expected).description);
        });
    } finally {
        fs.rmSync(folder, {recursive: true, force: true});
    }
});

test('quiltsvg draws a wall laid out before the description changed as it was made, fabrics and all',
    {skip: !process.env.QUILTSVG}, () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'made'));
    // the form holds one pattern now; the wall was made of two, with their names
    const made = 'h=1&w=3&p=2%2C%2CMoss&p=1%2C%2CNavy&n=5';
    const saved = path.join(folder, 'typo.quilt');
    fs.writeFileSync(saved, file.write({fragment: '#h=1&w=3&p=3%2C%2C&n=5&g=BBBC&wd=' + encodeURIComponent(made),
                                        photos: [null]}));
    try {
        const run = spawnSync(process.env.QUILTSVG, [saved], {encoding: 'utf8'});
        assert.strictEqual(run.status, 0, run.stderr);
        for (const line of ['Pattern 1, Moss: 2 blocks', 'Pattern 2, Navy: 1 block'])
            assert.match(run.stdout, new RegExp(`>${line}<`), line);
    } finally {
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
