// wall.test.js: the design wall's state and moves under node: each layout's rows and neighbours, the
// page's and the tests' own against the engine's, names and the status line under the rules, the
// marks kept move by move against a count made afresh on every layout (and under new rules),
// picking, locks, undo and redo, a plan of the rest from the engine, and the wall in the address.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');

const {within, rowLengths} = require('./plans.js');

const lib = library();
const {Wall} = lib.wall;
const LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];

// the engine, which gives the walls their rows, neighbours and marks
let planner;
test.before(async () => {
    planner = await lib.planner.load();
});

function names(wall) {
    return wall.grid().map((row, r) => row.map((_, c) => wall.name(wall.index(r, c))));
}

// What each cell shows, read through the wall's own questions.
function looks(wall) {
    return Array.from({length: wall.grid().flat().length}, (_, i) =>
        [wall.pattern(i), wall.isLocked(i), wall.picked === i, wall.name(i)].join('|'));
}

// A pseudo-random sequence, the same every run.
function draws(seed) {
    let x = seed;
    return (n) => {
        x = (x * 1103515245 + 12345) % 2147483648;
        return x % n;
    };
}

test('each layout\'s blocks touch those the quilter sees touching, and lie as many steps apart', () => {
    // [layout, height, width, row, column, the cells it touches as "row,column"]
    const table = [
        ['square', 3, 3, 1, 1, ['0,0', '0,1', '0,2', '1,0', '1,2', '2,0', '2,1', '2,2']],
        ['offset-rows', 3, 4, 1, 1, ['0,1', '0,2', '1,0', '1,2', '2,1', '2,2']],
        ['offset-rows', 3, 4, 2, 1, ['1,0', '1,1', '2,0', '2,2']],
        ['hexagons', 4, 4, 2, 0, ['1,0', '2,1', '3,0']],
        ['offset-columns', 3, 4, 1, 1, ['0,1', '1,0', '1,2', '2,0', '2,1', '2,2']],
        ['offset-columns', 3, 4, 1, 2, ['0,1', '0,2', '0,3', '1,1', '1,3', '2,2']],
        ['on-point', 3, 3, 2, 1, ['0,1', '1,0', '1,1', '2,0', '2,2', '3,0', '3,1', '4,1']],
        ['on-point', 3, 3, 1, 0, ['0,0', '0,1', '1,1', '2,0', '2,1', '3,0']],
        ['on-point', 2, 1, 0, 0, ['2,0']],
    ];
    for (const [layout, h, w, r, c, want] of table) {
        const grid = rowLengths(layout, h, w).map((n) => Array(n).fill(1));
        const wall = new Wall(planner, grid, {layout});
        const got = wall.touching(wall.index(r, c)).map((i) => wall.place(i).join(','));
        assert.deepStrictEqual(got.sort(), want.sort(), `${layout} ${h} x ${w} at ${r}, ${c}`);
    }
    // at every distance the same cells as steps from block to touching block reach
    for (const layout of LAYOUTS)
        for (const [h, w] of [[6, 7], [7, 4], [1, 5], [4, 1]]) {
            const grid = rowLengths(layout, h, w).map((n) => Array(n).fill(1));
            const wall = new Wall(planner, grid, {layout});
            for (const distance of [1, 2, 3, 5, 16])
                for (let i = 0; i < grid.flat().length; i++) {
                    const [r, c] = wall.place(i);
                    const got = planner.neighbours(layout, h, w, distance, i).map((j) => wall.place(j).join(','));
                    const want = within(layout, rowLengths(layout, h, w), r, c, distance).map((x) => x.join(','));
                    assert.deepStrictEqual(got.sort(), want.sort(), `${layout} ${h} x ${w} at ${r}, ${c}, ${distance}`);
                }
        }
});

test('the page\'s layouts and their rows are the engine\'s, and so are the tests\' own', () => {
    const {describe} = lib;
    assert.deepStrictEqual(planner.layouts.map((l) => l.name), describe.LAYOUTS);
    assert.ok(planner.layouts.every((l) => l.hint !== ''));
    for (const layout of LAYOUTS)
        for (const [h, w] of [[0, 0], [0, 3], [3, 0], [1, 1], [1, 5], [5, 1], [2, 1], [6, 7], [7, 4]]) {
            const rows = planner.rowLengths(layout, h, w), what = `${layout} ${h} x ${w}`;
            const page = Array.from({length: describe.rowCount(layout, h)}, (_, r) => describe.rowLength(layout, w, r));
            assert.deepStrictEqual(page, rows, what);
            assert.deepStrictEqual(rowLengths(layout, h, w), rows, what);
            assert.strictEqual(describe.blockCount(layout, h, w), rows.reduce((a, b) => a + b, 0), what);
        }
    // what is no layout, cell or distance has no neighbours
    for (const [layout, h, w, distance, cell] of [['bricks', 3, 3, 1, 4], ['square', 3, 3, 1, 9], ['square', 3, 3, 1, -1],
        ['square', 3, 3, 0, 4], ['square', 3, 3, 17, 4], ['on-point', 2, 2, 1, 5], ['square', 3, 3, 1, 1.5]])
        assert.deepStrictEqual(planner.neighbours(layout, h, w, distance, cell), [], `${layout} ${distance} ${cell}`);
});

