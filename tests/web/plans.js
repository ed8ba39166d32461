// plans.js: plans checked apart from the engine, for the tests of the JS interface and the wall.
'use strict';

// The steps from a block to those it touches, [row, column] in the layout's rows, for a block in
// row r and column c: the layouts as the quilter sees them, written out one by one.
const STEPS = {
    'square': () => [[-1, -1], [-1, 0], [-1, 1], [0, -1], [0, 1], [1, -1], [1, 0], [1, 1]],
    'offset-rows': (r) => [[0, -1], [0, 1]].concat(r % 2 === 0
        ? [[-1, -1], [-1, 0], [1, -1], [1, 0]] : [[-1, 0], [-1, 1], [1, 0], [1, 1]]),
    'offset-columns': (r, c) => [[-1, 0], [1, 0]].concat(c % 2 === 0
        ? [[-1, -1], [-1, 1], [0, -1], [0, 1]] : [[0, -1], [0, 1], [1, -1], [1, 1]]),
    'on-point': (r) => [[0, -1], [0, 1], [-2, 0], [2, 0]].concat(r % 2 === 0
        ? [[-1, -1], [-1, 0], [1, -1], [1, 0]] : [[-1, 0], [-1, 1], [1, 0], [1, 1]]),
};
STEPS.hexagons = STEPS['offset-rows'];

// The rows of a quilt of height x width blocks in layout: their lengths.
function rowLengths(layout, height, width) {
    if (layout !== 'on-point')
        return Array(height).fill(width);
    return Array.from({length: Math.max(0, 2 * height - 1)}, (_, r) => r % 2 ? Math.max(0, width - 1) : width);
}

// The cells [r, c] within distance steps of [r, c] on a grid of those rows, itself left out.
function within(layout, lengths, r, c, distance) {
    const seen = new Set([r + ',' + c]), out = [];
    let edge = [[r, c]];
    for (let k = 0; k < distance; k++) {
        const next = [];
        for (const [r1, c1] of edge)
            for (const [dr, dc] of STEPS[layout](r1, c1)) {
                const r2 = r1 + dr, c2 = c1 + dc;
                if (r2 >= 0 && r2 < lengths.length && c2 >= 0 && c2 < lengths[r2] && !seen.has(r2 + ',' + c2)) {
                    seen.add(r2 + ',' + c2);
                    next.push([r2, c2]);
                }
            }
        out.push(...next);
        edge = next;
    }
    return out;
}

// What is wrong with a plan of description d (whole numbers only), found apart from the engine:
// the grid's shape, each pattern's count over the cells that hold a block, the cells without a
// block empty (0) and no others, the fixed blocks where they were given, and no two blocks of a
// pattern or of a family within the distance on the layout, as steps from block to touching block.
function planProblems(d, grid) {
    const distance = d.distance || 1, fixed = d.fixed, kin = d.pieces.map((_, i) => 'pattern ' + (i + 1));
    const layout = d.layout || 'square', lengths = rowLengths(layout, d.height, d.width);
    (d.families || []).forEach((members, f) => members.forEach((p) => { kin[p - 1] = 'family ' + (f + 1); }));
    if (grid.length !== lengths.length || grid.some((row, r) => row.length !== lengths[r]))
        return ['the grid is not in the rows of ' + d.height + ' x ' + d.width + ' ' + layout];
    const problems = [], counts = d.pieces.map(() => 0);
    grid.forEach((row, r) => row.forEach((p, c) => {
        const given = fixed ? fixed[r][c] : 0;
        if ((given === -1) !== (p === 0) || (given > 0 && p !== given))
            problems.push(`row ${r}, column ${c} holds ${p}, but was given ${given}`);
        if (p > 0)
            counts[p - 1]++;
        for (const [r2, c2] of p > 0 ? within(layout, lengths, r, c, distance) : [])
            if (grid[r2][c2] > 0 && kin[grid[r2][c2] - 1] === kin[p - 1] && (r2 > r || (r2 === r && c2 > c)))
                problems.push(`${kin[p - 1]} at (${r}, ${c}) and (${r2}, ${c2}) are within ${distance}`);
    }));
    if (counts.join() !== d.pieces.join())
        problems.push(`the counts are ${counts}, not ${d.pieces}`);
    return problems;
}

// The rows of a quilt of height x width blocks in layout (square if none), 0 but where cells maps
// "row,column" to a value.
function cells(height, width, given, layout) {
    return rowLengths(layout || 'square', height, width).map((n, r) =>
        Array.from({length: n}, (_, c) => given[r + ',' + c] || 0));
}

module.exports = {planProblems, cells, within, rowLengths, STEPS};
