/*
 * Cleans typed account names and tells which are reserved, comparing without regard to letter
 * case.
 */
#include "users/user_names.h"

#include "io/input.h"
#include "main/board.h"
#include "platform/text.h"

namespace varx {

namespace {
constexpr char kColourCode = 1;  // Ctrl-A and the code after it
}  // namespace

std::string withoutColourCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips the code and the character after it; a code at the very end simply ends the loop.
    if (text[i] == kColourCode)
      ++i;
    else
      out += text[i];
  }
  normalize(out);
  return out;
}

bool reservedName(const Board& board, std::string_view name) {
  if (sameIgnoringCase(name, "Sysop") || sameIgnoringCase(name, "Aide")) return true;
  return !board.flags.localSession && sameIgnoringCase(name, board.config.sysop.view());
}

}  // namespace varx
