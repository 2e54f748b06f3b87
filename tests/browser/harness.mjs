// Drives the page in the system's headless Chromium (puppeteer-core, never a downloaded browser):
// starting the browser, opening the page from disk, pressing keys as the keyboard sends them and
// waiting until the program waits again, and reading the screen back from the page's rows.
//
// Settings from the environment: SINTOVERDA_PAGE (the page, default build-web/sintoverda.html),
// SINTOVERDA_CHROMIUM (the browser, default the first chromium on the PATH).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export const pagePath = resolve(process.env.SINTOVERDA_PAGE || join(root, 'build-web/sintoverda.html'));
export const pageUrl = pathToFileURL(pagePath).href;

export function chromiumPath() {
  if (process.env.SINTOVERDA_CHROMIUM) return process.env.SINTOVERDA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
    for (const dir of (process.env.PATH || '').split(delimiter)) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium on the PATH: install Debian\'s chromium or set SINTOVERDA_CHROMIUM');
}

// A fresh headless browser with a profile of its own, removed again by close().
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'sintoverda-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required', ...(process.env.SINTOVERDA_CHROMIUM_FLAGS ? process.env.SINTOVERDA_CHROMIUM_FLAGS.split(' ') : [])];
  // Chromium's sandbox refuses to run as root; only then is it switched off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, userDataDir: profile, args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try { await close(); } finally { rmSync(profile, { recursive: true, force: true }); }
  };
  return browser;
}

// The page opened from disk, once the program waits for its first key. query: "?NO87=..." etc.;
// device: one of puppeteer's known devices, by name ("iPhone 13", "Pixel 5 landscape") or as a
// description of the same form, emulated with its touch screen in place of a desktop window of
// width x height.
export async function open(browser, { query = '', width = 1024, height = 720, device = null, url = pageUrl } = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.requests = [];
  page.on('request', (request) => page.requests.push(request.url()));
  if (device) {
    const described = typeof device === 'string' ? KnownDevices[device] : device;
    if (!described) throw new Error(`no known device ${device}`);
    await page.emulate(described);
  } else {
    await page.setViewport({ width, height });
  }
  await page.goto(url + query);
  await settled(page);
  return page;
}

// Waits until the program waits for a key or has ended (the key prompt's short pause included).
export async function settled(page) {
  await page.waitForFunction(() => window.sintoverda && (window.sintoverda.state === 'waiting' ||
                                                         window.sintoverda.state === 'ended'),
                             { polling: 'raf', timeout: 10000 });
}

// Puppeteer's names for the modifiers, and the CDP bits for raw key events.
const MODIFIER_BITS = { Alt: 1, Control: 2, Meta: 4, Shift: 8 };

// One key as the keyboard sends it: a puppeteer key name ("Home", "a", "F1") with modifiers
// ("Control+ArrowLeft", "Control+Alt+KeyC"), or a raw { key, code, modifiers: [...] } for keys
// puppeteer does not name (the pad without Num Lock, a layout's characters).
export async function press(page, stroke) {
  if (typeof stroke === 'string') {
    const parts = stroke === '+' ? ['+'] : stroke.split('+');
    const key = parts.pop();
    for (const m of parts) await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of parts.reverse()) await page.keyboard.up(m);
  } else {
    const client = await page.createCDPSession();
    let modifiers = 0;
    for (const m of stroke.modifiers || []) modifiers |= MODIFIER_BITS[m];
    const base = { modifiers, key: stroke.key, code: stroke.code, windowsVirtualKeyCode: stroke.keyCode || 0,
                   location: stroke.code && stroke.code.startsWith('Numpad') ? 3 : 0 };
    const text = stroke.key.length === 1 && !(modifiers & 3) ? stroke.key : undefined;
    await client.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...base });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    await client.detach();
  }
  await settled(page);
}

// Types each character as its key.
export async function type(page, text) {
  for (const ch of text) await press(page, ch === ' ' ? 'Space' : ch === '\r' ? 'Enter' : ch);
}

// Text pasted into the page, as the browser hands a paste over.
export async function paste(page, text) {
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text);
  await settled(page);
}

// Text as an on-screen keyboard commits it, without key events (CDP's Input.insertText), one
// piece at a time; "\r" becomes a line break.
export async function insertText(page, pieces) {
  const client = await page.createCDPSession();
  for (const piece of pieces) {
    await client.send('Input.insertText', { text: piece.replaceAll('\r', '\n') });
    await settled(page);
  }
  await client.detach();
}

// Each character as Android's on-screen keyboards send it: a key down with the key
// "Unidentified" and key code 229, the text, the key up.
export async function typeAndroid(page, text) {
  const client = await page.createCDPSession();
  const key = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
  for (const ch of text) {
    await client.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
    await client.send('Input.insertText', { text: ch === '\r' ? '\n' : ch });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await settled(page);
  }
  await client.detach();
}

// A tap on a key of the page's key bar (by its KeyboardEvent.key name), switching the bar to the
// function keys or back first when the key is not shown.
export async function tapKey(page, key) {
  const selector = `#keybar button[data-key="${key}"]`;
  const shown = (s) => page.$eval(s, (b) => b.getClientRects().length > 0);
  if (!(await shown(selector))) await page.tap('#keybar-page');
  await page.tap(selector);
  await settled(page);
}

// The screen as the page shows it: 25 rows of text, their attributes, the cursor.
export async function screen(page) {
  return page.evaluate(() => ({
    rows: window.sintoverda.rows(),
    attributes: window.sintoverda.attributes(),
    cursor: window.sintoverda.cursor(),
    ended: window.sintoverda.state === 'ended',
    status: window.sintoverda.exitStatus,
  }));
}

export async function row(page, number) {
  return page.evaluate((n) => window.sintoverda.rows()[n - 1], number);
}

export async function view(page, expression) {
  return page.evaluate(`window.sintoverda.${expression}`);
}

// What the program built for this machine prints for --version (build/sintoverda, or
// SINTOVERDA_PROGRAM), without its line end.
export function nativeVersion() {
  const program = process.env.SINTOVERDA_PROGRAM || join(root, 'build/sintoverda');
  return execFileSync(program, ['--version'], { encoding: 'utf8' }).trimEnd();
}

// Runs key scripts through the program headless (tools/key_trace): one list of screens per script.
export function traceNative(scripts) {
  const tool = process.env.SINTOVERDA_KEY_TRACE || join(root, 'build/tools/key_trace');
  const input = scripts.map((keys) => keys.join(' ')).join('\n') + '\n';
  const output = execFileSync(tool, [], { input, encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  const traces = scripts.map(() => []);
  for (const line of output.split('\n')) {
    if (!line) continue;
    const step = JSON.parse(line);
    traces[step.script].push(step);
  }
  return traces;
}
