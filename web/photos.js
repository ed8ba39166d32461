// photos.js: the quilter's photos of her fabrics in the page: a picture file made into a small square
// photo through a canvas, the browser's IndexedDB store that keeps the photos for the next visit,
// and the photo's part of a pattern row (its control, preview and message). The page holds which
// row has which photo; this draws and keeps what it is given.

var SIDE = 256, QUALITY = 0.85;
var DATABASE = 'quilt-photos', STORE = 'photos';
var UNREADABLE = 'This file cannot be read as a picture: please choose a photo, such as a JPEG or PNG file.';

// A picture file as a fabric photo: its centre square, scaled down to at most SIDE pixels a
// side, as a JPEG data URI, with its average colour, average(pixels) of its RGBA pixels. A
// promise of {photo, colour}, rejected with an Error that says why for a file that is no picture.
function take(file, average) {
    return createImageBitmap(file).then(function (bitmap) {
        try {
            return square(bitmap, average);
        } finally {
            bitmap.close();
        }
    }, function () {
        throw new Error(UNREADABLE);
    });
}

function square(bitmap, average) {
    var side = Math.min(bitmap.width, bitmap.height), out = Math.min(side, SIDE);
    if (side === 0)
        throw new Error(UNREADABLE);
    var canvas = document.createElement('canvas');
    canvas.width = canvas.height = out;
    var g = canvas.getContext('2d');
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    // a JPEG has no transparency: what the picture leaves clear shows white, as on paper
    g.fillStyle = '#ffffff';
    g.fillRect(0, 0, out, out);
    g.drawImage(bitmap, (bitmap.width - side) / 2, (bitmap.height - side) / 2, side, side, 0, 0, out, out);
    return {photo: canvas.toDataURL('image/jpeg', QUALITY),
            colour: average(g.getImageData(0, 0, out, out).data)};
}

// A promise of whether a data URI's picture decodes, as a saved quilt's photos must.
function decodes(uri) {
    var bytes = atob(uri.slice(uri.indexOf(',') + 1)), data = new Uint8Array(bytes.length), k;
    for (k = 0; k < bytes.length; k++)
        data[k] = bytes.charCodeAt(k);
    return createImageBitmap(new Blob([data])).then(function (bitmap) {
        bitmap.close();
        return true;
    }, function () {
        return false;
    });
}

// --- the store: one record a pattern, keyed by its number ---

var database = null;

function done(request) {
    return new Promise(function (resolve, reject) {
        request.onsuccess = function () { resolve(request.result); };
        request.onerror = function () { reject(request.error); };
    });
}

// The page's one connection, opened on first use, so that saves follow one another in order.
function connection() {
    if (!database) {
        var request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
        database = done(request);
    }
    return database;
}

// A promise of the photos kept, in pattern order: {photo, colour}, or null for a pattern without.
function load() {
    return connection().then(function (db) {
        var store = db.transaction(STORE, 'readonly').objectStore(STORE);
        return Promise.all([done(store.getAllKeys()), done(store.getAll())]);
    }).then(function (both) {
        var photos = [];
        both[0].forEach(function (pattern, k) {
            while (photos.length < pattern)
                photos.push(null);
            photos[pattern - 1] = both[1][k];
        });
        return photos;
    });
}

// Keeps photos, in pattern order (null for none), in place of all kept before: a promise.
function save(photos) {
    return connection().then(function (db) {
        var t = db.transaction(STORE, 'readwrite'), store = t.objectStore(STORE);
        store.clear();
        photos.forEach(function (p, i) {
            if (p)
                store.put({photo: p.photo, colour: p.colour}, i + 1);
        });
        return new Promise(function (resolve, reject) {
            t.oncomplete = function () { resolve(); };
            t.onerror = t.onabort = function () { reject(t.error); };
        });
    });
}

// --- a pattern row's photo ---

var rows = 0;

// Wires a pattern row's photo: chosen(file) for a file chosen or dropped on the row, removed()
// for its Remove photo.
function listen(li, chosen, removed) {
    var input = li.querySelector('.photo'), note = li.querySelector('.photo-error');
    note.id = 'photo-error-' + (++rows);
    input.setAttribute('aria-describedby', note.id);
    input.addEventListener('change', function () {
        var file = input.files[0];
        // the row shows the photo itself; the input is left ready for another
        input.value = '';
        if (file)
            chosen(file);
    });
    li.addEventListener('dragover', function (event) {
        if (event.dataTransfer.types.indexOf('Files') >= 0) {
            event.preventDefault();
            event.dataTransfer.dropEffect = 'copy';
        }
    });
    li.addEventListener('drop', function (event) {
        var file = event.dataTransfer.files[0];
        if (file) {
            event.preventDefault();
            chosen(file);
        }
    });
    li.querySelector('.unphoto').addEventListener('click', function () {
        input.focus();
        removed();
    });
}

// Shows a row's photo {photo, colour}, or none for null.
function show(li, photo) {
    var preview = li.querySelector('.preview');
    preview.hidden = !photo;
    preview.src = photo ? photo.photo : '';
    li.querySelector('.unphoto').hidden = !photo;
}

// Shows why a file gave the row no photo, or clears that for ''.
function warn(li, message) {
    li.querySelector('.photo-error').textContent = message;
}

// A button of the offer for patterns m and n: words that it shows, and those that name the pair
// for a screen reader.
function offerButton(words, pair, hidden, act) {
    var button = document.createElement('button'), span = document.createElement('span');
    button.type = 'button';
    button.textContent = words;
    span.className = 'hidden-label';
    span.textContent = hidden + ' patterns ' + pair[0] + ' and ' + pair[1];
    button.appendChild(span);
    button.addEventListener('click', act);
    return button;
}

// Shows each offer {pair: [m, n], families} for two patterns that look alike, families the names
// of the families that either is in already: with none, a button that makes them one family;
// else a question, with a button to join each family and one to start a new family. accept(m,
// n, name) takes the answer, name '' for a new family.
function suggest(box, offers, accept) {
    box.textContent = '';
    offers.forEach(function (offer) {
        var p = document.createElement('p'), pair = offer.pair, said = 'Patterns ' + pair[0] + ' and ' + pair[1] + ' look alike';
        if (!offer.families.length) {
            p.append(said + '; make them a family? ',
                     offerButton('Make a family', pair, ' of', function () { accept(pair[0], pair[1], ''); }));
        } else {
            p.append(said + '; ' + offer.families.map(function (f) { return f.who + ' is in ' + f.name; }).join(' and ') +
                     '. Join ' + (offer.families.length > 1 ? 'one of those families' : 'that family') +
                     ', or start a new one? ');
            offer.families.forEach(function (f) {
                p.append(offerButton('Join ' + f.name, pair, ' with', function () { accept(pair[0], pair[1], f.name); }), ' ');
            });
            p.append(offerButton('Start a new family', pair, ' of', function () { accept(pair[0], pair[1], ''); }));
        }
        box.appendChild(p);
    });
}

export {take, decodes, load, save, listen, show, warn, suggest};
