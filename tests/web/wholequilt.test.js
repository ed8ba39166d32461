// wholequilt.test.js: the whole quilt in the page, in Debian's chromium by its labels and roles:
// the figures worked by hand in tests/cutcases.json (sashing with cornerstones and a border in
// inches, a border in centimetres) in the fabric to buy, the finished size beside it and in the
// picture with its sashing and borders, the block size as quilters write it, the Quilt size from a
// bed, bad entries at their fields, and the fields kept by the address over a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {launch, openAfresh, fileURL, planButton, describe, answered} = require('./browser.js');

const QUILTSVG = process.env.QUILTSVG || path.join(__dirname, '..', '..', 'quiltsvg');

const CASES = require(path.join(__dirname, '..', 'cutcases.json')).cases;
const FRAMED = CASES.find((c) => c.name.includes('sashing, cornerstones and a border'));
const METRIC = CASES.find((c) => c.name.includes('border of 5 cm'));

// The table's rows of cells as shown, a number kept with its fraction and unit by no-break spaces.
function rows(page) {
    return page.locator('#fabric tr').evaluateAll((trs) => trs.map((tr) =>
        Array.from(tr.cells, (td) => td.textContent.replace(/\u00a0/g, ' '))));
}

async function finished(page) {
    return (await page.locator('.fabric-finished').textContent()).replace(/\u00a0/g, ' ');
}

// Plans a quilt of height x width blocks of patterns sharing them, and gives the finished block
// size, its unit and what frames the blocks: {sashing, cornerstones, borders}.
async function framedPlan(page, {height, width, pieces, size, unit, sashing, cornerstones, borders}) {
    await describe(page, {height, width, pieces});
    await page.getByLabel('Unit').selectOption(unit);
    await page.getByLabel('Finished block size').fill(size);
    if (sashing)
        await page.getByLabel('Sashing width').fill(sashing);
    if (cornerstones)
        await page.getByLabel('Cornerstones', {exact: true}).check();
    for (const [k, b] of (borders || []).entries()) {
        await page.getByRole('button', {name: 'Add border'}).click();
        await page.getByLabel(`Border ${k + 1} width`).fill(b.width);
        if (b.fabric)
            await page.getByLabel(`Border ${k + 1} fabric`).fill(b.fabric);
    }
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
}

