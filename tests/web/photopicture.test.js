// photopicture.test.js: the picture of the page's JS interface with fabric photos, under node:
// each photo embedded once and referenced by its blocks and its swatch, a label in its average
// colour behind each number, bad photos refused in the result, and no photo kept for the next
// picture.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const zlib = require('zlib');
const {library} = require('./library.js');

const loaded = library().planner.load();

function crc32(bytes) {
    let c, crc = 0xffffffff;
    for (const b of bytes) {
        c = (crc ^ b) & 0xff;
        for (let k = 0; k < 8; k++)
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crc = (crc >>> 8) ^ c;
    }
    return (crc ^ 0xffffffff) >>> 0;
}

function chunk(kind, body) {
    const head = Buffer.alloc(4), tail = Buffer.alloc(4), named = Buffer.concat([Buffer.from(kind), body]);
    head.writeUInt32BE(body.length);
    tail.writeUInt32BE(crc32(named));
    return Buffer.concat([head, named, tail]);
}

// A side x side PNG of one colour, as a data URI.
function pngURI(side, [r, g, b]) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(side, 0);
    header.writeUInt32BE(side, 4);
    header.set([8, 2, 0, 0, 0], 8);
    const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(side).fill([r, g, b]).flat())]);
    const png = Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(Array(side).fill(row)))), chunk('IEND', Buffer.alloc(0))]);
    return 'data:image/png;base64,' + png.toString('base64');
}

const GRID = [[1, 2, 3], [3, 1, 2]];
const MOSS = pngURI(8, [64, 96, 32]);

function count(text, part) {
    return text.split(part).length - 1;
}

test('a photo is embedded once, fills its blocks and swatch, and labels its numbers in its colour', async () => {
    const planner = await loaded;
    const result = planner.picture(GRID, [{pattern: 1, colour: '#406020', name: 'Moss batik', photo: MOSS},
        {pattern: 2, colour: 'navy', name: 'Navy', photo: ''}]);
    assert.strictEqual(result.error, '');
    assert.strictEqual(count(result.svg, '<image '), 1);
    assert.strictEqual(count(result.svg, MOSS), 1);
    assert.strictEqual(count(result.svg, 'fill="url(#photo-1)"'), 3);  // two blocks and the swatch
    assert.strictEqual(count(result.svg, 'url(#photo-2)'), 0);
    assert.strictEqual(count(result.svg, 'rx="3" fill="#406020"'), 2);
    assert.match(result.svg, /Pattern 1, Moss batik: 2 blocks/);
});

test('a photo that is no data URI of a JPEG or PNG in base64 is refused in the result', async () => {
    const planner = await loaded;
    const base64 = MOSS.slice(MOSS.indexOf(',') + 1);
    const table = ['data:image/gif;base64,R0lGODlhAQABAAAAACw=', 'data:image/svg+xml;base64,PHN2Zz4=',
        'data:image/png,' + base64, 'data:image/png;base64,', 'data:image/png;base64,' + base64.slice(1),
        'data:image/png;base64,AB"C', 'data:image/png;base64,AB\nC', 'data:image/jpeg;base64,A===',
        'javascript:alert(1)', 'photos/moss.jpg', 42, {}, MOSS + ' '];
    for (const photo of table) {
        const result = planner.picture(GRID, [{pattern: 1, colour: '#406020', name: '', photo: photo}]);
        assert.deepStrictEqual(result, {svg: '', warning: '',
            error: 'the photo of pattern 1 is not a data URI of a JPEG or PNG in base64'}, String(photo));
    }
});

test('photos are given for one picture only', async () => {
    const planner = await loaded;
    planner.picture(GRID, [{pattern: 1, colour: '#406020', name: '', photo: 'bad'}]);
    planner.picture(GRID, [{pattern: 2, colour: '#406020', name: '', photo: MOSS}]);
    const after = planner.picture(GRID, [{pattern: 1, colour: '#406020', name: ''}]);
    assert.strictEqual(after.error, '');
    assert.strictEqual(count(after.svg, '<image '), 0);
});

// The fills of the last picture as the binding gives them: a line a pattern, its colour as the
// legend's swatch shows it (the page read them from the SVG before), its cue, and "photo" for a
// pattern that shows its photo, whose colour is the photo's average; none after a failed picture.
test('the fills of the last picture come as values, as its legend shows them', async () => {
    const planner = await loaded, e = planner.engine;
    const result = planner.picture(GRID, [{pattern: 1, colour: '#406020', name: 'Moss batik', photo: MOSS},
        {pattern: 2, colour: 'navy', name: 'Navy', photo: ''}]);
    assert.strictEqual(result.error, '');
    const fills = e.UTF8ToString(e._drawingfills()).split('\n');
    assert.strictEqual(fills.pop(), '');
    assert.deepStrictEqual(fills.slice(0, 2), ['1 #406020 0 photo', '2 #000080 0']);
    const swatches = {}, found = /<(?:rect|polygon) [^>]*fill="([^"]*)"[^>]*\/>\n<text [^>]*>Pattern (\d+)[,:]/g;
    for (let m; (m = found.exec(result.svg));)
        swatches[m[2]] = m[1].toLowerCase();
    assert.deepStrictEqual(Object.keys(swatches), ['1', '2', '3']);
    for (const line of fills) {
        const [pattern, colour, cue, photo] = line.split(' ');
        assert.strictEqual(swatches[pattern], photo ? 'url(#photo-' + pattern + ')' : colour, line);
        assert.strictEqual(cue, '0', line);
    }
    planner.picture(GRID, [{pattern: 1, colour: '#406020', name: '', photo: 'bad'}]);
    assert.strictEqual(e.UTF8ToString(e._drawingfills()), '');
});
