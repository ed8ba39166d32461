// bench.js: the page's figures in headless chromium: the time from Plan to a drawn wall of
// 100 x 100 and 200 x 200 blocks (and of 100 x 100 hexagons), from a swap to its marks on the wall
// (on 50 x 50 walls of every layout, spread evenly over 7 x 7 patches, with the figure in the
// status line, and with patterns' own rules for their twins), the engine's time in the
// page's worker against the native build (planbench, the same binding compiled by g++) on the same
// descriptions and plan numbers, and the size of the photos that the page keeps.
// Usage: node bench.js PLANBENCH
'use strict';
const {execFileSync} = require('child_process');
const {launch, fileURL, open} = require('../../tests/web/browser.js');
const {library} = require('../../tests/web/library.js');
const {png} = require('../../tests/web/images.js');

const RUNS = 3;
const SWAPS = 20;
const SEEDS = [1, 2, 3, 4, 5];

// (2r + c) mod p: the counts of an arrangement that exists for any p >= 4
function lattice(h, w, p) {
    const count = Array(p).fill(0);
    for (let i = 0; i < h * w; i++)
        count[(2 * Math.floor(i / w) + i % w) % p]++;
    return count;
}

// size blocks shared among n patterns, the first ones taking one more
function even(size, n) {
    return Array.from({length: n}, (_, i) => Math.floor(size / n) + (i < size % n ? 1 : 0));
}

// the walls drawn from Plan, each [name, height, width, pieces, layout, spread, twins (each pattern's
// own rule as the form holds it)]: the first ones here, then the first two descriptions below
const WALLS = [
    ['100 x 100, 100 patterns of 100', 100, 100, Array(100).fill(100)],
    ['100 x 100 hexagons, 100 patterns of 100', 100, 100, Array(100).fill(100), 'hexagons'],
    ['50 x 50, (2r + c) mod 5', 50, 50, lattice(50, 50, 5)],
    ['50 x 50 offset rows, 8 patterns', 50, 50, even(2500, 8), 'offset-rows'],
    ['50 x 50 offset columns, 8 patterns', 50, 50, even(2500, 8), 'offset-columns'],
    ['50 x 50 hexagons, 8 patterns', 50, 50, even(2500, 8), 'hexagons'],
    ['50 x 50 on point, 10 patterns', 50, 50, even(50 * 50 + 49 * 49, 10), 'on-point'],
    ['50 x 50, 8 patterns, spread over 7 x 7', 50, 50, even(2500, 8), 'square', 3],
    ['50 x 50 offset rows, 8 patterns, spread over 37', 50, 50, even(2500, 8), 'offset-rows', 3],
    ['50 x 50 offset columns, 8 patterns, spread over 37', 50, 50, even(2500, 8), 'offset-columns', 3],
    ['50 x 50 hexagons, 8 patterns, spread over 37', 50, 50, even(2500, 8), 'hexagons', 3],
    ['50 x 50 on point, 10 patterns, spread over 7 x 7', 50, 50, even(50 * 50 + 49 * 49, 10), 'on-point', 3],
    ['50 x 50, a background touching in threes, a print 2 between, 6 more', 50, 50,
        [1000, 200].concat(even(1300, 6)), 'square', 0, ['0,3', '2']],
];

const DESCRIPTIONS = [
    ['200 x 200, 1600 patterns of 25', 200, 200, Array(1600).fill(25)],
    ['200 x 200, (2r + c) mod 8', 200, 200, lattice(200, 200, 8)],
    ['50 x 50, (2r + c) mod 5', 50, 50, lattice(50, 50, 5)],
    ['50 x 50, four near the bound and a fifth', 50, 50, [624, 624, 624, 624, 4]],
    ['49 x 51, two on every other line', 49, 51, [640, 635, 600, 550, 74]],
    ['15 x 21, two on every other line', 15, 21, [12, 25, 9, 43, 50, 84, 83, 9]],
    ['3 x 7, 8 5 5 2 1: proved impossible by search', 3, 7, [8, 5, 5, 2, 1]],
];

function fragment(h, w, pieces, seed, layout, spread, twins = []) {
    return library().describe.toFragment({
        height: String(h), width: String(w), plan: String(seed), layout, spread,
        patterns: pieces.map((n, i) => ({pieces: String(n), colour: '', name: '', twins: twins[i] || ''})),
    });
}

