/*
 * Turns setting paths into local ones: drive mapping first, then the home directory in front of
 * anything not absolute, then a search for an existing match.
 */
#include "board/setting_path.h"

#include "board/board.h"
#include "platform/files.h"

namespace varx {

std::string settingPath(const Board& board, std::string_view path) {
  if (path.empty()) return board.settings.homeDir;
  std::string mapped = mapDosPath(path, board.settings.drives).value_or(std::string(path));
  if (mapped.empty() || mapped[0] != '/') mapped = joinPath(board.settings.homeDir, mapped);
  return findExisting(mapped).value_or(mapped);
}

std::string settingFile(const Board& board, std::string_view dir, std::string_view name) {
  std::string path = joinPath(settingPath(board, dir), name);
  // Searched again because the directory's match does not cover the name; without a match the
  // joined path is returned.
  return findExisting(path).value_or(path);
}

}  // namespace varx