test('the whole quilt', async (t) => {
    const browser = await launch();
    const fresh = (url) => openAfresh(browser, url);
    try {
        await t.test('10 x 10 blocks of 5 in with sashing, cornerstones and a border: the figures worked by hand',
            async () => {
                const page = await openAfresh(browser, fileURL(), {acceptDownloads: true});
                await framedPlan(page, {height: 10, width: 10, pieces: [20, 20, 20, 20, 20], size: '5', unit: 'in',
                                        sashing: FRAMED.sashing.replace('in', ''), cornerstones: true,
                                        borders: [{width: '3', fabric: 'Navy batik'}]});
                const all = await rows(page);
                const quilt = FRAMED.quilt.map((r) => r[0] === 'Border 1' ? ['Border 1, Navy batik', ...r.slice(1)] : r);
                assert.deepStrictEqual(all.slice(6), quilt);
                assert.strictEqual(await finished(page), FRAMED.finished);

                // the picture: the finished size in its legend, the sashing, cornerstones and border
                // drawn in their fabrics, as quiltsvg draws them for the saved quilt
                const [picture] = await Promise.all([page.waitForEvent('download'),
                    page.getByRole('button', {name: 'Download SVG'}).click()]);
                const svg = fs.readFileSync(await picture.path()).toString();
                assert.ok(svg.includes('>Finished quilt: 65 x 65 in<'), 'the legend\'s size');
                assert.strictEqual((svg.match(/<title>Border 1, Navy batik<\/title>/g) || []).length, 4);
                assert.strictEqual((svg.match(/<title>Cornerstone<\/title>/g) || []).length, 81);
                assert.ok(svg.includes('>Sashing: 1 in<'), 'the legend\'s parts');
                const [download] = await Promise.all([page.waitForEvent('download'),
                    page.getByRole('button', {name: 'Save quilt'}).click()]);
                const theirs = execFileSync(QUILTSVG, ['-b', '5in', await download.path()]).toString();
                const framing = (text) => text.split('\n').filter((line) => /<title>(Sashing|Cornerstone|Border)/.test(line));
                assert.strictEqual(framing(svg).length, 1 + 81 + 4);
                assert.deepStrictEqual(framing(theirs), framing(svg));
                assert.ok(theirs.includes('>Finished quilt: 65 x 65 in<') && theirs.includes('>Border 1, Navy batik<'));

                // on paper, with the plan
                await page.emulateMedia({media: 'print'});
                assert.ok((await page.locator('#picture svg').innerHTML()).includes('Finished quilt: 65 x 65 in'));
                await page.emulateMedia({media: 'screen'});

                // kept by the address over a reload
                assert.match(new URL(page.url()).hash, /&sa=1%2C&co=&bo=3%2CNavy\+batik/);
                await page.reload();
                await page.waitForFunction(() => !document.getElementById('plan').disabled);
                assert.strictEqual(await page.getByLabel('Sashing width').inputValue(), '1');
                assert.ok(await page.getByLabel('Cornerstones', {exact: true}).isChecked());
                assert.strictEqual(await page.getByLabel('Border 1 fabric').inputValue(), 'Navy batik');
            });

        await t.test('8 x 6 blocks of 12 cm with a border of 5 cm: the figures worked by hand', async () => {
            const page = await fresh();
            await framedPlan(page, {height: 8, width: 6, pieces: [12, 12, 12, 12], size: '12', unit: 'cm',
                                    borders: [{width: METRIC.borders[0].replace('cm', '')}]});
            assert.deepStrictEqual((await rows(page)).slice(5), METRIC.quilt);
            assert.strictEqual(await finished(page), METRIC.finished);
        });

        await t.test('the block size as quilters write it', async () => {
            const page = await fresh();
            await describe(page, {height: 2, width: 2, pieces: [1, 1, 1, 1]});
            await planButton(page).click();
            await answered(page);
            const size = page.getByLabel('Finished block size');
            for (const [typed, unit, cut] of [['12 1/2', 'in', '13 in squares'], ['12½', 'in', '13 in squares'],
                ['12.5', 'in', '13 in squares'], ['12,5', 'cm', '14 cm squares'], ['6 in', 'cm', '6 ½ in squares'],
                ['15 cm', 'in', '16.5 cm squares']]) {
                await page.getByLabel('Unit').selectOption(unit);
                await size.fill(typed);
                assert.strictEqual((await rows(page))[1][2], cut, typed);
                assert.strictEqual(await size.getAttribute('aria-invalid'), null, typed);
            }
        });

        await t.test('the Quilt size from a bed: the most whole blocks that fit, sashing and borders counted in',
            async () => {
                const page = await fresh();
                const choice = page.getByLabel('Quilt size');
                await choice.selectOption({label: 'Throw, 54 x 72 in'});
                assert.match(await page.locator('#bed-error').textContent(), /Give the finished block size first/);
                await page.getByLabel('Finished block size').fill('5');
                await page.getByLabel('Sashing width').fill('1');
                await page.getByRole('button', {name: 'Add border'}).click();
                await page.getByLabel('Border 1 width').fill('3');
                await choice.selectOption({label: 'Crib, 36 x 52 in'});
                await choice.selectOption({label: 'Throw, 54 x 72 in'});
                assert.strictEqual(await page.getByLabel('Height').inputValue(), '11');
                assert.strictEqual(await page.getByLabel('Width', {exact: true}).inputValue(), '8');
                assert.strictEqual(await page.locator('#bed-said').textContent(),
                                   '11 x 8 blocks. Finished quilt: 53 x 71 in.');
                assert.strictEqual(await page.locator('#bed-error').textContent(), '');
                await page.getByLabel('Unit').selectOption('cm');
                assert.deepStrictEqual(await choice.locator('option').allTextContents(),
                                       ['Choose a bed’s size', 'Crib, 91 x 132 cm', 'Throw, 137 x 183 cm',
                                        'Twin, 178 x 229 cm', 'Full, 213 x 229 cm', 'Queen, 229 x 274 cm',
                                        'King, 274 x 274 cm']);
                await page.getByLabel('Finished block size').fill('100');
                await choice.selectOption({label: 'Crib, 91 x 132 cm'});
                assert.strictEqual(await page.locator('#bed-error').textContent(),
                                   'A block of 100 cm with its borders is larger than a quilt of 91 x 132 cm.');
                assert.strictEqual(await page.getByLabel('Height').inputValue(), '11');
            });

        await t.test('bad entries are marked at their fields, and up to three borders', async () => {
            const page = await fresh();
            await describe(page, {height: 4, width: 4, pieces: [4, 4, 4, 4]});
            await page.getByLabel('Finished block size').fill('5');
            await planButton(page).click();
            await answered(page);
            const sashing = page.getByLabel('Sashing width');
            await sashing.fill('wide');
            assert.strictEqual(await sashing.getAttribute('aria-invalid'), 'true');
            assert.match(await page.locator('#sashing-width-error').textContent(), /sashing's width as a number/);
            await sashing.fill('');
            await page.getByLabel('Cornerstones', {exact: true}).check();
            assert.strictEqual(await page.locator('#cornerstones-error').textContent(), 'Cornerstones need sashing.');
            assert.strictEqual(await sashing.getAttribute('aria-invalid'), null);
            await page.getByLabel('Cornerstones', {exact: true}).uncheck();
            const add = page.getByRole('button', {name: 'Add border'});
            for (let k = 1; k <= 3; k++)
                await add.click();
            assert.ok(await add.isDisabled());
            assert.match(await page.locator('#border-1-width-error').textContent(), /border's width as a number/);
            await page.getByLabel('Border 1 width').fill('2');
            await page.getByLabel('Border 3 width').fill('2');
            await page.getByLabel('Border 2 width').fill('50');
            assert.strictEqual(await page.locator('#border-1-width-error').textContent(), '');
            assert.strictEqual(await page.locator('#border-2-width-error').textContent(),
                               'A strip cut at 50 ½ in is wider than the usable width of 40 in.');
            await page.getByRole('button', {name: 'Remove border 2'}).click();
            assert.strictEqual(await page.getByRole('button', {name: /^Remove border/}).count(), 2);
            assert.ok(!await add.isDisabled());
            for (const n of [1, 2])
                await page.getByLabel(`Border ${n} width`).fill('2');
            assert.strictEqual(await finished(page), 'Finished quilt: 28 x 28 in');
        });
    } finally {
        await browser.close();
    }
});

test('the page opened from disk keeps the fields of an older address as they were', async () => {
    const browser = await launch();
    try {
        const page = await openAfresh(browser, fileURL() + '#h=2&w=2&p=1&p=1&p=1&p=1&bs=5&n=7');
        assert.strictEqual(await page.getByLabel('Sashing width').inputValue(), '');
        assert.strictEqual(await page.getByRole('button', {name: /^Remove border/}).count(), 0);
        await answered(page);
        assert.strictEqual(await finished(page), 'Finished quilt: 10 x 10 in');
    } finally {
        await browser.close();
    }
});
