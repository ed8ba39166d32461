// sight.test.js: the page as a newcomer meets it, in Debian's chromium at 1280 x 800 and on a
// phone (390 x 844): a first visit with an example described and Plan in view, Open quilt as a
// button; no part of the page scrolling inside another, the wall in view as the form scrolls;
// the fabric to buy on a phone without sideways scroll; the rows to sew; zoom by the buttons, the
// keys and a pinch; the wall's marks read from its canvas; and the one printout, read back from
// page.pdf with pdftotext, every part in it and no row split over two pages.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch, fileURL, open, planButton, describe, answered, readWall} = require('./browser.js');
const {png} = require('./images.js');

const WIDE = {viewport: {width: 1280, height: 800}};
const PHONE = {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true};
const SCREENS = {'at 1280 x 800': WIDE, 'on a phone': PHONE};

// Whether element's box lies wholly in the window, and is what the window shows at its middle
// (no bar or panel over it).
function inView(locator) {
    return locator.evaluate((e) => {
        const r = e.getBoundingClientRect(), top = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth && e.contains(top);
    });
}

// The elements that scroll inside the page: those with scrolling overflow that overflows.
function scrollers(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('body *')).filter((e) => {
        const s = getComputedStyle(e);
        return (/auto|scroll/.test(s.overflowX) && e.scrollWidth > e.clientWidth + 1) ||
            (/auto|scroll/.test(s.overflowY) && e.scrollHeight > e.clientHeight + 1);
    }).map((e) => e.tagName + (e.id ? '#' + e.id : '') + (e.className ? '.' + e.className : '')));
}

async function plan(page) {
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
}

// WCAG's contrast between two colours [r, g, b].
function contrast(a, b) {
    const lum = (c) => c.map((v) => v / 255).map((v) => v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
        .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    const [x, y] = [lum(a) + 0.05, lum(b) + 0.05];
    return Math.max(x, y) / Math.min(x, y);
}

// The canvas's pixels over the box of the cell in row r and column k (from 0), in CSS pixels:
// rows of [r, g, b].
function pixels(page, r, k) {
    return page.evaluate((prefix) => {
        const canvas = document.querySelector('#wall canvas'), ratio = canvas.width / canvas.getBoundingClientRect().width;
        const cell = Array.from(document.querySelectorAll('[role=gridcell]')).find((c) => c.getAttribute('aria-label').startsWith(prefix));
        const at = canvas.getBoundingClientRect(), r = cell.getBoundingClientRect();
        const x = Math.round((r.left - at.left) * ratio), y = Math.round((r.top - at.top) * ratio);
        const w = Math.round(r.width * ratio), h = Math.round(r.height * ratio);
        const data = canvas.getContext('2d').getImageData(x, y, w, h).data, rows = [];
        for (let j = 0; j < h; j += ratio)
            rows.push(Array.from({length: Math.floor(w / ratio)}, (_, i) => {
                const k = (Math.floor(j) * w + Math.floor(i * ratio)) * 4;
                return [data[k], data[k + 1], data[k + 2]];
            }));
        return rows;
    }, `Row ${r + 1}, column ${k + 1}: `);
}

// The box, in CSS pixels within a cell, of the pixels that differ between two paintings of it,
// where keep(before, after) holds: {left, top, right, bottom, count}, or null for none.
function changed(before, after, keep = () => true) {
    let box = null;
    after.forEach((row, y) => row.forEach((p, x) => {
        const q = before[y][x];
        if (Math.max(...p.map((v, k) => Math.abs(v - q[k]))) < 24 || !keep(q, p))
            return;
        box = box || {left: x, top: y, right: x, bottom: y, count: 0};
        Object.assign(box, {left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x),
            bottom: Math.max(box.bottom, y), count: box.count + 1});
    }));
    return box;
}

