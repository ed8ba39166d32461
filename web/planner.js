// planner.js: the engine and the picture writer in JavaScript, for the page, its worker and other
// programs. QuiltPlanner.load() gives a promise of a planner whose plan({height, width, pieces,
// seed, distance, families, fixed, layout}) gives {status, grid, reason, seed}, picture(grid,
// fabrics, {layout}) quiltsvg's SVG and fabricToBuy(quilt) the fabric to buy and cut; see the
// README.
var QuiltPlanner = (function () {
    'use strict';

    // The binding's results, by number. Its own check of the quilt's size never fails here, where
    // the entries are checked first, so that the page can mark the width.
    var STATUS = ['arranged', 'impossible', 'nomemory', 'toolarge', 'total'];
    // srand takes an unsigned 32-bit seed; a new plan draws its number from 1 to NEWPLANS
    var SEEDS = 4294967295, NEWPLANS = 999999;

    function newSeed() {
        return 1 + Math.floor(Math.random() * NEWPLANS);
    }

    function Planner(engine) {
        this.engine = engine;
        this.limits = {answer: engine._largestanswer(), cells: engine._largest(), seed: SEEDS,
            distance: engine._largestdistance()};
    }

    // The grid that the engine left at address, as rows of pattern numbers from 1 in the layout's
    // shape, 0 where a cell holds no block.
    function rows(engine, address, height, width, layout) {
        var cells = engine.HEAP32.subarray(address >> 2), out = [], r, c, row, k = 0;
        var count = QuiltDescribe.rowCount(layout, height);
        // a quilt without blocks has no rows, however high
        for (r = 0; width > 0 && r < count; r++) {
            for (row = [], c = QuiltDescribe.rowLength(layout, width, r); c > 0; c--)
                row.push(cells[k++]);
            out.push(row);
        }
        return out;
    }

    // Copies numbers into the engine's memory at address; the next free address.
    function put(engine, numbers, address) {
        engine.HEAP32.set(numbers, address >> 2);
        return address + 4 * numbers.length;
    }

    // Plans a description {height, width, pieces, seed, distance, families, fixed, layout}, entries
    // as numbers or text, the seed, the rules and the layout ('square', 'offset-rows',
    // 'offset-columns', 'hexagons' or 'on-point') optional: {status, seed, grid, reason}. status is
    // 'arranged' (grid: rows of pattern numbers in the layout's shape, 0 in a cell without a block),
    // 'impossible', 'total', 'toolarge', 'nomemory', or 'bad' for an entry that is not a whole number
    // in range, a rule that cannot be or no layout (then errors: [{field, index, row, column,
    // message}] as well); reason is the verdict in the console's words, '' for a plan.
    Planner.prototype.plan = function (description) {
        var e = this.engine, checked = QuiltDescribe.check(description, this.limits), result;
        if (checked.errors)
            return {status: checked.errors[0].status, reason: checked.errors[0].message, errors: checked.errors};
        var h = checked.height, w = checked.width, pieces = checked.pieces, layout = checked.layout;
        var size = QuiltDescribe.blockCount(layout, h, w);
        var family = checked.family || [], fixed = checked.fixed || [];
        var seed = checked.seed === undefined ? newSeed() : checked.seed;
        var whysize = e._whysize(), n = pieces.length;
        var block = e._malloc(4 * (n + family.length + fixed.length) + 4 + whysize);
        if (block === 0)
            return {status: 'nomemory', seed: seed, reason: 'not enough memory for a quilt of ' + size + ' blocks.'};
        var familyAt = put(e, pieces, block), fixedAt = put(e, family, familyAt), slot = put(e, fixed, fixedAt);
        var why = slot + 4;
        var status = STATUS[e._planunder(h, w, block, n, seed, checked.distance, checked.family ? familyAt : 0,
            checked.fixed ? fixedAt : 0, QuiltDescribe.LAYOUTS.indexOf(layout), 0, slot, why)];
        var grid = e.HEAP32[slot >> 2];
        result = {status: status, seed: seed, reason: ''};
        if (status === 'arranged') {
            result.grid = rows(e, grid, h, w, layout);
            e._free(grid);
        } else {
            result.reason = e.UTF8ToString(why);
        }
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
    // fabrics whose colour is one short word and whose name fits a line of the legend. Within these
    // the drawing fits the engine's 2 GB: a 500 x 500 plan of as many patterns as blocks takes
    // some 600 MB, where a larger plan or longer names could exhaust it and stop the engine.
    var PICTURE = {cells: 250000, pattern: 999999999, colour: 32, name: 200};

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

    // What is wrong with a grid for the picture in layout: rows in the layout's shape, as many
    // cells as the picture holds at most, each a pattern number or 0; '' when nothing is. The shape
    // is checked before any cell, so that a long row costs nothing to refuse.
    function gridProblem(grid, layout) {
        var n, w, r, c, row, want;
        if (!Array.isArray(grid))
            return 'the plan is not a list of rows';
        n = grid.length;
        w = n && Array.isArray(grid[0]) ? grid[0].length : 0;
        for (r = 0; r < n; r++) {
            want = QuiltDescribe.rowLength(layout, w, r);
            if (!Array.isArray(grid[r]))
                return 'row ' + (r + 1) + ' of the plan is not a list of cells';
            if (grid[r].length !== want)
                return 'row ' + (r + 1) + ' has ' + grid[r].length + (grid[r].length === 1 ? ' cell' : ' cells') +
                    ', but ' + (want === w ? 'row 1 has ' + w : 'a short row on point has ' + want);
        }
        if (n % 2 === 0 && n > 0 && layout === 'on-point')
            return 'a plan on point has an odd number of rows, long and short by turns, but this one has ' + n;
        if (n * w > PICTURE.cells)
            return 'a plan of ' + n + ' x ' + w + ' blocks is too large for the picture, which holds at most ' +
                PICTURE.cells + ' blocks';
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

    // What XML cannot hold of a name: halves of a UTF-16 pair without their other half, U+FFFE and U+FFFF.
    var NOT_XML = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]|[\uFFFE\uFFFF]/g;

    // A fabric as a line of the fabric text. Control characters in the name become blanks, so that
    // it keeps to its line, and what XML cannot hold becomes U+FFFD.
    function fabricLine(f) {
        var name = String(f.name || '').replace(/[\x00-\x1f\x7f]/g, ' ').replace(NOT_XML, '\uFFFD');
        return f.pattern + ' ' + f.colour + ' ' + name;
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
            if (f.photo === undefined || f.photo === null || f.photo === '')
                return;
            var uri = String(f.photo), bytes = e.lengthBytesUTF8(uri) + 1, at = e._malloc(bytes);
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
    // [{pattern, colour, name, photo}], photo optional, with colour then its average colour: {svg,
    // warning, error}, svg '' when error is set. A grid, fabrics or layout that the picture cannot
    // take are refused with the error alone. Only the fabrics of patterns in the plan go to the
    // drawing, the other patterns cannot show; its errors name a fabric by its place in the list given.
    Planner.prototype.picture = function (grid, fabrics, options) {
        var e = this.engine, given = options !== null && typeof options === 'object' ? options.layout : undefined;
        var layout = QuiltDescribe.layoutOf(given);
        var why = (layout === undefined ? 'the layout ' + shown(given) + ' is not one of ' +
            QuiltDescribe.LAYOUTS.join(', ') : '') || gridProblem(grid, layout) || fabricsProblem(fabrics);
        if (why)
            return refused(why);
        var n = grid.length, w = n ? grid[0].length : 0, r, k, kept = shownFabrics(grid, fabrics);
        var size = grid.reduce(function (sum, row) { return sum + row.length; }, 0);
        var text = kept.map(function (f) { return fabricLine(fabrics[f]); }).join('\n');
        var bytes = e.lengthBytesUTF8(text) + 1, cells = e._malloc(4 * size + bytes), words = cells + 4 * size;
        if (cells === 0)
            return refused('not enough memory for the picture of a quilt of ' + size + ' blocks.');
        for (r = 0, k = cells >> 2; r < n; k += grid[r].length, r++)
            e.HEAP32.set(grid[r], k);
        e.stringToUTF8(text, words, bytes);
        putPhotos(e, kept.map(function (f) { return fabrics[f]; }));
        e._picture(cells, layout === 'on-point' ? (n + 1) / 2 : n, w, words, QuiltDescribe.LAYOUTS.indexOf(layout), 0);
        e._free(cells);
        return {svg: e.UTF8ToString(e._drawing(0)), warning: e.UTF8ToString(e._drawing(1)),
                error: e.UTF8ToString(e._drawing(2)).replace(/^line (\d+): /, function (_, line) {
                    return 'fabric ' + (kept[line - 1] + 1) + ': ';
                })};
    };

    // The settings' names, in the engine's order.
    var SETTINGS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];

    function settingOf(layout) {
        return typeof layout === 'number' ? layout : Math.max(0, SETTINGS.indexOf(layout));
    }

    // The fabric to buy for a quilt {blocks, layout, height, width, size, usable}: blocks per
    // pattern from 1, the setting (its name or the engine's number; square when none), the size in blocks (on point, its
    // long rows), the finished block size and the usable width as text ("5in", "12cm"; usable ''
    // for the default). {headings, rows: [{pattern, cells}], notes}, pattern 0 for the setting
    // triangles; or {field: 'size' or 'width', error} for a length that is bad or too wide.
    Planner.prototype.fabricToBuy = function (quilt) {
        var e = this.engine, blocks = quilt.blocks.map(function (n) { return Math.max(0, n | 0); });
        var size = String(quilt.size), usable = String(quilt.usable || '');
        var sizeBytes = e.lengthBytesUTF8(size) + 1, usableBytes = e.lengthBytesUTF8(usable) + 1;
        var at = e._malloc(4 * blocks.length + sizeBytes + usableBytes), sizeAt, usableAt, text, out;
        if (at === 0)
            return {field: 'size', error: 'not enough memory for the fabric to buy.'};
        sizeAt = put(e, blocks, at);
        usableAt = sizeAt + sizeBytes;
        e.stringToUTF8(size, sizeAt, sizeBytes);
        e.stringToUTF8(usable, usableAt, usableBytes);
        text = e.UTF8ToString(e._fabrictobuy(at, blocks.length, settingOf(quilt.layout),
                                              quilt.height | 0, quilt.width | 0, sizeAt, usableAt));
        e._free(at);
        out = {headings: [], rows: [], notes: []};
        text.split('\n').forEach(function (line) {
            var f = line.split('\t');
            if (f[0] === 'E')
                out = {field: f[1], error: f.slice(2).join('\t')};
            else if (f[0] === 'H')
                out.headings = f.slice(1);
            else if (f[0] === 'R')
                out.rows.push({pattern: Number(f[1]), cells: f.slice(2)});
            else if (f[0] === 'N')
                out.notes.push(f[1]);
        });
        return out;
    };

    // A promise of a planner, once the engine's module has started.
    function load() {
        return QuiltEngine().then(function (engine) { return new Planner(engine); });
    }

    return {load: load};
})();
