// patterns.js: the description form's fields: the pattern list with each row's photo and the
// button that shows its pattern on the wall, the rules' fields (the blocks between twins, the spread,
// families, the panels of cells without a block), the running sum, and the checks' messages at
// their fields. The form is read and filled as a description (describe.js's shape), so the page
// never reads a field itself.
import * as photos from './photos.js';

var SIDES = ['top', 'left', 'bottom', 'right'];

function $(id) {
    return document.getElementById(id);
}

// The fields of form, with quiltLibrary()'s library. hooks: colour(n) the picture's colour for
// pattern n (or ''), patchName(layout, radius) the engine's words for a patch and
// layoutHint(layout) what a layout's blocks touch (each '' before it has started), changed() after
// a row is added or removed, photosChanged() after a row's photo changes, show(n) after the pattern
// to show on the wall changes (0 for none).
function Form(form, library, hooks) {
    this.form = form;
    this.list = $('patterns');
    this.panelList = $('panels');
    this.hooks = hooks;
    this.describe = library.describe;
    this.colours = library.colour;
    // the rules of the last check, as the planner took them: families and good panels
    this.rules = {families: [], panels: []};
    // the pattern shown on the wall, by its number; 0 for none
    this.shown = 0;
    $('layout').addEventListener('change', this.hintLayout.bind(this));
    this.hintLayout();
}

// The engine's hint on the chosen layout, what its blocks touch, and the spreads named by the
// patches that it makes; both wait for the engine to start.
Form.prototype.hintLayout = function () {
    $('layout-hint').textContent = this.hooks.layoutHint($('layout').value);
    this.nameSpreads();
};

// Names each spread by its patch on the chosen layout ("Over 5 x 5 blocks", "Over 19
// hexagons"), square while the layout is none; until the engine has started they keep their steps.
Form.prototype.nameSpreads = function () {
    var self = this, layout = this.layoutOf({layout: $('layout').value});
    $('spread').querySelectorAll('option:not(.stray)').forEach(function (option) {
        var words = option.value === '0' ? '' : self.hooks.patchName(layout, option.value);
        if (words)
            option.textContent = 'Over ' + words;
    });
};

// --- the pattern rows ---

Form.prototype.rows = function () {
    return Array.prototype.slice.call(this.list.children);
};

// The colour that the picture gives pattern n unless the quilter chose another.
Form.prototype.defaultColour = function (n) {
    return this.hooks.colour(n) || '#000000';
};

Form.prototype.renumber = function () {
    var self = this;
    this.rows().forEach(function (li, i) {
        li.querySelectorAll('.n').forEach(function (s) { s.textContent = i + 1; });
        var colour = li.querySelector('.colour');
        if (!colour.dataset.chosen)
            colour.value = self.defaultColour(i + 1);
    });
};

Form.prototype.addPattern = function (p) {
    var self = this, li = $('pattern-row').content.firstElementChild.cloneNode(true);
    var colour = li.querySelector('.colour');
    li.querySelector('.pieces').value = p.pieces;
    li.querySelector('.name').value = p.name || '';
    li.querySelector('.family').value = p.family || '';
    chooseTwins(li, p.twins || '');
    if (p.colour) {
        colour.value = p.colour;
        colour.dataset.chosen = 'yes';
    }
    colour.addEventListener('input', function () { colour.dataset.chosen = 'yes'; });
    li.querySelector('.twins').addEventListener('input', function (event) {
        li.dataset.twins = event.target.value;
    });
    li.querySelector('.show').addEventListener('click', function () {
        self.show(self.rows().indexOf(li) + 1);
    });
    li.querySelector('.remove').addEventListener('click', function () {
        var next = li.nextElementSibling || li.previousElementSibling;
        li.remove();
        // the patterns after it take new numbers, so that the one shown is another
        self.show(0);
        self.renumber();
        self.hooks.changed();
        self.hooks.photosChanged();
        (next ? next.querySelector('.remove') : $('add')).focus();
    });
    this.photoRow(li);
    this.list.appendChild(li);
    return li;
};

// The words of a rule for twins that is none of the Twins choice's own: "7 between", "Touch in
// fives", or the rule as it came beside "(no rule)" where it is none, for the checks to refuse.
var GROUPS = {2: 'twos', 3: 'threes', 4: 'fours', 5: 'fives'};
function twinsWords(rule) {
    var parts = rule.trim().split(','), whole = /^\d+$/.test(parts[0]);
    if (parts.length === 1 && whole)
        return Number(parts[0]) === 0 ? 'May touch' : Number(parts[0]) + ' between';
    if (parts.length === 2 && whole && Number(parts[0]) === 0 && GROUPS[parts[1].trim()])
        return 'Touch in ' + GROUPS[parts[1].trim()];
    return rule + ' (no rule)';
}

