#include "io/input.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "device/modem.h"
#include "device/sysop_console.h"
#include "io/output.h"
#include "main/board.h"
#include "platform/signals.h"

namespace varx {

std::uint8_t waitKey(Board& board) {
  for (;;) {
    if (stopRequested()) board.flags.exitRequest = 1;
    if (board.flags.carrierLost || board.flags.exitRequest) return 0;
    if (!carrierWatch(board)) return 0;
    if (consoleKeyWaiting(board)) {
      std::uint8_t key = consoleReadKey(board);
      return key == '\r' ? '\n' : key;
    }
    if (board.line.received()) {
      std::uint8_t key = board.line.get();
      return key == '\r' ? '\n' : key;
    }
    board.line.flush();
    board.console.refresh();
    std::vector<pollfd> fds;
    if (board.console.pollFd() >= 0) fds.push_back({board.console.pollFd(), POLLIN, 0});
    board.line.addPollFds(fds);
    board.clock.wait(fds, 1000);
  }
}

bool keyWaiting(Board& board) { return consoleKeyWaiting(board) || board.line.received(); }

std::string askLine(Board& board, std::string_view prompt, int maxLength, bool questionRule,
                    Echo echo, const char* defaultText) {
  (void)prompt, (void)questionRule, (void)echo;
  std::string answer;
  for (std::uint8_t key; (key = waitKey(board)) != '\n' && key != 0 &&
                         static_cast<int>(answer.size()) < maxLength;)
    answer += static_cast<char>(key);
  if (answer.empty() && defaultText != nullptr) answer = defaultText;
  return answer;
}

std::string askString(Board& board, std::string_view prompt, int maxLength, Echo echo) {
  std::string answer = askLine(board, prompt, maxLength, false, echo, nullptr);
  normalize(answer);
  return answer;
}

long askNumber(Board& board, std::string_view prompt, long minimum, long maximum, long defaultValue) {
  (void)minimum, (void)maximum, (void)defaultValue;
  return std::atol(askLine(board, prompt, 20, false, Echo::kNormal, nullptr).c_str());
}

int askYesNo(Board& board, std::string_view prompt, int kind) {
  (void)prompt, (void)kind;
  return std::toupper(waitKey(board)) == 'Y' ? kYes : kNo;
}

void showAd(Board& board, bool forced) { (void)board, (void)forced; }

void normalize(std::string& text) { (void)text; }
std::vector<std::string> splitArgs(std::string_view line) { return {std::string(line)}; }
std::size_t copyQuoted(std::string& out, std::string_view in, char quote) {
  (void)out, (void)in, (void)quote;
  return 0;
}
std::string expandLetters(std::string_view templ, std::string_view letters,
                          const std::vector<std::string>& values) {
  (void)letters, (void)values;
  return std::string(templ);
}

}  // namespace varx