test('names and the status line say what each block breaks, under each rule', () => {
    const table = [
        ['no rule broken', [[1, 2, 1], [3, 4, 3]], {}, [],
            ['Row 1, column 1: pattern 1', 'Row 1, column 2: pattern 2', 'Row 1, column 3: pattern 1',
                'Row 2, column 1: pattern 3', 'Row 2, column 2: pattern 4', 'Row 2, column 3: pattern 3'],
            'No block touches a twin'],
        ['twins corner to corner', [[1, 2], [2, 3]], {}, [0],
            ['Row 1, column 1: pattern 1, locked', 'Row 1, column 2: pattern 2, touches a twin',
                'Row 2, column 1: pattern 2, touches a twin', 'Row 2, column 2: pattern 3'],
            '2 blocks touch a twin'],
        ['one twin pair, a cell without a block between', [[1, 0, 1, 2]], {distance: 2}, [],
            ['Row 1, column 1: pattern 1, is too close to a twin', 'Row 1, column 2: no block',
                'Row 1, column 3: pattern 1, is too close to a twin', 'Row 1, column 4: pattern 2'],
            '2 blocks are too close to a twin'],
        ['three of a pattern in reach at distance 2', [[1, 2, 1, 3, 1]], {distance: 2}, [],
            ['Row 1, column 1: pattern 1, is too close to a twin', 'Row 1, column 2: pattern 2',
                'Row 1, column 3: pattern 1, is too close to a twin', 'Row 1, column 4: pattern 3',
                'Row 1, column 5: pattern 1, is too close to a twin'],
            '3 blocks are too close to a twin'],
        ['a family, and a twin beside it', [[1, 2, 2, 3]], {families: [[1, 2]]}, [],
            ['Row 1, column 1: pattern 1, touches a block of its family',
                'Row 1, column 2: pattern 2, touches a twin and a block of its family',
                'Row 1, column 3: pattern 2, touches a twin', 'Row 1, column 4: pattern 3'],
            '2 blocks touch a twin; 2 blocks touch a block of their family'],
        ['families that keep apart', [[1, 3, 2]], {families: [[1, 2]]}, [],
            ['Row 1, column 1: pattern 1', 'Row 1, column 2: pattern 3', 'Row 1, column 3: pattern 2'],
            'No block touches a twin; no block touches a block of its family'],
        ['one block too close to its family', [[1, 3, 2, 4]], {families: [[1, 2], [4]], distance: 2}, [],
            ['Row 1, column 1: pattern 1, is too close to a block of its family', 'Row 1, column 2: pattern 3',
                'Row 1, column 3: pattern 2, is too close to a block of its family', 'Row 1, column 4: pattern 4'],
            'No block is too close to a twin; 2 blocks are too close to a block of their family'],
    ];
    for (const [what, grid, rules, locked, expected, status] of table) {
        const wall = new Wall(planner, grid, rules, locked);
        assert.deepStrictEqual(names(wall).flat(), expected, what);
        assert.strictEqual(wall.status(), status, what);
    }
    assert.strictEqual(new Wall(planner, [[1, 1], [0, 2]], {}).status(), '2 blocks touch a twin');
    assert.strictEqual(new Wall(planner, [[1, 1, 2]], {}).status(), '2 blocks touch a twin');
    assert.strictEqual(new Wall(planner, [[1, 2, 1, 2]], {distance: 2}).status(), '4 blocks are too close to a twin');
    assert.strictEqual(new Wall(planner, [[1, 2, 3, 1]], {}, []).status(), 'No block touches a twin');
    // twins that touch on one layout and not on another
    const layouts = [  // [grid, layout, status]
        [[[1, 2], [2, 1]], 'square', '4 blocks touch a twin'],
        [[[1, 2], [2, 1]], 'offset-rows', '2 blocks touch a twin'],
        [[[1, 2], [2, 1]], 'hexagons', '2 blocks touch a twin'],
        [[[1, 2], [2, 1]], 'offset-columns', '2 blocks touch a twin'],
        [[[1, 2], [3], [1, 2]], 'on-point', '4 blocks touch a twin'],
        [[[1, 2], [1], [2, 3]], 'on-point', '2 blocks touch a twin'],
        [[[1, 2], [3], [2, 1]], 'on-point', 'No block touches a twin'],
    ];
    for (const [grid, layout, status] of layouts)
        assert.strictEqual(new Wall(planner, grid, {layout}).status(), status, layout + ' ' + JSON.stringify(grid));
    assert.deepStrictEqual(names(new Wall(planner, [[1, 2], [1], [2, 3]], {layout: 'on-point'})).flat(),
        ['Row 1, column 1: pattern 1, touches a twin', 'Row 1, column 2: pattern 2',
            'Row 2, column 1: pattern 1, touches a twin', 'Row 3, column 1: pattern 2', 'Row 3, column 2: pattern 3']);
});