// Shows pattern row li's own rule for its twins ('' the quilt's, 'D' or '0,K') in its Twins
// choice, and keeps it as it came, in the row's data, whether the choice offers it or not.
function chooseTwins(li, rule) {
    var select = li.querySelector('.twins');
    var known = Array.prototype.map.call(select.querySelectorAll('option:not(.stray)'), function (option) {
        return option.value;
    });
    li.dataset.twins = rule;
    choose(select, rule, known, twinsWords(rule));
}

// Shows pattern n on the wall, or none for 0 or the pattern shown already, pressing its button alone.
Form.prototype.show = function (n) {
    var shown = n === this.shown ? 0 : n;
    this.rows().forEach(function (li, i) {
        li.querySelector('.show').setAttribute('aria-pressed', String(i + 1 === shown));
    });
    if (shown !== this.shown) {
        this.shown = shown;
        this.hooks.show(shown);
    }
};

// --- the panels of cells without a block ---

Form.prototype.panelRows = function () {
    return Array.prototype.slice.call(this.panelList.children);
};

Form.prototype.renumberPanels = function () {
    this.panelRows().forEach(function (li, i) {
        li.querySelector('.number').textContent = 'Panel ' + (i + 1);
        li.querySelectorAll('.n').forEach(function (s) { s.textContent = i + 1; });
    });
};

Form.prototype.addPanel = function (x) {
    var self = this, li = $('panel-row').content.firstElementChild.cloneNode(true);
    SIDES.forEach(function (side) { li.querySelector('.' + side).value = x[side] || ''; });
    li.querySelector('.remove').addEventListener('click', function () {
        var next = li.nextElementSibling || li.previousElementSibling;
        li.remove();
        self.renumberPanels();
        self.hooks.changed();
        (next ? next.querySelector('.remove') : $('add-panel')).focus();
    });
    this.panelList.appendChild(li);
    this.renumberPanels();
    return li;
};

// --- the description in the form ---

Form.prototype.description = function () {
    return {
        height: $('height').value,
        width: $('width').value,
        layout: $('layout').value,
        patterns: this.rows().map(function (li) {
            var colour = li.querySelector('.colour');
            return {
                pieces: li.querySelector('.pieces').value,
                colour: colour.dataset.chosen ? colour.value : '',
                name: li.querySelector('.name').value,
                family: li.querySelector('.family').value,
                twins: li.dataset.twins || ''
            };
        }),
        distance: $('distance').value,
        spread: $('spread').value,
        panels: this.panelRows().map(function (li) {
            var x = {};
            SIDES.forEach(function (side) { x[side] = li.querySelector('.' + side).value; });
            return x;
        }),
        plan: $('seed').value
    };
};

// Fills the form with description d; the rows keep their photos in pattern order.
Form.prototype.fill = function (d) {
    var kept = this.photos();
    $('height').value = d.height;
    $('width').value = d.width;
    this.chooseLayout(d.layout);
    this.chooseSpread(d.spread);
    this.show(0);
    this.list.textContent = '';
    d.patterns.forEach(this.addPattern, this);
    this.givePhotos(kept);
    $('distance').value = d.distance === undefined ? '1' : d.distance;
    this.panelList.textContent = '';
    (d.panels || []).forEach(this.addPanel, this);
    $('seed').value = d.plan;
    this.renumber();
    this.tally();
    this.suggestAlike();
};

// Shows value in the choice select, one of the values known; a value that is none of them
// (from an old or a mistyped address) as a choice of its own named words, which the checks
// refuse at the field as they refuse any bad entry.
function choose(select, value, known, words) {
    var stray = select.querySelector('.stray');
    if (stray)
        stray.remove();
    if (known.indexOf(value) < 0) {
        stray = document.createElement('option');
        stray.className = 'stray';
        stray.value = value;
        stray.textContent = words;
        select.appendChild(stray);
    }
    select.value = value;
}

// Shows layout in the Layout choice, square for none.
Form.prototype.chooseLayout = function (layout) {
    var name = layout || 'square';
    choose($('layout'), name, this.describe.LAYOUTS, name + ' (no layout)');
    this.hintLayout();
};

// Shows spread in the Spread evenly choice, off for none.
Form.prototype.chooseSpread = function (spread) {
    var value = spread === undefined ? '0' : String(spread);
    choose($('spread'), value, this.describe.SPREADS, (value === '' ? 'empty' : value) + ' (no spread)');
};

// The layout of description d for the counts that the form makes as it is typed: square while
// it is none.
Form.prototype.layoutOf = function (d) {
    return this.describe.layoutOf(d.layout) || 'square';
};

