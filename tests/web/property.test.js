// property.test.js: the page's JS interface fed as an attacker would feed it, any JSON value in any
// field and values made to hurt: plan(), spread() and picture() give a result or an error, never a throw;
// what they give is whole and the engine's memory is unharmed; and its memory stays level over
// many plans.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fc = require('fast-check');
const {library} = require('./library.js');
const {planProblems, cells, rowLengths, spreadFigure} = require('./plans.js');

const loaded = library().planner.load();
const STATUSES = ['arranged', 'impossible', 'total', 'toolarge', 'nomemory', 'bad'];
const FIELDS = ['height', 'width', 'seed', 'pieces', 'distance', 'families', 'fixed', 'layout', 'spread'];
const LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];
const RUNS = {numRuns: 400};
// The engine's allocator counts a chunk whole where what is left of it would be too small to stand
// alone, so the bytes in use after the same call differ by a few words with what came before; a
// leak over hundreds of calls leaves far more.
const SLACK = 64;

// Values made to hurt: the edges of 32-bit numbers, numbers that JSON writes with an exponent,
// numbers as text with blanks, signs, another base or other digits, and text that splits a line.
const hostile = fc.constantFrom(-1, -2147483648, 2147483647, 2147483648, 4294967295, 4294967296, 46341, 1e21,
    -0, 0.5, 1e308, ' 7 ', '+3', '-0', '0x10', '1e3', '1,2', '1 red x\n2', '\u0663', '9'.repeat(400), '', ' ');

// Whether v, read as a number, stays clear of the sizes between 17 and 2^31 blocks across, which
// would have the engine fill hundreds of megabytes; the hostile values reach past them cheaply.
function modest(v) {
    const n = typeof v === 'number' || typeof v === 'string' ? Math.abs(Number(v)) : 0;
    return !(n > 16 && n < 2147483648);
}

const anyValue = fc.jsonValue({maxDepth: 3});
const entry = fc.oneof(fc.integer({min: -2, max: 9}), hostile, anyValue);
const side = fc.oneof(fc.integer({min: -1, max: 7}), hostile, anyValue.filter(modest));

// A description that the engine plans: pieces that add up to the cells that hold a block, shared
// about evenly, and rules that may or may not leave an arrangement, on any layout.
const wellFormed = fc.record({
    height: fc.integer({min: 1, max: 6}), width: fc.integer({min: 1, max: 6}), n: fc.integer({min: 1, max: 9}),
    layout: fc.constantFrom(...LAYOUTS),
    seed: fc.integer({min: 0, max: 4294967295}),
    distance: fc.oneof({weight: 3, arbitrary: fc.constant(1)}, fc.integer({min: 2, max: 3})),
    offset: fc.nat(), holes: fc.array(fc.nat(), {maxLength: 4}),
    placed: fc.array(fc.tuple(fc.nat(), fc.nat()), {maxLength: 3}),
    family: fc.array(fc.constantFrom(0, 0, 0, 0, 1, 1, 2), {minLength: 9, maxLength: 9}),
    spread: fc.constantFrom(0, 0, 1, 2, 3),
}).map((g) => {
    const places = rowLengths(g.layout, g.height, g.width).flatMap((n, r) => Array.from({length: n}, (_, c) => r + ',' + c));
    const size = places.length, given = {};
    g.holes.forEach((k) => { given[places[k % size]] = -1; });
    g.placed.forEach(([k, p]) => { given[places[k % size]] = 1 + p % g.n; });
    const blocks = size - Object.values(given).filter((v) => v < 0).length;
    const pieces = Array(g.n).fill(0);
    for (let b = 0; b < blocks; b++)
        pieces[(b + g.offset) % g.n]++;
    const families = [1, 2].map((f) => g.family.slice(0, g.n).flatMap((k, i) => k === f ? [i + 1] : []))
        .filter((members) => members.length);
    return {height: g.height, width: g.width, pieces, seed: g.seed, distance: g.distance, families,
        fixed: cells(g.height, g.width, given, g.layout), layout: g.layout, spread: g.spread};
});

// Any description: each field any value or missing, sometimes no object at all, and sometimes one
// that the engine plans but for one field, so that values made to hurt reach the engine.
const description = fc.oneof(
    fc.tuple(wellFormed, fc.constantFrom(...FIELDS), fc.oneof(hostile, side, anyValue))
        .map(([d, field, value]) => ({...d, [field]: value})),
    fc.record({
        height: side, width: side, seed: entry, distance: entry,
        pieces: fc.oneof(fc.array(entry, {maxLength: 8}), anyValue),
        families: fc.oneof(fc.array(fc.oneof(fc.array(entry, {maxLength: 4}), anyValue), {maxLength: 3}), anyValue),
        fixed: fc.oneof(fc.array(fc.oneof(fc.array(entry, {maxLength: 7}), anyValue), {maxLength: 7}), anyValue),
        layout: fc.oneof(fc.constantFrom(...LAYOUTS), anyValue),
        spread: entry,
    }, {requiredKeys: []}),
    anyValue);

