// spreadpage.test.js: a plan spread evenly, and a pattern brought out on the wall, in Debian's
// chromium: the Spread evenly choice named by the layout's patches, the spread asked by Plan,
// Another plan and Plan the rest, the wall's status line giving the engine's figure after each
// move, the picture with the spread's line, the choice in the address, over a reload, in the
// browser's memory and in a saved quilt, a bad one refused at its field, and Show pattern N by the
// pointer and the keyboard.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const {launch, fileURL, open, planButton, describe, answered, shownPlan} = require('./browser.js');
const {library} = require('./library.js');

const lib = library();
const loaded = lib.planner.load();
const TEN = {height: 10, width: 10, pieces: [20, 20, 20, 20, 20]};
const NO_SPREAD = 'No such spread: please choose 0 (off), 1, 2 or 3.';

const spreadChoice = (page) => page.getByLabel('Spread evenly');
const wallStatus = (page) => page.getByRole('status', {name: 'The wall'}).textContent();

function swapped(grid, [r1, c1], [r2, c2]) {
    const out = grid.map((row) => row.slice());
    [out[r1][c1], out[r2][c2]] = [out[r2][c2], out[r1][c1]];
    return out;
}

function cell(page, r, c) {
    return page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)});
}

// A page in a context of its own that fails the test on an error and records each description
// that it asks its worker to plan (window.asked).
async function recorded(browser, url = fileURL(), options = {}) {
    const context = await browser.newContext(options);
    await context.addInitScript(() => {
        const post = Worker.prototype.postMessage;
        window.asked = [];
        Worker.prototype.postMessage = function (data, ...rest) {
            if (data && data.description)
                window.asked.push(data.description);
            return post.call(this, data, ...rest);
        };
    });
    const page = await open(context, url);
    page.on('pageerror', (err) => assert.fail(err.message));
    return page;
}

// The spread asked of the worker by the last plan, Another plan or Plan the rest.
const lastSpread = (page) => page.evaluate(() => window.asked[window.asked.length - 1].spread);

// What the status line says of the wall's grid in layout with the radius, as the engine measures it.
async function statusOf(grid, layout, radius, families) {
    const planner = await loaded;
    return planner.spreadLine(layout, radius, planner.spread(grid, {layout, radius, families}).worst);
}

