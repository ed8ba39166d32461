// interface.test.js: the page's JS interface under node: entries that are no whole number in
// range, the plan number, the quilter's rules (distance, families, fixed blocks and cells without a
// block) with plans checked apart from the engine, and the description's own helpers (sum,
// sharing, address, the plan as text).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');
const {planProblems, cells} = require('./plans.js');

// What the engine says of pieces that do not add up to the blocks, written here apart from it.
function wrongTotal(size, total) {
    const pieces = (n) => n + (n === 1 ? ' piece' : ' pieces');
    return `The quilt size is ${size}, but you specified a total number of ${total} pieces: ` +
        (total < size ? pieces(size - total) + ' missing.' : pieces(total - size) + ' too many.');
}

const lib = library();
const loaded = lib.planner.load();
// the page's and this interface's limits: 1 to 250 blocks a side, and no more pieces than the
// largest quilt holds blocks, 250 x 250 on point
const SIDE_ASK = (name) => `${name}: please enter a whole number of blocks, from 1 to 250.`;
const PIECES_ASK = (n) => `Pieces of pattern ${n}: please enter a whole number of pieces, from 0 to 124501.`;

test('each bad entry is named at its field and plans nothing', async () => {
    const planner = await loaded;
    const sample = {height: 2, width: 3, pieces: [1, 1, 2, 1, 1]};
    const table = [
        [{height: ''}, 'height', undefined, SIDE_ASK('Height')],
        [{height: '   '}, 'height', undefined, SIDE_ASK('Height')],
        [{width: 'abc'}, 'width', undefined, SIDE_ASK('Width')],
        [{width: '3.5'}, 'width', undefined, SIDE_ASK('Width')],
        [{width: 3.5}, 'width', undefined, SIDE_ASK('Width')],
        [{width: '2x'}, 'width', undefined, SIDE_ASK('Width')],
        [{width: '0x10'}, 'width', undefined, SIDE_ASK('Width')],
        [{height: '-1'}, 'height', undefined, 'Height: at least 1 block.'],
        [{height: 0}, 'height', undefined, 'Height: at least 1 block.'],
        [{width: '0'}, 'width', undefined, 'Width: at least 1 block.'],
        [{height: 250, width: 250, pieces: [62500]}, undefined, undefined, ''],
        [{height: 251}, 'height', undefined, 'Height: at most 250 blocks.'],
        [{width: '251'}, 'width', undefined, 'Width: at most 250 blocks.'],
        [{height: '2147483648'}, 'height', undefined, 'Height: at most 250 blocks.'],
        [{height: 1e21}, 'height', undefined, SIDE_ASK('Height')],
        [{pieces: [1, 1, '', 1, 1]}, 'pieces', 2, PIECES_ASK(3)],
        [{pieces: [1, 1, 2, 1, '-5']}, 'pieces', 4, 'Pieces of pattern 5: at least 0 pieces.'],
        [{pieces: [1, 124502, 2, 1, 1]}, 'pieces', 1, 'Pieces of pattern 2: at most 124501 pieces.'],
        [{pieces: '1,1,2,1,1'}, 'pieces', undefined, 'Not a list: please enter the pieces as a list of whole numbers.'],
        [{pieces: {0: 1}}, 'pieces', undefined, 'Not a list: please enter the pieces as a list of whole numbers.'],
        // a list or anything but text and numbers is no entry, even where its text reads as one
        [{pieces: [1, 1, [2], 1, 1]}, 'pieces', 2, PIECES_ASK(3)],
        [{pieces: [1, 1, 2, 1, true]}, 'pieces', 4, PIECES_ASK(5)],
        [{width: {}}, 'width', undefined, SIDE_ASK('Width')],
        [{seed: '4294967296'}, 'seed', undefined, 'Too large: please enter a whole number from 0 to 4294967295.'],
    ];
    for (const [change, field, index, message] of table) {
        const result = planner.plan({...sample, ...change});
        const what = JSON.stringify(change);
        if (!field) {
            assert.strictEqual(result.errors, undefined, what);
            continue;
        }
        assert.strictEqual(result.errors.length, 1, what);
        assert.deepStrictEqual([result.errors[0].field, result.errors[0].index], [field, index], what);
        assert.strictEqual(result.reason, message, what);
        assert.strictEqual(result.grid, undefined, what);
    }
    const two = planner.plan({height: 'x', width: 3, pieces: [1, '?']});
    assert.deepStrictEqual(two.errors.map((e) => e.field), ['height', 'pieces']);
    // what is no description at all has none of the entries
    for (const nothing of [null, 42, 'h=2', [], undefined]) {
        const result = planner.plan(nothing);
        assert.deepStrictEqual([result.status, result.errors.map((e) => e.field), result.reason],
            ['bad', ['height', 'width'], SIDE_ASK('Height')], String(nothing));
    }
});

