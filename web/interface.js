// interface.js: the engine and the picture writer in JavaScript, for the page, its worker and other
// programs. load() gives a promise of a planner whose plan({height, width, pieces, seed, distance,
// families, fixed, layout, spread}) gives {status, grid, reason, seed, spread}, spread(grid,
// {layout, families, radius}) how evenly a grid's patterns lie, picture(grid, fabrics, {layout,
// note, frame}) quiltsvg's SVG, fabricToBuy(quilt) the fabric to buy and cut, fitBed the blocks for a
// bed's quilt, and readFragment(text) and
// readQuilt(bytes) the address fragment and the saved quilt as format/ reads them; its layouts, their rows,
// who touches whom and the blocks too close are the engine's too, for the wall; see the README.
import QuiltEngine from 'quilt-engine';
import * as describe from './describe.js';

// The binding's results, by number. Its own check of the quilt's size never fails here, where
// the entries are checked first, so that the page can mark the width.
var STATUS = ['arranged', 'impossible', 'nomemory', 'toolarge', 'total', 'bad'];
// srand takes an unsigned 32-bit seed; a new plan draws its number from 1 to NEWPLANS
var SEEDS = 4294967295, NEWPLANS = 999999;
// the most blocks a side of a quilt that the page and this interface plan, where a wall still
// draws and swaps at once: a king quilt of 1-inch squares is 108 x 108
var SIDE = 250;
// what spreadof gives for a quilt without a whole patch, and without the memory to measure it
var NOPATCH = -1, NOROOM = -2;

function newSeed() {
    return 1 + Math.floor(Math.random() * NEWPLANS);
}

// The outlines of blocks (OUTLINESQUARE 0 ...) and the lines set half a block along (SHIFTNONE 0 ...).
var OUTLINES = ['square', 'hexagon', 'turned'];
var SHIFTS = ['none', 'rows', 'columns'];

// The layouts in the engine's table, in its order (SQUARE 0 ...): {name, hint, outline, shift,
// shortRows}, hint what a block touches in the quilter's words, outline its blocks' ('square',
// 'hexagon' or 'turned', a square on its point), shift the lines set half a block along ('none',
// 'rows' or 'columns') and shortRows whether every second row is a block short.
function layoutsOf(engine) {
    var out = [], k, name;
    for (k = 0; (name = engine.UTF8ToString(engine._layoutname(k))) !== ''; k++)
        out.push({name: name, hint: engine.UTF8ToString(engine._layouthint(k)),
                  outline: OUTLINES[engine._layoutoutline(k)], shift: SHIFTS[engine._layoutshift(k)],
                  shortRows: engine._layoutshortrows(k) === 1});
    return out;
}

function Planner(engine) {
    this.engine = engine;
    this.limits = {side: SIDE, seed: SEEDS, distance: engine._largestdistance()};
    this.layouts = layoutsOf(engine);
}

// The engine's number of a layout's name, -1 for a name that is none.
function settingOf(planner, layout) {
    return planner.layouts.findIndex(function (l) { return l.name === layout; });
}

// The layouts' names, for a message.
function layoutNames(planner) {
    return planner.layouts.map(function (l) { return l.name; }).join(', ');
}

// The cells of each row of a quilt of height x width blocks in layout (a name), as the engine
// lays them out; none for a layout that is none.
Planner.prototype.rowLengths = function (layout, height, width) {
    var e = this.engine, setting = settingOf(this, layout), out = [], r;
    for (r = 0; setting >= 0 && r < e._layoutrowcount(setting, height); r++)
        out.push(e._layoutrowcells(setting, width, r));
    return out;
};

// The grid that the engine left at address, as rows of pattern numbers from 1 in the layout's
// shape, 0 where a cell holds no block.
function rows(planner, address, height, width, layout) {
    var cells = planner.engine.HEAP32.subarray(address >> 2), out = [], k = 0;
    // a quilt without blocks has no rows, however high
    (width > 0 ? planner.rowLengths(layout, height, width) : []).forEach(function (n) {
        out.push(Array.from(cells.subarray(k, k + n)));
        k += n;
    });
    return out;
}

// Copies numbers into the engine's memory at address; the next free address.
function put(engine, numbers, address) {
    engine.HEAP32.set(numbers, address >> 2);
    return address + 4 * numbers.length;
}

