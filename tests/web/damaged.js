// damaged.js: the saved quilt's files that are none, or are damaged, each with the page's message,
// in one table for the page's reader and the programs' (quiltplan and quiltsvg), which refuse them
// alike.
'use strict';
const {png, dataURI} = require('./images.js');

const FRAGMENT = '#h=2&w=3&p=3%2C%23c04000%2CMoss+batik&p=2%2C%2C&p=1%2C%2C&n=42';
const PNG = dataURI(png(2, 2, () => [200, 10, 10]));
const JPEG = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAA==';
const QUILT = {fragment: FRAGMENT, photos: [{photo: PNG, colour: '#c80a0a'}, null, {photo: JPEG, colour: '#102030'}]};

// [what, the file's text, the message], from the page's file writer (quiltfile.js).
function damagedFiles(file) {
    const good = JSON.parse(file.write(QUILT));
    const photo = (change) => ({...good, photos: [{...good.photos[0], ...change}]});
    const NOT = 'This file is not a saved quilt.';
    const damaged = (why) => 'This saved quilt is damaged: ' + why + '.';
    const table = [
        ['empty', '', NOT],
        ['not JSON', 'h=2&w=3', NOT],
        ['cut short', file.write(QUILT).slice(0, 200), NOT],
        ['JSON of something else', '[1, 2, 3]', NOT],
        // the JSON parser stops at a NUL and skips a byte-order mark: the reader must not
        ['a quilt followed by a NUL and more', file.write(QUILT) + '\0junk', NOT],
        ['two byte-order marks', '\ufeff\ufeff' + file.write(QUILT), NOT],
        ['a quilt followed by a NUL', file.write(QUILT) + '\0', NOT],
        ['a NUL within the text', file.write(QUILT).replace('Moss', 'Mo\0ss'), NOT],
        ['trailing bytes after the JSON', file.write(QUILT) + ' x', NOT],
        ['a second object after the first', file.write(QUILT) + '{}', NOT],
        // JSON of a number past any double: the parser refuses the text, as it would overflow
        ['a version of 1e400', file.write(QUILT).replace('"version":1', '"version":1e400'), NOT],
        // written as the escape \ud800, a half of a pair that UTF-8 text cannot hold
        ['a lone surrogate', {...good, fragment: good.fragment + '\ud800'}, NOT],
        ['another format', {...good, format: 'quilt'}, NOT],
        // more values than a file of its length could hold as photos, refused before it is parsed
        ['a long list of numbers', {...good, photos: new Array(10000).fill(1)}, NOT],
        ['a newer version', {...good, version: 2},
            'This quilt was saved by a newer planner, in version 2 of the file; this planner reads version 1.'],
        ['a version that is none', {...good, version: '1'}, damaged('its version is not one of the file')],
        ['more than a quilt', {...good, extra: 1}, damaged('it holds other things than a quilt')],
        ['no fragment', {...good, fragment: 7}, damaged('it holds no description of a quilt')],
        ['a fragment without a quilt', {...good, fragment: '#x=1'}, damaged('it holds no description of a quilt')],
        ['a fragment of more fields than any quilt has', {...good, fragment: '#h=1&w=1' + '&p=1'.repeat(250001)},
            damaged('it holds no description of a quilt')],
        ['photos not a list', {...good, photos: {}}, damaged('its photos are not a list')],
        ['a photo of no pattern', {...good, photos: [null]}, damaged('photo 1 is not one of a pattern')],
        ['a photo with a field more', photo({name: 'x'}), damaged('photo 1 is not one of a pattern')],
        ['a pattern number that is no whole number', photo({pattern: 1.5}), damaged('photo 1 is not one of a pattern')],
        ['a pattern past the quilt', photo({pattern: 4}),
            damaged('it has a photo of pattern 4, but its quilt has 3 patterns')],
        ['pattern 0', photo({pattern: 0}), damaged('it has a photo of pattern 0, but its quilt has 3 patterns')],
        ['two photos of a pattern', {...good, photos: [good.photos[0], good.photos[0]]},
            damaged('it has two photos of pattern 1')],
        ['a GIF', photo({photo: 'data:image/gif;base64,R0lGODlhAQABAAAAACw='}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['a PNG that says it is a JPEG', photo({photo: PNG.replace('image/png', 'image/jpeg')}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['an address in place of a photo', photo({photo: 'https://example.com/moss.jpg'}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['markup in a photo', photo({photo: PNG + '"><script>'}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['base64 cut short', photo({photo: PNG.slice(0, -1)}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['a photo absurdly large', photo({photo: 'data:image/png;base64,iVBORw0KGgo' + 'A'.repeat(2 * 1024 * 1024)}),
            damaged('the photo of pattern 1 is not a JPEG or PNG picture')],
        ['a colour that is none', photo({colour: 'red'}),
            damaged('the colour of the photo of pattern 1 is not a colour #rrggbb')],
        ['a file absurdly large', ' '.repeat(file.LARGEST + 1),
            'This file is too large to be a saved quilt: one is at most 32 MB.'],
    ];
    return table.map(([what, data, message]) => [what, typeof data === 'string' ? data : JSON.stringify(data), message]);
}

// Saved quilts that are read, but describe quilts past the programs' limits, with a panel or a
// block locked on the wall: [what, the file's text, the height and width]. quiltplan and quiltsvg
// refuse them as too large at once; the page's reader reads the file, and its form judges the size.
function hugeFiles(file) {
    const huge = (what, fragment, h, w) => [what, file.write({fragment, photos: [null]}), h, w];
    return [
        huge('a huge quilt with a panel', '#h=46340&w=46340&p=1&x=1,1,1,1', 46340, 46340),
        huge('a huge quilt with a locked block', '#h=46340&w=46340&p=2147395600&g=BB&k=B', 46340, 46340),
        huge('a huge quilt on point with a panel', '#h=32768&w=32768&l=on-point&p=1&x=1,1,2,2', 32768, 32768),
    ];
}

module.exports = {QUILT, damagedFiles, hugeFiles};
