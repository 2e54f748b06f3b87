// The page on emulated phones and tablets (puppeteer's known devices, with their touch screens):
// a tap gives the hidden text field the focus; text from on-screen keyboards (committed text,
// Android's key code 229 with its text, compositions, named keys without a physical key) types
// the same keys as a keyboard, never twice; the key bar's keys act; and the whole 80 x 25 screen
// stays inside the part of the window the user sees, in portrait and landscape, with the key bar
// and with an on-screen keyboard's height taken away, its cells meeting without seams at any size.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { KnownDevices } from 'puppeteer-core';
import { insertText, launch, open, press, row, screen, settled, tapKey, type, typeAndroid, view } from './harness.mjs';

const RESULT = '  El circuito resuena en 5032.9 KiloHerz';
const PHONES = ['iPhone 13', 'Pixel 5', 'iPad Mini'];

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
// After the window changed: the page has had its resize event and laid itself out again.
const laidOut = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

describe('text from an on-screen keyboard', () => {
  for (const device of PHONES) {
    test(`${device}: a tap on the screen gives the text field the focus, a tap beside it takes it away`, async () => {
      const page = await open(browser, { device });
      assert.equal(await focused(page), '');
      await page.tap('#screen');
      assert.equal(await focused(page), 'typing');
      // The top left corner of the window is outside the screen and its bars.
      await page.touchscreen.tap(1, 1);
      assert.notEqual(await focused(page), 'typing');
      await page.close();
    });
  }

  test('the worked calculation typed only as committed text (Input.insertText)', async () => {
    const page = await open(browser, { device: 'iPhone 13' });
    await page.tap('#screen');
    await insertText(page, [' ', '1', 'P', '100', '\r', 'U', '1', '0', '\r']);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 100     picofaradios');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.equal(await page.$eval('#typing', (t) => t.value), '');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the worked calculation typed as Android sends it: key code 229, then the text', async () => {
    const page = await open(browser, { device: 'Pixel 5' });
    await page.tap('#screen');
    await typeAndroid(page, ' 1P1000');
    // Backspace as on-screen keyboards name it, without a physical key; it is acted on once.
    await press(page, { key: 'Backspace', code: '', keyCode: 8 });
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 100');
    await typeAndroid(page, '\rU10');
    await press(page, { key: 'Enter', code: '', keyCode: 13 });
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a composition types as it changes, and its end types nothing more', async () => {
    const page = await open(browser, { device: 'Pixel 5' });
    await page.tap('#screen');
    await type(page, ' 1P');
    const client = await page.createCDPSession();
    for (const text of ['1', '12', '13', '130']) {
      await client.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
      await settled(page);
      assert.equal((await row(page, 7)).trimEnd(), `  Entre el valor = ${text}`);
    }
    await client.send('Input.insertText', { text: '130' });  // the composition is committed
    await settled(page);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 130');
    await client.detach();
    await page.close();
  });

  test('a hardware keyboard types each key once while the text field has the focus', async () => {
    const page = await open(browser, { device: 'iPad Mini' });
    await page.tap('#screen');
    await type(page, ' 1P100\rU10\r');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 100     picofaradios');
    assert.equal((await row(page, 14)).trimEnd(), RESULT);
    assert.equal(await focused(page), 'typing');
    assert.equal(await page.$eval('#typing', (t) => t.value), '');
    await page.close();
  });

  test('text dropped on the page, and markup in it, is typed as keys and never made markup', async () => {
    const page = await open(browser, { device: 'iPhone 13' });
    await page.tap('#screen');
    await type(page, ' 1P');
    await insertText(page, ['<b>1</b>']);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = <b>1</b>');
    assert.equal(await page.$eval('#screen', (s) => s.querySelectorAll('b').length), 0);
    await page.close();
  });
});