test('a wall made from a bad grid is refused', () => {
    for (const grid of [[[1, 2], [3]], [[1, -1]], [[1, 'x']], [[1.5]], 'rows', [[1], 2]])
        assert.throws(() => new Wall(planner, grid, {}), /wall/, JSON.stringify(grid));
    // a grid in the rows of another layout
    for (const [grid, layout] of [[[[1, 2], [3, 4]], 'on-point'], [[[1, 2], [3], [1, 2], [3]], 'on-point'],
        [[[1, 2], [3], [1, 2]], 'hexagons'], [[[1, 2], [3, 4, 5], [1, 2]], 'on-point']])
        assert.throws(() => new Wall(planner, grid, {layout}), /wall/, layout + ' ' + JSON.stringify(grid));
});

test('the marks kept move by move match a count made afresh, and a move names the cells it changed', () => {
    const cases = [
        [12, 10, {}, 6],
        [9, 11, {distance: 2}, 9],
        [10, 10, {distance: 3, families: [[1, 2], [4, 5, 6]]}, 12],
        [3, 40, {distance: 1, families: [[2, 3]]}, 5],
        ...LAYOUTS.slice(1).flatMap((layout) => [[9, 8, {layout}, 4], [8, 9, {layout, distance: 2, families: [[1, 2]]}, 7]]),
    ];
    for (const [h, w, rules, patterns] of cases) {
        const draw = draws(h * w + patterns), lengths = rowLengths(rules.layout || 'square', h, w);
        const size = lengths.reduce((a, b) => a + b, 0);
        // a few cells without a block among the blocks
        const grid = lengths.map((n) => Array.from({length: n}, () => draw(10) === 0 ? 0 : 1 + draw(patterns)));
        const wall = new Wall(planner, grid, rules, [5, 17]);
        for (let move = 0; move < 300; move++) {
            const before = looks(wall);
            const i = draw(size), k = draw(4);
            const changed = k === 0 ? wall.lock(i) : k === 1 && move % 5 === 0 ? wall.undo() : wall.pick(i);
            const fresh = new Wall(planner, wall.grid(), rules, wall.grid().flat().map((_, j) => j).filter((j) => wall.isLocked(j)));
            fresh.picked = wall.picked;
            const after = looks(wall);
            assert.deepStrictEqual(after, looks(fresh), `${h} x ${w} ${rules.layout}, move ${move}`);
            assert.strictEqual(wall.status(), fresh.status());
            assert.deepStrictEqual(changed, after.map((_, j) => j).filter((j) => after[j] !== before[j]),
                `${h} x ${w}, move ${move}`);
        }
    }
});

test('new rules count the blocks where they are, name the cells whose names change, and keep the moves', () => {
    const draw = draws(77);
    const grid = Array.from({length: 9}, () => Array.from({length: 11}, () => draw(12) === 0 ? 0 : 1 + draw(7)));
    const steps = [{}, {distance: 2}, {distance: 2, families: [[1, 2]]}, {families: [[3, 4, 5]]}, {distance: 3},
                   {}, {distance: 1, families: [[6, 7]]}];
    const wall = new Wall(planner, grid, steps[0], [3]);
    const [a, b] = grid.flat().map((p, i) => p > 0 && i !== 3 ? i : -1).filter((i) => i >= 0);
    wall.pick(a);
    wall.pick(b);
    // a block held up stays held
    wall.pick(b);
    const moved = wall.grid();
    assert.strictEqual(wall.past.length, 1);
    for (const rules of steps.slice(1)) {
        const before = looks(wall);
        const changed = wall.follow(rules);
        const fresh = new Wall(planner, moved, rules, [3]);
        fresh.picked = b;
        const after = looks(wall);
        assert.deepStrictEqual(after, looks(fresh), JSON.stringify(rules));
        assert.strictEqual(wall.status(), fresh.status());
        assert.deepStrictEqual(changed, after.map((_, j) => j).filter((j) => after[j] !== before[j]), JSON.stringify(rules));
        assert.deepStrictEqual(wall.grid(), moved);
        assert.strictEqual(wall.past.length, 1);
    }
    // Undo takes back the swap, counted under the rules of now
    wall.undo();
    assert.deepStrictEqual(looks(wall), looks(new Wall(planner, grid, steps[steps.length - 1], [3])));
});

