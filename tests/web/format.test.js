// format.test.js: the address fragment and the saved quilt read by the C++ reader (format/) through
// the page's wasm (readfragment, readquilt), under node: each damaged file refused with the page's
// own sentence, the description as the page reads it, each bad entry at its field with the
// grammar's message, the request as the form makes it, the wall where it fits and none where it
// does not, and the fabric to buy's fields as the page's address reads them.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {library} = require('./library.js');
const {QUILT, damagedFiles, hugeFiles} = require('./damaged.js');

const lib = library();
const {describe, file} = lib;
// the page's writer of the address, an ES module that node runs here as a function's body
const Address = new Function(fs.readFileSync(path.join(__dirname, '..', '..', 'web', 'address.js'), 'utf8')
    .replace(/^export .*$/m, '') + '\nreturn Address;')();

let engine, limits, pageLimits;
test.before(async () => {
    const planner = await lib.planner.load();
    engine = planner.engine;
    // the C++ reader's own limits, those of the terminal's programs, larger than the page's
    pageLimits = planner.limits;
    limits = {answer: engine._largestanswer(), cells: engine._largest(), seed: planner.limits.seed,
              distance: engine._largestdistance()};
});

// What the binding's reader fn gives for text, handed over as its UTF-8 bytes.
function call(fn, text) {
    const bytes = Buffer.from(text, 'utf8'), at = engine._malloc(bytes.length + 1);
    engine.HEAPU8.set(bytes, at);
    try {
        return JSON.parse(engine.UTF8ToString(fn(at, bytes.length)));
    } finally {
        engine._free(at);
    }
}
const readQuilt = (text) => call(engine._readquilt, text);
const readFragment = (fragment) => call(engine._readfragment, fragment);

const ask = (from, to) => `please enter a whole number from ${from} to ${to}.`;
const bad = (field, message, more) => ({status: 'bad', field, ...more, message});

test('each damaged file is refused with the page\'s sentence', () => {
    for (const [what, text, message] of damagedFiles(file)) {
        assert.deepStrictEqual(readQuilt(text), {error: message}, what);
    }
});

test('a saved quilt past the largest quilt is read, and its description refused as too large before its grid is made',
    () => {
    for (const [what, text, h, w] of hugeFiles(file)) {
        const {fragment} = readQuilt(text);
        const on = fragment.includes('l=on-point') ? ' on point' : '';
        assert.deepStrictEqual(readFragment(fragment).errors, [{status: 'toolarge', field: 'width',
            message: `A quilt of ${h} x ${w} blocks${on} is too large: the planner holds at most ${limits.cells} blocks.`}],
        what);
    }
});

test('a saved quilt reads back as the page wrote it, photos and all', () => {
    const none = {fragment: '#h=1&w=1&p=1%2C%2C', photos: [null]};
    const upper = JSON.parse(file.write(QUILT));
    upper.photos[0].colour = '#C80A0A';
    for (const [text, quilt] of [[file.write(QUILT), QUILT], [file.write(none), none], [JSON.stringify(upper), QUILT]])
        assert.deepStrictEqual(readQuilt(text), quilt, text.slice(0, 80));
});

