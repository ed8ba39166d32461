// quiltfile.js: a quilt saved as one file, to carry it to another browser: JSON holding the address
// fragment (the description, the rules and the wall) and the photos of the fabrics with their
// average colours. Reading checks every field, so a file that is not one of these, or is damaged,
// is refused whole with one message.
import {fromFragment} from './describe.js';

var FORMAT = 'quilt planner: saved quilt', VERSION = 1;
// a saved quilt with a photo for each of many patterns stays far below these
var LARGEST = 32 * 1024 * 1024, LARGEST_PHOTO = 1024 * 1024;
var PHOTO = /^data:image\/(jpeg|png);base64,((?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?)$/;
// the first bytes of each kind of picture, as base64
var MAGIC = {jpeg: '/9j/', png: 'iVBORw0KGgo'};
var COLOUR = /^#[0-9a-f]{6}$/i;

var NOT_ONE = 'This file is not a saved quilt.';

// The file's text for a quilt: fragment, the address fragment ('#h=...'), and photos, each
// pattern's {photo, colour} in pattern order, or null for a pattern without one.
function write(quilt) {
    var photos = [];
    quilt.photos.forEach(function (p, i) {
        if (p)
            photos.push({pattern: i + 1, photo: p.photo, colour: p.colour});
    });
    return JSON.stringify({format: FORMAT, version: VERSION, fragment: quilt.fragment, photos: photos});
}

// Whether data is an object with exactly the keys named.
function shaped(data, keys) {
    return data !== null && typeof data === 'object' && !Array.isArray(data) &&
        Object.keys(data).sort().join() === keys.slice().sort().join();
}

// Whether text is a data URI of a JPEG or PNG picture.
function picture(text) {
    var m = typeof text === 'string' && text.length <= LARGEST_PHOTO && PHOTO.exec(text);
    return Boolean(m) && m[2].startsWith(MAGIC[m[1]]);
}

// What is wrong with the photos of a quilt of n patterns, or '' when nothing is; each good
// photo goes into its pattern's place in into.
function photoProblem(photos, n, into) {
    var seen = {}, k;
    if (!Array.isArray(photos))
        return 'its photos are not a list';
    for (k = 0; k < photos.length; k++) {
        var p = photos[k], at = p && p.pattern;
        if (!shaped(p, ['pattern', 'photo', 'colour']) || !Number.isInteger(at))
            return 'photo ' + (k + 1) + ' is not one of a pattern';
        if (at < 1 || at > n)
            return 'it has a photo of pattern ' + at + ', but its quilt has ' + n + ' patterns';
        if (seen[at])
            return 'it has two photos of pattern ' + at;
        seen[at] = true;
        if (!picture(p.photo))
            return 'the photo of pattern ' + at + ' is not a JPEG or PNG picture';
        if (typeof p.colour !== 'string' || !COLOUR.test(p.colour))
            return 'the colour of the photo of pattern ' + at + ' is not a colour #rrggbb';
        into[at - 1] = {photo: p.photo, colour: p.colour.toLowerCase()};
    }
    return '';
}

// A saved quilt's text read back: {fragment, photos} as write takes them, or {error}, one
// sentence on why the file is refused.
function read(text) {
    var data, d, photos = [], why;
    if (typeof text !== 'string' || text.length > LARGEST)
        return {error: 'This file is too large to be a saved quilt: one is at most 32 MB.'};
    try {
        data = JSON.parse(text);
    } catch (err) {
        return {error: NOT_ONE};
    }
    if (data === null || typeof data !== 'object' || data.format !== FORMAT)
        return {error: NOT_ONE};
    if (data.version !== VERSION)
        return {error: Number.isInteger(data.version) && data.version > VERSION
            ? 'This quilt was saved by a newer planner, in version ' + data.version +
              ' of the file; this planner reads version ' + VERSION + '.'
            : 'This saved quilt is damaged: its version is not one of the file.'};
    if (!shaped(data, ['format', 'version', 'fragment', 'photos']))
        return {error: 'This saved quilt is damaged: it holds other things than a quilt.'};
    d = typeof data.fragment === 'string' && data.fragment.startsWith('#') && fromFragment(data.fragment);
    if (!d)
        return {error: 'This saved quilt is damaged: it holds no description of a quilt.'};
    d.patterns.forEach(function () { photos.push(null); });
    why = photoProblem(data.photos, d.patterns.length, photos);
    return why ? {error: 'This saved quilt is damaged: ' + why + '.'} : {fragment: data.fragment, photos: photos};
}

export {LARGEST, picture, write, read};
