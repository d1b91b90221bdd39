#include "users/user_names.h"

#include "board/board.h"
#include "io/input.h"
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
  // The sysop's own name (even when it is "Sysop") is the sysop's to take,
  // at the console.
  const bool sysopsName = sameIgnoringCase(name, board.settings.config.sysop.view());
  if (sysopsName) return !board.caller.flags.localSession;
  return sameIgnoringCase(name, "Sysop") || sameIgnoringCase(name, "Aide");
}

}  // namespace varx
