/*
 * Compares the screen with a shadow copy cell by cell and returns escape sequences and text for
 * the cells that differ. The terminal's attribute, cursor position and cursor visibility are
 * remembered too, so a sequence that would change nothing is left out. This state is updated as
 * the bytes are built, so the caller must send them in full and in order, or call invalidate
 * before the next render.
 */
#include "platform/ansi_renderer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace varx {

namespace {
// The PC numbers its colours blue-green-red from bit 0, ANSI red-green-blue.
int ansiColour(int pcColour) {
  // Bits 0 and 2 change places: PC blue 1 becomes 4, and cyan 3 becomes 6.
  return (pcColour & 2) | (pcColour & 1) << 2 | (pcColour & 4) >> 2;
}
}  // namespace

std::string AnsiRenderer::sgr(std::uint8_t attr) {
  int foreground = ((attr & 0x08) ? 90 : 30) + ansiColour(attr & 7);
  int background = 40 + ansiColour((attr >> 4) & 7);
  // The leading 0 drops a blink left by the previous attribute. Attribute 0x1E gives 0;93;44.
  std::string out = "\x1b[0;";
  if (attr & 0x80) out += "5;";
  out += std::to_string(foreground) + ";" + std::to_string(background) + "m";
  return out;
}

void AnsiRenderer::invalidate() {
  shadowValid_ = false;
  attr_ = row_ = column_ = cursorVisible_ = -1;
}

void AnsiRenderer::moveTo(std::string& out, int row, int column) {
  if (row == row_ && column == column_) return;
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  row_ = row;
  column_ = column;
}

std::string AnsiRenderer::render(const Screen& screen) {
  std::string out;
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (shadowValid_ && shadow_.at(row, column) == cell) continue;
      moveTo(out, row, column);
      if (cell.attr != attr_) {
        out += sgr(cell.attr);
        attr_ = cell.attr;
      }
      appendCp437(out, cell.ch);
      shadow_.at(row, column) = cell;
      // With autowrap off the cursor stays put after the last column.
      column_ = column + 1 < Screen::kColumns ? column + 1 : -1;
    }
  }
  shadowValid_ = true;

  int visible = screen.cursorVisible ? 1 : 0;
  if (visible) {
    moveTo(out, std::clamp(screen.cursorRow, 0, Screen::kRows - 1),
           std::clamp(screen.cursorColumn, 0, Screen::kColumns - 1));
  }
  if (visible != cursorVisible_) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = visible;
  }
  return out;
}

}  // namespace varx
