// The page served as scripts/web serves it: the address printed only once the port is held, a
// port held by another program refused, the server ended with the script by each ending signal
// (also where SIGINT was ignored when it started, as in a script's background job), each file
// with its content type, and the page installable (its manifest and service worker), opening
// with no network once it has been opened, its service worker keeping only the page's own files.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, open, row, type } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const RESULT = '  El circuito resuena en 5032.9 KiloHerz';

// scripts/web started as bash starts it, with SIGINT ignored first when asked; its output is
// collected, address() gives the printed address, ended() its exit.
function startWeb(port, { ignoreInterrupt = false } = {}) {
  const script = `${ignoreInterrupt ? 'trap "" INT; ' : ''}exec "$0" "$1"`;
  const child = spawn('bash', ['-c', script, join(root, 'scripts/web'), String(port)],
                      { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, JOBS: process.env.JOBS || '2' } });
  const run = { child, stdout: '', stderr: '' };
  child.stdout.on('data', (d) => { run.stdout += d; });
  child.stderr.on('data', (d) => { run.stderr += d; });
  const exit = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })));
  run.ended = (ms = 20000) => Promise.race([exit, new Promise((r) => setTimeout(() => r('still running'), ms).unref())]);
  run.address = async () => {
    for (let waited = 0; waited < 60000; waited += 50) {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(run.stdout);
      if (m) return m[0];
      if (child.exitCode !== null) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`scripts/web printed no address:\n${run.stdout}\n${run.stderr}`);
  };
  return run;
}

// A port held by a listener of this test's own.
async function holdPort() {
  const server = createServer();
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return server;
}

// True when the port can be taken: nothing holds it any more.
async function free(port) {
  const server = createServer();
  return new Promise((r) => {
    server.once('error', () => r(false));
    server.listen(port, '127.0.0.1', () => server.close(() => r(true)));
  });
}

describe('scripts/web', () => {
  test('a port held by another program is refused, and no address is printed', async () => {
    const other = await holdPort();
    const { port } = other.address();
    try {
      const web = startWeb(port);
      assert.deepEqual(await web.ended(), { code: 1, signal: null });
      assert.doesNotMatch(web.stdout, /http:/);
      assert.match(web.stderr, new RegExp(`port ${port} of 127\\.0\\.0\\.1 is held by another program`));
    } finally {
      other.close();
    }
  });

  test('serves each of the site\'s files with its type, and nothing else', async () => {
    const web = startWeb(0);
    try {
      const address = await web.address();
      const types = {};
      for (const path of ['', 'index.html', 'manifest.webmanifest', 'service-worker.js', 'icon.svg', 'missing', '..%2fsintoverda.html']) {
        const response = await fetch(address + path);
        types[path] = `${response.status} ${response.headers.get('content-type')}`;
      }
      assert.deepEqual(types, {
        '': '200 text/html; charset=utf-8',
        'index.html': '200 text/html; charset=utf-8',
        'manifest.webmanifest': '200 application/manifest+json',
        'service-worker.js': '200 text/javascript; charset=utf-8',
        'icon.svg': '200 image/svg+xml',
        missing: '404 text/plain; charset=utf-8',
        '..%2fsintoverda.html': '404 text/plain; charset=utf-8',
      });
      assert.equal((await fetch(address, { method: 'POST' })).status, 405);
    } finally {
      web.child.kill('SIGTERM');
      await web.ended();
    }
  });

  const signals = [['SIGINT', false], ['SIGINT', true], ['SIGTERM', false], ['SIGHUP', false]];
  for (const [signal, ignoreInterrupt] of signals) {
    test(`${signal}${ignoreInterrupt ? ', with SIGINT ignored when it started,' : ''} ends the server with the script`, async () => {
      const web = startWeb(0, { ignoreInterrupt });
      const port = Number(new URL(await web.address()).port);
      web.child.kill(signal);
      const ended = await web.ended(5000);
      assert.notEqual(ended, 'still running');
      assert.ok(await free(port), `port ${port} still held`);
    });
  }
});

describe('installable where it is served', () => {
  let browser;
  let web;
  let address;
  before(async () => {
    browser = await launch();
    web = startWeb(0);
    address = await web.address();
  });
  after(async () => {
    await browser?.close();
    web?.child.kill('SIGTERM');
    await web?.ended();
  });

  test('the manifest names the page, and the browser finds nothing against installing it', async () => {
    const page = await open(browser, { url: address });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const client = await page.createCDPSession();
    const manifest = await client.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const data = JSON.parse(manifest.data);
    assert.equal(data.name, 'SINTOVERDA');
    assert.equal(data.display, 'standalone');
    assert.deepEqual((await client.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await client.detach();
    await page.close();
  });

  test('once opened, it opens and calculates with no network; only its own files are kept', async () => {
    const page = await open(browser, { url: address });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await page.evaluate(async () => {
      const urls = [];
      for (const name of await caches.keys()) {
        for (const request of await (await caches.open(name)).keys()) urls.push(new URL(request.url).pathname);
      }
      return urls.sort();
    });
    assert.deepEqual(kept, ['/', '/icon.svg', '/manifest.webmanifest']);
    await page.setOfflineMode(true);
    await page.goto(`${address}?NO87=x`);
    await page.waitForFunction(() => window.sintoverda && window.sintoverda.state === 'waiting');
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.deepEqual(page.errors, []);
    await page.setOfflineMode(false);
    await page.close();
  });

  test('from disk, the page asks for nothing but itself', async () => {
    const page = await open(browser, { device: 'Pixel 5' });
    await type(page, ' 1P100\rU10\r');
    assert.deepEqual(page.requests.filter((url) => !url.startsWith('data:')), [page.url()]);
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
    await page.close();
  });
});
