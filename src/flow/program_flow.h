// The program's own entry and main loop: title screen, main screen with its menu, the chosen
// calculation, continue-or-leave. The hand-overs run as a loop, so the stack never grows.
#pragma once

#include "console/console.h"

namespace flow {

// The program's entry: prepares the screen, shows the title, then runs the main loop. Never
// returns: it ends through leave (end_program) or a stop.
void start(console::Console& c);

// Draws the title box and the credit line and waits for the space bar.
void show_title_screen(console::Console& c);

enum class MenuChoice { kFrequency, kCapacitance, kInductance };

// Clears the screen, draws the header and the menu and polls for a menu key. Returns the
// calculation chosen (the menu already erased); "s" or "S" leaves and does not return.
MenuChoice show_main_screen(console::Console& c);

// Blanks the menu area, rows 5 to 9, in the colours in force.
void erase_menu(console::Console& c);

// The prompt after a calculation: returns for "c"/"C"; "s"/"S" leaves and does not return.
void continue_or_leave(console::Console& c);

// Clears the screen, sets plain colours and ends the program normally. Never returns.
[[noreturn]] void leave(console::Console& c);

}  // namespace flow
