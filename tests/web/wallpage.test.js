// wallpage.test.js: the design wall on the page in Debian's chromium, used by names and roles:
// swaps read back from the cells' names, the rules watched live, locks and plans of the rest,
// undo and redo, the keyboard alone, the wall kept across a reload, the download of the edited
// wall, and the wall on a wide screen and on a phone. QUILTSVG names the picture program.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {launch, fileURL, open, planButton, describe, answered, shownPlan} = require('./browser.js');

const QUILTSVG = process.env.QUILTSVG || path.join(__dirname, '..', '..', 'quiltsvg');
const NAME = /^Row (\d+), column (\d+): (?:pattern (\d+)(, locked)?(, touches a twin)?|no block)$/;

// The wall read from its cells' accessible names: rows of {pattern, locked, touching, selected}.
async function readWall(page) {
    const snapshot = await page.getByRole('grid', {name: /^Quilt wall/}).ariaSnapshot();
    const rows = [];
    for (const line of snapshot.split('\n')) {
        const cell = /\bgridcell "([^"]*)"( \[selected\])?/.exec(line);
        if (!cell)
            continue;
        const m = NAME.exec(cell[1]);
        assert.ok(m, `a cell named ${cell[1]}`);
        (rows[m[1] - 1] = rows[m[1] - 1] || [])[m[2] - 1] = {pattern: Number(m[3] || 0), locked: !!m[4],
            touching: !!m[5], selected: !!cell[2]};
    }
    return rows;
}

const patterns = (rows) => rows.map((row) => row.map((c) => c.pattern));

// The cells of grid that touch a twin, as "r,c".
function touching(grid) {
    const out = [];
    grid.forEach((row, r) => row.forEach((p, c) => {
        for (let dr = -1; dr <= 1; dr++)
            for (let dc = -1; dc <= 1; dc++)
                if ((dr || dc) && p && grid[r + dr] && grid[r + dr][c + dc] === p)
                    return out.push(`${r},${c}`);
    }));
    return out;
}

function swapped(grid, [r1, c1], [r2, c2]) {
    const out = grid.map((row) => row.slice());
    [out[r1][c1], out[r2][c2]] = [out[r2][c2], out[r1][c1]];
    return out;
}

// Two cells of a valid grid whose swap makes twins touch.
function clashingSwap(grid) {
    for (let r = 0; r < grid.length; r++)
        for (let c = 0; c < grid[0].length; c++)
            for (let r2 = 0; r2 < grid.length; r2++)
                for (let c2 = 0; c2 < grid[0].length; c2++)
                    if (grid[r][c] !== grid[r2][c2] && touching(swapped(grid, [r, c], [r2, c2])).length)
                        return [[r, c], [r2, c2]];
    return null;
}

function cell(page, r, c) {
    return page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)});
}

function wallStatus(page) {
    return page.getByRole('status', {name: 'The wall'}).textContent();
}

const D = {height: 6, width: 7, pieces: [9, 9, 8, 8, 4, 4]};

async function planned(context, d = D, seed = 11) {
    const page = await open(context, fileURL());
    await describe(page, d);
    await page.getByLabel('Plan number').fill(String(seed));
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
    return page;
}