test('entries are read as the dialogue reads them', async () => {
    const planner = await loaded;
    const result = planner.plan({height: ' +1 ', width: '03', pieces: ['1', '-0', 2], seed: '7'});
    assert.deepStrictEqual([result.status, result.grid, result.seed], ['arranged', [[3, 1, 3]], 7]);
});

test('a plan number gives its plan again, and a plan without one gets a number', async () => {
    const planner = await loaded;
    const d = {height: 12, width: 12, pieces: [36, 36, 36, 36]};
    const first = planner.plan(d);
    assert.strictEqual(first.status, 'arranged');
    assert.ok(Number.isInteger(first.seed) && first.seed >= 1 && first.seed <= 999999);
    assert.deepStrictEqual(planner.plan({...d, seed: first.seed}).grid, first.grid);
    const other = planner.plan({height: 12, width: 12, pieces: Array(12).fill(12), seed: 4294967295});
    assert.strictEqual(other.status, 'arranged');
    assert.notDeepStrictEqual(planner.plan({height: 12, width: 12, pieces: Array(12).fill(12), seed: 1}).grid,
        other.grid);
});

test('each bad rule is named at its field, with its place, and plans nothing', async () => {
    const planner = await loaded;
    const sample = {height: 2, width: 3, pieces: [1, 1, 2, 1, 1]};
    const zeros = [[0, 0, 0], [0, 0, 0]];
    const across = 'please enter the pattern numbers of the family, from 1 to 5.';
    const cell = 'please enter a pattern number from 1 to 5, 0 for a free cell or -1 for a cell without a block.';
    const table = [  // [change, field, place: index or [row, column], message]
        [{distance: 0}, 'distance', undefined, 'Too small: please enter a whole number from 1 to 16.'],
        [{distance: '-2'}, 'distance', undefined, 'Negative: please enter a whole number from 1 to 16.'],
        [{distance: 17}, 'distance', undefined, 'Too large: please enter a whole number from 1 to 16.'],
        [{distance: 1.5}, 'distance', undefined, 'Not a whole number: please enter a whole number from 1 to 16.'],
        [{families: [[]]}, 'families', 0, 'Empty: ' + across],
        [{families: [[1, 2], [6]]}, 'families', 1, 'No such pattern: ' + across],
        [{families: [[0, 1]]}, 'families', 0, 'No such pattern: ' + across],
        [{families: [['2', 'three']]}, 'families', 0, 'Not a whole number: ' + across],
        [{families: [[[2], 3]]}, 'families', 0, 'Not a whole number: ' + across],
        [{families: [[3, '+3']]}, 'families', 0, 'Pattern 3 is in this family twice.'],
        [{families: [[1, 2], [3, 2]]}, 'families', 1,
            'Pattern 2 is in another family already: a pattern belongs to one family at most.'],
        [{families: [[1], 2]}, 'families', 1, 'Not a list: ' + across],
        [{families: '1,2'}, 'families', undefined, 'Not a list: please enter the families as lists of pattern numbers.'],
        [{fixed: [[0, 0, 0], [0, 0, 6]]}, 'fixed', [1, 2], 'No such pattern: ' + cell],
        [{fixed: [[-2, 0, 0], [0, 0, 0]]}, 'fixed', [0, 0], 'No such pattern: ' + cell],
        [{fixed: [[0, 'x', 0], [0, 0, 0]]}, 'fixed', [0, 1], 'Not a whole number: ' + cell],
        [{fixed: [[0, 0, 0], ['', 0, 0]]}, 'fixed', [1, 0], 'Empty: ' + cell],
        [{fixed: [[0, 0, 0], [0, {}, 0]]}, 'fixed', [1, 1], 'Not a whole number: ' + cell],
        [{fixed: [[0, 0, 0]]}, 'fixed', [undefined, undefined],
            'The fixed blocks must come as 2 rows of 3 cells, one row for each row of the quilt.'],
        [{fixed: 'none'}, 'fixed', [undefined, undefined],
            'The fixed blocks must come as 2 rows of 3 cells, one row for each row of the quilt.'],
        [{fixed: [[0, 0, 0], [0, 0]]}, 'fixed', [1, undefined],
            'A row of the fixed blocks must have 3 cells, one for each block across the quilt.'],
        [{fixed: [[0, 0, 0], 0]}, 'fixed', [1, undefined],
            'A row of the fixed blocks must have 3 cells, one for each block across the quilt.'],
    ];
    for (const [change, field, place, message] of table) {
        const result = planner.plan({...sample, ...change});
        const what = JSON.stringify(change);
        const error = result.errors && result.errors[0];
        assert.deepStrictEqual([result.status, result.errors.length, error.field], ['bad', 1, field], what);
        assert.deepStrictEqual(field === 'fixed' ? [error.row, error.column] : error.index, place, what);
        assert.strictEqual(result.reason, message, what);
        assert.strictEqual(result.grid, undefined, what);
    }
    // the rules are checked beside the entries, and cells without a valid height beside them too
    const two = planner.plan({...sample, height: 'x', distance: 99, fixed: [[7]]});
    assert.deepStrictEqual(two.errors.map((e) => [e.field, e.row, e.column]),
        [['height', undefined, undefined], ['distance', undefined, undefined], ['fixed', 0, 0]]);
    assert.deepStrictEqual(planner.plan({...sample, height: 'x', fixed: [[0], 5]}).errors.map((e) => e.message),
        [SIDE_ASK('Height'),
            'A row of the fixed blocks must be a list of cells, one for each block across the quilt.']);
    assert.strictEqual(planner.plan({...sample, fixed: zeros}).status, 'arranged');
});

