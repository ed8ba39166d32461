// describe.test.js: the rules as the page's form holds them, under node: families by their names,
// the panels of cells without a block with their checks and the blocks they leave, and the
// address with the rules, for links made before them and for bad values.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');

const lib = library();
const describe = lib.describe;
// the engine's reader of the address, which reads back what describe writes
let fromFragment;
test.before(async () => {
    const planner = await lib.planner.load();
    fromFragment = (fragment) => planner.readFragment(fragment).description;
});

test('patterns with the same family name, trimmed and in any case, form a family', () => {
    const table = [
        [['Red', 'blue', ' red ', 'BLUE', '', 'red'], [[1, 3, 6], [2, 4]]],
        [['Red', 'Blue', '', 'Green'], []],
        [['', ' ', undefined], []],
        [['__proto__', 'constructor', '__proto__', 'Constructor'], [[1, 3], [2, 4]]],
        [['Ünïcödé', 'ünïcödé'], [[1, 2]]],
    ];
    for (const [names, families] of table)
        assert.deepStrictEqual(describe.familiesOf(names), families, JSON.stringify(names));
});

test('each bad side of a panel is named, with the rows and columns it may take', () => {
    const panel = (top, left, bottom, right) => ({top, left, bottom, right});
    const ask = (from, to) => `please enter a whole number from ${from} to ${to}.`;
    const table = [  // [panel, [side, message]...]
        [panel('2', '1', '3', '5'), []],
        [panel(' 1 ', '+1', '4', '05'), []],
        [panel('0', '1', '1', '1'), [['top', 'Too small: ' + ask(1, 4)]]],
        [panel('1', '-1', '1', '1'), [['left', 'Negative: ' + ask(1, 5)]]],
        [panel('1', '1', '5', '6'), [['bottom', 'Too large: ' + ask(1, 4)], ['right', 'Too large: ' + ask(1, 5)]]],
        [panel('3', '4', '2', '3'), [['bottom', 'Too small: ' + ask(3, 4)], ['right', 'Too small: ' + ask(4, 5)]]],
        [panel('', 'x', '1.5', undefined), [['top', 'Empty: ' + ask(1, 4)], ['left', 'Not a whole number: ' + ask(1, 5)],
            ['bottom', 'Not a whole number: ' + ask(1, 4)], ['right', 'Empty: ' + ask(1, 5)]]],
    ];
    for (const [x, want] of table) {
        const got = describe.checkPanels([panel('1', '1', '1', '1'), x], 4, 5, 99);
        const what = JSON.stringify(x);
        assert.deepStrictEqual(got.errors.map((e) => [e.field, e.index, e.side, e.message]),
            want.map(([side, message]) => ['panel', 1, side, message]), what);
        assert.strictEqual(got.panels.length, want.length ? 1 : 2, what);
    }
    // a size not known yet bounds the panels by the largest answer
    assert.deepStrictEqual(describe.checkPanels([panel('1', '1', '100', '4')], undefined, 3, 99).errors.map((e) => e.message),
        ['Too large: ' + ask(1, 99), 'Too large: ' + ask(1, 3)]);
    assert.deepStrictEqual(describe.checkPanels([panel('1', '1', '99', '2')], undefined, 3, 99).errors, []);
});

test('panels leave their cells without a block, overlapping or not', () => {
    const panel = (top, left, bottom, right) => ({top, left, bottom, right});
    const table = [  // [height, width, panels]
        [10, 10, []],
        [10, 10, [panel(5, 5, 6, 6)]],
        [6, 7, [panel(1, 1, 6, 7)]],
        [6, 7, [panel(2, 2, 4, 5), panel(3, 3, 6, 7)]],
        [6, 7, [panel(2, 2, 4, 5), panel(2, 2, 4, 5), panel(3, 3, 3, 3)]],
        [6, 7, [panel(1, 3, 6, 3), panel(3, 1, 3, 7), panel(2, 2, 5, 6)]],
        [6, 7, [panel(1, 1, 2, 2), panel(5, 6, 6, 7), panel(2, 2, 5, 6)]],
    ];
    for (const [height, width, panels] of table) {
        const fixed = describe.fixedOf(height, width, panels);
        const what = JSON.stringify(panels);
        if (!panels.length) {
            assert.strictEqual(fixed, undefined);
            assert.strictEqual(describe.blocksOf(height, width, panels), height * width);
            continue;
        }
        assert.strictEqual(fixed.length, height, what);
        fixed.forEach((row, r) => row.forEach((cell, c) => {
            const inside = panels.some((p) => p.top <= r + 1 && r + 1 <= p.bottom && p.left <= c + 1 && c + 1 <= p.right);
            assert.strictEqual(cell, inside ? -1 : 0, `${what} at ${r}, ${c}`);
        }));
        const free = fixed.flat().filter((cell) => cell === 0).length;
        assert.strictEqual(describe.blocksOf(height, width, panels), free, what);
    }
    // counted without a look at each cell, however large the quilt
    assert.strictEqual(describe.blocksOf(40000, 50000, [panel(1, 1, 30000, 30000), panel(20001, 20001, 40000, 50000)]),
        2e9 - 9e8 - 6e8 + 1e8);
});

