// The page in headless Chromium, opened from disk: the README's worked results, refusals, line
// editing, the stops with their reports and key prompt, starting again, pastes, the printer panel,
// and input that must neither crash nor spin the page. Expected texts come from the program's
// documented screens and messages.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, open, pagePath, pageUrl, press, row, screen, settled, type, view } from './harness.mjs';

const RESULT = '  El circuito resuena en 5032.9 KiloHerz';
const PROMPT = 'Hit any key to return to system';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const trimmed = (rows) => rows.map((r) => r.trimEnd());

// Processor time the page's main thread used while the test waited, in seconds.
async function busyDuring(page, milliseconds) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const taskDuration = async () => (await client.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const start = await taskDuration();
  await new Promise((r) => setTimeout(r, milliseconds));
  const used = (await taskDuration()) - start;
  await client.detach();
  return used;
}

describe('worked results', () => {
  test('the title screen, then 100 pF with 10 µH resonate at 5032.9 kHz', async () => {
    const page = await open(browser);
    assert.match(await row(page, 10), /- S I N T O V E R D A -/);
    assert.equal((await row(page, 22)).trimEnd(), '  Continuar < SPC >');
    await type(page, ' 1P100\rU10\r');
    const rows = trimmed((await screen(page)).rows);
    assert.equal(rows[6], '  Entre el valor = 100     picofaradios');
    assert.equal(rows[9], '  Entre el valor = 10      microhenrios');
    assert.equal(rows[13], RESULT);
    assert.equal(rows[21], ' - Continuar / Salir < C/S >');
    // Leaving: the page keeps the program's last screen, blank, and shows the exit status.
    await type(page, 's');
    const shown = await screen(page);
    assert.equal(shown.ended, true);
    assert.equal(shown.status, 0);
    assert.ok(shown.rows.every((r) => r.trim() === ''));
    assert.match(await page.$eval('#status-text', (e) => e.textContent), /estado de salida 0\b/);
    assert.deepEqual(page.errors, []);
    // Opened from disk, the page asked for nothing but itself (and the code embedded in it).
    assert.deepEqual(page.requests.filter((url) => !url.startsWith('data:')), [pageUrl]);
    await page.close();
  });

  test('a value too large stops with Overflow at line 1042 and the key prompt', async () => {
    const page = await open(browser);
    await type(page, ' 1P1E39\r');
    const rows = trimmed((await screen(page)).rows);
    const at = rows.findIndex((r) => r.startsWith('Overflow'));
    assert.ok(at > 0, rows.join('\n'));
    assert.match(rows[at], /^Overflow in line 1042 of module SINTO {4}at address [0-9A-F]{4}:[0-9A-F]{4}$/);
    assert.equal(rows[at + 1], '');
    assert.equal(rows[at + 2], PROMPT);
    assert.equal(await view(page, 'state'), 'waiting');
    // Keys typed while the prompt pauses are thrown away; the next key ends the run.
    await type(page, 'x');
    assert.equal(await view(page, 'state'), 'ended');
    assert.equal(await view(page, 'exitStatus'), 6);
    assert.match(await page.$eval('#status-text', (e) => e.textContent), /estado de salida 6 \(Overflow\)/);
    // The report stays on the page.
    assert.equal(trimmed((await screen(page)).rows)[at + 2], PROMPT);
    await page.close();
  });
});

describe('refusals', () => {
  test('a value out of range is blanked and asked for again', async () => {
    const page = await open(browser);
    await type(page, ' 1P0\r');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor =');
    await type(page, '9000001\r');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor =');
    await type(page, '9000000\r');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 9000000 picofaradios');
    await page.close();
  });

  test('a decimal comma gets Redo from start and a fresh entry', async () => {
    const page = await open(browser);
    await type(page, ' 1P1,5\r');
    const rows = trimmed((await screen(page)).rows);
    assert.equal(rows[6], '  Entre el valor = 1,5');
    assert.equal(rows[7], '');
    assert.equal(rows[8], 'Redo from start');
    assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 10, column: 2, halfBlock: false });
    await page.close();
  });
});

test('line editing: word moves, Insert with its block cursor, Home and Tab', async () => {
  const page = await open(browser);
  await type(page, ' 1P12.5e3');
  await press(page, 'Home');
  await press(page, 'Control+ArrowRight');  // over "12" and "." to the 5
  assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 23, halfBlock: false });
  await press(page, 'Insert');
  assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 23, halfBlock: true });
  await type(page, '9');
  assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 12.95e3');
  await press(page, 'Control+ArrowLeft');  // back to the 9; word moves leave insert mode
  assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 23, halfBlock: false });
  await press(page, 'Tab');  // five blanks over "95e3", up to the tab stop at 8
  assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 28, halfBlock: false });
  await press(page, 'Enter');
  assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 12.     picofaradios');
  await page.close();
});

