// cutting.test.js: the fabric to buy through the page's WebAssembly under node, against the
// sums worked by hand in tests/cutcases.json for every setting, with the lengths' errors at their
// fields.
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

function quiltOf(c) {
    return {blocks: c.blocks, layout: SETTINGS[c.layout], height: c.height, width: c.width, size: c.block,
            usable: c.usable};
}

test('the sums worked by hand, in inches and centimetres, for every setting', async () => {
    const planner = await loaded;
    for (const c of CASES) {
        const got = planner.fabricToBuy(quiltOf(c));
        if (c.error) {
            assert.deepStrictEqual(got, {field: 'size', error: c.error}, c.name);
            continue;
        }
        assert.deepStrictEqual(got.headings, HEADINGS, c.name);
        assert.deepStrictEqual(got.rows.map((r) => r.cells), c.rows, c.name);
        assert.deepStrictEqual(got.rows.map((r) => r.pattern),
                               c.rows.map((r) => r[0] === 'Setting triangles' ? 0 : Number(r[0].split(' ')[1])), c.name);
        const notes = got.notes.join(' ');
        assert.ok(notes.includes(c.note || '') && notes.includes('straightening and shrinkage'), c.name + ': ' + notes);
    }
});

test('a bad length is an error at its field, and the planner goes on', async () => {
    const planner = await loaded;
    const quilt = {blocks: [4], height: 2, width: 2};
    const table = [
        [{size: '', usable: ''}, 'size', 'bad finished block size "" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5 yd', usable: ''}, 'size', 'bad finished block size "5 yd" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5in', usable: '40'}, 'width', 'bad usable width "40" (give a length in inches or centimetres, such as 5in or 12cm)'],
        [{size: '5in', usable: '5in'}, 'width', 'a piece cut at 5 ½ in is wider than the usable width of 5 in'],
    ];
    for (const [lengths, field, error] of table)
        assert.deepStrictEqual(planner.fabricToBuy({...quilt, ...lengths}), {field, error}, lengths.size);
    assert.strictEqual(planner.fabricToBuy({...quilt, size: '5in'}).rows[0].cells[4], '¼ yd');
});
