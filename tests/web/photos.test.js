// photos.test.js: the quilter's fabric photos in Debian's chromium, by labels and roles: a photo
// given to a pattern (chosen or dropped on its row), shown in its row, kept for the next visit and
// following its pattern; bad pictures refused at their field; the quilt saved as a file and opened
// in another browser; the photos on the wall and in the downloaded SVG, read back as rsvg-convert
// and chromium draw it; and the offer to make a family of two patterns that look alike.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {launch, serve, fileURL, open, planButton, describe, answered} = require('./browser.js');
const {png} = require('./images.js');

// 600 x 300: a blue centre square between red sides, so a photo that kept any of the sides was not
// cropped to its centre
const WIDE = png(600, 300, (x) => x < 150 || x >= 450 ? [220, 0, 0] : [0, 40, 200]);
const GREEN = png(40, 40, () => [20, 160, 60]);
const image = (name, buffer, mimeType = 'image/png') => ({name, mimeType, buffer});

function row(page, n) {
    return page.locator('#patterns > li').nth(n - 1);
}

function photoInput(page, n) {
    return page.getByLabel(`Photo of pattern ${n}`, {exact: true});
}

// The photo shown in pattern n's row: its data URI, its size and its corner's and centre's
// pixels, or null when the row shows none.
async function shownPhoto(page, n) {
    const preview = row(page, n).locator('img.preview');
    if (await preview.isHidden())
        return null;
    return preview.evaluate(async (img) => {
        await img.decode();
        const canvas = document.createElement('canvas');
        canvas.width = img.naturalWidth;
        canvas.height = img.naturalHeight;
        const g = canvas.getContext('2d');
        g.drawImage(img, 0, 0);
        const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
        return {src: img.src, side: [img.naturalWidth, img.naturalHeight], corner: at(0, 0),
                centre: at(img.naturalWidth >> 1, img.naturalHeight >> 1)};
    });
}

// The wall's colour near the top right corner of the first block of pattern n, clear of its
// number and of any mark: [r, g, b].
async function wallPixel(page, n) {
    const cell = page.getByRole('gridcell', {name: new RegExp(`^Row \\d+, column \\d+: pattern ${n}(,|$)`)}).first();
    return cell.evaluate((cell) => {
        const canvas = document.querySelector('#wall canvas'), box = canvas.getBoundingClientRect();
        const at = cell.getBoundingClientRect(), scale = canvas.width / box.width;
        const x = Math.round((at.left - box.left + at.width * 0.8) * scale);
        const y = Math.round((at.top - box.top + at.height * 0.2) * scale);
        return Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
    });
}

async function givePhoto(page, n, file) {
    await photoInput(page, n).setInputFiles(file);
    await row(page, n).getByRole('button', {name: `Remove photo of pattern ${n}`}).waitFor();
}

// The message that the photo control of pattern n points to.
async function photoMessage(page, n) {
    const id = await photoInput(page, n).getAttribute('aria-describedby');
    return page.locator('#' + id).textContent();
}

// Waits until the browser keeps photos of the patterns numbered, and no others.
async function kept(page, patterns) {
    await page.waitForFunction((want) => new Promise((resolve) => {
        const request = indexedDB.open('quilt-photos');
        request.onsuccess = () => {
            const keys = request.result.transaction('photos').objectStore('photos').getAllKeys();
            keys.onsuccess = () => {
                request.result.close();
                resolve(JSON.stringify(keys.result) === JSON.stringify(want));
            };
        };
    }), patterns);
}

async function reopen(page) {
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('plan').disabled);
}

function near(rgb, expected, within = 24) {
    return rgb.every((v, k) => Math.abs(v - expected[k]) <= within);
}

