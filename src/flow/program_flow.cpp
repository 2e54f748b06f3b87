#include "flow/program_flow.h"

#include <array>
#include <string_view>

#include "calc/calculations.h"
#include "console/colours.h"
#include "console/keyboard.h"
#include "console/stop.h"
#include "console/text_output.h"

namespace flow {

using console::char_text;
using console::Console;
using console::move_cursor;
using console::print_text;
using console::repeat_text;
using console::set_colours;
using console::statement;
using console::Text;
using console::text_equals;
using console::colour::kBlack;
using console::colour::kBlue;
using console::colour::kCyan;
using console::colour::kLightGrey;

namespace {

// Statement lines of the flow, named only by printer-failure reports.
constexpr int kStartLine = 10;
constexpr int kTitleLine = 100;
constexpr int kTitleWaitLine = 190;
constexpr int kMainLine = 500;
constexpr int kMenuWaitLine = 590;
constexpr int kEraseLine = 600;
constexpr int kContinueLine = 900;
constexpr int kContinueWaitLine = 910;
constexpr int kLeaveLine = 950;

struct TitleRow {
  int row;
  int left;
  std::string_view inner;  // 37 cells; empty for a rule of 37 x 205
  int right;
};

constexpr std::array kTitleBox = {
    TitleRow{9, 201, "", 187},
    TitleRow{10, 186, "       - S I N T O V E R D A -       ", 186},
    TitleRow{11, 186, "       Calculos para determinar      ", 186},
    TitleRow{12, 186, "              L / C / F              ", 186},
    TitleRow{13, 186, "                                     ", 186},
    TitleRow{14, 200, "", 188},
};

struct CreditPiece {
  int column;
  std::string_view text;
};

constexpr std::array kCredit = {
    CreditPiece{31, "QX9ZTV"},
    CreditPiece{38, "- Orvino"},
    CreditPiece{47, "Quelbaret"},
};

constexpr std::string_view kCallSign = "QX9ZTV";

struct MenuRow {
  int row;
  std::string_view text;
};

constexpr std::array kMenu = {
    MenuRow{5, "Calcular la..."},     MenuRow{6, " Frecuencia  < 1 >"}, MenuRow{7, " Capacidad   < 2 >"},
    MenuRow{8, " Inductancia < 3 >"}, MenuRow{9, " Salir       < S >"},
};

// Polls until the key text is one the caller accepts; passes the statement check on every pass
// and blocks while no key is waiting.
template <typename Accept>
Text poll_until(Console& c, int line, Accept accept) {
  for (;;) {
    statement(c, line);
    Text key = console::poll_key(c);
    if (accept(key)) return key;
    if (key.empty()) console::wait_for_key(c);
  }
}

Text box_row(const TitleRow& r) {
  Text text = char_text(r.left);
  text += r.inner.empty() ? repeat_text(37, char_text(205)) : Text(r.inner);
  text += char_text(r.right);
  return text;
}

}  // namespace

void start(Console& c) {
  statement(c, kStartLine);
  console::clear_screen(c);
  console::select_text_mode(c, 0, 0);
  show_title_screen(c);
  for (;;) {
    switch (show_main_screen(c)) {
      case MenuChoice::kFrequency:
        calc::frequency_calculation(c);
        break;
      case MenuChoice::kCapacitance:
        calc::capacitance_calculation(c);
        break;
      case MenuChoice::kInductance:
        calc::inductance_calculation(c);
        break;
    }
    continue_or_leave(c);
  }
}

void show_title_screen(Console& c) {
  statement(c, kTitleLine);
  set_colours(c, kCyan, kBlack);
  for (const TitleRow& r : kTitleBox) {
    statement(c, kTitleLine + r.row);
    move_cursor(c, r.row, 20);
    print_text(c, box_row(r), true);
  }
  for (const CreditPiece& piece : kCredit) {
    statement(c, kTitleLine + 20);
    move_cursor(c, 13, piece.column);
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      print_text(c, char_text(static_cast<unsigned char>(piece.text[i])), i + 1 == piece.text.size());
    }
  }
  statement(c, kTitleLine + 30);
  set_colours(c, kLightGrey, kBlack);
  move_cursor(c, 22, 3, 0);
  print_text(c, "Continuar < SPC >", true);
  poll_until(c, kTitleWaitLine, [](const Text& key) { return text_equals(key, " "); });
}

MenuChoice show_main_screen(Console& c) {
  statement(c, kMainLine);
  console::clear_screen(c);
  set_colours(c, kCyan, kBlack, kBlue);
  statement(c, kMainLine + 10);
  set_colours(c, kCyan, kBlue);
  move_cursor(c, 1, 73);
  print_text(c, char_text(255), false);
  for (char letter : kCallSign) print_text(c, char_text(static_cast<unsigned char>(letter)), false);
  print_text(c, char_text(255), true);
  statement(c, kMainLine + 20);
  set_colours(c, kCyan, kBlack);
  move_cursor(c, 2, 35);
  print_text(c, "SINTOVERDA", true);
  statement(c, kMainLine + 30);
  set_colours(c, kLightGrey, kBlack);
  move_cursor(c, 3, 34);
  print_text(c, repeat_text(12, "="), true);
  statement(c, kMainLine + 40);
  set_colours(c, kCyan, kBlack);
  for (const MenuRow& r : kMenu) {
    move_cursor(c, r.row, 3);
    print_text(c, r.text, true);
  }
  const Text key = poll_until(c, kMenuWaitLine, [](const Text& k) {
    return text_equals(k, "1") || text_equals(k, "2") || text_equals(k, "3") || text_equals(k, "s") ||
           text_equals(k, "S");
  });
  if (text_equals(key, "s") || text_equals(key, "S")) leave(c);
  erase_menu(c);
  if (text_equals(key, "1")) return MenuChoice::kFrequency;
  if (text_equals(key, "2")) return MenuChoice::kCapacitance;
  return MenuChoice::kInductance;
}

void erase_menu(Console& c) {
  statement(c, kEraseLine);
  move_cursor(c, 5, 3);
  print_text(c, repeat_text(15, " "), true);
  for (int row = 6; row <= 9; ++row) {
    statement(c, kEraseLine + row);
    move_cursor(c, row, 3);
    print_text(c, repeat_text(22, " "), true);
  }
}

void continue_or_leave(Console& c) {
  statement(c, kContinueLine);
  set_colours(c, kCyan, kBlack);
  move_cursor(c, 22, 2);
  print_text(c, "- Continuar / Salir < C/S > ", true);
  const Text key = poll_until(c, kContinueWaitLine, [](const Text& k) {
    return text_equals(k, "c") || text_equals(k, "C") || text_equals(k, "s") || text_equals(k, "S");
  });
  if (text_equals(key, "s") || text_equals(key, "S")) leave(c);
}

void leave(Console& c) {
  statement(c, kLeaveLine);
  console::clear_screen(c);
  set_colours(c, kLightGrey, kBlack, kBlack);
  console::end_program();
}

}  // namespace flow