// Plans a description {height, width, pieces, seed, distance, families, twins, fixed, layout,
// spread}, entries as numbers or text, the seed, the rules (twins: per pattern null for the
// quilt's rule, {distance: D} from 0 to 16, or {distance: 0, group: K} from 2 to 5, its touching
// blocks in groups of at most K), the layout ('square', 'offset-rows',
// 'offset-columns', 'hexagons' or 'on-point') and the spread (0, none, or the radius of its
// patches from 1 to 3) optional: {status, seed, grid, reason}. status is 'arranged' (grid: rows
// of pattern numbers in the layout's shape, 0 in a cell without a block; with a spread, spread:
// {radius, worst} as spread() gives it), 'impossible', 'total', 'nomemory', or 'bad'
// for an entry that is not a whole number in range, a rule that cannot be, no layout or no
// spread (then errors: [{field, index, row, column, message}] as well); reason is the verdict
// in the console's words, '' for a plan; and where 'impossible', hint, the nearest change that
// plans, where one does.
Planner.prototype.plan = function (description) {
    var e = this.engine, checked = describe.check(description, this.limits), result;
    if (checked.errors)
        return {status: checked.errors[0].status, reason: checked.errors[0].message, errors: checked.errors};
    var h = checked.height, w = checked.width, pieces = checked.pieces, layout = checked.layout;
    var setting = settingOf(this, layout), size = e._layoutblocks(setting, h, w);
    var family = checked.family || [], fixed = checked.fixed || [], own = checked.own;
    var twins = own ? own.twins.concat(own.group) : [];
    var seed = checked.seed === undefined ? newSeed() : checked.seed;
    var whysize = e._whysize(), n = pieces.length;
    var block = e._malloc(4 * (n + family.length + fixed.length + twins.length) + 4 + 2 * whysize);
    if (block === 0)
        return {status: 'nomemory', seed: seed, reason: 'not enough memory for a quilt of ' + size + ' blocks.'};
    var familyAt = put(e, pieces, block), fixedAt = put(e, family, familyAt), twinsAt = put(e, fixed, fixedAt);
    var slot = put(e, twins, twinsAt), why = slot + 4, hint = why + whysize;
    var families = checked.family ? familyAt : 0;
    var status = STATUS[e._planunder(h, w, block, n, seed, checked.distance, families,
        checked.fixed ? fixedAt : 0, setting, checked.spread, own ? twinsAt : 0, own ? twinsAt + 4 * n : 0,
        slot, why, hint)];
    var grid = e.HEAP32[slot >> 2], worst = 0;
    result = {status: status, seed: seed, reason: ''};
    if (status === 'arranged') {
        result.grid = rows(this, grid, h, w, layout);
        if (checked.spread > 0)
            worst = e._spreadof(grid, h, w, setting, families, n, checked.spread);
        e._free(grid);
        if (checked.spread > 0)
            result.spread = {radius: checked.spread, worst: worst === NOPATCH ? null : worst};
    } else {
        result.reason = e.UTF8ToString(why);
        if (status === 'impossible' && e.UTF8ToString(hint) !== '')
            result.hint = e.UTF8ToString(hint);
    }
    if (worst === NOROOM)
        result = {status: 'nomemory', seed: seed, reason: 'not enough memory for a quilt of ' + size + ' blocks.'};
    e._free(block);
    return result;
};

// The colour that the picture gives the nth pattern when the quilter gives none and the
// palette lasts, '#RRGGBB', or '' past the palette.
Planner.prototype.colour = function (n) {
    return this.engine.UTF8ToString(this.engine._palettecolour(n));
};

// What the picture takes: a plan of at most CELLS blocks (500 x 500, already far more SVG than a
// browser shows), pattern numbers of at most nine digits as the fabric text reads them, and
// fabrics whose colour is one short word and whose name, like the note under the legend, fits a
// line of it. Within these the drawing fits the engine's 2 GB: a 500 x 500 plan of as many
// patterns as blocks takes some 600 MB, where a larger plan or longer names could exhaust it
// and stop the engine.
var PICTURE = {cells: 250000, pattern: 999999999, colour: 32, name: 200, note: 200};

// Whether value is a whole number from least to PICTURE.pattern.
function patternNumber(value, least) {
    return Number.isInteger(value) && value >= least && value <= PICTURE.pattern;
}

// A value in a message, short.
function shown(value) {
    var text = typeof value === 'string' ? JSON.stringify(value) : Array.isArray(value) ? 'a list'
        : value !== null && typeof value === 'object' ? 'an object' : String(value);
    return text.length > 40 ? text.slice(0, 37) + '...' : text;
}

