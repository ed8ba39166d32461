// wallview.js: draws a design wall (wall.js) into an element in its layout, with the blocks of one
// pattern brought out if asked, and turns clicks, taps and keys into its moves. The blocks, their
// numbers and their marks are painted on a canvas; over it lies a grid of light, transparent cells
// that carry the focus, the names and the selection, each cell where its block is drawn. A large
// wall is painted first and gets its cells just after, so that even 200 x 200 blocks show at once.

// a block's size in pixels (its width, or on point its diagonal): at most, at least, and at
// least for the window's height's sake
var LARGEST = 56, SMALLEST = 4, TALL = 24;
var SEAM = '#444444', PAPER = '#ffffff', HOLE = '#eeeeee', MARK = '#000000', PICKED = '#0057b8';
// the veil over the blocks of the other patterns while one pattern is brought out
var DIM = 'rgba(255, 255, 255, 0.75)';
// the setting triangles on point: a plain fill
var SETTING = '#d8d8d8';
// walls of more cells get their cells after the first frame with the paint
var QUICK = 2500;

// Each outline's geometry, a block being 1 wide: the block's outline around its centre, a convex
// polygon; half its height; the step from one row's centres to the next; the side of the square
// around it (span), which a photo fills; and the side of the square within the block where its
// marks go. A hexagon's corners lie HEX from its centre; a turned square is on its point.
var HEX = 1 / Math.sqrt(3);
var SQUARE = [[-0.5, -0.5], [0.5, -0.5], [0.5, 0.5], [-0.5, 0.5]];
var OUTLINES = {
    'square': {outline: SQUARE, half: 0.5, pitch: 1, span: 1, inner: 1},
    'hexagon': {outline: [[0, -HEX], [0.5, -HEX / 2], [0.5, HEX / 2], [0, HEX], [-0.5, HEX / 2], [-0.5, -HEX / 2]],
                half: HEX, pitch: 1.5 * HEX, span: 2 * HEX, inner: 2 / (1 + Math.sqrt(3))},
    'turned': {outline: [[0, -0.5], [0.5, 0], [0, 0.5], [-0.5, 0]], half: 0.5, pitch: 0.5, span: 1, inner: 0.5}
};

// The geometry of a layout from the engine's facts of it {outline, shift, shortRows}: its
// outline's, with the centre of the block in row r and column c, the wall's width and height for
// rows of width blocks, and the size of the cell that takes its clicks, such that the cells never
// overlap and each centres on its block.
function geometryOf(facts) {
    var shape = OUTLINES[facts.outline], rows = facts.shift === 'rows', columns = facts.shift === 'columns';
    return Object.assign({}, shape, {
        centre: function (r, c) {
            return [c + 0.5 + (rows ? r % 2 / 2 : 0), shape.half + r * shape.pitch + (columns ? c % 2 / 2 : 0)];
        },
        extent: function (count, width) {
            return [width + (rows && !facts.shortRows && count > 1 ? 0.5 : 0),
                    count ? 2 * shape.half + (count - 1) * shape.pitch + (columns && width > 1 ? 0.5 : 0) : 0];
        },
        cell: [1, shape.pitch],
        shortRows: facts.shortRows
    });
}

// What the wall's name says of its layout.
var LAYOUT_WORDS = {'square': '', 'offset-rows': ' in offset rows', 'offset-columns': ' in offset columns',
    'hexagons': ' of hexagons', 'on-point': ' on point'};

// Whether the point (x, y) lies within outline, a convex polygon going clockwise on screen.
function within(outline, x, y) {
    return outline.every(function (p, k) {
        var q = outline[(k + 1) % outline.length];
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]) >= -1e-9;
    });
}

// A view in element; fillOf(pattern) gives {colour, image} for a block, and moved(changed) is
// called after each move that the view makes on the wall, with the cells that changed.
function View(element, fillOf, moved) {
    this.element = element;
    this.fillOf = fillOf;
    this.moved = moved;
    this.images = {};
    this.focus = 0;
    // the pattern whose blocks are brought out, 0 for none
    this.spotlit = 0;
    element.addEventListener('click', this.clicked.bind(this));
    element.addEventListener('keydown', this.pressed.bind(this));
    element.addEventListener('focusin', this.focused.bind(this));
}

