// page.test.js: the page in Debian's chromium, used as a person uses it, by labels and roles,
// opened from disk and from a server. QUILTSVG names the picture program (default ./quiltsvg).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {library} = require('./library.js');
const {launch, serve, fileURL, open, planButton, describe, answered, shownPlan} = require('./browser.js');

const ROOT = path.join(__dirname, '..', '..');
const QUILTSVG = process.env.QUILTSVG || path.join(ROOT, 'quiltsvg');

// What is wrong with a grid for the description, or '' when it is a valid plan.
function problems(grid, {height, width, pieces}) {
    if (grid.length !== height || grid.some((row) => row.length !== width))
        return `not ${height} x ${width}`;
    const count = pieces.map(() => 0);
    for (let r = 0; r < height; r++)
        for (let c = 0; c < width; c++) {
            count[grid[r][c] - 1]++;
            for (const [dr, dc] of [[0, 1], [1, -1], [1, 0], [1, 1]])
                if (grid[r + dr] && grid[r + dr][c + dc] === grid[r][c])
                    return `pattern ${grid[r][c]} touches itself at (${r}, ${c})`;
        }
    return count.every((n, i) => n === pieces[i]) ? '' : `counts ${count}, not ${pieces}`;
}

const TEN = {height: 12, width: 11, pieces: [14, 14, 13, 13, 13, 13, 13, 13, 13, 13]};

// A description that passes the page's checks and that the tests make endless: in a context set up
// by stallOn, the source of every worker that the page makes starts with a handler that spins for
// good on a job that asks for it, before the engine sees it. So Cancel is tried on a search that
// is still running, however fast the engine has become.
const ENDLESS = {height: 17, width: 5, pieces: [27, 22, 19, 12, 3, 2]};

function stallOn(context, d) {
    return context.addInitScript((key) => {
        const stall = `self.addEventListener('message', function (event) {
            var d = event.data.description;
            if (JSON.stringify([+d.height, +d.width, d.pieces.map(Number)]) === ${JSON.stringify(key)})
                for (;;);
        });
        `;
        const Real = window.Blob;
        const worker = (parts) => parts.length === 1 && typeof parts[0] === 'string' && parts[0].endsWith('.serve(self);');
        window.Blob = class extends Real {
            constructor(parts, options) {
                super(parts && worker(parts) ? [stall, parts[0]] : parts, options);
            }
        };
    }, JSON.stringify([d.height, d.width, d.pieces]));
}