// What is wrong with a grid in layout: rows in the layout's shape as the planner's engine lays
// them out, each cell a pattern number or 0, and for the picture (most, its cells at most) no more
// cells than it holds; '' when nothing is. The shape is checked before any cell, so that a long
// row costs nothing to refuse.
function gridProblem(planner, grid, layout, most) {
    var n, w, r, c, row, want;
    if (!Array.isArray(grid))
        return 'the plan is not a list of rows';
    n = grid.length;
    w = n && Array.isArray(grid[0]) ? grid[0].length : 0;
    for (r = 0; r < n; r++) {
        want = planner.engine._layoutrowcells(settingOf(planner, layout), w, r);
        if (!Array.isArray(grid[r]))
            return 'row ' + (r + 1) + ' of the plan is not a list of cells';
        if (grid[r].length !== want)
            return 'row ' + (r + 1) + ' has ' + grid[r].length + (grid[r].length === 1 ? ' cell' : ' cells') +
                ', but ' + (want === w ? 'row 1 has ' + w : 'a short row on point has ' + want);
    }
    if (n % 2 === 0 && n > 0 && planner.layouts[settingOf(planner, layout)].shortRows)
        return 'a plan on point has an odd number of rows, long and short by turns, but this one has ' + n;
    if (n * w > most)
        return 'a plan of ' + n + ' x ' + w + ' blocks is too large for the picture, which holds at most ' +
            most + ' blocks';
    for (r = 0; r < n; r++)
        for (row = grid[r], c = 0; c < row.length; c++)
            if (!patternNumber(row[c], 0))
                return 'row ' + (r + 1) + ', column ' + (c + 1) + ' holds ' + shown(row[c]) +
                    ', not a pattern number from 1 to ' + PICTURE.pattern + ' or 0 for a cell without a block';
    return '';
}

// What is wrong with the kth fabric (from 1) of a list, whose patterns so far are in seen; ''
// when nothing is. Its colour must be one word, so that it cannot split or run on the fabric's
// line; fields other than pattern, colour and name are not its business.
function fabricProblem(f, k, seen) {
    var where = 'fabric ' + k + ': ';
    if (f === null || typeof f !== 'object' || Array.isArray(f))
        return where + 'not a {pattern, colour, name} object';
    if (f.pattern === undefined)
        return where + 'no pattern number';
    if (!patternNumber(f.pattern, 1))
        return where + 'the pattern ' + shown(f.pattern) + ' is not a pattern number from 1 to ' + PICTURE.pattern;
    if (seen[f.pattern])
        return where + 'pattern ' + f.pattern + ' is given a second time';
    seen[f.pattern] = true;
    if (f.colour === undefined || f.colour === '')
        return where + 'pattern ' + f.pattern + ' has no colour';
    if (typeof f.colour !== 'string' || !/^[^\s\x00-\x1f\x7f]+$/.test(f.colour) || f.colour.length > PICTURE.colour)
        return where + 'the colour of pattern ' + f.pattern + ', ' + shown(f.colour) +
            ', is not a colour (give a CSS colour name, #RGB or #RRGGBB)';
    if (f.name !== undefined && f.name !== null && typeof f.name !== 'string')
        return where + 'the name of pattern ' + f.pattern + ' is not text';
    if (f.name && f.name.length > PICTURE.name)
        return where + 'the name of pattern ' + f.pattern + ' is longer than ' + PICTURE.name + ' characters';
    return '';
}

// What is wrong with the fabrics for the picture; '' when nothing is.
function fabricsProblem(fabrics) {
    var seen = Object.create(null), k, why = '';
    if (!Array.isArray(fabrics))
        return 'the fabrics are not a list';
    for (k = 0; !why && k < fabrics.length; k++)
        why = fabricProblem(fabrics[k], k + 1, seen);
    return why;
}

// What XML cannot hold of a name, or what stands for no character, as the picture refuses them:
// halves of a UTF-16 pair without their other half, and the non-characters, U+FDD0 to U+FDEF and
// the last two of every plane.
var NOT_XML = new RegExp('[\\uD800-\\uDFFF\\uFDD0-\\uFDEF' + Array.from({length: 17}, function (_, plane) {
    return '\\u{' + (plane * 0x10000 + 0xFFFE).toString(16) + '}\\u{' + (plane * 0x10000 + 0xFFFF).toString(16) + '}';
}).join('') + ']', 'gu');

// Text kept to one line of the picture: control characters become blanks, and what XML cannot
// hold becomes U+FFFD.
function oneLine(text) {
    return String(text).replace(/[\x00-\x1f\x7f]/g, ' ').replace(NOT_XML, '\uFFFD');
}

