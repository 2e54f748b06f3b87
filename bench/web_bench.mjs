// What the web page costs, measured in the system's headless Chromium over the DevTools protocol:
// the processor time of the page's main thread while the program waits (at each waiting state,
// in a hidden tab, and on an emulated phone with the key bar shown), the time from a key to the
// painted frame that shows it (on a desktop, also with the printer panel holding 2000
// calculations, and on an emulated phone from a tap on the key bar or a character from its
// on-screen keyboard), the size of the page compressed with gzip, and the time from navigation to
// the first complete frame.
// Prints each figure with its goal and exits 1 when a goal is missed.
//
//   node bench/web_bench.mjs        (after scripts/test-web, or with SINTOVERDA_PAGE set)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { insertText, launch, open, pagePath, pageUrl, paste, press, settled, tapKey, type } from '../tests/browser/harness.mjs';

const IDLE_SECONDS = 5;
const IDLE_GOAL = 1.0;        // % of one core
const KEY_GOAL = 16;          // ms, median
const SIZE_GOAL = 300 * 1024; // bytes, gzip-compressed
const FIRST_FRAME_GOAL = 150; // ms after navigation
const LOADS = 20;
const KEYS = 200;

const results = [];
function report(name, figure, goal, met) {
  results.push({ name, figure, goal, met });
  console.log(`${met === null ? ' ' : met ? '✓' : '✗'} ${name}: ${figure}${goal ? ` (goal ${goal})` : ''}`);
}
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// The main thread's busy share of one core over IDLE_SECONDS, after a short settling time.
async function idleShare(page) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await new Promise((r) => setTimeout(r, 500));
  const start = await taskSeconds(client);
  const started = performance.now();
  await new Promise((r) => setTimeout(r, IDLE_SECONDS * 1000));
  const used = (await taskSeconds(client)) - start;
  const wall = (performance.now() - started) / 1000;
  await client.detach();
  return (100 * used) / wall;
}

// One idle figure: the share of a core against IDLE_GOAL.
function reportIdle(name, share) {
  report(name, `${share.toFixed(3)} % of a core`, `≤ ${IDLE_GOAL} %`, share <= IDLE_GOAL);
}

async function idleStates(browser) {
  const states = [
    ['title screen', ''],
    ['main menu', ' '],
    ['unit prompt', '1'],
    ['line entry (cursor blinking)', 'P12'],
    ['continue prompt', '\rU10\r'],
  ];
  const page = await open(browser);
  for (const [name, keys] of states) {
    await type(page, keys);
    reportIdle(`CPU while waiting: ${name}`, await idleShare(page));
  }
  await press(page, 'Pause');
  reportIdle('CPU while waiting: pause', await idleShare(page));
  await press(page, 'Control+Pause');  // ends the pause
  await press(page, 'Control+Pause');  // breaks: the key prompt
  reportIdle('CPU while waiting: key prompt', await idleShare(page));
  await press(page, 'Space');
  reportIdle('CPU after the end (start-again offer)', await idleShare(page));

  await press(page, 'Enter');
  await settled(page);
  await type(page, ' 1P12');
  const other = await browser.newPage();
  await other.bringToFront();
  reportIdle('CPU in a hidden tab (line entry)', await idleShare(page));
  await other.close();
  await page.close();
}

// Records, in the page, the time from each key's event (a key going down, an on-screen
// keyboard's text, a tap on the key bar ending) to the end of the frame painted after the page
// has handled it: the page's handler runs the program at once; a frame callback, then a message
// after it, marks the frame as painted. A tap counts from when it reaches the page: the emulated
// touch screen delivers it a frame after its time stamp (15 ms, as much on a page that does
// nothing with it), which is the emulation's and no part of the page.
function recordKeyFrames() {
  window.keyFrames = [];
  const record = (event) => {
    const at = event.type === 'pointerup' ? performance.now() : event.timeStamp;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.keyFrames.push(performance.now() - at);
      channel.port2.postMessage(0);
    });
  };
  addEventListener('keydown', record, true);
  addEventListener('pointerup', record, true);
  addEventListener('beforeinput', record, true);
}

