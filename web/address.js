// address.js: the quilt in the page's address fragment and in the browser's memory: the one writer
// of the fragment (the description as describe.js writes it, the cutting fields, what frames the
// blocks, then the wall's blocks and locks) and its one reader, for the address, the memory of the
// last visit and a saved quilt alike.

var STORE = 'quilt-description';
// the cutting fields' keys: the finished block size, its unit (left out for inches) and the
// fabric's usable width, each left out when empty
var CUTTING = {size: 'bs', unit: 'bu', width: 'fw'};
// what frames the blocks: the sashing as WIDTH,FABRIC, the cornerstones' fabric (no field
// without cornerstones) and each border as WIDTH,FABRIC, inner first, at most MOST_BORDERS
var SURROUND = {sashing: 'sa', cornerstones: 'co', border: 'bo'}, MOST_BORDERS = 3;

// A strip's WIDTH,FABRIC as {width, fabric}, the fabric all after the first comma.
function stripOf(value) {
    var comma = value.indexOf(',');
    return comma < 0 ? {width: value, fabric: ''} : {width: value.slice(0, comma), fabric: value.slice(comma + 1)};
}

// The fields of surround {sashingWidth, sashingFabric, cornerstones, cornerstoneFabric, borders}.
function writeSurround(q, s) {
    if (s.sashingWidth || s.sashingFabric)
        q.append(SURROUND.sashing, (s.sashingWidth || '') + ',' + (s.sashingFabric || ''));
    if (s.cornerstones)
        q.append(SURROUND.cornerstones, s.cornerstoneFabric || '');
    (s.borders || []).forEach(function (b) {
        q.append(SURROUND.border, (b.width || '') + ',' + (b.fabric || ''));
    });
}

function readSurround(q) {
    var sashing = stripOf(q.get(SURROUND.sashing) || '');
    return {sashingWidth: sashing.width, sashingFabric: sashing.fabric, cornerstones: q.has(SURROUND.cornerstones),
            cornerstoneFabric: q.get(SURROUND.cornerstones) || '',
            borders: q.getAll(SURROUND.border).slice(0, MOST_BORDERS).map(stripOf)};
}

// The address of the page, with describe, the library's descriptions.
function Address(describe) {
    this.describe = describe;
}

// The fragment of a quilt {description, cutting: {size, unit, width} (or none), surround: what
// frames the blocks (or none), wall: the wall's code {g, k} (or none): g its blocks and k its locks}.
Address.prototype.write = function (quilt) {
    var q = new URLSearchParams(), c = quilt.cutting || {}, code = quilt.wall;
    Object.keys(CUTTING).forEach(function (key) {
        if (c[key] && !(key === 'unit' && c.unit === 'in'))
            q.append(CUTTING[key], c[key]);
    });
    writeSurround(q, quilt.surround || {});
    if (code) {
        q.append('g', code.g);
        if (code.k)
            q.append('k', code.k);
    }
    return this.describe.toFragment(quilt.description) + (q.toString() ? '&' + q.toString() : '');
};

// What fragment holds, as write takes it: the description null where it holds none, the
// wall null where it holds no blocks.
Address.prototype.read = function (fragment) {
    var q = new URLSearchParams(String(fragment).replace(/^#/, ''));
    return {description: this.describe.fromFragment(fragment),
            cutting: {size: q.get(CUTTING.size) || '', unit: q.get(CUTTING.unit) === 'cm' ? 'cm' : 'in',
                      width: q.get(CUTTING.width) || ''},
            surround: readSurround(q),
            wall: q.get('g') ? {g: q.get('g'), k: q.get('k')} : null};
};

// Puts quilt into the address and the browser's memory.
Address.prototype.remember = function (quilt) {
    var fragment = this.write(quilt);
    history.replaceState(null, '', fragment);
    try {
        localStorage.setItem(STORE, fragment);
    } catch (err) {
        // a browser that keeps nothing for pages from disk still plans; only the memory is lost
    }
};

// The quilt in the address, else the one the browser kept, as read: null where neither holds
// a description; opened says whether it came from the address.
Address.prototype.start = function () {
    var opened = this.read(location.hash), kept;
    if (opened.description) {
        opened.opened = true;
        return opened;
    }
    try {
        kept = this.read(localStorage.getItem(STORE) || '');
    } catch (err) {
        return null;
    }
    return kept.description ? kept : null;
};

export {Address};