describe('the key bar', () => {
  test('shown on touch screens, with each key a button of at least 44 x 44 named by its key', async () => {
    for (const device of PHONES) {
      const page = await open(browser, { device });
      assert.equal(await page.$eval('#keybar', (b) => b.hidden), false, device);
      const keys = await page.$$eval('#keybar button[data-key]', (buttons) => buttons.map((b) => b.dataset.key));
      assert.deepEqual(keys, ['Escape', 'Tab', 'Backspace', 'Enter', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
                              'Home', 'End', 'Insert', 'Delete', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8',
                              'F9', 'F10', 'Control', 'Alt']);
      // Both of the bar's pages: the editing keys, then the function keys.
      for (const shown of ['editing', 'function']) {
        const sizes = await page.$$eval('#keybar button', (buttons) => buttons.filter((b) => b.getClientRects().length)
          .map((b) => ({ name: b.dataset.key || b.id, width: b.offsetWidth, height: b.offsetHeight })));
        assert.deepEqual(sizes.filter((b) => b.width < 44 || b.height < 44), [], `${device}, ${shown} keys`);
        assert.ok(sizes.some((b) => b.name === (shown === 'editing' ? 'Escape' : 'F10')), `${device}, ${shown} keys`);
        await page.tap('#keybar-page');
      }
      await page.close();
    }
  });

  test('on a desktop it is hidden until asked for', async () => {
    const page = await open(browser);
    assert.equal(await page.$eval('#keybar', (b) => b.hidden), true);
    await page.click('#keys-toggle');
    assert.equal(await page.$eval('#keybar', (b) => b.hidden), false);
    assert.equal(await page.$eval('#keys-toggle', (b) => b.getAttribute('aria-expanded')), 'true');
    await page.click('#keybar button[data-key="Escape"]');
    await page.click('#keys-toggle');
    assert.equal(await page.$eval('#keybar', (b) => b.hidden), true);
    await page.close();
  });

  test('Esc, the arrows, Enter, Backspace and Del act as their keys', async () => {
    const page = await open(browser, { device: 'iPhone 13' });
    await page.tap('#screen');
    await insertText(page, [' ', '1', 'P', '123']);
    await tapKey(page, 'Escape');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor =');
    await insertText(page, ['4567']);
    await tapKey(page, 'ArrowLeft');
    await tapKey(page, 'ArrowLeft');
    assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 22, halfBlock: false });
    await tapKey(page, 'Delete');
    await tapKey(page, 'Backspace');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 47');
    await tapKey(page, 'Home');
    assert.deepEqual(await view(page, 'cursor()'), { shown: true, row: 7, column: 20, halfBlock: false });
    await tapKey(page, 'Enter');
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 47      picofaradios');
    // The text field keeps the focus, so an open on-screen keyboard stays open.
    assert.equal(await focused(page), 'typing');
    await page.close();
  });

  test('F-keys reach the program; Ctrl and Alt hold for the next key only', async () => {
    const page = await open(browser, { device: 'Pixel 5' });
    await page.tap('#screen');
    await insertText(page, [' ', '1', 'P', '12']);
    const before = await screen(page);
    const waits = await view(page, 'waits');
    const bells = await view(page, 'bells');
    // F1 is ignored while typing a value, without a bell; Alt+F1 sounds it.
    await tapKey(page, 'F1');
    assert.equal(await view(page, 'waits'), waits + 1);
    assert.equal(await view(page, 'bells'), bells);
    await tapKey(page, 'Alt');
    assert.equal(await page.$eval('#keybar [data-key="Alt"]', (b) => b.getAttribute('aria-pressed')), 'true');
    await tapKey(page, 'F1');
    assert.equal(await view(page, 'bells'), bells + 1);
    assert.equal(await page.$eval('#keybar [data-key="Alt"]', (b) => b.getAttribute('aria-pressed')), 'false');
    await tapKey(page, 'F1');
    assert.equal(await view(page, 'bells'), bells + 1);
    assert.deepEqual((await screen(page)).rows, before.rows);
    // Ctrl with a typed c is Ctrl-C: Break while a value is typed.
    await tapKey(page, 'Control');
    await insertText(page, ['c']);
    assert.equal((await row(page, 7)).trimEnd(), '  Entre el valor = 12*Break*');
    // The prompt's key, then Enter on the key bar starts again.
    await insertText(page, ['x']);
    assert.equal(await view(page, 'state'), 'ended');
    await tapKey(page, 'Enter');
    assert.equal(await view(page, 'runs'), 2);
    await page.close();
  });
});

// Where the screen's rows, their text and the key bar lie against the part of the window the user
// sees (the visual viewport), and the cell size the page chose.
function measure() {
  const vv = window.visualViewport;
  const box = { left: vv.offsetLeft, top: vv.offsetTop, right: vv.offsetLeft + vv.width, bottom: vv.offsetTop + vv.height };
  const rows = [...document.getElementById('screen').children].slice(0, 25).map((row) => {
    const range = document.createRange();
    range.selectNodeContents(row);
    const text = range.getBoundingClientRect();
    const r = row.getBoundingClientRect();
    return { left: text.left, right: text.right, top: r.top, bottom: r.bottom };
  });
  const keys = [...document.querySelectorAll('#keybar button')].filter((b) => b.getClientRects().length)
    .map((b) => b.getBoundingClientRect().toJSON());
  const cursor = document.getElementById('cursor').getBoundingClientRect().toJSON();
  const screen = document.getElementById('screen').getBoundingClientRect();
  return { box, rows, keys, cursor, cell: { width: screen.width / 80, height: screen.height / 25 } };
}

