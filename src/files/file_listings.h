// The listings of a directory room: its files, the files with what their
// uploaders said of them, and the contents of its ZIP archives.
#pragma once

#include <string_view>

namespace varx {

class Board;

// Read option D: the files that match a pattern the caller gives; verbose
// adds date, size and download time.
void listDirectory(Board& board, bool verbose);
// Read option I: the files with their comments; a directory without
// fileinfo.vrx gets the plain listing.
void listFileInfo(Board& board, bool verbose);
// Read option Z: the central directory of one archive or of every archive
// that matches.
void listZip(Board& board, bool verbose);

// The directory listing of the current directory for `pattern`.
void showDirectory(Board& board, std::string_view pattern, bool verbose);

}  // namespace varx