test('a fragment\'s description is the page\'s, entries as typed', () => {
    const one = (pieces, colour = '', name = '', family) => ({pieces, colour, name, ...family});
    const of = (height, width, patterns, rest = {}) => ({height, width, patterns, plan: '', ...rest});
    const table = [  // [fragment, description or null for none]
        ['#h=8&w=10&p=3%2C%23C04000%2CMoss+batik&p=2%2C%2C&n=42',
            of('8', '10', [one('3', '#c04000', 'Moss batik'), one('2')], {plan: '42'})],
        ['h=2&w=3&p=6%2C%2C', of('2', '3', [one('6')])],
        ['#?h=2&w=3', of('2', '3', [])],
        ['#p=1%2Cred%2Ca%2Cb%2C%2Cc&p=&p=%2C%23aBcDeF', of('', '', [one('1', '', 'a,b,,c'), one(''), one('', '#abcdef')])],
        ['#h=1&h=2&w=&w=5&n=&n=7', of('1', '', [])],
        ['#h=2&&w=3&p&=x&p=1%2C%2C', of('2', '3', [one(''), one('1')])],
        ['#h=%41%4a%4K%2&w=%E2%82&p=1%2C%2C%FF%C3%A9%00%F0%9F%A7%B5',
            of('AJ%4K%2', '\ufffd', [one('1', '', '\ufffd\u00e9\u0000\u{1f9f5}')])],
        ['#h=2&w=3&p=1%2C%2Cé+ø&p=2%2C%2C&f=Blues&l=hexagons&d=2&s=1',
            of('2', '3', [one('1', '', 'é ø', {family: 'Blues'}), one('2', '', '', {family: ''})],
                {distance: '2', layout: 'hexagons', spread: '1'})],
        ['#h=2&w=3&p=1%2C%2C&p=1%2C%2C&p=1%2C%2C&f=a&f=',
            of('2', '3', [one('1', '', '', {family: 'a'}), one('1', '', '', {family: ''}), one('1', '', '', {family: ''})])],
        ['#h=3&w=4&x=1%2C2%2C3%2C4%2C5&x=2&x=%2C%2C', of('3', '4', [], {panels: [
            {top: '1', left: '2', bottom: '3', right: '4,5'}, {top: '2', left: '', bottom: '', right: ''},
            {top: '', left: '', bottom: '', right: ''}]})],
        ['#h=2&w=3&d=&l=&s=', of('2', '3', [], {distance: '', layout: '', spread: ''})],
        ['#x=1&n=5&g=BBB', null],
        ['#', null],
        ['', null],
    ];
    for (const [fragment, description] of table)
        assert.deepStrictEqual(readFragment(fragment).description, description, fragment);
});

test('each bad entry is named at its field with the grammar\'s message', () => {
    const base = '&p=3%2C%2C&p=3%2C%2C';
    const table = [
        ['#h=2&w=3' + base, []],
        ['#h=&w=3' + base, [bad('height', 'Empty: ' + ask(0, limits.answer))]],
        ['#h=2&w=3.0' + base, [bad('width', 'Not a whole number: ' + ask(0, limits.answer))]],
        ['#h=2&w=3&p=-1%2C%2C&p=7%2C%2C&p=99999999999%2C%2C', [
            bad('pieces', 'Negative: ' + ask(0, limits.answer), {index: 0}),
            bad('pieces', 'Too large: ' + ask(0, limits.answer), {index: 2})]],
        ['#h=2&w=3' + base + '&n=4294967296', [bad('seed', 'Too large: ' + ask(0, 4294967295))]],
        ['#h=2&w=3' + base + '&d=0', [bad('distance', 'Too small: ' + ask(1, limits.distance))]],
        ['#h=2&w=3' + base + '&d=17', [bad('distance', 'Too large: ' + ask(1, limits.distance))]],
        ['#h=2&w=3' + base + '&d=', []],
        ['#h=2&w=3&l=circles' + base, [bad('layout', 'No such layout: please choose square, offset-rows, ' +
            'offset-columns, hexagons or on-point.')]],
        ['#h=2&w=3&l=square%00' + base, [bad('layout', 'No such layout: please choose square, offset-rows, ' +
            'offset-columns, hexagons or on-point.')]],
        ...['02', '', ' 1', '4'].map((s) => ['#h=2&w=3' + base + '&s=' + encodeURIComponent(s),
            [bad('spread', 'No such spread: please choose 0 (off), 1, 2 or 3.')]]),
        ['#h=2&w=3' + base + '&s=0', []],
        ['#h=2&w=3' + base + '&t=17', [bad('twins', 'Too large: ' + ask(0, limits.distance), {index: 0})]],
        ['#h=2&w=3' + base + '&t=&t=1%2C2', [bad('twins', 'A group is for twins that may touch: please set their ' +
            'distance to 0.', {index: 1})]],
        ['#h=2&w=3' + base + '&t=0%2C9', [bad('twins', 'Too large: ' + ask(2, 5), {index: 0})]],
        ['#h=2&w=3' + base + '&t=0%2C2%2C3', [bad('twins', 'Not a whole number: ' + ask(2, 5), {index: 0})]],
        ['#h=3&w=4' + base + '&x=0%2C1%2C2%2C9', [
            bad('panel', 'Too small: ' + ask(1, 3), {index: 0, side: 'top'}),
            bad('panel', 'Too large: ' + ask(1, 4), {index: 0, side: 'right'})]],
        ['#h=3&w=4' + base + '&x=1%2C1%2C1%2C1&x=3%2C2%2C2%2C1', [
            bad('panel', 'Too small: ' + ask(3, 3), {index: 1, side: 'bottom'}),
            bad('panel', 'Too small: ' + ask(2, 4), {index: 1, side: 'right'})]],
        // on point the panels' rows are the shape's, a short row between every two long ones
        ['#h=3&w=4&l=on-point' + base + '&x=5%2C1%2C6%2C1', [
            bad('panel', 'Too large: ' + ask(5, 5), {index: 0, side: 'bottom'})]],
        // a height that is no number bounds the rows by the largest answer
        ['#h=x&w=4' + base + '&x=1%2C1%2C2147483648%2C1', [
            bad('height', 'Not a whole number: ' + ask(0, limits.answer)),
            bad('panel', 'Too large: ' + ask(1, limits.answer), {index: 0, side: 'bottom'})]],
    ];
    for (const [fragment, errors] of table) {
        const read = readFragment(fragment);
        assert.deepStrictEqual(read.errors, errors, fragment);
        assert.strictEqual(read.request === null, errors.length > 0, fragment);
    }
});

