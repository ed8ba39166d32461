// sew.js: the rows to sew: the plan on show listed as the quilter sews it, each row's blocks in
// order with their pattern numbers and fabrics, and a tick box per row. Square blocks, offset rows
// and hexagons are sewn row by row, from left to right; offset columns column by column, from top
// to bottom; blocks on point in diagonal rows from the lower left to the upper right, each from
// one edge to the other with its setting triangles. The browser keeps the ticks of each plan, each
// tick for its row's blocks as they were when ticked, so that a reload finds the rows sewn so far
// and a row whose blocks have changed is sewn no more.

// the ticks of the latest plans, the latest first, as [[plan, {row index: fingerprint}]]
var STORE = 'quilt-sewn', PLANS = 20;

// A row's blocks as words: ["4 Moss batik", "1", "— (no block)"].
function blockWords(row, names) {
    return row.map(function (p) {
        var name = p > 0 ? String(names[p - 1] || '').trim() : '';
        return p > 0 ? (name ? p + ' ' + name : String(p)) : '— (no block)';
    });
}

// The diagonal rows of a plan on point (grid: its rows, long and short by turns), from the top
// left corner: [{blocks, ends}], the blocks from the lower left to the upper right and ends the
// words of the setting triangles, [at the lower left, at the upper right, beside]. A long row's
// block (i, c) stands at (c + 1/2, i + 1/2) in blocks and a short row's at (c + 1, i + 1), so
// that diagonal k from 1 holds those where across and down add up to k.
function diagonals(grid) {
    var height = (grid.length + 1) / 2, width = grid.length ? grid[0].length : 0, out = [], k, r, c;
    for (k = 1; k <= height + width - 1; k++)
        out.push({blocks: [], ends: [
            k === height ? 'corner triangle' : 'side triangle',
            k === width ? 'corner triangle' : 'side triangle',
            (k === 1 ? ['the top-left corner triangle'] : []).concat(k === height + width - 1
                ? ['the bottom-right corner triangle'] : [])]});
    // across the rows from the bottom, each row's blocks lie from the lower left up
    for (r = grid.length - 1; r >= 0; r--)
        for (c = 0; c < grid[r].length; c++)
            out[c + (r - r % 2) / 2 + r % 2].blocks.push(grid[r][c]);
    return out;
}

// The lines to sew of grid (rows in the shape of layout, the engine's facts of it {outline,
// shift}) with names[p - 1] the fabric of pattern p: [{label, blocks, words}], blocks the pattern
// numbers that the line sews and words what it says. Blocks on their points are sewn in diagonal
// rows, and columns set half a block down column by column.
function linesOf(grid, layout, names) {
    var lines;
    if (layout.outline === 'turned')
        return diagonals(grid).map(function (d, k) {
            var words = [d.ends[0]].concat(blockWords(d.blocks, names), [d.ends[1]]).join(', ');
            return {label: 'Row ' + (k + 1), blocks: d.blocks,
                    words: words + (d.ends[2].length ? ', and ' + d.ends[2].join(' and ') : '')};
        });
    if (layout.shift === 'columns')
        lines = (grid.length ? grid[0] : []).map(function (_, c) {
            return {label: 'Column ' + (c + 1), blocks: grid.map(function (row) { return row[c]; })};
        });
    else
        lines = grid.map(function (row, r) { return {label: 'Row ' + (r + 1), blocks: row}; });
    lines.forEach(function (line) { line.words = blockWords(line.blocks, names).join(', '); });
    return lines;
}

// A short fingerprint of a row's blocks (32-bit FNV-1a of their numbers).
function fingerprint(row) {
    var text = row.join(','), h = 0x811c9dc5, i;
    for (i = 0; i < text.length; i++)
        h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
    return h.toString(16);
}

// The ticks kept, without any entry of another shape; none where the browser keeps nothing.
function load() {
    var kept;
    try {
        kept = JSON.parse(localStorage.getItem(STORE));
    } catch (err) {
        return [];
    }
    return Array.isArray(kept) ? kept.filter(function (e) {
        return Array.isArray(e) && typeof e[0] === 'string' && e[1] !== null && typeof e[1] === 'object';
    }) : [];
}

function save(kept) {
    try {
        localStorage.setItem(STORE, JSON.stringify(kept.slice(0, PLANS)));
    } catch (err) {
        // a browser that keeps nothing for pages from disk still ticks; only the memory is lost
    }
}

function ticksOf(kept, plan) {
    var entry = kept.find(function (e) { return e[0] === plan; });
    return entry ? entry[1] : {};
}

// Ticks or unticks row r (a column or a diagonal row, as the layout sews) of plan, which
// becomes the latest plan kept.
function tick(plan, r, row, on) {
    var kept = load(), ticks = ticksOf(kept, plan);
    if (on)
        ticks[r] = fingerprint(row);
    else
        delete ticks[r];
    save([[plan, ticks]].concat(kept.filter(function (e) { return e[0] !== plan; })));
}

function rowItem(plan, line, r, words, ticks) {
    var li = document.createElement('li'), label = document.createElement('label');
    var box = document.createElement('input'), hidden = document.createElement('span');
    var blocks = document.createElement('span');
    blocks.className = 'blocks';
    blocks.textContent = words;
    box.type = 'checkbox';
    box.checked = ticks[r] === fingerprint(line.blocks);
    box.addEventListener('change', function () { tick(plan, r, line.blocks, box.checked); });
    hidden.className = 'hidden-label';
    hidden.textContent = line.label + ' ';
    label.append(box, hidden, 'sewn');
    li.append(blocks, ' ', label);
    return li;
}

// Shows the rows to sew of grid (rows of pattern numbers in the shape of layout, the engine's facts
// of it, 0 for a cell without a block) in element, in place of any shown before, with names[p - 1] the
// fabric of pattern p ('' for none) and the ticks kept for plan, a name of the plan that the
// page gives. The rows of the same plan that read as before stay as they are, so that a swap on
// a large wall renews two rows, not all.
function show(element, grid, names, plan, layout) {
    var list = element.querySelector('.sew-rows'), ticks = ticksOf(load(), plan), fresh;
    var lines = linesOf(grid, layout, names);
    if (!list || list.dataset.plan !== plan || list.children.length !== lines.length) {
        fresh = document.createElement('ol');
        fresh.className = 'sew-rows';
        fresh.dataset.plan = plan;
        if (list)
            list.replaceWith(fresh);
        else
            element.appendChild(fresh);
        list = fresh;
    }
    lines.forEach(function (line, r) {
        var words = line.label + ': ' + line.words, old = list.children[r];
        if (!old)
            list.appendChild(rowItem(plan, line, r, words, ticks));
        else if (old.querySelector('.blocks').textContent !== words)
            list.replaceChild(rowItem(plan, line, r, words, ticks), old);
    });
}

// Prints the rows alone: the page's print styles show only them while the body says so.
function print() {
    document.body.classList.add('print-rows');
    window.addEventListener('afterprint', function () {
        document.body.classList.remove('print-rows');
    }, {once: true});
    window.print();
}

export {show, print};