// A key comes at any moment of a display frame, as a typist's do: each waits a random part of a
// 60 Hz frame before it is sent.
const randomPhase = () => new Promise((r) => setTimeout(r, Math.random() * 1000 / 60));

async function keyTimes(page, keys, send = press) {
  await page.evaluate(() => { window.keyFrames = []; });
  for (let i = 0; i < keys.length; i++) {
    await randomPhase();
    await send(page, keys[i]);
    await page.waitForFunction((n) => window.keyFrames.length >= n, { timeout: 5000 }, i + 1);
  }
  return page.evaluate(() => window.keyFrames);
}

// Characters, and every tenth key a Backspace in the middle of the line, with Esc now and then
// so that the line stays on one row.
function lineEntryKeys() {
  const keys = [];
  for (let i = 0; i < KEYS; i++) {
    if (i % 10 === 9) keys.push('Home', 'ArrowRight', 'Backspace', 'End');
    else keys.push(String((i % 9) + 1));
    if (i % 50 === 49) keys.push('Escape');
  }
  return keys;
}

function reportKeyTimes(name, times) {
  const m = percentile(times, 0.5);
  report(name, `median ${m.toFixed(2)} ms, 99th percentile ${percentile(times, 0.99).toFixed(2)} ms (${times.length} keys)`,
         `median ≤ ${KEY_GOAL} ms`, m <= KEY_GOAL);
}

async function keyToFrame(browser) {
  const keys = lineEntryKeys();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(recordKeyFrames);
  await page.setViewport({ width: 1024, height: 720 });
  await page.goto(pageUrl);
  await settled(page);
  await type(page, ' 1P');
  reportKeyTimes('Key to painted frame, line entry', await keyTimes(page, keys));

  // The printer panel holding the echo of 2000 calculations, typed ahead 300 at a time.
  await press(page, 'Escape');
  await press(page, 'Enter');
  await type(page, 'c');
  await press(page, 'Control+Alt+KeyP');
  for (let done = 0; done < 2000; done += 300) await paste(page, '1P100\rU10\rc'.repeat(Math.min(300, 2000 - done)));
  await type(page, '1P');
  reportKeyTimes('  the same, the printer panel holding 2000 calculations', await keyTimes(page, keys.slice(0, 100)));
  await page.close();

  // The floor: a page whose key handler only writes the key into one element, beside a cursor
  // that blinks as the page's does (a running animation makes every frame wait for the display's
  // next one, which an idle page does not).
  const floor = await browser.newPage();
  await floor.evaluateOnNewDocument(recordKeyFrames);
  await floor.goto('data:text/html,<style>i{display:block;width:9px;height:2px;background:gray;' +
                   'animation:b 229ms step-end infinite}@keyframes b{50%{opacity:0}}</style><div id=d>-</div><i></i>' +
                   '<script>addEventListener("keydown",(e)=>{d.textContent=e.key;e.preventDefault()})</script>');
  const floorTimes = await keyTimes(floor, keys.slice(0, 100), (p, key) => p.keyboard.press(key));
  report('  the same, floor: a page with a blinking cursor that writes each key into one element',
         `median ${percentile(floorTimes, 0.5).toFixed(2)} ms, 99th percentile ${percentile(floorTimes, 0.99).toFixed(2)} ms`, '', null);
  await floor.close();
}