test('plans under each rule and their mix keep every rule and every fixed block', async () => {
    const planner = await loaded;
    const table = [
        {height: 9, width: 9, pieces: [9, 8, 8, 8, 8, 8, 8, 8, 8, 8], distance: 2},
        {height: 6, width: 6, pieces: Array(12).fill(3), families: [[1, 2], [3, 4, 5]]},
        {height: 5, width: 6, pieces: [5, 5, 5, 5, 5, 1],
            fixed: cells(5, 6, {'0,0': -1, '0,5': -1, '2,3': -1, '4,5': -1, '1,1': 6, '3,4': 2, '4,0': 2})},
        {height: 8, width: 8, pieces: [3, 3, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5], distance: 2, families: [[1, 2]],
            fixed: cells(8, 8, {'0,0': -1, '0,7': -1, '7,0': -1, '7,7': -1, '1,1': 3, '4,4': 1, '7,3': 2, '0,4': 2})},
    ];
    for (const d of table)
        for (const seed of [1, 2, 3]) {
            const result = planner.plan({...d, seed});
            const what = JSON.stringify(d) + ' seed ' + seed;
            assert.strictEqual(result.status, 'arranged', what + ': ' + result.reason);
            assert.deepStrictEqual(planProblems(d, result.grid), [], what);
        }
    // the rules' entries as text, read as the dialogue reads them
    const text = {height: 3, width: 4, pieces: ['2', '2', '2', '2', '3'], seed: 5, distance: ' 1 ',
        families: [['1', '+2']], fixed: [['-1', '0', '0', '0'], ['0', '+3', '0', '0'], ['0', '0', '0', '-0']]};
    const asNumbers = {...text, pieces: [2, 2, 2, 2, 3], distance: 1, families: [[1, 2]],
        fixed: [[-1, 0, 0, 0], [0, 3, 0, 0], [0, 0, 0, 0]]};
    const result = planner.plan(text);
    assert.strictEqual(result.status, 'arranged', result.reason);
    assert.deepStrictEqual(planProblems(asNumbers, result.grid), []);
    assert.deepStrictEqual(planner.plan(asNumbers).grid, result.grid);
});

const LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];

test('plans on each layout come in its rows and keep its neighbours, with every rule', async () => {
    const planner = await loaded;
    const table = [  // [layout, description]
        ...LAYOUTS.map((layout) => [layout, {height: 6, width: 7, pieces: layout === 'on-point'
            ? [15, 15, 14, 14, 14] : [11, 11, 10, 10]}]),
        ...LAYOUTS.map((layout) => [layout, {height: 8, width: 8, distance: 2, families: [[1, 2]],
            pieces: [4, 4, ...lib.describe.share(lib.describe.blockCount(layout, 8, 8) - 8, 9)]}]),
        ['hexagons', {height: 5, width: 6, pieces: [7, 7, 7, 6],
            fixed: cells(5, 6, {'0,0': -1, '2,3': -1, '4,5': -1, '1,1': 2, '3,4': 3})}],
        ['on-point', {height: 4, width: 5, pieces: [6, 6, 6, 6, 6],
            fixed: cells(4, 5, {'0,0': -1, '3,3': -1, '1,1': 2, '6,4': 3, '5,0': 1}, 'on-point')}],
        ['on-point', {height: 5, width: 1, pieces: [3, 2]}],
        ['offset-columns', {height: 1, width: 9, pieces: [5, 4]}],
    ];
    for (const [layout, d] of table)
        for (const seed of [1, 2]) {
            const result = planner.plan({...d, layout, seed});
            const what = layout + ' ' + JSON.stringify(d) + ' seed ' + seed;
            assert.strictEqual(result.status, 'arranged', what + ': ' + result.reason);
            assert.deepStrictEqual(planProblems({...d, layout}, result.grid), [], what);
        }
    // the layout left out, or given as nothing, is the square
    const square = {height: 5, width: 5, pieces: [7, 6, 6, 6], seed: 4};
    for (const layout of [undefined, null, '', 'square'])
        assert.deepStrictEqual(planner.plan({...square, layout}), planner.plan(square), String(layout));
});

test('a layout that is none, and fixed cells or pieces that do not fit the layout, are named', async () => {
    const planner = await loaded;
    const layouts = 'please choose square, offset-rows, offset-columns, hexagons or on-point.';
    const table = [  // [description, field, row, message]
        [{layout: 'triangles'}, 'layout', undefined, 'No such layout: ' + layouts],
        [{layout: 'Square'}, 'layout', undefined, 'No such layout: ' + layouts],
        [{layout: 3}, 'layout', undefined, 'No such layout: ' + layouts],
        [{layout: ['hexagons']}, 'layout', undefined, 'No such layout: ' + layouts],
        // the rows of the square given for a quilt on point, and the other way round
        [{layout: 'on-point', fixed: cells(2, 3, {})}, 'fixed', undefined,
            'The fixed blocks must come as 3 rows of 3 and 2 cells by turns, one row for each row of the quilt.'],
        [{layout: 'on-point', fixed: [[0, 0, 0], [0, 0, 0], [0, 0, 0]]}, 'fixed', 1,
            'A row of the fixed blocks must have 2 cells, one for each block across the quilt.'],
        [{layout: 'hexagons', fixed: cells(2, 3, {}, 'on-point')}, 'fixed', undefined,
            'The fixed blocks must come as 2 rows of 3 cells, one row for each row of the quilt.'],
    ];
    for (const [change, field, row, message] of table) {
        const result = planner.plan({height: 2, width: 3, pieces: [4, 4], ...change});
        const what = JSON.stringify(change);
        assert.deepStrictEqual([result.status, result.errors.map((e) => [e.field, e.row]), result.reason],
            ['bad', [[field, row]], message], what);
    }
    // a bad layout leaves the fixed cells' shape unchecked, and their values checked
    assert.deepStrictEqual(planner.plan({height: 2, width: 3, pieces: [6], layout: 'x', fixed: [[9]]}).errors
        .map((e) => [e.field, e.row, e.column]), [['layout', undefined, undefined], ['fixed', 0, 0]]);
    const totals = [  // [layout, pieces, fixed, blocks]
        ['on-point', [7, 6], undefined, 8],
        ['on-point', [4, 4], cells(2, 3, {'1,0': -1, '2,2': -1}, 'on-point'), 6],
        ['on-point', [1], undefined, 2, 1, 2],
        ['hexagons', [4, 4], undefined, 6],
        ['offset-columns', [2, 2], cells(2, 3, {'0,0': -1}), 5],
    ];
    for (const [layout, pieces, fixed, blocks, height = 2, width = 3] of totals) {
        const result = planner.plan({height, width, pieces, fixed, layout});
        const total = pieces.reduce((a, b) => a + b, 0);
        assert.deepStrictEqual([result.status, result.reason], ['total', wrongTotal(blocks, total)],
            layout + ' ' + JSON.stringify(fixed));
    }
    // on point as elsewhere a side holds 250 blocks at most, though its rows are twice as many
    assert.deepStrictEqual(planner.plan({height: 251, width: 3, pieces: [1], layout: 'on-point'}).errors,
        [{status: 'bad', field: 'height', index: undefined, message: 'Height: at most 250 blocks.'}]);
});

