// Takes the README's picture of the web page: the finished calculation of 100 pF with 10 µH, as
// headless Chromium shows it in a window of a fixed size.
// Usage: node tests/browser/picture.mjs OUTPUT.png
import { launch, open, type } from './harness.mjs';

const output = process.argv[2];
if (!output) {
  console.error('usage: node tests/browser/picture.mjs OUTPUT.png');
  process.exit(2);
}
const browser = await launch();
try {
  const page = await open(browser, { width: 840, height: 540 });
  await type(page, ' 1P100\rU10\r');
  const text = (await page.evaluate(() => window.sintoverda.rows()))[13];
  if (!text.includes('5032.9 KiloHerz')) throw new Error(`unexpected result row: ${text}`);
  await page.screenshot({ path: output, type: 'png' });
} finally {
  await browser.close();
}
