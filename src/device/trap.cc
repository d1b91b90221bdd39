#include "device/trap.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/setting_path.h"
#include "device/console_writer.h"
#include "platform/date_format.h"

namespace varx {

namespace {
std::string formatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (n <= 0) return "";
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// Writes one whole line at the end of the log, or nothing: a line cut
// short by a full disk is taken back, so that the next line starts clean.
bool appendLine(TrapLog& log, const std::string& line) {
  int fd = ::fileno(log.file);
  off_t end = ::lseek(fd, 0, SEEK_END);
  ssize_t n = ::write(fd, line.data(), line.size());
  if (n == static_cast<ssize_t>(line.size())) return true;
  int error = n < 0 ? errno : ENOSPC;
  bool cutBack = n > 0 && end >= 0 && ::ftruncate(fd, end) == 0;
  static_cast<void>(cutBack);  // when even that fails, the line stays cut
  errno = error;
  return false;
}

std::string lostLinesText(unsigned long count, int error) {
  const char* why = error == ENOSPC || error == EDQUOT ? "the disk was full" : std::strerror(error);
  return std::to_string(count) + (count == 1 ? " trap line" : " trap lines") + " lost: " + why;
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
  std::string stamp =
      formatTime(board.devices.clock.localTime(board.devices.clock.now()), 19, "%y%b%D %X");
  TrapLog& log = board.messages.trapLog;
  // The first line written after a loss says how many went before it.
  if (log.dropped > 0 &&
      appendLine(log, stamp + ":  " + lostLinesText(log.dropped, log.dropError) + "\n")) {
    log.dropped = 0;
  }
  if (!appendLine(log, stamp + ":  " + text + "\n")) {
    if (log.dropped++ == 0) log.dropError = errno;
  }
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
  for (const std::string& warning : warnings) trap(board, kTrapError, "%s", warning.c_str());
  warnings.clear();
}

void closeTrapFile(Board& board) {
  TrapLog& log = board.messages.trapLog;
  // Lost lines nobody has heard of yet: the sysop hears of them now.
  if (log.dropped > 0) {
    sysopNotice(board, "%s", lostLinesText(log.dropped, log.dropError).c_str());
    log.dropped = 0;
  }
  if (log.file != nullptr) std::fclose(log.file);
  log.file = nullptr;
}

}  // namespace varx
