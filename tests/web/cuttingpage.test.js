// cuttingpage.test.js: the fabric to buy in the page, in Debian's chromium by its labels and
// roles: the table after a plan with the fabrics' names, inches and centimetres, a bad size at its
// field, the fields kept by a reload and a link, and the table on paper with the plan and with the
// rows to sew.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {launch, fileURL, open, planButton, describe, answered, openAfresh} = require('./browser.js');

const FIVE = {height: 10, width: 10, pieces: [20, 20, 20, 20, 20]};

// The table's rows of cells as shown, a number kept with its fraction and unit by no-break spaces.
function rows(page) {
    return page.locator('#fabric tr').evaluateAll((trs) => trs.map((tr) =>
        Array.from(tr.cells, (td) => td.textContent.replace(/\u00a0/g, ' '))));
}

test('the fabric to buy', async (t) => {
    const browser = await launch();
    const fresh = (url) => openAfresh(browser, url);
    try {
        await t.test('a plan of 5 in blocks: the table, with the fabrics\' names', async () => {
            const page = await fresh();
            await describe(page, FIVE);
            await page.getByLabel('Fabric of pattern 2', {exact: true}).fill('Moss batik');
            await planButton(page).click();
            await answered(page);
            assert.match(await page.locator('#fabric').textContent(), /Give the finished block size/);
            await page.getByLabel('Finished block size').fill('5');
            const row = (n) => [`Pattern ${n}`, '20', '5 ½ in squares', '3 strips of 5 ½ in, 7 to a strip', '½ yd', '3'];
            const all = await rows(page);
            assert.deepStrictEqual(all[0], ['Pattern', 'Blocks', 'Size to cut', 'Strips across the fabric',
                                            'Fabric to buy', 'Fat quarters instead']);
            assert.deepStrictEqual(all.slice(1, 6), [row(1), ['Pattern 2, Moss batik', ...row(2).slice(1)], row(3), row(4), row(5)]);
            assert.deepStrictEqual(all.slice(6).map((r) => r[0]), ['Binding', 'Backing', 'Batting']);
            assert.match(await page.locator('#fabric').textContent(), /a little more for straightening and shrinkage/);

            // centimetres: the usual width follows the unit
            await page.getByLabel('Unit').selectOption('cm');
            await page.getByLabel('Finished block size').fill('12');
            assert.strictEqual(await page.getByLabel('Usable width of fabric').getAttribute('placeholder'), '100');
            assert.deepStrictEqual((await rows(page))[1],
                                   ['Pattern 1', '20', '13.5 cm squares', '3 strips of 13.5 cm, 7 to a strip', '50 cm', '2']);
            await page.getByLabel('Usable width of fabric').fill('110');
            assert.strictEqual((await rows(page))[1][3], '3 strips of 13.5 cm, 8 to a strip');
        });

        await t.test('a bad size is marked at its field, and the table waits for a good one', async () => {
            const page = await fresh();
            await describe(page, FIVE);
            await planButton(page).click();
            await answered(page);
            const size = page.getByLabel('Finished block size'), width = page.getByLabel('Usable width of fabric');
            const table = [
                [size, '5 yd', '', 'Give the finished block size as a number, such as 12 1/2, 12.5 or 15 cm.'],
                [size, '0', '', 'Give the finished block size as a number, such as 12 1/2, 12.5 or 15 cm.'],
                [width, '5', 'wide', 'Give the usable width as a number, such as 42, or leave it empty for the usual one.'],
                [width, '40', '30', 'A piece cut at 40 ½ in is wider than the usable width of 30 in.'],
            ];
            for (const [field, typed, widthTyped, message] of table) {
                await size.fill(typed);
                await width.fill(widthTyped);
                assert.strictEqual(await field.getAttribute('aria-invalid'), 'true', typed);
                const note = await field.getAttribute('aria-describedby');
                assert.strictEqual(await page.locator('#' + note.split(' ')[0]).textContent(), message);
                assert.strictEqual(await page.locator('#fabric table').count(), 0);
            }
            await size.fill('5');
            await width.fill('');
            assert.strictEqual(await size.getAttribute('aria-invalid'), null);
            assert.strictEqual(await page.locator('#fabric tbody tr').count(), 8);
        });

        await t.test('a reload and a link keep the cutting fields, and paper shows the table', async () => {
            const page = await fresh();
            await describe(page, FIVE);
            await page.getByLabel('Unit').selectOption('cm');
            await page.getByLabel('Finished block size').fill('12.5');
            await page.getByLabel('Usable width of fabric').fill('110');
            await planButton(page).click();
            await answered(page);
            const shown = await rows(page);
            assert.strictEqual(shown.length, 9);
            await page.reload();
            await page.locator('#fabric table').waitFor();
            assert.deepStrictEqual(await rows(page), shown);
            const link = page.url();
            assert.match(link, /bs=12\.5&bu=cm&fw=110/);
            const other = await fresh(link);
            await other.locator('#fabric table').waitFor();
            assert.strictEqual(await other.getByLabel('Unit').inputValue(), 'cm');
            assert.deepStrictEqual(await rows(other), shown);

            await other.emulateMedia({media: 'print'});
            assert.ok(await other.locator('#fabric table').isVisible(), 'on paper with the plan');
            await other.evaluate(() => document.body.classList.add('print-rows'));
            assert.ok(await other.locator('#fabric table').isVisible(), 'on paper with the rows to sew');
            assert.ok(await other.locator('#sew').isVisible());
            assert.ok(!(await other.locator('#wall').isVisible()));
        });
    } finally {
        await browser.close();
    }
});
