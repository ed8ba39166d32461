// wall.js: the design wall's state and moves, apart from what draws them. A wall holds a plan's
// blocks in its layout, the locks, the block picked up, and the history of swaps, locks and plans;
// it keeps count, cell by cell, of the twins and the blocks of one family that lie too close under
// the layout's neighbours, and updates those counts around the cells that a move changes only.
import * as describe from './describe.js';

var rowCount = describe.rowCount, rowLength = describe.rowLength;

var DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
// a cell's number in the address takes at most this many digits: 30 bits
var WIDEST = 5;

function isWhole(v) {
    return typeof v === 'number' && Number.isInteger(v) && v >= 0;
}

// The grid's rows as one list of cells in row order; throws on rows that are no grid of
// pattern numbers in the layout's shape.
function cellsOf(grid, layout) {
    if (!Array.isArray(grid) || !grid.every(Array.isArray))
        throw new Error('a wall is made from rows of pattern numbers');
    if (!describe.shapeOf(layout, grid) || grid.some(function (row) { return !row.every(isWhole); }))
        throw new Error('a wall needs rows in the shape of its layout holding pattern numbers from 0');
    return Int32Array.from([].concat.apply([], grid));
}

// The first cell of row r of a quilt width blocks wide in layout.
function start(layout, width, r) {
    return layout === 'on-point' ? Math.floor(r / 2) * (2 * width - 1) + (r % 2) * width : r * width;
}

// The row and the column of cell i of such a quilt, [row, column].
function place(layout, width, i) {
    if (layout !== 'on-point')
        return [Math.floor(i / width), i % width];
    var pair = 2 * width - 1, k = i % pair;
    return k < width ? [2 * Math.floor(i / pair), k] : [2 * Math.floor(i / pair) + 1, k - width];
}

// Calls visit(j) for each cell j within distance steps of cell i, i left out, on a quilt of
// height x width blocks in layout, a step going from a block to one that it touches: the
// engine's rule. Square blocks touch as a king moves. Offset rows and hexagons are a grid of
// hexagons whose odd rows sit half a cell to the right, their steps counted in cube coordinates;
// offset columns are that grid turned. On point the blocks' centres, turned by 45 degrees, lie
// in rows and columns again, and a block touches the eight around it there, as a king moves.
// A step changes the column by one at most, and the row by one (on point, two).
function around(layout, height, width, distance, i, visit) {
    var at = place(layout, width, i), r0 = at[0], c0 = at[1], far = layout === 'on-point' ? 2 * distance : distance;
    var r, c, last, first, rows = rowCount(layout, height);
    function steps(r, c) {
        var dr = r - r0, dc = c - c0, dq, du, dv;
        if (layout === 'square')
            return Math.max(Math.abs(dr), Math.abs(dc));
        if (layout === 'on-point') {
            // the centres at (2c + 1 + r % 2, r + 1) in half blocks, turned
            du = (2 * dc + r % 2 - r0 % 2 + dr) / 2;
            dv = (2 * dc + r % 2 - r0 % 2 - dr) / 2;
            return Math.max(Math.abs(du), Math.abs(dv));
        }
        if (layout === 'offset-columns') {
            dq = dc;
            dr = dr - (Math.floor(c / 2) - Math.floor(c0 / 2));
        } else {
            dq = dc - (Math.floor(r / 2) - Math.floor(r0 / 2));
        }
        return (Math.abs(dq) + Math.abs(dr) + Math.abs(dq + dr)) / 2;
    }
    for (r = Math.max(0, r0 - far); r <= Math.min(rows - 1, r0 + far); r++) {
        first = start(layout, width, r);
        last = Math.min(rowLength(layout, width, r) - 1, c0 + distance);
        for (c = Math.max(0, c0 - distance); c <= last; c++)
            if ((r !== r0 || c !== c0) && steps(r, c) <= distance)
                visit(first + c);
    }
}

// Each pattern's family from 1 (0 for none), indexed by pattern number up to most.
function familyOf(families, most) {
    var family = new Int32Array(most + 1);
    (families || []).forEach(function (members, k) {
        members.forEach(function (p) {
            if (p >= 1 && p <= most)
                family[p] = k + 1;
        });
    });
    return family;
}

// A wall of grid's blocks (rows of pattern numbers in the layout's shape, 0 for a cell without
// a block) under rules {distance, families, layout} as planner.plan takes them, with the cells
// of locked (indices in row order) locked. height and width are the quilt's, in blocks.
function Wall(grid, rules, locked) {
    rules = rules || {};
    this.layout = describe.layoutOf(rules.layout) || 'square';
    this.cells = cellsOf(grid, this.layout);
    var shape = describe.shapeOf(this.layout, grid);
    this.height = shape.height;
    this.width = shape.width;
    this.rowCount = grid.length;
    this.takeRules(rules);
    this.locked = new Uint8Array(this.cells.length);
    (locked || []).forEach(function (i) {
        if (this.cells[i] > 0)
            this.locked[i] = 1;
    }, this);
    this.picked = -1;
    this.past = [];
    this.future = [];
    this.seen = new Uint32Array(this.cells.length);
    this.before = new Int32Array(this.cells.length);
    this.stamp = 0;
    this.recount();
}