describe('stops and starting again', () => {
  test('Ctrl+Pause breaks at the menu, and Enter starts again', async () => {
    const page = await open(browser);
    await type(page, ' ');
    await press(page, 'Control+Pause');
    const rows = trimmed((await screen(page)).rows);
    const at = rows.findIndex((r) => r.endsWith('*Break*'));
    assert.ok(at >= 0, rows.join('\n'));
    assert.equal(rows[at + 1], PROMPT);
    await press(page, 'Space');
    assert.equal(await view(page, 'exitStatus'), 130);
    assert.match(await page.$eval('#status-text', (e) => e.textContent), /estado de salida 130 \(Break\)/);
    assert.equal(await page.$eval('#status', (e) => e.hidden), false);
    // Other keys do not start again; Enter does.
    await press(page, 'x');
    assert.equal(await view(page, 'state'), 'ended');
    await press(page, 'Enter');
    await settled(page);
    assert.equal(await view(page, 'runs'), 2);
    assert.match(await row(page, 10), /- S I N T O V E R D A -/);
    assert.equal(await page.$eval('#status', (e) => e.hidden), true);
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    await page.close();
  });

  test('Ctrl-C while typing writes *Break* after the typed text; the button starts again', async () => {
    const page = await open(browser);
    await type(page, ' 1P123');
    await press(page, 'Home');
    await press(page, 'Control+KeyC');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 123*Break*');
    assert.equal((await row(page, 8)).trimEnd(), PROMPT);
    await press(page, 'Enter');  // the prompt's key, not yet a start again
    assert.equal(await view(page, 'state'), 'ended');
    assert.equal(await view(page, 'runs'), 1);
    await page.click('#again');
    await settled(page);
    assert.equal(await view(page, 'runs'), 2);
    assert.match(await row(page, 10), /- S I N T O V E R D A -/);
    await page.close();
  });
});

describe('paste', () => {
  const paste = (page, text) => page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text).then(() => settled(page));

  test('a pasted calculation is typed ahead key by key', async () => {
    const page = await open(browser);
    await paste(page, ' 1P100\r\nU10\n');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    await page.close();
  });

  test('a long paste goes into the line in batches; what has no code is dropped', async () => {
    const page = await open(browser);
    await type(page, ' 1P');
    // 70 characters from column 20: 61 fill row 7, 9 go on in row 8, as typed ones do.
    const digits = '1234567890'.repeat(7);
    await paste(page, digits + '€²');
    assert.equal((await row(page, 7)).slice(19), digits.slice(0, 61));
    assert.equal((await row(page, 8)).trimEnd(), digits.slice(61));
    assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 8, column: 10, halfBlock: false });
    await page.close();
  });
});

test('a paste is typed ahead as a burst: a batch that would overfill the line is refused whole', async () => {
  const page = await open(browser);
  await type(page, ' 1P');
  const paste = (text) => page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
  }, text).then(() => settled(page));
  await paste('7'.repeat(250));
  const bells = await view(page, 'bells');
  // Ten more would make 260 characters: the batch goes whole or not at all, with one bell.
  await paste('8'.repeat(10));
  assert.equal(await view(page, 'bells'), bells + 1);
  // The entry's rows, 7 to 11: 61 characters on the first, 80 on each further one.
  const entry = async () => (await screen(page)).rows.slice(6, 11).join('');
  const count = (text, ch) => text.split(ch).length - 1;
  assert.equal(count(await entry(), '7'), 250);
  assert.equal(count(await entry(), '8'), 0);
  // Typed one at a time, five of them still fit.
  await type(page, '99999999');
  assert.equal(count(await entry(), '9'), 5);
  assert.equal(await view(page, 'bells'), bells + 4);
  await page.close();
});

test('the keys the page acts on are not also the browser\'s', async () => {
  const page = await open(browser);
  await type(page, ' 1P');
  await page.evaluate(() => {
    window.prevented = [];
    addEventListener('keydown', (e) => window.prevented.push(`${e.code}:${e.defaultPrevented}`));
  });
  for (const key of ['F1', 'Tab', 'Backspace', 'Space', 'Control+KeyL', 'Alt+KeyF', 'ArrowDown', 'F12',
                     'Control+Shift+KeyV']) {
    await press(page, key);
  }
  const prevented = (await page.evaluate(() => window.prevented)).filter((p) => !/^(Control|Alt|Shift)/.test(p));
  assert.deepEqual(prevented, ['F1:true', 'Tab:true', 'Backspace:true', 'Space:true', 'KeyL:true', 'KeyF:true',
                               'ArrowDown:true', 'F12:false', 'KeyV:false']);
  await page.close();
});