test('the pieces must add up to the cells that hold a block', async () => {
    const planner = await loaded;
    const d = {height: 2, width: 3, fixed: [[0, -1, 0], [-1, 1, 0]], seed: 1};
    const fits = {...d, pieces: [1, 1, 2]};
    assert.deepStrictEqual(planProblems(fits, planner.plan(fits).grid), []);
    const table = [
        [[2, 2, 2], 'The quilt size is 4, but you specified a total number of 6 pieces: 2 pieces too many.'],
        [[1, 1, 1], 'The quilt size is 4, but you specified a total number of 3 pieces: 1 piece missing.'],
    ];
    for (const [pieces, reason] of table) {
        const result = planner.plan({...d, pieces});
        assert.deepStrictEqual([result.status, result.reason, result.grid], ['total', reason, undefined]);
    }
});

test('blocks placed by hand can make a plan impossible, with the reason', async () => {
    const planner = await loaded;
    const table = [
        [{height: 1, width: 7, pieces: [1, 2, 2, 2], fixed: [[1, 0, 0, 0, 0, 0, 1]]},
            'pattern 1 has 1 piece, but 2 blocks of it are placed by hand.'],
        [{height: 2, width: 8, pieces: [1, 1, 14], fixed: [[3, 3, 3, 3, 3, 3, 3, 3], [3, 3, 3, 3, 3, 3, 3, 0]]},
            'pattern 3 has 14 pieces, but 15 blocks of it are placed by hand.'],
        [{height: 2, width: 3, pieces: [2, 2, 2], fixed: [[0, 0, 0], [0, 2, 2]]},
            'the blocks placed by hand in row 2, column 2 and row 2, column 3 are twins of pattern 2 and touch.'],
        [{height: 3, width: 9, pieces: Array(9).fill(3), distance: 2, families: [[1, 2]],
            fixed: cells(3, 9, {'0,0': 1, '2,2': 2})},
            'the blocks placed by hand in row 1, column 1 and row 3, column 3 are of patterns 1 and 2, one family, ' +
            'with fewer than 2 blocks between them.'],
    ];
    for (const [d, reason] of table) {
        const result = planner.plan(d);
        assert.deepStrictEqual([result.status, result.reason, result.grid],
            ['impossible', 'No arrangement is possible: ' + reason, undefined], JSON.stringify(d));
    }
});

