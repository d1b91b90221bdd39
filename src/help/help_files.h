// Help files, menus and blurbs.
#pragma once

#include <string_view>

namespace varx {

class Board;

// Shows a help or menu file by name; `complain` reports a missing one.
void showHelpFile(Board& board, std::string_view name, bool complain);
// Shows a blurb (name.blb), rotating through its numbered variants.
void showBlurb(Board& board, std::string_view name);

}  // namespace varx