test('a quilt whose grid in the engine is past the largest is too large at its width', () => {
    // on point the engine's grid holds 2h - 1 rows of w cells, more than the h x w + (h - 1)(w - 1)
    // blocks of the quilt
    const width = 2, height = Math.floor((limits.cells + 1) / 3);
    assert.ok(height * width + (height - 1) * (width - 1) <= limits.cells && (2 * height - 1) * width > limits.cells);
    const tooLarge = (h, w, on = '') => ({status: 'toolarge', field: 'width', message: `A quilt of ${h} x ${w} ` +
        `blocks${on} is too large: the planner holds at most ${limits.cells} blocks.`});
    for (const [fragment, errors] of [
        [`#h=${height}&w=${width}&l=on-point`, [tooLarge(height, width, ' on point')]],
        [`#h=${height}&w=${width}`, []],
        [`#h=${limits.answer}&w=${limits.answer}`, [tooLarge(limits.answer, limits.answer)]],
        // twice the largest height, on point, is past the range of int
        [`#h=${limits.answer}&w=1&l=on-point`, [tooLarge(limits.answer, 1, ' on point')]],
        [`#h=${limits.answer}&w=0&l=on-point&x=4294967293%2C1%2C4294967294%2C1`, [
            bad('panel', 'Too large: ' + ask(1, 0), {index: 0, side: 'left'}),
            bad('panel', 'Too large: ' + ask(4294967293, 4294967293), {index: 0, side: 'bottom'}),
            bad('panel', 'Too large: ' + ask(1, 0), {index: 0, side: 'right'})]],
        // a bad entry beside it is named first, and the size then not measured
        [`#h=${limits.answer}&w=${limits.answer}&d=0`, [bad('distance', 'Too small: ' + ask(1, limits.distance))]],
    ])
        assert.deepStrictEqual(readFragment(fragment).errors, errors, fragment);
});

