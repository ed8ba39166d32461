// offline.test.js: the page installed and offline in Debian's chromium. Served from a local address
// by python's http.server, as the README tells quilters to serve it, and visited once, it opens,
// plans and saves with the network cut and the server gone; a change to its files renews what the
// browser keeps; Chromium finds it installable with its icons; and from disk it works as before,
// with no service worker and no error.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const {spawn} = require('child_process');
const {PAGE} = require('./library.js');
const {launch, launchProfile, fileURL, open, planButton, describe, answered, shownPlan} = require('./browser.js');

const D = {height: 6, width: 7, pieces: [9, 9, 8, 8, 4, 4]};

// python's http.server for folder on a free port of the loopback: a promise of {url, close()}.
function pythonServer(folder) {
    const child = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0', '-d', folder],
        {stdio: ['ignore', 'pipe', 'ignore']});
    const exited = new Promise((done) => child.once('exit', done));
    const close = () => {
        child.kill();
        return exited;
    };
    return new Promise((resolve, reject) => {
        let said = '';
        child.stdout.on('data', (data) => {
            said += data;
            const port = / port (\d+) /.exec(said);
            if (port)
                resolve({url: `http://127.0.0.1:${port[1]}/`, close});
        });
        child.once('error', reject);
        exited.then((status) => reject(new Error(`http.server ended (${status}): ${said}`)));
    });
}

// The files that the built worker keeps and its version, read from its first lines.
function workerOf(folder) {
    const text = fs.readFileSync(path.join(folder, 'offlineworker.js'), 'utf8');
    return {
        files: JSON.parse('[' + /^var FILES = \[(.*),\];$/m.exec(text)[1].replace(/'/g, '"') + ']'),
        version: /^var VERSION = '([0-9a-f]+)';$/m.exec(text)[1],
        text,
    };
}

// The page's caches in the browser, by name.
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Waits until the page's caches are those named, for 20 s at most: the caches at the end.
function cachesBecome(page, names) {
    return page.evaluate(async (names) => {
        for (let wait = 0; wait < 400 && (await caches.keys()).join() !== names.join(); wait++)
            await new Promise((done) => setTimeout(done, 50));
        return caches.keys();
    }, names);
}

// Opens url and waits until its service worker is active, with its files kept.
async function visit(context, url) {
    const page = await open(context, url);
    assert.ok(await page.evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
        new Promise((done) => setTimeout(done, 20000, false))])), 'a service worker is active');
    return page;
}

// Plans D on the page and saves the quilt and its picture: {shown, quilt, svg}.
async function planAndSave(page) {
    await describe(page, D);
    await planButton(page).click();
    assert.match(await answered(page), /^Planned/);
    const shown = await shownPlan(page);
    const saved = async (button) => {
        const [download] = await Promise.all([page.waitForEvent('download'),
            page.getByRole('button', {name: button}).click()]);
        return fs.readFileSync(await download.path(), 'utf8');
    };
    return {shown, quilt: JSON.parse(await saved('Save quilt')), svg: await saved('Download SVG')};
}

