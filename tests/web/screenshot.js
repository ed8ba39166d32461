// screenshot.js: the page with a plan, as the browser tests see it, for the README.
// Usage: node screenshot.js OUTPUT.png
'use strict';
const {launch, fileURL, open, planButton, describe, answered} = require('./browser.js');

async function main() {
    const browser = await launch();
    try {
        const context = await browser.newContext({viewport: {width: 1100, height: 900}});
        const page = await open(context, fileURL());
        await describe(page, {height: 8, width: 10, pieces: [12, 12, 10, 10, 10, 10, 8, 8]});
        await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Marigold calico');
        await page.getByLabel('Fabric of pattern 2', {exact: true}).fill('Sky chambray');
        await page.getByLabel('Plan number').fill('2010');
        await planButton(page).click();
        await answered(page);
        await page.screenshot({path: process.argv[2], fullPage: true});
    } finally {
        await browser.close();
    }
}

main().catch((err) => {
    console.error(`screenshot.js: ${err.message}`);
    process.exit(1);
});
