// Help files, menus and blurbs: text files in the two help directories
// (#HELPPATH, then #HELPPATH_2), each with an ANSI variant whose name ends in
// '@' (mainopt.mn@) that callers with ANSI on see instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varx {

class Board;

// Types a help file, or every help file that matches a wildcard name. With
// `complain` off, an unusable name or a wildcard that matches nothing is
// passed over in silence.
void showHelpFile(Board& board, std::string_view name, bool complain);
// Types the next blurb of `name` (name.blb, name1.blb, name2.blb, ... up to
// the first one missing, then name.blb again).
void showBlurb(Board& board, std::string_view name, bool complain = true);
// The "ad" blurb: always when `forced`, otherwise by the chance #ADCHANCE
// gives it.
void showAd(Board& board, bool forced);

// Types a text file line by line through the paging output; true when the
// caller stopped the output.
bool typeLines(Board& board, const std::string& dir, std::string_view name);
// Types a file byte by byte up to a Ctrl-Z, handing ANSI music to the
// speaker; true when the caller stopped the output.
bool typeChars(Board& board, const std::string& dir, std::string_view name);

// The Linux directory that a help path setting names, when it exists.
std::optional<std::string> helpDirectory(Board& board, std::string_view setting);

}  // namespace varx
