// spread.test.js: plans spread evenly through the JS interface under node: the spread as plan()
// takes it and what it refuses, the figure that a plan and spread() give against one found apart
// from the engine (plans.js) on every layout, with families and cells without a block, the plans
// keeping every rule, and the words of a patch and of the plan's spread line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');
const {planProblems, cells, spreadFigure} = require('./plans.js');

const lib = library();
const loaded = lib.planner.load();
const LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];
const NO_SPREAD = 'No such spread: please choose 0 (off), 1, 2 or 3.';

// the figure to two decimals, as the engine's line gives it
const near = (a, b) => Math.abs(a - b) < 1e-9;

test('the spread is 0 to 3, as a number or text; anything else is named at its field', async () => {
    const planner = await loaded;
    const d = {height: 6, width: 6, pieces: [9, 9, 9, 9], seed: 3};
    for (const spread of [4, -1, '4', 'two', 1.5, '1.5', [2], true, {}, 'off']) {
        const result = planner.plan({...d, spread});
        assert.deepStrictEqual([result.status, result.errors.map((e) => e.field), result.reason, result.grid],
            ['bad', ['spread'], NO_SPREAD, undefined], JSON.stringify(spread));
    }
    // a bad spread is named beside the other bad entries
    assert.deepStrictEqual(planner.plan({...d, height: 'x', spread: 9}).errors.map((e) => e.field), ['height', 'spread']);
    const plain = planner.plan(d);
    for (const spread of [undefined, null, '', 0, '0', ' -0 '])
        assert.deepStrictEqual(planner.plan({...d, spread}), plain, JSON.stringify(spread));
    for (const [spread, radius] of [[1, 1], ['2', 2], [' +3 ', 3], ['03', 3]]) {
        const result = planner.plan({...d, spread});
        assert.deepStrictEqual([result.status, result.spread.radius], ['arranged', radius], JSON.stringify(spread));
        assert.deepStrictEqual(result, planner.plan({...d, spread: radius}), JSON.stringify(spread));
    }
});

test('a plan spread evenly keeps every rule, and its figure is the one counted apart from the engine', async () => {
    const planner = await loaded;
    const describe = lib.describe;
    const table = [];
    for (const layout of LAYOUTS) {
        const blocks = describe.blockCount(layout, 12, 12);
        for (const spread of [1, 2, 3])
            table.push({layout, height: 12, width: 12, pieces: describe.share(blocks, 6), spread});
        // two families, a panel of cells without a block and a block placed by hand; twins further apart
        const fixed = cells(12, 12, {'0,0': -1, '0,1': -1, '1,0': -1, '5,6': 3}, layout);
        const rest = describe.share(blocks - 3 - 36, 7);
        table.push({layout, height: 12, width: 12, families: [[1, 2], [5, 6, 7]], fixed, spread: 2,
            pieces: [6, 6, rest[0], rest[1], 8, 8, 8, ...rest.slice(2)]});
        table.push({layout, height: 12, width: 12, distance: 2, spread: 3, pieces: describe.share(blocks, 12)});
    }
    for (const d of table) {
        const what = JSON.stringify({...d, fixed: undefined});
        const result = planner.plan({...d, seed: 5});
        assert.strictEqual(result.status, 'arranged', what + ': ' + result.reason);
        assert.deepStrictEqual(planProblems(d, result.grid), [], what);
        const worst = spreadFigure(result.grid, d.layout, d.families, d.spread);
        assert.ok(worst !== null && near(result.spread.worst, worst), `${what}: ${result.spread.worst} for ${worst}`);
        assert.deepStrictEqual(result.spread, {radius: d.spread, worst: result.spread.worst}, what);
        assert.deepStrictEqual(planner.spread(result.grid, {layout: d.layout, families: d.families, radius: d.spread}),
            result.spread, what);
        // the same plan number without the spread lies less evenly
        const plain = planner.plan({...d, seed: 5, spread: 0});
        assert.ok(spreadFigure(plain.grid, d.layout, d.families, d.spread) > worst, what);
    }
});