function assertInside(m, what) {
  const near = 0.01;
  const { box, cell } = m;
  m.rows.forEach((r, i) => {
    const where = `${what}, row ${i + 1}`;
    assert.ok(r.left >= box.left - near && r.right <= box.right + near, `${where}: columns ${r.left}-${r.right} outside ${box.left}-${box.right}`);
    assert.ok(r.top >= box.top - near && r.bottom <= box.bottom + near, `${where}: ${r.top}-${r.bottom} outside ${box.top}-${box.bottom}`);
    // Every column at its place: the text is 80 cells wide, and the rows follow each other.
    assert.ok(Math.abs(r.right - r.left - 80 * cell.width) < 0.5, `${where}: text ${r.right - r.left} px wide, cells ${80 * cell.width}`);
    assert.ok(Math.abs(r.bottom - r.top - cell.height) < 0.01, `${where}: height`);
    if (i > 0) assert.ok(Math.abs(r.top - m.rows[i - 1].bottom) < 0.01, `${where}: gap above`);
  });
  m.keys.forEach((k, i) => {
    assert.ok(k.left >= box.left - near && k.right <= box.right + near && k.top >= box.top - near &&
              k.bottom <= box.bottom + near, `${what}: key bar button ${i + 1} outside the view`);
  });
  assert.ok(m.cursor.top >= box.top - near && m.cursor.bottom <= box.bottom + near, `${what}: the cursor's row is out of view`);
}

describe('all 80 columns and 25 rows in view', () => {
  // Puppeteer's phones, and one whose pixel ratio (2.625) puts the screen on an 8-pixel grid.
  const devices = PHONES.flatMap((d) => [[d, KnownDevices[d]], [`${d} landscape`, KnownDevices[`${d} landscape`]]]);
  for (const [width, height, isLandscape] of [[412, 915, false], [915, 412, true]]) {
    devices.push([`a phone at 2.625${isLandscape ? ' landscape' : ''}`, { ...KnownDevices['Pixel 5'],
      viewport: { width, height, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape } }]);
  }
  for (const [device, descriptor] of devices) {
    test(`${device}, with the key bar, and with an on-screen keyboard open`, async () => {
      const page = await open(browser, { device: descriptor });
      await page.tap('#screen');
      await insertText(page, [' ', '1', 'P', '12']);
      assertInside(await page.evaluate(measure), device);
      const { viewport } = descriptor;
      // The keyboard as Chrome on Android takes it away (interactive-widget=resizes-content): the
      // window is smaller.
      const keyboard = Math.round(viewport.height * (viewport.isLandscape ? 0.5 : 0.4));
      await page.setViewport({ ...viewport, height: viewport.height - keyboard });
      await laidOut(page);
      assertInside(await page.evaluate(measure), `${device}, the window made smaller`);
      await page.setViewport(viewport);
      await laidOut(page);
      // As iOS takes it away: only the visual viewport is smaller, and scrolled down.
      await page.evaluate((keyboardHeight) => {
        const vv = window.visualViewport;
        const height = vv.height - keyboardHeight;
        Object.defineProperty(vv, 'height', { configurable: true, get: () => height });
        Object.defineProperty(vv, 'offsetTop', { configurable: true, get: () => keyboardHeight / 4 });
        vv.dispatchEvent(new Event('resize'));
      }, keyboard);
      assertInside(await page.evaluate(measure), `${device}, the visual viewport made smaller`);
      // Then scrolled further down, as the browser does to keep the text field in view.
      await page.evaluate((keyboardHeight) => {
        const vv = window.visualViewport;
        Object.defineProperty(vv, 'offsetTop', { configurable: true, get: () => keyboardHeight / 2 });
        vv.dispatchEvent(new Event('scroll'));
      }, keyboard);
      assertInside(await page.evaluate(measure), `${device}, the visual viewport scrolled`);
      await page.close();
    });
  }

  test('the page never makes the layout wider than the phone\'s screen', async () => {
    const page = await open(browser, { device: 'iPhone 13' });
    const width = await page.evaluate(() => ({ inner: innerWidth, visual: visualViewport.width }));
    assert.equal(width.inner, width.visual);
    assertInside(await page.evaluate(measure), 'iPhone 13');
    await page.close();
  });
});

