// wall.js: the design wall's state and moves, apart from what draws them. A wall holds a plan's
// blocks in its layout, the locks, the block picked up, and the history of swaps, locks and plans;
// after each move it asks the engine, through the planner, which blocks lie too close to a twin or
// to a block of their family under the layout's neighbours, and notes the cells whose marks changed.
import * as describe from './describe.js';

var DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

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
// a block) under rules {distance, families, twins, layout} as planner.plan takes them, with the cells
// of locked (indices in row order) locked; planner, from the library's planner.load(), gives the
// layout's rows and neighbours and marks the blocks too close.
function Wall(planner, grid, rules, locked) {
    rules = rules || {};
    this.planner = planner;
    this.layout = describe.layoutOf(rules.layout) || 'square';
    this.cells = cellsOf(grid, this.layout);
    var shape = describe.shapeOf(this.layout, grid);
    this.height = shape.height;
    this.width = shape.width;
    this.rowCount = grid.length;
    // the first cell of each row, and after them the cells' number
    this.starts = [0];
    planner.rowLengths(this.layout, this.height, this.width).forEach(function (n, r) {
        this.starts.push(this.starts[r] + n);
    }, this);
    this.most = this.cells.reduce(function (a, b) { return Math.max(a, b); }, 0);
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
    this.twins = new Uint8Array(this.cells.length);
    this.kin = new Uint8Array(this.cells.length);
    this.grouped = new Uint8Array(this.cells.length);
    this.mark();
}

// --- the marks of what lies too close ---

Wall.prototype.takeRules = function (rules) {
    this.distance = Number(rules.distance) || 1;
    this.family = familyOf(rules.families, this.most);
    this.hasFamilies = this.family.some(function (f) { return f > 0; });
    this.own = describe.ownRules(rules.twins, this.planner.limits.distance);
    this.hasGroups = this.own !== undefined && this.own.group.some(function (k) { return k > 0; });
};

// Pattern p's distance from its twins, and the most of its blocks that may join by seams (0 for
// no limit).
Wall.prototype.twinsOf = function (p) {
    var d = this.own && p <= this.own.twins.length ? this.own.twins[p - 1] : -1;
    return d < 0 ? this.distance : d;
};

Wall.prototype.groupOf = function (p) {
    return this.own && p <= this.own.group.length ? this.own.group[p - 1] : 0;
};

// The blocks of cell i's pattern joined to it by seams, itself among them.
Wall.prototype.groupSize = function (i) {
    var seen = new Set([i]), edge = [i], j;
    while (edge.length) {
        j = edge.pop();
        this.planner.seams(this.layout, this.height, this.width, j).forEach(function (k) {
            if (this.cells[k] === this.cells[i] && !seen.has(k)) {
                seen.add(k);
                edge.push(k);
            }
        }, this);
    }
    return seen.size;
};

// The cells that cell i touches, whether they hold a block or not.
Wall.prototype.touching = function (i) {
    return this.planner.neighbours(this.layout, this.height, this.width, 1, i);
};

// Marks each block too close to a twin, and to a block of another pattern of its family, as the
// engine judges a plan, noting the cells whose marks change.
Wall.prototype.mark = function () {
    var marks = this.planner.tooClose(this.cells, this.height, this.width, this.layout, this.distance,
                                      this.hasFamilies ? this.family.subarray(1) : null, this.own), i, twins, kin;
    if (!marks)
        throw new Error('not enough memory to mark the wall');
    for (i = 0; i < this.cells.length; i++) {
        twins = marks.twin[i];
        kin = marks.kin[i];
        if (twins !== this.twins[i] || kin !== this.kin[i] || marks.group[i] !== this.grouped[i]) {
            this.note(i);
            this.twins[i] = twins;
            this.kin[i] = kin;
            this.grouped[i] = marks.group[i];
        }
    }
};

// --- what a move changes ---

// What a cell shows: its block, its lock, whether it is picked up and what it breaks.
Wall.prototype.look = function (i) {
    return ((this.cells[i] * 2 + this.locked[i]) * 2 + (i === this.picked ? 1 : 0)) * 8 +
        (this.grouped[i] > 0 ? 4 : 0) + (this.twins[i] > 0 ? 2 : 0) + (this.kin[i] > 0 ? 1 : 0);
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
    var pa = this.cells[a];
    this.cells[a] = this.cells[b];
    this.cells[b] = pa;
    this.mark();
};

