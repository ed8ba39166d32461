// quiltplan.test.js: the page's saved quilt and the programs, in Debian's chromium: a quilt saved
// by the page is planned by quiltplan (QUILTPLAN) around its locked block and drawn by quiltsvg
// (QUILTSVG) as the page draws its wall; and a quilt that quiltplan writes with -o opens in the
// page with its wall as planned.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const {launch, fileURL, open, planButton, describe, answered, shownPlan} = require('./browser.js');
const {planProblems, cells} = require('./plans.js');
const {png} = require('./images.js');

const QUILTPLAN = process.env.QUILTPLAN || './quiltplan';
const QUILTSVG = process.env.QUILTSVG || './quiltsvg';

function cell(page, r, c) {
    return page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)});
}

test('saved quilts between the page and the programs', async (t) => {
    const browser = await launch();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quiltplan'));
    try {
        await t.test('a quilt saved by the page is planned by quiltplan, and drawn by quiltsvg as the page draws it',
            async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const page = await open(context, fileURL());
            await describe(page, {height: 6, width: 6, pieces: [8, 8, 8, 8, 1, 1]});
            await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Moss batik');
            await page.getByLabel('Colour of pattern 3', {exact: true}).fill('#abcdef');
            await page.getByLabel('Family of pattern 5', {exact: true}).fill('blues');
            await page.getByLabel('Family of pattern 6', {exact: true}).fill('Blues');
            await page.getByRole('button', {name: 'Add panel'}).click();
            for (const [side, value] of [['First row', 1], ['First column', 1], ['Last row', 1], ['Last column', 2]])
                await page.getByLabel(`${side} of panel 1`, {exact: true}).fill(String(value));
            await page.getByLabel('Photo of pattern 2', {exact: true}).setInputFiles(
                {name: 'moss.png', mimeType: 'image/png', buffer: png(40, 40, () => [20, 160, 60])});
            await page.getByRole('button', {name: 'Remove photo of pattern 2'}).waitFor();
            await page.getByLabel('Plan number').fill('77');
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const locked = (await shownPlan(page)).grid[2][2];
            await cell(page, 2, 2).click();
            await page.getByRole('button', {name: 'Lock'}).click();
            await cell(page, 2, 2).click();
            await page.getByRole('button', {name: 'Download SVG'}).waitFor();
            await page.waitForFunction(() => !document.getElementById('download').disabled);
            const [picture] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            const drawn = path.join(folder, 'page.svg');
            await picture.saveAs(drawn);
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = path.join(folder, download.suggestedFilename());
            await download.saveAs(saved);
            await context.close();

            const run = spawnSync(QUILTPLAN, [saved, '--json'], {encoding: 'utf8'});
            assert.strictEqual(run.status, 0, run.stderr);
            const result = JSON.parse(run.stdout);
            assert.strictEqual(result.seed, 77);
            const fixed = cells(6, 6, {'0,0': -1, '0,1': -1, '2,2': locked});
            assert.deepStrictEqual(planProblems({height: 6, width: 6, pieces: [8, 8, 8, 8, 1, 1], families: [[5, 6]],
                fixed}, result.grid), []);

            const svg = execFileSync(QUILTSVG, [saved], {encoding: 'utf8'});
            assert.strictEqual(svg, fs.readFileSync(drawn, 'utf8'));
            assert.match(svg, /Pattern 1, Moss batik/);
            assert.match(svg, /data:image\/jpeg;base64,/);
        });

        await t.test('a quilt written by quiltplan -o opens in the page with its wall as planned', async () => {
            const saved = path.join(folder, 'planned.quilt');
            const text = execFileSync(QUILTPLAN, ['--height', '5', '--width', '6', '--pieces', '4,4,7,7,6',
                '--family', '1,2', '--panel', '5-5,5-6', '--fix', '1,1=3', '--distance', '1', '--seed', '9',
                '-o', saved], {encoding: 'utf8'});
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await page.getByLabel('Open quilt').setInputFiles(saved);
            await page.getByRole('status', {name: 'The wall'}).waitFor();
            assert.strictEqual(await answered(page), 'The wall as it was left.');
            assert.strictEqual(await page.getByLabel('The plan as text').inputValue(), text);
            assert.strictEqual((await shownPlan(page)).seed, 9);
            await page.getByRole('gridcell', {name: 'Row 1, column 1: pattern 3, locked'}).waitFor();
            assert.strictEqual(await page.getByLabel('Family of pattern 2', {exact: true}).inputValue(), 'family 1');
            assert.strictEqual(await page.getByLabel('Last column of panel 1', {exact: true}).inputValue(), '6');
            await context.close();
        });
    } finally {
        await browser.close();
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
