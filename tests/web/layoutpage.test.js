// layoutpage.test.js: the wall on each layout in Debian's chromium, used by names, roles and the
// pointer: a click anywhere on a block picks that block, swaps marked under the layout's
// neighbours, locks, Plan the rest and Undo, the arrow keys along the rows and to the nearest
// block above or below, the rows to sew as the layout is sewn, and the Layout choice in the
// address, over a reload and in a saved quilt, and the downloaded picture as quiltsvg draws the
// plan's text. QUILTSVG names the picture program.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {launch, fileURL, open, planButton, describe, answered, readWall} = require('./browser.js');
const {within, rowLengths} = require('./plans.js');

const QUILTSVG = process.env.QUILTSVG || path.join(__dirname, '..', '..', 'quiltsvg');
const LAYOUTS = [['square', 'Square'], ['offset-rows', 'Offset rows'], ['offset-columns', 'Offset columns'],
    ['hexagons', 'Hexagons'], ['on-point', 'On point']];
const D = {height: 6, width: 7};

const patterns = (rows) => rows.map((row) => row.map((c) => c.pattern));

// The cells of grid that touch a twin on layout, as "r,c", found apart from the page.
function touching(grid, layout) {
    const lengths = grid.map((row) => row.length);
    return grid.flatMap((row, r) => row.flatMap((p, c) =>
        p && within(layout, lengths, r, c, 1).some(([r2, c2]) => grid[r2][c2] === p) ? [`${r},${c}`] : []));
}

function swapped(grid, [r1, c1], [r2, c2]) {
    const out = grid.map((row) => row.slice());
    [out[r1][c1], out[r2][c2]] = [out[r2][c2], out[r1][c1]];
    return out;
}

// Two cells of a valid grid whose swap makes twins touch on layout.
function clashingSwap(grid, layout) {
    const cells = grid.flatMap((row, r) => row.map((_, c) => [r, c]));
    for (const a of cells)
        for (const b of cells)
            if (grid[a[0]][a[1]] !== grid[b[0]][b[1]] && touching(swapped(grid, a, b), layout).length)
                return [a, b];
    return null;
}

function cell(page, r, c) {
    return page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)});
}

function wallStatus(page) {
    return page.getByRole('status', {name: 'The wall'}).textContent();
}

// The pieces of a 6 x 7 quilt in layout, shared among as many patterns as make a plan easy.
function piecesOf(layout) {
    const blocks = rowLengths(layout, D.height, D.width).reduce((a, b) => a + b, 0);
    const n = layout === 'on-point' || layout === 'square' ? 6 : 5;
    return Array.from({length: n}, (_, i) => Math.floor(blocks / n) + (i < blocks % n ? 1 : 0));
}

async function planned(context, layout, label, seed = 3) {
    const page = await open(context, fileURL());
    await describe(page, {...D, pieces: piecesOf(layout)});
    await page.getByLabel('Layout').selectOption({label});
    await page.getByLabel('Plan number').fill(String(seed));
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
    return page;
}

// The grid of the plan as text: its Layout line (or none) and its rows.
async function planText(page) {
    const lines = (await page.getByLabel('The plan as text').inputValue()).split('\n').filter((l) => l !== '');
    const layout = /^Layout: (.*)$/.exec(lines[0]);
    return {layout: layout ? layout[1] : 'square',
        grid: lines.slice(layout ? 3 : 2).map((r) => r.trimEnd().split(' ').map(Number))};
}

// The point that is a fraction (fx, fy) of the way across cell's box from its centre.
async function pointIn(locator, fx, fy) {
    const box = await locator.boundingBox();
    return [box.x + box.width * (0.5 + fx), box.y + box.height * (0.5 + fy)];
}