// Lays the blocks of cells over the wall's, every cell noted, and marks them afresh.
Wall.prototype.replace = function (cells) {
    for (var i = 0; i < cells.length; i++)
        this.note(i);
    this.cells.set(cells);
    this.mark();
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
    return this.starts[row] + column;
};

// The row and the column of cell i, [row, column], in the layout's rows: the last row that
// starts at i or before, as a row may have no cells.
Wall.prototype.place = function (i) {
    var low = 0, high = this.rowCount - 1, middle;
    while (low < high) {
        middle = (low + high + 1) >> 1;
        if (this.starts[middle] <= i)
            low = middle;
        else
            high = middle - 1;
    }
    return [low, i - this.starts[low]];
};

Wall.prototype.rowLength = function (r) {
    return this.starts[r + 1] - this.starts[r];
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

// Marks the blocks where they are under new rules {distance, families, twins}, the moves made so
// far kept for Undo: the cells whose look or name changed (every block that breaks them, when
// the words for too close change with the distance).
Wall.prototype.follow = function (rules) {
    var words = this.near(false), i;
    this.begin();
    this.takeRules(rules || {});
    this.mark();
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
    return this.twins[i] > 0 || this.kin[i] > 0 || this.grouped[i] > 0;
};

// How a block near another breaks the rules, in words: "touches" at distance 1.
Wall.prototype.near = function (many) {
    if (this.distance === 1)
        return many ? 'touch' : 'touches';
    return (many ? 'are' : 'is') + ' too close to';
};

// "Row 2, column 3: pattern 4, locked, touches a twin", "Row 3, column 4: pattern 1, in a group
// of 5 touching blocks, more than 4", or "Row 1, column 1: no block". Twins are too close by
// their own distance, where their pattern has one.
Wall.prototype.name = function (i) {
    var at = this.place(i), p = this.cells[i], text = 'Row ' + (at[0] + 1) + ', column ' + (at[1] + 1) + ': ';
    if (p === 0)
        return text + 'no block';
    var said = [], twin = this.twinsOf(p) === 1 ? 'touches' : 'is too close to', kin = this.near(false);
    if (this.twins[i] > 0 && this.kin[i] > 0 && twin === kin)
        said.push(kin + ' a twin and a block of its family');
    else {
        if (this.twins[i] > 0)
            said.push(twin + ' a twin');
        if (this.kin[i] > 0)
            said.push(kin + ' a block of its family');
    }
    if (this.grouped[i] > 0)
        said.push('in a group of ' + this.groupSize(i) + ' touching blocks, more than ' + this.groupOf(p));
    return text + 'pattern ' + p + (this.locked[i] ? ', locked' : '') + (said.length ? ', ' + said.join(', ') : '');
};

function tell(n, what, near) {
    if (n === 0)
        return 'no block ' + near(false) + ' ' + what(false);
    return n + (n === 1 ? ' block ' : ' blocks ') + near(n > 1) + ' ' + what(n > 1);
}

// The status line: how many blocks lie too close to a twin, to a block of their family when the
// rules have families, and in a group too large when a pattern's rule has groups. Blocks "touch"
// a twin where every such block's pattern keeps 1 block between twins.
Wall.prototype.status = function () {
    var twins = 0, kin = 0, grouped = 0, touching = true, near = this.near.bind(this);
    for (var i = 0; i < this.cells.length; i++) {
        twins += this.twins[i] > 0 ? 1 : 0;
        touching = touching && !(this.twins[i] > 0 && this.twinsOf(this.cells[i]) !== 1);
        kin += this.kin[i] > 0 ? 1 : 0;
        grouped += this.grouped[i] > 0 ? 1 : 0;
    }
    var verb = twins === 0 ? near : function (many) {
        return touching ? (many ? 'touch' : 'touches') : (many ? 'are' : 'is') + ' too close to';
    };
    var text = tell(twins, function () { return 'a twin'; }, verb);
    if (this.hasFamilies)
        text += '; ' + tell(kin, function (many) { return 'a block of ' + (many ? 'their' : 'its') + ' family'; }, near);
    if (this.hasGroups)
        text += '; ' + (grouped === 0 ? 'no block' : grouped + (grouped === 1 ? ' block' : ' blocks')) +
            ' in a group too large';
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

export {Wall};