// Looks for seams in the title screen's double box (rows 9-14, columns 20-58): along each stroke
// of its left line through rows 10-13 and into the corners above and below, and of its top line
// through columns 21-57, every device pixel must be lit; and between its blank rows 1-8, where a
// seam would let the window's blue border through, no pixel may be blue. Runs in the page, on a
// screenshot of its screen, in a canvas of its own.
function findSeams(png, cellWidth, cellHeight) {
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const { data, width } = context.getImageData(0, 0, image.width, image.height);
      const lit = (x, y) => data[4 * (y * width + x) + 1];  // the green of the box's cyan
      // The middle pixel of each stroke across a line of pixels: of each run lit at least 90 % of
      // the brightest (the strokes' cores; their edges may fall on a pixel only partly lit).
      const strokes = (values) => {
        const peak = Math.max(...values);
        const middles = [];
        for (let i = 0; i < values.length; i++) {
          if (values[i] < 0.9 * peak) continue;
          let end = i;
          while (end + 1 < values.length && values[end + 1] >= 0.9 * peak) end++;
          middles.push(Math.floor((i + end) / 2));
          i = end;
        }
        return middles;
      };
      const seams = [];
      // The left line: column 20, from low in row 9 (below the corner's inner stroke) to high in row 14.
      const y11 = Math.floor(10.5 * cellHeight);
      const x0 = 19 * cellWidth;
      const across = Array.from({ length: cellWidth }, (_, i) => lit(x0 + i, y11));
      for (const s of strokes(across)) {
        const peak = across[s];
        for (let y = Math.floor(8.8 * cellHeight); y < Math.floor(13.2 * cellHeight); y++) {
          if (lit(x0 + s, y) < peak / 2) { seams.push(`vertical line, pixel row ${y}`); break; }
        }
      }
      // The top line: row 9, from the middle of column 21 to the middle of column 57.
      const x40 = Math.floor(39.5 * cellWidth);
      const y0 = 8 * cellHeight;
      const down = Array.from({ length: cellHeight }, (_, i) => lit(x40, y0 + i));
      for (const s of strokes(down)) {
        const peak = down[s];
        for (let x = Math.floor(20.5 * cellWidth); x < Math.floor(56.5 * cellWidth); x++) {
          if (lit(x, y0 + s) < peak / 2) { seams.push(`horizontal line, pixel column ${x}`); break; }
        }
      }
      // The blank rows 1-8, down column 5.
      const x5 = Math.floor(4.5 * cellWidth);
      for (let y = 0; y < 8 * cellHeight; y++) {
        if (data[4 * (y * width + x5) + 2] > 40) { seams.push(`blank rows, pixel row ${y}`); break; }
      }
      resolve(seams);
    };
    image.src = `data:image/png;base64,${png}`;
  });
}

test('no seams between rows or in the box lines at any size', async () => {
  // Each a window of a new size (an emulated change of the pixel ratio alone reaches the page
  // with no event at all, as a window moved to another screen would).
  const sizes = [[320, 568, 2], [360, 640, 3], [375, 667, 2], [390, 844, 3], [412, 915, 2.625], [300, 500, 1],
                 [640, 360, 3], [768, 1024, 2], [1024, 720, 1], [1280, 800, 1.25], [1366, 768, 1], [1500, 900, 1.5],
                 [1920, 1080, 1], [800, 600, 1], [810, 600, 2], [820, 600, 1.75]];
  const page = await open(browser);
  await page.evaluate(() => { document.body.style.background = '#0000aa'; });
  const found = [];
  for (const [width, height, deviceScaleFactor] of sizes) {
    await page.setViewport({ width, height, deviceScaleFactor });
    await laidOut(page);
    const clip = await page.$eval('#screen', (s) => s.getBoundingClientRect().toJSON());
    const { cell } = await page.evaluate(measure);
    const png = await page.screenshot({ encoding: 'base64', clip, captureBeyondViewport: false });
    const seams = await page.evaluate(findSeams, png, Math.round(cell.width * deviceScaleFactor),
                                        Math.round(cell.height * deviceScaleFactor));
    if (seams.length) found.push(`${width} x ${height} at ${deviceScaleFactor}: ${seams.join(', ')}`);
  }
  assert.deepEqual(found, []);
  await page.close();
});