// A fabric as a line of the fabric text, its name kept to the line.
function fabricLine(f) {
    return f.pattern + ' ' + f.colour + ' ' + oneLine(f.name || '');
}

// What is wrong with the note under the legend; '' when nothing is.
function noteProblem(note) {
    if (typeof note !== 'string')
        return 'the note is not text';
    if (note.length > PICTURE.note)
        return 'the note is longer than ' + PICTURE.note + ' characters';
    return '';
}

// The places in fabrics of those whose pattern is in the grid, in order.
function shownFabrics(grid, fabrics) {
    var inPlan = Object.create(null), kept = [];
    grid.forEach(function (row) { row.forEach(function (p) { inPlan[p] = true; }); });
    fabrics.forEach(function (f, k) {
        if (inPlan[f.pattern])
            kept.push(k);
    });
    return kept;
}

// Hands the fabrics' photos to the engine for the next picture, which checks them: each a
// data URI of a square JPEG or PNG, or none (undefined, null or ''). A photo that finds no
// room goes as nothing, which the picture reports.
function putPhotos(e, fabrics) {
    fabrics.forEach(function (f) {
        // a photo whose text is empty, such as [], is none, not a photo that found no room
        var uri = f.photo === undefined || f.photo === null ? '' : String(f.photo);
        if (uri === '')
            return;
        var bytes = e.lengthBytesUTF8(uri) + 1, at = e._malloc(bytes);
        if (at !== 0)
            e.stringToUTF8(uri, at, bytes);
        e._photo(f.pattern, at);
        e._free(at);
    });
}

function refused(error) {
    return {svg: '', warning: '', error: error};
}

// quiltsvg's picture of a plan (rows of pattern numbers in the shape of options.layout, square
// if none, 0 in a cell without a block) with the fabrics given for some of its patterns,
// [{pattern, colour, name, photo}], photo optional, with colour then its average colour, and
// options.note, a line such as the plan's spread, under the legend, and options.frame, the
// finished block size and what frames the blocks, {size, unit, surround} as fabricToBuy takes
// them, for the finished quilt's size in the legend and the sashing, cornerstones and borders
// drawn around the blocks: {svg, warning, error}, svg
// '' when error is set. A grid, fabrics, layout or note that the picture cannot take are
// refused with the error alone. Only the fabrics of patterns in the plan go to the
// drawing, the other patterns cannot show; its errors name a fabric by its place in the list given.
Planner.prototype.picture = function (grid, fabrics, options) {
    var e = this.engine, o = options !== null && typeof options === 'object' ? options : {};
    var given = o.layout, note = o.note === undefined || o.note === null ? '' : o.note;
    var frame = o.frame !== null && typeof o.frame === 'object' ? o.frame : null;
    var layout = describe.layoutOf(given);
    var why = (layout === undefined ? 'the layout ' + shown(given) + ' is not one of ' +
        layoutNames(this) : '') || gridProblem(this, grid, layout, PICTURE.cells) ||
        fabricsProblem(fabrics) || noteProblem(note);
    if (why)
        return refused(why);
    var n = grid.length, w = n ? grid[0].length : 0, r, k, kept = shownFabrics(grid, fabrics);
    var size = grid.reduce(function (sum, row) { return sum + row.length; }, 0);
    var text = kept.map(function (f) { return fabricLine(fabrics[f]); }).join('\n'), line = oneLine(note);
    var bytes = e.lengthBytesUTF8(text) + 1, noteBytes = e.lengthBytesUTF8(line) + 1;
    var cells = e._malloc(4 * size + bytes + noteBytes), words = cells + 4 * size, under = words + bytes;
    if (cells === 0)
        return refused('not enough memory for the picture of a quilt of ' + size + ' blocks.');
    for (r = 0, k = cells >> 2; r < n; k += grid[r].length, r++)
        e.HEAP32.set(grid[r], k);
    e.stringToUTF8(text, words, bytes);
    e.stringToUTF8(line, under, noteBytes);
    var framed = frame ? withTexts(e, [String(frame.size), surroundText(frame.surround)], function (size, around) {
        return e.UTF8ToString(e._framing(size, unitOf(frame.unit), around));
    }) : '';
    if (framed) {
        e._free(cells);
        return refused(framed === undefined ? 'not enough memory for the picture.' : wrongOf(framed.split('\t')).error);
    }
    putPhotos(e, kept.map(function (f) { return fabrics[f]; }));
    e._picture(cells, describe.shapeOf(layout, grid).height, w, words, settingOf(this, layout), line ? under : 0);
    e._free(cells);
    return {svg: e.UTF8ToString(e._drawing(0)), warning: e.UTF8ToString(e._drawing(1)),
            error: e.UTF8ToString(e._drawing(2)).replace(/^line (\d+): /, function (_, line) {
                return 'fabric ' + (kept[line - 1] + 1) + ': ';
            })};
};