// The wall's width and height in blocks.
View.prototype.extent = function () {
    return this.geometry.extent(this.wall.rowCount, this.wall.width);
};

// The size of a block on screen: as large as the element's width and three quarters of the
// window's height allow, within LARGEST and SMALLEST; a tall wall keeps blocks of TALL where
// the width allows, and scrolls.
View.prototype.measure = function () {
    var extent = this.extent(), wide = Math.max(1, extent[0]);
    var across = Math.floor((this.element.clientWidth || LARGEST * wide) / wide);
    var down = Math.floor(window.innerHeight * 0.75 / Math.max(1, extent[1]));
    return Math.max(SMALLEST, Math.min(LARGEST, across, Math.max(down, Math.min(across, TALL))));
};

// Shows wall afresh: every block painted, and the grid of cells.
View.prototype.show = function (wall) {
    var self = this, n = wall.cells.length;
    this.wall = wall;
    this.geometry = geometryOf(wall.planner.layouts.find(function (l) { return l.name === wall.layout; }));
    this.focus = Math.min(this.focus, Math.max(0, n - 1));
    this.aim = null;
    this.size = this.measure();
    this.rows = null;
    this.element.removeAttribute('role');
    this.element.removeAttribute('aria-label');
    this.element.innerHTML = '<canvas aria-hidden="true"></canvas>';
    this.element.style.setProperty('--cell', this.size * this.geometry.cell[0] + 'px');
    this.element.style.setProperty('--cell-height', this.size * this.geometry.cell[1] + 'px');
    this.element.style.setProperty('--columns', wall.width);
    this.element.dataset.layout = wall.layout;
    this.canvas = this.element.querySelector('canvas');
    var ratio = window.devicePixelRatio || 1, extent = this.extent();
    this.canvas.width = Math.ceil(extent[0] * this.size * ratio);
    this.canvas.height = Math.ceil(extent[1] * this.size * ratio);
    this.canvas.style.width = extent[0] * this.size + 'px';
    this.canvas.style.height = extent[1] * this.size + 'px';
    this.context = this.canvas.getContext('2d');
    this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
    this.paintAll();
    this.soon(function () { self.layCells(); });
};

// Runs work at once on a small wall, and on a large one after the frame that shows the paint,
// wait milliseconds after it if given.
View.prototype.soon = function (work, wait) {
    if (this.wall.cells.length <= QUICK)
        work();
    else
        requestAnimationFrame(function () { setTimeout(work, wait || 0); });
};

// The grid of cells over the paint, one for each block, named, in one row element per row,
// each row placed where its blocks are drawn.
View.prototype.layCells = function () {
    var wall = this.wall, h = wall.height, w = wall.width, html = [], r, c, i = 0, at;
    if (this.rows || this.element.querySelector('.wall-cells'))
        return;
    for (r = 0; r < wall.rowCount; r++) {
        at = this.geometry.centre(r, 0);
        html.push('<div role="row" style="left: ' + (at[0] - this.geometry.cell[0] / 2) * this.size + 'px; top: ' +
                  (at[1] - this.geometry.cell[1] / 2) * this.size + 'px">');
        for (c = wall.rowLength(r); c > 0; c--, i++)
            html.push('<div role="gridcell" tabindex="-1" aria-selected="' + (wall.picked === i) +
                      '" aria-label="' + wall.name(i) + '"></div>');
        html.push('</div>');
    }
    var layer = document.createElement('div');
    layer.className = 'wall-cells';
    layer.innerHTML = html.join('');
    this.rows = layer.children;
    if (i)
        this.cell(this.focus).tabIndex = 0;
    this.element.appendChild(layer);
    this.element.setAttribute('role', 'grid');
    this.element.setAttribute('aria-label', 'Quilt wall, ' + h + ' x ' + w + ' blocks' + LAYOUT_WORDS[wall.layout]);
};

// Shows the wall again at the size that the element now allows, if that changed.
View.prototype.fit = function () {
    if (this.wall && this.element.clientWidth && this.measure() !== this.size)
        this.show(this.wall);
};

View.prototype.cell = function (i) {
    var at = this.wall.place(i);
    return this.rows[at[0]].children[at[1]];
};

