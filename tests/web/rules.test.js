// rules.test.js: the quilter's rules in the page's form, and the rows to sew, in Debian's chromium
// through their labels and roles: the rules reach the plan, bad ones are marked at their fields,
// the address keeps them (and links from before them open as they did), and the rows' ticks.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {library} = require('./library.js');
const {launch, fileURL, open, planButton, describe, answered, openAfresh} = require('./browser.js');

// Fills in the rules: distance, families (each pattern's family name, in order) and panels
// ([top, left, bottom, right] each), leaving alone what is not given.
async function rules(page, {distance, families, panels}) {
    if (distance !== undefined)
        await page.getByLabel('Blocks between twins').fill(String(distance));
    for (const [i, name] of (families || []).entries())
        await page.getByLabel(`Family of pattern ${i + 1}`, {exact: true}).fill(name);
    for (const [k, sides] of (panels || []).entries()) {
        if (await page.getByRole('button', {name: `Remove panel ${k + 1}`, exact: true}).count() === 0)
            await page.getByRole('button', {name: 'Add panel'}).click();
        for (const [s, side] of ['First row', 'First column', 'Last row', 'Last column'].entries())
            await page.getByLabel(`${side} of panel ${k + 1}`, {exact: true}).fill(String(sides[s]));
    }
}

// The plan's text as rows of pattern numbers, 0 for the blanks of a cell without a block.
async function textGrid(page) {
    const text = await page.getByLabel('The plan as text').inputValue();
    return text.split('\n').slice(2).filter((line) => line !== '')
        .map((line) => line.match(/\d+ | {3}/g).map((cell) => Number(cell.trim()) || 0));
}

// What is wrong with grid for the description, found apart from the page: its shape, the counts,
// the panels' cells blank and no others, and no two blocks of a pattern or of a family (by name,
// trimmed, in any case) within the distance, as a king moves.
function problems(grid, {height, width, pieces, distance = 1, families = [], panels = []}) {
    if (grid.length !== height || grid.some((row) => row.length !== width))
        return [`not ${height} x ${width}`];
    const kin = pieces.map((_, i) => (families[i] || '').trim().toLowerCase() || 'pattern ' + (i + 1));
    const found = [], counts = pieces.map(() => 0), blocks = [];
    grid.forEach((row, r) => row.forEach((p, c) => {
        const hole = panels.some(([t, l, b, x]) => t <= r + 1 && r + 1 <= b && l <= c + 1 && c + 1 <= x);
        if (hole !== (p === 0))
            found.push(`row ${r + 1}, column ${c + 1} holds ${p}`);
        if (p > 0) {
            counts[p - 1]++;
            blocks.push([r, c, kin[p - 1]]);
        }
    }));
    if (counts.join() !== pieces.join())
        found.push(`counts ${counts}, not ${pieces}`);
    for (const [i, [r, c, k]] of blocks.entries())
        for (const [r2, c2, k2] of blocks.slice(i + 1))
            if (k === k2 && Math.max(Math.abs(r - r2), Math.abs(c - c2)) <= distance)
                found.push(`${k} at (${r}, ${c}) and (${r2}, ${c2})`);
    return found;
}

// The text of the message that describes a field.
function message(field) {
    return field.evaluate((e) => document.getElementById(e.getAttribute('aria-describedby').split(' ').pop()).textContent);
}

const SIDES = ['First row', 'First column', 'Last row', 'Last column'];

