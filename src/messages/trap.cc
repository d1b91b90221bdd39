/*
 * Appends stamped lines to the trap log, which is open exactly while trapLog.file is not null.
 * Events of a category that is off, or that come while the log is closed, are dropped before any
 * text is formatted.
 */
#include "messages/trap.h"

#include <cstdarg>
#include <string>

#include "board/board.h"
#include "board/setting_path.h"
#include "clock/format_time.h"

namespace varx {

namespace {
std::string formatted(const char* format, va_list args) {
  // The measuring pass uses up its argument list, so it gets a copy and the second pass the
  // original.
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (n <= 0) return "";
  // One byte more for the NUL: "abc" needs 4, then is cut back to 3.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}
}  // namespace

void trap(Board& board, TrapCategory category, const char* format, ...) {
  if (category < 0 || static_cast<std::size_t>(category) >= board.settings.config.trap.size())
    return;
  if (board.settings.config.trap[category] == 0 || board.messages.trapLog.file == nullptr) return;
  va_list args;
  va_start(args, format);
  std::string text = formatted(format, args);
  va_end(args);
  std::string stamp = formatTime(board, 19, "%y%b%D %X", 0);
  std::fprintf(board.messages.trapLog.file, "%s:  %s\n", stamp.c_str(), text.c_str());
  // Flushed per line so that a later crash does not lose it.
  std::fflush(board.messages.trapLog.file);
}

void openTrapFile(Board& board) {
  closeTrapFile(board);
  std::string name = board.settings.config.trapFile.str();
  if (name.empty()) return;
  std::string path = settingPath(board, name);
  board.messages.trapLog.file = std::fopen(path.c_str(), "a");
}

void trapSettingsWarnings(Board& board) {
  std::vector<std::string>& warnings = board.settings.settingsReport.warnings;
  // Open the log first, since the warnings are cleared whether or not they were written.
  for (const std::string& warning : warnings) trap(board, kTrapError, "%s", warning.c_str());
  warnings.clear();
}

void closeTrapFile(Board& board) {
  if (board.messages.trapLog.file != nullptr) std::fclose(board.messages.trapLog.file);
  board.messages.trapLog.file = nullptr;
}

}  // namespace varx