test('the wall on each layout', async (t) => {
    const browser = await launch();
    try {
        for (const [layout, label] of LAYOUTS)
            await t.test(`${label}: clicks pick the block under them, swaps mark twins, locks, the rest, undo`,
                async () => {
                    const page = await planned(await browser.newContext(), layout, label);
                    const first = patterns(await readWall(page));
                    assert.deepStrictEqual(first.map((row) => row.length), rowLengths(layout, D.height, D.width));
                    assert.deepStrictEqual(await planText(page), {layout, grid: first});
                    assert.deepStrictEqual(touching(first, layout), []);
                    assert.strictEqual(await wallStatus(page), 'No block touches a twin');
                    assert.match(await page.getByRole('grid').getAttribute('aria-label'), /^Quilt wall, 6 x 7 blocks/);

                    // a click near the top of a block's drawn shape, beyond the cell that carries
                    // its name on hexagons and on point, picks that block
                    const [r0, c0] = [2, 3];
                    const top = layout === 'hexagons' ? -0.6 : layout === 'on-point' ? -0.8 : -0.4;
                    await page.mouse.click(...await pointIn(cell(page, r0, c0), 0, top));
                    const picked = (await readWall(page)).flatMap((row, r) =>
                        row.flatMap((x, c) => x.selected ? [[r, c]] : []));
                    assert.deepStrictEqual(picked, [[r0, c0]]);
                    await cell(page, r0, c0).click();

                    const [a, b] = clashingSwap(first, layout);
                    await cell(page, ...a).click();
                    await cell(page, ...b).click();
                    const expected = swapped(first, a, b), marked = touching(expected, layout);
                    const after = await readWall(page);
                    assert.deepStrictEqual(patterns(after), expected);
                    assert.deepStrictEqual(after.flatMap((row, r) => row.flatMap((x, c) => x.touching ? [`${r},${c}`] : [])),
                        marked);
                    assert.strictEqual(await wallStatus(page), `${marked.length} blocks touch a twin`);
                    assert.deepStrictEqual((await planText(page)).grid, expected);

                    await cell(page, ...a).click();
                    await page.getByRole('button', {name: 'Lock'}).click();
                    await cell(page, ...a).click();
                    await page.getByRole('button', {name: 'Plan the rest'}).click();
                    assert.match(await answered(page), /^Planned the rest in/);
                    const rest = await readWall(page);
                    assert.deepStrictEqual([rest[a[0]][a[1]].pattern, rest[a[0]][a[1]].locked], [expected[a[0]][a[1]], true]);
                    assert.deepStrictEqual(touching(patterns(rest), layout), []);
                    assert.deepStrictEqual(patterns(rest).flat().sort(), first.flat().sort(), 'the same blocks');
                    assert.strictEqual(await wallStatus(page), 'No block touches a twin');
                    await page.getByRole('button', {name: 'Undo'}).click();
                    await page.getByRole('button', {name: 'Undo'}).click();
                    assert.deepStrictEqual(patterns(await readWall(page)), expected);
                    assert.strictEqual(await wallStatus(page), `${marked.length} blocks touch a twin`);
                    await page.close();
                });

        await t.test('the arrow keys go along the row, and up and down to the nearest block', async () => {
            const table = [  // [layout, label, keys, the cell reached as "row,column" from 1]
                ['square', 'Square', ['ArrowRight', 'ArrowDown', 'ArrowDown'], '3,2'],
                ['offset-rows', 'Offset rows', ['ArrowRight', 'ArrowDown'], '2,1'],
                ['offset-rows', 'Offset rows', ['ArrowRight', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp'], '1,2'],
                ['hexagons', 'Hexagons', ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowRight'], '2,3'],
                ['offset-columns', 'Offset columns', ['ArrowRight', 'ArrowDown', 'End', 'ArrowUp'], '1,7'],
                ['on-point', 'On point', ['ArrowRight', 'ArrowDown'], '2,1'],
                ['on-point', 'On point', ['End', 'ArrowDown'], '2,6'],
                ['on-point', 'On point', ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowUp'], '1,1'],
            ];
            const context = await browser.newContext();
            for (const [layout, label, keys, reached] of table) {
                const page = await planned(context, layout, label);
                await cell(page, 0, 0).focus();
                for (const key of keys)
                    await page.keyboard.press(key);
                const name = await page.evaluate(() => document.activeElement.getAttribute('aria-label'));
                assert.match(name, new RegExp(`^Row ${reached.replace(',', ', column ')}: `), `${label} ${keys}`);
                await page.close();
            }
        });

        await t.test('the rows to sew follow the layout: columns, and diagonal rows on point', async () => {
            const context = await browser.newContext();
            const columns = await planned(context, 'offset-columns', 'Offset columns');
            const grid = patterns(await readWall(columns));
            const sew = columns.locator('#sew li');
            assert.strictEqual(await sew.count(), D.width);
            assert.strictEqual(await sew.nth(2).locator('.blocks').textContent(),
                'Column 3: ' + grid.map((row) => row[2]).join(', '));
            await columns.getByRole('checkbox', {name: 'Column 3 sewn'}).check();
            await columns.reload();
            assert.ok(await columns.getByRole('checkbox', {name: 'Column 3 sewn'}).isChecked());
            await columns.close();

            const pointed = await planned(context, 'on-point', 'On point');
            const rows = patterns(await readWall(pointed));
            const lines = await pointed.locator('#sew li .blocks').allTextContents();
            assert.strictEqual(lines.length, D.height + D.width - 1);
            // the first from the top-left corner, a block alone between two side triangles; the
            // second from the lower left up: short row 1 between long rows 1 and 2
            assert.strictEqual(lines[0], `Row 1: side triangle, ${rows[0][0]}, side triangle, and the top-left corner triangle`);
            assert.strictEqual(lines[1], `Row 2: side triangle, ${rows[2][0]}, ${rows[1][0]}, ${rows[0][1]}, side triangle`);
            assert.match(lines[D.height - 1], /^Row 6: corner triangle, /);
            assert.match(lines.at(-1), /^Row 12: side triangle, \d+, side triangle, and the bottom-right corner triangle$/);
            // every block sewn once
            assert.deepStrictEqual(lines.flatMap((line) => line.replace(/^Row \d+: /, '').split(', ')
                .filter((w) => /^\d+$/.test(w)).map(Number)).sort(), rows.flat().sort());
            assert.strictEqual(await pointed.getByRole('checkbox', {name: /^Row \d+ sewn$/}).count(), lines.length);
            await pointed.close();
        });

        await t.test('the Layout choice is kept in the address, a reload, the next visit and a saved quilt', async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const page = await planned(context, 'hexagons', 'Hexagons');
            assert.match(page.url(), /[#&]l=hexagons(&|$)/);
            const wall = await readWall(page);
            const [picture] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            const text = await page.getByLabel('The plan as text').inputValue();
            assert.ok(fs.readFileSync(await picture.path()).equals(execFileSync(QUILTSVG, {input: text})),
                'the picture of the wall is quiltsvg\'s of the plan as text');
            await page.reload();
            assert.strictEqual(await answered(page), 'The wall as it was left.');
            assert.strictEqual(await page.getByLabel('Layout').inputValue(), 'hexagons');
            assert.match(await page.locator('#layout-hint').textContent(), /each touches six/,
                'the hint under the choice says what the layout\'s blocks touch');
            assert.deepStrictEqual(await readWall(page), wall);
            const link = page.url();
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = await download.path();
            await page.getByLabel('Layout').selectOption({label: 'Square'});
            assert.doesNotMatch(page.url(), /[#&]l=/);
            assert.match(await page.locator('#layout-hint').textContent(), /eight around it/);
            await page.close();
            const visit = await open(await browser.newContext(), link);
            assert.strictEqual(await visit.getByLabel('Layout').inputValue(), 'hexagons');
            assert.deepStrictEqual(await readWall(visit), wall);
            await visit.close();
            const reopened = await open(await browser.newContext(), fileURL());
            await reopened.getByLabel('Open quilt').setInputFiles(saved);
            assert.strictEqual(await answered(reopened), 'The wall as it was left.');
            assert.strictEqual(await reopened.getByLabel('Layout').inputValue(), 'hexagons');
            assert.deepStrictEqual(await readWall(reopened), wall);
            await reopened.close();
            // a layout that is none is kept as typed and refused at its field
            const bad = await open(await browser.newContext(), link.replace(/l=hexagons/, 'l=bricks').replace(/&g=[^&]*/, ''));
            await planButton(bad).click();
            assert.strictEqual(await bad.locator('#layout-error').textContent(),
                'No such layout: please choose square, offset-rows, offset-columns, hexagons or on-point.');
            assert.strictEqual(await bad.getByLabel('Layout').getAttribute('aria-invalid'), 'true');
            await bad.close();
        });
    } finally {
        await browser.close();
    }
});