test('the rules in the form', async (t) => {
    const browser = await launch();
    const fresh = (url) => openAfresh(browser, url);
    try {
        await t.test('the rules from the form reach the plan', async () => {
            const page = await fresh();
            const table = [
                {height: 6, width: 6, pieces: Array(12).fill(3), families: ['Reds', 'reds ', 'Blues', ' BLUES', 'blues']},
                {height: 9, width: 9, pieces: [9, 8, 8, 8, 8, 8, 8, 8, 8, 8], distance: 2},
                {height: 6, width: 6, pieces: Array(8).fill(4), panels: [[2, 2, 3, 3]]},
                {height: 8, width: 8, pieces: [3, 3, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5], distance: 2, families: ['x', 'X'],
                    panels: [[1, 1, 1, 1], [1, 8, 1, 8], [8, 1, 8, 1], [8, 8, 8, 8]]},
            ];
            for (const d of table) {
                const what = JSON.stringify(d);
                await describe(page, {...d, pieces: d.pieces.map(() => 0)});
                await rules(page, {distance: d.distance || 1, families: d.pieces.map((_, i) => (d.families || [])[i] || ''),
                    panels: d.panels});
                // sharing out gives each pattern of these its share of the cells that hold a block
                await page.getByRole('button', {name: 'Share evenly'}).click();
                const blocks = d.pieces.reduce((a, b) => a + b);
                assert.strictEqual(await page.locator('#sum').textContent(), `${blocks} of ${blocks} blocks`, what);
                for (const [i, n] of d.pieces.entries())
                    await page.getByLabel(`Pieces of pattern ${i + 1}`, {exact: true}).fill(String(n));
                for (const seed of ['1', '2']) {
                    await page.getByLabel('Plan number').fill(seed);
                    await planButton(page).click();
                    assert.match(await answered(page), /^Planned/, what + ': ' + await page.locator('#verdict').textContent());
                    assert.deepStrictEqual(problems(await textGrid(page), d), [], what + ' plan ' + seed);
                }
                for (let k = (d.panels || []).length; k > 0; k--)
                    await page.getByRole('button', {name: `Remove panel ${k}`, exact: true}).click();
            }
            // a panel's cells print as the blanks of a number
            await describe(page, {height: 2, width: 3, pieces: [2, 2]});
            await rules(page, {distance: 1, families: ['', ''], panels: [[1, 2, 2, 2]]});
            await planButton(page).click();
            await answered(page);
            const lines = (await page.getByLabel('The plan as text').inputValue()).split('\n');
            assert.deepStrictEqual(lines.slice(2, 4).map((line) => line.slice(3, 6)), ['   ', '   ']);
            await page.close();
        });

        await t.test('a bad rule is marked at its field and starts no search', async () => {
            const page = await fresh();
            const ask = (from, to) => `please enter a whole number from ${from} to ${to}.`;
            const table = [  // [entries, the field marked, its message]
                [[['Blocks between twins', '0']], 'Blocks between twins', 'Too small: ' + ask(1, 16)],
                [[['Blocks between twins', 'two']], 'Blocks between twins', 'Not a whole number: ' + ask(1, 16)],
                [[['Blocks between twins', '17']], 'Blocks between twins', 'Too large: ' + ask(1, 16)],
                [[['First row of panel 1', '0']], 'First row of panel 1', 'Too small: ' + ask(1, 4)],
                [[['First column of panel 1', '']], 'First column of panel 1', 'Empty: ' + ask(1, 5)],
                [[['Last row of panel 1', '5']], 'Last row of panel 1', 'Too large: ' + ask(1, 4)],
                [[['Last column of panel 1', '-2']], 'Last column of panel 1', 'Negative: ' + ask(1, 5)],
                [[['First row of panel 1', '3'], ['Last row of panel 1', '2']], 'Last row of panel 1', 'Too small: ' + ask(3, 4)],
                [[['First column of panel 1', '5'], ['Last column of panel 1', '4']], 'Last column of panel 1',
                    'Too small: ' + ask(5, 5)],
            ];
            await describe(page, {height: 4, width: 5, pieces: [5, 5, 5, 4]});
            for (const [entries, label, text] of table) {
                await rules(page, {distance: 1, panels: [[1, 1, 1, 1]]});
                for (const [entry, value] of entries)
                    await page.getByLabel(entry, {exact: true}).fill(value);
                await planButton(page).click();
                const field = page.getByLabel(label, {exact: true});
                assert.strictEqual(await field.getAttribute('aria-invalid'), 'true', label);
                assert.ok(await field.evaluate((e) => e === document.activeElement), label);
                assert.strictEqual(await message(field), text, label);
                assert.strictEqual(await page.locator('[aria-invalid]').count(), 1, label);
                assert.strictEqual(await page.getByRole('status').textContent(), '', label);
                assert.ok(await page.getByLabel('The plan as text').isHidden(), label);
            }
            // a bad panel is marked by Share evenly too, and a good one plans
            await page.getByLabel('Last row of panel 1', {exact: true}).fill('9');
            await page.getByRole('button', {name: 'Share evenly'}).click();
            assert.strictEqual(await page.getByLabel('Last row of panel 1', {exact: true}).getAttribute('aria-invalid'), 'true');
            await rules(page, {panels: [[1, 1, 1, 1]]});
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            assert.strictEqual(await page.locator('[aria-invalid]').count(), 0);
            await page.close();
        });

        await t.test('errors that the planner gives are marked at the fields they name', async () => {
            // the worker answers a description at distance 7 with errors of every field, before the engine sees it
            const context = await browser.newContext();
            await context.addInitScript(() => {
                const answer = `self.addEventListener('message', function (event) {
                    if (String(event.data.description.distance) !== '7')
                        return;
                    event.stopImmediatePropagation();
                    self.postMessage({id: event.data.id, status: 'bad', reason: 'D', engineMs: 0, errors: [
                        {field: 'distance', message: 'D'}, {field: 'families', index: 1, message: 'F'},
                        {field: 'fixed', row: 4, column: 0, message: 'X'}]});
                });
                `;
                const Real = window.Blob;
                window.Blob = class extends Real {
                    constructor(parts, options) {
                        const worker = parts && parts.length === 1 && String(parts[0]).endsWith('.serve(self);');
                        super(worker ? [answer, parts[0]] : parts, options);
                    }
                };
            });
            const page = await open(context, fileURL());
            await describe(page, {height: 6, width: 6, pieces: [6, 6, 6, 6, 5, 5]});
            await rules(page, {distance: 7, families: ['', 'b', 'a', 'B', 'A'], panels: [[1, 1, 1, 1], [5, 1, 5, 2]]});
            await planButton(page).click();
            assert.strictEqual(await answered(page), 'No plan.');
            const table = [['Blocks between twins', 'D'], ['Family of pattern 3', 'F'], ['First row of panel 2', 'X']];
            for (const [label, text] of table) {
                const field = page.getByLabel(label, {exact: true});
                assert.strictEqual(await field.getAttribute('aria-invalid'), 'true', label);
                assert.strictEqual(await message(field), text, label);
            }
            assert.strictEqual(await page.locator('[aria-invalid]').count(), table.length);
            await context.close();
        });

        await t.test('the address and the browser keep the rules, and links from before them open as they did', async () => {
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            const d = {height: 8, width: 8, pieces: [3, 3, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5], distance: 2,
                families: [' Moss', '', 'moss'], panels: [[1, 1, 1, 1], [1, 8, 1, 8], [8, 1, 8, 1], [8, 8, 8, 8]]};
            await describe(page, d);
            await rules(page, d);
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const grid = await textGrid(page);
            assert.deepStrictEqual(problems(grid, d), []);
            const address = page.url();
            assert.match(address, /&d=2&f=\+Moss&f=&f=moss(&f=){9}&x=1%2C1%2C1%2C1&x=1%2C8%2C1%2C8&x=8%2C1%2C8%2C1&x=8%2C8%2C8%2C8&n=\d+&g=[\w-]+$/);
            await page.close();

            for (const url of [address, fileURL()]) {
                const again = await open(context, url);
                // the address holds the wall too, and gives it back as it was
                if (url === address)
                    assert.strictEqual(await answered(again), 'The wall as it was left.');
                assert.strictEqual(await again.getByLabel('Blocks between twins').inputValue(), '2', url);
                assert.strictEqual(await again.getByLabel('Family of pattern 1', {exact: true}).inputValue(), ' Moss', url);
                assert.strictEqual(await again.getByLabel('Family of pattern 3', {exact: true}).inputValue(), 'moss', url);
                for (const [s, side] of SIDES.entries())
                    assert.strictEqual(await again.getByLabel(`${side} of panel 2`, {exact: true}).inputValue(),
                        String(d.panels[1][s]), url);
                if (url === address)
                    assert.deepStrictEqual(await textGrid(again), grid);
                await again.close();
            }

            // a link from before the rules: no rules, and the plan it always gave
            const old = await open(context, fileURL() + '#h=4&w=5&p=4,,&p=4,,&p=4,,&p=4,,&p=4,,&n=2010');
            assert.match(await answered(old), /^Planned/);
            const planner = await library().planner.load();
            assert.deepStrictEqual(await textGrid(old), planner.plan({height: 4, width: 5, pieces: [4, 4, 4, 4, 4], seed: 2010}).grid);
            assert.strictEqual(await old.getByLabel('Blocks between twins').inputValue(), '1');
            assert.strictEqual(await old.getByLabel('Family of pattern 5', {exact: true}).inputValue(), '');
            assert.strictEqual(await old.getByRole('button', {name: /^Remove panel/}).count(), 0);
            assert.strictEqual(await old.locator('#sum').textContent(), '20 of 20 blocks');
            await old.close();
            await context.close();

            // a link with bad rules opens with them in their fields, and marks them instead of planning
            const bad = await fresh(fileURL() + '#h=4&w=5&p=10,,&p=10,,&d=x&f=a&f=A&x=0,1,9&n=1');
            await bad.waitForFunction(() => document.querySelectorAll('[aria-invalid]').length > 0);
            assert.strictEqual(await bad.getByLabel('Blocks between twins').inputValue(), 'x');
            assert.strictEqual(await bad.getByLabel('Family of pattern 2', {exact: true}).inputValue(), 'A');
            const marked = await bad.locator('[aria-invalid]').evaluateAll((fields) => fields.map((e) => e.labels[0].textContent.trim()));
            assert.deepStrictEqual(marked, ['Blocks between twins', 'First row of panel 1', 'Last row of panel 1',
                'Last column of panel 1']);
            assert.strictEqual(await bad.getByLabel('First column of panel 1', {exact: true}).inputValue(), '1');
            assert.strictEqual(await bad.getByRole('status').textContent(), '');
            await bad.close();
        });

        await t.test('the rows to sew: each row\'s blocks, and ticks kept for their plan alone', async () => {
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await describe(page, {height: 4, width: 5, pieces: [5, 5, 4, 4]});
            await rules(page, {distance: 1, panels: [[2, 2, 3, 2]]});
            await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Moss batik');
            await page.getByLabel('Fabric of pattern 3', {exact: true}).fill('Sky, pale');
            await page.getByLabel('Plan number').fill('3');
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const names = ['Moss batik', '', 'Sky, pale', ''];
            const rows = page.getByRole('region', {name: 'Rows to sew'}).getByRole('listitem');
            const words = (await textGrid(page)).map((row, r) => `Row ${r + 1}: ` +
                row.map((p) => (p ? [p, names[p - 1]].filter(Boolean).join(' ') : '— (no block)')).join(', '));
            assert.deepStrictEqual(await rows.locator('.blocks').allTextContents(), words);
            assert.match(words[1], /^Row 2: \d[^,]*, — \(no block\), /);

            const ticked = async (p) => Promise.all([1, 2, 3, 4].map((r) => p.getByRole('checkbox', {name: `Row ${r} sewn`}).isChecked()));
            await page.getByRole('checkbox', {name: 'Row 2 sewn'}).check();
            await page.getByRole('checkbox', {name: 'Row 4 sewn'}).check();
            await page.getByRole('checkbox', {name: 'Row 4 sewn'}).uncheck();
            await page.getByRole('checkbox', {name: 'Row 3 sewn'}).check();
            await page.reload();
            assert.strictEqual(await answered(page), 'The wall as it was left.');
            assert.deepStrictEqual(await ticked(page), [false, true, true, false]);
            // a swap on the wall renews the rows it changes, whose ticks then no longer hold; Undo
            // gives back the rows as they were ticked
            const cell = (r, c) => page.getByRole('gridcell', {name: new RegExp(`^Row ${r}, column ${c}: pattern`)});
            const before = await rows.locator('.blocks').allTextContents();
            // a block of row 3 of another pattern than the first block's, so that the swap shows
            const shown = await textGrid(page);
            const other = shown[2].findIndex((p) => p && p !== shown[0][0]) + 1;
            await cell(1, 1).click();
            await cell(3, other).click();
            const swapped = await textGrid(page);
            assert.strictEqual(await rows.locator('.blocks').first().textContent(),
                `Row 1: ${swapped[0].map((p) => [p, names[p - 1]].filter(Boolean).join(' ')).join(', ')}`);
            const after = await rows.locator('.blocks').allTextContents();
            assert.deepStrictEqual([after[1], after[3]], [before[1], before[3]]);
            assert.notStrictEqual(after[2], before[2]);
            assert.deepStrictEqual(await ticked(page), [false, true, false, false]);
            await page.getByRole('button', {name: 'Undo'}).click();
            await page.waitForFunction((rows) => Array.from(document.querySelectorAll('.sew-rows .blocks'),
                (b) => b.textContent).join('\n') === rows, before.join('\n'));
            assert.deepStrictEqual(await ticked(page), [false, true, true, false]);
            // a new fabric name keeps the ticks; another plan starts unticked, and the first comes back ticked
            await page.getByLabel('Fabric of pattern 2', {exact: true}).fill('Rust');
            await page.getByLabel('Fabric of pattern 2', {exact: true}).press('Tab');
            assert.match(await rows.nth(0).locator('.blocks').textContent(), /Rust|^Row 1: [13]/);
            assert.deepStrictEqual(await ticked(page), [false, true, true, false]);
            await page.getByRole('button', {name: 'Another plan'}).click();
            await answered(page);
            assert.deepStrictEqual(await ticked(page), [false, false, false, false]);
            await page.getByLabel('Plan number').fill('3');
            await planButton(page).click();
            await answered(page);
            assert.deepStrictEqual(await ticked(page), [false, true, true, false]);

            // Print rows prints the rows alone; Print after it the whole printout, the plan's head
            // and picture with the rows
            await page.evaluate(() => { window.print = () => {}; });
            await page.getByRole('button', {name: 'Print rows'}).click();
            await page.emulateMedia({media: 'print'});
            assert.ok(await rows.nth(3).isVisible());
            for (const hidden of [page.locator('#picture'), page.locator('#summary'), page.getByRole('button', {name: 'Print rows'}),
                page.getByLabel('Height'), page.getByLabel('The plan as text')])
                assert.ok(await hidden.isHidden());
            await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
            // the page draws the picture and the head onto the paper as each print begins
            await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
            for (const shown of [page.locator('#picture'), page.getByText(/^Plan number \d+$/), rows.nth(3)])
                assert.ok(await shown.isVisible());
            await page.emulateMedia({media: 'screen'});

            // a quilt with one arrangement only: another plan of the same blocks starts unticked too
            await describe(page, {height: 1, width: 3, pieces: [2, 1]});
            await page.getByRole('button', {name: 'Remove panel 1', exact: true}).click();
            await planButton(page).click();
            await answered(page);
            await page.getByRole('checkbox', {name: 'Row 1 sewn'}).check();
            await page.getByRole('button', {name: 'Another plan'}).click();
            await answered(page);
            assert.deepStrictEqual(await textGrid(page), [[1, 2, 1]]);
            assert.ok(!await page.getByRole('checkbox', {name: 'Row 1 sewn'}).isChecked());
            await context.close();
        });
    } finally {
        await browser.close();
    }
});
