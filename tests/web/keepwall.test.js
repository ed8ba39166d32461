// keepwall.test.js: the design wall is lost only to a new plan, in Debian's chromium: a Plan that
// gives no plan (a wrong total, an impossible description, Cancel) leaves the wall with its swap
// and its lock and says why beside it; Undo after a plan brings the last wall back and Redo the
// plan again; and a reload after a typo shows the wall as it was left, with the line that says
// the description has changed since.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {launch, fileURL, open, planButton, describe, answered, readWall} = require('./browser.js');

const D = {height: 6, width: 7, pieces: [9, 9, 8, 8, 4, 4]};
const CHANGED = 'The description has changed since this wall was made: Plan makes a new one.';

const pieces = (page, n) => page.getByLabel(`Pieces of pattern ${n}`, {exact: true});
const wallChanged = (page) => page.locator('#wall-changed').textContent();
// the wall's blocks and locks, without the marks, which follow the rules as they are typed
const blocks = async (page) => (await readWall(page)).map((row) => row.map((c) => [c.pattern, c.locked]));

// A wall of D planned, with its first two blocks of different patterns swapped and the block at
// the bottom right locked: the page and the wall as it then reads.
async function edited(context) {
    const page = await open(context, fileURL());
    await describe(page, D);
    await page.getByLabel('Plan number').fill('11');
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
    const first = await readWall(page);
    const other = first[0].findIndex((c) => c.pattern !== first[0][0].pattern);
    const cell = (r, c) => page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)});
    await cell(0, 0).click();
    await cell(0, other).click();
    await cell(D.height - 1, D.width - 1).click();
    await page.getByRole('button', {name: 'Lock'}).click();
    await cell(D.height - 1, D.width - 1).click();
    const wall = await readWall(page);
    assert.strictEqual(wall[0][0].pattern, first[0][other].pattern);
    assert.ok(wall[D.height - 1][D.width - 1].locked);
    return {page, wall};
}

test('the wall is lost only to a new plan', async (t) => {
    const browser = await launch();
    try {
        await t.test('a Plan that gives no plan leaves the wall with its swap and lock, its reason beside it', async () => {
            const context = await browser.newContext();
            const {page} = await edited(context);
            const wall = await blocks(page);
            const failures = [  // [what, how to make it, the reason shown]
                ['a wrong total', () => pieces(page, 1).fill('8'), /1 piece missing/],
                ['an impossible description', async () => {
                    await pieces(page, 1).fill('9');
                    assert.strictEqual(await page.locator('#verdict').textContent(), '', 'the reason goes with its typo');
                    await page.getByLabel('Blocks between twins').fill('13');
                }, /^No arrangement is possible/],
            ];
            for (const [what, make, reason] of failures) {
                await make();
                await planButton(page).click();
                assert.strictEqual(await answered(page), 'No new plan: the wall is as it was.', what);
                assert.match(await page.locator('#verdict').textContent(), reason, what);
                assert.deepStrictEqual(await blocks(page), wall, what);
            }
            await page.getByLabel('Blocks between twins').fill('1');
            // Cancel, pressed before the planner can answer
            await page.evaluate(() => {
                document.getElementById('plan').click();
                document.getElementById('cancel').click();
            });
            assert.match(await answered(page), /^Cancelled/);
            assert.deepStrictEqual(await blocks(page), wall, 'Cancel');
            await context.close();
        });

        await t.test('Undo after a plan brings the last wall back, lock and swap, and Redo the plan', async () => {
            const context = await browser.newContext();
            const {page, wall} = await edited(context);
            await page.getByRole('button', {name: 'Another plan'}).click();
            assert.match(await answered(page), /^Planned/);
            const next = await readWall(page);
            assert.ok(next.flat().every((c) => !c.locked), 'a new plan has no locks');
            await page.getByRole('button', {name: 'Undo'}).click();
            assert.deepStrictEqual(await readWall(page), wall);
            assert.match(await page.locator('#plan-number').textContent(), /^Plan number 11:/);
            await page.getByRole('button', {name: 'Redo'}).click();
            assert.deepStrictEqual(await readWall(page), next);
            // and back again, then past the swap and the lock to the plan as it came
            await page.getByRole('button', {name: 'Undo'}).click();
            await page.getByRole('button', {name: 'Undo'}).click();
            await page.getByRole('button', {name: 'Undo'}).click();
            assert.ok((await readWall(page)).flat().every((c) => !c.locked));
            assert.strictEqual(await page.getByRole('button', {name: 'Undo'}).getAttribute('aria-disabled'), 'true');
            await context.close();
        });

        await t.test('a reload after a typo shows the wall as it was left, said to be out of date', async () => {
            const context = await browser.newContext();
            const {page, wall} = await edited(context);
            await pieces(page, 2).fill('7');
            assert.strictEqual(await wallChanged(page), CHANGED);
            await page.reload();
            await page.waitForFunction(() => !document.getElementById('plan').disabled);
            await page.getByRole('grid', {name: /^Quilt wall/}).waitFor();
            assert.deepStrictEqual(await readWall(page), wall);
            assert.strictEqual(await pieces(page, 2).inputValue(), '7');
            assert.strictEqual(await wallChanged(page), CHANGED);
            // the typo mended, the wall is the description's again, and kept so over a reload
            await pieces(page, 2).fill('9');
            assert.strictEqual(await wallChanged(page), '');
            await page.reload();
            await page.getByRole('grid', {name: /^Quilt wall/}).waitFor();
            assert.deepStrictEqual(await readWall(page), wall);
            assert.strictEqual(await wallChanged(page), '');
            assert.doesNotMatch(page.url(), /wd=/);
            await context.close();
        });

        await t.test('a pattern\'s own rule from an address is planned under and kept in the address', async () => {
            // 40 background blocks that may touch, which the quilt's rule alone could not plan
            const context = await browser.newContext();
            const pieces = [40, 10, 10, 10, 10].map((n) => `p=${n}%2C%2C`).join('&');
            const page = await open(context, fileURL() + `#h=8&w=10&${pieces}&t=0&t=&t=&t=&t=&n=3`);
            assert.match(await answered(page), /^Planned/);
            assert.match(page.url(), /&t=0&t=&t=&t=&t=&/);
            await page.getByLabel('Pieces of pattern 2', {exact: true}).fill('10');
            assert.match(page.url(), /&t=0&t=&t=&t=&t=&/);
            await context.close();
        });
    } finally {
        await browser.close();
    }
});