test('the address holds the rules as typed, and leaves out the rules that ask nothing', () => {
    const d = {
        height: '6', width: '7', plan: '12',
        patterns: [{pieces: '20', colour: '', name: 'Moss', family: 'Greens, dark'},
            {pieces: '10', colour: '#123456', name: '', family: ''}, {pieces: '8', colour: '', name: '', family: ' greens, DARK'}],
        distance: '2',
        panels: [{top: '2', left: '2', bottom: '3', right: '3'}, {top: '6', left: 'x', bottom: '', right: '9,9'}],
    };
    const fragment = describe.toFragment(d);
    assert.match(fragment, /^#[^#\s]*$/);
    assert.deepStrictEqual(fromFragment(fragment), d);
    const plain = {height: '6', width: '7', plan: '', distance: '1',
        patterns: [{pieces: '42', colour: '', name: '', family: ' '}], panels: []};
    assert.strictEqual(describe.toFragment(plain), '#h=6&w=7&p=42%2C%2C');
    const table = [  // [fragment, what it opens with besides h, w and the patterns]
        ['#h=6&w=7&p=42,,&n=5', {plan: '5'}],
        ['#h=6&w=7&p=42,,&d=0&f=a&f=b&x=1,2', {distance: '0', plan: '', panels: [{top: '1', left: '2', bottom: '', right: ''}]}],
        ['#h=6&w=7&p=42,,&d=&x=&x=%ZZ', {distance: '', plan: '',
            panels: [{top: '', left: '', bottom: '', right: ''}, {top: '%ZZ', left: '', bottom: '', right: ''}]}],
    ];
    for (const [text, rest] of table) {
        const got = fromFragment(text);
        const {height, width, patterns, ...others} = got;
        assert.deepStrictEqual([height, width, patterns.length, patterns[0].pieces], ['6', '7', 1, '42'], text);
        assert.deepStrictEqual(others, rest, text);
    }
    // each f goes to its pattern, in order, and extra ones are dropped
    assert.deepStrictEqual(fromFragment('#h=1&w=2&p=1,,&p=1,,&f=&f=Red&f=Blue').patterns.map((p) => p.family),
        ['', 'Red']);
    for (const text of ['#x=1,1,1,1', '#%', '#h=%E0%A4%A', '#d=2&f=x', '#h&w&p&d&f&x', '#' + '&x=,'.repeat(1000)])
        assert.doesNotThrow(() => fromFragment(text), text);
});

test('the layout: in the address unless square, in the plan as text, and in the panels\' rows', () => {
    const d = {height: '3', width: '4', layout: 'on-point', plan: '', patterns: [{pieces: '18', colour: '', name: ''}]};
    const fragment = describe.toFragment(d);
    assert.strictEqual(fragment, '#h=3&w=4&l=on-point&p=18%2C%2C');
    assert.deepStrictEqual(fromFragment(fragment), d);
    assert.strictEqual(describe.toFragment({...d, layout: 'square'}), '#h=3&w=4&p=18%2C%2C');
    assert.strictEqual(describe.toFragment({...d, layout: undefined}), '#h=3&w=4&p=18%2C%2C');
    assert.strictEqual(fromFragment('#h=3&w=4&p=18,,').layout, undefined);
    // a bad layout stays as typed, for the check to refuse at its field
    assert.strictEqual(fromFragment('#h=3&w=4&l=bricks&p=18,,').layout, 'bricks');
    assert.deepStrictEqual(describe.check({height: 1, width: 1, pieces: [1], layout: 'bricks'},
        {answer: 9, cells: 9, seed: 9, distance: 2}).errors.map((e) => e.field), ['layout']);
    // a square plan's text as it always was; another layout named before the heading, in its rows
    const heading = 'HERE IS YOUR QUILT PATTERN\n--------------------------\n';
    const table = [  // [grid, layout, text]
        [[[1, 2], [3, 4]], undefined, heading + '01 02 \n03 04 \n'],
        [[[1, 2], [3, 4]], 'square', heading + '01 02 \n03 04 \n'],
        [[[1, 2], [3, 0]], 'hexagons', 'Layout: hexagons\n' + heading + '01 02 \n03    \n'],
        [[[1, 2, 3], [4, 0], [10, 2, 1]], 'on-point', 'Layout: on-point\n' + heading + '01 02 03 \n04    \n10 02 01 \n'],
    ];
    for (const [grid, layout, text] of table)
        assert.strictEqual(describe.planText(grid, layout), text, String(layout));
    // on point a panel covers the cells of its rows and columns, short rows as far as they go
    const panel = (top, left, bottom, right) => ({top, left, bottom, right});
    const panels = [[], [panel(1, 1, 1, 1)], [panel(2, 4, 3, 4)], [panel(1, 2, 5, 4), panel(2, 1, 2, 4)],
        [panel(3, 1, 3, 4), panel(1, 1, 5, 1)]];
    for (const x of panels) {
        const fixed = describe.fixedOf(3, 4, x, 'on-point');
        const what = JSON.stringify(x);
        if (!x.length) {
            assert.strictEqual(describe.blocksOf(3, 4, x, 'on-point'), 18);
            continue;
        }
        assert.deepStrictEqual(fixed.map((row) => row.length), [4, 3, 4, 3, 4], what);
        fixed.forEach((row, r) => row.forEach((cell, c) => {
            const inside = x.some((p) => p.top <= r + 1 && r + 1 <= p.bottom && p.left <= c + 1 && c + 1 <= p.right);
            assert.strictEqual(cell, inside ? -1 : 0, `${what} at ${r}, ${c}`);
        }));
        assert.strictEqual(describe.blocksOf(3, 4, x, 'on-point'), fixed.flat().filter((v) => v === 0).length, what);
    }
});

test('the spread: in the address after the layout and before the plan number unless off, bad ones kept as typed', () => {
    const d = {height: '3', width: '4', layout: 'hexagons', spread: '2', plan: '7',
        patterns: [{pieces: '12', colour: '', name: ''}]};
    const fragment = describe.toFragment(d);
    assert.strictEqual(fragment, '#h=3&w=4&l=hexagons&p=12%2C%2C&s=2&n=7');
    assert.deepStrictEqual(fromFragment(fragment), d);
    for (const off of ['0', 0, undefined, null])
        assert.strictEqual(describe.toFragment({...d, spread: off}), '#h=3&w=4&l=hexagons&p=12%2C%2C&n=7', String(off));
    // an address from before the spread opens without one, and one of "0" with it off
    assert.strictEqual('spread' in fromFragment('#h=3&w=4&p=12,,&n=7'), false);
    assert.strictEqual(fromFragment('#h=3&w=4&s=0&p=12,,').spread, '0');
    const limits = {answer: 99, cells: 99, seed: 99, distance: 2};
    const checked = (spread) => describe.check({height: 3, width: 4, pieces: [12], spread}, limits);
    for (const [spread, radius] of [[undefined, 0], ['0', 0], ['1', 1], ['3', 3]])
        assert.strictEqual(checked(spread).spread, radius, String(spread));
    // any other value stays as typed, and the check refuses it at its field
    for (const bad of ['4', 'x', '-1', '2.5']) {
        const text = '#h=3&w=4&p=12,,&s=' + encodeURIComponent(bad);
        assert.strictEqual(fromFragment(text).spread, bad, text);
        assert.strictEqual(describe.toFragment(fromFragment(text)), text.replace(',,', '%2C%2C'), text);
        assert.deepStrictEqual(checked(bad).errors.map((e) => [e.field, e.message]),
            [['spread', 'No such spread: please choose 0 (off), 1, 2 or 3.']], text);
    }
    assert.strictEqual(fromFragment('#h=3&w=4&p=12,,&s=').spread, '');
});
