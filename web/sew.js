// sew.js: the rows to sew: the plan on show listed row by row as the quilter sews it, each row's
// blocks from left to right with their pattern numbers and fabrics, and a tick box per row. The
// browser keeps the ticks of each plan, each tick for its row's blocks as they were when ticked,
// so that a reload finds the rows sewn so far and a row whose blocks have changed is sewn no more.
var QuiltSew = (function () {
    'use strict';

    // the ticks of the latest plans, the latest first, as [[plan, {row index: fingerprint}]]
    var STORE = 'quilt-sewn', PLANS = 20;

    // A row's blocks as words: "4 Moss batik, 1, — (no block)".
    function rowText(row, names) {
        return row.map(function (p) {
            var name = p > 0 ? String(names[p - 1] || '').trim() : '';
            return p > 0 ? (name ? p + ' ' + name : String(p)) : '— (no block)';
        }).join(', ');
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

    // Ticks or unticks row r of plan, which becomes the latest plan kept.
    function tick(plan, r, row, on) {
        var kept = load(), ticks = ticksOf(kept, plan);
        if (on)
            ticks[r] = fingerprint(row);
        else
            delete ticks[r];
        save([[plan, ticks]].concat(kept.filter(function (e) { return e[0] !== plan; })));
    }

    function rowItem(plan, row, r, words, ticks) {
        var li = document.createElement('li'), label = document.createElement('label');
        var box = document.createElement('input'), hidden = document.createElement('span');
        var blocks = document.createElement('span');
        blocks.className = 'blocks';
        blocks.textContent = words;
        box.type = 'checkbox';
        box.checked = ticks[r] === fingerprint(row);
        box.addEventListener('change', function () { tick(plan, r, row, box.checked); });
        hidden.className = 'hidden-label';
        hidden.textContent = 'Row ' + (r + 1) + ' ';
        label.append(box, hidden, 'sewn');
        li.append(blocks, ' ', label);
        return li;
    }

    // Shows the rows of grid (rows of pattern numbers, 0 for a cell without a block) in element,
    // in place of any shown before, with names[p - 1] the fabric of pattern p ('' for none) and the
    // ticks kept for plan, a name of the plan that the page gives. The rows of the same plan that
    // read as before stay as they are, so that a swap on a large wall renews two rows, not all.
    function show(element, grid, names, plan) {
        var list = element.querySelector('.sew-rows'), ticks = ticksOf(load(), plan), fresh;
        if (!list || list.dataset.plan !== plan || list.children.length !== grid.length) {
            fresh = document.createElement('ol');
            fresh.className = 'sew-rows';
            fresh.dataset.plan = plan;
            if (list)
                list.replaceWith(fresh);
            else
                element.appendChild(fresh);
            list = fresh;
        }
        grid.forEach(function (row, r) {
            var words = 'Row ' + (r + 1) + ': ' + rowText(row, names), old = list.children[r];
            if (!old)
                list.appendChild(rowItem(plan, row, r, words, ticks));
            else if (old.querySelector('.blocks').textContent !== words)
                list.replaceChild(rowItem(plan, row, r, words, ticks), old);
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

    return {show: show, print: print};
})();
