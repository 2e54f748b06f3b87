// The page around the program: the 80 x 25 screen as rows of text, the keyboard, the end of a
// run with its exit status and the offer to start again, the printer panel, and NO87 from the
// address. It runs nothing of its own while the program waits: no timer and no animation loop
// (the cursor and blinking text are CSS animations, which a hidden tab does not run).
(function () {
  'use strict';

  var ROWS = 25;
  var COLUMNS = 80;
  var PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                 '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  var KEY_TAKEN = 1;
  var KEY_QUEUED = 2;

  var screen = null;
  var cursor = null;
  // What each cell shows, row by row (glyph << 8 | attribute), and the rows' elements. A row is
  // drawn as one span per run of cells of equal attribute, so the page lays out few elements.
  var cells = new Uint32Array(ROWS * COLUMNS);
  var rows = [];
  var wakeProgram = null;  // set while the program waits for a key
  var audio = null;
  var tones = 0;
  var printed = '';

  // What the page shows to tests and to the benchmark, read only.
  var view = {
    state: 'loading',  // loading, running, waiting, pausing, ended
    waits: 0,          // times the program has waited for a key
    frames: 0,         // frames drawn
    bells: 0,
    runs: 0,           // runs started
    exitStatus: null,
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
    screen = document.getElementById('screen');
    cursor = document.getElementById('cursor');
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

  // Sizes the screen to the window, keeping the cells' proportions: whole pixels per cell where
  // the window allows, so that the cells' backgrounds meet without seams.
  function fit() {
    var style = getComputedStyle(document.documentElement);
    var glyphWidth = parseFloat(style.getPropertyValue('--glyph-width')) || 0.6;
    var glyphHeight = parseFloat(style.getPropertyValue('--glyph-height')) || 1.2;
    var reserved = 0;
    ['status', 'printer'].forEach(function (id) {
      var panel = document.getElementById(id);
      if (!panel.hidden) reserved += panel.offsetHeight;
    });
    var ratio = glyphHeight / glyphWidth;
    var border = Math.max(2, Math.min(24, Math.floor(Math.min(innerWidth, innerHeight) / 40)));
    var width = Math.max(1, innerWidth - 2 * border) / COLUMNS;
    var height = Math.max(1, innerHeight - reserved - 2 * border) / (ROWS * ratio);
    var cellWidth = Math.min(width, height);
    if (cellWidth >= 4) cellWidth = Math.floor(cellWidth);
    // Rounded down: the box lines and blocks then reach a little past the row, which clips them,
    // so they join the next row's without a gap.
    var cellHeight = cellWidth >= 4 ? Math.floor(cellWidth * ratio) : cellWidth * ratio;
    var frame = document.getElementById('frame');
    frame.style.setProperty('--border-width', border + 'px');
    screen.style.setProperty('--cell-width', cellWidth + 'px');
    screen.style.setProperty('--cell-height', cellHeight + 'px');
    screen.style.setProperty('--font-size', (cellWidth / glyphWidth) + 'px');
    placeCursor();
  }

  function placeCursor() {
    if (!cursor.classList.contains('shown')) return;
    var cellWidth = parseFloat(screen.style.getPropertyValue('--cell-width')) || 10;
    var cellHeight = parseFloat(screen.style.getPropertyValue('--cell-height')) || 19;
    // The underline covers the cell's bottom eighth (two scan lines of sixteen), the block its lower half.
    var height = cursor.dataset.shape === 'half' ? cellHeight / 2 : Math.max(1, Math.round(cellHeight / 8));
    cursor.style.height = height + 'px';
    cursor.style.transform = 'translate(' + (+cursor.dataset.column - 1) * cellWidth + 'px,' +
                             ((+cursor.dataset.row) * cellHeight - height) + 'px)';
  }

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
    view.state = 'pausing';
    setTimeout(function () {
      view.state = 'running';
      wakeUp();
    }, milliseconds);
  }

  function print(text) {
    printed += text;
    document.getElementById('printed').appendChild(document.createTextNode(text));
    var panel = document.getElementById('printer');
    if (panel.hidden) {
      panel.hidden = false;
      fit();
    }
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
    document.getElementById('printed').textContent = '';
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

  // Copies a string into the program's memory for one call.
  function withString(text, use) {
    var size = Module.lengthBytesUTF8(text) + 1;
    var pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  function modifiers(event) {
    var bits = 0;
    if (event.shiftKey) bits |= 1;
    if (event.ctrlKey) bits |= 2;
    if (event.altKey) bits |= 4;
    if (event.metaKey) bits |= 8;
    if (event.getModifierState && event.getModifierState('AltGraph')) bits |= 16;
    return bits;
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
    // Keys that an input method is composing belong to it; what it commits has no key here.
    if (event.isComposing || event.keyCode === 229) return;
    var bits = modifiers(event);
    var result = withString(event.code || '', function (code) {
      return withString(event.key || '', function (key) {
        return Module._sintoverda_key_down(code, key, bits);
      });
    });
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
    if (!text) return;
    var result = withString(text, function (pointer) { return Module._sintoverda_paste(pointer); });
    if (result & KEY_QUEUED) wake();
  }

  function onBlur() {
    if (view.state !== 'ended' && view.state !== 'loading') Module._sintoverda_focus_lost();
  }

  function run() {
    view.runs++;
    view.state = 'running';
    view.exitStatus = null;
    document.getElementById('status').hidden = true;
    fit();
    Module.ccall('sintoverda_run', 'number', [], [], { async: true }).then(ended);
  }

  function ended(status) {
    view.state = 'ended';
    view.exitStatus = status;
    wakeProgram = null;
    cursor.className = '';
    var meaning = Module.UTF8ToString(Module._sintoverda_exit_meaning(status));
    document.getElementById('status-text').textContent =
        'El programa ha terminado con el estado de salida ' + status + (meaning ? ' (' + meaning + ')' : '') + '.';
    document.getElementById('status').hidden = false;
    fit();
  }

  function startAgain() {
    if (view.state !== 'ended') return;
    run();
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
    colourRules();
    buildScreen();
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
    addEventListener('keydown', onKeyDown);
    addEventListener('keyup', onKeyUp);
    addEventListener('paste', onPaste);
    addEventListener('blur', onBlur);
    addEventListener('resize', fit);
    document.getElementById('again').addEventListener('click', function (event) {
      event.currentTarget.blur();
      startAgain();
    });
    document.getElementById('save').addEventListener('click', savePrinted);
    document.getElementById('clear-printer').addEventListener('click', clearPrinted);
    run();
  }
})();
