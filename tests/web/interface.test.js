// interface.test.js: the page's JS interface under node: entries that are no whole number in
// range, the plan number, and the description's own helpers (sum, sharing, address).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');

const lib = library();
const loaded = lib.planner.load();
const ASK = 'please enter a whole number from 0 to 2147483647.';

test('each bad entry is named at its field and plans nothing', async () => {
    const planner = await loaded;
    const sample = {height: 2, width: 3, pieces: [1, 1, 2, 1, 1]};
    const table = [
        [{height: ''}, 'height', undefined, 'Empty: ' + ASK],
        [{height: '   '}, 'height', undefined, 'Empty: ' + ASK],
        [{width: 'abc'}, 'width', undefined, 'Not a whole number: ' + ASK],
        [{width: '3.5'}, 'width', undefined, 'Not a whole number: ' + ASK],
        [{width: 3.5}, 'width', undefined, 'Not a whole number: ' + ASK],
        [{width: '2x'}, 'width', undefined, 'Not a whole number: ' + ASK],
        [{width: '0x10'}, 'width', undefined, 'Not a whole number: ' + ASK],
        [{height: '-1'}, 'height', undefined, 'Negative: ' + ASK],
        [{height: '2147483648'}, 'height', undefined, 'Too large: ' + ASK],
        [{height: 1e21}, 'height', undefined, 'Not a whole number: ' + ASK],
        [{pieces: [1, 1, '', 1, 1]}, 'pieces', 2, 'Empty: ' + ASK],
        [{pieces: [1, 1, 2, 1, '-5']}, 'pieces', 4, 'Negative: ' + ASK],
        [{seed: '4294967296'}, 'seed', undefined, 'Too large: please enter a whole number from 0 to 4294967295.'],
        [{height: 70000, width: 70000, pieces: [1]}, 'width', undefined,
            'A quilt of 70000 x 70000 blocks is too large: the planner holds at most 2147483647 blocks.'],
    ];
    for (const [change, field, index, message] of table) {
        const result = planner.plan({...sample, ...change});
        const what = JSON.stringify(change);
        assert.strictEqual(result.errors.length, 1, what);
        assert.deepStrictEqual([result.errors[0].field, result.errors[0].index], [field, index], what);
        assert.strictEqual(result.reason, message, what);
        assert.strictEqual(result.grid, undefined, what);
    }
    const two = planner.plan({height: 'x', width: 3, pieces: [1, '?']});
    assert.deepStrictEqual(two.errors.map((e) => e.field), ['height', 'pieces']);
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

test('the running sum and the wrong total say how far off the pieces are', () => {
    const d = lib.describe;
    assert.strictEqual(d.tally(96, 100), '96 of 100 blocks: 4 to go');
    assert.strictEqual(d.tally(101, 100), '101 of 100 blocks: 1 too many');
    assert.strictEqual(d.tally(1, 1), '1 of 1 block');
    assert.strictEqual(d.wrongTotal(6, 5),
        'The quilt size is 6, but you specified a total number of 5 pieces: 1 piece missing.');
    assert.strictEqual(d.wrongTotal(2, 4294967294),
        'The quilt size is 2, but you specified a total number of 4294967294 pieces: 4294967292 pieces too many.');
});

test('sharing gives every block to a pattern, as evenly as they go', () => {
    const table = [[100, 3, [34, 33, 33]], [6, 6, [1, 1, 1, 1, 1, 1]], [2, 4, [1, 1, 0, 0]], [0, 2, [0, 0]],
        [5, 0, []], [40000, 7, [5715, 5715, 5714, 5714, 5714, 5714, 5714]]];
    for (const [size, n, want] of table)
        assert.deepStrictEqual(lib.describe.share(size, n), want, `${size} among ${n}`);
});

test('the address holds the description as typed, names and all', () => {
    const d = {
        height: '8', width: '10x', plan: '123',
        patterns: [{pieces: '40', colour: '#e69f00', name: 'Red, with dots & stripes #2'},
            {pieces: '', colour: '', name: 'Ünïcödé 布'}, {pieces: '40', colour: '', name: ''}]
    };
    const fragment = lib.describe.toFragment(d);
    assert.match(fragment, /^#[^#\s]*$/);
    assert.deepStrictEqual(lib.describe.fromFragment(fragment), d);
    assert.strictEqual(lib.describe.fromFragment(''), null);
    assert.strictEqual(lib.describe.fromFragment('#p=1,not-a-colour,x').patterns[0].colour, '');
});