test('a click picks a block up, puts it down, or trades it; locked blocks and empty cells stay', () => {
    const wall = new Wall(planner, [[1, 2, 3], [4, 0, 5]], {});
    const at = (r, c) => wall.index(r, c);
    wall.pick(at(0, 0));
    assert.strictEqual(wall.picked, 0);
    wall.pick(at(0, 0));
    assert.strictEqual(wall.picked, -1);
    wall.pick(at(0, 0));
    wall.pick(at(1, 2));
    assert.deepStrictEqual(wall.grid(), [[5, 2, 3], [4, 0, 1]]);
    assert.strictEqual(wall.picked, -1);
    assert.deepStrictEqual(wall.pick(at(1, 1)), []);
    wall.pick(at(0, 1));
    wall.pick(at(1, 1));
    assert.strictEqual(wall.picked, at(0, 1), 'a cell without a block is not picked up');
    wall.lock(at(0, 2));
    wall.pick(at(0, 2));
    assert.strictEqual(wall.picked, at(0, 2), 'the locked block is picked up instead of trading');
    wall.pick(at(1, 0));
    assert.strictEqual(wall.picked, at(1, 0));
    assert.deepStrictEqual(wall.grid(), [[5, 2, 3], [4, 0, 1]]);
    assert.deepStrictEqual(wall.fixed(), [[0, 0, 3], [0, -1, 0]]);
    assert.deepStrictEqual(wall.lock(at(1, 1)), []);
});

test('undo and redo go back and forth over swaps, locks and plans, and a new move ends redo', () => {
    const wall = new Wall(planner, [[1, 2, 3, 4]], {});
    const states = [wall.grid().join() + wall.fixed().join()];
    const moves = [() => { wall.pick(0); wall.pick(1); }, () => wall.lock(3), () => wall.plan([[1, 3, 2, 4]]),
        () => wall.lock(3)];
    for (const move of moves) {
        move();
        states.push(wall.grid().join() + wall.fixed().join());
    }
    assert.deepStrictEqual(wall.fixed(), [[0, 0, 0, 0]]);
    for (let k = states.length - 2; k >= 0; k--) {
        wall.undo();
        assert.strictEqual(wall.grid().join() + wall.fixed().join(), states[k]);
    }
    assert.deepStrictEqual(wall.undo(), [], 'nothing left to undo');
    for (let k = 1; k < states.length; k++) {
        wall.redo();
        assert.strictEqual(wall.grid().join() + wall.fixed().join(), states[k]);
    }
    wall.undo();
    wall.undo();
    wall.pick(2);
    wall.pick(0);
    assert.deepStrictEqual(wall.redo(), []);
    assert.deepStrictEqual(wall.grid(), [[3, 1, 2, 4]]);
    wall.pick(1);
    wall.undo();
    assert.strictEqual(wall.picked, -1, 'undo puts the picked-up block down');
});

test('a plan of the rest from the engine keeps the locked blocks, and one that moves them is refused', () => {
    const d = {height: 6, width: 7, pieces: [9, 9, 8, 8, 4, 4], seed: 3};
    const first = planner.plan(d);
    const wall = new Wall(planner, first.grid, {}, [0, 8, 20, 41]);
    const fixed = wall.fixed();
    const rest = planner.plan({...d, seed: 4, fixed});
    assert.strictEqual(rest.status, 'arranged');
    wall.plan(rest.grid);
    assert.deepStrictEqual(wall.fixed(), fixed);
    assert.strictEqual(wall.status(), 'No block touches a twin');
    assert.notDeepStrictEqual(wall.grid(), first.grid);
    const moved = rest.grid.map((row) => row.slice());
    [moved[0][0], moved[0][1]] = [moved[0][1], moved[0][0]];
    assert.throws(() => wall.plan(moved), /does not fit/);
    assert.throws(() => wall.plan(rest.grid.slice(1)), /does not fit/);
    const holes = new Wall(planner, [[1, 0, 2]], {});
    assert.throws(() => holes.plan([[1, 2, 2]]), /does not fit/);
});

