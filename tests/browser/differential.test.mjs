// The page against the program run headless: the same key scripts, typed into the page as the
// keyboard sends them and given to the program (tools/key_trace) as the key texts of the key
// table, must show the same 80 x 25 cells, colours and cursor after every key.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, open, press, screen, traceNative } from './harness.mjs';

// A step: the key pressed in the browser and the key text the key table gives it (hexadecimal
// codes; B, P and E for the Break, pause and printer-echo requests), written out by hand.
const chars = (text) => [...text].map((ch) => [ch === ' ' ? 'Space' : ch,
                                               ch.charCodeAt(0).toString(16).padStart(2, '0')]);
const pad = (key, code) => ({ key, code });  // a numeric-pad key as the browser reports it

const scripts = {
  'frequency, then continue': [
    ...chars(' 1P100'), ['Enter', '0d'], ...chars('U10'), ['Enter', '0d'], ...chars('c'),
  ],
  'capacitance for a frequency, then leave': [
    ...chars(' 2M1'), ['Enter', '0d'], ...chars('K1000'), ['Enter', '0d'], ...chars('S'),
  ],
  'inductance for a frequency': [
    ...chars(' 3P100'), ['Enter', '0d'], ...chars('M1'), ['Enter', '0d'],
  ],
  'refused values: out of range, a decimal comma, then accepted': [
    ...chars(' 1x'), ...chars('P0'), ['Enter', '0d'], ...chars('1,5'), ['Enter', '0d'],
    ...chars('100'), ['Enter', '0d'],
  ],
  'line editing: Insert, Home, word moves, Tab, Delete, Esc': [
    ...chars(' 1P12.5e3'), ['Home', '0047'], ['Control+ArrowRight', '0074'], ['Insert', '0052'],
    ...chars('9'), ['Control+ArrowLeft', '0073'], ['Tab', '09'], ['End', '004f'], ['Backspace', '08'],
    ['ArrowLeft', '004b'], ['ArrowLeft', '004b'], ['Delete', '0053'], ['Control+End', '0075'],
    ['Escape', '1b'], ...chars('47'), ['ArrowRight', '004d'], ['Control+KeyK', '0b'], ['Control+KeyN', '0e'],
    ['Control+KeyR', '12'], ...chars('0'), ['Enter', '0d'],
  ],
  'keys without meaning, bell keys and the key line': [
    ...chars(' 1'), ['F1', '003b'], ['ArrowUp', '0048'], ['Control+ArrowUp', ''], ...chars('U'),
    ['F1', '003b'], ['ArrowUp', '0048'], ['Control+ArrowUp', ''], ['Shift+Tab', '000f'], ['Alt+KeyX', '002d'],
    ['Control+KeyT', '14'], ...chars('5'), ['Control+KeyA', '01'], ['Control+Backspace', '7f'],
    ['Control+KeyT', '14'], ['Control+KeyT', '14'], ['Backspace', '08'], ['Backspace', '08'],
    ['Backspace', '08'], ['Enter', '0d'],
  ],
  'the numeric pad with and without Num Lock, Alt with pad digits': [
    ...chars(' 1P'), [pad('1', 'Numpad1'), '31'], [pad('0', 'Numpad0'), '30'], [pad('.', 'NumpadDecimal'), '2e'],
    [pad('5', 'Numpad5'), '35'], [pad('ArrowLeft', 'Numpad4'), '004b'], [pad('Home', 'Numpad7'), '0047'],
    [pad('Insert', 'Numpad0'), '0052'], [pad('Clear', 'Numpad5'), ''], [pad('End', 'Numpad1'), '004f'],
    [pad('Delete', 'NumpadDecimal'), '0053'], [pad('Enter', 'NumpadEnter'), '0d'],
  ],
  'Break by Ctrl+Pause at the menu, then the prompt\'s key': [
    ...chars(' '), ['Control+Pause', 'B'], ...chars('x'),
  ],
  'Break by Ctrl+ScrollLock while typing a value': [
    ...chars(' 1U0.5'), ['Control+ScrollLock', 'B'], ['Enter', '0d'],
  ],
  'Ctrl-C while typing a value': [
    ...chars(' 2U12'), ['ArrowLeft', '004b'], ['Control+KeyC', '03'], ...chars(' '),
  ],
  'Overflow and its key prompt': [
    ...chars(' 1P1E39'), ['Enter', '0d'], ...chars('q'),
  ],
  'Type mismatch': [
    ...chars(' 1P2.5%'), ['Enter', '0d'], ['Enter', '0d'],
  ],
  'pause, then any key but Insert resumes': [
    ...chars(' '), ['Pause', 'P'], ['Insert', '0052'], ...chars('1'), ...chars('1'),
    ['Control+Alt+KeyS', 'P'], ['Control+Pause', 'B'], ...chars('P'),
  ],
  'Ctrl+Alt+C breaks': [
    ...chars(' 3'), ['Control+Alt+KeyC', 'B'], ['Escape', '1b'],
  ],
};

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const names = Object.keys(scripts);
const native = traceNative(names.map((name) => scripts[name].map(([, text]) => text).filter((t) => t !== '')));

for (const [index, name] of names.entries()) {
  test(`the page shows what the program shows: ${name}`, async () => {
    const page = await open(browser);
    const expected = native[index];
    const compare = async (step, after) => {
      const shown = await screen(page);
      const want = expected[step];
      assert.ok(want, `the program has no screen for step ${step} (${after})`);
      assert.deepEqual(shown.rows, want.rows, `rows after ${after}`);
      assert.deepEqual(shown.attributes, want.attributes, `colours after ${after}`);
      assert.deepEqual(shown.cursor, want.cursor, `cursor after ${after}`);
      assert.equal(shown.ended, want.ended, `ended after ${after}`);
      if (want.ended) assert.equal(shown.status, want.status, `exit status after ${after}`);
    };
    await compare(0, 'the start');
    let step = 0;
    for (const [key, text] of scripts[name]) {
      await press(page, key);
      // A key the key table discards reaches nothing: the program does not even wake.
      if (text !== '') step++;
      await compare(step, `key ${JSON.stringify(key)}`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