test('spread() measures any grid, whatever its pattern numbers, and a quilt without a whole patch has no figure',
    async () => {
        const planner = await loaded;
        // twins side by side, as a wall may hold them after a swap, and a pattern with a large number
        const grid = [[1, 1, 2, 3, 4], [2, 3, 4, 1, 2], [999999999, 4, 1, 2, 3], [3, 4, 1, 2, 3], [1, 2, 3, 4, 1]];
        const renamed = grid.map((row) => row.map((p) => ({1: 7, 2: 3, 3: 12, 999999999: 1}[p] || p)));
        for (const layout of LAYOUTS.filter((l) => l !== 'on-point'))
            for (const radius of [1, 2]) {
                const what = `${layout} radius ${radius}`;
                const got = planner.spread(grid, {layout, radius, families: [[1, 999999999]]});
                assert.ok(near(got.worst, spreadFigure(grid, layout, [[1, 999999999]], radius)), what);
                assert.deepStrictEqual(planner.spread(renamed, {layout, radius, families: [[7, 1]]}), got, what);
                // a family's patterns that the grid does not hold change nothing
                assert.deepStrictEqual(planner.spread(grid, {layout, radius: String(radius),
                    families: [[1, 999999999, 40], [41, 42]]}), got, what);
                assert.ok(near(planner.spread(grid, {layout, radius}).worst, spreadFigure(grid, layout, [], radius)), what);
            }
        // blocks of three patterns in the rows of a layout, 0 in the cells of holes ("row,column")
        const filled = (height, width, layout, holes = []) => cells(height, width, {}, layout).map((row, r) =>
            row.map((_, c) => holes.includes(r + ',' + c) ? 0 : 1 + (r + c) % 3));
        const table = [  // [grid, layout, radius]: no patch lies whole, or every one holds a cell without a block
            [filled(4, 4, 'square'), 'square', 2],
            [filled(7, 7, 'square', ['1,1']), 'square', 3],
            [filled(5, 5, 'hexagons', ['2,2']), 'hexagons', 2],
            [filled(3, 3, 'on-point'), 'on-point', 2],
            [[], 'square', 1],
            [[[], []], 'square', 1],
        ];
        for (const [g, layout, radius] of table) {
            const what = `${layout} ${JSON.stringify(g)}`;
            assert.deepStrictEqual(planner.spread(g, {layout, radius}), {radius, worst: null}, what);
            assert.strictEqual(spreadFigure(g, layout, [], radius), null, what);
        }
        // one patch that is the whole quilt holds every share exactly, and a row more gives two patches
        assert.deepStrictEqual(planner.spread(filled(5, 5, 'square'), {radius: 2}), {radius: 2, worst: 0});
        const taller = planner.spread(filled(6, 5, 'square'), {radius: 2}).worst;
        assert.ok(taller > 0 && near(taller, spreadFigure(filled(6, 5, 'square'), 'square', [], 2)), String(taller));
        // a plan too small for its patches says so
        assert.deepStrictEqual(planner.plan({height: 3, width: 4, pieces: [3, 3, 3, 3], spread: 2, seed: 1}).spread,
            {radius: 2, worst: null});
    });