// What is wrong with a result of plan() as a whole, apart from whether it is right.
function resultProblem(r) {
    if (!STATUSES.includes(r.status))
        return 'status ' + r.status;
    if (typeof r.reason !== 'string' || r.reason.includes('\n') || (r.status === 'arranged') !== (r.reason === ''))
        return 'reason ' + JSON.stringify(r.reason);
    if (r.status === 'bad' && !(r.errors.length && r.errors.every((e) => FIELDS.includes(e.field) &&
        typeof e.message === 'string' && e.message.endsWith('.')) && r.reason === r.errors[0].message))
        return 'errors ' + JSON.stringify(r.errors);
    if (r.status === 'arranged' && !Array.isArray(r.grid))
        return 'grid ' + r.grid;
    if (r.spread !== undefined && !(r.status === 'arranged' && [1, 2, 3].includes(r.spread.radius) &&
        (r.spread.worst === null || r.spread.worst >= 0)))
        return 'spread ' + JSON.stringify(r.spread);
    return '';
}

// A plan whose grid is known, to see that nothing before it harmed the engine's memory.
const KNOWN = {height: 4, width: 5, pieces: [4, 4, 4, 4, 4], seed: 2010};
const KNOWN_GRID = [[3, 4, 5, 3, 4], [2, 1, 2, 1, 5], [4, 3, 5, 4, 3], [5, 1, 2, 1, 2]];

test('plan() gives a whole result for any value in any field, and never throws', async () => {
    const planner = await loaded;
    fc.assert(fc.property(description, (d) => {
        const r = planner.plan(d);
        assert.strictEqual(resultProblem(r), '', JSON.stringify(r));
    }), RUNS);
    assert.deepStrictEqual(planner.plan(KNOWN).grid, KNOWN_GRID);
});

test('plan() keeps every count, hole, fixed block and rule of a description it arranges', async () => {
    const planner = await loaded;
    fc.assert(fc.property(wellFormed, (d) => {
        const r = planner.plan(d);
        assert.strictEqual(resultProblem(r), '', JSON.stringify(r));
        assert.ok(['arranged', 'impossible'].includes(r.status), r.reason);
        if (r.status === 'arranged')
            assert.deepStrictEqual(planProblems(d, r.grid), []);
        if (r.status === 'arranged' && d.spread) {
            const worst = spreadFigure(r.grid, d.layout, d.families, d.spread);
            assert.ok(worst === null ? r.spread.worst === null : Math.abs(r.spread.worst - worst) < 1e-9,
                JSON.stringify([r.spread, worst]));
        }
    }), {numRuns: 300});
});

const PATTERN = 999999999, CELLS = 250000;

// A grid as the picture takes it in layout: rows in its shape (of one length, or on point an odd
// number of them, alternately one cell shorter), cells whole numbers from 0 to PATTERN, at most
// most of them (CELLS unless given), seen apart from the planner.
function pictured(grid, layout, most = CELLS) {
    const lengths = Array.isArray(grid) && Array.isArray(grid[0]) && layout === 'on-point'
        ? rowLengths(layout, Math.ceil(grid.length / 2), grid[0].length) : null;
    return Array.isArray(grid) && grid.every((row, r) => Array.isArray(row) &&
        row.length === (lengths ? lengths[r] : grid[0].length) &&
        row.every((v) => Number.isInteger(v) && v >= 0 && v <= PATTERN)) &&
        (!lengths || lengths.length === grid.length) && grid.length * (grid.length && grid[0].length) <= most;
}

