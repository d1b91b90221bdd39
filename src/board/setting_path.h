// Paths named in the setting files, as paths of this machine.
#pragma once

#include <string>
#include <string_view>

namespace varx {

class Board;

// `path` through the drive table, relative to the home directory, matched
// without regard to case where it exists. An empty path is the home
// directory; a path on a drive that is not in the table stays as written.
std::string settingPath(const Board& board, std::string_view path);
// The file `name` in the directory `dir` named in a setting.
std::string settingFile(const Board& board, std::string_view dir, std::string_view name);

}  // namespace varx