// --- the counts of what lies too close ---

Wall.prototype.takeRules = function (rules) {
    this.distance = Number(rules.distance) || 1;
    this.family = familyOf(rules.families, this.cells.reduce(function (a, b) { return Math.max(a, b); }, 0));
    this.hasFamilies = this.family.some(function (f) { return f > 0; });
};

// Calls visit(j, pattern of j) for each block within the distance of cell i, i itself left out.
Wall.prototype.around = function (i, visit) {
    var cells = this.cells;
    around(this.layout, this.height, this.width, this.distance, i, function (j) {
        if (cells[j] > 0)
            visit(j, cells[j]);
    });
};

// The cells that cell i touches, whether they hold a block or not.
Wall.prototype.touching = function (i) {
    var out = [];
    around(this.layout, this.height, this.width, 1, i, function (j) { out.push(j); });
    return out;
};

// Adds (sign 1) or takes away (sign -1) the block at i from the counts of its neighbours and its own.
Wall.prototype.count = function (i, sign) {
    var p = this.cells[i], kin = this.family[p], self = this;
    if (p === 0)
        return;
    this.around(i, function (j, q) {
        if (q === p) {
            self.note(j);
            self.twins[j] += sign;
            self.twins[i] += sign;
        } else if (kin && self.family[q] === kin) {
            self.note(j);
            self.kin[j] += sign;
            self.kin[i] += sign;
        }
    });
};

Wall.prototype.recount = function () {
    this.twins = new Int32Array(this.cells.length);
    this.kin = new Int32Array(this.cells.length);
    for (var i = 0; i < this.cells.length; i++)
        this.count(i, 1);
    this.twins.forEach(function (n, i) { this.twins[i] = n / 2; }, this);
    this.kin.forEach(function (n, i) { this.kin[i] = n / 2; }, this);
};

// --- what a move changes ---

// What a cell shows: its block, its lock, whether it is picked up and what it breaks.
Wall.prototype.look = function (i) {
    return ((this.cells[i] * 2 + this.locked[i]) * 2 + (i === this.picked ? 1 : 0)) * 4 +
        (this.twins[i] > 0 ? 2 : 0) + (this.kin[i] > 0 ? 1 : 0);
};

// Starts a move: the cells noted from now on are compared with their look before it.
Wall.prototype.begin = function () {
    this.stamp++;
    this.noted = [];
};

Wall.prototype.note = function (i) {
    if (this.noted && i >= 0 && this.seen[i] !== this.stamp) {
        this.seen[i] = this.stamp;
        this.before[i] = this.look(i);
        this.noted.push(i);
    }
};

// Ends a move: the cells whose look changed, in row order.
Wall.prototype.end = function () {
    var self = this, changed = this.noted.filter(function (i) { return self.look(i) !== self.before[i]; });
    this.noted = null;
    return changed.sort(function (a, b) { return a - b; });
};

Wall.prototype.setPicked = function (i) {
    this.note(this.picked);
    this.note(i);
    this.picked = i;
};

Wall.prototype.exchange = function (a, b) {
    this.note(a);
    this.note(b);
    var pa = this.cells[a], pb = this.cells[b];
    // each block leaves before the other, so that a pair of the two is counted once
    this.count(a, -1);
    this.cells[a] = 0;
    this.count(b, -1);
    this.cells[b] = 0;
    this.cells[a] = pb;
    this.count(a, 1);
    this.cells[b] = pa;
    this.count(b, 1);
};

// Lays the blocks of cells over the wall's, every cell noted, and counts afresh.
Wall.prototype.replace = function (cells) {
    for (var i = 0; i < cells.length; i++)
        this.note(i);
    this.cells.set(cells);
    this.recount();
};

Wall.prototype.apply = function (step, back) {
    if (step.swap)
        this.exchange(step.swap[0], step.swap[1]);
    else if (step.lock !== undefined) {
        this.note(step.lock);
        this.locked[step.lock] ^= 1;
    } else
        this.replace(back ? step.from : step.to);
};

// Makes step as a new move that Undo takes back.
Wall.prototype.act = function (step) {
    this.apply(step, false);
    this.past.push(step);
    this.future = [];
};

// --- the moves; each gives the cells whose look changed ---

Wall.prototype.index = function (row, column) {
    return start(this.layout, this.width, row) + column;
};

