// filing.js: files the page hands to the quilter and takes from her: the quilt saved as a file
// (quiltfile.js's format: the address fragment and the photos) and opened again with every photo
// checked, and any download such as the picture's SVG.
import {decodes} from './photos.js';

// Hands the quilter blob as a download named name.
function offer(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 0);
}

// The quilt's files through format (the library's quiltfile), read by the engine of ready (a
// promise of the library's planner), with note the element that says why a file will not open.
function Filing(format, ready, note) {
    this.format = format;
    this.ready = ready;
    this.note = note;
}

// Saves the quilt {fragment, photos} of plan number seed (as typed) as a file.
Filing.prototype.save = function (quilt, seed) {
    seed = String(seed).trim();
    offer(new Blob([this.format.write(quilt)], {type: 'application/json'}),
          'quilt' + (/^\d+$/.test(seed) ? '-' + seed : '') + '.quilt');
};

// Reads a saved quilt: a promise of {fragment, photos}, every photo decoded, that never
// rejects; a file that will not open says why at the note and gives null.
Filing.prototype.open = function (file) {
    var note = this.note, quilt;
    note.textContent = '';
    // a file past the largest is read only so far as to know it is too large
    return Promise.all([this.ready, file.slice(0, this.format.LARGEST + 1).arrayBuffer()]).then(function (read) {
        quilt = read[0].readQuilt(new Uint8Array(read[1]));
        if (quilt.error)
            throw new Error(quilt.error);
        return Promise.all(quilt.photos.map(function (p) { return !p || decodes(p.photo); }));
    }).then(function (decoded) {
        var bad = decoded.indexOf(false);
        if (bad >= 0)
            throw new Error('This saved quilt is damaged: the photo of pattern ' + (bad + 1) + ' cannot be read.');
        return quilt;
    }).catch(function (err) {
        note.textContent = err.message;
        return null;
    });
};

export {Filing, offer};
