// describe.js: a quilt's description as the page holds it, apart from the engine: checking the
// entries, the running sum, sharing the blocks out, the address fragment, and the plan as text.
var QuiltDescribe = (function () {
    'use strict';

    // An entry as the dialogue reads it: an optional sign and decimal digits, blanks around.
    var NUMBER = /^\s*([+-]?)(\d+)\s*$/;

    // The entry as a whole number from 0 to largest, or the reason it is not one, in the
    // dialogue's words after a word on what is wrong.
    function whole(entry, largest) {
        var text = String(entry === undefined || entry === null ? '' : entry);
        var ask = 'please enter a whole number from 0 to ' + largest + '.';
        var m = NUMBER.exec(text);
        if (text.trim() === '')
            return {error: 'Empty: ' + ask};
        if (!m)
            return {error: 'Not a whole number: ' + ask};
        var value = Number(m[2]);
        if (m[1] === '-' && value !== 0)
            return {error: 'Negative: ' + ask};
        if (value > largest)
            return {error: 'Too large: ' + ask};
        return {value: value};
    }

    function tooLarge(height, width, cells) {
        return 'A quilt of ' + height + ' x ' + width + ' blocks is too large: the planner holds at most ' +
            cells + ' blocks.';
    }

    // Checks a description {height, width, pieces: [...], seed}, whose entries may be text or
    // numbers and whose seed may be missing, against the engine's limits {answer, cells, seed}.
    // Gives {height, width, pieces, seed} as numbers, or {errors: [{status, field, index,
    // message}]}: status 'bad' for an entry that is no whole number in range, 'toolarge' for a
    // quilt beyond the engine; field 'height', 'width', 'seed' or 'pieces' (with the pattern's
    // index from 0).
    function check(description, limits) {
        var errors = [], pieces = [], seed;
        function take(field, entry, index, largest) {
            var got = whole(entry, largest === undefined ? limits.answer : largest);
            if (got.error !== undefined)
                errors.push({status: 'bad', field: field, index: index, message: got.error});
            return got.value;
        }
        var height = take('height', description.height);
        var width = take('width', description.width);
        (description.pieces || []).forEach(function (entry, i) {
            pieces.push(take('pieces', entry, i));
        });
        if (description.seed !== undefined && description.seed !== '')
            seed = take('seed', description.seed, undefined, limits.seed);
        if (errors.length === 0 && height * width > limits.cells)
            errors.push({status: 'toolarge', field: 'width', message: tooLarge(height, width, limits.cells)});
        return errors.length ? {errors: errors} : {height: height, width: width, pieces: pieces, seed: seed};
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

    // What a wrong total says: the dialogue's message, and how many pieces are missing or over.
    function wrongTotal(size, total) {
        return 'The quilt size is ' + size + ', but you specified a total number of ' + total + ' pieces: ' +
            (total < size ? plural(size - total, 'piece', 'pieces') + ' missing.'
                : plural(total - size, 'piece', 'pieces') + ' too many.');
    }

    // size blocks shared among n patterns as evenly as they go, the first patterns taking one more.
    function share(size, n) {
        var out = [], i;
        for (i = 0; i < n; i++)
            out.push(Math.floor(size / n) + (i < size % n ? 1 : 0));
        return out;
    }

    // The plan as the console prints it: the heading, then each row's pattern numbers, two digits
    // at least and a blank after each.
    function planText(grid) {
        var text = 'HERE IS YOUR QUILT PATTERN\n--------------------------\n';
        grid.forEach(function (row) {
            text += row.map(function (p) { return (p < 10 ? '0' : '') + p + ' '; }).join('') + '\n';
        });
        return text;
    }

    // The address fragment of a description {height, width, patterns: [{pieces, colour, name}],
    // plan}, all entries as typed: h, w, one p per pattern ("pieces,colour,name") and n, the plan number.
    function toFragment(d) {
        var q = new URLSearchParams();
        q.append('h', d.height);
        q.append('w', d.width);
        d.patterns.forEach(function (p) {
            q.append('p', [p.pieces, p.colour || '', p.name || ''].join(','));
        });
        if (d.plan !== undefined && d.plan !== '')
            q.append('n', d.plan);
        return '#' + q.toString();
    }

    // The description in a fragment, or null when it holds none.
    function fromFragment(fragment) {
        var q = new URLSearchParams(String(fragment).replace(/^#/, ''));
        if (!q.has('h') && !q.has('w') && !q.has('p'))
            return null;
        return {
            height: q.get('h') || '',
            width: q.get('w') || '',
            patterns: q.getAll('p').map(function (p) {
                var parts = p.split(','), colour = parts[1] || '';
                return {
                    pieces: parts[0],
                    colour: /^#[0-9a-fA-F]{6}$/.test(colour) ? colour.toLowerCase() : '',
                    name: parts.slice(2).join(',')
                };
            }),
            plan: q.get('n') || ''
        };
    }

    return {
        whole: whole, check: check, tally: tally, wrongTotal: wrongTotal, share: share,
        planText: planText, toFragment: toFragment, fromFragment: fromFragment
    };
})();