// The row and the column of cell i, [row, column], in the layout's rows.
Wall.prototype.place = function (i) {
    return place(this.layout, this.width, i);
};

Wall.prototype.rowLength = function (r) {
    return rowLength(this.layout, this.width, r);
};

// A click on cell i: picks its block up, puts it down again, or trades it with the block
// picked up. A locked block may be picked up (to be unlocked) but trades with none; the cells
// without a block take no part.
Wall.prototype.pick = function (i) {
    this.begin();
    if (this.cells[i] === 0)
        return this.end();
    if (this.picked === i)
        this.setPicked(-1);
    else if (this.picked < 0 || this.locked[i] || this.locked[this.picked])
        this.setPicked(i);
    else {
        this.act({swap: [this.picked, i]});
        this.setPicked(-1);
    }
    return this.end();
};

// Locks the block at i, or unlocks it.
Wall.prototype.lock = function (i) {
    this.begin();
    if (this.cells[i] > 0)
        this.act({lock: i});
    return this.end();
};

// Lays a plan of the rest (rows from planner.plan with fixed from this.fixed()) over the wall
// as one move; throws if it moves a locked block or a cell without one.
Wall.prototype.plan = function (grid) {
    var to = cellsOf(grid, this.layout), from = this.cells.slice(), self = this;
    if (to.length !== from.length || (grid.length && grid[0].length !== this.width) || from.some(function (p, i) {
        return (self.locked[i] || p === 0) && to[i] !== p;
    }))
        throw new Error('the plan of the rest does not fit the wall');
    this.begin();
    this.setPicked(-1);
    this.act({from: from, to: to});
    return this.end();
};

// Counts the blocks where they are under new rules {distance, families}, the moves made so
// far kept for Undo: the cells whose look or name changed (every block that breaks them, when
// the words for too close change with the distance).
Wall.prototype.follow = function (rules) {
    var words = this.near(false), i;
    this.begin();
    for (i = 0; i < this.cells.length; i++)
        this.note(i);
    this.takeRules(rules || {});
    this.recount();
    var changed = this.end(), named;
    if (this.near(false) === words)
        return changed;
    named = new Uint8Array(this.cells.length);
    changed.forEach(function (j) { named[j] = 1; });
    for (i = 0; i < this.cells.length; i++)
        if (this.breaks(i) && !named[i])
            changed.push(i);
    return changed.sort(function (a, b) { return a - b; });
};

Wall.prototype.undo = function () {
    return this.travel(this.past, this.future, true);
};

Wall.prototype.redo = function () {
    return this.travel(this.future, this.past, false);
};

Wall.prototype.travel = function (from, to, back) {
    this.begin();
    if (from.length) {
        var step = from.pop();
        this.setPicked(-1);
        this.apply(step, back);
        to.push(step);
    }
    return this.end();
};

// --- what the wall says ---

Wall.prototype.pattern = function (i) {
    return this.cells[i];
};

Wall.prototype.isLocked = function (i) {
    return this.locked[i] === 1;
};

Wall.prototype.breaks = function (i) {
    return this.twins[i] > 0 || this.kin[i] > 0;
};

// How a block near another breaks the rules, in words: "touches" at distance 1.
Wall.prototype.near = function (many) {
    if (this.distance === 1)
        return many ? 'touch' : 'touches';
    return (many ? 'are' : 'is') + ' too close to';
};

// "Row 2, column 3: pattern 4, locked, touches a twin", or "Row 1, column 1: no block".
Wall.prototype.name = function (i) {
    var at = this.place(i), p = this.cells[i], text = 'Row ' + (at[0] + 1) + ', column ' + (at[1] + 1) + ': ';
    if (p === 0)
        return text + 'no block';
    var what = [];
    if (this.twins[i] > 0)
        what.push('a twin');
    if (this.kin[i] > 0)
        what.push('a block of its family');
    return text + 'pattern ' + p + (this.locked[i] ? ', locked' : '') +
        (what.length ? ', ' + this.near(false) + ' ' + what.join(' and ') : '');
};

function tell(n, what, near) {
    if (n === 0)
        return 'no block ' + near(false) + ' ' + what(false);
    return n + (n === 1 ? ' block ' : ' blocks ') + near(n > 1) + ' ' + what(n > 1);
}

// The status line: how many blocks lie too close to a twin, and to a block of their family
// when the rules have families.
Wall.prototype.status = function () {
    var twins = 0, kin = 0, near = this.near.bind(this);
    for (var i = 0; i < this.cells.length; i++) {
        twins += this.twins[i] > 0 ? 1 : 0;
        kin += this.kin[i] > 0 ? 1 : 0;
    }
    var text = tell(twins, function () { return 'a twin'; }, near);
    if (this.hasFamilies)
        text += '; ' + tell(kin, function (many) { return 'a block of ' + (many ? 'their' : 'its') + ' family'; }, near);
    return text[0].toUpperCase() + text.slice(1);
};

