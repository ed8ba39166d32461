// browser.js: what the browser tests, the benchmark and the screenshot share: Debian's chromium
// through Playwright, a static server for the page's folder, and a person's way of filling the form.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const {chromium} = require('playwright-core');
const {PAGE} = require('./library.js');

// the browser binary itself: the wrapper script prints a warning on every start
const CHROMIUM = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find((f) => fs.existsSync(f));

const OPTIONS = {
    executablePath: CHROMIUM,
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run',
        '--disable-default-apps', '--disable-sync'],
};

function launch() {
    return chromium.launch(OPTIONS);
}

// The browser with a profile of its own in folder, as a person's is (no context of its is
// incognito, as launch's are): a promise of its one context.
function launchProfile(folder) {
    return chromium.launchPersistentContext(folder, OPTIONS);
}

const TYPES = {'.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.svg': 'image/svg+xml'};

// A static server for folder on a free port of the loopback: a promise of {url, close()}.
function serve(folder = PAGE) {
    const server = http.createServer((req, res) => {
        const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
        const file = path.join(folder, name === '/' ? 'index.html' : name);
        if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            res.writeHead(404);
            res.end();
            return;
        }
        res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
        fs.createReadStream(file).pipe(res);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            close: () => new Promise((done) => server.close(done)),
        }));
    });
}

function fileURL(folder = PAGE) {
    return 'file://' + path.join(folder, 'index.html');
}

// Opens the page at url (a fragment may follow) with the engine ready to plan.
async function open(context, url) {
    const page = await context.newPage();
    await page.goto(url);
    await page.getByRole('button', {name: 'Plan', exact: true}).waitFor();
    await page.waitForFunction(() => !document.getElementById('plan').disabled);
    return page;
}

// The page opened afresh in a context of its own (options as newContext takes them), failing the
// test on any error that the page throws.
async function openAfresh(browser, url = fileURL(), options = {}) {
    const page = await open(await browser.newContext(options), url);
    page.on('pageerror', (err) => assert.fail(err.message));
    return page;
}

function planButton(page) {
    return page.getByRole('button', {name: 'Plan', exact: true});
}

// Types a description into the form: the size, and as many patterns as pieces has.
async function describe(page, {height, width, pieces}) {
    await page.getByLabel('Height').fill(String(height));
    await page.getByLabel('Width', {exact: true}).fill(String(width));
    const count = async () => page.getByRole('button', {name: /^Remove pattern/}).count();
    while (await count() > pieces.length)
        await page.getByRole('button', {name: `Remove pattern ${await count()}`, exact: true}).click();
    while (await count() < pieces.length)
        await page.getByRole('button', {name: 'Add pattern'}).click();
    for (const [i, n] of pieces.entries())
        await page.getByLabel(`Pieces of pattern ${i + 1}`, {exact: true}).fill(String(n));
}

// Waits until the page has answered the plan under way: its status line (not the wall's), no
// longer working.
async function answered(page) {
    await page.waitForFunction(() => !document.getElementById('plan').disabled, null, {timeout: 120000});
    return page.locator('#working').textContent();
}

// The grid shown as the plan's text (after its Layout line, if any), as rows of pattern numbers,
// and its plan number.
async function shownPlan(page) {
    const text = await page.getByLabel('The plan as text').inputValue();
    const lines = text.split('\n');
    const rows = lines.slice(lines[0].startsWith('Layout: ') ? 3 : 2).filter((line) => line !== '');
    const number = /Plan number (\d+)/.exec(await page.locator('#plan-number').textContent());
    return {text, grid: rows.map((r) => r.trim().split(' ').map(Number)), seed: Number(number[1])};
}

const NAME = new RegExp('^Row (\\d+), column (\\d+): (?:pattern (\\d+)(, locked)?' +
    '(?:, (?:touches|is too close to) (a twin)?(?: and )?(a block of its family)?)?|no block)$');

// The wall read from its cells' accessible names: rows of {pattern, locked, touching (a twin),
// kin (too close to a block of its family), selected}.
async function readWall(page) {
    const snapshot = await page.getByRole('grid', {name: /^Quilt wall/}).ariaSnapshot();
    const rows = [];
    for (const line of snapshot.split('\n')) {
        const cell = /\bgridcell "([^"]*)"( \[selected\])?/.exec(line);
        if (!cell)
            continue;
        const m = NAME.exec(cell[1]);
        if (!m)
            throw new Error(`a cell named ${cell[1]}`);
        (rows[m[1] - 1] = rows[m[1] - 1] || [])[m[2] - 1] = {pattern: Number(m[3] || 0), locked: !!m[4],
            touching: !!m[5], kin: !!m[6], selected: !!cell[2]};
    }
    return rows;
}

module.exports = {launch, launchProfile, serve, fileURL, open, openAfresh, planButton, describe, answered, shownPlan, readWall};
