// The key texts the keyboard can give, written out from the key table on its own (not from the
// decoder's tables), so tests and the fuzz target can check that a decoded key is one of them.
#pragma once

#include <string_view>

namespace testing_support {

// The scan codes of the key table's extended keys (key text: code 0, then the scan code).
inline bool is_table_scan_code(int scan) {
  if (scan == 3 || scan == 15) return true;                                     // Ctrl-2, Shift-Tab
  if (scan >= 16 && scan <= 25) return true;                                    // Alt-Q ... Alt-P
  if (scan >= 30 && scan <= 38) return true;                                    // Alt-A ... Alt-L
  if (scan >= 44 && scan <= 50) return true;                                    // Alt-Z ... Alt-M
  if (scan >= 59 && scan <= 68) return true;                                    // F1 ... F10
  if (scan >= 71 && scan <= 83) return scan != 74 && scan != 76 && scan != 78;  // the cursor block
  if (scan >= 84 && scan <= 113) return true;  // Shift-, Ctrl-, Alt-F1 ... F10
  if (scan >= 114 && scan <= 140)
    return true;  // Ctrl-PrtSc, Ctrl-Left ... Ctrl-Home, Alt-1 ... Alt-=,
                  // Ctrl-PgUp, F11, F12, their Shift, Ctrl and Alt forms
  return false;
}

// Yes when the text is a key text of the key table: one character 1-255 other than 253, or an
// extended key.
inline bool is_table_key_text(std::string_view text) {
  if (text.size() == 1) {
    const int code = static_cast<unsigned char>(text[0]);
    return code != 0 && code != 253;
  }
  return text.size() == 2 && text[0] == '\0' && is_table_scan_code(static_cast<unsigned char>(text[1]));
}

}  // namespace testing_support
