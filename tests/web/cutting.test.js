// cutting.test.js: the fabric to buy through the page's WebAssembly under node, against the
// sums worked by hand in tests/cutcases.json for every setting with the whole quilt around the
// blocks, with the lengths' errors at their fields, the spellings of a length, and the quilt sizes
// for beds.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const {library} = require('./library.js');

const CASES = require(path.join(__dirname, '..', 'cutcases.json')).cases;
const SETTINGS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];
const HEADINGS = ['Pattern', 'Blocks', 'Size to cut', 'Strips across the fabric', 'Fabric to buy',
                  'Fat quarters instead'];

const loaded = library().planner.load();

// The case's surround as the page's form holds it.
function surroundOf(c) {
    return {sashingWidth: c.sashing || '', sashingFabric: '', cornerstones: !!c.cornerstones, cornerstoneFabric: '',
            borders: (c.borders || []).map((width) => ({width, fabric: ''}))};
}

function quiltOf(c) {
    return {blocks: c.blocks, layout: SETTINGS[c.layout], height: c.height, width: c.width, size: c.block,
            usable: c.usable, surround: surroundOf(c)};
}

test('the sums worked by hand, in inches and centimetres, for every setting', async () => {
    const planner = await loaded;
    for (const c of CASES) {
        const got = planner.fabricToBuy(quiltOf(c));
        if (c.error) {
            assert.deepStrictEqual(got, {field: 'size', index: -1, error: c.error}, c.name);
            continue;
        }
        const blocks = got.rows.slice(0, c.rows.length), rest = got.rows.slice(c.rows.length);
        assert.deepStrictEqual(got.headings, HEADINGS, c.name);
        assert.deepStrictEqual(blocks.map((r) => r.cells), c.rows, c.name);
        assert.deepStrictEqual(blocks.map((r) => r.pattern),
                               c.rows.map((r) => r[0] === 'Setting triangles' ? 0 : Number(r[0].split(' ')[1])), c.name);
        assert.ok(rest.every((r) => r.pattern === 0), c.name);
        if (c.quilt) {
            assert.deepStrictEqual(rest.map((r) => r.cells), c.quilt, c.name);
            assert.strictEqual(got.finished, c.finished, c.name);
        }
        const notes = got.notes.join(' ');
        assert.ok(notes.includes(c.note || '') && notes.includes('straightening and shrinkage'), c.name + ': ' + notes);
    }
});

test('a bad length is an error at its field, and the planner goes on', async () => {
    const planner = await loaded;
    const quilt = {blocks: [4], height: 2, width: 2};
    const spell = '(give a length in inches or centimetres, such as 12 1/2, 12.5 or 15 cm)';
    const table = [
        [{size: '', usable: ''}, 'size', -1, 'bad finished block size "" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5 yd', usable: ''}, 'size', -1, 'bad finished block size "5 yd" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5in', usable: '40'}, 'width', -1, 'bad usable width "40" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5in', usable: '5in'}, 'width', -1, 'a piece cut at 5 ½ in is wider than the usable width of 5 in'],
        [{size: '5', unit: 'in', surround: {sashingWidth: '1/0'}}, 'sashing', -1, `bad sashing width "1/0" ${spell}`],
        [{size: '5', unit: 'in', surround: {cornerstones: true}}, 'cornerstones', -1, 'cornerstones need sashing'],
        [{size: '5', unit: 'in', surround: {borders: [{width: '2'}, {width: 'wide'}]}}, 'border', 1,
         `bad border 2 width "wide" ${spell}`],
        [{size: '5', unit: 'in', surround: {borders: [{width: '2'}, {width: '41'}]}}, 'border', 1,
         'a strip cut at 41 ½ in is wider than the usable width of 40 in'],
        [{size: '5', unit: 'in', layout: 'hexagons', surround: {borders: [{width: '2'}]}}, 'border', 0,
         'borders frame the square setting or blocks on point alone'],
    ];
    for (const [lengths, field, index, error] of table)
        assert.deepStrictEqual(planner.fabricToBuy({...quilt, ...lengths}), {field, index, error}, error);
    assert.strictEqual(planner.fabricToBuy({...quilt, size: '5in'}).rows[0].cells[4], '¼ yd');
});

test('the block size as quilters write it, in the unit chosen unless it gives its own', async () => {
    const planner = await loaded;
    const quilt = {blocks: [4], height: 2, width: 2};
    const table = [
        ['12 1/2', 'in', '13 in squares'], ['12½', 'in', '13 in squares'], ['12.5', 'cm', '14 cm squares'],
        ['12,5', 'cm', '14 cm squares'], ['6 in', 'cm', '6 ½ in squares'], ['15 cm', 'in', '16.5 cm squares'],
    ];
    for (const [size, unit, cut] of table)
        assert.strictEqual(planner.fabricToBuy({...quilt, size, unit}).rows[0].cells[2], cut, size);
});

test('the quilt sizes for beds: the most whole blocks that fit, sashing and borders counted in', async () => {
    const planner = await loaded;
    assert.deepStrictEqual(planner.beds('in'), ['Crib, 36 x 52 in', 'Throw, 54 x 72 in', 'Twin, 70 x 90 in',
                                                'Full, 84 x 90 in', 'Queen, 90 x 108 in', 'King, 108 x 108 in']);
    assert.deepStrictEqual(planner.beds('cm')[0], 'Crib, 91 x 132 cm');
    const framed = {sashingWidth: '1', borders: [{width: '3'}]};
    const table = [
        [0, 'in', {size: '12', unit: 'in'}, {height: 4, width: 3, finished: 'Finished quilt: 36 x 48 in'}],
        [1, 'in', {size: '5', unit: 'in', surround: framed}, {height: 11, width: 8, finished: 'Finished quilt: 53 x 71 in'}],
        [5, 'cm', {size: '20', unit: 'cm', layout: 'on-point'},
         {height: 9, width: 9, finished: 'Finished quilt: 254.5 x 254.5 cm'}],
        [0, 'in', {size: '40', unit: 'in'}, {field: 'bed', index: -1, error: 'a block of 40 in is larger than a quilt of 36 x 52 in'}],
        [0, 'in', {size: '5', unit: 'in', layout: 'hexagons'},
         {field: 'bed', index: -1, error: 'the quilt\'s size from a bed is worked out for the square setting and for blocks on point'}],
        [0, 'in', {size: 'x', unit: 'in'}, {field: 'size', index: -1, error: 'bad finished block size "x" ' +
                                            '(give a length in inches or centimetres, such as 12 1/2, 12.5 or 15 cm)'}],
    ];
    for (const [bed, unit, quilt, fit] of table)
        assert.deepStrictEqual(planner.fitBed(bed, unit, quilt), fit, JSON.stringify(quilt));
});