// The request that the page's form makes of a good description d (patterns.js, requestOf).
function formRequest(d) {
    const layout = describe.layoutOf(d.layout);
    const checked = describe.check({height: d.height, width: d.width, seed: d.plan, distance: d.distance, layout,
        pieces: d.patterns.map((p) => p.pieces), spread: d.spread, twins: describe.twinsOf(d.patterns.map((p) => p.twins))},
    pageLimits);
    const own = checked.own;
    const panels = describe.checkPanels(d.panels, describe.rowCount(layout, checked.height), checked.width,
        pageLimits.side);
    return {height: checked.height, width: checked.width, pieces: checked.pieces,
        seed: checked.seed === undefined ? null : checked.seed, distance: checked.distance,
        families: describe.familiesOf(d.patterns.map((p) => p.family)), layout: checked.layout, spread: checked.spread,
        twins: own ? own.twins.map((t, i) => t === -1 ? null : own.group[i] ? {distance: t, group: own.group[i]}
            : {distance: t}) : null,
        fixed: describe.fixedOf(checked.height, checked.width, panels.panels, layout) || null};
}

test('a good description is checked into the request that the page\'s form makes of it', () => {
    const table = [
        '#h=2&w=3&p=6%2C%2C',
        '#h=+4&w=%205&p=10%2C%2C&p=10%2C%2C&n=0042&d=2&s=3&l=offset-columns',
        '#h=4&w=4&p=4%2C%2C&p=4%2C%2C&p=4%2C%2C&p=4%2C%2C&f=Blue&f=+blue&f=&f=red',
        '#h=4&w=5&l=on-point&p=10%2C%2C&p=10%2C%2C&x=2%2C2%2C3%2C4&x=7%2C1%2C7%2C5',
        '#h=5&w=5&l=hexagons&p=21%2C%2C&x=1%2C1%2C1%2C2&x=1%2C2%2C2%2C3&n=4294967295',
        '#h=8&w=10&p=40%2C%2C&p=30%2C%2C&p=10%2C%2C&t=0%2C2&t=+&t=3',
        '#h=8&w=10&p=40%2C%2C&p=40%2C%2C&t=0',
    ];
    for (const fragment of table) {
        const read = readFragment(fragment);
        assert.deepStrictEqual(read.errors, [], fragment);
        assert.deepStrictEqual(read.request, formRequest(read.description), fragment);
    }
});

test('the wall is given where its blocks and locks fit the description, as the page decodes it', () => {
    const two = '#h=1&w=3&p=2%2C%2C&p=1%2C%2C';
    const panel = '#h=1&w=3&p=2%2C%2C&x=1%2C2%2C1%2C2';
    const table = [  // [fragment, its wall or null]
        [two + '&g=BBBC', {grid: [[1, 1, 2]], locked: []}],
        [two + '&g=BCBB&k=C', {grid: [[2, 1, 1]], locked: [1]}],
        [two + '&g=BBBC&k=F', {grid: [[1, 1, 2]], locked: [0, 2]}],
        // more digits a cell than its number needs
        [two + '&g=CABABAC', {grid: [[1, 1, 2]], locked: []}],
        [two + '&g=BBBC&k=', {grid: [[1, 1, 2]], locked: []}],
        [two, null],
        [two + '&g=', null],
        [two + '&g=BBBB', null],
        [two + '&g=BBBD', null],
        [two + '&g=BBB', null],
        [two + '&g=BBBCB', null],
        [two + '&g=GBBBBC', null],
        [two + '&g=AAAA', null],
        [two + '&g=BB!C', null],
        [two + '&g=BBBC&k=BA', null],
        [two + '&g=BBBC&k=I', null],
        [two + '&g=BBBC&k=%2B', null],
        [two + '&g=BBBC&n=x', null],
        [panel + '&g=BBAB', {grid: [[1, 0, 1]], locked: []}],
        [panel + '&g=BBAB&k=F', {grid: [[1, 0, 1]], locked: [0, 2]}],
        [panel + '&g=BBAB&k=C', null],
        [panel + '&g=BBBA', null],
        ['#h=2&w=2&l=on-point&p=4%2C%2C&p=1%2C%2C&g=BBBCBB&k=E', {grid: [[1, 1], [2], [1, 1]], locked: [2]}],
        ['#h=2&w=2&l=on-point&p=4%2C%2C&p=1%2C%2C&g=BBBCBBB', null],
    ];
    for (const [fragment, wall] of table) {
        assert.deepStrictEqual(readFragment(fragment).wall, wall, fragment);
        assert.strictEqual('wallDescription' in readFragment(fragment), false, fragment);
    }
});