test('the page installed and offline', async (t) => {
    const browser = await launch();
    try {
        await t.test('the worker keeps every file of the page, under a version that is their hash', () => {
            const {files, version} = workerOf(PAGE);
            const hash = crypto.createHash('sha256');
            for (const f of files)
                hash.update(fs.readFileSync(path.join(PAGE, f)));
            assert.strictEqual(version, hash.digest('hex').slice(0, 16));
            // every file that the page and its manifest name, with the page itself
            const html = fs.readFileSync(path.join(PAGE, 'index.html'), 'utf8');
            const manifest = JSON.parse(fs.readFileSync(path.join(PAGE, 'manifest.webmanifest'), 'utf8'));
            const named = [...html.matchAll(/(?:src|href)="([^"#:]+)"/g)].map((m) => m[1])
                .concat(manifest.start_url, manifest.icons.map((i) => i.src));
            assert.ok(named.includes('page.js') && named.includes('icon-512.png'), named.join(' '));
            for (const file of named)
                assert.ok(files.includes(file), `${file} is kept`);
        });

        await t.test('visited once, it opens, plans and saves with the network cut and the server gone', async () => {
            const server = await pythonServer(PAGE);
            const context = await browser.newContext({acceptDownloads: true});
            let page;
            try {
                page = await visit(context, server.url);
                assert.deepStrictEqual(await cacheNames(page), [`quilt-planner-${workerOf(PAGE).version}`]);
            } finally {
                await server.close();
            }
            await context.setOffline(true);
            // what the browser keeps of the page is then in the worker's cache alone
            await (await context.newCDPSession(page)).send('Network.clearBrowserCache');
            const failed = [], fetched = [];
            page.on('requestfailed', (r) => failed.push(r.url()));
            page.on('response', (r) => r.url().startsWith(server.url) && fetched.push([r.url(), r.fromServiceWorker()]));
            await page.reload();
            assert.deepStrictEqual(failed, []);
            await page.waitForFunction(() => !document.getElementById('plan').disabled);
            const {shown, quilt, svg} = await planAndSave(page);
            assert.deepStrictEqual(failed, []);
            assert.ok(fetched.length >= 5 && fetched.every(([, kept]) => kept), JSON.stringify(fetched));
            assert.strictEqual(quilt.fragment, await page.evaluate(() => location.hash));
            assert.match(svg, new RegExp(`<title>Quilt plan, ${D.height} x ${D.width} blocks</title>`));
            assert.match(quilt.fragment, new RegExp(`[#&]n=${shown.seed}(&|$)`));
            assert.match(quilt.fragment, /[#&]g=/);

            // a new visit, from the start address in the manifest, offline too
            const again = await context.newPage();
            await again.goto(new URL('index.html', server.url).href);
            await again.waitForFunction(() => !document.getElementById('plan').disabled);
            await context.close();
        });

        await t.test('a change to the page\'s files renews the kept copy and drops the old one', async () => {
            const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quiltoffline'));
            fs.cpSync(PAGE, folder, {recursive: true});
            const server = await pythonServer(folder);
            const context = await browser.newContext();
            try {
                const page = await visit(context, server.url);
                const old = workerOf(folder).version;
                // the page's files change, and so does the version that the build stamps
                const html = path.join(folder, 'index.html');
                fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>Quilt planner</title>',
                    '<title>Quilt planner, renewed</title>'));
                const worker = path.join(folder, 'offlineworker.js');
                fs.writeFileSync(worker, workerOf(folder).text.replace(old, 'renewed'));
                // dated later than the first visit, which the server's Last-Modified counts in seconds
                const later = new Date(Date.now() + 5000);
                for (const file of [html, worker])
                    fs.utimesSync(file, later, later);
                await page.reload();
                assert.deepStrictEqual(await cachesBecome(page, ['quilt-planner-renewed']), ['quilt-planner-renewed']);
                await server.close();
                await context.setOffline(true);
                await (await context.newCDPSession(page)).send('Network.clearBrowserCache');
                await page.reload();
                assert.strictEqual(await page.title(), 'Quilt planner, renewed');
            } finally {
                await context.close();
                await server.close();
                fs.rmSync(folder, {recursive: true, force: true});
            }
        });

        await t.test('Chromium finds it installable, with the manifest\'s icons drawn from a quilt', async () => {
            const server = await pythonServer(PAGE);
            const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quiltprofile'));
            const context = await launchProfile(profile);
            try {
                const page = await visit(context, server.url);
                const cdp = await context.newCDPSession(page);
                const {errors, data} = await cdp.send('Page.getAppManifest');
                assert.deepStrictEqual(errors, []);
                const manifest = JSON.parse(data);
                assert.strictEqual(manifest.display, 'standalone');
                assert.ok(manifest.name && manifest.short_name && manifest.start_url);
                assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
                assert.deepStrictEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
                for (const icon of manifest.icons) {
                    const side = Number(icon.sizes.split('x')[0]);
                    // the icon's size, and at its corners and centre the blocks' colours, not a margin
                    const seen = await page.evaluate(async ({src, side}) => {
                        const img = new Image();
                        img.src = src;
                        await img.decode();
                        const canvas = document.createElement('canvas');
                        canvas.width = img.naturalWidth;
                        canvas.height = img.naturalHeight;
                        const g = canvas.getContext('2d');
                        g.drawImage(img, 0, 0);
                        const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)).join();
                        const d = Math.round(side / 10), m = side - d;
                        return {width: img.naturalWidth, height: img.naturalHeight,
                            colours: [at(d, d), at(m, d), at(d, m), at(m, m), at(side / 2, side / 2)]};
                    }, {src: icon.src, side});
                    assert.deepStrictEqual([seen.width, seen.height], [side, side]);
                    assert.ok(!seen.colours.includes('255,255,255'), `${icon.src}: ${seen.colours.join(' ')}`);
                    assert.ok(new Set(seen.colours).size >= 3, `${icon.src}: ${seen.colours.join(' ')}`);
                }
            } finally {
                await context.close();
                await server.close();
                fs.rmSync(profile, {recursive: true, force: true});
            }
        });

        await t.test('opened from disk, it plans and saves as before, with no worker and no error', async () => {
            const context = await browser.newContext({acceptDownloads: true});
            const said = [];
            context.on('console', (m) => ['error', 'warning'].includes(m.type()) && said.push(m.text()));
            context.on('weberror', (e) => said.push(String(e.error())));
            const page = await open(context, fileURL());
            await page.waitForFunction(() => document.readyState === 'complete');
            const {quilt} = await planAndSave(page);
            assert.strictEqual(quilt.fragment, await page.evaluate(() => location.hash));
            assert.deepStrictEqual(context.serviceWorkers(), []);
            assert.deepStrictEqual(said, []);
            await context.close();
        });
    } finally {
        await browser.close();
    }
});
