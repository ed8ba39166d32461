// patternlist.test.js: the pattern list's layout in Debian's chromium, from the boxes of its
// fields: at 1280 x 800 a pattern a line, twelve patterns' fields in view at once beside the wall,
// a fabric's name of 16 characters shown whole;
// on a phone (390 x 844) two lines at most, none past the screen; the tab order through a row,
// from the button of its number.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, fileURL, open, planButton, describe, answered} = require('./browser.js');
const {png} = require('./images.js');

const FORTY = {height: 8, width: 10, pieces: Array(40).fill(2)};
// a row's fields in the tab order, and the photo's preview and remove button once it has one
const FIELDS = ['.pieces', '.colour', '.name', '.family', '.twins', '.photo-button', '.remove'];
const PHOTO = ['.preview', '.unphoto'];

// The boxes of each pattern row's fields and its number, in the page's coordinates.
function rowBoxes(page) {
    return page.locator('#patterns > li').evaluateAll((rows, selectors) => rows.map((li) =>
        selectors.map((s) => li.querySelector(s)).filter((e) => e && !e.hidden).map((e) => {
            const r = e.getBoundingClientRect();
            return {what: e.className, top: r.top + scrollY, bottom: r.bottom + scrollY, left: r.left, right: r.right};
        })), ['.number'].concat(FIELDS, PHOTO));
}

// The lines that boxes lie on: boxes whose vertical middles are within half a box of each other.
function lines(boxes) {
    const middles = boxes.map((b) => (b.top + b.bottom) / 2).sort((a, b) => a - b), out = [];
    for (const m of middles)
        if (!out.length || m - out[out.length - 1] > 16)
            out.push(m);
    return out.length;
}

function overlapping(boxes) {
    for (const [i, a] of boxes.entries())
        for (const b of boxes.slice(i + 1))
            if (a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1)
                return `${a.what} and ${b.what}`;
    return '';
}

test('the pattern list', async (t) => {
    const browser = await launch();
    const photo = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'quilt-list-')), 'moss.png');
    fs.writeFileSync(photo, png(40, 40, () => [40, 120, 60]));
    const described = async (viewport) => {
        const page = await open(await browser.newContext({viewport}), fileURL());
        page.on('pageerror', (err) => assert.fail(err.message));
        await describe(page, FORTY);
        await page.getByLabel('Photo of pattern 2', {exact: true}).setInputFiles(photo);
        await page.getByRole('button', {name: 'Remove photo of pattern 2'}).waitFor();
        await page.getByLabel('Fabric of pattern 3', {exact: true}).fill('A fabric with a long name, hand-dyed');
        return page;
    };
    try {
        await t.test('at 1280 x 800: a pattern a line, twelve in view at once beside the wall', async () => {
            const page = await described({width: 1280, height: 800});
            await planButton(page).click();
            await answered(page);
            const rows = await rowBoxes(page);
            assert.strictEqual(rows.length, 40);
            for (const [i, boxes] of rows.entries()) {
                assert.strictEqual(boxes.length, i === 1 ? 10 : 8, `row ${i + 1}'s boxes`);
                assert.strictEqual(lines(boxes), 1, `row ${i + 1} on one line: ${JSON.stringify(boxes)}`);
                assert.strictEqual(overlapping(boxes), '', `row ${i + 1}`);
            }
            const wall = await page.getByRole('grid').boundingBox();
            const list = await page.locator('#patterns').boundingBox();
            assert.ok(list.x + list.width <= wall.x, 'the list beside the wall');
            // a fabric's name shows 16 characters whole
            const name = page.getByLabel('Fabric of pattern 1', {exact: true});
            for (const words of ['Moss green batik', 'Red, dotted & #1']) {
                await name.fill(words);
                assert.ok(await name.evaluate((e) => e.scrollWidth <= e.clientWidth), `${words} shown whole`);
            }
            // twelve patterns from their first field to their last fit the screen's height
            for (const first of [0, 20, 28]) {
                const top = Math.min(...rows[first].map((b) => b.top));
                const bottom = Math.max(...rows[first + 11].map((b) => b.bottom));
                assert.ok(bottom - top <= 800 - 80, `patterns ${first + 1} to ${first + 12}: ${bottom - top} px`);
            }
        });

        await t.test('on a phone: two lines a pattern at most, within the screen', async () => {
            const page = await described({width: 390, height: 844});
            const rows = await rowBoxes(page);
            for (const [i, boxes] of rows.entries()) {
                assert.ok(lines(boxes) <= 2, `row ${i + 1} on ${lines(boxes)} lines: ${JSON.stringify(boxes)}`);
                assert.strictEqual(overlapping(boxes), '', `row ${i + 1}`);
                for (const b of boxes)
                    assert.ok(b.left >= 0 && b.right <= 390, `row ${i + 1}'s ${b.what} at ${b.left}..${b.right}`);
            }
        });

        await t.test('the tab order runs through a row from its number, then to the next', async () => {
            const page = await described({width: 1280, height: 800});
            await page.getByLabel('Pieces of pattern 1', {exact: true}).focus();
            const order = ['Pieces of pattern 1', 'Colour of pattern 1', 'Fabric of pattern 1', 'Family of pattern 1',
                           'Twins of pattern 1', 'Photo of pattern 1', 'Remove pattern 1', 'Show pattern 2',
                           'Pieces of pattern 2', 'Colour of pattern 2', 'Fabric of pattern 2', 'Family of pattern 2',
                           'Twins of pattern 2', 'Photo of pattern 2', 'Remove photo of pattern 2', 'Remove pattern 2'];
            for (const [i, name] of order.entries()) {
                if (i)
                    await page.keyboard.press('Tab');
                // the focused control's accessible name, as the first line of its snapshot gives it
                const focused = /^- [\w-]+ "([^"]*)"/.exec(await page.locator(':focus').ariaSnapshot());
                assert.strictEqual(focused && focused[1], name);
            }
        });
    } finally {
        await browser.close();
        fs.rmSync(path.dirname(photo), {recursive: true, force: true});
    }
});
