// follow.test.js: the wall follows the form, in Debian's chromium by labels and roles: new rules
// mark the blocks where they are at once (checked against marks counted here from the wall's
// blocks), a reload, a link and a saved quilt show the same, Plan the rest plans under them, a
// change the wall cannot show leaves it with a line beside it, and on a phone Plan brings the
// wall into view.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, fileURL, open, planButton, describe, answered, readWall, openAfresh} = require('./browser.js');

const NINE = {height: 9, width: 9, pieces: [9, 8, 8, 8, 8, 8, 8, 8, 8, 8]};
const CHANGED = 'The description has changed since this wall was made: Plan makes a new one.';

const patterns = (rows) => rows.map((row) => row.map((c) => c.pattern));

// The marks that blocks should carry under distance and families (each pattern's family name):
// rows of {touching, kin}, counted apart from the page, as a king moves.
function marks(grid, distance, families = []) {
    const kin = (p) => (families[p - 1] || '').trim().toLowerCase();
    return grid.map((row, r) => row.map((p, c) => {
        let touching = false, near = false;
        grid.forEach((other, r2) => other.forEach((q, c2) => {
            if (p === 0 || q === 0 || (r === r2 && c === c2) || Math.max(Math.abs(r - r2), Math.abs(c - c2)) > distance)
                return;
            if (q === p)
                touching = true;
            else if (kin(p) && kin(p) === kin(q))
                near = true;
        }));
        return {touching, kin: near};
    }));
}

function count(m, key) {
    return m.flat().filter((c) => c[key]).length;
}

// What the wall shows: its blocks, its marks and its status line.
async function shown(page) {
    const rows = await readWall(page);
    return {grid: patterns(rows), marks: rows.map((row) => row.map((c) => ({touching: c.touching, kin: c.kin}))),
            status: await page.locator('#wall-status').textContent()};
}

test('the wall follows the rules', async (t) => {
    const browser = await launch();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quilt-follow-'));
    const fresh = (options = {}, url = fileURL()) => openAfresh(browser, url, {acceptDownloads: true, ...options});
    const planned = async (options) => {
        const page = await fresh(options);
        await describe(page, NINE);
        await planButton(page).click();
        await answered(page);
        return page;
    };
    try {
        await t.test('new rules mark the blocks where they are, and a reload, a link and a saved quilt agree', async () => {
            const page = await planned();
            const first = await shown(page);
            assert.strictEqual(first.status, 'No block touches a twin');
            await page.getByLabel('Blocks between twins').fill('2');
            const far = await shown(page);
            const want = marks(first.grid, 2);
            assert.deepStrictEqual(far.grid, first.grid, 'the blocks where they were');
            assert.deepStrictEqual(far.marks, want);
            assert.ok(count(want, 'touching') > 0, 'some twins within 2');
            assert.strictEqual(far.status, `${count(want, 'touching')} blocks are too close to a twin`);

            const families = ['Warm', 'warm ', '', 'Cool', 'cool'];
            for (const [i, name] of families.entries())
                await page.getByLabel(`Family of pattern ${i + 1}`, {exact: true}).fill(name);
            const kin = await shown(page), wantKin = marks(first.grid, 2, families);
            assert.deepStrictEqual(kin.grid, first.grid);
            assert.deepStrictEqual(kin.marks, wantKin);
            assert.strictEqual(kin.status, `${count(wantKin, 'touching')} blocks are too close to a twin; ` +
                               `${count(wantKin, 'kin')} blocks are too close to a block of their family`);
            assert.strictEqual(await page.locator('#wall-changed').textContent(), '');

            await page.reload();
            await page.getByRole('grid').waitFor();
            assert.deepStrictEqual(await shown(page), kin, 'after a reload');
            const linked = await fresh({}, page.url());
            await linked.getByRole('grid').waitFor();
            assert.deepStrictEqual(await shown(linked), kin, 'from a link');

            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = path.join(folder, 'follow.quilt');
            await download.saveAs(saved);
            const opened = await fresh();
            await opened.getByLabel('Open quilt').setInputFiles(saved);
            await opened.getByRole('grid').waitFor();
            assert.deepStrictEqual(await shown(opened), kin, 'from the saved quilt');

            // back to the rules it was planned under: no mark
            await page.getByLabel('Blocks between twins').fill('1');
            for (const i of families.keys())
                await page.getByLabel(`Family of pattern ${i + 1}`, {exact: true}).fill('');
            assert.deepStrictEqual(await shown(page), first);
        });

        await t.test('Plan the rest plans under the rules of now', async () => {
            const page = await planned();
            await page.getByLabel('Blocks between twins').fill('2');
            assert.match(await page.locator('#wall-status').textContent(), /^\d+ blocks are too close to a twin$/);
            await page.getByRole('button', {name: 'Plan the rest'}).click();
            assert.match(await answered(page), /^Planned the rest/);
            const after = await shown(page);
            assert.strictEqual(after.status, 'No block is too close to a twin');
            assert.strictEqual(count(marks(after.grid, 2), 'touching'), 0);
        });

        await t.test('a change the wall cannot show leaves it, with a line beside it', async () => {
            const page = await planned();
            const first = await shown(page);
            const note = page.locator('#wall-changed');
            const changes = [
                [() => page.getByLabel('Width', {exact: true}).fill('10'), () => page.getByLabel('Width', {exact: true}).fill('9')],
                [async () => {
                    await page.getByLabel('Pieces of pattern 1', {exact: true}).fill('8');
                    await page.getByLabel('Pieces of pattern 2', {exact: true}).fill('9');
                }, async () => {
                    await page.getByLabel('Pieces of pattern 2', {exact: true}).fill('8');
                    await page.getByLabel('Pieces of pattern 1', {exact: true}).fill('9');
                }],
                [() => page.getByRole('button', {name: 'Add panel'}).click(),
                 () => page.getByRole('button', {name: 'Remove panel 1'}).click()],
            ];
            for (const [k, [change, back]] of changes.entries()) {
                await change();
                assert.strictEqual(await note.textContent(), CHANGED, `change ${k + 1}`);
                assert.ok(await note.isVisible());
                assert.deepStrictEqual(await shown(page), first, 'the wall as it was');
                await back();
                assert.strictEqual(await note.textContent(), '', `change ${k + 1} undone`);
            }
            await page.getByLabel('Height').fill('8');
            await page.getByRole('button', {name: 'Share evenly'}).click();
            await planButton(page).click();
            await answered(page);
            assert.strictEqual(await note.textContent(), '');
            assert.strictEqual((await shown(page)).grid.length, 8);
        });

        await t.test('on a phone, Plan brings the wall into view', async () => {
            const page = await planned({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true});
            const wall = await page.getByRole('grid').boundingBox();
            assert.ok(wall.y >= 0 && wall.y < 844 / 2, `the wall at ${wall.y}`);
            await page.evaluate(() => window.scrollTo(0, 0));
            await page.getByRole('button', {name: 'Another plan'}).click();
            await answered(page);
            const again = await page.getByRole('grid').boundingBox();
            assert.ok(again.y >= 0 && again.y < 844 / 2, `the wall at ${again.y}`);
        });
    } finally {
        await browser.close();
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