// The time of plan() in a worker made as the page makes its own, for each description and plan
// number in turn (the drawing, which the page does after each plan, is timed above).
function workerTimes(page, jobs) {
    return page.evaluate((all) => new Promise((resolve) => {
        const source = '(' + quiltLibrary + ')().serve(self);';
        const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
        const times = [];
        worker.onmessage = (event) => {
            times.push(event.data.engineMs);
            if (times.length === all.length) {
                worker.terminate();
                resolve(times);
            } else {
                worker.postMessage({id: times.length, description: all[times.length]});
            }
        };
        worker.postMessage({id: 0, description: all[0]});
    }), jobs);
}

// From the click on Plan to the frame after each of these: the wall painted, its cells in place
// (named and taking clicks), and the picture's colours on it (Download SVG enabled); in milliseconds.
function planToWall(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const wall = document.getElementById('wall'), download = document.getElementById('download');
        const times = {};
        const start = performance.now();
        const frame = (what) => requestAnimationFrame(() => requestAnimationFrame(() => {
            times[what] = performance.now() - start;
            if (Object.keys(times).length === 3)
                resolve(times);
        }));
        wall.textContent = '';
        wall.removeAttribute('role');
        const seen = new Set();
        const once = (what, yes) => {
            if (yes && !seen.has(what)) {
                seen.add(what);
                frame(what);
            }
        };
        new MutationObserver(() => {
            once('painted', wall.querySelector('canvas'));
            once('ready', wall.getAttribute('role') === 'grid');
            once('coloured', seen.has('painted') && !download.disabled);
        }).observe(document.getElementById('plan-view'), {childList: true, subtree: true, attributes: true});
        document.getElementById('plan').click();
    }));
}

// Test fabrics: a print, 800 x 600 (stripes and dots in two colours with a little grain), like
// most fabrics; or noise over the whole range, 256 x 256 so that no scaling smooths it, the
// hardest for JPEG; each pattern in its own colours.
function fabric(k, noise) {
    let seed = k + 1;
    const spread = noise ? 256 : 64;
    const grain = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % spread - spread / 2;
    const base = [(k * 97) % 256, (k * 53 + 80) % 256, (k * 29 + 160) % 256];
    return png(noise ? 256 : 800, noise ? 256 : 600, (x, y) => {
        const on = noise || ((x >> 4) + (y >> 5)) % 3 === 0 || ((x - 20) ** 2 + (y % 60 - 30) ** 2) < 90;
        return base.map((v) => Math.max(0, Math.min(255, (on ? v : 255 - v) + grain())));
    });
}

// What the browser keeps of 24 photos, each given to a pattern as a quilter would: each photo's
// data URI, and the saved quilt's file.
async function photoSizes(context) {
    const page = await open(context, fileURL() + fragment(6, 8, Array(24).fill(2), 1));
    const lines = [];
    const photos = () => page.evaluate(() => Array.from(document.querySelectorAll('#patterns img.preview'), (i) => i.src));
    for (const noise of [false, true]) {
        const before = await photos();
        for (let k = 0; k < 24; k++)
            await page.getByLabel(`Photo of pattern ${k + 1}`, {exact: true})
                .setInputFiles({name: 'fabric.png', mimeType: 'image/png', buffer: fabric(k, noise)});
        // every row shows its new photo
        await page.waitForFunction((old) => Array.from(document.querySelectorAll('#patterns img.preview'),
            (i, k) => i.src.startsWith('data:') && i.src !== old[k]).every(Boolean), before);
        const sizes = (await photos()).map((uri) => uri.length);
        const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', {name: 'Save quilt'}).click()]);
        const file = require('fs').statSync(await download.path()).size;
        const kb = (n) => (n / 1024).toFixed(1) + ' KB';
        lines.push(`  ${noise ? 'noise, the worst case' : 'prints'}: a photo ${kb(Math.min(...sizes))} to ` +
            `${kb(Math.max(...sizes))}, 24 photos ${kb(sizes.reduce((a, b) => a + b))}; the saved quilt ${kb(file)}`);
    }
    await page.close();
    return lines;
}

// From the click on a block to the frame that shows its swap with another, their marks and the
// status line, for the kth pair of blocks: {ms, status}, the time in milliseconds and that line.
function swapToMarks(page, k) {
    return page.evaluate((k) => new Promise((resolve) => {
        const cells = document.querySelectorAll('#wall [role="gridcell"]'), n = cells.length;
        const start = performance.now();
        cells[(k * 7919) % n].click();
        cells[(k * 104729 + 1) % n].click();
        requestAnimationFrame(() => requestAnimationFrame(() => resolve({ms: performance.now() - start,
            status: document.getElementById('wall-status').textContent})));
    }), k);
}