// The cells that hold a block around the panels that are good so far, and whether any panel
// is bad: {blocks, bad}, or undefined while the size is no whole number.
Form.prototype.measure = function (d) {
    var describe = this.describe, panels, layout = this.layoutOf(d);
    var h = describe.whole(d.height, Infinity), w = describe.whole(d.width, Infinity);
    if (h.error !== undefined || w.error !== undefined)
        return undefined;
    panels = describe.checkPanels(d.panels, describe.rowCount(layout, h.value), w.value);
    return {blocks: describe.blocksOf(h.value, w.value, panels.panels, layout), bad: panels.errors.length > 0};
};

// The running sum, from the entries that are whole numbers so far.
Form.prototype.tally = function () {
    var describe = this.describe, d = this.description(), total = 0, size = this.measure(d);
    d.patterns.forEach(function (p) {
        total += describe.whole(p.pieces, Infinity).value || 0;
    });
    $('sum').textContent = size ? describe.tally(total, size.blocks) : total + ' pieces so far';
};

// Shares the blocks out evenly among the patterns, or marks the size or panels that keep it
// from being known or from being planned; limits are the planner's.
Form.prototype.shareEvenly = function (limits) {
    var self = this, d = this.description(), size = this.measure(d), describe = this.describe;
    var beyond = [d.height, d.width].some(function (side) { return describe.whole(side, limits.side, 1).error; });
    if (!size || size.bad || beyond) {
        this.check(limits);
        return;
    }
    this.describe.share(size.blocks, d.patterns.length).forEach(function (n, i) {
        self.rows()[i].querySelector('.pieces').value = n;
    });
    this.hooks.changed();
};

// --- bad entries ---

// The field of an error of the form's checks or the planner's: a pattern's pieces or family (the
// first member of a bad family), a panel's side (the first panel holding a bad cell of the
// fixed ones), or a field of its own; null where the form no longer has it.
Form.prototype.fieldOf = function (error) {
    var li;
    if (error.field === 'twins') {
        li = this.rows()[error.index];
        return li ? li.querySelector('.twins') : null;
    }
    if (error.field === 'pieces' || error.field === 'families') {
        li = this.rows()[error.field === 'pieces' ? error.index : (this.rules.families[error.index] || [1])[0] - 1];
        return li ? li.querySelector(error.field === 'pieces' ? '.pieces' : '.family') : null;
    }
    if (error.field === 'panel' || error.field === 'fixed') {
        li = this.panelRows()[error.field === 'panel' ? error.index : Math.max(0, this.rules.panels.findIndex(function (x) {
            return x.top <= error.row + 1 && error.row + 1 <= x.bottom &&
                x.left <= error.column + 1 && error.column + 1 <= x.right;
        }))];
        return li ? li.querySelector('.' + (error.side || 'top')) : null;
    }
    return $(error.field);
};

function messageOf(input) {
    return input.id ? $(input.id + '-error') : (input.closest('.part') || input.closest('li')).querySelector('.error');
}

Form.prototype.clearMarks = function () {
    this.form.querySelectorAll('[aria-invalid]').forEach(function (input) {
        input.removeAttribute('aria-invalid');
        messageOf(input).textContent = '';
    });
};

// Marks each error at its field, and focuses the first.
Form.prototype.mark = function (errors) {
    var fields = errors.map(this.fieldOf, this);
    errors.forEach(function (e, i) {
        var input = fields[i], note = input && messageOf(input);
        if (!input)
            return;
        input.setAttribute('aria-invalid', 'true');
        if (!input.id)
            note.id = [e.field, 'error', e.index, e.side].filter(function (part) {
                return part !== undefined;
            }).join('-');
        input.setAttribute('aria-describedby', note.id);
        note.textContent = e.message;
    });
    fields = fields.filter(Boolean);
    if (fields.length)
        fields[0].focus();
};