// The fills of the last picture drawn, by pattern number: {colour ('#rrggbb'), cue (0 plain, 1 a
// dot, 2 corner stripes, 3 both), photo (whether its blocks show the fabric's photo, whose average
// colour colour then is)}; none after a picture that was refused.
Planner.prototype.pictureFills = function () {
    var fills = {};
    this.engine.UTF8ToString(this.engine._drawingfills()).split('\n').forEach(function (line) {
        var f = line.split(' ');
        if (f[0])
            fills[f[0]] = {colour: f[1], cue: Number(f[2]), photo: f[3] === 'photo'};
    });
    return fills;
};

// --- how evenly the patterns lie ---

// The radius of a spread's patches in steps, 1 to 3, read as the spread of a description is;
// undefined for anything else.
function radiusOf(entry) {
    var radius = describe.spreadOf(entry);
    return radius > 0 ? radius : undefined;
}

// The grid's cells in row order, its patterns numbered afresh from 1 as they first come, 0 for
// a cell without a block: {cells, order}, order each pattern's new number. The figure depends
// only on which blocks share a pattern, and so the engine counts no more patterns than blocks,
// whatever their numbers.
function renumbered(grid) {
    var order = new Map(), size = 0, r, c, p, k = 0;
    grid.forEach(function (row) { size += row.length; });
    var cells = new Int32Array(size);
    for (r = 0; r < grid.length; r++)
        for (c = 0; c < grid[r].length; c++) {
            p = grid[r][c];
            if (p > 0 && !order.has(p))
                order.set(p, order.size + 1);
            cells[k++] = p > 0 ? order.get(p) : 0;
        }
    return {cells: cells, order: order};
}

// Each renumbered pattern's family from 1 (0 for none), from families as plan() takes them,
// lists of pattern numbers with a pattern in one at most: {family}, family null for none, or
// {error}. A pattern that the grid does not hold lies in no patch, and is left out.
function familiesIn(families, order) {
    var family = new Int32Array(order.size), seen = new Map(), f, k, members, p;
    if (families === undefined || families === null)
        return {family: null};
    if (!Array.isArray(families))
        return {error: 'the families are not a list'};
    for (f = 0; f < families.length; f++) {
        members = families[f];
        if (!Array.isArray(members) || !members.length)
            return {error: 'family ' + (f + 1) + ': not a list of pattern numbers'};
        for (k = 0; k < members.length; k++) {
            p = describe.whole(members[k], PICTURE.pattern, 1).value;
            if (p === undefined)
                return {error: 'family ' + (f + 1) + ': ' + shown(members[k]) + ' is not a pattern number from 1 to ' +
                    PICTURE.pattern};
            if (seen.has(p))
                return {error: 'family ' + (f + 1) + ': pattern ' + p +
                    (seen.get(p) === f ? ' is in it twice' : ' is in family ' + (seen.get(p) + 1) + ' already')};
            seen.set(p, f);
            if (order.has(p))
                family[order.get(p) - 1] = f + 1;
        }
    }
    return {family: family};
}