test('a wall laid out before the description changed is read against the description it was made for', () => {
    // the form now asks for 1 + 2 of a quilt of 1 x 3; the wall was made for 2 + 1
    const made = 'h=1&w=3&p=2%2C%2C&p=1%2C%2C&n=5', typed = '#h=1&w=3&p=1%2C%2C&p=2%2C%2C&n=5';
    const read = readFragment(typed + '&g=BBBC&k=B&wd=' + encodeURIComponent(made));
    assert.deepStrictEqual(read.wall, {grid: [[1, 1, 2]], locked: [0]});
    assert.deepStrictEqual(read.description, readFragment(typed).description);
    assert.deepStrictEqual(read.wallDescription, readFragment('#' + made).description);
    assert.deepStrictEqual(read.wallRequest, readFragment('#' + made).request);
    for (const [wd, what] of [['h=1&w=3&p=3%2C%2C', 'a description that the wall does not fit'],
                              ['h=x&w=3&p=2%2C%2C&p=1%2C%2C', 'a description with a bad entry'], ['', 'none']]) {
        const other = readFragment(typed + '&g=BBBC&wd=' + encodeURIComponent(wd));
        assert.strictEqual(other.wall, null, what);
        assert.strictEqual('wallRequest' in other, false, what);
    }
});

test('the fabric to buy\'s fields and what frames the blocks are read as the page writes them', () => {
    const cutting = (size, unit, width) => ({size, unit, width});
    const none = {sashingWidth: '', sashingFabric: '', cornerstones: false, cornerstoneFabric: '', borders: []};
    const table = [  // [fragment, cutting, surround]
        ['#h=2&w=3&p=6%2C%2C', cutting('', 'in', ''), none],
        ['#h=2&w=3&p=6%2C%2C&bs=5&bu=cm&fw=110', cutting('5', 'cm', '110'), none],
        ['#h=2&w=3&p=6%2C%2C&bs=4.5in&bs=3&bu=CM&fw=', cutting('4.5in', 'in', ''), none],
        ['#h=2&w=3&p=6%2C%2C&bu=in&fw=42+in', cutting('', 'in', '42 in'), none],
        ['#bs=5&bu=cm', cutting('5', 'cm', ''), none],
        ['#h=2&w=3&p=6%2C%2C&bs=5&sa=1%2CCream%2C+washed&co=Rust&bo=3%2CNavy&bo=2.5+cm%2C', cutting('5', 'in', ''),
            {sashingWidth: '1', sashingFabric: 'Cream, washed', cornerstones: true, cornerstoneFabric: 'Rust',
                borders: [{width: '3', fabric: 'Navy'}, {width: '2.5 cm', fabric: ''}]}],
        // three borders at most, inner first
        ['#h=2&w=3&p=6%2C%2C&sa=1&co=&bo=&bo=1%2Ca&bo=2%2Cb&bo=3%2Cc', cutting('', 'in', ''),
            {sashingWidth: '1', sashingFabric: '', cornerstones: true, cornerstoneFabric: '',
                borders: [{width: '', fabric: ''}, {width: '1', fabric: 'a'}, {width: '2', fabric: 'b'}]}],
        ['#h=2&w=3&p=6%2C%2C&sa=%2CMoss&sa=2&bo=1', cutting('', 'in', ''),
            {...none, sashingFabric: 'Moss', borders: [{width: '1', fabric: ''}]}],
    ];
    for (const [fragment, fields, surround] of table) {
        assert.deepStrictEqual(readFragment(fragment).cutting, fields, fragment);
        assert.deepStrictEqual(readFragment(fragment).surround, surround, fragment);
    }
    // the page's writer gives back what it was given
    const address = new Address(describe), read = readFragment(table[5][0]);
    const written = address.write({description: read.description, surround: read.surround});
    assert.deepStrictEqual(readFragment(written).surround, read.surround);
});