// Navigation start to the first frame of the title screen painted (the page notes when the
// frame after its first drawing has been painted), its font loaded.
async function firstFrame(browser) {
  const times = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 720 });
    await page.goto(pageUrl);
    await page.waitForFunction(() => window.sintoverda && window.sintoverda.firstPaintTime !== null);
    const time = await page.evaluate(async () => {
      await document.fonts.ready;
      if (document.fonts.status !== 'loaded') throw new Error('the font is not loaded');
      return window.sintoverda.firstPaintTime;
    });
    times.push(time);
    await page.close();
  }
  const m = percentile(times, 0.5);
  report('First complete frame after navigation', `median ${m.toFixed(1)} ms, slowest ${Math.max(...times).toFixed(1)} ms (${LOADS} loads from disk)`,
         `≤ ${FIRST_FRAME_GOAL} ms`, m <= FIRST_FRAME_GOAL);
}

function size() {
  const page = readFileSync(pagePath);
  const compressed = gzipSync(page, { level: 9 }).length;
  report('The page, gzip -9', `${(compressed / 1024).toFixed(1)} KiB (${(page.length / 1024).toFixed(1)} KiB as it is)`,
         `≤ ${SIZE_GOAL / 1024} KiB`, compressed <= SIZE_GOAL);
}

// On an emulated phone: a tap on a key of the key bar, or a character typed on the on-screen
// keyboard, to the painted frame; and the processor while it waits with the key bar shown.
async function onPhone(browser) {
  const page = await open(browser, { device: 'Pixel 5' });
  await page.evaluate(recordKeyFrames);
  await page.tap('#screen');
  await insertText(page, [' ', '1', 'P']);
  // Characters from the on-screen keyboard, with Esc from the key bar now and then so that the
  // line stays on one row; then taps on the key bar's keys that move in the line or delete.
  const text = [];
  for (let i = 0; i < KEYS / 2; i++) text.push(String((i % 9) + 1));
  const typed = [];
  for (let i = 0; i < text.length; i += 40) {
    typed.push(...await keyTimes(page, text.slice(i, i + 40), (p, t) => insertText(p, [t])));
    await tapKey(page, 'Escape');
  }
  reportKeyTimes('On-screen keyboard\'s key to painted frame, emulated Pixel 5, line entry', typed);
  await insertText(page, ['1234567890']);
  const taps = ['ArrowLeft', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Backspace', 'Insert', 'Insert'];
  const steps = Array.from({ length: KEYS / 2 }, (_, i) => taps[i % taps.length]);
  reportKeyTimes('Tap on the key bar to painted frame, emulated Pixel 5, line entry', await keyTimes(page, steps, tapKey));
  reportIdle('CPU while waiting on an emulated Pixel 5, key bar shown (line entry)', await idleShare(page));
  await page.close();

  // The floor: the same phone, a page with a blinking cursor whose button, tapped, writes into
  // one element.
  const floor = await open(browser, { device: 'Pixel 5', url: 'data:text/html,<meta name=viewport content="width=device-width">' +
    '<style>i{display:block;width:9px;height:2px;background:gray;animation:b 229ms step-end infinite}' +
    '@keyframes b{50%{opacity:0}}button{width:60px;height:60px}</style><div id=d>-</div><i></i><button id=b>x</button>' +
    '<script>window.sintoverda={state:"waiting"};let n=0;b.onclick=()=>{d.textContent=++n}</script>' });
  await floor.evaluate(recordKeyFrames);
  const floorTimes = await keyTimes(floor, steps.slice(0, 60), (p) => p.tap('#b'));
  report('  the same, floor: a page with a blinking cursor whose button writes into one element',
         `median ${percentile(floorTimes, 0.5).toFixed(2)} ms, 99th percentile ${percentile(floorTimes, 0.99).toFixed(2)} ms`, '', null);
  await floor.close();
}

const browser = await launch();
try {
  size();
  await firstFrame(browser);
  await keyToFrame(browser);
  await onPhone(browser);
  await idleStates(browser);
} finally {
  await browser.close();
}
const missed = results.filter((r) => r.met === false);
console.log(missed.length ? `${missed.length} goal(s) missed` : 'every goal met');
process.exit(missed.length ? 1 : 0);