// How evenly the patterns of a plan lie (rows of pattern numbers in the shape of
// options.layout, square if none, 0 in a cell without a block) over its patches of
// options.radius steps (1 to 3), with options.families as plan() takes them: {radius, worst},
// worst the spread figure, the largest difference between what a patch holds of a pattern or
// family and its share, or null where the quilt has no whole patch; or {error} alone for a
// grid, layout, radius or families that it cannot take.
Planner.prototype.spread = function (grid, options) {
    var e = this.engine, o = options !== null && typeof options === 'object' ? options : {};
    var layout = describe.layoutOf(o.layout), radius = radiusOf(o.radius);
    var why = layout === undefined ? 'the layout ' + shown(o.layout) + ' is not one of ' +
        layoutNames(this) : radius === undefined ? 'the radius ' + shown(o.radius) +
        ' is not 1, 2 or 3' : gridProblem(this, grid, layout, Infinity);
    if (why)
        return {error: why};
    var numbered = renumbered(grid), kin = familiesIn(o.families, numbered.order), cells = numbered.cells;
    if (kin.error)
        return {error: kin.error};
    var shape = describe.shapeOf(layout, grid), n = numbered.order.size;
    var at = e._malloc(4 * (cells.length + n) + 4), familyAt = at + 4 * cells.length;
    if (at === 0)
        return {error: 'not enough memory for the spread of a quilt of ' + cells.length + ' blocks.'};
    e.HEAP32.set(cells, at >> 2);
    if (kin.family)
        e.HEAP32.set(kin.family, familyAt >> 2);
    var worst = e._spreadof(at, shape.height, shape.width, settingOf(this, layout),
                            kin.family ? familyAt : 0, n, radius);
    e._free(at);
    if (worst === NOROOM)
        return {error: 'not enough memory for the spread of a quilt of ' + cells.length + ' blocks.'};
    return {radius: radius, worst: worst === NOPATCH ? null : worst};
};

// A patch of radius steps (1 to 3) on layout in the quilter's words: "5 x 5 blocks", "19
// hexagons"; '' for a layout or radius that is none.
Planner.prototype.patchName = function (layout, radius) {
    var l = describe.layoutOf(layout), r = radiusOf(radius);
    return l === undefined || r === undefined ? '' :
        this.engine.UTF8ToString(this.engine._patchname(settingOf(this, l), r));
};

// The line on a plan's spread for the figure worst that spread() gave (null where the quilt has
// no whole patch): "Spread: every 5 x 5 patch holds each pattern's share to within 1.2 blocks";
// '' for a layout, radius or figure that is none.
Planner.prototype.spreadLine = function (layout, radius, worst) {
    var l = describe.layoutOf(layout), r = radiusOf(radius);
    var figure = worst === null ? NOPATCH : typeof worst === 'number' && worst >= 0 && isFinite(worst) ? worst : undefined;
    return l === undefined || r === undefined || figure === undefined ? '' :
        this.engine.UTF8ToString(this.engine._spreadtext(settingOf(this, l), r, figure));
};

// Calls call with the addresses of texts as the engine's strings, and frees them after; its
// result, or undefined without the room for them.
function withTexts(e, texts, call) {
    var sizes = texts.map(function (t) { return e.lengthBytesUTF8(t) + 1; });
    var at = e._malloc(sizes.reduce(function (sum, n) { return sum + n; }, 0)), where = [], k;
    if (at === 0)
        return undefined;
    for (k = 0; k < texts.length; k++) {
        where.push(k ? where[k - 1] + sizes[k - 1] : at);
        e.stringToUTF8(texts[k], where[k], sizes[k]);
    }
    try {
        return call.apply(null, where);
    } finally {
        e._free(at);
    }
}

// What frames the blocks, as the binding takes it: {sashingWidth, sashingFabric, cornerstones,
// cornerstoneFabric, borders: [{width, fabric}]}, its entries as typed; '' for none.
function surroundText(s) {
    if (s === null || typeof s !== 'object')
        return '';
    var text = function (v) { return v === undefined || v === null ? '' : String(v); };
    return JSON.stringify({sashingWidth: text(s.sashingWidth), sashingFabric: text(s.sashingFabric),
        cornerstones: s.cornerstones === true, cornerstoneFabric: text(s.cornerstoneFabric),
        borders: (Array.isArray(s.borders) ? s.borders : []).map(function (b) {
            return {width: text(b && b.width), fabric: text(b && b.fabric)};
        })});
}

// The binding's number of a unit: 1 for 'cm', 0 for 'in', -1 for none.
function unitOf(unit) {
    return unit === 'cm' ? 1 : unit === 'in' ? 0 : -1;
}

// An error line of the binding ("E", field, index, error) as {field, index, error}.
function wrongOf(fields) {
    return {field: fields[1], index: Number(fields[2]), error: fields.slice(3).join('\t')};
}