// The downloaded SVG drawn by rsvg-convert and by chromium, each read back in the page: for each
// block of the first row, its fill as the SVG gives it ('#rrggbb' or 'url(#photo-N)') and the
// colours that each drew near its top right corner.
async function drawnBlocks(page, svgFile) {
    const svg = fs.readFileSync(svgFile, 'utf8'), width = 600;
    const box = /viewBox="0 0 ([\d.]+) ([\d.]+)"/.exec(svg), scale = width / Number(box[1]);
    const blocks = [...svg.matchAll(/<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="[\d.]+" fill="([^"]+)"/g)]
        .map((m) => ({x: Number(m[1]), y: Number(m[2]), side: Number(m[3]), fill: m[4]}))
        .filter((b, k, all) => b.y === all[0].y && b.side === all[0].side);
    const drawn = execFileSync('rsvg-convert', ['-w', String(width), '-b', 'white', svgFile]);
    const colours = await page.evaluate(async ({bytes, svg, size, points}) => {
        const read = (picture) => {
            const canvas = document.createElement('canvas');
            canvas.width = size[0];
            canvas.height = size[1];
            const g = canvas.getContext('2d');
            g.fillStyle = '#ffffff';
            g.fillRect(0, 0, size[0], size[1]);
            g.drawImage(picture, 0, 0, size[0], size[1]);
            return points.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)));
        };
        const image = new Image();
        image.src = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
        await image.decode();
        return {rsvg: read(await createImageBitmap(new Blob([new Uint8Array(bytes)], {type: 'image/png'}))),
                chromium: read(image)};
    }, {bytes: Array.from(drawn), svg, size: [width, Math.round(Number(box[2]) * scale)],
        points: blocks.map((b) => [Math.round((b.x + 0.8 * b.side) * scale), Math.round((b.y + 0.2 * b.side) * scale)])});
    return blocks.map((b, k) => ({fill: b.fill, rsvg: colours.rsvg[k], chromium: colours.chromium[k]}));
}

// Everything the form holds, the photos' data URIs included.
async function formOf(page) {
    return page.evaluate(() => ({
        values: Array.from(document.querySelectorAll('#quilt-form input:not([type="file"])'), (i) => i.value),
        photos: Array.from(document.querySelectorAll('#patterns img.preview'), (i) => i.hidden ? '' : i.src),
    }));
}

