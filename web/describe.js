// describe.js: a quilt's description as the page holds it, apart from the engine: checking the
// entries, the running sum, sharing the blocks out, the address fragment, the plan as text, and the
// layouts' shapes.

// --- the layouts ---

// The layouts' names and rows are the engine's (engine/layouts.c), which the interface and the wall
// ask; this copy serves the form, which fills and sums before the engine has started, and node,
// which runs this module without one. wall.test.js holds it to the engine's.

// The settings by the names that the interface takes, in the engine's order (SQUARE 0 ...).
var LAYOUTS = ['square', 'offset-rows', 'offset-columns', 'hexagons', 'on-point'];

// A quilt of height x width blocks comes as rows: height rows of width, or on point 2 height -
// 1 rows, alternately width and width - 1 long.
function rowCount(layout, height) {
    return layout === 'on-point' ? Math.max(0, 2 * height - 1) : height;
}

function rowLength(layout, width, r) {
    return layout === 'on-point' && r % 2 === 1 ? Math.max(0, width - 1) : width;
}

// The blocks of a quilt of height x width blocks in layout, cells without a block included.
function blockCount(layout, height, width) {
    return layout === 'on-point' && height > 0 && width > 0 ? height * width + (height - 1) * (width - 1)
        : layout === 'on-point' ? 0 : height * width;
}

// The height and width of a quilt whose rows are grid in layout, {height, width}, or null when
// grid is no list of lists in the layout's shape. A grid without rows has neither.
function shapeOf(layout, grid) {
    if (!Array.isArray(grid) || !grid.every(Array.isArray))
        return null;
    var width = grid.length ? grid[0].length : 0;
    var height = layout === 'on-point' && grid.length ? (grid.length + 1) / 2 : grid.length;
    if (!Number.isInteger(height) || grid.some(function (row, r) {
        return row.length !== rowLength(layout, width, r);
    }))
        return null;
    return {height: height, width: width};
}

// What the rows of the layout are to be: "5 rows of 4 cells", or on point "5 rows of 4 and 3
// cells by turns".
function rowsWanted(layout, height, width) {
    var rows = plural(rowCount(layout, height), 'row', 'rows');
    if (layout === 'on-point' && height > 1)
        return rows + ' of ' + width + ' and ' + plural(rowLength(layout, width, 1), 'cell', 'cells') + ' by turns';
    return rows + ' of ' + plural(width, 'cell', 'cells');
}

// An entry as the dialogue reads it: an optional sign and decimal digits, blanks around.
var NUMBER = /^\s*([+-]?)(\d+)\s*$/;

// An entry read with NUMBER: {value}, a whole number with its sign, or {problem}, a word on
// what it is instead. Only text and numbers are entries; a list or anything else is none, even
// one whose text would read as a number.
function read(entry) {
    if (entry === undefined || entry === null || (typeof entry === 'string' && entry.trim() === ''))
        return {problem: 'Empty'};
    var m = typeof entry === 'string' || typeof entry === 'number' ? NUMBER.exec(String(entry)) : null;
    if (!m)
        return {problem: 'Not a whole number'};
    var value = Number(m[2]);
    return {value: m[1] === '-' && value !== 0 ? -value : value};
}

// The entry as a whole number from smallest (0 unless given) to largest, or the reason it is not
// one, in the dialogue's words after a word on what is wrong.
function whole(entry, largest, smallest) {
    var least = smallest || 0, got = read(entry);
    var ask = 'please enter a whole number from ' + least + ' to ' + largest + '.';
    if (got.problem)
        return {error: got.problem + ': ' + ask};
    if (got.value < least)
        return {error: (got.value < 0 ? 'Negative: ' : 'Too small: ') + ask};
    if (got.value > largest)
        return {error: 'Too large: ' + ask};
    return got;
}

// An entry counted in units ("blocks", "pieces") as a whole number from least to most, or the
// reason it is not one, named after what it is: "Height: at most 250 blocks.".
function counted(name, entry, least, most, units) {
    var got = read(entry), one = {blocks: 'block', pieces: 'piece'}[units];
    if (got.problem)
        return {error: name + ': please enter a whole number of ' + units + ', from ' + least + ' to ' + most + '.'};
    if (got.value < least)
        return {error: name + ': at least ' + least + ' ' + (least === 1 ? one : units) + '.'};
    if (got.value > most)
        return {error: name + ': at most ' + most + ' ' + units + '.'};
    return got;
}