// The fabric to buy for a quilt {blocks, layout, height, width, size, unit, usable, surround}:
// blocks per pattern from 1, the setting (its name or the engine's number; square when none), the
// size in blocks (on point, its long rows), the finished block size and the usable width as
// quilters write them ("5in", "12 1/2", "12,5 cm"; usable '' for the default), in unit ('in' or
// 'cm', inches when none) where they give none, and what frames the blocks as surroundText
// takes it. {headings, rows: [{pattern, cells}], notes, finished}, pattern 0 for the setting
// triangles and the rows of the whole quilt, finished "Finished quilt: 65 x 65 in" or ''; or
// {field, index, error}, field 'size', 'width', 'sashing', 'cornerstones' or 'border' (index the
// border's from 0, else -1), for what is bad or too wide.
Planner.prototype.fabricToBuy = function (quilt) {
    var e = this.engine, blocks = quilt.blocks.map(function (n) { return Math.max(0, n | 0); });
    var setting = typeof quilt.layout === 'number' ? quilt.layout : Math.max(0, settingOf(this, quilt.layout));
    var at = e._malloc(4 * blocks.length + 4), text, out;
    if (at === 0)
        return {field: 'size', index: -1, error: 'not enough memory for the fabric to buy.'};
    put(e, blocks, at);
    text = withTexts(e, [String(quilt.size), String(quilt.usable || ''), surroundText(quilt.surround)],
        function (size, usable, surround) {
            return e.UTF8ToString(e._fabrictobuy(at, blocks.length, setting, quilt.height | 0, quilt.width | 0, size,
                                                  unitOf(quilt.unit), usable, surround));
        });
    e._free(at);
    if (text === undefined)
        return {field: 'size', index: -1, error: 'not enough memory for the fabric to buy.'};
    out = {headings: [], rows: [], notes: [], finished: ''};
    text.split('\n').forEach(function (line) {
        var f = line.split('\t');
        if (f[0] === 'E')
            out = wrongOf(f);
        else if (f[0] === 'H')
            out.headings = f.slice(1);
        else if (f[0] === 'R')
            out.rows.push({pattern: Number(f[1]), cells: f.slice(2)});
        else if (f[0] === 'N')
            out.notes.push(f[1]);
        else if (f[0] === 'F')
            out.finished = f[1];
    });
    return out;
};

// The quilts sized for beds, in unit ('in' or 'cm'): ['Crib, 36 x 52 in', ...].
Planner.prototype.beds = function (unit) {
    var out = [], k, name;
    for (k = 0; (name = this.engine.UTF8ToString(this.engine._bedname(k, unit === 'cm' ? 1 : 0))) !== ''; k++)
        out.push(name);
    return out;
};

// The most whole blocks of a quilt {layout, size, unit, surround}, as fabricToBuy takes them, that
// fit bed k of beds(bedUnit), sashing and borders counted in: {height, width, finished}, finished
// "Finished quilt: 53 x 71 in"; or {field, index, error} as fabricToBuy gives it, field 'bed' for
// a block too large for the bed's quilt or a setting whose edges are not straight.
Planner.prototype.fitBed = function (k, bedUnit, asked) {
    var e = this.engine, quilt = asked !== null && typeof asked === 'object' ? asked : {};
    var setting = typeof quilt.layout === 'number' ? quilt.layout : Math.max(0, settingOf(this, quilt.layout));
    var text = withTexts(e, [String(quilt.size), surroundText(quilt.surround)], function (size, surround) {
        return e.UTF8ToString(e._bedfit(setting, k | 0, bedUnit === 'cm' ? 1 : 0, size, unitOf(quilt.unit),
                                        surround));
    });
    if (text === undefined)
        return {field: 'bed', index: -1, error: 'not enough memory for the quilt size.'};
    var f = text.split('\t');
    return f[0] === 'E' ? wrongOf(f) : {height: Number(f[0]), width: Number(f[1]), finished: f[2]};
};

// --- who touches whom, and the blocks too close ---

// Whether cell, a number counted over the rows of a quilt of height x width blocks in the
// engine's layout setting, is one of its cells.
function isCell(engine, setting, height, width, cell) {
    return setting >= 0 && Number.isInteger(cell) && cell >= 0 && cell < engine._layoutblocks(setting, height, width);
}

// The cells within distance steps (1 to the largest distance) of cell (from 0, in row order over
// the layout's rows) of a quilt of height x width blocks in layout, as the engine steps from block
// to touching block, in row order; none for a layout, distance or cell that is none.
Planner.prototype.neighbours = function (layout, height, width, distance, cell) {
    var e = this.engine, setting = settingOf(this, layout), out = [], at, n;
    if (!isCell(e, setting, height, width, cell) || !Number.isInteger(distance) || distance < 1 ||
        distance > this.limits.distance)
        return out;
    at = e._malloc(4 * e._neighbourroom(setting, distance));
    if (at === 0)
        return out;
    n = e._neighbours(setting, height, width, distance, cell, at);
    out = Array.from(e.HEAP32.subarray(at >> 2, (at >> 2) + n));
    e._free(at);
    return out;
};

