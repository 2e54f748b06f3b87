// The imports of page_host.cpp: the program's side of the page. Each hands over to the page
// object (page.js); page_wait and page_pause suspend the program until the page wakes it.
mergeInto(LibraryManager.library, {
  page_show_frame: function (runs, runWords, cursorChanged, cursorShown, cursorRow, cursorColumn,
                             cursorHalfBlock, cursorAttribute, borderChanged, border) {
    Module.page.showFrame(HEAPU32.subarray(runs >> 2, (runs >> 2) + runWords),
                          cursorChanged ? { shown: !!cursorShown, row: cursorRow, column: cursorColumn,
                                            halfBlock: !!cursorHalfBlock, attribute: cursorAttribute } : null,
                          borderChanged ? border : -1);
  },
  page_bell: function () {
    Module.page.bell();
  },
  page_wait: function () {
    return Asyncify.handleSleep(function (wakeUp) { Module.page.waitForKey(wakeUp); });
  },
  page_pause: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) { Module.page.pause(milliseconds, wakeUp); });
  },
  page_print: function (text, length) {
    Module.page.print(UTF8ToString(text, length));
  },
  page_standard_output: function (text, length) {
    Module.page.standardOutput(UTF8ToString(text, length));
  },
  page_no87: function (buffer, size) {
    var value = Module.page.no87();
    if (value === null) return -1;
    return stringToUTF8(value, buffer, size);
  },
});
