// twinspage.test.js: each pattern's own rule for its twins chosen on the page, in Debian's chromium
// by labels and roles: the choice's offer, a background that may touch in twos planned where the
// quilt's rule cannot plan it, the choice kept by the address, a reload and a saved quilt, a rule
// that it does not offer kept as it came (and refused at the field where it is none), and the
// wall's marks and count of a group too large and of twins too close under their own distance
// after a swap, against marks worked out here from the wall's blocks.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, fileURL, openAfresh, planButton, describe, answered, shownPlan} = require('./browser.js');
const {planProblems, within, rowLengths, groupSize} = require('./plans.js');

const BACKGROUND = {height: 8, width: 10, pieces: [40, 10, 10, 10, 10]};
const OFFER = ['As the rules say', 'May touch', 'Touch in twos', 'Touch in threes', 'Touch in fours',
               '1 between', '2 between', '3 between', '4 between'];
const PIECES = BACKGROUND.pieces.map((n) => `p=${n}%2C%2C`).join('&');

const choice = (page, n) => page.getByRole('combobox', {name: `Twins of pattern ${n}`, exact: true});
const offered = (page, n) => choice(page, n).evaluate((s) => [...s.options].map((o) => o.textContent));
const chosen = (page, n) => choice(page, n).evaluate((s) => s.selectedOptions[0].textContent);
const status = (page) => page.locator('#wall-status').textContent();
const message = (field) => field.evaluate((e) => document.getElementById(e.getAttribute('aria-describedby')).textContent);

// The names of the wall's cells, by row and column from 0.
async function names(page) {
    const snapshot = await page.getByRole('grid', {name: /^Quilt wall/}).ariaSnapshot();
    const rows = [];
    for (const [, name] of snapshot.matchAll(/\bgridcell "([^"]*)"/g)) {
        const [, r, c] = /^Row (\d+), column (\d+): /.exec(name);
        (rows[r - 1] = rows[r - 1] || [])[c - 1] = name;
    }
    return rows;
}

// The names that the wall's cells should have on the square grid under the quilt's distance 1 and
// the patterns' own rules twins ({distance, group} or null), worked out from its blocks: with the
// twins too close at the pattern's distance and the group past its most; and how many of each.
function expected(grid, twins) {
    const lengths = rowLengths('square', grid.length, grid[0].length);
    const own = (p) => twins[p - 1] || {distance: 1};
    let close = 0, large = 0;
    const rows = grid.map((row, r) => row.map((p, c) => {
        const said = [], {distance, group} = own(p);
        if (within('square', lengths, r, c, distance).some(([r2, c2]) => grid[r2][c2] === p)) {
            said.push(distance === 1 ? 'touches a twin' : 'is too close to a twin');
            close++;
        }
        const size = groupSize(grid, 'square', r, c);
        if (group && size > group) {
            said.push(`in a group of ${size} touching blocks, more than ${group}`);
            large++;
        }
        return `Row ${r + 1}, column ${c + 1}: pattern ${p}` + said.map((s) => ', ' + s).join('');
    }));
    return {rows, close, large};
}

// The first swap of a block of pattern p with a block of another after which the marks worked
// out for the grid please wanted: {from: [r, c], to: [r2, c2], grid} with the grid after it.
function swapThat(grid, p, twins, wanted) {
    const cells = grid.flatMap((row, r) => row.map((q, c) => [r, c]));
    for (const [r, c] of cells.filter(([r, c]) => grid[r][c] === p))
        for (const [r2, c2] of cells.filter(([r2, c2]) => grid[r2][c2] !== p)) {
            const after = grid.map((row) => row.slice());
            [after[r][c], after[r2][c2]] = [after[r2][c2], after[r][c]];
            if (wanted(expected(after, twins)))
                return {from: [r, c], to: [r2, c2], grid: after};
        }
    throw new Error(`no swap of pattern ${p} does it`);
}

async function swap(page, [from, to]) {
    for (const [r, c] of [from, to])
        await page.getByRole('gridcell', {name: new RegExp(`^Row ${r + 1}, column ${c + 1}: `)}).click();
}

