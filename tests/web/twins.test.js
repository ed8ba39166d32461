// twins.test.js: patterns with rules of their own through the page's JS interface under node: the
// twins list's bad entries at their field, plans on every layout checked apart from the engine
// (plans.js), the hint of a description that cannot be planned, and the rules in the address.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');
const {planProblems} = require('./plans.js');

const lib = library();
const loaded = lib.planner.load();
const sample = {height: 8, width: 10, pieces: [40, 10, 10, 10, 10], seed: 3};

test('bad twins are named at their field with the pattern', async () => {
    const planner = await loaded;
    const table = [
        [[{distance: 17}, null, null, null, null], 0, 'Too large: please enter a whole number from 0 to 16.'],
        [[null, {distance: -1}, null, null, null], 1, 'Negative: please enter a whole number from 0 to 16.'],
        [[null, null, {distance: 'x'}, null, null], 2, 'Not a whole number: please enter a whole number from 0 to 16.'],
        [[{distance: 1, group: 2}, null, null, null, null], 0,
            'A group is for twins that may touch: please set their distance to 0.'],
        [[{distance: 0, group: 6}, null, null, null, null], 0, 'Too large: please enter a whole number from 2 to 5.'],
        [[{distance: 0, group: 1}, null, null, null, null], 0, 'Too small: please enter a whole number from 2 to 5.'],
        [[null, null, null, null, 3], 4, 'Not a rule: please give {distance} or {distance: 0, group}.'],
        [[null, null], undefined, 'Not a list of 5: please give each pattern null or its own rule for its twins.'],
        ['0', undefined, 'Not a list of 5: please give each pattern null or its own rule for its twins.'],
    ];
    for (const [twins, index, message] of table) {
        const result = planner.plan({...sample, twins});
        assert.strictEqual(result.status, 'bad', JSON.stringify(twins));
        assert.deepStrictEqual(result.errors, [{status: 'bad', field: 'twins', index, message}], JSON.stringify(twins));
    }
});

test('own rules plan on every layout, each plan kept to them', async () => {
    const planner = await loaded;
    const table = [
        {...sample, twins: [{distance: 0, group: 2}, null, null, null, null]},
        {...sample, twins: [{distance: '0'}, null, null, null, {distance: 2}]},
        {height: 8, width: 9, pieces: [30, 14, 14, 14], layout: 'hexagons', twins: [{distance: 0, group: 3}, null, null, null]},
        {height: 8, width: 9, pieces: [30, 14, 14, 14], layout: 'offset-rows', twins: [{distance: 0, group: 4}, null, null, null]},
        {height: 9, width: 8, pieces: [30, 14, 14, 14], layout: 'offset-columns', twins: [{distance: 0}, null, null, null]},
        {height: 6, width: 6, pieces: [30, 8, 8, 8, 7], layout: 'on-point', families: [[2, 3]],
            twins: [{distance: 0, group: 2}, null, null, null, null]},
        {height: 6, width: 6, pieces: [9, 9, 17], twins: [null, null, {distance: 0, group: 2}],
            fixed: [[3, 3, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0], [0, 0, 0, -1, 0, 0], [0, 0, 0, 0, 0, 0],
                [0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0]]},
    ];
    for (const description of table) {
        const result = planner.plan(description);
        assert.strictEqual(result.status, 'arranged', JSON.stringify(description) + ' ' + result.reason);
        const twins = description.twins.map((t) => t && {distance: Number(t.distance), group: t.group});
        assert.deepStrictEqual(planProblems({...description, twins}, result.grid), [], JSON.stringify(description));
    }
});