// Repaints every block, after a change of fills. Where every second row is short, as on point,
// the paper shows between the blocks as the setting triangles.
View.prototype.paintAll = function () {
    var ctx = this.context, n = this.wall.cells.length, extent = this.extent();
    ctx.fillStyle = this.geometry.shortRows ? SETTING : PAPER;
    ctx.fillRect(0, 0, extent[0] * this.size, extent[1] * this.size);
    if (this.geometry.shortRows && n) {
        ctx.strokeStyle = SEAM;
        ctx.lineWidth = 1;
        ctx.strokeRect(0.5, 0.5, extent[0] * this.size - 1, extent[1] * this.size - 1);
    }
    for (var i = 0; i < n; i++)
        this.paint(i);
};

// Brings out the blocks of pattern n, the others dimmed, on this wall and those shown after it;
// 0 for none.
View.prototype.spotlight = function (n) {
    this.spotlit = n;
    if (this.wall)
        this.paintAll();
};

// Brings the cells that a move changed up to date: their names, selection and paint.
View.prototype.update = function (changed) {
    changed.forEach(function (i) {
        if (this.rows) {
            var cell = this.cell(i);
            cell.setAttribute('aria-label', this.wall.name(i));
            cell.setAttribute('aria-selected', i === this.wall.picked ? 'true' : 'false');
        }
        this.paint(i);
    }, this);
};

// --- painting ---

// The image of url, once loaded; until then null, and the wall is repainted when it comes.
View.prototype.image = function (url) {
    var self = this, image = this.images[url];
    if (!image) {
        image = this.images[url] = new Image();
        image.onload = function () { self.paintAll(); };
        image.src = url;
    }
    return image.complete && image.naturalWidth ? image : null;
};

// Black or white, whichever reads better on colour ('#rrggbb').
function ink(colour) {
    var v = parseInt(colour.slice(1), 16);
    var lum = 0.299 * (v >> 16) + 0.587 * (v >> 8 & 255) + 0.114 * (v & 255);
    return lum > 140 ? '#000000' : '#ffffff';
}

// The centre of block i on the canvas, in pixels.
View.prototype.centreOf = function (i) {
    var at = this.wall.place(i), centre = this.geometry.centre(at[0], at[1]);
    return [centre[0] * this.size, centre[1] * this.size];
};

// Makes the outline of block i the context's path, drawn inset by inset pixels.
View.prototype.trace = function (i, inset) {
    var ctx = this.context, s = this.size, at = this.centreOf(i), k = s - 2 * inset;
    ctx.beginPath();
    // a square, the most common, in one call
    if (this.geometry.outline === SQUARE)
        return ctx.rect(at[0] - k / 2, at[1] - k / 2, k, k);
    this.geometry.outline.forEach(function (p, n) {
        if (n)
            ctx.lineTo(at[0] + p[0] * k, at[1] + p[1] * k);
        else
            ctx.moveTo(at[0] + p[0] * k, at[1] + p[1] * k);
    });
    ctx.closePath();
};

// The square within block i where its marks go: {x, y, s}, its top-left corner and side.
View.prototype.box = function (i) {
    var at = this.centreOf(i), s = this.size * this.geometry.inner;
    return {x: at[0] - s / 2, y: at[1] - s / 2, s: s};
};

View.prototype.paint = function (i) {
    var ctx = this.context, box = this.box(i), p = this.wall.pattern(i);
    var marked = this.wall.breaks(i) || this.wall.isLocked(i) || this.wall.picked === i;
    // the marks keep within their block
    if (marked) {
        ctx.save();
        this.trace(i, 0);
        ctx.clip();
    }
    if (p === 0)
        this.paintHole(i);
    else
        this.paintBlock(p, i, box);
    if (this.spotlit && p !== this.spotlit)
        this.paintDim(i);
    if (this.wall.breaks(i))
        this.paintBreak(i, box);
    if (this.wall.isLocked(i))
        this.paintLock(box);
    if (this.wall.picked === i)
        this.paintPicked(i);
    if (marked)
        ctx.restore();
};

// A veil over a block of another pattern than the one brought out; its marks stay clear over it.
View.prototype.paintDim = function (i) {
    this.context.fillStyle = DIM;
    this.trace(i, 0);
    this.context.fill();
};