// The most blocks that a quilt of limits.side blocks a side holds, in any layout: the most pieces
// that a pattern can have.
function mostBlocks(limits) {
    return Math.max.apply(null, LAYOUTS.map(function (layout) { return blockCount(layout, limits.side, limits.side); }));
}

// The families [[2, 5], [1, 3, 4]] of a description of n patterns as each pattern's family
// from 1 (0 for none), or undefined for none; errors go to bad(index, message), index undefined
// when families is no list at all.
function checkFamilies(families, n, bad) {
    var family = [], i;
    var ask = 'please enter the pattern numbers of the family, from 1 to ' + n + '.';
    if (families === undefined || families === null)
        return undefined;
    if (!Array.isArray(families)) {
        bad(undefined, 'Not a list: please enter the families as lists of pattern numbers.');
        return undefined;
    }
    // Puts the pattern of entry into family f: '', or what is wrong with it.
    function join(entry, f) {
        var got = read(entry), p = got.value;
        if (got.problem || p < 1 || p > n)
            return (got.problem || 'No such pattern') + ': ' + ask;
        if (family[p - 1] !== 0)
            return family[p - 1] === f + 1 ? 'Pattern ' + p + ' is in this family twice.'
                : 'Pattern ' + p + ' is in another family already: a pattern belongs to one family at most.';
        family[p - 1] = f + 1;
        return '';
    }
    for (i = 0; i < n; i++)
        family.push(0);
    families.forEach(function (members, f) {
        var why = !Array.isArray(members) ? 'Not a list: ' + ask : members.length ? '' : 'Empty: ' + ask, k;
        for (k = 0; !why && k < members.length; k++)
            why = join(members[k], f);
        if (why)
            bad(f, why);
    });
    return families.length ? family : undefined;
}

// Each pattern's own rule for its twins, a list beside the pieces: null for the quilt's,
// {distance: D} (0 to largest; at 0 they may touch) or {distance: 0, group: K} (their touching
// blocks in groups of at most K, 2 to GROUPMOST). As {twins, group} per pattern for the engine
// (twins -1 for the quilt's, group 0 for none), or undefined where every entry is null or the list
// is missing; errors go to bad(index, message), index undefined for a value that is no list or a
// list of another length.
var GROUPMOST = 5;
function checkTwins(list, n, largest, bad) {
    var twins = [], group = [], own = false;
    if (list === undefined || list === null)
        return undefined;
    if (!Array.isArray(list) || list.length !== n) {
        bad(undefined, 'Not a list of ' + n + ': please give each pattern null or its own rule for its twins.');
        return undefined;
    }
    list.forEach(function (rule, i) {
        var distance, k;
        twins.push(-1);
        group.push(0);
        if (rule === null || rule === undefined)
            return;
        if (typeof rule !== 'object' || Array.isArray(rule)) {
            bad(i, 'Not a rule: please give {distance} or {distance: 0, group}.');
            return;
        }
        distance = whole(rule.distance, largest, 0);
        k = rule.group === undefined || rule.group === null ? {value: 0} : whole(rule.group, GROUPMOST, 2);
        if (distance.error !== undefined)
            bad(i, distance.error);
        else if (k.error !== undefined)
            bad(i, k.error);
        else if (k.value !== 0 && distance.value !== 0)
            bad(i, 'A group is for twins that may touch: please set their distance to 0.');
        else {
            twins[i] = distance.value;
            group[i] = k.value;
            own = true;
        }
    });
    return own ? {twins: twins, group: group} : undefined;
}

// The fixed blocks in the rows of layout (-1 no block, 0 free, a pattern number from 1 to n for
// a block placed by hand), as one list in row order, or undefined for none; errors go to
// bad(row, column, message). Without a valid height, width and layout only the cells are checked.
function checkFixed(fixed, height, width, layout, n, bad) {
    var cells = [];
    var ask = 'please enter ' + (n ? 'a pattern number from 1 to ' + n + ', ' : '') +
        '0 for a free cell or -1 for a cell without a block.';
    if (fixed === undefined || fixed === null)
        return undefined;
    var shaped = height !== undefined && width !== undefined && layout !== undefined;
    if (!Array.isArray(fixed) || (shaped && fixed.length !== rowCount(layout, height))) {
        bad(undefined, undefined, 'The fixed blocks must come as ' + (shaped ? rowsWanted(layout, height, width)
            : 'rows of cells') + ', one row for each row of the quilt.');
        return undefined;
    }
    var wrong = fixed.findIndex(function (row, r) {
        return !Array.isArray(row) || (shaped && row.length !== rowLength(layout, width, r));
    });
    if (wrong >= 0)
        bad(wrong, undefined, 'A row of the fixed blocks must ' +
            (shaped ? 'have ' + plural(rowLength(layout, width, wrong), 'cell', 'cells') : 'be a list of cells') +
            ', one for each block across the quilt.');
    fixed.forEach(function (row, r) {
        (Array.isArray(row) ? row : []).forEach(function (entry, c) {
            var got = read(entry);
            if (got.problem || got.value < -1 || got.value > n)
                bad(r, c, (got.problem || 'No such pattern') + ': ' + ask);
            cells.push(got.value);
        });
    });
    return cells;
}

