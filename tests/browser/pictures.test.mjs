// The README's pictures (docs/*.svg) as headless Chromium draws them, which is how a browser and
// GitHub's image view show them: every character of every text, blanks included, lands at the left
// edge of its cell, whatever the browser does with white space. The cell is the picture's size
// over the 80 x 25 screen. The title screen and the result line are compared with their documented
// texts.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch } from './harness.mjs';

const docs = resolve(dirname(fileURLToPath(import.meta.url)), '../../docs');
const COLUMNS = 80;
const ROWS = 25;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Every character of the picture's texts where Chromium draws it: its text, the cell the file
// places it in (from the text's x list and baseline y), and its drawn box in picture units.
async function drawnCharacters(file) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  await page.goto(pathToFileURL(join(docs, file)).href);
  const drawn = await page.evaluate((columns, rows) => {
    const svg = document.documentElement;
    const [, , width, height] = svg.getAttribute('viewBox').split(/\s+/).map(Number);
    const frame = svg.getBoundingClientRect();
    const scale = frame.width / width;
    const characters = [];
    const problems = [];
    for (const text of svg.querySelectorAll('text')) {
      const node = text.firstChild;
      if (text.childNodes.length !== 1 || node.nodeType !== Node.TEXT_NODE) {
        problems.push(`a text element that is not plain text: ${text.outerHTML.slice(0, 80)}`);
        continue;
      }
      const xs = text.getAttribute('x').trim().split(/\s+/).map(Number);
      const y = Number(text.getAttribute('y'));
      let offset = 0;
      [...node.data].forEach((character, index) => {
        const range = document.createRange();
        range.setStart(node, offset);
        offset += character.length;
        range.setEnd(node, offset);
        const box = range.getBoundingClientRect();
        characters.push({
          character, x: xs[index], y,
          left: (box.left - frame.left) / scale,
          width: box.width / scale,
          middle: ((box.top + box.bottom) / 2 - frame.top) / scale,
        });
      });
    }
    return { cellWidth: width / columns, cellHeight: height / rows, characters, problems };
  }, COLUMNS, ROWS);
  await page.close();
  return drawn;
}

// The cell (row and column, from 1) that the file puts a character in, or a reason it has none.
function placedCell({ x, y }, cellWidth, cellHeight) {
  if (!Number.isFinite(x)) return 'no x of its own';
  const column = x / cellWidth + 1;
  const row = Math.floor(y / cellHeight) + 1;
  if (!Number.isInteger(column) || column > COLUMNS || row < 1 || row > ROWS) return `x ${x}, y ${y}: not a cell`;
  return { row, column };
}

// The screen as drawn: 25 rows of 80 cells, each character written where Chromium put it, and
// what was drawn off its cell.
async function drawnScreen(file) {
  const { cellWidth, cellHeight, characters, problems } = await drawnCharacters(file);
  const grid = Array.from({ length: ROWS }, () => Array(COLUMNS).fill(' '));
  for (const drawn of characters) {
    const cell = placedCell(drawn, cellWidth, cellHeight);
    const shown = JSON.stringify(drawn.character);
    if (typeof cell === 'string') {
      problems.push(`${shown}: ${cell}`);
      continue;
    }
    const where = `row ${cell.row}, column ${cell.column}`;
    const column = drawn.left / cellWidth + 1;
    if (drawn.width <= 0) {
      problems.push(`${shown} at ${where}: not drawn (collapsed), would be at column ${column.toFixed(1)}`);
    } else if (Math.abs(column - cell.column) > 0.05) {
      problems.push(`${shown} at ${where}: drawn at column ${column.toFixed(1)}`);
    } else if (Math.floor(drawn.middle / cellHeight) + 1 !== cell.row) {
      problems.push(`${shown} at ${where}: drawn in row ${(drawn.middle / cellHeight + 1).toFixed(1)}`);
    } else {
      grid[cell.row - 1][cell.column - 1] = drawn.character;
    }
  }
  return { rows: grid.map((cells) => cells.join('')), problems, count: characters.length };
}

// A screen of blanks with texts written at (row, column), both counted from 1.
function screenOf(pieces) {
  const rows = Array.from({ length: ROWS }, () => ' '.repeat(COLUMNS));
  for (const [row, column, text] of pieces) {
    const line = rows[row - 1];
    rows[row - 1] = line.slice(0, column - 1) + text + line.slice(column - 1 + [...text].length);
  }
  return rows;
}

const pictures = readdirSync(docs).filter((name) => name.endsWith('.svg')).sort();

describe('the README\'s pictures as the browser draws them', () => {
  test('docs/ holds the title and the calculation', () => {
    for (const file of ['title.svg', 'calculation.svg']) assert.ok(pictures.includes(file), file);
  });

  for (const file of pictures) {
    test(`${file}: every character, blanks included, at its cell`, async () => {
      const { problems, count } = await drawnScreen(file);
      assert.ok(count > 0, `${file} draws no text`);
      assert.deepEqual(problems, [], `${file}: ${problems.length} of ${count} characters off their cells`);
    });
  }

  test('title.svg: the title box in columns 20 to 58 of rows 9 to 14, the credit, the prompt', async () => {
    const inner = (text) => `║${text}║`;
    const expected = screenOf([
      [9, 20, `╔${'═'.repeat(37)}╗`],
      [10, 20, inner('       - S I N T O V E R D A -       ')],
      [11, 20, inner('       Calculos para determinar      ')],
      [12, 20, inner('              L / C / F              ')],
      [13, 20, inner(' '.repeat(37))],
      [13, 31, 'QX9ZTV'], [13, 38, '- Orvino'], [13, 47, 'Quelbaret'],
      [14, 20, `╚${'═'.repeat(37)}╝`],
      [22, 3, 'Continuar < SPC >'],
    ]);
    assert.deepEqual((await drawnScreen('title.svg')).rows, expected);
  });

  test('calculation.svg: 100 pF with 10 µH resonate at 5032.9 kHz', async () => {
    const { rows } = await drawnScreen('calculation.svg');
    assert.equal(rows[13].trimEnd(), '  El circuito resuena en 5032.9 KiloHerz');
  });
});