test('the page at first sight', async (t) => {
    const browser = await launch();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quilt-sight-'));
    const fresh = async (options, url = fileURL()) => {
        const page = await open(await browser.newContext({acceptDownloads: true, ...options}), url);
        page.on('pageerror', (err) => assert.fail(err.message));
        return page;
    };
    try {
        for (const [screen, options] of Object.entries(SCREENS))
            await t.test(`a first visit ${screen}: an example described, what to press, and Plan in view as the form scrolls`, async () => {
                const page = await fresh(options);
                assert.strictEqual(await page.locator('#sum').textContent(), '36 of 36 blocks');
                const hint = page.getByText('Press Plan to lay out this example, or describe your own quilt.');
                assert.ok(await hint.isVisible());
                const form = await page.locator('#quilt-form').boundingBox();
                for (const y of [0, form.height / 3, form.height * 2 / 3]) {
                    await page.evaluate((y) => window.scrollTo(0, y), y);
                    assert.ok(await inView(planButton(page)), `Plan in view with the page scrolled to ${y}`);
                }
                // a field that the keyboard reaches is not hidden under Plan's bar
                await page.evaluate(() => window.scrollTo(0, 0));
                await page.getByLabel('Usable width of fabric').focus();
                assert.ok(await inView(page.getByLabel('Usable width of fabric')));
                await plan(page);
                assert.ok(await hint.isHidden());
                assert.deepStrictEqual(await scrollers(page), [], 'no part of the page scrolls inside another');
                await page.context().close();
            });

        await t.test('Open quilt is a button that opens the file picker', async () => {
            const page = await fresh(WIDE);
            await plan(page);
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            const saved = path.join(folder, 'sight.quilt');
            await download.saveAs(saved);
            const grid = (await readWall(page)).map((row) => row.map((c) => c.pattern));
            const other = await fresh(WIDE);
            const [chooser] = await Promise.all([other.waitForEvent('filechooser'),
                other.getByRole('button', {name: 'Open quilt'}).click()]);
            await chooser.setFiles(saved);
            await other.getByRole('grid').waitFor();
            assert.deepStrictEqual((await readWall(other)).map((row) => row.map((c) => c.pattern)), grid);
            await page.context().close();
            await other.context().close();
        });

        await t.test('at 1280 x 800 the wall stays in view as the form scrolls, and the rest follows in the page\'s own scroll', async () => {
            const page = await fresh(WIDE);
            await describe(page, {height: 10, width: 10, pieces: Array(10).fill(10)});
            await page.getByLabel('Finished block size').fill('5');
            await plan(page);
            assert.deepStrictEqual(await scrollers(page), []);
            const wall = page.getByRole('grid', {name: /^Quilt wall/});
            const box = await wall.boundingBox();
            assert.ok(box.y >= 0 && box.y + box.height <= 800, `the wall in view after Plan: ${JSON.stringify(box)}`);
            // from where the wall's panel meets the window's top to the form's end
            const [top, bottom] = await page.evaluate(() => [document.querySelector('.workbench').getBoundingClientRect().top + scrollY,
                document.getElementById('quilt-form').getBoundingClientRect().bottom + scrollY]);
            for (const y of [top, (top + bottom - 800) / 2, bottom - 800]) {
                await page.evaluate((y) => window.scrollTo(0, y), y);
                const box = await wall.boundingBox();
                assert.ok(box.y >= 0 && box.y + box.height <= 800, `the wall in view at ${y}: ${JSON.stringify(box)}`);
            }
            // each reached by the page's scroll alone, and not under the wall's panel
            for (const part of [page.getByRole('button', {name: 'Download SVG'}), page.getByRole('button', {name: 'Print', exact: true}),
                page.locator('#fabric table'), page.getByRole('button', {name: 'Print rows'}), page.getByText(/^Row 10: /)]) {
                await part.evaluate((e) => window.scrollTo(0, e.getBoundingClientRect().top + scrollY - 200));
                assert.ok(await inView(part), `${part} in view`);
            }
            await page.context().close();
        });

        await t.test('on a phone every figure of the fabric to buy is in view without sideways scroll', async () => {
            const page = await fresh(PHONE);
            await page.getByLabel('Layout').selectOption('on-point');
            await describe(page, {height: 4, width: 5, pieces: [8, 8, 8, 8]});
            await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Navy and white stripe, hand-dyed, with dots');
            await page.getByLabel('Finished block size').fill('12.5');
            await page.getByLabel('Unit').selectOption('cm');
            await plan(page);
            const cells = page.locator('#fabric tbody th, #fabric tbody td');
            assert.ok(await cells.count() >= 5 * 6, 'a row for each pattern and the setting triangles');
            const outside = await cells.evaluateAll((all) => all.filter((e) => {
                const r = e.getBoundingClientRect();
                return e.getClientRects().length && (r.left < 0 || r.right > 390 || e.scrollWidth > e.clientWidth + 1);
            }).map((e) => e.textContent));
            assert.deepStrictEqual(outside, []);
            assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'no sideways scroll');
            // each figure shown with its heading
            const shown = await page.locator('#fabric tbody tr').first().locator('td').evaluateAll((tds) =>
                tds.map((td) => getComputedStyle(td, '::before').content.replace(/^"(.*)" \/ ""$/, '$1') + ': ' + td.textContent));
            assert.deepStrictEqual(shown.slice(0, 2), ['Blocks: 8', 'Size to cut: 14\u00a0cm squares']);
            assert.match(shown[3], /^Fabric to buy: \d+\u00a0cm$/);
            assert.deepStrictEqual(await scrollers(page), []);
            await page.context().close();
        });

        await t.test('the rows to sew: the tick box first on its line, a block\'s number never apart from its fabric', async () => {
            const page = await fresh(PHONE);
            await describe(page, {height: 4, width: 5, pieces: [5, 5, 5, 5]});
            for (const [i, name] of ['Moss green', 'Navy batik with white dots', 'Rust'].entries())
                await page.getByLabel(`Fabric of pattern ${i + 1}`, {exact: true}).fill(name);
            await plan(page);
            const lines = await page.locator('.sew-rows li').evaluateAll((rows) => rows.map((li) => {
                const box = li.querySelector('input').getBoundingClientRect(), words = li.querySelector('.blocks');
                return {first: li.firstElementChild.contains(li.querySelector('input')),
                    before: box.right <= words.getBoundingClientRect().left,
                    wrapped: Array.from(li.querySelectorAll('.block')).filter((b) => b.getClientRects().length > 1).map((b) => b.textContent),
                    lines: Math.round(words.getBoundingClientRect().height / parseFloat(getComputedStyle(words).lineHeight))};
            }));
            assert.strictEqual(lines.length, 4);
            for (const line of lines) {
                assert.ok(line.first && line.before, 'the box first');
                assert.deepStrictEqual(line.wrapped, []);
            }
            assert.ok(lines.some((line) => line.lines > 1), 'lines long enough to wrap');
            await page.context().close();
        });

        await t.test('zoom on the wall: the buttons, the keys, a pinch, and blocks of 44 px at the largest on a phone', async () => {
            const page = await fresh(PHONE);
            const zoomIn = page.getByRole('button', {name: 'Zoom in'}), zoomOut = page.getByRole('button', {name: 'Zoom out'});
            const width = async () => (await page.getByRole('gridcell').first().boundingBox()).width;
            for (const layout of ['square', 'hexagons', 'on-point']) {
                await page.getByLabel('Layout').selectOption(layout);
                const blocks = layout === 'on-point' ? 12 * 12 + 11 * 11 : 144;
                await describe(page, {height: 12, width: 12, pieces: [0, 0, 0, 0, 0].map((_, i) => Math.floor((blocks + i) / 5))});
                await plan(page);
                const fitted = await width();
                assert.strictEqual(await zoomOut.getAttribute('aria-disabled'), 'true', layout);
                let steps = 0;
                while (await zoomIn.getAttribute('aria-disabled') !== 'true' && steps < 10) {
                    await zoomIn.click();
                    steps++;
                }
                // a cell is as wide as its block, or on point as its diagonal, a side of 51 px
                assert.ok(await width() >= (layout === 'on-point' ? 44 * Math.SQRT2 : 44), `${layout}: ${await width()} px`);
                assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 390), 'the wall pans within its box');
                while (await zoomOut.getAttribute('aria-disabled') !== 'true')
                    await zoomOut.click();
                assert.strictEqual(await width(), fitted, layout);
            }

            // the keys + and - on the wall, the focus kept on its block and scrolled into view
            const first = page.getByRole('gridcell').first();
            await first.focus();
            for (let k = 0; k < 3; k++)
                await page.keyboard.press('+');
            assert.strictEqual(await zoomIn.getAttribute('aria-disabled'), 'true');
            assert.strictEqual(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), await first.getAttribute('aria-label'));
            await page.keyboard.press('End');
            for (let k = 0; k < 22; k++)
                await page.keyboard.press('ArrowDown');
            const focused = page.locator(':focus');
            assert.match(await focused.getAttribute('aria-label'), /^Row 23, column 12: /);
            const [cellBox, wallBox] = [await focused.boundingBox(), await page.locator('#wall').boundingBox()];
            assert.ok(cellBox.x >= wallBox.x - 1 && cellBox.x + cellBox.width <= wallBox.x + wallBox.width + 1 &&
                cellBox.y >= wallBox.y - 1 && cellBox.y + cellBox.height <= wallBox.y + wallBox.height + 1 &&
                cellBox.y >= 0 && cellBox.y + cellBox.height <= 844, `the focus in view: ${JSON.stringify([cellBox, wallBox])}`);
            await page.keyboard.press('-');
            assert.strictEqual(await zoomIn.getAttribute('aria-disabled'), 'false');

            // a pinch: apart zooms in, together out, and the page itself is not zoomed
            const cdp = await page.context().newCDPSession(page);
            const pinch = async (from, to) => {
                // on the wall, where it shows in the window
                const box = await page.locator('#wall').boundingBox(), x = box.x + box.width / 2;
                const y = (Math.max(box.y, 0) + Math.min(box.y + box.height, 844)) / 2;
                const at = (d) => [{x: x - d, y, id: 1}, {x: x + d, y, id: 2}];
                await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(from)});
                for (let k = 1; k <= 10; k++)
                    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(from + (to - from) * k / 10)});
                await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
            };
            const before = await width();
            await pinch(100, 30);
            assert.ok(await width() < before, 'pinched together');
            const smaller = await width();
            await pinch(30, 100);
            assert.ok(await width() > smaller, 'pinched apart');
            assert.strictEqual(await page.evaluate(() => visualViewport.scale), 1);
            await page.context().close();
        });

        for (const [screen, options] of Object.entries(SCREENS))
            await t.test(`the marks ${screen}: the sign of a block too close stands out at 3:1 on every fill and photo, the padlock 12 px wide`, async () => {
                const page = await fresh(options);
                const photo = path.join(folder, 'stripes.png');
                fs.writeFileSync(photo, png(64, 64, (x, y) => (x + y) % 8 < 4 ? [0, 0, 0] : [255, 255, 255]));
                const size = screen === 'on a phone' ? 10 : 5;
                await describe(page, {height: size, width: size, pieces: Array(5).fill(size * size / 5)});
                for (const [i, colour] of ['#ffffff', '#000000', '#767676', '#f0e442'].entries())
                    await page.getByLabel(`Colour of pattern ${i + 1}`, {exact: true}).fill(colour);
                await page.getByLabel('Photo of pattern 5', {exact: true}).setInputFiles(photo);
                await page.getByRole('button', {name: 'Remove photo of pattern 5'}).waitFor();
                await plan(page);
                const cells = (await readWall(page)).flatMap((row, r) => row.map((c, k) => ({...c, r, k})));
                const before = await Promise.all(cells.map((c) => pixels(page, c.r, c.k)));
                // a lock, by the keyboard (a click would pick the block up): a padlock 12 px wide or more
                const j = cells.findIndex((c) => c.pattern < 5);
                await page.getByRole('gridcell', {name: new RegExp(`^Row ${cells[j].r + 1}, column ${cells[j].k + 1}: `)}).focus();
                await page.keyboard.press('l');
                const lock = changed(before[j], await pixels(page, cells[j].r, cells[j].k));
                assert.ok(lock && lock.right - lock.left + 1 >= 12, `the padlock: ${JSON.stringify(lock)}`);
                // twins kept further apart than the wall has them: marked where they stand
                await page.getByLabel('Blocks between twins').fill(String(size - 2));
                await page.getByRole('status', {name: 'The wall'}).filter({hasText: /too close/}).waitFor();
                const marked = (await readWall(page)).flat();
                for (let p = 1; p <= 5; p++) {
                    const i = marked.findIndex((c, k) => k !== j && c.pattern === p && c.touching);
                    assert.ok(i >= 0, `a block of pattern ${p} too close`);
                    const now = await pixels(page, cells[i].r, cells[i].k);
                    const all = changed(before[i], now), sharp = changed(before[i], now, (q, c) => contrast(q, c) >= 3);
                    assert.ok(all && all.count > 30, `pattern ${p}: a mark`);
                    // the sign's outline: what stands at 3:1 against the fill or photo beneath reaches as far as the sign
                    assert.ok(sharp && ['left', 'top', 'right', 'bottom'].every((side) => Math.abs(sharp[side] - all[side]) <= 3) &&
                        sharp.count >= all.count / 4, `pattern ${p}: ${JSON.stringify({all, sharp})}`);
                }
                await page.context().close();
            });

        await t.test('one printout: the plan\'s head, the picture and legend, the fabric to buy and the rows to sew, no row split', async () => {
            const page = await fresh(WIDE);
            await page.getByLabel('Layout').selectOption('on-point');
            await describe(page, {height: 5, width: 6, pieces: Array(10).fill(4).concat(Array(5).fill(2))});
            // long names, every word of them its pattern's, make rows tall enough for pages to break in them
            for (let p = 1; p <= 15; p++)
                await page.getByLabel(`Fabric of pattern ${p}`, {exact: true}).fill(Array.from('abcdefghijklmnopqrst', (c) => `r${p}${c}`).join(' '));
            await page.getByLabel('Family of pattern 1', {exact: true}).fill('Blues');
            await page.getByLabel('Family of pattern 2', {exact: true}).fill('blues');
            await page.getByLabel('Finished block size').fill('5');
            await page.getByLabel('Plan number').fill('7');
            await plan(page);
            await page.emulateMedia({media: 'print'});
            const file = path.join(folder, 'printout.pdf');
            await page.pdf({path: file, format: 'A4'});
            const flat = (text) => text.replace(/\s+/g, ' ').trim();
            const pages = execFileSync('pdftotext', ['-raw', file, '-']).toString().split('\f').map(flat).filter((p) => p);
            assert.ok(pages.length >= 3, `${pages.length} pages`);
            assert.match(pages[0], /^Plan number 7 Quilt size 5 x 6 blocks, each 5 in finished Setting On point Blocks between twins 1 Families Blues: patterns 1 and 2 Cells without a block none Spread evenly Off /);
            const all = pages.join(' ');
            for (const part of ['Quilt of 50 blocks on point (5 x 6) in 15 patterns', 'Pattern 15, r15a', 'Fabric to buy', 'Setting triangles',
                'Finished quilt', 'Binding', 'Rows to sew'])
                assert.ok(all.includes(part), part);
            const rows = (await page.locator('.fabric-table tbody tr').evaluateAll((trs) => trs.map((tr) =>
                Array.from(tr.cells, (c) => c.textContent).join(' ')))).concat(await page.locator('.sew-rows .blocks').allTextContents());
            // the 15 patterns and the setting triangles, the binding, the backing and the batting; ten diagonal rows
            assert.strictEqual(rows.length, 16 + 3 + 10);
            for (const row of rows.map(flat))
                assert.strictEqual(pages.filter((p) => p.includes(row)).length, 1, `whole on one page: ${row.slice(0, 40)}...`);
            await page.context().close();
        });
    } finally {
        await browser.close();
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