// A character that XML cannot hold.
const NOT_XML = /[^\t\n\r\x20-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/u;

// The pattern numbers written inside the blocks of a picture, in order.
function blockNumbers(svg) {
    return [...svg.matchAll(/text-anchor="middle" fill="#[0-9A-F]{6}">(\d+)<\/text>/g)].map((m) => Number(m[1]));
}

const cell = fc.oneof({weight: 6, arbitrary: fc.integer({min: 0, max: 12})}, hostile, anyValue);
const rectangle = fc.tuple(fc.integer({min: 1, max: 7}), fc.integer({min: 1, max: 7})).chain(([h, w]) =>
    fc.array(fc.array(fc.integer({min: 0, max: 12}), {minLength: w, maxLength: w}), {minLength: h, maxLength: h}));
const long = Array(CELLS + 1).fill(1);
// rows on point: long and short by turns
const onPoint = fc.tuple(fc.integer({min: 1, max: 5}), fc.integer({min: 1, max: 6})).chain(([h, w]) =>
    fc.tuple(...rowLengths('on-point', h, w).map((n) =>
        fc.array(fc.integer({min: 0, max: 12}), {minLength: n, maxLength: n}))));
const grid = fc.oneof(rectangle, onPoint, fc.array(fc.array(cell, {maxLength: 7}), {maxLength: 7}), anyValue,
    fc.constantFrom([[1, 2], [3, 4, 5, 6, 7, 8, 9, 10]], [[3, 4, 5, 6, 7, 8, 9, 10], [1, 2]], [long], [[1], long],
        [[]], []));

const COLOURS = ['red', 'navy', '#0072b2', '#fc0', 'WHITE'];
// Names that would split a fabric's line, or hold what XML cannot: halves of a UTF-16 pair alone,
// noncharacters, control characters, markup.
const awkward = fc.constantFrom('a\n2 red b', '\ud800', '\udc00\ud800', '\uffff', '\ufffe\u0000', 'Navy & <white>');
const name = fc.oneof(fc.string({unit: 'binary', maxLength: 30}), awkward);
const goodFabrics = fc.uniqueArray(fc.record({
    pattern: fc.integer({min: 1, max: 12}), colour: fc.constantFrom(...COLOURS),
    name: fc.option(name, {nil: undefined}),
}), {selector: (f) => f.pattern, maxLength: 6});
// Whether fabrics are a list such as goodFabrics makes, which the picture must take.
function plain(fabrics) {
    const good = (f) => f !== null && typeof f === 'object' && Number.isInteger(f.pattern) && f.pattern >= 1 &&
        f.pattern <= 12 && COLOURS.includes(f.colour) &&
        (f.name === undefined || (typeof f.name === 'string' && f.name.length <= 30)) && f.photo === undefined;
    return Array.isArray(fabrics) && fabrics.every(good) &&
        new Set(fabrics.map((f) => f.pattern)).size === fabrics.length;
}

const fabric = fc.record({
    pattern: fc.oneof(fc.integer({min: 1, max: 12}), hostile, anyValue),
    colour: fc.oneof(fc.constantFrom(...COLOURS, 'red x', 'red\n2 blue', 'nocolour', '#12345', 'x'.repeat(33)),
        fc.string({unit: 'binary', maxLength: 10}), anyValue),
    name: fc.oneof(name, fc.constant('x'.repeat(201)), anyValue),
    photo: anyValue,
}, {requiredKeys: []});
const fabrics = fc.oneof(goodFabrics, fc.array(fabric, {maxLength: 6}), anyValue);

test('picture() draws what it can take, refuses the rest with one line, and never throws', async () => {
    const planner = await loaded;
    const used = () => planner.engine._heapused();
    planner.picture(KNOWN_GRID, []);
    const before = used();
    const layout = fc.oneof({weight: 4, arbitrary: fc.constantFrom(undefined, ...LAYOUTS)}, anyValue);
    fc.assert(fc.property(grid, fabrics, layout, (g, f, l) => {
        const r = l === undefined ? planner.picture(g, f) : planner.picture(g, f, {layout: l});
        const setting = [undefined, null, ''].includes(l) ? 'square' : l;
        assert.deepStrictEqual(Object.keys(r).sort(), ['error', 'svg', 'warning']);
        assert.ok([r.svg, r.warning, r.error].every((s) => typeof s === 'string') && !r.error.includes('\n'));
        assert.strictEqual(r.svg === '', r.error !== '', r.error);
        if (!LAYOUTS.includes(setting) || !pictured(g, setting)) {
            assert.notStrictEqual(r.error, '');
        } else if (r.svg) {
            assert.deepStrictEqual(blockNumbers(r.svg).sort(), g.flat().filter((p) => p > 0).sort());
            assert.doesNotMatch(r.svg, NOT_XML);
        } else {
            // a plan without blocks has no picture, and plain fabrics are always taken
            assert.ok(!(g.length && g[0].length) || !plain(f), r.error);
        }
    }), RUNS);
    planner.picture(KNOWN_GRID, []);
    assert.ok(used() - before <= SLACK, `the pictures left ${used() - before} bytes allocated`);
    assert.deepStrictEqual(planner.plan(KNOWN).grid, KNOWN_GRID);
});

test('spread() measures what it can take, refuses the rest with one line, and never throws', async () => {
    const planner = await loaded;
    const used = () => planner.engine._heapused();
    planner.spread(KNOWN_GRID, {radius: 1});
    const before = used();
    const layout = fc.oneof({weight: 4, arbitrary: fc.constantFrom(undefined, ...LAYOUTS)}, anyValue);
    const radius = fc.oneof({weight: 4, arbitrary: fc.constantFrom(1, 2, 3)}, entry);
    const families = fc.oneof({weight: 3, arbitrary: fc.constant(undefined)}, anyValue,
        fc.array(fc.array(fc.oneof(fc.integer({min: 1, max: 12}), hostile), {minLength: 1, maxLength: 3}), {maxLength: 3}));
    fc.assert(fc.property(grid, layout, radius, families, (g, l, k, f) => {
        const r = planner.spread(g, {layout: l, radius: k, families: f});
        const setting = [undefined, null, ''].includes(l) ? 'square' : l;
        if (r.error !== undefined) {
            assert.deepStrictEqual(Object.keys(r), ['error']);
            assert.ok(typeof r.error === 'string' && r.error !== '' && !r.error.includes('\n'), r.error);
            assert.ok(!(LAYOUTS.includes(setting) && [1, 2, 3].includes(k) && pictured(g, setting, Infinity) &&
                f === undefined), r.error);
            return;
        }
        assert.deepStrictEqual(Object.keys(r), ['radius', 'worst']);
        assert.ok(LAYOUTS.includes(setting) && pictured(g, setting, Infinity), JSON.stringify(r));
        // counted apart from the engine where the grid is small enough to count
        if (g.flat().length <= 100) {
            const worst = spreadFigure(g, setting, f, r.radius);
            assert.ok(worst === null ? r.worst === null : Math.abs(r.worst - worst) < 1e-9, JSON.stringify([r, worst]));
        }
    }), RUNS);
    planner.spread(KNOWN_GRID, {radius: 1});
    assert.ok(used() - before <= SLACK, `the spreads left ${used() - before} bytes allocated`);
});

test('the engine\'s memory stays level over 10,000 plans of every outcome', async () => {
    const planner = await loaded;
    const mix = [
        KNOWN,
        {height: 5, width: 6, pieces: [5, 5, 5, 5, 5, 1],
            fixed: cells(5, 6, {'0,0': -1, '0,5': -1, '2,3': -1, '4,5': -1, '1,1': 6, '3,4': 2, '4,0': 2})},
        {height: 6, width: 6, pieces: Array(12).fill(3), families: [[1, 2], [3, 4, 5]]},
        {height: 2, width: 2, pieces: [3, 1]},
        {height: 6, width: 6, pieces: Array(9).fill(4), distance: 2, families: [[1, 2]],
            fixed: cells(6, 6, {'0,0': 3})},
        {height: 1, width: 7, pieces: [1, 2, 2, 2], fixed: [[1, 0, 0, 0, 0, 0, 1]]},
        {height: 3, width: 3, pieces: [1, 1]},
        {height: 'x', width: 3, pieces: '1,1', families: 7},
        // past the page's largest side, refused before anything of its size is made
        {height: 70000, width: 70000, pieces: [1]},
        {height: 2147483647, width: 1, pieces: [2147483647]},
        {height: 5, width: 6, pieces: [8, 8, 7, 5], layout: 'hexagons', fixed: cells(5, 6, {'2,2': -1, '3,3': -1})},
        {height: 3, width: 3, pieces: [3, 3, 3, 2, 2], layout: 'on-point'},
        {height: 3, width: 3, pieces: [3, 3, 3], layout: 'on-point'},
        {height: 3, width: 3, pieces: [3, 3, 3], layout: 'hex'},
        {height: 6, width: 6, pieces: Array(9).fill(4), spread: 2, families: [[1, 2]]},
        {height: 3, width: 3, pieces: [3, 3, 3], spread: 4},
    ];
    const outcomes = ['arranged', 'arranged', 'arranged', 'impossible', 'impossible', 'impossible', 'total', 'bad',
        'bad', 'bad', 'arranged', 'arranged', 'total', 'bad', 'arranged', 'bad'];
    const run = (n) => {
        for (let i = 0; i < n; i++) {
            const r = planner.plan({...mix[i % mix.length], seed: i});
            assert.strictEqual(r.status, outcomes[i % mix.length], r.reason);
        }
    };
    run(mix.length * 10);
    const used = planner.engine._heapused(), heap = planner.engine.HEAP8.length;
    run(10000);
    assert.deepStrictEqual([planner.engine._heapused(), planner.engine.HEAP8.length], [used, heap]);
});