test('plans spread evenly in the page', async (t) => {
    const browser = await launch();
    try {
        await t.test('the choice names each spread by its patch on the layout chosen', async () => {
            const page = await recorded(browser);
            const table = [  // [layout's label, the choices]
                ['Square', ['Off', 'Over 3 x 3 blocks', 'Over 5 x 5 blocks', 'Over 7 x 7 blocks']],
                ['Hexagons', ['Off', 'Over 7 hexagons', 'Over 19 hexagons', 'Over 37 hexagons']],
                ['Offset rows', ['Off', 'Over 7 blocks', 'Over 19 blocks', 'Over 37 blocks']],
                ['Offset columns', ['Off', 'Over 7 blocks', 'Over 19 blocks', 'Over 37 blocks']],
                ['On point', ['Off', 'Over 3 x 3 blocks', 'Over 5 x 5 blocks', 'Over 7 x 7 blocks']],
            ];
            for (const [label, choices] of table) {
                await page.getByLabel('Layout').selectOption({label});
                assert.deepStrictEqual(await spreadChoice(page).locator('option').allTextContents(), choices, label);
            }
            assert.strictEqual(await spreadChoice(page).inputValue(), '0', 'off unless chosen');
            await page.close();
        });

        await t.test('Plan, Another plan and Plan the rest ask for the spread, and the status line follows each move',
            async () => {
                const page = await recorded(browser);
                await describe(page, TEN);
                await spreadChoice(page).selectOption({label: 'Over 5 x 5 blocks'});
                await page.getByLabel('Plan number').fill('7');
                await planButton(page).click();
                assert.match(await answered(page), /^Planned/);
                assert.strictEqual(await lastSpread(page), 2);
                const planner = await loaded;
                const first = (await shownPlan(page)).grid;
                assert.deepStrictEqual(first, planner.plan({...TEN, seed: 7, spread: 2}).grid);
                assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' + await statusOf(first, 'square', 2));
                // a swap of the first block with one that changes the figure: the figure of the wall as it now stands
                const b = [];
                for (let i = 1; !b.length && i < first.length * first[0].length; i++) {
                    const other = [Math.floor(i / first[0].length), i % first[0].length];
                    if (await statusOf(swapped(first, [0, 0], other), 'square', 2) !== await statusOf(first, 'square', 2))
                        b.push(...other);
                }
                assert.ok(b.length, 'some swap of the first block changes the figure');
                await cell(page, 0, 0).click();
                await cell(page, ...b).click();
                const moved = (await shownPlan(page)).grid;
                assert.deepStrictEqual(moved, swapped(first, [0, 0], b));
                const status = await wallStatus(page);
                assert.ok(status.endsWith('. ' + await statusOf(moved, 'square', 2)), status);
                await page.getByRole('button', {name: 'Undo'}).click();
                assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' + await statusOf(first, 'square', 2));
                // another radius: the wall stays, measured over the new patches
                await spreadChoice(page).selectOption('1');
                assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' + await statusOf(first, 'square', 1));
                assert.strictEqual(await page.locator('#wall-changed').textContent(), '');
                await page.getByRole('button', {name: 'Another plan'}).click();
                assert.match(await answered(page), /^Planned/);
                assert.strictEqual(await lastSpread(page), 1);
                const another = await shownPlan(page);
                assert.deepStrictEqual(another.grid, planner.plan({...TEN, seed: another.seed, spread: 1}).grid);
                assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' +
                    await statusOf(another.grid, 'square', 1));
                await cell(page, 4, 4).click();
                await page.getByRole('button', {name: 'Lock'}).click();
                await page.getByRole('button', {name: 'Plan the rest'}).click();
                assert.match(await answered(page), /^Planned the rest/);
                assert.deepStrictEqual([await lastSpread(page), (await shownPlan(page)).grid[4][4]],
                    [1, another.grid[4][4]]);
                assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' +
                    await statusOf((await shownPlan(page)).grid, 'square', 1));
                // off: no figure, and plans without a spread
                await spreadChoice(page).selectOption({label: 'Off'});
                assert.strictEqual(await wallStatus(page), 'No block touches a twin');
                await planButton(page).click();
                await answered(page);
                assert.strictEqual(await lastSpread(page), 0);
                await page.close();
            });

        await t.test('on a wall of more than 5000 blocks the figure follows a swap a moment after its marks', async () => {
            const page = await recorded(browser);
            await describe(page, {height: 72, width: 72, pieces: Array(8).fill(648)});
            await spreadChoice(page).selectOption('1');
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            // the figure comes with the plan's text
            const text = () => page.getByLabel('The plan as text').inputValue();
            await page.waitForFunction(() => document.getElementById('wall-status').textContent.includes('. Spread: '));
            const first = (await shownPlan(page)).grid, before = await text();
            assert.strictEqual(await wallStatus(page), 'No block touches a twin. ' + await statusOf(first, 'square', 1));
            const b = [];
            for (let k = 1; !b.length; k++)
                if (await statusOf(swapped(first, [0, 0], [k / 72 | 0, k % 72]), 'square', 1) !==
                    await statusOf(first, 'square', 1))
                    b.push(k / 72 | 0, k % 72);
            await cell(page, 0, 0).click();
            await cell(page, ...b).click();
            await page.waitForFunction((old) => document.getElementById('plan-text').value !== old, before);
            const status = await wallStatus(page);
            assert.ok(status.endsWith('. ' + await statusOf(swapped(first, [0, 0], b), 'square', 1)), status);
            await page.close();
        });

        await t.test('the picture, downloaded and on paper, carries the spread\'s line under its legend', async () => {
            const page = await recorded(browser, fileURL(), {acceptDownloads: true});
            await describe(page, {height: 9, width: 9, pieces: [27, 27, 27]});
            await page.getByLabel('Layout').selectOption({label: 'Hexagons'});
            await spreadChoice(page).selectOption({label: 'Over 7 hexagons'});
            await planButton(page).click();
            await answered(page);
            await page.waitForFunction(() => !document.getElementById('download').disabled);
            const {grid} = await shownPlan(page);
            const planner = await loaded;
            const note = await statusOf(grid, 'hexagons', 1);
            const drawn = planner.picture(grid, [], {layout: 'hexagons', note}).svg;
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            assert.strictEqual(fs.readFileSync(await download.path(), 'utf8'), drawn);
            await page.emulateMedia({media: 'print'});
            await page.getByRole('img', {name: /^Quilt plan/}).waitFor();
            // the paper's picture against the same drawing laid out by the browser
            assert.ok(await page.evaluate((svg) => {
                const laid = document.createElement('div');
                laid.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, '');
                return laid.innerHTML === document.getElementById('picture').innerHTML;
            }, drawn));
            await page.close();
        });

        await t.test('the choice is kept in the address, over a reload, for the next visit and in a saved quilt; ' +
            'links from before it open with it off', async () => {
            const page = await recorded(browser, fileURL(), {acceptDownloads: true});
            await describe(page, {height: 8, width: 8, pieces: [16, 16, 16, 16]});
            await page.getByLabel('Layout').selectOption({label: 'Hexagons'});
            await spreadChoice(page).selectOption({label: 'Over 37 hexagons'});
            await page.getByLabel('Plan number').fill('4');
            await planButton(page).click();
            await answered(page);
            assert.match(page.url(), /&l=hexagons&.*&s=3&n=4&g=/);
            const status = await wallStatus(page);
            await page.reload();
            assert.strictEqual(await answered(page), 'The wall as it was left.');
            assert.deepStrictEqual([await spreadChoice(page).inputValue(), await wallStatus(page)], ['3', status]);
            assert.strictEqual(await spreadChoice(page).locator('option:checked').textContent(), 'Over 37 hexagons');
            // the next visit, from the browser's memory
            const visit = await open(page.context(), fileURL());
            assert.deepStrictEqual([await spreadChoice(visit).inputValue(), await wallStatus(visit)], ['3', status]);
            await visit.close();
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = (await loaded).readQuilt(fs.readFileSync(await download.path()));
            assert.match(saved.fragment, /&s=3&n=4&g=/);
            const link = page.url();
            await page.close();
            const reopened = await recorded(browser);
            await reopened.getByLabel('Open quilt').setInputFiles(await download.path());
            assert.strictEqual(await answered(reopened), 'The wall as it was left.');
            assert.deepStrictEqual([await spreadChoice(reopened).inputValue(), await wallStatus(reopened)], ['3', status]);
            await reopened.close();
            for (const [from, to] of [['&s=3', ''], ['&s=3', '&s=0']]) {
                const old = await recorded(browser, link.replace(from, to));
                assert.strictEqual(await answered(old), 'The wall as it was left.');
                assert.deepStrictEqual([await spreadChoice(old).inputValue(), await wallStatus(old)],
                    ['0', 'No block touches a twin'], to);
                assert.doesNotMatch(old.url(), /&s=/);
                await old.close();
            }
        });

        await t.test('a spread in the address that is none is kept as typed and refused at its field', async () => {
            for (const bad of ['7', '', 'two', '02']) {
                const link = fileURL() + '#h=4&w=4&p=4,,&p=4,,&p=4,,&p=4,,&s=' + bad + '&n=5';
                const page = await recorded(browser, link);
                assert.strictEqual(await answered(page), '', bad);
                assert.strictEqual(await page.locator('#spread-error').textContent(), NO_SPREAD, bad);
                assert.strictEqual(await spreadChoice(page).getAttribute('aria-invalid'), 'true', bad);
                assert.strictEqual(await spreadChoice(page).locator('option:checked').textContent(),
                    (bad || 'empty') + ' (no spread)', bad);
                assert.ok(await page.locator('#plan-view').isHidden(), bad);
                assert.match(page.url(), new RegExp(`&s=${bad}&n=5$`));
                await spreadChoice(page).selectOption({label: 'Over 3 x 3 blocks'});
                await planButton(page).click();
                assert.match(await answered(page), /^Planned/, bad);
                assert.deepStrictEqual([await spreadChoice(page).getAttribute('aria-invalid'),
                    await page.locator('#spread-error').textContent()], [null, ''], bad);
                await page.close();
            }
        });

        await t.test('Show pattern N brings its blocks out and dims the others, by the pointer and the keyboard, on hexagons',
            async () => {
                const page = await recorded(browser);
                await describe(page, {height: 7, width: 8, pieces: [14, 14, 14, 14]});
                await page.getByLabel('Layout').selectOption({label: 'Hexagons'});
                await planButton(page).click();
                await answered(page);
                // the picture's colours on the wall
                await page.waitForFunction(() => !document.getElementById('download').disabled);
                const {grid} = await shownPlan(page);
                const at = (p) => {
                    const r = grid.findIndex((row) => row.includes(p));
                    return cell(page, r, grid[r].indexOf(p));
                };
                // the colour painted a little above the centre of a block's cell, clear of its number
                const paint = async (locator) => {
                    const box = await locator.boundingBox();
                    return page.evaluate(([x, y]) => {
                        const canvas = document.querySelector('#wall canvas'), place = canvas.getBoundingClientRect();
                        const k = canvas.width / place.width;
                        return Array.from(canvas.getContext('2d').getImageData(Math.round((x - place.left) * k),
                            Math.round((y - place.top) * k), 1, 1).data.slice(0, 3));
                    }, [box.x + box.width / 2, box.y + box.height * 0.3]);
                };
                const before = {1: await paint(at(1)), 2: await paint(at(2)), 3: await paint(at(3))};
                const lighter = (now, was) => now.every((v, k) => v >= was[k]) && now.some((v, k) => v > was[k] + 30);
                const show = (n) => page.getByRole('button', {name: `Show pattern ${n}`, exact: true});
                const pressed = async () => (await Promise.all([1, 2, 3, 4].map((n) => show(n).getAttribute('aria-pressed'))))
                    .flatMap((v, i) => v === 'true' ? [i + 1] : []);
                await show(2).click();
                assert.deepStrictEqual(await pressed(), [2]);
                assert.deepStrictEqual(await paint(at(2)), before[2]);
                assert.ok(lighter(await paint(at(1)), before[1]) && lighter(await paint(at(3)), before[3]));
                // another takes its place, and a move keeps the others dimmed
                await show(3).click();
                assert.deepStrictEqual(await pressed(), [3]);
                assert.deepStrictEqual(await paint(at(3)), before[3]);
                assert.ok(lighter(await paint(at(2)), before[2]));
                await at(1).click();
                await at(1).click();
                assert.ok(lighter(await paint(at(1)), before[1]));
                // the keyboard: Enter and Space press it and let it go
                await show(3).focus();
                await page.keyboard.press('Enter');
                assert.deepStrictEqual(await pressed(), []);
                assert.deepStrictEqual(await paint(at(1)), before[1]);
                await page.keyboard.press(' ');
                assert.deepStrictEqual(await pressed(), [3]);
                await page.emulateMedia({media: 'print'});
                assert.ok(await show(3).isHidden(), 'not on paper');
                await page.emulateMedia({media: 'screen'});
                await show(3).click();
                assert.deepStrictEqual(await paint(at(2)), before[2]);
                await page.close();
            });
    } finally {
        await browser.close();
    }
});