// The layout of a description: its name, 'square' when none is given, or undefined for one
// that is no layout.
function layoutOf(entry) {
    if (entry === undefined || entry === null || entry === '')
        return 'square';
    return LAYOUTS.indexOf(entry) >= 0 ? entry : undefined;
}

// The spreads, by the radius of their patches in steps (the engine's SPREADMOST at most), as the
// form offers them and the address's s holds them; '0' is none.
var SPREADS = ['0', '1', '2', '3'];
var NO_SPREAD = 'No such spread: please choose 0 (off), 1, 2 or 3.';

// The spread of a description: 0 (none) when none is given, else the entry as a whole number
// from 0 to 3, or undefined for one that is none.
function spreadOf(entry) {
    if (entry === undefined || entry === null || entry === '')
        return 0;
    var got = whole(entry, SPREADS.length - 1);
    return got.error === undefined ? got.value : undefined;
}

// Checks a description {height, width, pieces: [...], seed, distance, families, twins, fixed,
// layout, spread}, whose entries may be text or numbers and whose seed, rules, layout and spread
// may be missing, against the limits {side, seed, distance}: a quilt holds 1 to side blocks a
// side, and a pattern no more pieces than the largest quilt has blocks. Gives {height, width,
// pieces, seed, distance, family, own, fixed, layout, spread} as numbers (family per pattern, own
// as checkTwins gives it, fixed per cell in row order, each undefined for none; spread 0 for
// none) but the layout's name, or
// {errors: [{status, field, index, row, column, message}]}: status 'bad' for an entry that is no
// whole number in range, a rule that cannot be, no layout or no spread; field 'height', 'width',
// 'seed', 'pieces' (with the pattern's index from 0), 'distance', 'families' (with the family's
// index from 0), 'twins' (with the pattern's index from 0), 'layout', 'spread' or 'fixed' (in
// the layout's rows, with the row and the column from 0 of a bad cell, the row alone of a row of
// the wrong length, neither for the wrong number of rows).
// Any value is checked: a description that is no object has no entries, and pieces that are no
// list are an error at 'pieces' without an index.
function check(description, limits) {
    var errors = [], pieces = [], seed, distance = 1, most = mostBlocks(limits);
    var d = description !== null && typeof description === 'object' ? description : {};
    function keep(field, got, index) {
        if (got.error !== undefined)
            errors.push({status: 'bad', field: field, index: index, message: got.error});
        return got.value;
    }
    function take(field, entry, largest, smallest) {
        return keep(field, whole(entry, largest, smallest));
    }
    function given(entry) {
        return entry !== undefined && entry !== null && entry !== '';
    }
    var height = keep('height', counted('Height', d.height, 1, limits.side, 'blocks'));
    var width = keep('width', counted('Width', d.width, 1, limits.side, 'blocks'));
    if (Array.isArray(d.pieces))
        d.pieces.forEach(function (entry, i) {
            pieces.push(keep('pieces', counted('Pieces of pattern ' + (i + 1), entry, 0, most, 'pieces'), i));
        });
    else if (d.pieces !== undefined && d.pieces !== null)
        errors.push({status: 'bad', field: 'pieces',
            message: 'Not a list: please enter the pieces as a list of whole numbers.'});
    if (given(d.seed))
        seed = take('seed', d.seed, limits.seed);
    if (given(d.distance))
        distance = take('distance', d.distance, limits.distance, 1);
    var family = checkFamilies(d.families, pieces.length, function (index, message) {
        errors.push({status: 'bad', field: 'families', index: index, message: message});
    });
    var own = checkTwins(d.twins, pieces.length, limits.distance, function (index, message) {
        errors.push({status: 'bad', field: 'twins', index: index, message: message});
    });
    var layout = layoutOf(d.layout);
    if (layout === undefined)
        errors.push({status: 'bad', field: 'layout', message: 'No such layout: please choose ' +
            LAYOUTS.slice(0, -1).join(', ') + ' or ' + LAYOUTS[LAYOUTS.length - 1] + '.'});
    var spread = spreadOf(d.spread);
    if (spread === undefined)
        errors.push({status: 'bad', field: 'spread', message: NO_SPREAD});
    var fixed = checkFixed(d.fixed, height, width, layout, pieces.length, function (row, column, message) {
        errors.push({status: 'bad', field: 'fixed', row: row, column: column, message: message});
    });
    return errors.length ? {errors: errors} : {height: height, width: width, pieces: pieces, seed: seed,
        distance: distance, family: family, own: own, fixed: fixed, layout: layout, spread: spread};
}