// The wall that the engine reads from an address of d {height, width, pieces, layout, fixed} (each
// cell of fixed at -1 a panel of its own) with the wall's code {g, k}: {grid, locked}, or null.
function decode(code, d) {
    const q = new URLSearchParams({h: d.height, w: d.width});
    if (d.layout)
        q.append('l', d.layout);
    d.pieces.forEach((n) => q.append('p', n + ',,'));
    (d.fixed || []).forEach((row, r) => row.forEach((cell, c) => {
        if (cell === -1)
            q.append('x', [r + 1, c + 1, r + 1, c + 1].join(','));
    }));
    if (code) {
        q.append('g', code.g);
        if (code.k)
            q.append('k', code.k);
    }
    return planner.readFragment('#' + q).wall;
}

test('the wall in the address comes back as it was, and what does not fit is refused', () => {
    const d = {height: 2, width: 3, pieces: [2, 1, 2]};
    const wall = new Wall(planner, [[1, 2, 3], [3, 0, 1]], {}, [2, 5]);
    const code = wall.encode();
    assert.deepStrictEqual(code, {g: 'BBCDDAB', k: 'k'});
    assert.deepStrictEqual(decode(code, d), {grid: [[1, 2, 3], [3, 0, 1]], locked: [2, 5]});
    assert.deepStrictEqual(decode({g: code.g}, d).locked, []);
    assert.deepStrictEqual(decode(code, {...d, fixed: [[0, 0, 0], [0, -1, 0]]}).grid, wall.grid());
    const table = [
        [{g: 'BBCDDA'}, d, 'a cell short'],
        [{g: 'BBCDDABB'}, d, 'a cell over'],
        [{g: 'BBCDDAE'}, d, 'a pattern beyond the description'],
        [{g: 'BBCCDAB'}, d, 'counts unlike the pieces'],
        [{g: 'BBC+DAB'}, d, 'a character outside the alphabet'],
        [{g: 'ABCDDAB'}, d, 'cells of no digits'],
        [{g: 'GBCDDAB'}, d, 'cells of too many digits'],
        [{g: ''}, d, 'nothing'],
        [{g: 'BBCDDAB', k: 'Q'}, d, 'a lock on a cell without a block'],
        [{g: 'BBCDDAB', k: 'kB'}, d, 'locks beyond the cells'],
        [{g: 'BBCDDAB', k: '?'}, d, 'a lock outside the alphabet'],
        [{g: 'BBCDDAB'}, {...d, fixed: [[-1, 0, 0], [0, 0, 0]]}, 'a block where the panel leaves none'],
        [null, d, 'no wall'],
    ];
    for (const [code, description, what] of table)
        assert.strictEqual(decode(code, description), null, what);
    // on point the cells come in its rows, long and short by turns
    const onPoint = new Wall(planner, [[1, 2, 3], [3, 0], [1, 2, 1]], {layout: 'on-point'}, [1, 5]);
    const pointed = {height: 2, width: 3, pieces: [3, 2, 2], layout: 'on-point'};
    assert.deepStrictEqual(decode(onPoint.encode(), pointed), {grid: onPoint.grid(), locked: [1, 5]});
    assert.deepStrictEqual(decode(onPoint.encode(), {...pointed, fixed: [[0, 0, 0], [0, -1], [0, 0, 0]]}).grid,
        onPoint.grid());
    for (const other of [{...pointed, layout: 'square'}, {...pointed, layout: 'bricks'}, {...pointed, width: 2}])
        assert.strictEqual(decode(onPoint.encode(), other), null, JSON.stringify(other));
});

test('a wall of 200 x 200 blocks in 1600 patterns fits in the address, locks and all', () => {
    const h = 200, w = 200, p = 1600;
    const grid = Array.from({length: h}, (_, r) => Array.from({length: w}, (_, c) => 1 + (r * w + c) % p));
    const locked = [0, 1, 399, 40000 - 1];
    const code = new Wall(planner, grid, {}, locked).encode();
    assert.strictEqual(code.g.length, 1 + 2 * h * w);
    assert.strictEqual(code.k.length, Math.ceil(40000 / 6));
    const back = decode(code, {height: h, width: w, pieces: Array(p).fill(25)});
    assert.deepStrictEqual(back.locked, locked);
    assert.deepStrictEqual(back.grid, grid);
});
