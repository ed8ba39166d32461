// colour.test.js: the page's colours under node: CIEDE2000 against the picture's own numbers
// (COLOURPAIRS names the driver that prints them), sRGB to CIELAB and back, the average of a
// photo's pixels, and which patterns look alike.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {execFileSync} = require('child_process');
const {library} = require('./library.js');

const colour = library().colour;
const COLOURPAIRS = process.env.COLOURPAIRS || path.join(__dirname, '..', '..', 'build', 'colourpairs');

test('CIEDE2000 gives the picture\'s numbers', () => {
    const pairs = [
        ['#000000', '#ffffff'],  // the whole range of lightness
        ['#ff0000', '#00ff00'],
        ['#0000ff', '#3344ee'],  // blue, where the hue's rotation term is largest
        ['#2200ff', '#0000cc'],
        ['#808080', '#8a8a8a'],  // greys, whose hue is none
        ['#808080', '#c04000'],  // a grey against a colour
        ['#ff0044', '#ff4400'],  // hues on either side of 0 degrees
        ['#00ffee', '#ff00ee'],  // hues more than 180 degrees apart
        ['#e69f00', '#f0e442'],  // the palette's closest pair
        ['#777777', '#b3b3b3'],  // either side of 20
        ['#777777', '#b4b4b4'],
        ['#123456', '#123456'],
    ];
    const theirs = execFileSync(COLOURPAIRS, {input: pairs.map((p) => p.join(' ')).join('\n') + '\n'})
        .toString().trim().split('\n').map(Number);
    pairs.forEach(([a, b], k) => {
        const ours = colour.distance(a, b);
        assert.ok(Math.abs(ours - theirs[k]) < 1e-9, `${a} ${b}: ${ours}, the picture ${theirs[k]}`);
        assert.strictEqual(colour.distance(b, a).toFixed(9), ours.toFixed(9), `${b} ${a}`);
    });
});

test('every 8-bit colour on a lattice comes back from CIELAB as it was', () => {
    const steps = [0, 1, 2, 17, 64, 127, 128, 200, 254, 255];
    const hex = (v) => v.toString(16).padStart(2, '0');
    for (const r of steps)
        for (const g of steps)
            for (const b of steps) {
                const c = '#' + hex(r) + hex(g) + hex(b);
                assert.strictEqual(colour.fromLab(colour.toLab(c)), c);
            }
    const white = colour.toLab('#ffffff');
    assert.ok(Math.abs(white.l - 100) < 1e-4 && Math.abs(white.a) < 1e-4 && Math.abs(white.b) < 1e-4, 'white is L* 100');
});

// RGBA pixels: each [r, g, b, alpha] repeated count times
function pixels(...runs) {
    const out = [];
    for (const [rgba, count] of runs)
        for (let k = 0; k < count; k++)
            out.push(...rgba);
    return Uint8ClampedArray.from(out);
}

test('a photo\'s average colour is taken in CIELAB, weighted by opacity', () => {
    const table = [
        ['one colour gives itself', pixels([[192, 64, 0, 255], 9]), '#c04000'],
        // L* 0 and 100 average to L* 50, a darker grey than the sRGB mean #808080
        ['black and white give the grey of L* 50', pixels([[0, 0, 0, 255], 2], [[255, 255, 255, 255], 2]), '#777777'],
        ['a clear pixel counts for nothing', pixels([[255, 0, 0, 0], 5], [[0, 0, 255, 255], 1]), '#0000ff'],
        ['a pixel half seen counts half', pixels([[0, 0, 0, 128], 2], [[255, 255, 255, 255], 1]), '#777777'],
        ['nothing seen gives no colour', pixels([[10, 20, 30, 0], 4]), ''],
        ['no pixels give no colour', pixels(), ''],
    ];
    for (const [what, data, expected] of table)
        assert.strictEqual(colour.average(data), expected, what);
});

test('patterns closer than 20 look alike, those without a colour never', () => {
    const table = [
        [['#777777', '#b3b3b3'], [[1, 2]]],
        [['#777777', '#b4b4b4'], []],
        [['#ff0000', '', '#fe0101', '#0000ff', '#ff0000'], [[1, 3], [1, 5], [3, 5]]],
        [['', ''], []],
        [['#e69f00', '#f0e442', '#000000'], []],
    ];
    for (const [colours, pairs] of table)
        assert.deepStrictEqual(colour.alike(colours), pairs, JSON.stringify(colours));
});
