// a11y.test.js: the page after a plan spread evenly, checked by axe-core in Debian's chromium
// against WCAG 2.1 A and AA, on a wide screen and on a phone, with the wall, its text, the fabric to
// buy with sashing, cornerstones and a border, the quilt size from a bed and the rows to sew on
// show, and again with a block picked up on the wall, with a pattern brought out, zoomed in and
// asking whether to join a family; and at first sight, before a plan.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {launch, fileURL, open, planButton, describe, answered} = require('./browser.js');

const AXE = require.resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

const SCREENS = {
    'a wide screen': {viewport: {width: 1280, height: 800}},
    'a phone': {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true},
};

// axe's violations on the page as one line each: the rule, its impact and the elements it names.
async function violations(page) {
    if (!await page.evaluate(() => typeof window.axe === 'object'))
        await page.addScriptTag({path: AXE});
    const found = await page.evaluate((tags) => window.axe.run(document, {runOnly: {type: 'tag', values: tags}})
        .then((r) => r.violations.map((v) => `${v.id} (${v.impact}): ${v.help}; ` +
            v.nodes.map((n) => n.target.join(' ')).join(', '))), TAGS);
    return found;
}

test('the page meets WCAG 2.1 A and AA after a plan', async (t) => {
    const browser = await launch();
    try {
        for (const [screen, options] of Object.entries(SCREENS))
            await t.test(`on ${screen}`, async () => {
                const context = await browser.newContext(options);
                const page = await open(context, fileURL());
                assert.deepStrictEqual(await violations(page), [], 'at first sight');
                await describe(page, {height: 8, width: 9, pieces: [14, 14, 14, 14, 6, 6]});
                await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Moss batik');
                await page.getByLabel('Family of pattern 5', {exact: true}).fill('blues');
                await page.getByLabel('Family of pattern 6', {exact: true}).fill('blues');
                await page.getByRole('button', {name: 'Add panel'}).click();
                for (const [field, value] of [['First row', 4], ['First column', 4], ['Last row', 5], ['Last column', 5]])
                    await page.getByLabel(`${field} of panel 1`, {exact: true}).fill(String(value));
                await page.getByLabel('Finished block size').fill('5');
                await page.getByLabel('Sashing width').fill('1');
                await page.getByLabel('Cornerstones', {exact: true}).check();
                await page.getByRole('button', {name: 'Add border'}).click();
                await page.getByLabel('Border 1 width').fill('3');
                await page.getByLabel('Border 1 fabric').fill('Moss batik');
                await page.getByLabel('Quilt size').selectOption({label: 'Crib, 36 x 52 in'});
                await describe(page, {height: 8, width: 9, pieces: [14, 14, 14, 14, 6, 6]});
                await page.getByLabel('Spread evenly').selectOption('1');
                await planButton(page).click();
                assert.match(await answered(page), /^Planned/);
                const wall = page.getByRole('grid', {name: /^Quilt wall/});
                for (const shown of [wall, page.getByLabel('The plan as text'), page.getByText(/^Row 8: /),
                    page.locator('.fabric-table table')])
                    await shown.waitFor({state: 'visible'});

                assert.deepStrictEqual(await violations(page), [], 'after the plan');
                await wall.getByRole('gridcell').first().click();
                await page.locator('[role=gridcell][aria-selected=true]').waitFor();
                assert.deepStrictEqual(await violations(page), [], 'with a block picked up');
                await page.getByRole('button', {name: 'Show pattern 2', exact: true}).click();
                assert.deepStrictEqual(await violations(page), [], 'with a pattern brought out');
                await page.getByRole('button', {name: 'Zoom in'}).click();
                assert.deepStrictEqual(await violations(page), [], 'zoomed in');
                // two fabrics alike, one of them in a family: the question whether to join it
                await page.getByLabel('Colour of pattern 4', {exact: true}).fill('#777777');
                await page.getByLabel('Colour of pattern 5', {exact: true}).fill('#787878');
                await page.getByRole('button', {name: 'Join blues with patterns 4 and 5'}).waitFor();
                assert.deepStrictEqual(await violations(page), [], 'asking about a family');
                await context.close();
            });
    } finally {
        await browser.close();
    }
});