// The cells that share a seam with cell (from 0, in row order over the layout's rows) of a quilt
// of height x width blocks in layout, as a pattern's groups join them; none for a cell that is none.
Planner.prototype.seams = function (layout, height, width, cell) {
    var e = this.engine, setting = settingOf(this, layout), out = [], at, n;
    if (!isCell(e, setting, height, width, cell) || (at = e._malloc(4 * 6)) === 0)
        return out;
    n = e._seams(setting, height, width, cell, at);
    out = Array.from(e.HEAP32.subarray(at >> 2, (at >> 2) + n));
    e._free(at);
    return out;
};

// The blocks of cells (pattern numbers from 1 in row order over the layout's rows, 0 for a cell
// without a block) of a quilt of height x width blocks in layout that lie within distance steps of
// a twin, or of a block of another pattern of their family (family: per pattern from 1, its family
// from 1 or 0 for none; null for no families), as the engine's steps that judge a plan find them,
// each pattern's twins at its own distance where own (as describe.check gives it: {twins, group}
// per pattern) has one, with the blocks of a group past its pattern's size: {twin, kin, group},
// per cell 1 where a twin, where a block of the family, lies so close, and where its group is too
// large, else 0; or null for cells that are not the quilt's, or without memory.
// The engine's marks per cell, TWINNEAR (1), KINNEAR (2) and OVERGROUP (4) as engine.h sets them, apart.
function marksOf(marks) {
    return {twin: marks.map(function (m) { return m & 1; }), kin: marks.map(function (m) { return m >> 1 & 1; }),
        group: marks.map(function (m) { return m >> 2 & 1; })};
}

Planner.prototype.tooClose = function (cells, height, width, layout, distance, family, own) {
    var e = this.engine, setting = settingOf(this, layout), patterns = 0, k, at, marks, result, rules;
    if (setting < 0 || cells.length !== e._layoutblocks(setting, height, width))
        return null;
    for (k = 0; k < cells.length; k++) {
        if (!patternNumber(cells[k], 0))
            return null;
        patterns = Math.max(patterns, cells[k]);
    }
    at = e._malloc(4 * (cells.length + 3 * patterns) + cells.length);
    if (at === 0)
        return null;
    e.HEAP32.set(cells, at >> 2);
    e.HEAP32.fill(0, (at >> 2) + cells.length, (at >> 2) + cells.length + patterns);
    if (family)
        e.HEAP32.set(family.slice(0, patterns), (at >> 2) + cells.length);
    rules = at + 4 * (cells.length + patterns);
    for (k = 0; own && k < patterns; k++) {
        e.HEAP32[(rules >> 2) + k] = k < own.twins.length ? own.twins[k] : -1;
        e.HEAP32[(rules >> 2) + patterns + k] = k < own.group.length ? own.group[k] : 0;
    }
    marks = rules + 8 * patterns;
    result = e._tooclose(at, height, width, setting, distance, family ? at + 4 * cells.length : 0,
        own ? rules : 0, own ? rules + 4 * patterns : 0, patterns, marks);
    result = result < 0 ? null : marksOf(e.HEAP8.subarray(marks, marks + cells.length));
    e._free(at);
    return result;
};

// What the binding's reader fn (readfragment or readquilt, format/quiltfile.cpp) gives for bytes,
// as the JSON value that it writes.
function readBytes(engine, fn, bytes) {
    var at = engine._malloc(bytes.length + 1);
    if (at === 0)
        throw new Error('no memory to read ' + bytes.length + ' bytes');
    engine.HEAPU8.set(bytes, at);
    try {
        return JSON.parse(engine.UTF8ToString(fn(at, bytes.length)));
    } finally {
        engine._free(at);
    }
}

// The quilt in an address fragment's text, as the binding's readfragment gives it: {description,
// errors, request, wall, cutting} (web/binding.h).
Planner.prototype.readFragment = function (fragment) {
    return readBytes(this.engine, this.engine._readfragment, new TextEncoder().encode(String(fragment)));
};

// A saved quilt's file, its bytes (a Uint8Array), read as the binding's readquilt reads it:
// {fragment, photos: per pattern {photo, colour} or null}, or {error}.
Planner.prototype.readQuilt = function (bytes) {
    return readBytes(this.engine, this.engine._readquilt, bytes);
};

// A promise of a planner, once the engine's module has started.
function load() {
    return QuiltEngine().then(function (engine) { return new Planner(engine); });
}

export {load};