function best(values) {
    return Math.min(...values);
}

async function main() {
    const native = process.argv[2];
    const lines = [];
    for (const [, h, w, pieces] of DESCRIPTIONS)
        for (const seed of SEEDS)
            lines.push([h, w, seed, ...pieces].join(' '));
    const nativeMs = execFileSync(native, {input: lines.join('\n') + '\n'}).toString().trim().split('\n')
        .map((line) => Number(line.split(' ')[1]) / 1000);

    const browser = await launch();
    try {
        const context = await browser.newContext({viewport: {width: 1280, height: 900}});
        console.log(`Page in headless chromium, from Plan to the wall painted, its cells in place and the ` +
            `picture's colours on it (fastest of ${RUNS}), and from a click to a swap shown with its marks ` +
            `(slowest of ${SWAPS}):`);
        for (const [name, h, w, pieces, layout, spread, twins] of WALLS.concat(DESCRIPTIONS.slice(0, 2))) {
            const page = await open(context, fileURL() + fragment(h, w, pieces, SEEDS[0], layout, spread, twins));
            const drawn = [], swaps = [];
            for (let k = 0; k < RUNS; k++)
                drawn.push(await planToWall(page));
            const engine = Number(await page.locator('#result').getAttribute('data-engine-ms'));
            // one swap at a time, with the text and the address of the last one kept meanwhile
            for (let k = 0; k < SWAPS; k++) {
                const swap = await swapToMarks(page, k);
                if (spread && !swap.status.includes('. Spread: '))
                    throw new Error(`${name}: the frame after a swap shows no spread: ${swap.status}`);
                if (twins && !swap.status.includes(' in a group too large'))
                    throw new Error(`${name}: the frame after a swap counts no groups: ${swap.status}`);
                swaps.push(swap.ms);
                await page.waitForTimeout(400);
            }
            const fastest = (what) => best(drawn.map((t) => t[what])).toFixed(0);
            console.log(`  ${name}, plan number ${SEEDS[0]} (engine ${engine.toFixed(0)} ms): painted ` +
                `${fastest('painted')} ms, cells ${fastest('ready')} ms, colours ${fastest('coloured')} ms; ` +
                `a swap ${Math.max(...swaps).toFixed(0)} ms`);
            await page.close();
        }

        console.log(`\nplan() in the page's worker (wasm) against the same binding native (g++); ` +
            `fastest of ${RUNS} per plan number, summed over plan numbers ${SEEDS.join(', ')}:`);
        console.log('  description                                      native ms    page ms   ratio');
        const jobs = [];
        for (const [, h, w, pieces] of DESCRIPTIONS)
            for (const seed of SEEDS)
                for (let k = 0; k < RUNS; k++)
                    jobs.push({height: h, width: w, pieces, seed});
        const page = await open(context, fileURL());
        const times = await workerTimes(page, jobs);
        await page.close();
        let allNative = 0, allPage = 0, at = 0;
        for (const [what] of DESCRIPTIONS) {
            let mine = 0, theirs = 0;
            for (let s = 0; s < SEEDS.length; s++, at++) {
                mine += best(times.slice(at * RUNS, (at + 1) * RUNS));
                theirs += nativeMs[at];
            }
            allNative += theirs;
            allPage += mine;
            console.log(`  ${what.padEnd(48)} ${theirs.toFixed(2).padStart(9)} ${mine.toFixed(2).padStart(10)}` +
                ` ${(mine / theirs).toFixed(2).padStart(7)}`);
        }
        console.log(`  ${'all'.padEnd(48)} ${allNative.toFixed(2).padStart(9)} ${allPage.toFixed(2).padStart(10)}` +
            ` ${(allPage / allNative).toFixed(2).padStart(7)}`);

        console.log('\nThe photos that the page keeps (JPEG data URIs of 256 x 256), from test fabrics:');
        for (const line of await photoSizes(await browser.newContext({acceptDownloads: true})))
            console.log(line);
    } finally {
        await browser.close();
    }
}

main().catch((err) => {
    console.error(`bench.js: ${err.message}`);
    process.exit(1);
});
