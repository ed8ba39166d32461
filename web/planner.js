// planner.js: the engine and the picture writer in JavaScript, for the page, its worker and other
// programs. QuiltPlanner.load() gives a promise of a planner whose plan({height, width, pieces,
// seed, distance, families, fixed}) gives {status, grid, reason, seed} and picture(grid, fabrics)
// quiltsvg's SVG; see the README.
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

    // The grid that the engine left at address, as rows of pattern numbers from 1, 0 where a cell
    // holds no block.
    function rows(engine, address, height, width) {
        var cells = engine.HEAP32.subarray(address >> 2, (address >> 2) + height * width), out = [], r, c, row;
        // a quilt without blocks has no rows, however high
        for (r = 0; width > 0 && r < height; r++) {
            for (row = [], c = 0; c < width; c++)
                row.push(cells[r * width + c] + 1);
            out.push(row);
        }
        return out;
    }

    // Copies numbers into the engine's memory at address; the next free address.
    function put(engine, numbers, address) {
        engine.HEAP32.set(numbers, address >> 2);
        return address + 4 * numbers.length;
    }

    // Plans a description {height, width, pieces, seed, distance, families, fixed}, entries as
    // numbers or text, the seed and the rules optional: {status, seed, grid, reason}. status is
    // 'arranged' (grid: rows of pattern numbers, 0 in a cell without a block), 'impossible',
    // 'total', 'toolarge', 'nomemory', or 'bad' for an entry that is not a whole number in range or
    // a rule that cannot be (then errors: [{field, index, row, column, message}] as well); reason is
    // the verdict in the console's words, '' for a plan.
    Planner.prototype.plan = function (description) {
        var e = this.engine, checked = QuiltDescribe.check(description, this.limits), result;
        if (checked.errors)
            return {status: checked.errors[0].status, reason: checked.errors[0].message, errors: checked.errors};
        var h = checked.height, w = checked.width, pieces = checked.pieces, size = h * w;
        var family = checked.family || [], fixed = checked.fixed || [];
        var seed = checked.seed === undefined ? newSeed() : checked.seed;
        var whysize = e._whysize(), n = pieces.length;
        var block = e._malloc(4 * (n + family.length + fixed.length) + 4 + whysize);
        if (block === 0)
            return {status: 'nomemory', seed: seed, reason: 'not enough memory for a quilt of ' + size + ' blocks.'};
        var familyAt = put(e, pieces, block), fixedAt = put(e, family, familyAt), slot = put(e, fixed, fixedAt);
        var why = slot + 4;
        var status = STATUS[e._planunder(h, w, block, n, seed, checked.distance, checked.family ? familyAt : 0,
            checked.fixed ? fixedAt : 0, slot, why)];
        var grid = e.HEAP32[slot >> 2];
        result = {status: status, seed: seed, reason: ''};
        if (status === 'arranged') {
            result.grid = rows(e, grid, h, w);
            e._free(grid);
        } else if (status === 'impossible') {
            result.reason = 'No arrangement is possible: ' + e.UTF8ToString(why);
        } else if (status === 'total') {
            // the pieces fill the cells that hold a block
            var blocks = size - fixed.filter(function (v) { return v < 0; }).length;
            result.reason = QuiltDescribe.wrongTotal(blocks, pieces.reduce(function (a, b) { return a + b; }, 0));
        } else {
            result.reason = 'not enough memory for a quilt of ' + size + ' blocks.';
        }
        e._free(block);
        return result;
    };

    // The colour that the picture gives the nth pattern when the quilter gives none and the
    // palette lasts, '#RRGGBB', or '' past the palette.
    Planner.prototype.colour = function (n) {
        return this.engine.UTF8ToString(this.engine._palettecolour(n));
    };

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

    // quiltsvg's picture of a plan (rows of pattern numbers) with the fabrics given for some of
    // its patterns, [{pattern, colour, name, photo}], photo optional, with colour then its
    // average colour: {svg, warning, error}, svg '' when error is set.
    Planner.prototype.picture = function (grid, fabrics) {
        var e = this.engine, h = grid.length, w = h ? grid[0].length : 0, r;
        // one line a fabric, so a name keeps to its line
        var text = fabrics.map(function (f) {
            return f.pattern + ' ' + f.colour + ' ' + String(f.name || '').replace(/[\x00-\x1f\x7f]/g, ' ');
        }).join('\n');
        var bytes = e.lengthBytesUTF8(text) + 1, cells = e._malloc(4 * h * w + bytes), words = cells + 4 * h * w;
        if (cells === 0)
            return {svg: '', warning: '', error: 'not enough memory for the picture of a quilt of ' + h * w + ' blocks.'};
        for (r = 0; r < h; r++)
            e.HEAP32.set(grid[r], (cells >> 2) + r * w);
        e.stringToUTF8(text, words, bytes);
        putPhotos(e, fabrics);
        e._picture(cells, h, w, words);
        e._free(cells);
        return {svg: e.UTF8ToString(e._drawing(0)), warning: e.UTF8ToString(e._drawing(1)),
                error: e.UTF8ToString(e._drawing(2))};
    };

    // A promise of a planner, once the engine's module has started.
    function load() {
        return QuiltEngine().then(function (engine) { return new Planner(engine); });
    }

    return {load: load};
})();