test('each pattern\'s own rule for its twins, chosen on the page', async (t) => {
    const browser = await launch();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quilt-twins-'));
    const fresh = (url = fileURL()) => openAfresh(browser, url, {acceptDownloads: true});
    try {
        await t.test('a background that may touch in twos plans where the quilt\'s rule cannot', async () => {
            const page = await fresh();
            await describe(page, BACKGROUND);
            await page.getByLabel('Plan number').fill('3');
            for (const n of [1, 5])
                assert.deepStrictEqual(await offered(page, n), OFFER);
            await planButton(page).click();
            assert.strictEqual(await answered(page), 'No plan.');
            await choice(page, 1).selectOption({label: 'Touch in twos'});
            // a change of the description like any other: the verdict on the one before goes
            assert.strictEqual(await page.getByRole('alert').textContent(), '');
            assert.match(page.url(), /&t=0%2C2&t=&t=&t=&t=&/);
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const {grid} = await shownPlan(page);
            const twins = [{distance: 0, group: 2}, null, null, null, null];
            assert.deepStrictEqual(planProblems({...BACKGROUND, twins}, grid), []);
            assert.strictEqual(await status(page), 'No block touches a twin; no block in a group too large');
            // back to the quilt's rule, the wall marks the background's blocks where they are
            await choice(page, 1).selectOption({label: 'As the rules say'});
            const marks = expected(grid, [null, null, null, null, null]);
            assert.deepStrictEqual(await names(page), marks.rows);
            assert.strictEqual(await status(page), `${marks.close} blocks touch a twin`);
            assert.strictEqual(await page.locator('#wall-changed').textContent(), '');
            assert.doesNotMatch(page.url(), /&t=/);
        });

        await t.test('the choice is kept by the address, a reload and a saved quilt', async () => {
            const page = await fresh();
            await describe(page, BACKGROUND);
            await choice(page, 1).selectOption({label: 'Touch in fours'});
            await choice(page, 4).selectOption({label: '3 between'});
            assert.match(page.url(), /&t=0%2C4&t=&t=&t=3&t=(&|$)/);
            const want = ['Touch in fours', 'As the rules say', 'As the rules say', '3 between', 'As the rules say'];
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = path.join(folder, 'twins.quilt');
            await download.saveAs(saved);
            await page.reload();
            await page.waitForFunction(() => !document.getElementById('plan').disabled);
            const opened = await fresh();
            await opened.getByLabel('Open quilt').setInputFiles(saved);
            await opened.waitForFunction(() => document.getElementById('width').value === '10');
            for (const [where, shown] of [['after a reload', page], ['from the saved quilt', opened]])
                for (const [i, words] of want.entries())
                    assert.strictEqual(await chosen(shown, i + 1), words, `${where}: pattern ${i + 1}`);
            assert.deepStrictEqual(await offered(page, 1), OFFER);
        });

        await t.test('a rule the choice does not offer is shown and kept as it came', async () => {
            const odd = [40, 10, 10, 10, 9, 1].map((n) => `p=${n}%2C%2C`).join('&');
            const page = await fresh(fileURL() + `#h=8&w=10&${odd}&t=0%2C5&t=&t=&t=&t=&t=7`);
            assert.strictEqual(await chosen(page, 1), 'Touch in fives');
            assert.strictEqual(await chosen(page, 6), '7 between');
            assert.deepStrictEqual(await offered(page, 6), OFFER.concat('7 between'));
            assert.deepStrictEqual(await offered(page, 3), OFFER);
            // another field's change keeps it, and so does choosing another rule and back
            await page.getByLabel('Pieces of pattern 3', {exact: true}).fill('10');
            assert.match(page.url(), /&t=0%2C5&t=&t=&t=&t=&t=7(&|$)/);
            await choice(page, 6).selectOption({label: 'May touch'});
            assert.match(page.url(), /&t=0%2C5&t=&t=&t=&t=&t=0(&|$)/);
            await choice(page, 6).selectOption({label: '7 between'});
            assert.match(page.url(), /&t=0%2C5&t=&t=&t=&t=&t=7(&|$)/);
            // and the plan keeps to them
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const twins = [{distance: 0, group: 5}, null, null, null, null, {distance: 7}];
            assert.deepStrictEqual(planProblems({height: 8, width: 10, pieces: [40, 10, 10, 10, 9, 1], twins},
                                                (await shownPlan(page)).grid), []);

            // what is no rule at all is shown as it came and refused at its choice on Plan
            const bad = await fresh(fileURL() + `#h=8&w=10&${PIECES}&t=17&t=&t=abc&t=&t=`);
            const table = [[1, '17 between', 'Too large: please enter a whole number from 0 to 16.'],
                           [3, 'abc (no rule)', 'Not a whole number: please enter a whole number from 0 to 16.']];
            for (const [n, words] of table)
                assert.strictEqual(await chosen(bad, n), words);
            await planButton(bad).click();
            for (const [n, words, text] of table) {
                assert.strictEqual(await choice(bad, n).getAttribute('aria-invalid'), 'true', words);
                assert.strictEqual(await message(choice(bad, n)), text, words);
            }
            assert.strictEqual(await bad.locator('[aria-invalid]').count(), table.length);
            assert.ok(await bad.locator('#plan-view').isHidden(), 'no plan');
        });

        await t.test('a swap that makes a group too large or brings twins too close is marked and counted', async () => {
            const page = await fresh();
            await describe(page, BACKGROUND);
            await page.getByLabel('Plan number').fill('7');
            await choice(page, 1).selectOption({label: 'Touch in threes'});
            await choice(page, 5).selectOption({label: '2 between'});
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const twins = [{distance: 0, group: 3}, null, null, null, {distance: 2}];
            const {grid} = await shownPlan(page);
            assert.deepStrictEqual(planProblems({...BACKGROUND, twins}, grid), []);
            assert.strictEqual(await status(page), 'No block touches a twin; no block in a group too large');
            // a group too large alone, then twins of pattern 5 too close by its own distance
            const wanted = {1: (m) => m.large > 0 && m.close === 0,
                            5: (m) => m.rows.flat().some((name) => name.endsWith(': pattern 5, is too close to a twin'))};
            let now = grid;
            for (const p of [1, 5]) {
                const move = swapThat(now, p, twins, wanted[p]);
                await swap(page, [move.from, move.to]);
                now = move.grid;
                const marks = expected(now, twins);
                assert.deepStrictEqual(await names(page), marks.rows, `after the swap of pattern ${p}`);
                const counts = /^(\w+) blocks? .* a twin; (\w+) blocks? in a group too large$/.exec(await status(page));
                assert.deepStrictEqual(counts && counts.slice(1).map((n) => n === 'No' ? 0 : Number(n)),
                                       [marks.close, marks.large], await status(page));
            }
            const words = (await names(page)).flat().join('\n');
            assert.match(words, /: pattern 1, in a group of \d+ touching blocks, more than 3$/m);
            assert.match(words, /: pattern 5, is too close to a twin$/m);
        });
    } finally {
        await browser.close();
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
