// quiltfile.js: a quilt saved as one file, to carry it to another browser: JSON holding the address
// fragment (the description, the rules and the wall) and the photos of the fabrics with their
// average colours. The engine reads it back (the planner's readQuilt, format/quiltfile.cpp), every
// field checked, so a file that is not one of these, or is damaged, is refused whole with one message.

var FORMAT = 'quilt planner: saved quilt', VERSION = 1;
// a saved quilt with a photo for each of many patterns stays far below these
var LARGEST = 32 * 1024 * 1024, LARGEST_PHOTO = 1024 * 1024;
var PHOTO = /^data:image\/(jpeg|png);base64,((?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?)$/;
// the first bytes of each kind of picture, as base64
var MAGIC = {jpeg: '/9j/', png: 'iVBORw0KGgo'};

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

// Whether text is a data URI of a JPEG or PNG picture, as the engine's reader takes a photo. The
// page checks the photos that the browser kept with it as they are read back, before the engine
// may have started.
function picture(text) {
    var m = typeof text === 'string' && text.length <= LARGEST_PHOTO && PHOTO.exec(text);
    return Boolean(m) && m[2].startsWith(MAGIC[m[1]]);
}

export {LARGEST, picture, write};