test('the printer echo collects the printed text in a panel that saves it as UTF-8', async () => {
  const page = await open(browser);
  await type(page, ' ');
  assert.equal(await page.$eval('#printer', (e) => e.hidden), true);
  await press(page, { key: 'PrintScreen', code: 'PrintScreen', keyCode: 44, modifiers: ['Control'] });
  await type(page, '1P100\r');
  assert.equal(await page.$eval('#printer', (e) => e.hidden), false);
  const printed = await view(page, 'printed()');
  assert.match(printed, /Calcular la frecuencia:/);
  assert.match(printed, /Entre el valor = 100\r\n/);
  // Ctrl+Alt+P switches it off again: nothing more is printed.
  await press(page, 'Control+Alt+KeyP');
  await type(page, 'U10\r');
  assert.equal(await view(page, 'printed()'), printed);

  const downloads = mkdtempSync(join(tmpdir(), 'sintoverda-downloads-'));
  try {
    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#save');
    let files = [];
    for (let i = 0; i < 100 && !files.some((f) => f === 'impresora.txt'); i++) {
      await new Promise((r) => setTimeout(r, 50));
      files = readdirSync(downloads);
    }
    assert.deepEqual(files, ['impresora.txt']);
    assert.equal(readFileSync(join(downloads, 'impresora.txt'), 'utf8'), printed);
  } finally {
    rmSync(downloads, { recursive: true, force: true });
  }
  await page.close();
});

test('served by a web server, the page fetches nothing else and works the same', async () => {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    if (request.url !== '/') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await settled(page);
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    // Only the page itself; the browser may also ask for the site's icon.
    assert.deepEqual(requests.filter((url) => url !== '/favicon.ico'), ['/']);
    await page.close();
  } finally {
    server.close();
  }
});

test('NO87 from the address does not disturb the start', async () => {
  const page = await open(browser, { query: '?NO87=%20coprocesador%20ausente' });
  assert.match(await row(page, 10), /- S I N T O V E R D A -/);
  await type(page, ' 1P100\rU10\r');
  assert.equal((await row(page, 14)).trimEnd(), RESULT);
  assert.deepEqual(page.errors, []);
  await page.close();
});

describe('bad input', () => {
  test('keys without meaning change nothing', async () => {
    const page = await open(browser);
    const before = await screen(page);
    for (const key of ['Control+ArrowUp', 'x', 'F1', 'Meta+KeyR', 'AudioVolumeUp', 'Control+Alt+KeyX',
                       'ScrollLock', 'NumLock', 'CapsLock', 'Shift']) {
      await press(page, key);
    }
    await press(page, { key: 'Dead', code: 'BracketLeft' });
    await press(page, { key: 'Unidentified', code: '' });
    assert.deepEqual(await screen(page), before);
    assert.equal(await view(page, 'state'), 'waiting');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('input-method composition types nothing', async () => {
    const page = await open(browser);
    await type(page, ' 1P');
    const before = await screen(page);
    await press(page, { key: 'Process', code: 'KeyA', keyCode: 229 });
    await page.evaluate(() => {
      for (const type of ['compositionstart', 'compositionupdate', 'compositionend'])
        document.dispatchEvent(new CompositionEvent(type, { data: '日本', bubbles: true }));
    });
    assert.deepEqual(await screen(page), before);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('focus loss forgets a code half typed with Alt and the pad', async () => {
    const page = await open(browser);
    await type(page, ' 1P');
    await page.keyboard.down('Alt');
    await press(page, { key: '6', code: 'Numpad6', modifiers: ['Alt'] });
    await press(page, { key: '5', code: 'Numpad5', modifiers: ['Alt'] });
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.keyboard.up('Alt');
    await settled(page);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor =');
    // Without the focus loss the code arrives when Alt is let go.
    await page.keyboard.down('Alt');
    await press(page, { key: '6', code: 'Numpad6', modifiers: ['Alt'] });
    await press(page, { key: '5', code: 'Numpad5', modifiers: ['Alt'] });
    await page.keyboard.up('Alt');
    await settled(page);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = A');
    await page.close();
  });

  test('a tiny window still shows every row and does not spin', async () => {
    const page = await open(browser);
    await type(page, ' 1P12');
    for (const [width, height] of [[40, 30], [1, 1], [300, 2000], [1024, 720]]) {
      await page.setViewport({ width, height });
      await type(page, '3');
    }
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 123333');
    await page.setViewport({ width: 12, height: 8 });
    assert.ok(await busyDuring(page, 1000) < 0.3, 'the page keeps the processor busy in a tiny window');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a hidden tab uses no processor and carries on when shown again', async () => {
    const page = await open(browser);
    await type(page, ' 1P12');
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    assert.ok(await busyDuring(page, 1000) < 0.05, 'the hidden page uses the processor');
    await other.close();
    await page.bringToFront();
    await type(page, '5\r');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 125     picofaradios');
    await page.close();
  });

  test('a reload in the middle of an entry starts cleanly', async () => {
    const page = await open(browser);
    await type(page, ' 1P12');
    await page.reload();
    await settled(page);
    assert.equal(await view(page, 'waits'), 1);
    assert.match(await row(page, 10), /- S I N T O V E R D A -/);
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