test('spread() refuses, in one line, what it cannot take', async () => {
    const planner = await loaded;
    const grid = [[1, 2], [2, 1]];
    const number = ' is not a pattern number from 1 to 999999999';
    const table = [  // [grid, options, error]
        [grid, {radius: 0}, 'the radius 0 is not 1, 2 or 3'],
        [grid, {radius: 4}, 'the radius 4 is not 1, 2 or 3'],
        [grid, {radius: 'x'}, 'the radius "x" is not 1, 2 or 3'],
        [grid, {}, 'the radius undefined is not 1, 2 or 3'],
        [grid, null, 'the radius undefined is not 1, 2 or 3'],
        [grid, {radius: 1, layout: 'triangles'},
            'the layout "triangles" is not one of square, offset-rows, offset-columns, hexagons, on-point'],
        ['1 2', {radius: 1}, 'the plan is not a list of rows'],
        [[[1, 2], [1]], {radius: 1}, 'row 2 has 1 cell, but row 1 has 2'],
        [[[1, 2], [2, 1]], {radius: 1, layout: 'on-point'}, 'row 2 has 2 cells, but a short row on point has 1'],
        [[[1, -1]], {radius: 1}, 'row 1, column 2 holds -1, not a pattern number from 1 to 999999999 or 0 for a cell ' +
            'without a block'],
        [grid, {radius: 1, families: '1,2'}, 'the families are not a list'],
        [grid, {radius: 1, families: [[1], []]}, 'family 2: not a list of pattern numbers'],
        [grid, {radius: 1, families: [3]}, 'family 1: not a list of pattern numbers'],
        [grid, {radius: 1, families: [[1, 0]]}, 'family 1: 0' + number],
        [grid, {radius: 1, families: [[1, 'two']]}, 'family 1: "two"' + number],
        [grid, {radius: 1, families: [[2, '+2']]}, 'family 1: pattern 2 is in it twice'],
        [grid, {radius: 1, families: [[1, 2], [3, 1]]}, 'family 2: pattern 1 is in family 1 already'],
    ];
    for (const [g, options, error] of table)
        assert.deepStrictEqual(planner.spread(g, options), {error}, JSON.stringify([g, options]));
});

test('a patch and the plan\'s spread line in the engine\'s words, on every layout', async () => {
    const planner = await loaded;
    const table = [  // [layout, radius, patch, the line's patch]
        ['square', 1, '3 x 3 blocks', '3 x 3 patch'],
        ['square', 3, '7 x 7 blocks', '7 x 7 patch'],
        ['on-point', 2, '5 x 5 blocks', '5 x 5 patch'],
        ['hexagons', 1, '7 hexagons', 'patch of 7 hexagons'],
        ['hexagons', 2, '19 hexagons', 'patch of 19 hexagons'],
        ['offset-rows', 3, '37 blocks', 'patch of 37 blocks'],
        ['offset-columns', 2, '19 blocks', 'patch of 19 blocks'],
        [undefined, 2, '5 x 5 blocks', '5 x 5 patch'],
    ];
    for (const [layout, radius, patch, line] of table) {
        assert.strictEqual(planner.patchName(layout, radius), patch);
        assert.strictEqual(planner.spreadLine(layout, String(radius), 1.2),
            `Spread: every ${line} holds each pattern's share to within 1.2 blocks`);
        assert.strictEqual(planner.spreadLine(layout, radius, null),
            `Spread: the quilt is too small for a whole ${line}`);
    }
    assert.strictEqual(planner.spreadLine('square', 1, 1), 'Spread: every 3 x 3 patch holds each pattern\'s share to ' +
        'within 1 block');
    assert.strictEqual(planner.spreadLine('square', 1, 0.456), 'Spread: every 3 x 3 patch holds each pattern\'s share ' +
        'to within 0.46 blocks');
    for (const [layout, radius, worst] of [['triangles', 1, 1], ['square', 0, 1], ['square', 4, 1], ['square', 1, -1],
        ['square', 1, NaN], ['square', 1, '1'], ['square', 1, undefined]]) {
        const what = JSON.stringify([layout, radius, worst]);
        assert.strictEqual(planner.spreadLine(layout, radius, worst), '', what);
        if (worst === 1)
            assert.strictEqual(planner.patchName(layout, radius), '', what);
    }
});

test('the picture takes a line for under its legend, kept to one line, and refuses what is none', async () => {
    const planner = await loaded;
    const grid = [[1, 2], [2, 1]];
    const table = [  // [note, error]
        [7, 'the note is not text'],
        [['a'], 'the note is not text'],
        ['x'.repeat(201), 'the note is longer than 200 characters'],
    ];
    for (const [note, error] of table)
        assert.deepStrictEqual(planner.picture(grid, [], {note}), {svg: '', warning: '', error}, JSON.stringify(note));
    for (const note of [undefined, null, '', 'Spread: every 3 x 3 patch', 'two\nlines \u0000 and a\ud800 half'])
        assert.strictEqual(planner.picture(grid, [], {note}).error, '', JSON.stringify(note));
});
