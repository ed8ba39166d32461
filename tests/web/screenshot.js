// screenshot.js: the page with a plan on its wall, six of its fabrics given as photos (the made-up
// ones of docs/photos/), two blocks locked and a swap that makes twins touch, as the browser tests
// see it, for the README.
// Usage: node screenshot.js OUTPUT.png
'use strict';
const path = require('path');
const {launch, fileURL, open, planButton, describe, answered} = require('./browser.js');

const PHOTOS = path.join(__dirname, '..', '..', 'docs', 'photos');
const FABRICS = [['Navy stripe', 'navy-stripe.jpg'], ['Rust dots', 'rust-dots.jpg'], ['Gold plaid', 'gold-plaid.jpg'],
    ['Moss batik', 'moss-batik.jpg'], ['Rose floral', 'rose-floral.jpg'], ['Unbleached muslin', 'muslin.jpg']];

async function main() {
    const browser = await launch();
    try {
        const context = await browser.newContext({viewport: {width: 1280, height: 800}});
        const page = await open(context, fileURL());
        await describe(page, {height: 8, width: 10, pieces: [12, 12, 10, 10, 10, 10, 8, 8]});
        for (const [k, [name, file]] of FABRICS.entries()) {
            await page.getByLabel(`Fabric of pattern ${k + 1}`, {exact: true}).fill(name);
            await page.getByLabel(`Photo of pattern ${k + 1}`, {exact: true}).setInputFiles(path.join(PHOTOS, file));
            await page.getByRole('button', {name: `Remove photo of pattern ${k + 1}`}).waitFor();
        }
        await page.getByLabel('Plan number').fill('2010');
        await planButton(page).click();
        await answered(page);
        const cell = (r, c) => page.getByRole('gridcell', {name: new RegExp(`^Row ${r}, column ${c}: `)});
        for (const [r, c] of [[1, 1], [8, 10]]) {
            await cell(r, c).focus();
            await page.keyboard.press('l');
        }
        await cell(1, 5).click();
        await cell(2, 4).click();
        await cell(6, 2).click();
        // the photos painted on the wall, beside the pattern list
        await page.evaluate(() => document.querySelector('.pattern-list').closest('fieldset').scrollIntoView());
        await page.waitForTimeout(500);
        await page.screenshot({path: process.argv[2]});
    } finally {
        await browser.close();
    }
}

main().catch((err) => {
    console.error(`screenshot.js: ${err.message}`);
    process.exit(1);
});
