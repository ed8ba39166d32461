// picturebench.js: how long the picture takes to choose its colours and draw plans whose patterns
// all differ, the hardest case for the colouring, in C++ (quiltsvg, the plan's text on standard
// input) and in the page's library under node (picture(), through the wasm): the fastest of three
// runs, on 100 x 100 to 250 x 250, the page's largest quilt (goal: within 2 s).
// Usage: node bench/picturebench.js QUILTSVG
'use strict';
const {spawnSync} = require('child_process');
const {library} = require('../tests/web/library.js');

const RUNS = 3;

function distinct(side) {
    return Array.from({length: side}, (_, r) => Array.from({length: side}, (_, c) => r * side + c + 1));
}

function text(grid) {
    return grid.map((row) => row.map((p) => String(p).padStart(2, '0') + ' ').join('') + '\n').join('');
}

function fastest(run) {
    let best = Infinity;
    for (let k = 0; k < RUNS; k++) {
        const start = process.hrtime.bigint();
        run();
        best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
    }
    return best;
}

async function main() {
    const quiltsvg = process.argv[2];
    const planner = await library().planner.load();
    console.log(`\nThe picture of a plan whose patterns all differ, fastest of ${RUNS} (goal: 250 x 250 within 2 s)`);
    console.log('  blocks       quiltsvg    picture() in the page\'s wasm');
    for (const side of [100, 150, 200, 250]) {
        const grid = distinct(side), plan = text(grid);
        const native = fastest(() => {
            const run = spawnSync(quiltsvg, [], {input: plan, maxBuffer: 1 << 30});
            if (run.status !== 0)
                throw new Error(`quiltsvg: ${run.stderr}`);
        });
        const page = fastest(() => {
            const drawn = planner.picture(grid, [], {layout: 'square'});
            if (drawn.error)
                throw new Error(`picture(): ${drawn.error}`);
        });
        console.log(`  ${`${side} x ${side}`.padEnd(12)} ${native.toFixed(2).padStart(6)} s  ${page.toFixed(2).padStart(8)} s`);
    }
}

main().catch((e) => {
    console.error(e.message);
    process.exit(1);
});