function plural(n, one, many) {
    return n + ' ' + (n === 1 ? one : many);
}

// The running sum of the pieces against the quilt's blocks: "96 of 100 blocks: 4 to go".
function tally(total, size) {
    var text = total + ' of ' + plural(size, 'block', 'blocks');
    if (total < size)
        return text + ': ' + (size - total) + ' to go';
    if (total > size)
        return text + ': ' + (total - size) + ' too many';
    return text;
}

// size blocks shared among n patterns as evenly as they go, the first patterns taking one more.
function share(size, n) {
    var out = [], i;
    for (i = 0; i < n; i++)
        out.push(Math.floor(size / n) + (i < size % n ? 1 : 0));
    return out;
}

// The plan as the console prints it: the heading, then each row's pattern numbers, two digits
// at least and a blank after each; a cell without a block (0) is two blanks, as wide as the
// least number, and its blank. A layout other than square is named on a line before the
// heading, and the rows come in its shape.
function planText(grid, layout) {
    var text = (layout && layout !== 'square' ? 'Layout: ' + layout + '\n' : '') +
        'HERE IS YOUR QUILT PATTERN\n--------------------------\n';
    grid.forEach(function (row) {
        text += row.map(function (p) {
            return (p === 0 ? '  ' : (p < 10 ? '0' : '') + p) + ' ';
        }).join('') + '\n';
    });
    return text;
}

// --- the rules as the form holds them ---

// Each pattern's own rule as the form and the address hold it ('' the quilt's, 'D', or '0,K') as
// the planner's twins list, or undefined where no pattern has one; a rule that is not one stays
// as typed, for the planner to name at its field.
function twinsOf(entries) {
    var list = entries.map(function (entry) {
        var parts = String(entry === undefined || entry === null ? '' : entry).trim().split(',');
        if (parts[0] === '')
            return null;
        return parts.length > 1 ? {distance: parts[0], group: parts.slice(1).join(',')} : {distance: parts[0]};
    });
    return list.some(function (rule) { return rule !== null; }) ? list : undefined;
}

// Each pattern's family name as typed ('' for none) as the planner's families: the pattern
// numbers from 1 of each name that two patterns or more share, names compared trimmed and
// without regard to case, in the order the names first appear.
function familiesOf(names) {
    var byName = new Map(), families = [];
    names.forEach(function (name, i) {
        var key = String(name === undefined || name === null ? '' : name).trim().toLowerCase();
        if (key === '')
            return;
        if (!byName.has(key))
            byName.set(key, []);
        byName.get(key).push(i + 1);
    });
    byName.forEach(function (members) {
        if (members.length > 1)
            families.push(members);
    });
    return families;
}

// A panel's sides as the form names them, and the side of the quilt that bounds each.
var SIDES = [['top', 'height'], ['left', 'width'], ['bottom', 'height'], ['right', 'width']];

// Checks panels of cells without a block, [{top, left, bottom, right}] as typed (first row, first
// column, last row, last column, from 1), on a quilt of height x width blocks; either may be
// undefined while its own entry is bad, and largest bounds it then. Gives {panels, errors}:
// the panels whose sides are all good, as numbers, and [{status, field: 'panel', index, side,
// message}] for each bad side, a last row or column before the first being too small.
function checkPanels(panels, height, width, largest) {
    var bounds = {height: height === undefined ? largest : height, width: width === undefined ? largest : width};
    var good = [], errors = [];
    (panels || []).forEach(function (panel, index) {
        var sides = {}, bad = false;
        SIDES.forEach(function (side, k) {
            var first = k < 2 ? 1 : sides[SIDES[k - 2][0]];
            var got = whole(panel[side[0]], bounds[side[1]], first === undefined ? 1 : first);
            if (got.error !== undefined) {
                errors.push({status: 'bad', field: 'panel', index: index, side: side[0], message: got.error});
                bad = true;
            }
            sides[side[0]] = got.value;
        });
        if (!bad)
            good.push(sides);
    });
    return {panels: good, errors: errors};
}