View.prototype.paintHole = function (i) {
    var ctx = this.context;
    ctx.fillStyle = HOLE;
    this.trace(i, 0);
    ctx.fill();
    ctx.strokeStyle = '#bbbbbb';
    ctx.lineWidth = 1;
    this.trace(i, 0.5);
    ctx.stroke();
};

View.prototype.paintBlock = function (p, i, box) {
    var ctx = this.context, s = this.size, fill = this.fillOf(p), image = fill.image && this.image(fill.image);
    var at = this.centreOf(i), side = s * this.geometry.span;
    ctx.fillStyle = fill.colour;
    this.trace(i, 0);
    ctx.fill();
    if (image) {
        // the photo fills the block's shape: the square around it, clipped
        ctx.save();
        ctx.clip();
        ctx.drawImage(image, at[0] - side / 2, at[1] - side / 2, side, side);
        ctx.restore();
    }
    if (s >= 4) {
        ctx.strokeStyle = SEAM;
        ctx.lineWidth = 1;
        this.trace(i, 0.5);
        ctx.stroke();
    }
    if (box.s < 14)
        return;
    var size = Math.round(box.s * 0.34), text = String(p), x = at[0], y = box.y + box.s * 0.72;
    ctx.font = size + 'px sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    if (image) {
        // a small label keeps the number legible on a photo
        var wide = ctx.measureText(text).width + 4;
        ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
        ctx.fillRect(x - wide / 2, y - size / 2 - 1, wide, size + 2);
        ctx.fillStyle = '#000000';
    } else {
        ctx.fillStyle = ink(fill.colour);
    }
    ctx.fillText(text, x, y);
};

// A block that breaks a rule: black and white stripes across the top-left corner of its box and
// a dashed outline, then a "!" where there is room; so the mark reads on any fill.
View.prototype.paintBreak = function (i, box) {
    var ctx = this.context, x = box.x, y = box.y, s = box.s, k, band = Math.max(2, Math.round(s / 10));
    for (k = 0; k * band < s * 0.5; k++) {
        ctx.strokeStyle = k % 2 ? '#ffffff' : MARK;
        ctx.lineWidth = band;
        ctx.beginPath();
        ctx.moveTo(x, y + (k + 0.5) * band);
        ctx.lineTo(x + (k + 0.5) * band, y);
        ctx.stroke();
    }
    if (s < 10)
        return;
    ctx.lineWidth = 2;
    ctx.setLineDash([3, 3]);
    ctx.strokeStyle = '#ffffff';
    this.trace(i, 2);
    ctx.stroke();
    ctx.lineDashOffset = 3;
    ctx.strokeStyle = MARK;
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.lineDashOffset = 0;
    if (s < 20)
        return;
    var r = s * 0.14;
    ctx.fillStyle = MARK;
    ctx.beginPath();
    ctx.arc(x + s * 0.32, y + s * 0.3, r, 0, 2 * Math.PI);
    ctx.fill();
    ctx.fillStyle = '#ffffff';
    ctx.font = 'bold ' + Math.round(r * 1.6) + 'px sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText('!', x + s * 0.32, y + s * 0.3 + 1);
};

// A padlock in the top-right corner of the block's box: a shackle over a body, white under black.
View.prototype.paintLock = function (box) {
    var ctx = this.context, s = box.s, u = Math.max(2, s * 0.09), cx = box.x + s - 2.4 * u, cy = box.y + 2.6 * u;
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(cx - 1.7 * u, cy - 2.3 * u, 3.4 * u, 4.2 * u);
    ctx.strokeStyle = MARK;
    ctx.lineWidth = Math.max(1, u * 0.45);
    ctx.beginPath();
    ctx.arc(cx, cy - 0.5 * u, 0.8 * u, Math.PI, 0);
    ctx.lineTo(cx + 0.8 * u, cy);
    ctx.moveTo(cx - 0.8 * u, cy - 0.5 * u);
    ctx.lineTo(cx - 0.8 * u, cy);
    ctx.stroke();
    ctx.fillStyle = MARK;
    ctx.fillRect(cx - 1.3 * u, cy, 2.6 * u, 1.6 * u);
};