// The wall's blocks as rows of pattern numbers, 0 for a cell without a block.
Wall.prototype.grid = function () {
    return this.rows(function (p) { return p; });
};

// The fixed rows for a plan of the rest: locked blocks as their pattern, cells without a
// block as -1, the others 0 for the planner to fill.
Wall.prototype.fixed = function () {
    var self = this;
    return this.rows(function (p, i) { return p === 0 ? -1 : (self.locked[i] ? p : 0); });
};

Wall.prototype.rows = function (cell) {
    var out = [], r, c, i = 0;
    for (r = 0; r < this.rowCount; r++) {
        var row = [];
        for (c = this.rowLength(r); c > 0; c--, i++)
            row.push(cell(this.cells[i], i));
        out.push(row);
    }
    return out;
};

// --- the wall in the address ---

// {g, k}: g the blocks, a digit giving how many digits each cell takes, then every cell's
// pattern number in row order, in base 64 (the URL-safe alphabet); k the locks, six cells to a
// digit, without its trailing zeros ('' for no lock).
Wall.prototype.encode = function () {
    var most = this.cells.reduce(function (a, b) { return Math.max(a, b); }, 0), size = 1, g = [], k = [];
    while (Math.pow(64, size) <= most)
        size++;
    g.push(DIGITS[size]);
    this.cells.forEach(function (p) {
        for (var s = size - 1; s >= 0; s--)
            g.push(DIGITS[Math.floor(p / Math.pow(64, s)) % 64]);
    });
    for (var i = 0; i < this.locked.length; i += 6) {
        var bits = 0;
        for (var b = 0; b < 6 && i + b < this.locked.length; b++)
            bits |= this.locked[i + b] << b;
        k.push(DIGITS[bits]);
    }
    return {g: g.join(''), k: k.join('').replace(/A+$/, '')};
};

function digitsOf(text) {
    var out = [];
    for (var i = 0; i < text.length; i++) {
        var v = DIGITS.indexOf(text[i]);
        if (v < 0)
            return null;
        out.push(v);
    }
    return out;
}

// The blocks of g, or null unless they are the cells of a quilt of height x width blocks in
// layout holding each pattern as often as pieces says and no block where fixed (rows, optional)
// has -1.
function decodeBlocks(g, height, width, layout, pieces, fixed) {
    var digits = digitsOf(g), cells = describe.blockCount(layout, height, width), i, s;
    var counts = pieces.map(function () { return 0; });
    if (!digits || digits[0] < 1 || digits[0] > WIDEST || digits.length !== 1 + digits[0] * cells)
        return null;
    var size = digits[0], out = new Int32Array(cells), holes = [].concat.apply([], fixed || []);
    for (i = 0; i < cells; i++) {
        var p = 0;
        for (s = 0; s < size; s++)
            p = p * 64 + digits[1 + i * size + s];
        if (p > pieces.length || (fixed && (p === 0) !== (holes[i] === -1)))
            return null;
        if (p > 0)
            counts[p - 1]++;
        out[i] = p;
    }
    return counts.every(function (n, j) { return n === pieces[j]; }) ? out : null;
}

// The locked cells of k, or null when k is no lock set of these cells.
function decodeLocks(k, cells) {
    var digits = digitsOf(k), out = [];
    if (!digits || digits.length > Math.ceil(cells.length / 6))
        return null;
    for (var i = 0; i < digits.length * 6; i++)
        if (digits[Math.floor(i / 6)] >> (i % 6) & 1) {
            if (i >= cells.length || cells[i] === 0)
                return null;
            out.push(i);
        }
    return out;
}

// The wall that {g, k} encodes for a description {height, width, layout, pieces, fixed}
// (numbers, the layout optional, fixed optional rows in its shape with -1 for a cell without a
// block): {grid, locked}, or null when it does not fit.
function decode(code, d) {
    var layout = describe.layoutOf(d.layout);
    if (!code || typeof code.g !== 'string' || !isWhole(d.height) || !isWhole(d.width) || !layout)
        return null;
    var cells = decodeBlocks(code.g, d.height, d.width, layout, d.pieces, d.fixed);
    var locked = cells && decodeLocks(code.k || '', cells);
    if (!locked)
        return null;
    var grid = [], r, at;
    for (r = 0, at = 0; r < rowCount(layout, d.height); at += rowLength(layout, d.width, r), r++)
        grid.push(Array.from(cells.subarray(at, at + rowLength(layout, d.width, r))));
    return {grid: grid, locked: locked};
}

export {Wall, decode, around};