test('the page', async (t) => {
    const server = await serve();
    const browser = await launch();
    try {
        // each test in a context of its own, with nothing remembered from the others
        const fresh = async (url) => {
            const context = await browser.newContext({acceptDownloads: true});
            await stallOn(context, ENDLESS);
            return open(context, url);
        };
        const origins = {'from disk': fileURL(), 'from a server': server.url};

        for (const [where, url] of Object.entries(origins)) {
            await t.test(`${where}: a description typed and planned with Enter gives a valid plan`, async () => {
                const page = await fresh(url);
                const d = {height: 6, width: 7, pieces: [9, 9, 8, 8, 4, 4]};
                await describe(page, d);
                await page.getByLabel('Pieces of pattern 6', {exact: true}).press('Enter');
                assert.match(await answered(page), /^Planned in/);
                const shown = await shownPlan(page);
                assert.strictEqual(problems(shown.grid, d), '');
                assert.strictEqual(await page.getByRole('grid', {name: 'Quilt wall, 6 x 7 blocks'}).count(), 1);
                assert.strictEqual(await page.getByLabel('Plan number').inputValue(), String(shown.seed));
                await page.close();
            });
        }

        await t.test('another plan differs, and a plan number gives its plan again, as in node', async () => {
            const page = await fresh(fileURL());
            await describe(page, TEN);
            await planButton(page).click();
            await answered(page);
            const first = await shownPlan(page);
            await page.getByRole('button', {name: 'Another plan'}).click();
            await answered(page);
            const second = await shownPlan(page);
            assert.strictEqual(problems(second.grid, TEN), '');
            assert.notStrictEqual(second.seed, first.seed);
            assert.notDeepStrictEqual(second.grid, first.grid);
            await page.getByLabel('Plan number').fill(String(first.seed));
            await planButton(page).click();
            await answered(page);
            assert.deepStrictEqual(await shownPlan(page), first);
            const planner = await library().planner.load();
            assert.deepStrictEqual(planner.plan({...TEN, seed: first.seed}).grid, first.grid);
            await page.close();
        });

        await t.test('verdicts in the console\'s words', async () => {
            const page = await fresh(fileURL());
            // each with what would plan, said under the reason where there is something
            const table = [
                [{height: 3, width: 3, pieces: [4, 4, 1]}, 'No arrangement is possible: patterns 1 and 2 have 8 ' +
                    'pieces together, but a quilt of 3 x 3 blocks holds at most 6 blocks of two patterns without ' +
                    'two of a pattern touching.', '9 of 9 blocks', "Let pattern 1's twins touch in pairs: that plans."],
                [{height: 3, width: 7, pieces: [8, 5, 5, 2, 1]}, 'No arrangement is possible: every way of laying ' +
                    'out these pieces on a quilt of 3 x 7 blocks puts two blocks of a pattern side by side or ' +
                    'corner to corner.', '21 of 21 blocks',
                    'Give pattern 1 at most 7 pieces, sharing the other piece among the other patterns: that plans.'],
                [{height: 2, width: 3, pieces: [3, 2]}, 'The quilt size is 6, but you specified a total number of 5 ' +
                    'pieces: 1 piece missing.', '5 of 6 blocks: 1 to go', ''],
                [{height: 2, width: 3, pieces: [3, 2, 4]}, 'The quilt size is 6, but you specified a total number ' +
                    'of 9 pieces: 3 pieces too many.', '9 of 6 blocks: 3 too many', ''],
            ];
            for (const [d, reason, sum, hint] of table) {
                await describe(page, d);
                assert.strictEqual(await page.locator('#sum').textContent(), sum);
                await planButton(page).click();
                assert.strictEqual(await answered(page), 'No plan.');
                assert.strictEqual(await page.getByRole('alert').textContent(), reason);
                assert.strictEqual(await page.locator('#what-would-plan').textContent(), hint);
                assert.strictEqual(await page.locator('#what-would-plan').isVisible(), hint !== '');
                assert.ok(await page.getByLabel('The plan as text').isHidden());
            }
            await page.close();
        });

        await t.test('a bad entry is marked at its field and starts no search', async () => {
            const page = await fresh(fileURL());
            const side = (name) => `${name}: please enter a whole number of blocks, from 1 to 250.`;
            const table = [
                ['Height', '', side('Height')],
                ['Width', 'ten', side('Width')],
                ['Width', '2.5', side('Width')],
                ['Height', '0', 'Height: at least 1 block.'],
                ['Height', '251', 'Height: at most 250 blocks.'],
                ['Pieces of pattern 2', '-3', 'Pieces of pattern 2: at least 0 pieces.'],
                ['Pieces of pattern 3', '99999999999', 'Pieces of pattern 3: at most 124501 pieces.'],
                ['Plan number', '4294967296', 'Too large: please enter a whole number from 0 to 4294967295.'],
            ];
            for (const [label, entry, message] of table) {
                await describe(page, {height: 2, width: 3, pieces: [1, 1, 2, 1, 1]});
                await page.getByLabel('Plan number').fill('');
                await page.getByLabel(label, {exact: true}).fill(entry);
                await planButton(page).click();
                const field = page.getByLabel(label, {exact: true});
                assert.strictEqual(await field.getAttribute('aria-invalid'), 'true', label);
                assert.strictEqual(await field.evaluate((e) => e === document.activeElement), true, label);
                const described = await field.evaluate((e) => document.getElementById(
                    e.getAttribute('aria-describedby').split(' ').pop()).textContent);
                assert.strictEqual(described, message, label);
                assert.strictEqual(await page.getByRole('status').textContent(), '', label);
                assert.ok(await page.getByLabel('The plan as text').isHidden(), label);
            }
            await page.getByLabel('Plan number').fill('');
            // a quilt past the largest is refused at the field, and Share evenly shares nothing out
            await describe(page, {height: 70000, width: 5000, pieces: [1, 1]});
            await page.getByRole('button', {name: 'Share evenly'}).click();
            assert.strictEqual(await page.getByLabel('Pieces of pattern 1', {exact: true}).inputValue(), '1');
            assert.strictEqual(await page.locator('#height-error').textContent(), 'Height: at most 250 blocks.');
            assert.strictEqual(await page.locator('#width-error').textContent(), 'Width: at most 250 blocks.');
            await planButton(page).click();
            assert.strictEqual(await page.getByLabel('Height', {exact: true}).getAttribute('aria-invalid'), 'true');
            await describe(page, {height: 2, width: 3, pieces: [1, 1, 2, 1, 1]});
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            assert.strictEqual(await page.locator('[aria-invalid]').count(), 0);
            await page.close();
        });

        await t.test('Cancel ends a long search at once, and the page answers meanwhile', async () => {
            const page = await fresh(fileURL());
            await describe(page, ENDLESS);
            await planButton(page).click();
            await page.waitForFunction(() => /^\d+\.\d s$/.test(document.getElementById('elapsed').textContent));
            assert.strictEqual(await page.getByRole('status').textContent(), 'Working on the plan…');
            await page.getByRole('button', {name: 'Add pattern'}).click();
            assert.strictEqual(await page.getByLabel('Pieces of pattern 7', {exact: true}).inputValue(), '0');
            assert.ok(await planButton(page).isDisabled());
            await page.getByRole('button', {name: 'Cancel'}).click();
            assert.match(await page.getByRole('status').textContent(), /^Cancelled after \d+\.\d s\.$/);
            assert.ok(await page.getByRole('button', {name: 'Cancel'}).isDisabled());
            await describe(page, TEN);
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            assert.strictEqual(problems((await shownPlan(page)).grid, TEN), '');
            await page.close();
        });

        await t.test('with the keyboard alone: plan, cancel, and plan again', async () => {
            const page = await fresh(fileURL());
            await describe(page, ENDLESS);
            const focused = () => page.evaluate(() => document.activeElement.textContent || document.activeElement.id);
            await page.getByLabel('Plan number').focus();
            await page.keyboard.press('Tab');
            assert.strictEqual(await focused(), 'Plan');
            await page.keyboard.press('Space');
            assert.strictEqual(await focused(), 'Cancel');
            await page.keyboard.press('Enter');
            assert.match(await page.getByRole('status').textContent(), /^Cancelled/);
            assert.strictEqual(await focused(), 'Plan');
            // retype the description field by field, moving on with Tab: height, width, then each
            // pattern's pieces, past the rest of its row (colour, name, family, Remove button and
            // so on); Enter in the last field plans
            const d = {height: 3, width: 5, pieces: [5, 4, 3, 1, 1, 1]};
            const entries = [d.height, d.width, ...d.pieces];
            const fields = ['Height', 'Width', ...d.pieces.map((_, i) => `Pieces of pattern ${i + 1}`)];
            await page.getByLabel('Height').focus();
            for (const [k, entry] of entries.entries()) {
                await page.keyboard.press('Control+A');
                await page.keyboard.type(String(entry));
                const next = k + 1 < fields.length && page.getByLabel(fields[k + 1], {exact: true});
                for (let tab = 0; next && tab < 10 && !await next.evaluate((e) => e === document.activeElement); tab++)
                    await page.keyboard.press('Tab');
            }
            await page.keyboard.press('Enter');
            assert.match(await answered(page), /^Planned/);
            assert.strictEqual(problems((await shownPlan(page)).grid, d), '');
            await page.close();
        });

        await t.test('the downloaded SVG is well-formed and quiltsvg\'s picture of the grid', async () => {
            const page = await fresh(fileURL());
            await describe(page, TEN);
            await planButton(page).click();
            await answered(page);
            const shown = await shownPlan(page);
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quiltweb')), download.suggestedFilename());
            try {
                await download.saveAs(file);
                execFileSync('xmllint', ['--noout', file]);
                const theirs = execFileSync(QUILTSVG, {input: shown.text});
                assert.ok(fs.readFileSync(file).equals(theirs), 'the download differs from quiltsvg\'s picture');
                assert.strictEqual(download.suggestedFilename(), `quilt-plan-${shown.seed}.svg`);
            } finally {
                fs.rmSync(path.dirname(file), {recursive: true, force: true});
            }
            await page.close();
        });

        await t.test('chosen colours and fabric names reach the picture, its legend and quiltsvg', async () => {
            const page = await fresh(fileURL());
            const d = {height: 4, width: 4, pieces: [4, 4, 4, 4]};
            await describe(page, d);
            await page.getByLabel('Colour of pattern 2', {exact: true}).fill('#123456');
            await page.getByLabel('Fabric of pattern 3', {exact: true}).fill('Navy & white <stripe>');
            await planButton(page).click();
            await answered(page);
            const shown = await shownPlan(page);
            const picked = await page.getByLabel('Colour of pattern 3', {exact: true}).inputValue();
            const fabrics = path.join(os.tmpdir(), `quiltweb-fabrics-${process.pid}`);
            try {
                fs.writeFileSync(fabrics, `2 #123456\n3 ${picked} Navy & white <stripe>\n`);
                const theirs = execFileSync(QUILTSVG, ['-f', fabrics], {input: shown.text}).toString();
                const [download] = await Promise.all([page.waitForEvent('download'),
                    page.getByRole('button', {name: 'Download SVG'}).click()]);
                const svg = fs.readFileSync(await download.path(), 'utf8');
                assert.strictEqual(svg, theirs);
                assert.match(svg, /fill="#123456"/);
                assert.match(svg, />Pattern 3, Navy &amp; white &lt;stripe&gt;: 4 blocks</);
            } finally {
                fs.rmSync(fabrics, {force: true});
            }
            await page.close();
        });

        await t.test('on paper, the picture with its legend, without the form and the wall', async () => {
            const page = await fresh(fileURL());
            await describe(page, TEN);
            await planButton(page).click();
            await answered(page);
            await page.emulateMedia({media: 'print'});
            for (const hidden of [page.getByLabel('Height'), planButton(page), page.getByLabel('The plan as text'),
                page.getByRole('button', {name: 'Download SVG'}), page.locator('#plan-number')])
                assert.ok(await hidden.isHidden());
            const picture = page.getByRole('img', {name: 'Quilt plan, 12 x 11 blocks'});
            await picture.waitFor();
            assert.ok(await picture.getByText('Pattern 10: 13 blocks').isVisible());
            await page.close();
        });

        await t.test('the address and the browser keep the description', async () => {
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await describe(page, TEN);
            await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Red, dotted & #1');
            await page.getByLabel('Colour of pattern 4', {exact: true}).fill('#abcdef');
            await planButton(page).click();
            await answered(page);
            const shown = await shownPlan(page);
            const address = page.url();
            await page.close();

            const again = await open(context, address);
            assert.strictEqual(await answered(again), 'The wall as it was left.');
            assert.deepStrictEqual(await shownPlan(again), shown);
            assert.strictEqual(await again.getByLabel('Fabric of pattern 1', {exact: true}).inputValue(), 'Red, dotted & #1');
            assert.strictEqual(await again.getByLabel('Colour of pattern 4', {exact: true}).inputValue(), '#abcdef');
            await again.close();

            const plain = await open(context, fileURL());
            assert.strictEqual(await plain.getByLabel('Pieces of pattern 10', {exact: true}).inputValue(), '13');
            assert.strictEqual(await plain.getByLabel('Fabric of pattern 1', {exact: true}).inputValue(), 'Red, dotted & #1');
            assert.strictEqual(await plain.getByLabel('Plan number').inputValue(), String(shown.seed));
            await plain.close();
        });

        await t.test('sharing, adding and removing patterns, and every control labelled', async () => {
            const page = await fresh(server.url);
            await describe(page, {height: 10, width: 10, pieces: [0, 0, 0]});
            await page.getByRole('button', {name: 'Share evenly'}).click();
            for (const [i, n] of [34, 33, 33].entries())
                assert.strictEqual(await page.getByLabel(`Pieces of pattern ${i + 1}`, {exact: true}).inputValue(), String(n));
            assert.strictEqual(await page.locator('#sum').textContent(), '100 of 100 blocks');
            await page.getByLabel('Fabric of pattern 3', {exact: true}).fill('third');
            await page.getByRole('button', {name: 'Remove pattern 2', exact: true}).click();
            assert.strictEqual(await page.getByLabel('Fabric of pattern 2', {exact: true}).inputValue(), 'third');
            assert.strictEqual(await page.locator('#sum').textContent(), '67 of 100 blocks: 33 to go');
            const unlabelled = await page.evaluate(() => Array.from(document.querySelectorAll('input, button, textarea'))
                .filter((e) => e.tagName === 'BUTTON' ? !e.textContent.trim() : !e.labels.length)
                .map((e) => e.outerHTML));
            assert.deepStrictEqual(unlabelled, []);
            await page.close();
        });
    } finally {
        await browser.close();
        await server.close();
    }
});
