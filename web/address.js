// address.js: the quilt in the page's address fragment and in the browser's memory: the one writer
// of the fragment (the description as describe.js writes it, the cutting fields, what frames the
// blocks, then the wall's blocks and locks). The engine's reader (the planner's readFragment)
// reads it back, for the address, the memory of the last visit and a saved quilt alike.

var STORE = 'quilt-description';
// the cutting fields' keys: the finished block size, its unit (left out for inches) and the
// fabric's usable width, each left out when empty
var CUTTING = {size: 'bs', unit: 'bu', width: 'fw'};
// what frames the blocks: the sashing as WIDTH,FABRIC, the cornerstones' fabric (no field
// without cornerstones) and each border as WIDTH,FABRIC, inner first
var SURROUND = {sashing: 'sa', cornerstones: 'co', border: 'bo'};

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

// The address of the page, with describe, the library's descriptions, and reading, a promise of
// the planner that reads fragments.
function Address(describe, reading) {
    this.describe = describe;
    this.reading = reading;
}

// The fragment of a quilt {description, cutting: {size, unit, width} (or none), surround: what
// frames the blocks (or none), wall: the wall's code {g, k} (or none): g its blocks and k its locks,
// made: the description that the wall was laid out for where the form's has changed since (or
// none)}.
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
        if (quilt.made)
            q.append('wd', this.describe.toFragment(quilt.made).slice(1));
    }
    return this.describe.toFragment(quilt.description) + (q.toString() ? '&' + q.toString() : '');
};

// A promise of what fragment holds, as write takes it: the description null where it holds none,
// the wall {grid, locked} null where it holds no blocks that fit the description; where the wall
// was laid out for another description, made is that one and laid its request as the form makes
// it.
Address.prototype.read = function (fragment) {
    return this.reading.then(function (planner) {
        var read = planner.readFragment(fragment), laid = read.wallRequest;
        return {description: read.description, cutting: read.cutting, surround: read.surround, wall: read.wall,
                made: read.wallDescription,
                laid: laid && Object.assign({}, laid, {seed: laid.seed === null ? undefined : laid.seed,
                                                       fixed: laid.fixed || undefined,
                                                       twins: laid.twins || undefined})};
    });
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

// A promise of the quilt in the address, else the one the browser kept, as read: null where
// neither holds a description; opened says whether it came from the address.
Address.prototype.start = function () {
    var address = this;
    return this.read(location.hash).then(function (opened) {
        var kept;
        if (opened.description) {
            opened.opened = true;
            return opened;
        }
        try {
            kept = localStorage.getItem(STORE) || '';
        } catch (err) {
            return null;
        }
        return address.read(kept).then(function (read) { return read.description ? read : null; });
    });
};

export {Address};
