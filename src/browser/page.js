// The page around the program: the 80 x 25 screen as rows of text fitted to the part of the window
// the user sees, the keyboard (a hardware one, an on-screen one through a hidden text field, and
// the key bar), the end of a run with its message and the offer to start again, the printer panel,
// NO87 from the address, and, where the page is served with its manifest, the service worker that
// keeps it for use offline. It runs nothing of its own while the program waits: no timer and no
// animation loop (the cursor and blinking text are CSS animations, which a hidden tab does not run).
//
// Nothing that comes from outside (a paste, an on-screen keyboard's text, the address) is ever
// made markup: it reaches the program only as keys, and the page only as text.
(function () {
  'use strict';

  var ROWS = 25;
  var COLUMNS = 80;
  var PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                 '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  // The bits the program's key and paste functions return (page_host.cpp).
  var KEY_TAKEN = 1;
  var KEY_QUEUED = 2;
  var KEY_FULL = 4;
  // The key map's modifier bits (key_map.h).
  var MODIFIER_BITS = { Shift: 1, Control: 2, Alt: 4, Meta: 8, AltGraph: 16 };
  // A paste is handed to the program in pieces of this many UTF-16 units, until the typed-ahead
  // keys are at their limit: a paste of any size costs no more memory than a piece.
  var PASTE_PIECE = 1024;
  // The printed text is kept in blocks of about this many characters, each ending with a line:
  // a few nodes, of which only the last one changes.
  var PRINTED_BLOCK = 65536;
  // The key bar's switch, in CSS pixels, at its largest (page.html: on touch screens).
  var SWITCH_SIZE = 44;

  var page = document.getElementById('page');
  var frame = document.getElementById('frame');
  var panels = document.getElementById('panels');
  var screen = document.getElementById('screen');
  var cursor = document.getElementById('cursor');
  var typing = document.getElementById('typing');
  var keybar = document.getElementById('keybar');
  var toggle = document.getElementById('keys-toggle');
  var printer = document.getElementById('printer');
  var endBar = document.getElementById('status');
  var printedBox = document.getElementById('printed');
  // What each cell shows, row by row (glyph << 8 | attribute), and the rows' elements. A row is
  // drawn as one span per run of cells of equal attribute, so the page lays out few elements.
  var cells = new Uint32Array(ROWS * COLUMNS);
  var rows = [];
  // The cell in device pixels, which the screen is laid out in, and device pixels per CSS pixel,
  // as fit() last set them.
  var cell = { width: 10, height: 19, ratio: 1, border: 8, left: 0, top: 0 };
  var glyph = { width: 0.6, height: 1.2 };  // the font's cell as fractions of its size (page.html)
  var spacedFor = null;     // the cell width and pixel ratio the letter spacing was measured for, with
                            // the screen's font; null until it is
  var wakeProgram = null;  // set while the program waits for a key
  var audio = null;
  var tones = 0;
  var printed = '';        // everything printed, for saving
  var toPrint = '';        // printed since the panel was last brought up to date
  var printedTail = null;  // the text node of the panel's last block
  var latched = 0;         // the key bar's one-shot Ctrl and Alt, as modifier bits
  var composed = [];       // the composition typed so far: its characters and the keys each gave

  // What the page shows to tests and to the benchmark, read only.
  var view = {
    state: 'loading',  // loading, running, waiting, pausing, ended
    waits: 0,          // times the program has waited for a key
    frames: 0,         // frames drawn
    bells: 0,
    runs: 0,           // runs started
    exitStatus: null,
    version: '',       // the program's name and version ("sintoverda 1.0.0")
    firstFrameTime: null,  // performance.now() when the first frame with cells was drawn
    firstPaintTime: null,  // performance.now() when that frame had been painted
    scriptTime: performance.now(),  // when the page's script began
    runtimeTime: null,     // when the program's code was compiled and ready
    rows: function () {
      var out = [];
      for (var r = 0; r < ROWS; r++) out.push(screen.children[r].textContent);
      return out;
    },
    attributes: function () {
      var out = [];
      for (var r = 0; r < ROWS; r++) {
        var row = [];
        var spans = screen.children[r].children;
        for (var k = 0; k < spans.length; k++) {
          var attribute = attributeOf(spans[k].className);
          for (var n = [...spans[k].textContent].length; n > 0; n--) row.push(attribute);
        }
        out.push(row);
      }
      return out;
    },
    cursor: function () {
      if (!cursor.classList.contains('shown')) return { shown: false };
      return { shown: true, row: +cursor.dataset.row, column: +cursor.dataset.column,
               halfBlock: cursor.dataset.shape === 'half' };
    },
    printed: function () { return printed; },
  };
  window.sintoverda = view;

  function classOf(attribute) {
    return 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7) + (attribute & 128 ? ' k' : '');
  }
  function attributeOf(className) {
    var m = /f(\d+) b(\d+)( k)?/.exec(className);
    return m ? (+m[1]) | (+m[2] << 4) | (m[3] ? 128 : 0) : -1;
  }

  function colourRules() {
    var css = '';
    for (var i = 0; i < 16; i++) css += '.f' + i + '{color:' + PALETTE[i] + '}';
    for (var j = 0; j < 8; j++) css += '.b' + j + '{background:' + PALETTE[j] + '}';
    var style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);
  }

  // The 25 rows of 80 cells, blank in light grey on black.
  function buildScreen() {
    cells.fill((32 << 8) | 7);
    for (var r = 0; r < ROWS; r++) {
      var row = document.createElement('div');
      screen.insertBefore(row, cursor);
      rows.push(row);
      drawRow(r);
    }
  }

  // Draws row r (0-based) from the cells.
  function drawRow(r) {
    var spans = [];
    var start = r * COLUMNS;
    var c = 0;
    while (c < COLUMNS) {
      var attribute = cells[start + c] & 255;
      var text = '';
      for (; c < COLUMNS && (cells[start + c] & 255) === attribute; c++) {
        text += String.fromCodePoint(cells[start + c] >>> 8);
      }
      var span = document.createElement('span');
      span.className = classOf(attribute);
      span.textContent = text;
      spans.push(span);
    }
    rows[r].replaceChildren.apply(rows[r], spans);
  }

  // ---- Layout ----

  // The part of the window the user sees, in the layout's CSS pixels: the visual viewport, which
  // an on-screen keyboard makes smaller, unless the user has zoomed in with two fingers; then the
  // whole layout viewport, so that the zoom enlarges the screen instead of being undone.
  function visibleBox() {
    var vv = window.visualViewport;
    if (vv && vv.scale <= 1.001) return { left: vv.offsetLeft, top: vv.offsetTop, width: vv.width, height: vv.height };
    var root = document.documentElement;
    return { left: 0, top: 0, width: root.clientWidth, height: root.clientHeight };
  }

  // The cell for a screen in width x height CSS pixels, in whole device pixels: as many as fit,
  // the height rounded down, so that the box lines and blocks reach a little past the row, which
  // clips them. The border around the screen, in device pixels too; the frame in CSS pixels.
  function cellSize(width, height, ratio) {
    var aspect = glyph.height / glyph.width;
    var border = Math.max(1, Math.round(Math.max(2, Math.min(24, Math.floor(Math.min(width, height) / 60))) * ratio));
    var across = (width * ratio - 2 * border) / COLUMNS;
    var down = (height * ratio - 2 * border) / (ROWS * aspect);
    var widthPixels = Math.max(1, Math.floor(Math.min(across, down) + 1e-6));
    var heightPixels = Math.max(1, Math.floor(widthPixels * aspect));
    return {
      width: widthPixels, height: heightPixels, border: border, ratio: ratio,
      frameWidth: (COLUMNS * widthPixels + 2 * border) / ratio,
      frameHeight: (ROWS * heightPixels + 2 * border) / ratio,
    };
  }

  // The height of the end bar and the printer panel when they are width CSS pixels wide. Each
  // measure lays the page out: none is taken while both are hidden.
  function panelsHeight(width) {
    if (endBar.hidden && printer.hidden) return 0;
    panels.style.width = width + 'px';
    return panels.offsetHeight;
  }

  // Whether a screen frameWidth x frameHeight CSS pixels, above bars of that height, would reach
  // under the key bar's switch in the top right corner of the box (taken at its largest, so that
  // nothing is measured).
  function underSwitch(box, frameWidth, frameHeight, bars) {
    return frameWidth > box.width - SWITCH_SIZE && (box.height - frameHeight - bars) / 2 < SWITCH_SIZE;
  }

  // Fits the screen and what is below it into the visible part of the window: the end bar and
  // the printer panel (which takes its share of the height), lined up with the screen, so
  // measured again at its width until their height no longer grows, and the key bar, as wide as
  // the window.
  function fit() {
    var box = visibleBox();
    var ratio = window.devicePixelRatio || 1;
    var align = aligner(ratio);
    placePage(box, ratio);
    page.style.width = box.width + 'px';
    page.style.height = box.height + 'px';
    keybar.dataset.page = keybar.dataset.page || 'editing';
    if (box.width >= (keybar.children.length - 1) * 48) delete keybar.dataset.page;  // every key fits in one row
    printer.style.height = printer.hidden ? '' : Math.round(Math.max(Math.min(box.height * 0.3, 240),
                                                                     Math.min(box.height * 0.5, 120))) + 'px';
    keybar.style.width = box.width + 'px';
    var keys = keybar.hidden ? 0 : keybar.offsetHeight;
    var reserved = 0;
    var top = 0;
    var size = null;
    var width = box.width;
    var panelsShown = 0;
    for (var pass = 0; pass < 8; pass++) {
      panelsShown = panelsHeight(width);
      var bars = panelsShown + keys;
      size = cellSize(box.width, box.height - bars - top, ratio);
      // The key bar's switch sits in the top right corner: the screen keeps clear of it.
      if (!top && underSwitch(box, size.frameWidth, size.frameHeight, bars)) {
        top = SWITCH_SIZE;
        continue;
      }
      if (bars <= reserved && size.frameWidth >= width - 1 / ratio) break;
      reserved = Math.max(reserved, bars);
      width = Math.min(box.width, size.frameWidth);
    }
    // The screen's corner so placed; the border and bars around it.
    var border = size.border / ratio;
    var x = align((box.width - size.frameWidth) / 2 + border);
    var y = align(Math.max(top, top + (box.height - top - size.frameHeight - reserved) / 2) + border);
    screen.style.left = x + 'px';
    screen.style.top = y + 'px';
    frame.style.left = (x - border) + 'px';
    frame.style.top = (y - border) + 'px';
    frame.style.width = size.frameWidth + 'px';
    frame.style.height = size.frameHeight + 'px';
    panels.style.left = (x - border) + 'px';
    panels.style.top = (y - border + size.frameHeight) + 'px';
    panels.style.width = size.frameWidth + 'px';
    keybar.style.top = (y - border + size.frameHeight + panelsShown) + 'px';
    cell = size;
    cell.left = x;
    cell.top = y;
    screen.style.setProperty('--unscale', String(1 / ratio));
    screen.style.setProperty('--cell-width', size.width + 'px');
    screen.style.setProperty('--cell-height', size.height + 'px');
    screen.style.setProperty('--font-size', size.width / glyph.width + 'px');
    // The first fit, while the program's code is still compiled, measures nothing: the program's
    // first wait does (waitForKey), when the page is laid out for its first frame anyway.
    if (view.state !== 'loading') spaceGlyphs();
    placeCursor();
  }

  // Browsers round the font size (Chromium to 1/64 px), so 80 glyphs come out a little narrower
  // or wider than 80 cells, and the columns drift from the cursor and from whole pixels. The
  // difference, measured on a row (in CSS pixels, scaled down), is made up with letter spacing.
  // Until the screen's font is there nothing is measured: it is measured once the font is. The
  // spacing depends only on the cell's width and the pixel ratio: it is measured again only when
  // one of them changed.
  function spaceGlyphs() {
    var size = cell.width + ' ' + cell.ratio;
    if (spacedFor === size) return;
    screen.style.letterSpacing = '0px';
    spacedFor = document.fonts.check('16px Pantalla') ? size : null;
    if (!spacedFor) return;
    var range = document.createRange();
    range.selectNodeContents(rows[0]);
    var drift = (COLUMNS * cell.width - range.getBoundingClientRect().width * cell.ratio) / COLUMNS;
    screen.style.letterSpacing = drift + 'px';
  }

  // Corners at a whole number of CSS pixels that is also one of device pixels, so that the
  // browser places them exactly (its layout counts in 64ths of a CSS pixel); rounded down, so
  // that nothing moves out of the box.
  function aligner(ratio) {
    var grid = pixelGrid(ratio);
    return function (css) { return Math.max(0, Math.floor(css / grid) * grid); };
  }

  // The page's corner at the visible box's. The visible box scrolled (as an on-screen keyboard
  // opening may scroll it) moves only this: nothing is laid out again.
  function placePage(box, ratio) {
    var align = aligner(ratio);
    page.style.left = align(box.left) + 'px';
    page.style.top = align(box.top) + 'px';
  }

  // The smallest whole number of CSS pixels that is a whole number of device pixels too (1 at
  // ratios 1, 2 and 3; 2 at 1.5; 8 at 2.625), up to 64.
  function pixelGrid(ratio) {
    for (var n = 1; n <= 64; n++) {
      if (Math.abs(n * ratio - Math.round(n * ratio)) < 1e-6) return n;
    }
    return 1;
  }

  // A window moved to a screen of another pixel density gets no resize event: its new pixel
  // ratio is watched for, and the screen fitted again in the new whole pixels.
  function watchPixelRatio() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', function () {
      fit();
      watchPixelRatio();
    }, { once: true });
  }

  // The cursor at its cell (in the screen's device pixels), and the text field an on-screen
  // keyboard types into with it (in the frame's CSS pixels), so that the browser keeps the row
  // being edited in view.
  function placeCursor() {
    if (!cursor.classList.contains('shown')) return;
    // The underline covers the cell's bottom eighth (two scan lines of sixteen), the block its lower half.
    var height = cursor.dataset.shape === 'half' ? Math.round(cell.height / 2) : Math.max(1, Math.round(cell.height / 8));
    var x = (+cursor.dataset.column - 1) * cell.width;
    var y = (+cursor.dataset.row) * cell.height;
    cursor.style.height = height + 'px';
    cursor.style.transform = 'translate(' + x + 'px,' + (y - height) + 'px)';
    typing.style.left = cell.left + x / cell.ratio + 'px';
    typing.style.top = cell.top + (y - cell.height) / cell.ratio + 'px';
    typing.style.height = cell.height / cell.ratio + 'px';
  }

  // ---- The program's frames, bell and waits ----

  // One frame: the changed runs (row, column, count, then count cells of glyph << 8 | attribute),
  // the cursor when it changed, the border colour when it changed (else -1).
  function showFrame(runs, cursorView, border) {
    var i = 0;
    var drawn = 0;
    var changed = [];
    while (i + 3 <= runs.length) {
      var row = runs[i] - 1;
      var at = row * COLUMNS + runs[i + 1] - 1;
      var count = runs[i + 2];
      i += 3;
      for (var k = 0; k < count; k++) cells[at + k] = runs[i + k];
      i += count;
      drawn += count;
      changed[row] = true;
    }
    for (var r = 0; r < ROWS; r++) if (changed[r]) drawRow(r);
    if (cursorView) {
      if (cursorView.shown) {
        cursor.dataset.row = cursorView.row;
        cursor.dataset.column = cursorView.column;
        cursor.dataset.shape = cursorView.halfBlock ? 'half' : 'underline';
        cursor.className = 'shown f' + (cursorView.attribute & 15);
        placeCursor();
      } else {
        cursor.className = '';
      }
    }
    if (border >= 0) document.body.style.background = PALETTE[border & 15];
    view.frames++;
    if (drawn > 0 && view.firstFrameTime === null) {
      view.firstFrameTime = performance.now();
      // Once: when the frame that shows it has been painted (the message comes after that frame).
      requestAnimationFrame(function () {
        var channel = new MessageChannel();
        channel.port1.onmessage = function () { view.firstPaintTime = performance.now(); };
        channel.port2.postMessage(0);
      });
    }
  }

  // The bell: a short tone of the PC speaker's pitch. The audio context is suspended between
  // tones, so it costs nothing while silent.
  function bell() {
    view.bells++;
    try {
      if (!audio) audio = new (window.AudioContext || window.webkitAudioContext)();
      if (audio.state === 'suspended') audio.resume();
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = 800;
      gain.gain.value = 0.05;
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.start();
      oscillator.stop(audio.currentTime + 0.15);
      tones++;
      oscillator.onended = function () {
        if (--tones === 0 && audio.state === 'running') audio.suspend();
      };
    } catch (e) {
      // No sound on this page: the bell stays silent.
    }
  }

  function waitForKey(wakeUp) {
    showPrinted();
    spaceGlyphs();
    view.state = 'waiting';
    view.waits++;
    wakeProgram = wakeUp;
  }
  function wake() {
    if (!wakeProgram) return;
    var wakeUp = wakeProgram;
    wakeProgram = null;
    view.state = 'running';
    wakeUp();
  }
  function pause(milliseconds, wakeUp) {
    showPrinted();
    view.state = 'pausing';
    setTimeout(function () {
      view.state = 'running';
      wakeUp();
    }, milliseconds);
  }

  // ---- The printer panel ----

  // What the program prints is collected, and shown when the program next waits.
  function print(text) {
    printed += text;
    toPrint += text;
    if (printer.hidden) {
      printer.hidden = false;
      fit();
    }
  }

  // Adds what was printed to the panel's blocks, and keeps the newest line in view unless the
  // user has scrolled back.
  function showPrinted() {
    if (!toPrint) return;
    var following = printedBox.scrollTop + printedBox.clientHeight >= printedBox.scrollHeight - 2;
    var text = toPrint;
    toPrint = '';
    for (var at = 0; at < text.length;) {
      if (!printedTail || (printedTail.length >= PRINTED_BLOCK && printedTail.data.endsWith('\n'))) {
        var block = document.createElement('div');
        printedTail = block.appendChild(document.createTextNode(''));
        printedBox.appendChild(block);
      }
      var end = Math.min(text.length, at + Math.max(0, PRINTED_BLOCK - printedTail.length));
      if (end < text.length) {
        var lineEnd = text.indexOf('\n', Math.max(at, end - 1));
        end = lineEnd < 0 ? text.length : lineEnd + 1;
      }
      printedTail.appendData(text.slice(at, end));
      at = end;
    }
    if (following) printedBox.scrollTop = printedBox.scrollHeight;
  }

  function savePrinted() {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([printed], { type: 'text/plain;charset=utf-8' }));
    link.download = 'impresora.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
  }
  function clearPrinted() {
    printed = '';
    toPrint = '';
    printedTail = null;
    printedBox.textContent = '';
  }

  // What the program writes to standard output goes to the browser's console: on the page, the
  // screen already shows it.
  function standardOutput(text) {
    if (text) console.log(text);
  }

  // NO87 from the address: ?NO87=value, or null.
  function no87() {
    return new URLSearchParams(location.search).get('NO87');
  }

  // ---- Handing keys to the program ----

  // Copies a string into the program's memory for one call. When the program's memory is full,
  // the program is told so (it stops with "Out of memory") and the result is KEY_QUEUED, so that
  // the caller wakes it, and KEY_FULL, so that the rest of a paste is not tried.
  function withString(text, use) {
    var size = Module.lengthBytesUTF8(text) + 1;
    var pointer = Module._malloc(size);
    if (!pointer) {
      Module._sintoverda_out_of_memory();
      return KEY_QUEUED | KEY_FULL;
    }
    Module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  function keyDown(code, key, bits) {
    return withString(code, function (codeText) {
      return withString(key, function (keyText) {
        return Module._sintoverda_key_down(codeText, keyText, bits);
      });
    });
  }

  // A key that has a name but no physical key (the key bar's, an on-screen keyboard's), pressed
  // with the key bar's one-shot modifiers. Returns the key-down result. Its letting go is not
  // handed over: the program's key map acts on Alt's alone, which has a physical key.
  function pressNamed(key) {
    var bits = latched;
    if (latched) release();
    return keyDown('', key, bits);
  }

  // Text typed ahead as keys, piece by piece, until the typed-ahead keys are at their limit; the
  // rest is dropped. No piece splits a surrogate pair or a CR LF. Returns KEY_QUEUED if keys went.
  function typeAhead(text) {
    var queued = 0;
    for (var at = 0; at < text.length;) {
      var end = Math.min(text.length, at + PASTE_PIECE);
      while (end < text.length && (text.charCodeAt(end - 1) === 13 ||
                                   (text.charCodeAt(end - 1) & 0xfc00) === 0xd800)) end++;
      var result = withString(text.slice(at, end), function (piece) { return Module._sintoverda_paste(piece); });
      queued |= result & KEY_QUEUED;
      if (result & KEY_FULL) break;
      at = end;
    }
    return queued;
  }

  // Text from an on-screen keyboard or a drop: typed as its keys. With the key bar's Ctrl or Alt
  // latched, the first character is pressed with them, as a key.
  function typeText(text) {
    if (!text) return 0;
    if (!latched) return typeAhead(text);
    var first = String.fromCodePoint(text.codePointAt(0));
    return pressNamed(first) | typeAhead(text.slice(first.length));
  }

  // ---- The hardware keyboard ----

  function modifiers(event) {
    var bits = 0;
    if (event.shiftKey) bits |= MODIFIER_BITS.Shift;
    if (event.ctrlKey) bits |= MODIFIER_BITS.Control;
    if (event.altKey) bits |= MODIFIER_BITS.Alt;
    if (event.metaKey) bits |= MODIFIER_BITS.Meta;
    if (event.getModifierState && event.getModifierState('AltGraph')) bits |= MODIFIER_BITS.AltGraph;
    return bits;
  }

  // Text selected on the page, which Ctrl+C then copies.
  function selectedText() {
    var selection = window.getSelection();
    return !!selection && !selection.isCollapsed && selection.toString() !== '';
  }

  function onKeyDown(event) {
    if (view.state === 'ended') {
      if (event.key === 'Enter' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        startAgain();
      }
      return;
    }
    if (view.state === 'loading') return;
    // Keys that an input method or an on-screen keyboard is composing belong to it: their text
    // arrives as input events (onBeforeInput).
    if (event.isComposing || event.keyCode === 229) return;
    // Ctrl+C with text selected copies it, as everywhere; the browser does that.
    if (event.ctrlKey && !event.altKey && event.code === 'KeyC' && selectedText()) return;
    var result = keyDown(event.code || '', event.key || '', modifiers(event));
    if (result & KEY_TAKEN) event.preventDefault();
    if (result & KEY_QUEUED) wake();
  }

  function onKeyUp(event) {
    if (view.state === 'ended' || view.state === 'loading') return;
    var result = withString(event.code || '', function (code) { return Module._sintoverda_key_up(code); });
    if (result & KEY_TAKEN) event.preventDefault();
    if (result & KEY_QUEUED) wake();
  }

  function onPaste(event) {
    if (view.state === 'ended' || view.state === 'loading') return;
    var data = event.clipboardData || window.clipboardData;
    var text = data ? data.getData('text/plain') || data.getData('text') : '';
    event.preventDefault();
    if (typeAhead(text)) wake();
  }

  function onBlur() {
    if (view.state !== 'ended' && view.state !== 'loading') Module._sintoverda_focus_lost();
  }

  // ---- On-screen keyboards: the hidden text field ----

  // What the text field is asked to change becomes keys, and the field stays empty: text as its
  // characters' keys, line breaks as Enter, deletions as Backspace or Del. A composition
  // (onComposition) types as it goes.
  function onBeforeInput(event) {
    var type = event.inputType || '';
    if (/^insertComposition|^insertFromComposition|^deleteByComposition/.test(type)) return;
    event.preventDefault();
    if (view.state === 'loading') return;
    if (view.state === 'ended') {
      if (type === 'insertLineBreak' || type === 'insertParagraph') startAgain();
      return;
    }
    var result = 0;
    if (type === 'insertLineBreak' || type === 'insertParagraph') {
      result = pressNamed('Enter');
    } else if (/^delete.*Backward$/.test(type)) {
      result = pressNamed('Backspace');
    } else if (/^delete.*Forward$/.test(type)) {
      result = pressNamed('Delete');
    } else if (/^insert/.test(type)) {
      result = typeText(event.data !== null && event.data !== undefined ? event.data
                        : event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
    }
    if (result & KEY_QUEUED) wake();
  }

  // Whatever reached the field anyway is taken out again, once no composition needs it.
  function onInput(event) {
    if (!event.isComposing && composed.length === 0) typing.value = '';
  }

  // A composition's text is typed as it changes: the characters that changed are taken back with
  // Backspace (as many as keys they gave) and the new ones typed.
  function typeComposition(text) {
    if (view.state !== 'waiting' && view.state !== 'running' && view.state !== 'pausing') return;
    var characters = Array.from(text || '');
    var same = 0;
    while (same < composed.length && same < characters.length && composed[same].character === characters[same]) same++;
    var queued = 0;
    while (composed.length > same) {
      var dropped = composed.pop();
      for (var n = 0; n < dropped.keys; n++) queued |= pressNamed('Backspace');
    }
    for (var i = same; i < characters.length; i++) {
      var result = typeText(characters[i]);
      queued |= result;
      composed.push({ character: characters[i], keys: result & KEY_QUEUED ? 1 : 0 });
    }
    if (queued & KEY_QUEUED) wake();
  }
  function onComposition(event) {
    if (event.type === 'compositionstart') composed = [];
    else typeComposition(event.data);
    if (event.type === 'compositionend') {
      composed = [];
      typing.value = '';
    }
  }

  // A tap or click on the screen gives the text field the focus, which opens an on-screen
  // keyboard; a drag that selects text does not.
  function onScreenClick() {
    if (selectedText() || document.activeElement === typing) return;
    typing.focus({ preventScroll: true });
  }

  // ---- The key bar ----

  function release() {
    latched = 0;
    keybar.querySelectorAll('[aria-pressed="true"][data-key]').forEach(function (b) { b.setAttribute('aria-pressed', 'false'); });
  }

  function onKeyBar(event) {
    var button = event.target.closest('button');
    if (!button) return;
    if (button.id === 'keybar-page') {
      keybar.dataset.page = keybar.dataset.page === 'function' ? 'editing' : 'function';
      button.setAttribute('aria-pressed', String(keybar.dataset.page === 'function'));
      return;
    }
    var key = button.dataset.key;
    if (view.state === 'ended') {
      if (key === 'Enter') startAgain();
      return;
    }
    if (view.state === 'loading') return;
    if (key === 'Control' || key === 'Alt') {
      latched ^= MODIFIER_BITS[key];
      button.setAttribute('aria-pressed', String((latched & MODIFIER_BITS[key]) !== 0));
      return;
    }
    if (pressNamed(key) & KEY_QUEUED) wake();
  }

  function showKeyBar(shown) {
    keybar.hidden = !shown;
    toggle.setAttribute('aria-expanded', String(shown));
    fit();
  }

  // The key bar's buttons and switch keep the focus where it was, so that an open on-screen
  // keyboard stays open.
  function keepFocus(event) {
    event.preventDefault();
  }

  // ---- The end, and starting again ----

  function run() {
    view.runs++;
    view.state = 'running';
    view.exitStatus = null;
    document.getElementById('status').hidden = true;
    fit();
    Module.ccall('sintoverda_run', 'number', [], [], { async: true }).then(ended);
  }

  // The end bar says what happened: a normal end, or the stop's message as the program gave it.
  function ended(status) {
    showPrinted();
    view.state = 'ended';
    view.exitStatus = status;
    wakeProgram = null;
    cursor.className = '';
    var message = Module.UTF8ToString(Module._sintoverda_stop_message());
    document.getElementById('status-text').textContent =
        status === 0 ? 'El programa ha terminado normalmente.' : 'El programa se ha detenido: ' + message + '.';
    document.getElementById('status').hidden = false;
    fit();
  }

  function startAgain() {
    if (view.state !== 'ended') return;
    run();
  }

  // ---- Offline, where the page is served with its manifest ----

  function keepForOffline() {
    if (!document.querySelector('link[rel="manifest"]') || !('serviceWorker' in navigator)) return;
    if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
    navigator.serviceWorker.register('service-worker.js').catch(function () {
      // Not kept for offline use; the page works as it is.
    });
  }

  Module.page = {
    showFrame: showFrame,
    bell: bell,
    waitForKey: waitForKey,
    pause: pause,
    print: print,
    standardOutput: standardOutput,
    no87: no87,
  };

  // The screen is laid out while the program's code is being compiled; the program starts when
  // both are done.
  var screenBuilt = false;
  var runtimeReady = false;
  function startWhenReady() {
    if (screenBuilt && runtimeReady && view.state === 'loading') start();
  }
  setTimeout(function () {
    var style = getComputedStyle(document.documentElement);
    glyph.width = parseFloat(style.getPropertyValue('--glyph-width')) || glyph.width;
    glyph.height = parseFloat(style.getPropertyValue('--glyph-height')) || glyph.height;
    colourRules();
    buildScreen();
    keybar.hidden = !matchMedia('(pointer: coarse)').matches;
    toggle.setAttribute('aria-expanded', String(!keybar.hidden));
    fit();
    screenBuilt = true;
    startWhenReady();
  }, 0);
  Module.onRuntimeInitialized = function () {
    view.runtimeTime = performance.now();
    runtimeReady = true;
    startWhenReady();
  };

  function start() {
    view.version = Module.UTF8ToString(Module._sintoverda_version()).trim();
    document.getElementById('version').textContent = view.version;
    addEventListener('keydown', onKeyDown);
    addEventListener('keyup', onKeyUp);
    addEventListener('paste', onPaste);
    addEventListener('blur', onBlur);
    addEventListener('resize', fit);
    watchPixelRatio();
    if (window.visualViewport) {
      visualViewport.addEventListener('resize', fit);
      visualViewport.addEventListener('scroll', function () {
        if (visualViewport.scale <= 1.001) placePage(visibleBox(), window.devicePixelRatio || 1);
      });
    }
    typing.addEventListener('beforeinput', onBeforeInput);
    typing.addEventListener('input', onInput);
    ['compositionstart', 'compositionupdate', 'compositionend'].forEach(function (type) {
      typing.addEventListener(type, onComposition);
    });
    frame.addEventListener('click', onScreenClick);
    screen.addEventListener('click', onScreenClick);
    keybar.addEventListener('pointerdown', keepFocus);
    keybar.addEventListener('mousedown', keepFocus);
    keybar.addEventListener('click', onKeyBar);
    toggle.addEventListener('pointerdown', keepFocus);
    toggle.addEventListener('mousedown', keepFocus);
    toggle.addEventListener('click', function () { showKeyBar(keybar.hidden); });
    document.getElementById('again').addEventListener('click', function (event) {
      event.currentTarget.blur();
      startAgain();
    });
    document.getElementById('save').addEventListener('click', savePrinted);
    document.getElementById('clear-printer').addEventListener('click', clearPrinted);
    // The font is measured for the letter spacing (spaceGlyphs) once it is there.
    document.fonts.ready.then(function () {
      spaceGlyphs();
    });
    run();
    keepForOffline();
  }
})();
