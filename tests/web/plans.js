// plans.js: plans checked apart from the engine, for the tests of the JS interface.
'use strict';

// What is wrong with a plan of description d (whole numbers only), found apart from the engine:
// the grid's shape, each pattern's count over the cells that hold a block, the cells without a
// block empty (0) and no others, the fixed blocks where they were given, and no two blocks of a
// pattern or of a family within the distance, as a king moves.
function planProblems(d, grid) {
    const distance = d.distance || 1, fixed = d.fixed, kin = d.pieces.map((_, i) => 'pattern ' + (i + 1));
    (d.families || []).forEach((members, f) => members.forEach((p) => { kin[p - 1] = 'family ' + (f + 1); }));
    if (grid.length !== d.height || grid.some((row) => row.length !== d.width))
        return ['the grid is not ' + d.height + ' x ' + d.width];
    const problems = [], counts = d.pieces.map(() => 0), blocks = [];
    grid.forEach((row, r) => row.forEach((p, c) => {
        const given = fixed ? fixed[r][c] : 0;
        if ((given === -1) !== (p === 0) || (given > 0 && p !== given))
            problems.push(`row ${r}, column ${c} holds ${p}, but was given ${given}`);
        if (p > 0) {
            counts[p - 1]++;
            blocks.push([r, c, kin[p - 1]]);
        }
    }));
    if (counts.join() !== d.pieces.join())
        problems.push(`the counts are ${counts}, not ${d.pieces}`);
    for (const [i, [r, c, k]] of blocks.entries())
        for (const [r2, c2, k2] of blocks.slice(i + 1))
            if (k === k2 && Math.max(Math.abs(r - r2), Math.abs(c - c2)) <= distance)
                problems.push(`${k} at (${r}, ${c}) and (${r2}, ${c2}) are within ${distance}`);
    return problems;
}

// height x width cells, 0 but where cells maps "row,column" to a value.
function cells(height, width, given) {
    return Array.from({length: height}, (_, r) => Array.from({length: width}, (_, c) => given[r + ',' + c] || 0));
}

module.exports = {planProblems, cells};
