// Takes the README's pictures of the web page: the finished calculation of 100 pF with 10 µH, as
// headless Chromium shows it in a desktop window of a fixed size, and on an emulated phone with
// its key bar, typed there as an on-screen keyboard types it.
// Usage: node tests/browser/picture.mjs DESKTOP.png PHONE.png
import { KnownDevices } from 'puppeteer-core';
import { insertText, launch, open, type } from './harness.mjs';

const [desktop, phone] = process.argv.slice(2);
if (!phone) {
  console.error('usage: node tests/browser/picture.mjs DESKTOP.png PHONE.png');
  process.exit(2);
}

async function expectResult(page) {
  const text = (await page.evaluate(() => window.sintoverda.rows()))[13];
  if (!text.includes('5032.9 KiloHerz')) throw new Error(`unexpected result row: ${text}`);
}

const browser = await launch();
try {
  const page = await open(browser, { width: 840, height: 540 });
  await type(page, ' 1P100\rU10\r');
  await expectResult(page);
  await page.screenshot({ path: desktop, type: 'png' });

  // The phone at two device pixels to the CSS pixel (a smaller file than its own three), from
  // the top of the screen to the bottom of the key bar.
  const device = KnownDevices['Pixel 5'];
  const onPhone = await open(browser, { device: 'Pixel 5' });
  await onPhone.setViewport({ ...device.viewport, deviceScaleFactor: 2 });
  await onPhone.tap('#screen');
  await insertText(onPhone, [' ', '1', 'P', '100', '\r', 'U', '10', '\r']);
  await expectResult(onPhone);
  const [top, bottom] = await onPhone.evaluate(() => [document.getElementById('frame').getBoundingClientRect().top,
                                                      document.getElementById('keybar').getBoundingClientRect().bottom]);
  await onPhone.screenshot({ path: phone, type: 'png',
                             clip: { x: 0, y: Math.floor(top), width: device.viewport.width, height: Math.ceil(bottom - top) } });
} finally {
  await browser.close();
}