test('a description that cannot be planned names the change that plans, which plans', async () => {
    const planner = await loaded;
    const result = planner.plan(sample);
    assert.strictEqual(result.status, 'impossible');
    assert.strictEqual(result.hint, 'Give pattern 1 at most 20 pieces, sharing the other 20 among the other patterns: that plans.');
    const changed = planner.plan({...sample, pieces: [20, 15, 15, 15, 15]});
    assert.strictEqual(changed.status, 'arranged');
    const pairs = planner.plan({height: 7, width: 3, pieces: [10, 6, 3, 2], seed: 1});
    assert.strictEqual(pairs.hint, "Let pattern 1's twins touch in pairs: that plans.");
    const planned = planner.plan({height: 7, width: 3, pieces: [10, 6, 3, 2], seed: 1,
        twins: [{distance: 0, group: 2}, null, null, null]});
    assert.strictEqual(planned.status, 'arranged');
    assert.strictEqual(planner.plan({height: 2, width: 2, pieces: [3, 1], seed: 1,
        twins: [{distance: 0, group: 2}, null]}).hint, undefined);
    assert.strictEqual(planner.plan({...sample, twins: [{distance: 0, group: 2}, null, null, null, null]}).hint,
        undefined);
});

test('the address keeps each pattern\'s own rule, and one from before them reads as it did', async () => {
    const d = lib.describe, planner = await loaded;
    const fromFragment = (fragment) => planner.readFragment(fragment).description;
    const description = {height: '8', width: '10', plan: '3', patterns: [
        {pieces: '40', colour: '', name: 'Background', twins: '0,2'},
        {pieces: '10', colour: '', name: '', twins: ''}, {pieces: '30', colour: '', name: '', twins: '3'}]};
    const fragment = d.toFragment(description);
    assert.match(fragment, /&t=0%2C2&t=&t=3&/);
    assert.deepStrictEqual(fromFragment(fragment).patterns.map((p) => p.twins), ['0,2', '', '3']);
    assert.deepStrictEqual(d.twinsOf(['0,2', '', '3']), [{distance: '0', group: '2'}, null, {distance: '3'}]);
    assert.strictEqual(d.twinsOf(['', ' ']), undefined);
    const before = fromFragment('#h=2&w=3&p=3%2C%2C&p=3%2C%2C');
    assert.strictEqual(before.patterns[0].twins, undefined);
    assert.doesNotMatch(d.toFragment(before), /t=/);
});

test('the wall marks twins too close by their own distance and each block of a group too large', async () => {
    const planner = await loaded;
    const {Wall} = lib.wall;
    const grid = [[1, 1, 1, 2], [3, 2, 1, 3], [1, 3, 2, 1]];
    const twins = [{distance: 0, group: 2}, {distance: 2}, null];
    const wall = new Wall(planner, grid, {twins});
    const at = (r, c) => r * 4 + c;
    assert.strictEqual(wall.name(at(0, 0)), 'Row 1, column 1: pattern 1, in a group of 4 touching blocks, more than 2');
    assert.strictEqual(wall.name(at(2, 3)), 'Row 3, column 4: pattern 1');
    assert.strictEqual(wall.name(at(0, 3)), 'Row 1, column 4: pattern 2, is too close to a twin');
    assert.strictEqual(wall.name(at(1, 0)), 'Row 2, column 1: pattern 3, touches a twin');
    assert.strictEqual(wall.name(at(1, 3)), 'Row 2, column 4: pattern 3');
    // pattern 2's twins lie 2 apart, so the line cannot say that they all touch
    assert.strictEqual(wall.status(), '5 blocks are too close to a twin; 4 blocks in a group too large');
    // a swap that breaks the group in two, one of them still too large: the marks follow
    wall.begin();
    wall.exchange(at(0, 1), at(1, 0));
    wall.end();
    assert.strictEqual(wall.name(at(0, 1)), 'Row 1, column 2: pattern 3');
    assert.strictEqual(wall.name(at(1, 0)), 'Row 2, column 1: pattern 1, in a group of 3 touching blocks, more than 2');
    assert.strictEqual(wall.name(at(1, 2)), 'Row 2, column 3: pattern 1');
    // under the quilt's rules alone, the background's blocks touch their twins
    wall.follow({});
    assert.match(wall.name(at(0, 0)), /touches a twin$/);
    assert.match(wall.status(), /^\d+ blocks touch a twin$/);
});