test('fabric photos', async (t) => {
    const server = await serve();
    const browser = await launch();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quiltphotos'));
    try {
        const origins = {'from disk': fileURL(), 'from a server': server.url};
        for (const [where, url] of Object.entries(origins)) {
            await t.test(`${where}: a photo is cropped, scaled, shown in its row and kept for the next visit`, async () => {
                const context = await browser.newContext();
                const page = await open(context, url);
                await describe(page, {height: 2, width: 3, pieces: [2, 2, 2]});
                await givePhoto(page, 1, image('wide.png', WIDE));
                const photo = await shownPhoto(page, 1);
                await kept(page, [1]);
                assert.match(photo.src, /^data:image\/jpeg;base64,/);
                assert.deepStrictEqual(photo.side, [256, 256]);
                assert.ok(near(photo.corner, [0, 40, 200]) && near(photo.centre, [0, 40, 200]),
                    `the centre square alone: ${photo.corner} ${photo.centre}`);
                assert.strictEqual(await shownPhoto(page, 2), null);

                await reopen(page);
                await row(page, 1).getByRole('button', {name: 'Remove photo of pattern 1'}).waitFor();
                assert.strictEqual((await shownPhoto(page, 1)).src, photo.src);

                await row(page, 1).getByRole('button', {name: 'Remove photo of pattern 1'}).click();
                assert.strictEqual(await shownPhoto(page, 1), null);
                await kept(page, []);
                await reopen(page);
                assert.strictEqual(await shownPhoto(page, 1), null);
                await context.close();
            });
        }

        await t.test('photos follow their patterns when one is removed, and fill their blocks on the wall and in the picture', async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const page = await open(context, fileURL());
            await describe(page, {height: 1, width: 6, pieces: [2, 2, 2, 2]});
            await givePhoto(page, 1, image('wide.png', WIDE));
            // the third by dropping its file on the row
            const dropped = await page.evaluateHandle((bytes) => {
                const transfer = new DataTransfer();
                transfer.items.add(new File([new Uint8Array(bytes)], 'green.png', {type: 'image/png'}));
                return transfer;
            }, Array.from(GREEN));
            await row(page, 3).dispatchEvent('drop', {dataTransfer: dropped});
            await row(page, 3).getByRole('button', {name: 'Remove photo of pattern 3'}).waitFor();
            const [first, third] = [await shownPhoto(page, 1), await shownPhoto(page, 3)];
            assert.deepStrictEqual(third.side, [40, 40], 'a small photo is not scaled up');
            await page.getByRole('button', {name: 'Remove pattern 2', exact: true}).click();
            await page.getByLabel('Pieces of pattern 2', {exact: true}).fill('2');
            for (const again of [false, true]) {
                if (again) {
                    await kept(page, [1, 2]);
                    await reopen(page);
                }
                await row(page, 2).getByRole('button', {name: 'Remove photo of pattern 2'}).waitFor();
                assert.strictEqual((await shownPhoto(page, 1)).src, first.src);
                assert.strictEqual((await shownPhoto(page, 2)).src, third.src);
            }
            // on the wall, each pattern's blocks show its photo
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            for (const [n, colour] of [[1, [0, 40, 200]], [2, [20, 160, 60]]]) {
                // the wall is painted again once a photo has loaded
                let shown;
                for (let tries = 0; tries < 50 && !near(shown = await wallPixel(page, n), colour); tries++)
                    await page.waitForTimeout(100);
                assert.ok(near(shown, colour), `a block of pattern ${n} shows ${shown}`);
            }
            // the downloaded SVG embeds each photo once, and its blocks show it, drawn by rsvg-convert
            // and by chromium alike; the third pattern's blocks show their flat colour
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            const file = path.join(folder, 'photos.svg');
            await download.saveAs(file);
            const svg = fs.readFileSync(file, 'utf8');
            assert.strictEqual(svg.match(/<image /g).length, 2);
            const expected = {'url(#photo-1)': [0, 40, 200], 'url(#photo-2)': [20, 160, 60]};
            const blocks = await drawnBlocks(page, file);
            assert.deepStrictEqual([...new Set(blocks.map((b) => b.fill.startsWith('url') ? b.fill : 'colour'))].sort(),
                ['colour', 'url(#photo-1)', 'url(#photo-2)']);
            for (const b of blocks) {
                const colour = expected[b.fill] || [1, 3, 5].map((k) => parseInt(b.fill.slice(k, k + 2), 16));
                for (const by of ['rsvg', 'chromium'])
                    assert.ok(near(b[by], colour), `a block filled ${b.fill} is drawn ${b[by]} by ${by}`);
            }
            await context.close();
        });

        await t.test('a photo changes its own pattern\'s look alone, and without it the pattern has its colour back', async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const page = await open(context, fileURL());
            await describe(page, {height: 6, width: 6, pieces: [6, 6, 6, 6, 6, 6]});
            await page.getByLabel('Plan number').fill('3');
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            // the picture's colours come from a worker: the SVG can be had once they are in
            const pictured = () => page.waitForFunction(() => !document.getElementById('download').disabled);
            const colours = async () => {
                await pictured();
                const out = [];
                for (let n = 1; n <= 6; n++)
                    out.push(await wallPixel(page, n));
                return out;
            };
            const before = await colours();
            await givePhoto(page, 1, image('green.png', GREEN));
            let after;
            for (let tries = 0; tries < 50 && !near((after = await colours())[0], [20, 160, 60]); tries++)
                await page.waitForTimeout(100);
            assert.ok(near(after[0], [20, 160, 60]), `pattern 1 shows its photo: ${after[0]}`);
            assert.deepStrictEqual(after.slice(1), before.slice(1), 'the other patterns keep their colours');
            // the downloaded picture gives them the same colours as the wall
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Download SVG'}).click()]);
            const svg = fs.readFileSync(await download.path(), 'utf8');
            for (let n = 2; n <= 6; n++) {
                const fill = new RegExp(`fill="(#[0-9A-F]{6})"[^>]*><title>Row \\d+, column \\d+: pattern ${n}<`).exec(svg);
                assert.ok(fill && near([1, 3, 5].map((k) => parseInt(fill[1].slice(k, k + 2), 16)), before[n - 1], 2),
                    `pattern ${n} in the SVG: ${fill && fill[1]}`);
            }
            await row(page, 1).getByRole('button', {name: 'Remove photo of pattern 1'}).click();
            assert.deepStrictEqual(await colours(), before, 'without the photo, pattern 1 has its colour back');
            await context.close();
        });

        await t.test('a file that is no picture is refused at its field and changes nothing', async () => {
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await describe(page, {height: 2, width: 3, pieces: [3, 3]});
            await givePhoto(page, 1, image('green.png', GREEN));
            const before = await shownPhoto(page, 1);
            const bad = [
                image('notes.png', Buffer.from('Moss batik, 2 yards\n')),
                image('cut.png', WIDE.subarray(0, 60)),
                image('empty.jpg', Buffer.alloc(0), 'image/jpeg'),
            ];
            for (const file of bad) {
                for (const n of [1, 2]) {
                    await photoInput(page, n).setInputFiles(file);
                    await page.waitForFunction((k) => document.querySelectorAll('.photo-error')[k - 1].textContent !== '', n);
                    assert.match(await photoMessage(page, n), /^This file cannot be read as a picture/, file.name);
                }
                assert.strictEqual((await shownPhoto(page, 1)).src, before.src, file.name);
                assert.strictEqual(await shownPhoto(page, 2), null, file.name);
                // a good photo afterwards clears the message
                await givePhoto(page, 2, image('wide.png', WIDE));
                assert.strictEqual(await photoMessage(page, 2), '');
                await row(page, 2).getByRole('button', {name: 'Remove photo of pattern 2'}).click();
            }
            await kept(page, [1]);
            await reopen(page);
            await row(page, 1).getByRole('button', {name: 'Remove photo of pattern 1'}).waitFor();
            assert.strictEqual((await shownPhoto(page, 1)).src, before.src);
            assert.strictEqual(await shownPhoto(page, 2), null);
            await context.close();
        });

        let saved;
        await t.test('a saved quilt opens in another browser as it was, photos included', async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const page = await open(context, fileURL());
            await describe(page, {height: 6, width: 6, pieces: [8, 8, 8, 8, 2, 2]});
            await page.getByLabel('Fabric of pattern 1', {exact: true}).fill('Moss batik, "green"');
            await page.getByLabel('Colour of pattern 3', {exact: true}).fill('#abcdef');
            await page.getByLabel('Family of pattern 5', {exact: true}).fill('blues');
            await page.getByLabel('Family of pattern 6', {exact: true}).fill('blues');
            await page.getByLabel('Plan number').fill('77');
            await givePhoto(page, 2, image('wide.png', WIDE));
            await planButton(page).click();
            assert.match(await answered(page), /^Planned/);
            const quilt = await formOf(page);
            const plan = await page.getByLabel('The plan as text').inputValue();
            const [download] = await Promise.all([page.waitForEvent('download'),
                page.getByRole('button', {name: 'Save quilt'}).click()]);
            assert.strictEqual(download.suggestedFilename(), 'quilt-77.quilt');
            saved = path.join(folder, 'quilt-77.quilt');
            await download.saveAs(saved);
            await context.close();

            const other = await browser.newContext();
            const again = await open(other, fileURL());
            await again.getByLabel('Open quilt').setInputFiles(saved);
            await again.getByRole('button', {name: 'Remove photo of pattern 2'}).waitFor();
            assert.strictEqual(await answered(again), 'The wall as it was left.');
            assert.deepStrictEqual(await formOf(again), quilt);
            assert.strictEqual(await again.getByLabel('The plan as text').inputValue(), plan);
            await kept(again, [2]);
            await reopen(again);
            await again.getByRole('button', {name: 'Remove photo of pattern 2'}).waitFor();
            assert.deepStrictEqual(await formOf(again), quilt);
            await other.close();
        });

        await t.test('a damaged or foreign file is refused at Open with its message and changes nothing', async () => {
            const good = JSON.parse(fs.readFileSync(saved, 'utf8'));
            const write = (name, text) => {
                const file = path.join(folder, name);
                fs.writeFileSync(file, text);
                return file;
            };
            // its header is a PNG's, so only decoding finds the rest is not
            const broken = {...good, photos: [{...good.photos[0], photo: 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAAAAA=='}]};
            const table = [
                [write('notes.quilt', 'Moss batik, 2 yards'), 'This file is not a saved quilt.'],
                [write('cut.quilt', fs.readFileSync(saved, 'utf8').slice(0, 500)), 'This file is not a saved quilt.'],
                [write('gif.quilt', JSON.stringify({...good, photos: [{...good.photos[0], photo: 'data:image/gif;base64,R0lGODlh'}]})),
                    'This saved quilt is damaged: the photo of pattern 2 is not a JPEG or PNG picture.'],
                [write('broken.quilt', JSON.stringify(broken)), 'This saved quilt is damaged: the photo of pattern 2 cannot be read.'],
            ];
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await describe(page, {height: 2, width: 2, pieces: [2, 2]});
            await givePhoto(page, 1, image('green.png', GREEN));
            const before = await formOf(page);
            for (const [file, message] of table) {
                await page.getByLabel('Open quilt').setInputFiles(file);
                await page.waitForFunction(() => document.getElementById('open-error').textContent !== '');
                const id = (await page.getByLabel('Open quilt').getAttribute('aria-describedby')).split(' ')[0];
                assert.strictEqual(await page.locator('#' + id).textContent(), message, path.basename(file));
                assert.deepStrictEqual(await formOf(page), before, path.basename(file));
                await page.evaluate(() => { document.getElementById('open-error').textContent = ''; });
            }
            await context.close();
        });

        await t.test('two patterns that look alike are offered as a family, made in one click', async () => {
            const context = await browser.newContext();
            const page = await open(context, fileURL());
            await describe(page, {height: 2, width: 3, pieces: [2, 2, 2]});
            const offer = page.getByText(/look alike; make them a family\?/);
            await page.getByLabel('Colour of pattern 1', {exact: true}).fill('#777777');
            await page.getByLabel('Colour of pattern 3', {exact: true}).fill('#b4b4b4');
            assert.strictEqual(await offer.count(), 0, '20.0 apart is not alike');
            await page.getByLabel('Colour of pattern 3', {exact: true}).fill('#b3b3b3');
            assert.deepStrictEqual(await offer.allTextContents(), ['Patterns 1 and 3 look alike; make them a family? Make a family of patterns 1 and 3']);
            await page.getByRole('button', {name: 'Make a family of patterns 1 and 3'}).click();
            const families = await Promise.all([1, 2, 3].map((n) => page.getByLabel(`Family of pattern ${n}`, {exact: true}).inputValue()));
            assert.deepStrictEqual(families, ['Family 1', '', 'Family 1']);
            assert.strictEqual(await offer.count(), 0);

            // a photo's average counts as its fabric's colour, and a pattern joins the family of its twin
            await givePhoto(page, 2, image('green.png', GREEN));
            await page.getByLabel('Colour of pattern 1', {exact: true}).fill('#14a03c');
            await page.getByRole('button', {name: 'Make a family of patterns 1 and 2'}).click();
            const after = await Promise.all([1, 2, 3].map((n) => page.getByLabel(`Family of pattern ${n}`, {exact: true}).inputValue()));
            assert.deepStrictEqual(after, ['Family 1', 'Family 1', 'Family 1']);
            await context.close();
        });
    } finally {
        await browser.close();
        await server.close();
        fs.rmSync(folder, {recursive: true, force: true});
    }
});