test('the wall', async (t) => {
    const browser = await launch();
    try {
        const fresh = (options) => browser.newContext({acceptDownloads: true, ...options});

        await t.test('a swap reads back by the names, twins that touch are marked and counted, undo and redo', async () => {
            const page = await planned(await fresh());
            const first = patterns(await readWall(page));
            assert.deepStrictEqual(first, (await shownPlan(page)).grid);
            assert.strictEqual(await wallStatus(page), 'No block touches a twin');
            const [a, b] = clashingSwap(first);
            await cell(page, ...a).click();
            assert.ok((await readWall(page))[a[0]][a[1]].selected, 'the picked-up block is selected');
            await cell(page, ...b).click();
            const after = await readWall(page);
            const expected = swapped(first, a, b), marked = touching(expected);
            assert.deepStrictEqual(patterns(after), expected);
            assert.deepStrictEqual((await shownPlan(page)).grid, expected, 'the plan as text follows the wall');
            assert.ok(after.flat().every((c) => !c.selected), 'the swap puts the block down');
            assert.deepStrictEqual(after.flatMap((row, r) => row.flatMap((c, k) => c.touching ? [`${r},${k}`] : [])), marked);
            assert.strictEqual(await wallStatus(page), `${marked.length} blocks touch a twin`);

            const table = [
                [() => page.getByRole('button', {name: 'Undo'}).click(), first],
                [() => page.getByRole('button', {name: 'Redo'}).click(), expected],
                [() => page.keyboard.press('Control+Z'), first],
                [() => page.keyboard.press('Control+Y'), expected],
                [() => page.keyboard.press('Control+Z'), first],
                [() => page.keyboard.press('Control+Shift+Z'), expected],
            ];
            for (const [act, grid] of table) {
                await act();
                assert.deepStrictEqual(patterns(await readWall(page)), grid);
                const n = touching(grid).length;
                assert.strictEqual(await wallStatus(page), n ? `${n} blocks touch a twin` : 'No block touches a twin');
            }
            assert.ok(await page.getByRole('button', {name: 'Redo'}).isDisabled());
            await page.close();
        });

        await t.test('locked blocks stay where they are when the rest is planned, in a valid wall', async () => {
            const page = await planned(await fresh());
            const first = patterns(await readWall(page));
            const locks = [[0, 0], [2, 3], [5, 6]];
            for (const [r, c] of locks) {
                await cell(page, r, c).click();
                assert.strictEqual(await page.getByRole('button', {name: 'Lock'}).getAttribute('aria-pressed'), 'false');
                await page.getByRole('button', {name: 'Lock'}).click();
                assert.strictEqual(await page.getByRole('button', {name: 'Lock'}).getAttribute('aria-pressed'), 'true');
                await cell(page, r, c).click();
            }
            // a locked block trades with none
            await cell(page, 0, 0).click();
            await cell(page, 1, 1).click();
            assert.deepStrictEqual(patterns(await readWall(page)), first);
            await cell(page, 1, 1).click();
            await page.getByRole('button', {name: 'Plan the rest'}).click();
            assert.match(await answered(page), /^Planned the rest in/);
            const rest = await readWall(page);
            const grid = patterns(rest);
            assert.notDeepStrictEqual(grid, first);
            for (const [r, c] of locks)
                assert.deepStrictEqual([rest[r][c].pattern, rest[r][c].locked], [first[r][c], true]);
            assert.strictEqual(rest.flat().filter((c) => c.locked).length, locks.length);
            assert.deepStrictEqual(touching(grid), []);
            assert.deepStrictEqual(grid.flat().sort(), first.flat().sort(), 'the same blocks');
            assert.strictEqual(await wallStatus(page), 'No block touches a twin');
            await page.getByRole('button', {name: 'Undo'}).click();
            assert.deepStrictEqual(patterns(await readWall(page)), first, 'Undo takes the plan of the rest back');
            await page.close();
        });

        await t.test('a plan of the rest that cannot be says why, and the wall stays', async () => {
            // four of pattern 1 on 3 x 3 fit the corners alone; one locked at an edge leaves no way
            const page = await planned(await fresh(), {height: 3, width: 3, pieces: [4, 1, 1, 1, 1, 1]}, 5);
            const first = patterns(await readWall(page));
            assert.deepStrictEqual([first[0][0], first[0][2], first[2][0], first[2][2]], [1, 1, 1, 1]);
            await cell(page, 0, 0).click();
            await cell(page, 0, 1).click();
            await cell(page, 0, 1).focus();
            await page.keyboard.press('l');
            const before = await readWall(page);
            assert.ok(before[0][1].locked && before[0][1].pattern === 1);
            await page.getByRole('button', {name: 'Plan the rest'}).click();
            assert.strictEqual(await answered(page), 'The rest could not be planned.');
            assert.match(await page.locator('#wall-note').textContent(), /^No arrangement is possible: /);
            assert.deepStrictEqual(await readWall(page), before);
            await page.close();
        });

        await t.test('the keyboard alone plans, moves, swaps, locks, plans the rest and undoes', async () => {
            const page = await open(await fresh(), fileURL());
            await describe(page, D);
            await page.getByLabel('Plan number').fill('11');
            await page.keyboard.press('Enter');
            assert.match(await answered(page), /^Planned/);
            const first = patterns(await readWall(page));
            const focusedName = () => page.evaluate(() => document.activeElement.getAttribute('aria-label') ||
                document.activeElement.textContent);
            for (let k = 0; k < 12 && !/^Row /.test(await focusedName()); k++)
                await page.keyboard.press('Tab');
            assert.match(await focusedName(), /^Row 1, column 1: /);
            await page.keyboard.press('ArrowRight');
            await page.keyboard.press('ArrowDown');
            assert.match(await focusedName(), /^Row 2, column 2: /);
            await page.keyboard.press('Enter');
            assert.ok((await readWall(page))[1][1].selected);
            await page.keyboard.press('ArrowRight');
            await page.keyboard.press('Space');
            assert.deepStrictEqual(patterns(await readWall(page)), swapped(first, [1, 1], [1, 2]));
            await page.keyboard.press('ArrowUp');
            await page.keyboard.press('l');
            assert.match(await focusedName(), /^Row 1, column 3: pattern \d+, locked$/);
            // back out of the wall to Plan the rest, then Ctrl+Z on it takes the plan back
            while (await focusedName() !== 'Plan the rest')
                await page.keyboard.press('Shift+Tab');
            await page.keyboard.press('Enter');
            assert.match(await answered(page), /^Planned the rest/);
            const rest = await readWall(page);
            assert.strictEqual(rest[0][2].pattern, first[0][2]);
            assert.deepStrictEqual(touching(patterns(rest)), []);
            await page.keyboard.press('Control+Z');
            assert.deepStrictEqual(patterns(await readWall(page)), swapped(first, [1, 1], [1, 2]));
            await page.keyboard.press('Control+Z');
            await page.keyboard.press('Control+Z');
            const back = await readWall(page);
            assert.deepStrictEqual(patterns(back), first);
            assert.ok(back.flat().every((c) => !c.locked));
            await page.close();
        });

        await t.test('a reload, a link and the next visit show the same wall, blocks and locks', async () => {
            const context = await fresh();
            const page = await planned(context);
            const first = patterns(await readWall(page));
            const [a, b] = clashingSwap(first);
            await cell(page, ...a).click();
            await cell(page, ...b).click();
            await cell(page, 3, 4).click();
            await page.getByRole('button', {name: 'Lock'}).click();
            const edited = await readWall(page);
            assert.ok(edited[3][4].locked);
            await page.reload();
            assert.strictEqual(await answered(page), 'The wall as it was left.');
            // the block picked up is put down by the reload
            edited[3][4].selected = false;
            assert.deepStrictEqual(await readWall(page), edited);
            assert.strictEqual(await wallStatus(page), `${touching(patterns(edited)).length} blocks touch a twin`);
            const link = page.url();
            await page.close();

            const elsewhere = await open(await fresh(), link);
            assert.strictEqual(await answered(elsewhere), 'The wall as it was left.');
            assert.deepStrictEqual(await readWall(elsewhere), edited);
            await elsewhere.close();
            const visit = await open(context, fileURL());
            assert.deepStrictEqual(await readWall(visit), edited);
            // a wall that does not fit the description is not restored, and the plan number plans
            const other = await open(await fresh(), link.replace(/&g=B./, '&g=BA'));
            assert.match(await answered(other), /^Planned/);
            assert.deepStrictEqual(patterns(await readWall(other)), first);
            await other.close();
            await visit.close();
        });

        await t.test('Download SVG gives quiltsvg\'s picture of the wall as edited', async () => {
            const page = await planned(await fresh());
            const first = patterns(await readWall(page));
            const [a, b] = clashingSwap(first);
            await cell(page, ...a).click();
            await cell(page, ...b).click();
            const {text, grid} = await shownPlan(page);
            assert.deepStrictEqual(grid, swapped(first, a, b));
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            assert.ok(fs.readFileSync(await download.path()).equals(execFileSync(QUILTSVG, {input: text})));
            await page.emulateMedia({media: 'print'});
            const picture = page.getByRole('img', {name: 'Quilt plan, 6 x 7 blocks'});
            await picture.waitFor();
            // on paper too: the same squares in the same fills with the same words and titles
            const printed = await picture.evaluate((svg) => Array.from(svg.querySelectorAll('rect, text'),
                (e) => e.getAttribute('fill') + ' ' + e.textContent).join('\n'));
            const theirs = Array.from(execFileSync(QUILTSVG, {input: text}).toString()
                .matchAll(/<(?:rect|text) [^>]*fill="([^"]*)"[^>]*?(?:\/>|><title>([^<]*)<\/title><\/rect>|>([^<]*)<\/text>)/g),
            (m) => m[1] + ' ' + (m[2] || m[3] || '').replace(/&amp;/g, '&')).join('\n');
            assert.strictEqual(printed, theirs);
            await page.close();
        });

        await t.test('on a wide screen the wall is in view after Plan, beside the form', async () => {
            const page = await open(await fresh({viewport: {width: 1280, height: 800}}), fileURL());
            await describe(page, {height: 12, width: 11, pieces: [14, 14, 13, 13, 13, 13, 13, 13, 13, 13]});
            await planButton(page).click();
            await answered(page);
            const wall = await page.getByRole('grid').boundingBox();
            const form = await page.locator('#quilt-form').boundingBox();
            assert.ok(wall.x >= form.x + form.width, 'beside the form');
            assert.ok(wall.y >= 0 && wall.y + wall.height <= 800 && wall.x + wall.width <= 1280,
                `in view: ${JSON.stringify(wall)}`);
            await page.close();
        });

        await t.test('on a phone the wall follows the form, fits the screen, and taps swap', async () => {
            const context = await fresh({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true});
            const page = await planned(context);
            const first = patterns(await readWall(page));
            const wall = await page.getByRole('grid').boundingBox();
            const form = await page.locator('#quilt-form').boundingBox();
            assert.ok(wall.y >= form.y + form.height, 'after the form');
            assert.ok(wall.x >= 0 && wall.x + wall.width <= 390, `within the screen: ${JSON.stringify(wall)}`);
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'no sideways scroll');
            await cell(page, 0, 0).tap();
            await cell(page, 5, 6).tap();
            assert.deepStrictEqual(patterns(await readWall(page)), swapped(first, [0, 0], [5, 6]));
            await page.getByRole('button', {name: 'Undo'}).tap();
            assert.deepStrictEqual(patterns(await readWall(page)), first);
            await page.close();
        });
    } finally {
        await browser.close();
    }
});
