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

// The blocks that share a seam with a block: the four at the sides on the square grid, the four in
// the rows next to its own on point, all six that touch on the others.
function seams(layout, r, c) {
    const steps = STEPS[layout](r, c);
    return layout === 'square' ? steps.filter(([dr, dc]) => Math.abs(dr) + Math.abs(dc) === 1)
        : layout === 'on-point' ? steps.slice(4) : steps;
}

// The size of the group of blocks of one pattern joined by seams that holds the block at [r, c].
function groupSize(grid, layout, r, c) {
    const seen = new Set([r + ',' + c]), edge = [[r, c]];
    while (edge.length) {
        const [r1, c1] = edge.pop();
        for (const [dr, dc] of seams(layout, r1, c1)) {
            const r2 = r1 + dr, c2 = c1 + dc;
            if (grid[r2] !== undefined && grid[r2][c2] === grid[r][c] && !seen.has(r2 + ',' + c2)) {
                seen.add(r2 + ',' + c2);
                edge.push([r2, c2]);
            }
        }
    }
    return seen.size;
}

// What is wrong with a plan of description d (whole numbers only), found apart from the engine:
// the grid's shape, each pattern's count over the cells that hold a block, the cells without a
// block empty (0) and no others, the fixed blocks where they were given, no two blocks of a
// pattern within its distance (its own, from d.twins, or the quilt's) nor of two patterns of a
// family within the quilt's on the layout, as steps from block to touching block, and no group of
// a pattern's blocks joined by seams past its group.
function planProblems(d, grid) {
    const distance = d.distance || 1, fixed = d.fixed, kin = d.pieces.map((_, i) => 'pattern ' + (i + 1));
    const own = (p) => (d.twins && d.twins[p - 1]) || {distance: distance};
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
        const twins = p > 0 ? within(layout, lengths, r, c, own(p).distance) : [];
        for (const [r2, c2] of twins)
            if (grid[r2][c2] === p && (r2 > r || (r2 === r && c2 > c)))
                problems.push(`twins of ${p} at (${r}, ${c}) and (${r2}, ${c2}) are within ${own(p).distance}`);
        for (const [r2, c2] of p > 0 ? within(layout, lengths, r, c, distance) : [])
            if (grid[r2][c2] > 0 && grid[r2][c2] !== p && kin[grid[r2][c2] - 1] === kin[p - 1] &&
                    (r2 > r || (r2 === r && c2 > c)))
                problems.push(`${kin[p - 1]} at (${r}, ${c}) and (${r2}, ${c2}) are within ${distance}`);
        if (p > 0 && own(p).group && groupSize(grid, layout, r, c) > own(p).group)
            problems.push(`pattern ${p} at (${r}, ${c}) in a group of more than ${own(p).group}`);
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

// The spread figure of grid in layout over its patches of radius steps, found apart from the
// engine, or null where no patch lies whole: a patch is a block with every block within radius
// steps of it, as many as around a block far from the edges, none a cell without a block (0).
// Each pattern of the grid is a group, and so is each family (lists of pattern numbers) of two
// patterns or more in it; a group's share of a patch is its blocks times the patch's over the
// quilt's, and the figure the largest gap between a group's blocks in a patch and its share.
function spreadFigure(grid, layout, families, radius) {
    const lengths = grid.map((row) => row.length), count = new Map(), family = new Map();
    const big = rowLengths(layout, 4 * radius + 3, 4 * radius + 3);
    const whole = 1 + within(layout, big, big.length >> 1, big[0] >> 1, radius).length;
    for (const p of grid.flat())
        if (p > 0)
            count.set(p, (count.get(p) || 0) + 1);
    (families || []).forEach((members, f) => {
        if (members.filter((p) => count.has(p)).length > 1)
            members.forEach((p) => family.set(p, 'family ' + f));
    });
    const shares = new Map(), total = [...count.values()].reduce((a, b) => a + b, 0);
    const groups = (p) => [p].concat(family.has(p) ? [family.get(p)] : []);
    for (const [p, n] of count)
        for (const g of groups(p))
            shares.set(g, (shares.get(g) || 0) + n * whole / total);
    let worst = null;
    grid.forEach((row, r) => row.forEach((p, c) => {
        const patch = [[r, c], ...within(layout, lengths, r, c, radius)].map(([r2, c2]) => grid[r2][c2]);
        if (patch.length !== whole || patch.includes(0))
            return;
        const held = new Map();
        for (const q of patch)
            for (const g of groups(q))
                held.set(g, (held.get(g) || 0) + 1);
        for (const [g, share] of shares)
            worst = Math.max(worst || 0, Math.abs((held.get(g) || 0) - share));
    }));
    return worst;
}

module.exports = {planProblems, cells, within, rowLengths, STEPS, spreadFigure, seams, groupSize};