// The cells of a quilt of height x width blocks in layout (square if none), with good panels
// (rows and columns of the layout's rows), as the planner's fixed cells: rows of 0 (a free
// cell) with -1 in the panels; undefined without panels.
function fixedOf(height, width, panels, layout) {
    if (!panels.length)
        return undefined;
    return Array.from({length: rowCount(layout, height)}, function (_, r) {
        return Array.from({length: rowLength(layout, width, r)}, function (_, c) {
            return panels.some(function (p) {
                return p.top <= r + 1 && r + 1 <= p.bottom && p.left <= c + 1 && c + 1 <= p.right;
            }) ? -1 : 0;
        });
    });
}

// How many cells of a quilt of height x width blocks in layout (square if none) hold a block,
// around good panels that may overlap. The rows are cut into bands at the panels' edges; in each
// band the panels that span it cover the same columns in every row of a length, so the count
// never visits the cells one by one. On point a band's long rows are its odd ones, from 1.
function blocksOf(height, width, panels, layout) {
    var edges = [1, rowCount(layout, height) + 1], covered = 0, i, a, b, long, over;
    panels.forEach(function (p) { edges.push(p.top, p.bottom + 1); });
    edges = edges.filter(function (e, k) { return edges.indexOf(e) === k; });
    edges.sort(function (x, y) { return x - y; });
    for (i = 0; i + 1 < edges.length; i++) {
        a = edges[i];
        b = edges[i + 1];
        over = panels.filter(function (p) { return p.top <= a && a <= p.bottom; });
        long = layout === 'on-point' ? Math.floor(b / 2) - Math.floor(a / 2) : b - a;
        covered += long * spanned(over, width) + (b - a - long) * spanned(over, rowLength(layout, width, 1));
    }
    return blockCount(layout, height, width) - covered;
}

// The columns, up to last, that panels cover together.
function spanned(panels, last) {
    var total = 0, end = 0;
    panels.slice().sort(function (a, b) { return a.left - b.left; }).forEach(function (p) {
        total += Math.max(0, Math.min(p.right, last) - Math.max(p.left - 1, end));
        end = Math.max(end, p.right);
    });
    return total;
}

// --- the address ---

// The address fragment of a description {height, width, layout, patterns: [{pieces, colour,
// name, family, twins}], distance, panels: [{top, left, bottom, right}], spread, plan}, all
// entries as typed: h, w, l (the layout, left out for square or none), one p per pattern
// ("pieces,colour,name"), d (the blocks between twins, left out when 1), one f per pattern (its
// family, left out when no pattern has one), one t per pattern (its own rule, left out when no
// pattern has one), one x per panel ("top,left,bottom,right"), s (the spread, left out when off)
// and n, the plan number.
function toFragment(d) {
    var q = new URLSearchParams();
    q.append('h', d.height);
    q.append('w', d.width);
    if (d.layout !== undefined && d.layout !== '' && d.layout !== 'square')
        q.append('l', d.layout);
    d.patterns.forEach(function (p) {
        q.append('p', [p.pieces, p.colour || '', p.name || ''].join(','));
    });
    if (d.distance !== undefined && String(d.distance) !== '1')
        q.append('d', d.distance);
    if (d.patterns.some(function (p) { return String(p.family || '').trim() !== ''; }))
        d.patterns.forEach(function (p) { q.append('f', p.family || ''); });
    if (d.patterns.some(function (p) { return String(p.twins || '').trim() !== ''; }))
        d.patterns.forEach(function (p) { q.append('t', p.twins || ''); });
    (d.panels || []).forEach(function (x) {
        q.append('x', [x.top, x.left, x.bottom, x.right].join(','));
    });
    if (d.spread !== undefined && d.spread !== null && String(d.spread) !== '0')
        q.append('s', d.spread);
    if (d.plan !== undefined && d.plan !== '')
        q.append('n', d.plan);
    return '#' + q.toString();
}

// The patterns' own rules of a twins list as checkTwins gives them, the rules that are none left
// to the quilt's; undefined where none has one.
function ownRules(list, largest) {
    return Array.isArray(list) ? checkTwins(list, list.length, largest, function () {}) : undefined;
}

export {whole, check, tally, share, planText, toFragment, LAYOUTS, layoutOf, SPREADS, spreadOf, rowCount, rowLength, blockCount, shapeOf, familiesOf, twinsOf, ownRules, checkPanels, fixedOf, blocksOf};
