// The page in headless Chromium, opened from disk: the README's worked results, refusals, line
// editing, the stops with their reports and key prompt, starting again, pastes of any size,
// memory running out, copying, the printer panel, printing, and input that must neither crash nor
// spin the page. Expected texts come from the program's documented screens and messages.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch, nativeVersion, open, pagePath, pageUrl, paste, press, row, screen, settled, type, view } from './harness.mjs';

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
    // The end bar says in Spanish what happened, in the user's terms, and lines up with the screen.
    assert.equal(await page.$eval('#status-text', (e) => e.textContent), 'El programa ha terminado normalmente.');
    const [frame, bar] = await page.$$eval('#frame, #status', (es) => es.map((e) => e.getBoundingClientRect().toJSON()));
    assert.deepEqual([bar.left, bar.right], [frame.left, frame.right]);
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
    assert.equal(await page.$eval('#status-text', (e) => e.textContent), 'El programa se ha detenido: Overflow.');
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
    assert.equal(await page.$eval('#status-text', (e) => e.textContent), 'El programa se ha detenido: Break.');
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

describe('a paste of any size', () => {
  test('is typed ahead up to the limit of 4096 keys, and the rest is dropped', async () => {
    const page = await open(browser);
    // A whole calculation, then 200,000 keys that the continue prompt ignores.
    await paste(page, ' 1P100\rU10\r' + '7'.repeat(200000));
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    await type(page, 'c');
    assert.equal((await row(page, 6)).trimEnd(), '   Frecuencia  < 1 >');
    // A choice after 5000 keys the menu ignores comes after the limit and is dropped; one after
    // 4000 is not.
    await paste(page, '9'.repeat(5000) + '1');
    assert.equal((await row(page, 4)).trimEnd(), '');
    await paste(page, '9'.repeat(4000) + '1');
    assert.equal((await row(page, 4)).trimEnd(), '  Calcular la frecuencia:');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('100,000 digits at a value entry leave the page working', async () => {
    const page = await open(browser);
    await type(page, ' 1P');
    await paste(page, '1'.repeat(100000));
    assert.equal(await view(page, 'state'), 'waiting');
    await press(page, 'Escape');
    await type(page, '100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('memory running out stops the program with Out of memory, and the page starts again', async () => {
  const page = await open(browser);
  await type(page, ' 1P12');
  // The program's whole free memory taken, so that its next allocation fails.
  await page.evaluate(() => {
    window.taken = [];
    for (let size = 1 << 20; size >= 8; size >>= 1) {
      for (let block = Module._malloc(size); block; block = Module._malloc(size)) window.taken.push(block);
    }
  });
  await type(page, '3');
  const rows = trimmed((await screen(page)).rows);
  const at = rows.findIndex((r) => r.startsWith('Out of memory'));
  assert.ok(at > 0, rows.join('\n'));
  assert.match(rows[at], /^Out of memory in line \d+ of module SINTO {4}at address [0-9A-F]{4}:[0-9A-F]{4}$/);
  assert.equal(rows[at + 2], PROMPT);
  await type(page, 'x');
  assert.equal(await view(page, 'exitStatus'), 7);
  assert.equal(await page.$eval('#status-text', (e) => e.textContent), 'El programa se ha detenido: Out of memory.');
  // With the memory given back, Enter starts again.
  await page.evaluate(() => window.taken.forEach((block) => Module._free(block)));
  await press(page, 'Enter');
  await settled(page);
  await type(page, ' 1P100\rU10\r');
  assert.equal((await row(page, 14)).trimEnd(), RESULT);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a paste is typed ahead as a burst: a batch that would overfill the line is refused whole', async () => {
  const page = await open(browser);
  await type(page, ' 1P');
  await paste(page, '7'.repeat(250));
  const bells = await view(page, 'bells');
  // Ten more would make 260 characters: the batch goes whole or not at all, with one bell.
  await paste(page, '8'.repeat(10));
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

test('Ctrl+C with text selected copies it; with nothing selected it is the program\'s key', async () => {
  const server = await serve({ '/': readFileSync(pagePath) });
  try {
    await browser.defaultBrowserContext().overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await open(browser, { url: server.url });
    await type(page, ' 1P100\rU10\r');
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById('screen').children[13]);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    });
    await press(page, 'Control+KeyC');
    assert.equal((await page.evaluate(() => navigator.clipboard.readText())).trimEnd(), RESULT);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await press(page, 'Control+Insert');
    assert.equal((await page.evaluate(() => navigator.clipboard.readText())).trimEnd(), RESULT);
    assert.equal(await view(page, 'state'), 'waiting');
    // Nothing selected: Ctrl-C while a value is typed is Break.
    await page.evaluate(() => getSelection().removeAllRanges());
    await type(page, 'c1P12');
    await press(page, 'Control+KeyC');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 12*Break*');
    await page.close();
  } finally {
    server.close();
  }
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

test('the printer panel open for 2000 calculations keeps the screen in the window, in few nodes', async () => {
  const page = await open(browser);
  await type(page, ' ');
  await press(page, 'Control+Alt+KeyP');
  // 2000 calculations, typed ahead 300 at a time (within the limit of typed-ahead keys).
  const calculation = '1P100\rU10\rc';
  for (let done = 0; done < 2000; done += 300) {
    await paste(page, calculation.repeat(Math.min(300, 2000 - done)));
  }
  const printed = await view(page, 'printed()');
  assert.equal(printed.split('El circuito resuena en 5032.9 KiloHerz').length - 1, 2000);
  const layout = await page.evaluate(() => {
    const inside = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
    };
    const box = document.getElementById('printed');
    return {
      inside: ['screen', 'save', 'clear-printer', 'printed'].filter(inside),
      nodes: box.querySelectorAll('*').length + [...box.querySelectorAll('*')].reduce((n, e) => n + e.childNodes.length, 0),
      atEnd: box.scrollTop + box.clientHeight >= box.scrollHeight - 2,
      text: box.textContent.length,
    };
  });
  assert.deepEqual(layout.inside, ['screen', 'save', 'clear-printer', 'printed']);
  assert.equal(layout.text, printed.length);
  assert.ok(layout.nodes <= 2 * Math.ceil(printed.length / 65536) + 2, `${layout.nodes} nodes for ${printed.length} characters`);
  assert.ok(layout.atEnd, 'the panel does not show its newest line');
  // A key still reaches the screen.
  await type(page, '1P12');
  assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 12');
  await page.close();
});

test('printed, the whole 80 x 25 screen is on one page of A4', async () => {
  const page = await open(browser);
  await type(page, ' 1P100\rU10\r');
  const pdf = Buffer.from(await page.pdf({ format: 'A4' })).toString('latin1');
  assert.deepEqual(pdf.match(/\/Count \d+/g), ['/Count 1']);
  // Laid out for paper (A4 is 794 CSS pixels wide, 12 mm margins each side): every row's text on
  // the page, nothing else.
  await page.emulateMediaType('print');
  await page.setViewport({ width: 703, height: 1033 });
  const shown = await page.evaluate(() => ({
    rights: [...document.getElementById('screen').children].slice(0, 25).map((row) => {
      const range = document.createRange();
      range.selectNodeContents(row);
      return range.getBoundingClientRect().right;
    }),
    bottom: document.getElementById('screen').getBoundingClientRect().bottom,
    panels: ['keybar', 'keys-toggle', 'panels'].filter((id) => document.getElementById(id).getClientRects().length),
  }));
  assert.ok(Math.max(...shown.rights) <= 703, `rows reach ${Math.max(...shown.rights)} px`);
  assert.ok(shown.bottom <= 1033);
  assert.deepEqual(shown.panels, []);
  await page.close();
});

test('with reduced motion asked for, the cursor and blinking text stand still', async () => {
  const page = await open(browser);
  await type(page, ' 1P1');
  const animations = () => page.evaluate(() => {
    const blinking = document.createElement('span');
    blinking.className = 'f7 b0 k';
    document.getElementById('screen').children[24].appendChild(blinking);
    const names = [getComputedStyle(document.getElementById('cursor')).animationName, getComputedStyle(blinking).animationName];
    blinking.remove();
    return names;
  });
  assert.deepEqual(await animations(), ['cursor-blink', 'text-blink']);
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  assert.deepEqual(await animations(), ['none', 'none']);
  await page.close();
});

test('the page shows the version of the program it runs, as --version prints it', async () => {
  const page = await open(browser);
  const version = nativeVersion();
  assert.match(version, /^sintoverda \S+$/);
  assert.equal(await view(page, 'version'), version);
  assert.equal(await page.$eval('#version', (e) => e.textContent), version);
  await page.close();
});

// A web server on 127.0.0.1 serving the given paths, noting what is asked for.
async function serve(files) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    const body = files[request.url];
    if (body === undefined) response.writeHead(404).end();
    else response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

test('served by a web server, the page fetches nothing else and works the same', async () => {
  const server = await serve({ '/': readFileSync(pagePath) });
  try {
    const page = await open(browser, { url: server.url });
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    // Only the page itself: its icon is in it.
    assert.deepEqual(server.requests, ['/']);
    await page.close();
  } finally {
    server.close();
  }
});

test('NO87 from the address does not disturb the start, and is never made markup', async () => {
  for (const query of ['?NO87=%20coprocesador%20ausente', '?NO87=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E%3Cb%3Ex%3C%2Fb%3E']) {
    const page = await open(browser, { query });
    assert.match(await row(page, 10), /- S I N T O V E R D A -/);
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.equal(await page.$$eval('img, b', (es) => es.length), 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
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