// The block picked up: a thick outline, blue outside and white within, inset from the seams.
View.prototype.paintPicked = function (i) {
    var ctx = this.context, t = Math.max(1, Math.round(this.size * this.geometry.inner / 20));
    ctx.lineWidth = 2 * t;
    ctx.strokeStyle = PICKED;
    this.trace(i, t);
    ctx.stroke();
    ctx.lineWidth = t;
    ctx.strokeStyle = '#ffffff';
    this.trace(i, 2.5 * t);
    ctx.stroke();
};

// --- the person's moves ---

// The cell of an element of the grid, or -1.
View.prototype.indexOf = function (target) {
    var cell = target.closest && target.closest('[role="gridcell"]');
    if (!this.rows || !cell || !this.element.contains(cell))
        return -1;
    var row = cell.parentNode;
    return this.wall.index(Array.prototype.indexOf.call(row.parentNode.children, row),
                           Array.prototype.indexOf.call(row.children, cell));
};

// The block under a pointer that clicked the cell of block i, or -1 where the pointer is on
// no block (a setting triangle, say). A cell covers its block but for corners of hexagons and
// diamonds, which belong to the blocks that it touches; a click without a pointer is i's.
View.prototype.under = function (i, event) {
    if (!event.detail || this.geometry.outline === SQUARE)
        return i;
    var place = this.canvas.getBoundingClientRect(), s = this.size, self = this;
    var x = event.clientX - place.left, y = event.clientY - place.top;
    var found = [i].concat(this.wall.touching(i)).filter(function (j) {
        var at = self.centreOf(j);
        return within(self.geometry.outline, (x - at[0]) / s, (y - at[1]) / s);
    });
    return found.length ? found[0] : -1;
};

View.prototype.act = function (changed) {
    this.update(changed);
    this.moved(changed);
};

View.prototype.clicked = function (event) {
    var i = this.indexOf(event.target);
    if (i >= 0)
        i = this.under(i, event);
    if (i >= 0) {
        this.moveFocus(i);
        this.act(this.wall.pick(i));
    }
};

View.prototype.focused = function (event) {
    var i = this.indexOf(event.target);
    if (i >= 0 && i !== this.focus)
        this.moveFocus(i);
};

// Keeps the one cell in the tab order where the focus is, and focuses it. Up and down keep to
// where across they began (aim), which other moves forget.
View.prototype.moveFocus = function (i, aim) {
    var before = this.cell(this.focus), after = this.cell(i);
    before.tabIndex = -1;
    after.tabIndex = 0;
    this.focus = i;
    this.aim = aim === undefined ? null : aim;
    if (document.activeElement !== after)
        after.focus();
};

// The block nearest across to the focus in the next row with blocks in direction (-1 up, 1
// down), the one to the left where two are as near; the focus itself where there is none.
View.prototype.vertical = function (direction) {
    var wall = this.wall, at = wall.place(this.focus), g = this.geometry, r, c, best, x;
    var aim = this.aim !== null ? this.aim : g.centre(at[0], at[1])[0];
    for (r = at[0] + direction; r >= 0 && r < wall.rowCount; r += direction) {
        for (best = -1, c = 0; c < wall.rowLength(r); c++) {
            x = Math.abs(g.centre(r, c)[0] - aim);
            if (best < 0 || x < Math.abs(g.centre(r, best)[0] - aim) - 1e-9)
                best = c;
        }
        if (best >= 0)
            return {i: wall.index(r, best), aim: aim};
    }
    return {i: this.focus, aim: aim};
};

View.prototype.pressed = function (event) {
    var wall = this.wall, at = wall.place(this.focus), r = at[0], c = at[1], last = wall.rowLength(r) - 1, to;
    if (event.ctrlKey || event.metaKey || event.altKey || this.indexOf(event.target) < 0)
        return;
    if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        to = this.vertical(event.key === 'ArrowUp' ? -1 : 1);
        this.moveFocus(to.i, to.aim);
    } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight')
        this.moveFocus(wall.index(r, Math.min(last, Math.max(0, c + (event.key === 'ArrowLeft' ? -1 : 1)))));
    else if (event.key === 'Home')
        this.moveFocus(wall.index(r, 0));
    else if (event.key === 'End')
        this.moveFocus(wall.index(r, last));
    else if (event.key === 'Enter' || event.key === ' ')
        this.act(wall.pick(this.focus));
    else if (event.key === 'l' || event.key === 'L')
        this.act(wall.lock(this.focus));
    else
        return;
    event.preventDefault();
};

export {View};
