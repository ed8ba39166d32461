// screenshot.js: the page with a plan on its wall, two blocks locked and a swap that makes twins
// touch, as the browser tests see it, for the README.
// Usage: node screenshot.js OUTPUT.png
'use strict';
const {launch, fileURL, open, planButton, describe, answered} = require('./browser.js');

async function main() {
    const browser = await launch();
    try {
        const context = await browser.newContext({viewport: {width: 1280, height: 800}});
        const page = await open(context, fileURL());
        await describe(page, {height: 8, width: 10, pieces: [12, 12, 10, 10, 10, 10, 8, 8]});
        await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Marigold calico');
        await page.getByLabel('Fabric of pattern 2', {exact: true}).fill('Sky chambray');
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
        await page.screenshot({path: process.argv[2]});
    } finally {
        await browser.close();
    }
}

main().catch((err) => {
    console.error(`screenshot.js: ${err.message}`);
    process.exit(1);
});
