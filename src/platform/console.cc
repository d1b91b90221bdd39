/*
 * Holds the text screen as cells reached through a table of rows, turns it into plain text, maps
 * letters to Alt scan codes and back, and queues keys for a console without a terminal. Scrolling
 * reorders the row table, so cells must be reached through at() and not by their place in the
 * array.
 */
#include "platform/console.h"

#include <algorithm>
#include <cctype>

namespace varx {

void Screen::clear(std::uint8_t attr) {
  cells_.fill(Cell{' ', attr});
  cursorRow = cursorColumn = 0;
}

void Screen::scrollUp(int top, int bottom, std::uint8_t attr) {
  // The top row's storage moves to the bottom, where the fill then blanks it; filling first would
  // wipe a row that is to be kept. With top equal to bottom the row is only blanked.
  if (top < bottom) std::rotate(&rowAt_[top], &rowAt_[top + 1], &rowAt_[bottom] + 1);
  std::fill(&at(bottom, 0), &at(bottom, 0) + kColumns, Cell{' ', attr});
}

std::string Screen::rowText(int row) const {
  std::string out;
  for (int column = 0; column < kColumns; ++column) out += static_cast<char>(at(row, column).ch);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Screen::text() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) out += rowText(row) + "\n";
  // One newline always remains, so a blank screen gives "\n".
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
    out.pop_back();
  return out;
}

namespace scan {
namespace {
// The PC keyboard's Alt-letter scan codes follow the key rows, not the alphabet.
constexpr std::string_view kAltOrder = "QWERTYUIOPASDFGHJKLZXCVBNM";
// Parallel to kAltOrder: A is at index 10, so its code is 0x1E.
constexpr std::uint8_t kAltCodes[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                      0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                      0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
}  // namespace

std::uint8_t altLetter(char letter) {
  auto at = kAltOrder.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return at == std::string_view::npos ? 0 : kAltCodes[at];
}

char letterOfAlt(std::uint8_t scanCode) {
  for (std::size_t i = 0; i < kAltOrder.size(); ++i)
    if (kAltCodes[i] == scanCode) return kAltOrder[i];
  return 0;
}
}  // namespace scan

PcKey HeadlessConsole::readKey() {
  if (keys_.empty()) return {};
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessConsole::type(std::string_view text) {
  for (char c : text) keys_.push_back(PcKey{static_cast<std::uint8_t>(c), 0});
}

}  // namespace varx