// A description d from the form as the worker is asked to plan it under the planner's limits:
// {request}, or {errors}. The rules go to the planner as it takes them: the families by their
// shared names, and the panels as cells without a block, in the layout's rows.
Form.prototype.requestOf = function (d, limits) {
    var describe = this.describe, checked, panels, layout = this.layoutOf(d);
    var height = describe.whole(d.height, Infinity).value;
    checked = describe.check({
        height: d.height, width: d.width, seed: d.plan, distance: d.distance, layout: d.layout,
        pieces: d.patterns.map(function (p) { return p.pieces; }),
        twins: describe.twinsOf(d.patterns.map(function (p) { return p.twins; })),
        // the form takes its four choices alone: any other, from an address, is refused however it reads
        spread: describe.SPREADS.indexOf(d.spread) >= 0 ? d.spread : 'none'
    }, limits);
    // the panels lie within the quilt, or within the largest while its size is no good
    panels = describe.checkPanels(d.panels, describe.rowCount(layout, height === undefined ? limits.side : height),
                                  describe.whole(d.width, Infinity).value, limits.side);
    this.rules = {families: describe.familiesOf(d.patterns.map(function (p) { return p.family; })),
                  panels: panels.panels};
    if (checked.errors || panels.errors.length)
        return {errors: (checked.errors || []).concat(panels.errors)};
    return {request: {height: checked.height, width: checked.width, pieces: checked.pieces, seed: checked.seed,
                      distance: checked.distance, families: this.rules.families, twins: twinsList(checked.own),
                      layout: checked.layout, spread: checked.spread,
                      fixed: describe.fixedOf(checked.height, checked.width, this.rules.panels, checked.layout)}};
};

// The patterns' own rules {twins, group} as the planner takes them, a list of null (the quilt's),
// {distance} and {distance: 0, group}; undefined for none.
function twinsList(own) {
    return own && own.twins.map(function (t, i) {
        return t === -1 ? null : own.group[i] ? {distance: t, group: own.group[i]} : {distance: t};
    });
}

// Marks every bad entry at its field; the description to plan when there is none.
Form.prototype.check = function (limits) {
    var asked = this.requestOf(this.description(), limits);
    this.clearMarks();
    if (asked.errors) {
        this.mark(asked.errors);
        return null;
    }
    return asked.request;
};

// Sets the colour pickers that the quilter left alone to colours, by pattern number.
Form.prototype.pickColours = function (colours) {
    this.rows().forEach(function (li, i) {
        var colour = li.querySelector('.colour');
        if (colours[i + 1] && !colour.dataset.chosen)
            colour.value = colours[i + 1];
    });
};

// --- photos ---

// Each row holds its photo {photo, colour} (li.photo), so photos follow their patterns when
// others are removed.

Form.prototype.photos = function () {
    return this.rows().map(function (li) { return li.photo || null; });
};

Form.prototype.setPhoto = function (li, photo) {
    li.photo = photo;
    photos.show(li, photo);
};

// Gives the rows photos in pattern order; the rows past the list keep none.
Form.prototype.givePhotos = function (given) {
    this.rows().forEach(function (li, i) { this.setPhoto(li, given[i] || null); }, this);
};

Form.prototype.photoRow = function (li) {
    var self = this;
    photos.listen(li, function (file) {
        photos.take(file, self.colours.average).then(function (photo) {
            photos.warn(li, '');
            self.setPhoto(li, photo);
            self.hooks.photosChanged();
        }, function (err) {
            photos.warn(li, err.message);
        });
    }, function () {
        photos.warn(li, '');
        self.setPhoto(li, null);
        self.hooks.photosChanged();
    });
};

// Each pattern's fabric colour to compare: its photo's average, or the colour the quilter chose.
Form.prototype.fabricColours = function () {
    return this.rows().map(function (li) {
        var colour = li.querySelector('.colour');
        return li.photo ? li.photo.colour : colour.dataset.chosen ? colour.value : '';
    });
};

Form.prototype.familyOf = function (n) {
    return this.rows()[n - 1].querySelector('.family');
};

// Offers to make a family of each two patterns that look alike and are not one family yet,
// asking whether to join a family that either is in already or to start a new one.
Form.prototype.suggestAlike = function () {
    var self = this, offers = [];
    this.colours.alike(this.fabricColours()).forEach(function (pair) {
        var a = self.familyOf(pair[0]).value.trim(), b = self.familyOf(pair[1]).value.trim();
        if (a !== '' && a.toLowerCase() === b.toLowerCase())
            return;
        offers.push({pair: pair, families: [[a, pair[0]], [b, pair[1]]].filter(function (f) { return f[0]; })
            .map(function (f) { return {name: f[0], who: 'pattern ' + f[1]}; })});
    });
    photos.suggest($('alike'), offers, this.makeFamily.bind(this));
};

// Puts patterns m and n into one family: the family named, or for '' a new one.
Form.prototype.makeFamily = function (m, n, name) {
    var a = this.familyOf(m), b = this.familyOf(n), k = 1;
    var taken = this.rows().map(function (li) { return li.querySelector('.family').value.trim().toLowerCase(); });
    while (!name) {
        if (taken.indexOf('family ' + k) < 0)
            name = 'Family ' + k;
        k++;
    }
    a.focus();
    [a, b].forEach(function (input) {
        input.value = name;
        input.dispatchEvent(new Event('input', {bubbles: true}));
    });
};

export {Form};