test('rules that ask nothing give the very plans of a description without them', async () => {
    const planner = await loaded;
    // taken from the page's engine since it mixes every plan, without rules
    const before = [
        [{height: 4, width: 5, pieces: [4, 4, 4, 4, 4], seed: 2010},
            [[3, 4, 5, 3, 4], [2, 1, 2, 1, 5], [4, 3, 5, 4, 3], [5, 1, 2, 1, 2]]],
        [{height: 3, width: 7, pieces: [5, 5, 5, 3, 3], seed: 99},
            [[2, 3, 1, 3, 2, 5, 2], [1, 4, 5, 4, 1, 4, 3], [2, 3, 1, 3, 2, 5, 1]]],
    ];
    for (const [d, grid] of before)
        assert.deepStrictEqual(planner.plan(d).grid, grid, JSON.stringify(d));
    const descriptions = [...before.map(([d]) => d), {height: 12, width: 12, pieces: Array(12).fill(12), seed: 7},
        {height: 3, width: 7, pieces: [8, 5, 5, 2, 1], seed: 1}];
    for (const d of descriptions) {
        const plain = planner.plan(d);
        const zeros = cells(d.height, d.width, {});
        for (const rules of [{distance: 1}, {families: []}, {families: [[1], [3]]}, {fixed: zeros},
            {distance: '1', families: [], fixed: zeros}]) {
            const what = JSON.stringify(d) + ' with ' + JSON.stringify(rules);
            assert.deepStrictEqual(planner.plan({...d, ...rules}), plain, what);
        }
    }
});

test('the picture refuses, in one line, a grid or fabrics that it cannot take', async () => {
    const planner = await loaded;
    const cell = ', not a pattern number from 1 to 999999999 or 0 for a cell without a block';
    const colour = ', is not a colour (give a CSS colour name, #RGB or #RRGGBB)';
    const grid = [[1, 2], [2, 1]];
    const table = [  // [grid, fabrics, error]
        // a longer row would be written past the rows before it, a shorter one leave cells unset
        [[[1, 2], [3, 4, 5, 6, 7, 8, 9, 10]], [], 'row 2 has 8 cells, but row 1 has 2'],
        [[[1, 2, 3], [4]], [], 'row 2 has 1 cell, but row 1 has 3'],
        ['1 2', [], 'the plan is not a list of rows'],
        [[[1], 2], [], 'row 2 of the plan is not a list of cells'],
        [[[1, 1.5]], [], 'row 1, column 2 holds 1.5' + cell],
        [[[1], [-1]], [], 'row 2, column 1 holds -1' + cell],
        [[['3']], [], 'row 1, column 1 holds "3"' + cell],
        [[[1e9]], [], 'row 1, column 1 holds 1000000000' + cell],
        [[Array(250001).fill(1)], [],
            'a plan of 1 x 250001 blocks is too large for the picture, which holds at most 250000 blocks'],
        [grid, {pattern: 1, colour: 'red'}, 'the fabrics are not a list'],
        [grid, [null], 'fabric 1: not a {pattern, colour, name} object'],
        [grid, [{colour: 'red'}], 'fabric 1: no pattern number'],
        // a pattern or a colour that would split the fabric's line into two fabrics
        [grid, [{pattern: '1 red x\n2', colour: 'blue'}],
            'fabric 1: the pattern "1 red x\\n2" is not a pattern number from 1 to 999999999'],
        [grid, [{pattern: 1, colour: 'red\n2 blue'}], 'fabric 1: the colour of pattern 1, "red\\n2 blue"' + colour],
        [grid, [{pattern: 1, colour: 'red x'}], 'fabric 1: the colour of pattern 1, "red x"' + colour],
        [grid, [{pattern: 1, colour: ['red']}], 'fabric 1: the colour of pattern 1, a list' + colour],
        [grid, [{pattern: 1}], 'fabric 1: pattern 1 has no colour'],
        [grid, [{pattern: 1, colour: 'red', name: 7}], 'fabric 1: the name of pattern 1 is not text'],
        [grid, [{pattern: 1, colour: 'red', name: 'x'.repeat(201)}],
            'fabric 1: the name of pattern 1 is longer than 200 characters'],
        [grid, [{pattern: 2, colour: 'red'}, {pattern: 1, colour: 'red'}, {pattern: 2, colour: 'blue'}],
            'fabric 3: pattern 2 is given a second time'],
        // the drawing's own error names the fabric by its place in the list, though the fabric of a
        // pattern outside the plan never reaches it
        [grid, [{pattern: 9, colour: 'red'}, {pattern: 2, colour: 'nocolour'}],
            'fabric 2: unknown colour name "nocolour" (give a CSS colour name, #RGB or #RRGGBB)'],
    ];
    for (const [g, fabrics, error] of table)
        assert.deepStrictEqual(planner.picture(g, fabrics), {svg: '', warning: '', error},
            JSON.stringify([g, fabrics]).slice(0, 80));
});

