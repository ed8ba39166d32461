// wallview.js: draws a QuiltWall into an element and turns clicks, taps and keys into its moves.
// The blocks, their numbers and their marks are painted on a canvas; over it lies a grid of light,
// transparent cells that carry the focus, the names and the selection. A large wall is painted
// first and gets its cells just after, so that even 200 x 200 blocks show at once.
var QuiltWallView = (function () {
    'use strict';

    // a block's size in pixels: at most, at least, and at least for the window's height's sake
    var LARGEST = 56, SMALLEST = 4, TALL = 24;
    var SEAM = '#444444', PAPER = '#ffffff', HOLE = '#eeeeee', MARK = '#000000', PICKED = '#0057b8';
    // walls of more cells get their cells after the first frame with the paint
    var QUICK = 2500;

    // A view in element; fillOf(pattern) gives {colour, image} for a block, and moved(changed) is
    // called after each move that the view makes on the wall, with the cells that changed.
    function View(element, fillOf, moved) {
        this.element = element;
        this.fillOf = fillOf;
        this.moved = moved;
        this.images = {};
        this.focus = 0;
        element.addEventListener('click', this.clicked.bind(this));
        element.addEventListener('keydown', this.pressed.bind(this));
        element.addEventListener('focusin', this.focused.bind(this));
    }

    // The size of a block on screen: as large as the element's width and three quarters of the
    // window's height allow, within LARGEST and SMALLEST; a tall wall keeps blocks of TALL where
    // the width allows, and scrolls.
    View.prototype.measure = function () {
        var across = Math.floor((this.element.clientWidth || LARGEST * this.wall.width) / Math.max(1, this.wall.width));
        var down = Math.floor(window.innerHeight * 0.75 / Math.max(1, this.wall.height));
        return Math.max(SMALLEST, Math.min(LARGEST, across, Math.max(down, Math.min(across, TALL))));
    };

    // Shows wall afresh: every block painted, and the grid of cells.
    View.prototype.show = function (wall) {
        var h = wall.height, w = wall.width, self = this;
        this.wall = wall;
        this.focus = Math.min(this.focus, Math.max(0, h * w - 1));
        this.size = this.measure();
        this.rows = null;
        this.element.removeAttribute('role');
        this.element.removeAttribute('aria-label');
        this.element.innerHTML = '<canvas aria-hidden="true"></canvas>';
        this.element.style.setProperty('--cell', this.size + 'px');
        this.element.style.setProperty('--columns', w);
        this.canvas = this.element.querySelector('canvas');
        var ratio = window.devicePixelRatio || 1;
        this.canvas.width = Math.ceil(w * this.size * ratio);
        this.canvas.height = Math.ceil(h * this.size * ratio);
        this.canvas.style.width = w * this.size + 'px';
        this.canvas.style.height = h * this.size + 'px';
        this.context = this.canvas.getContext('2d');
        this.context.setTransform(ratio, 0, 0, ratio, 0, 0);
        this.paintAll();
        this.soon(function () { self.layCells(); });
    };

    // Runs work at once on a small wall, and on a large one after the frame that shows the paint,
    // wait milliseconds after it if given.
    View.prototype.soon = function (work, wait) {
        if (this.wall.height * this.wall.width <= QUICK)
            work();
        else
            requestAnimationFrame(function () { setTimeout(work, wait || 0); });
    };

    // The grid of cells over the paint, one for each block, named, in one row element per row.
    View.prototype.layCells = function () {
        var wall = this.wall, h = wall.height, w = wall.width, html = [], r, c;
        if (this.rows || this.element.querySelector('.wall-cells'))
            return;
        for (r = 0; r < h; r++) {
            html.push('<div role="row">');
            for (c = 0; c < w; c++)
                html.push('<div role="gridcell" tabindex="-1" aria-selected="' + (wall.picked === r * w + c) +
                          '" aria-label="' + wall.name(r * w + c) + '"></div>');
            html.push('</div>');
        }
        var layer = document.createElement('div');
        layer.className = 'wall-cells';
        layer.innerHTML = html.join('');
        this.rows = layer.children;
        if (h * w)
            this.cell(this.focus).tabIndex = 0;
        this.element.appendChild(layer);
        this.element.setAttribute('role', 'grid');
        this.element.setAttribute('aria-label', 'Quilt wall, ' + h + ' x ' + w + ' blocks');
    };

    // Shows the wall again at the size that the element now allows, if that changed.
    View.prototype.fit = function () {
        if (this.wall && this.element.clientWidth && this.measure() !== this.size)
            this.show(this.wall);
    };

    View.prototype.cell = function (i) {
        return this.rows[Math.floor(i / this.wall.width)].children[i % this.wall.width];
    };

    // Repaints every block, after a change of fills.
    View.prototype.paintAll = function () {
        var ctx = this.context, n = this.wall.height * this.wall.width;
        ctx.fillStyle = PAPER;
        ctx.fillRect(0, 0, this.wall.width * this.size, this.wall.height * this.size);
        for (var i = 0; i < n; i++)
            this.paint(i);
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

    View.prototype.paint = function (i) {
        var ctx = this.context, s = this.size, x = (i % this.wall.width) * s, y = Math.floor(i / this.wall.width) * s;
        var p = this.wall.pattern(i), marked = this.wall.breaks(i) || this.wall.isLocked(i) || this.wall.picked === i;
        // the marks keep within their block
        if (marked) {
            ctx.save();
            ctx.beginPath();
            ctx.rect(x, y, s, s);
            ctx.clip();
        }
        if (p === 0)
            this.paintHole(x, y);
        else
            this.paintBlock(p, x, y);
        if (this.wall.breaks(i))
            this.paintBreak(x, y);
        if (this.wall.isLocked(i))
            this.paintLock(x, y);
        if (this.wall.picked === i)
            this.paintPicked(x, y);
        if (marked)
            ctx.restore();
    };

    View.prototype.paintHole = function (x, y) {
        var ctx = this.context, s = this.size;
        ctx.fillStyle = HOLE;
        ctx.fillRect(x, y, s, s);
        ctx.strokeStyle = '#bbbbbb';
        ctx.strokeRect(x + 0.5, y + 0.5, s - 1, s - 1);
    };

    View.prototype.paintBlock = function (p, x, y) {
        var ctx = this.context, s = this.size, fill = this.fillOf(p), image = fill.image && this.image(fill.image);
        ctx.fillStyle = fill.colour;
        ctx.fillRect(x, y, s, s);
        if (image)
            ctx.drawImage(image, x, y, s, s);
        if (s >= 4) {
            ctx.strokeStyle = SEAM;
            ctx.lineWidth = 1;
            ctx.strokeRect(x + 0.5, y + 0.5, s - 1, s - 1);
        }
        if (s < 14)
            return;
        var size = Math.round(s * 0.34), text = String(p);
        ctx.font = size + 'px sans-serif';
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        if (image) {
            // a small label keeps the number legible on a photo
            var wide = ctx.measureText(text).width + 4;
            ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
            ctx.fillRect(x + (s - wide) / 2, y + s * 0.72 - size / 2 - 1, wide, size + 2);
            ctx.fillStyle = '#000000';
        } else {
            ctx.fillStyle = ink(fill.colour);
        }
        ctx.fillText(text, x + s / 2, y + s * 0.72);
    };

    // A block that breaks a rule: black and white stripes across its top-left corner and a
    // dashed outline, then a "!" where there is room; so the mark reads on any fill.
    View.prototype.paintBreak = function (x, y) {
        var ctx = this.context, s = this.size, k, band = Math.max(2, Math.round(s / 10));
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
        ctx.strokeRect(x + 2, y + 2, s - 4, s - 4);
        ctx.lineDashOffset = 3;
        ctx.strokeStyle = MARK;
        ctx.strokeRect(x + 2, y + 2, s - 4, s - 4);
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

    // A padlock in the top-right corner: a shackle over a body, white under black.
    View.prototype.paintLock = function (x, y) {
        var ctx = this.context, s = this.size, u = Math.max(2, s * 0.09), cx = x + s - 2.4 * u, cy = y + 2.6 * u;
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
    View.prototype.paintPicked = function (x, y) {
        var ctx = this.context, s = this.size, t = Math.max(1, Math.round(s / 20));
        ctx.lineWidth = 2 * t;
        ctx.strokeStyle = PICKED;
        ctx.strokeRect(x + t, y + t, s - 2 * t, s - 2 * t);
        ctx.lineWidth = t;
        ctx.strokeStyle = '#ffffff';
        ctx.strokeRect(x + 2.5 * t, y + 2.5 * t, s - 5 * t, s - 5 * t);
    };

    // --- the person's moves ---

    // The cell of an element of the grid, or -1.
    View.prototype.indexOf = function (target) {
        var cell = target.closest && target.closest('[role="gridcell"]');
        if (!this.rows || !cell || !this.element.contains(cell))
            return -1;
        var row = cell.parentNode;
        return Array.prototype.indexOf.call(row.parentNode.children, row) * this.wall.width +
            Array.prototype.indexOf.call(row.children, cell);
    };

    View.prototype.act = function (changed) {
        this.update(changed);
        this.moved(changed);
    };

    View.prototype.clicked = function (event) {
        var i = this.indexOf(event.target);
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

    // Keeps the one cell in the tab order where the focus is, and focuses it.
    View.prototype.moveFocus = function (i) {
        var before = this.cell(this.focus), after = this.cell(i);
        before.tabIndex = -1;
        after.tabIndex = 0;
        this.focus = i;
        if (document.activeElement !== after)
            after.focus();
    };

    var STEPS = {ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1]};

    View.prototype.pressed = function (event) {
        var wall = this.wall, r = Math.floor(this.focus / wall.width), c = this.focus % wall.width;
        var step = STEPS[event.key];
        if (event.ctrlKey || event.metaKey || event.altKey || this.indexOf(event.target) < 0)
            return;
        if (step)
            this.moveFocus(Math.min(wall.height - 1, Math.max(0, r + step[0])) * wall.width +
                           Math.min(wall.width - 1, Math.max(0, c + step[1])));
        else if (event.key === 'Home')
            this.moveFocus(r * wall.width);
        else if (event.key === 'End')
            this.moveFocus(r * wall.width + wall.width - 1);
        else if (event.key === 'Enter' || event.key === ' ')
            this.act(wall.pick(this.focus));
        else if (event.key === 'l' || event.key === 'L')
            this.act(wall.lock(this.focus));
        else
            return;
        event.preventDefault();
    };

    return View;
})();
