// The notice a host shows in place of the screen while its window is too small for it: that the
// window is too small and the size it needs, fitted to the window. Pure logic, so that every host
// shows the same notice; the host draws the lines from the top left corner.
#pragma once

#include <vector>

#include "console/text.h"

namespace console {

// The lines of the notice for a window of columns x rows that needs 80 x rows_needed: at most rows
// lines, none longer than columns, as code page 437 texts ("pequeña" with its ñ, code 0xA4).
// The whole notice, "Ventana demasiado pequeña: se necesitan 80 x 24", wrapped at its blanks
// where it fits; else the longest shorter form that fits whole words ("Ventana pequeña: 80 x 24",
// "80 x 24" and the like); else "80x24" cut into pieces as wide as the window, as many as fit.
// Empty for a window without a row or a column.
std::vector<Text> too_small_notice(int columns, int rows, int rows_needed);

}  // namespace console