test('a fabric\'s name keeps to its line of the legend, and fields that the picture does not use are left alone',
    async () => {
        const planner = await loaded;
        const {svg, error} = planner.picture([[1, 2], [2, 1]],
            [{pattern: 1, colour: 'navy', name: 'Navy\n2 red Red\u0000', photo: 'data:image/png;base64,AAAA'},
                {pattern: 7, colour: 'nocolour', name: 'not in the plan'},
                {pattern: 2, colour: 'white', name: 'a\ud800b\ufdd0c\u{1fffe}d\u{10ffff}e\u{1f9f5}'}]);
        assert.strictEqual(error, '');
        const legend = [...svg.matchAll(/font-size="13" fill="#000000">([^<]*)</g)].map((m) => m[1]);
        assert.deepStrictEqual(legend, ['Pattern 1, Navy 2 red Red: 2 blocks',
            'Pattern 2, a\ufffdb\ufffdc\ufffdd\ufffde\u{1f9f5}: 2 blocks']);
    });

test('the running sum and the wrong total say how far off the pieces are', async () => {
    const d = lib.describe, planner = await loaded;
    assert.strictEqual(d.tally(96, 100), '96 of 100 blocks: 4 to go');
    assert.strictEqual(d.tally(101, 100), '101 of 100 blocks: 1 too many');
    assert.strictEqual(d.tally(1, 1), '1 of 1 block');
    assert.strictEqual(planner.plan({height: 2, width: 3, pieces: [5]}).reason,
        'The quilt size is 6, but you specified a total number of 5 pieces: 1 piece missing.');
    assert.strictEqual(planner.plan({height: 1, width: 2, pieces: [124501, 124501]}).reason,
        'The quilt size is 2, but you specified a total number of 249002 pieces: 249000 pieces too many.');
});

test('the plan as text prints a cell without a block as the blanks of a number', () => {
    assert.strictEqual(lib.describe.planText([[1, 0, 3], [0, 100, 0], [12, 5, 0]]),
        'HERE IS YOUR QUILT PATTERN\n--------------------------\n01    03 \n   100    \n12 05    \n');
});

test('sharing gives every block to a pattern, as evenly as they go', () => {
    const table = [[100, 3, [34, 33, 33]], [6, 6, [1, 1, 1, 1, 1, 1]], [2, 4, [1, 1, 0, 0]], [0, 2, [0, 0]],
        [5, 0, []], [40000, 7, [5715, 5715, 5714, 5714, 5714, 5714, 5714]]];
    for (const [size, n, want] of table)
        assert.deepStrictEqual(lib.describe.share(size, n), want, `${size} among ${n}`);
});

test('the address holds the description as typed, names and all', async () => {
    const planner = await loaded;
    const read = (fragment) => planner.readFragment(fragment).description;
    const d = {
        height: '8', width: '10x', plan: '123',
        patterns: [{pieces: '40', colour: '#e69f00', name: 'Red, with dots & stripes #2'},
            {pieces: '', colour: '', name: 'Ünïcödé 布'}, {pieces: '40', colour: '', name: ''}]
    };
    const fragment = lib.describe.toFragment(d);
    assert.match(fragment, /^#[^#\s]*$/);
    assert.deepStrictEqual(read(fragment), d);
    assert.strictEqual(read(''), null);
    assert.strictEqual(read('#p=1,not-a-colour,x').patterns[0].colour, '');
});
