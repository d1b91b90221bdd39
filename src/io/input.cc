/*
 * Turns bytes from the console or the caller into keys, and builds line, number and yes/no prompts
 * on top of them. waitKey takes each byte from nextKey, which does the board's idle work
 * meanwhile, maps it through a fixed table and echoes it in whatever mode the session holds.
 * askLine gathers such keys into an answer, which askString and askNumber then convert. Echo mode,
 * echo character and input context are shared state on the board, so a prompt sets them before
 * reading and must reset them before returning. A wait can end without a key, so the prompt loops
 * also test callerGone.
 */
#include "io/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "device/modem.h"
#include "device/sysop_console.h"
#include "io/idle_loop.h"
#include "io/output.h"
#include "platform/signals.h"

namespace varx {

namespace {

constexpr std::uint8_t kColourCode = 1;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 10;
constexpr std::uint8_t kBell = 7;
constexpr int kMaxOverflows = 16;

// Carriage return (13) becomes kEnter (10), while a received line feed (10) maps to 0, as do the
// other bytes not named here. Ctrl-O acts as 'N', Ctrl-S as 'P', and DEL as a backspace. Bytes 128
// to 254 pass unchanged; 255 becomes 0.
constexpr std::array<std::uint8_t, 256> makeInputTable() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t to = 0;
    if (c == 1 || c == 2 || c == 8 || c == 9 || c == 26 || c == 27 || (c >= 32 && c <= 126))
      to = static_cast<std::uint8_t>(c);
    else if (c == 13)
      to = kEnter;
    else if (c == 15)
      to = 'N';
    else if (c == 19)
      to = 'P';
    else if (c == 127)
      to = kBackspace;
    else if (c >= 128 && c <= 254)
      to = static_cast<std::uint8_t>(c);
    t[c] = to;
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> kInputTable = makeInputTable();

// The exact opposite of callerPresent; a change to one condition must be made in the other too.
bool callerGone(const Board& board) {
  const SessionFlags& f = board.caller.flags;
  return f.exitRequest || f.carrierLost || (!f.onLine && !f.localSession);
}

// Steps an echo character that is a digit, wrapping within 0 to 9; other echo characters stay as
// they are. The extra + 10 handles negative steps: '1' moved by -2 gives -1, then 9, so '9'.
void advanceDigit(std::uint8_t& echoChar, int by) {
  if (echoChar < '0' || echoChar > '9') return;
  echoChar = static_cast<std::uint8_t>('0' + ((echoChar - '0' + by) % 10 + 10) % 10);
}

void bell(Board& board) {
  setRouting(board);
  putChar(board, kBell);
}

// The colour code typed after Ctrl-A: read without echo, applied, stored.
std::uint8_t readColourCode(Board& board) {
  SessionSettings& session = board.caller.session;
  EchoMode echoMode = session.echoMode;
  std::uint8_t echoChar = board.io.input.echoChar;
  session.echoMode = EchoMode::kSilent;
  board.io.input.echoChar = 0;
  std::uint8_t code = waitKey(board);
  session.echoMode = echoMode;
  board.io.input.echoChar = echoChar;
  setColour(board, code);
  return code;
}

void showPrompt(Board& board, std::string_view prompt, const char* defaultText) {
  char line[256];
  if (defaultText != nullptr)
    std::snprintf(line, sizeof line, "Please enter %.*s [%s]:", static_cast<int>(prompt.size()),
                  prompt.data(), defaultText);
  else
    std::snprintf(line, sizeof line, "Please enter %.*s:", static_cast<int>(prompt.size()),
                  prompt.data());
  newLine(board);
  // Kept so that the idle loop can show the prompt again after a chat or an idle warning, which it
  // does only in the kPrompt context set below.
  board.io.input.promptLine = line;
  printColour(board, '2', "%s", line);
  printText(board, " ");
  board.caller.flags.inputContext = InputContext::kPrompt;
}

// Echo mode and echo character of a secret answer, from #NOPWECHO.
void secretEcho(Board& board) {
  // 0 echoes by the kTypingSide mode, 1 echoes with no substitute character, and any other value
  // is itself the echo character. If that value is a digit, askLine makes it count along with the
  // typing.
  std::uint8_t setting = board.settings.config.noPwEcho;
  if (setting == 0) {
    board.caller.session.echoMode = EchoMode::kTypingSide;
  } else {
    board.caller.session.echoMode = EchoMode::kSilent;
    board.io.input.echoChar = setting == 1 ? 0 : setting;
  }
}

// Reads leading digits after optional blanks and a sign, and stops at the first other character:
// "12abc" gives 12, and text without digits gives 0. Capping at 2^32 in each round keeps the
// multiplication from overflowing, and the final clamp brings the result into 32 bits, so
// "99999999999" ends as 2147483647.
long decimalValue(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = std::min(value * 10 + (*p - '0'), 1LL << 32);
  value = negative ? -value : value;
  return static_cast<long>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

bool callerPresent(const Board& board) {
  const SessionFlags& f = board.caller.flags;
  return !f.exitRequest && !f.carrierLost && (f.onLine || f.localSession);
}

bool atConsole(const Board& board) {
  return board.caller.flags.localSession != 0;
}

std::uint8_t upperKey(std::uint8_t key) {
  return static_cast<std::uint8_t>(std::toupper(key));
}

// Returns 0 at once when the carrier is lost or an exit is asked for, so a loop around it must
// test for that or it will spin. Each call also clears the pending sysop menu and event requests
// and restarts the idle and ad timers.
std::uint8_t waitKey(Board& board) {
  SessionFlags& f = board.caller.flags;
  if (stopRequested() && !f.exitRequest) f.exitRequest = 1;
  if (f.carrierLost || f.exitRequest) return 0;
  f.sysopMenuRequest = f.eventRequest = 0;
  restartIdle(board);
  board.io.input.adStart = board.io.input.idleStart;

  int next = nextKey(board);
  // Must come before the table lookup, because kEvent is -1 and no valid index.
  if (next == kEvent) return 0;
  std::uint8_t key = kInputTable[next];
  // P at the command prompt is left for the command code to show. Ctrl-S counts too, since the
  // table has already made it 'P'.
  bool commandP = (key == 'p' || key == 'P') && f.inputContext == InputContext::kCommandPrompt;
  if (key != kColourCode && !commandP) echoKey(board, key);
  return key;
}

// The prompt is printed before the secret echo mode is set, so it appears in the session's normal
// mode. With questionRule, a '?' as first character ends the input without Enter. An empty answer
// takes the default even when the caller has hung up, so check callerPresent before acting on the
// result.
std::string askLine(Board& board, std::string_view prompt, int maxLength, bool questionRule,
                    Echo echo, const char* defaultText) {
  SessionFlags& f = board.caller.flags;
  SessionSettings& session = board.caller.session;
  InputLayerState& in = board.io.input;
  f.outputState = kOutputUninterruptible;
  if (!prompt.empty())
    showPrompt(board, prompt, defaultText);
  else
    printText(board, ": ");

  EchoMode echoMode = session.echoMode;
  bool secret = echo == Echo::kSecret;
  if (secret) secretEcho(board);
  // False only when the echo is silent with no substitute character; corrections on screen are
  // then skipped as well.
  const bool shown = session.echoMode != EchoMode::kSilent || board.settings.config.noPwEcho != 1;
  const std::size_t limit = static_cast<std::size_t>(std::max(maxLength, 0));

  std::string answer;
  // The column where the echo of each stored character began, so that a
  // backspace over a TAB erases exactly the blanks the TAB made.
  std::vector<int> echoColumns;
  int overflows = 0;
  while (!callerGone(board)) {
    // Moves on before each key, so every path that does not store a character has to step back. A
    // refused key takes back 1; a backspace takes back 2, one for itself and one for the character
    // it removes.
    advanceDigit(in.echoChar, 1);
    int column = board.io.output.column;
    std::uint8_t key = waitKey(board);
    f.outputState = kOutputNormal;
    if (key == kEnter) break;
    if (key == kBackspace) {
      if (answer.empty()) {
        advanceDigit(in.echoChar, -1);
        if (shown) putChar(board, ' ');
        bell(board);
      } else {
        // waitKey has already echoed one backspace. If a TAB went from column 10 to 16, that echo
        // leaves the column at 15, and five more are needed to reach 10.
        if (shown && answer.back() == kTab) {
          int extra = board.io.output.column - echoColumns.back();
          for (int i = 0; i < extra && i < 8; ++i) echoKey(board, kBackspace);
        }
        answer.pop_back();
        echoColumns.pop_back();
        advanceDigit(in.echoChar, -2);
      }
    } else if (key == kColourCode) {
      if (session.ansi && !secret) {
        answer += static_cast<char>(key);
        answer += static_cast<char>(readColourCode(board));
        // Two entries for two stored bytes: echoColumns must stay as long as answer, since both
        // are popped together.
        echoColumns.insert(echoColumns.end(), 2, column);
      } else {
        advanceDigit(in.echoChar, -1);
        bell(board);
      }
    } else {
      answer += static_cast<char>(key);
      echoColumns.push_back(column);
    }
    // The key was echoed and stored before its length could be checked, so both are undone here.
    if (answer.size() > limit) {
      bell(board);
      if (shown) echoKey(board, kBackspace);
      answer.pop_back();
      echoColumns.pop_back();
      advanceDigit(in.echoChar, -1);
      // Counts refused keys over the whole answer, not in a row. The sixteenth drops the line of a
      // remote caller; a local session just goes on hearing the bell.
      if (++overflows == kMaxOverflows && !f.localSession) dropDtr(board);
    }
    if (questionRule && !answer.empty() && answer[0] == '?') {
      newLine(board);
      answer.assign(1, '?');
      break;
    }
  }

  session.echoMode = echoMode;
  // A wait cut short by a hang-up stores a 0, and the answer ends before the first one. Without a
  // 0, find gives npos and min keeps the full length.
  answer.resize(std::min(answer.find('\0'), answer.size()));
  in.echoChar = 0;
  if (answer.empty() && defaultText != nullptr) answer = defaultText;
  f.inputContext = InputContext::kOther;
  return answer;
}

std::string askString(Board& board, std::string_view prompt, int maxLength, Echo echo) {
  std::string answer = askLine(board, prompt, maxLength, false, echo, nullptr);
  normalize(answer);
  return answer;
}

// Asks again until the value is in range, but gives up once the caller has gone; the result may
// then be the default, or 0, outside the range. As -1 stands for no default, it cannot be offered
// as one.
long askNumber(Board& board, std::string_view prompt, long minimum, long maximum,
               long defaultValue) {
  std::string defaultText = defaultValue == -1 ? "" : std::to_string(defaultValue);
  const char* defaultArg = defaultValue == -1 ? nullptr : defaultText.c_str();
  long value = 0;
  for (;;) {
    value = decimalValue(askLine(board, prompt, 20, false, Echo::kNormal, defaultArg));
    if (value < minimum)
      printText(board, "Sorry, must be at least %ld\n", minimum);
    else if (value > maximum)
      printText(board, "Sorry, must be no more than %ld\n", maximum);
    else
      break;
    if (callerGone(board)) break;
  }
  return value;
}

// Keys are read silently, and the chosen word is printed in their place. Enter is replaced by the
// kind's own letter before the switch, so kind 2 with Enter gives kAbort. Other keys, and A in
// kinds without abort, are ignored. A caller who goes leaves kNoAnswer.
int askYesNo(Board& board, std::string_view prompt, int kind) {
  struct Kind {
    const char* choices;
    std::uint8_t enter;
    bool abort;
  };
  static constexpr Kind kKinds[] = {
      {"(Y/N)[N]:", 'N', false},  {"(Y/N)[Y]:", 'Y', false},  {"(Y/N/A)[A]:", 'A', true},
      {"(Y/N/A)[N]:", 'N', true}, {"(Y/N/A)[Y]:", 'Y', true},
  };
  // A kind out of range falls back to 0, where Enter means No.
  const Kind& k = kKinds[kind >= 0 && kind <= 4 ? kind : 0];
  SessionFlags& f = board.caller.flags;
  SessionSettings& session = board.caller.session;

  newLine(board);
  f.outputState = kOutputUninterruptible;
  char line[256];
  std::snprintf(line, sizeof line, "%.*s? %s", static_cast<int>(prompt.size()), prompt.data(),
                k.choices);
  board.io.input.promptLine = line;
  printColour(board, '2', "%s", line);
  printText(board, " ");
  f.inputContext = InputContext::kPrompt;

  EchoMode echoMode = session.echoMode;
  session.echoMode = EchoMode::kSilent;
  int answer = kNoAnswer;
  while (answer == kNoAnswer && !callerGone(board)) {
    std::uint8_t key = waitKey(board);
    if (key == kEnter || key == '\r') key = k.enter;
    switch (std::toupper(key)) {
      case 'Y':
        printText(board, "Yes");
        answer = kYes;
        break;
      case 'N':
        printText(board, "No");
        answer = kNo;
        break;
      case 'A':
        if (k.abort) {
          printText(board, "Abort");
          answer = kAbort;
        }
        break;
      default:
        break;
    }
    if (answer != kNoAnswer) newLine(board);
  }
  session.echoMode = echoMode;
  f.outputState = kOutputNormal;
  f.inputContext = InputContext::kOther;
  return answer;
}

// A blank is written only after a non-blank, so leading ones vanish and at most one is left to
// trim at the end: "\ta\t\tb\t" becomes "a b". The colour code byte is kept although it is a
// control character.
void normalize(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<std::uint8_t>(ch);
    bool blank = (c < 32 && c != kColourCode) || isWordBlank(ch);
    if (!blank)
      out += ch;
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  text.swap(out);
}

// Works in one pass, so a '%' inside an inserted value is not expanded again. With letters "nd"
// and the single value "Ann", "%n 5%%" gives "Ann 5%", while "%d" gives "(NULL)" because position
// 1 has no value. A lone '%' at the end is dropped.
std::string expandLetters(std::string_view templ, std::string_view letters,
                          const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] != '%') {
      out += templ[i];
      continue;
    }
    if (++i >= templ.size()) break;
    char letter = templ[i];
    std::size_t at = letters.find(letter);
    if (letter == '%')
      out += '%';
    else if (at != std::string_view::npos && at < values.size())
      out += values[at];
    else
      out += "(NULL)";
  }
  return out;
}

std::uint8_t readKeyQuietly(Board& board) {
  SessionFlags& f = board.caller.flags;
  SessionSettings& session = board.caller.session;
  // waitKey clears both requests, so they are saved first and merged back with |=, which also
  // keeps one raised during the wait.
  const bool menu = f.sysopMenuRequest, event = f.eventRequest;
  const EchoMode echoMode = session.echoMode;
  const std::uint8_t echoChar = board.io.input.echoChar;
  session.echoMode = EchoMode::kSilent;
  board.io.input.echoChar = 0;
  std::uint8_t key = waitKey(board);
  session.echoMode = echoMode;
  board.io.input.echoChar = echoChar;
  f.sysopMenuRequest |= menu;
  f.eventRequest |= event;
  return key;
}

}  // namespace varx
