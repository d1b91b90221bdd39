#include "help/help_files.h"

#include "main/board.h"

namespace varx {

// Help files and blurbs are not built yet; nothing is shown.
void showHelpFile(Board& board, std::string_view name, bool complain) {
  (void)board, (void)name, (void)complain;
}
void showBlurb(Board& board, std::string_view name) { (void)board, (void)name; }

}  // namespace varx
