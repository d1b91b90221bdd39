#include "io/output.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "board/board.h"
#include "device/console_writer.h"
#include "device/modem.h"
#include "device/sound.h"
#include "io/plain_line.h"

namespace varx {

namespace {

constexpr std::uint8_t kColourCode = 1;  // Ctrl-A
constexpr std::uint8_t kSoundCode = 2;   // Ctrl-B
constexpr std::uint8_t kSoundEnd = 14;   // Ctrl-N after Ctrl-B ends a sound string
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kNewline = 10;
constexpr std::size_t kWordSize = 256;

// What a caller without IBM graphics gets for each code.
constexpr std::uint8_t outputCode(int c) {
  if (c >= 32 && c < 128) return static_cast<std::uint8_t>(c);
  if (c == 15) return 'N';
  if (c == 19) return 'P';
  // Codes 15 and 19 must be caught above, or they would end as 0 here like the other unused
  // controls.
  if (c < 32) return c <= 2 || (c >= 7 && c <= 10) || c == 26 || c == 27 ? c : 0;
  if (c >= 174 && c <= 178) return "<>%*#"[c - 174];
  if (c == 179 || c == 186) return '|';
  if (c == 196 || c == 205) return '-';
  // The straight line pieces 186, 196 and 205 lie inside this range, so they have to be tested
  // first.
  if (c >= 180 && c <= 218) return '+';
  if (c >= 219 && c <= 223) return '#';
  if (c == 249 || c == 250) return '.';
  if (c == 254) return '*';
  if (c == 255) return 255;
  return ' ';  // the rest of 128..253
}

constexpr std::array<std::uint8_t, 256> makeOutputTable() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = outputCode(c);
  return t;
}
constexpr std::array<std::uint8_t, 256> kOutputTable = makeOutputTable();

// The two bytes of in-band colour code `code`.
std::string colourCode(char code) {
  return {static_cast<char>(kColourCode), code};
}

bool isBlank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Columns count from 1 and stops lie at 9, 17, 25 and so on: column 1 or 8 gives 9, and column 9
// gives 17, so a tab moves at least one column.
int nextTabStop(int column) {
  return ((column - 1) / 8 + 1) * 8 + 1;
}

bool modemOn(const Board& board) {
  return board.caller.flags.onLine && board.io.output.modemOutput;
}

void toModem(Board& board, std::uint8_t c) {
  if (modemOn(board)) modemWrite(board, c);
}

// The most bytes a line end takes: CR, the nulls (a byte) and LF.
constexpr std::size_t kLineEndSize = 2 + UINT8_MAX;

// Carriage return, the caller's nulls, and a linefeed when the caller wants
// one, into `end`; their count.
std::size_t lineEndBytes(const Board& board, std::uint8_t* end) {
  std::size_t n = 0;
  end[n++] = '\r';
  for (int i = 0; i < board.caller.session.nulls; ++i) end[n++] = 0;
  if (board.caller.session.linefeeds) end[n++] = '\n';
  return n;
}

// A line end, written as one run.
void modemLineEnd(Board& board) {
  if (!modemOn(board)) return;
  std::array<std::uint8_t, kLineEndSize> end;
  modemWrite(board, std::span(end.data(), lineEndBytes(board, end.data())));
}

// Bytes for the caller gathered while words go out together, written as one
// run: the same bytes in the same order as writing each piece.
class ModemRun {
 public:
  explicit ModemRun(Board& board) : board_(board) {}
  ModemRun(const ModemRun&) = delete;
  ModemRun& operator=(const ModemRun&) = delete;
  ~ModemRun() { flush(); }

  void add(std::string_view bytes) {
    if (size_ + bytes.size() > buffer_.size()) flush();
    if (bytes.size() > buffer_.size()) {
      modemWrite(board_,
                 std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      return;
    }
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += bytes.size();
  }
  void addLineEnd() {
    if (size_ + kLineEndSize > buffer_.size()) flush();
    size_ += lineEndBytes(board_, buffer_.data() + size_);
  }
  void flush() {
    if (size_ > 0) modemWrite(board_, std::span(buffer_.data(), size_));
    size_ = 0;
  }

 private:
  Board& board_;
  std::array<std::uint8_t, 4096> buffer_;
  std::size_t size_ = 0;
};

void tabOut(Board& board) {
  OutputLayerState& out = board.io.output;
  int stop = nextTabStop(out.column);
  if (out.consoleOutput)
    for (int column = out.column; column < stop; ++column) consoleWrite(board, ' ');
  if (modemOn(board)) {
    if (board.caller.session.tabs)
      modemWrite(board, kTab);
    else
      for (int column = out.column; column < stop; ++column) modemWrite(board, ' ');
  }
  out.column = stop;
}

std::uint8_t applyCase(Board& board, std::uint8_t c) {
  OutputLayerState& out = board.io.output;
  if (board.caller.session.upperCase) return static_cast<std::uint8_t>(std::toupper(c));
  if (!out.alternatingCase) return c;
  bool upper = out.alternateUpper;
  out.alternateUpper = !upper;
  return static_cast<std::uint8_t>(upper ? std::toupper(c) : std::tolower(c));
}

// A sound string that does not fit the capture buffer cannot be played as
// written: the capture is abandoned, nothing is played, and the console shows
// the rest of the text again. This also keeps a sound code without its end
// from hiding the console's output for good.
void toConsole(Board& board, std::uint8_t c) {
  OutputLayerState& out = board.io.output;
  if (out.capturing) {
    if (out.captureLength + 1 < out.capture.size()) {
      out.capture[out.captureLength++] = c;
      return;
    }
    out.capturing = false;
    out.captureLength = 0;
  }
  consoleWrite(board, c);
}

void endSound(Board& board) {
  OutputLayerState& out = board.io.output;
  toModem(board, kSoundEnd);
  out.capturing = false;
  if (out.captureLength > 0 && out.soundEffects) {
    out.capture[out.captureLength] = 0;
    std::string_view text(reinterpret_cast<const char*>(out.capture.data()), out.captureLength);
    if (out.captureMusic)
      playMusic(board, text);
    else
      playEffect(board, text);
  }
  out.captureLength = 0;
}

// The columns a word takes: colour and sound codes are two bytes that show as
// nothing.
int wordEnd(const Board& board, std::string_view word) {
  int column = board.io.output.column;
  for (char ch : word) {
    auto c = static_cast<std::uint8_t>(ch);
    if (c == kTab)
      column = nextTabStop(column);
    else if (c == kColourCode || c == kSoundCode)
      --column;
    else if (c > ' ')
      ++column;
  }
  return column;
}

// A character of a word, with the wrap at the width and the paragraph break
// of stored text (a newline followed by a blank or another control).
void wordChar(Board& board, std::uint8_t c) {
  if (board.io.output.column > board.caller.session.screenWidth) newLine(board);
  if (board.io.output.lastChar == kNewline && c <= ' ') {
    if (board.caller.flags.outputState == kOutputJump)
      board.caller.flags.outputState = kOutputNormal;
    newLine(board);
  }
  putChar(board, c);
}

// How many characters from the start of `text` go out as they are, one
// column each, with nothing to translate, change the case of, capture, wrap
// or break a paragraph at: what wordChar and putChar would do to each, done
// to the run at once.
std::size_t plainRun(const Board& board, std::string_view text) {
  const OutputLayerState& out = board.io.output;
  const int width = board.caller.session.screenWidth;
  if (out.capturing || out.alternatingCase || board.caller.session.upperCase || out.column > width)
    return 0;
  std::size_t most =
      std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - out.column + 1));
  std::size_t n = 0;
  while (n < most && text[n] >= ' ' && text[n] <= '~') ++n;
  if (n > 0 && out.lastChar == kNewline && text[0] == ' ') return 0;
  return n;
}

// A plain run to the console, the printer and the caller (through `staged`
// when given).
void putRun(Board& board, std::string_view run, ModemRun* staged = nullptr) {
  OutputLayerState& out = board.io.output;
  if (out.consoleOutput) consoleWritePrintable(board, run);
  if (out.printerOn && out.printerFile != nullptr)
    std::fwrite(run.data(), 1, run.size(), out.printerFile);
  if (modemOn(board)) {
    if (staged != nullptr)
      staged->add(run);
    else
      modemWrite(board, std::span(reinterpret_cast<const std::uint8_t*>(run.data()), run.size()));
  }
  out.column += static_cast<int>(run.size());
  out.lastChar = static_cast<std::uint8_t>(run.back());
}

// Words may go out as they are: nothing to translate, change the case of or
// capture.
bool plainOutput(const Board& board) {
  const OutputLayerState& out = board.io.output;
  return !out.capturing && !out.alternatingCase && !board.caller.session.upperCase;
}

// A word of printable ASCII that goes out as it is at `column` after
// `lastChar`: no wrap before it, nothing in it to wrap or break a paragraph
// at. What putWord would do to each character is one run.
bool plainWordAt(std::string_view word, int column, std::uint8_t lastChar, int width) {
  if (word.empty()) return false;
  int blanks = 0;
  for (char c : word) {
    if (c < ' ' || c > '~') return false;
    blanks += c == ' ';
  }
  const int size = static_cast<int>(word.size());
  // wordEnd() of such a word, and the whole word within the width.
  if (column + size - blanks >= width || column + size - 1 > width) return false;
  return !(lastChar == kNewline && word.front() == ' ');
}

bool plainWord(const Board& board, std::string_view word) {
  const OutputLayerState& out = board.io.output;
  return plainOutput(board) &&
         plainWordAt(word, out.column, out.lastChar, board.caller.session.screenWidth);
}

// How many words may go out before the check between words could do more
// than count them: a tune playing in the background is served between any
// two words, and outside normal output one word at a time keeps it simple.
int wordsWithoutCheck(const Board& board) {
  if (backgroundMusicPlaying(board)) return 1;
  switch (board.caller.flags.outputState) {
    case kOutputUninterruptible:
      return INT_MAX;  // the check returns at once
    case kOutputNormal:
      return wordsWithoutLook(board) + 1;
    default:
      return 1;
  }
}

// The size of the word at the start of `text`, as `nextWord` splits it, and
// its blanks; size 0 when the word is not all printable ASCII. The splitter
// is asked only where a word ends at something else (a line end, a code).
struct PlainWord {
  std::size_t size = 0;
  int blanks = 0;
};

PlainWord plainWordOf(std::string_view text, WordSplitter nextWord) {
  const std::size_t n = std::min(text.size(), kWordSize);
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  const std::size_t leading = i;
  while (i < n && text[i] > ' ' && text[i] <= '~') ++i;
  const std::size_t body = i;
  while (i < n && text[i] == ' ') ++i;
  PlainWord word{i, static_cast<int>(leading + i - body)};
  if (i < text.size() && (i == n || text[i] <= ' ' || text[i] > '~') && nextWord(text) != i)
    word.size = 0;
  return word;
}

// The word goes out at `column` without a wrap, all of it within the width.
bool fitsAt(PlainWord word, int column, int width) {
  const int size = static_cast<int>(word.size);
  return column + size - word.blanks < width && column + size - 1 <= width;
}

// A line end on the console and the printer; the caller's is the caller's.
void endLineOffModem(Board& board) {
  OutputLayerState& out = board.io.output;
  out.column = 1;
  if (out.consoleOutput) consoleWrite(board, '\n');
  if (out.printerOn && out.printerFile != nullptr) std::fputc('\n', out.printerFile);
  out.lastChar = ' ';
}

// Counts a line of the page; the line that fills it stops for the More
// prompt.
void countPageLine(Board& board) {
  OutputLayerState& out = board.io.output;
  SessionFlags& flags = board.caller.flags;
  if (board.caller.session.screenLines == 0 || flags.outputState != kOutputNormal) {
    out.pageLines = 0;
  } else if (++out.pageLines >= board.caller.session.screenLines) {
    flags.outputState = kOutputPageFull;
    checkPause(board);
    out.pageLines = 0;
  }
}

// The next newLine would fill the page and stop for the More prompt.
bool pageEndsAtNextLine(const Board& board) {
  const int lines = board.caller.session.screenLines;
  return lines != 0 && board.caller.flags.outputState == kOutputNormal &&
         board.io.output.pageLines + 1 >= lines;
}

// Puts out at once the leading words of `text` (as `nextWord` splits them)
// that putWord would each put out as a plain run, wrapped to the next line
// where putWord would wrap them, as many as go out before the check between
// words has anything to look at, and counts the checks between them as
// done. The bytes put out; 0 when the first word is left to putWord. The
// check after the last word is the caller's.
std::size_t putPlainWords(Board& board, std::string_view text, WordSplitter nextWord) {
  setRouting(board);
  if (!plainOutput(board)) return 0;
  const int width = board.caller.session.screenWidth;
  const int most = wordsWithoutCheck(board);
  int column = board.io.output.column;
  ModemRun modem(board);
  std::size_t runStart = 0;
  std::size_t taken = 0;
  int words = 0;
  bool lineFilled = false;
  while (words < most && taken < text.size()) {
    // The word after a line of them is one that plainWordsOnLine leaves.
    if (!lineFilled) {
      LineOfWords line = plainWordsOnLine(text.substr(taken), width - column + 1, most - words);
      if (line.words > 0) {
        column += static_cast<int>(line.size);
        taken += line.size;
        words += line.words;
        lineFilled = true;
        continue;
      }
    }
    lineFilled = false;
    PlainWord word = plainWordOf(text.substr(taken), nextWord);
    if (word.size == 0) break;
    // A blank after a stored line end breaks the paragraph: putWord's work.
    if (taken == runStart && board.io.output.lastChar == kNewline && text[taken] == ' ') break;
    if (!fitsAt(word, column, width)) {
      // Only the wrap before a word that then fits its new line.
      const int size = static_cast<int>(word.size);
      if (column + size - word.blanks < width || !fitsAt(word, 1, width) ||
          pageEndsAtNextLine(board))
        break;
      // newLine, with the routing as it is and a page that goes on.
      if (taken > runStart) putRun(board, text.substr(runStart, taken - runStart), &modem);
      if (modemOn(board)) modem.addLineEnd();
      endLineOffModem(board);
      countPageLine(board);
      column = 1;
      runStart = taken;
    }
    column += static_cast<int>(word.size);
    taken += word.size;
    ++words;
  }
  if (taken > runStart) putRun(board, text.substr(runStart, taken - runStart), &modem);
  modem.flush();
  if (words > 0 && board.caller.flags.outputState == kOutputNormal)
    board.io.input.wordsBeforeLook -= words - 1;
  return taken;
}

// Index just past a sound string that a caller without sound skips: up to
// and including the next sound code and the character after it.
std::size_t skipSound(std::string_view word, std::size_t at) {
  std::size_t end = word.find(static_cast<char>(kSoundCode), at + 1);
  // With the closing code at index 5 the result is 7. A word that ends right on that code is held
  // to its own size.
  return end == std::string_view::npos ? word.size() : std::min(end + 2, word.size());
}

// Leading blanks, the word and the blanks after it: "  ab  cd" gives 6. For text that is not empty
// the result is at least 1, which lets putText's loop come to an end.
std::size_t nextWordLength(std::string_view text) {
  std::size_t i = 0;
  std::size_t n = std::min(text.size(), kWordSize);
  while (i < n && isBlank(static_cast<std::uint8_t>(text[i]))) ++i;
  while (i < n && !isBlank(static_cast<std::uint8_t>(text[i]))) ++i;
  while (i < n && isBlank(static_cast<std::uint8_t>(text[i]))) ++i;
  return i;
}

// Colour code 0 with the routing of normal output, whatever the state.
void resetColour(Board& board) {
  std::uint8_t state = board.caller.flags.outputState;
  board.caller.flags.outputState = kOutputNormal;
  setRouting(board);
  setColour(board, '0');
  board.caller.flags.outputState = state;
  setRouting(board);
}

bool mayKill(const Board& board) {
  return board.settings.config.kill && board.caller.flags.loggedIn && board.io.output.messageIsOwn;
}

enum class PauseKey { kContinue, kStop, kMore };

// A key that the caller typed while output ran, or at the More prompt.
PauseKey pauseKey(Board& board, std::uint8_t key) {
  SessionFlags& flags = board.caller.flags;
  OutputLayerState& out = board.io.output;
  switch (key) {
    case 'P':
    case 19:
      return PauseKey::kMore;
    case 'J':
      flags.outputState = kOutputJump;
      break;
    case 'N':
      flags.outputState = kOutputNext;
      return PauseKey::kStop;
    case 'S':
      flags.outputState = kOutputStop;
      return PauseKey::kStop;
    case 'K':
      if (board.caller.session.aide || mayKill(board)) out.dotoMessage = 1;
      break;
    case 'M':
      if (board.caller.session.aide) out.dotoMessage = 2;
      break;
    case 'R':
      out.dotoMessage = 3;
      break;
    case 'C':
      out.dotoMessage = 4;
      break;
    case '~':
      setColour(board, '0');
      board.caller.session.ansi = !board.caller.session.ansi;
      break;
    case '!':
      board.caller.session.ibmGraphics = !board.caller.session.ibmGraphics;
      break;
    default:
      break;
  }
  return PauseKey::kContinue;
}

const char* morePromptText(const Board& board) {
  if (board.caller.session.aide) return " <[Enter] J/K/M/N/R/C/~/!/S> ";
  if (mayKill(board)) return " <[Enter], J, K, N, R, or S> ";
  return " <[Enter], J, N, R, or S> ";
}

std::uint8_t readUpper(Board& board) {
  return static_cast<std::uint8_t>(std::toupper(board.io.output.readKey(board)));
}

}  // namespace

void setRouting(Board& board) {
  OutputLayerState& out = board.io.output;
  const SessionFlags& flags = board.caller.flags;
  if (flags.outputState >= kOutputPageFull && flags.outputState <= kOutputJump) {
    out.modemOutput = out.consoleOutput = false;
  } else if (board.caller.session.echoMode == EchoMode::kTypingSide) {
    out.modemOutput = !flags.consoleMode;
    out.consoleOutput = flags.consoleMode;
  } else {
    out.modemOutput = out.consoleOutput = true;
  }
  if (!flags.onLine) out.modemOutput = false;
}

void putChar(Board& board, std::uint8_t c) {
  OutputLayerState& out = board.io.output;
  if (!board.caller.session.ibmGraphics) c = kOutputTable[c];
  out.lastChar = c;
  if (c == kColourCode) return;
  if (c == kTab) {
    tabOut(board);
    return;
  }
  if (c == kNewline) c = ' ';
  c = applyCase(board, c);
  if (out.consoleOutput) toConsole(board, c);
  if (out.printerOn && out.printerFile != nullptr) std::fputc(c, out.printerFile);
  toModem(board, c);
  if (c == kBackspace)
    --out.column;
  else if (c == '\r')
    out.column = 1;
  else
    ++out.column;
}

void newLine(Board& board) {
  board.io.output.column = 1;
  setRouting(board);
  modemLineEnd(board);
  endLineOffModem(board);
  countPageLine(board);
}

void putWord(Board& board, std::string_view word) {
  setRouting(board);
  if (plainWord(board, word)) {
    putRun(board, word);
    return;
  }
  if (wordEnd(board, word) >= board.caller.session.screenWidth) newLine(board);
  const bool sound = board.caller.session.haveSound && board.caller.session.ansi;
  std::size_t i = 0;
  while (i < word.size()) {
    auto c = static_cast<std::uint8_t>(word[i]);
    if (c == kColourCode || c == kSoundCode) {
      if (i + 1 >= word.size()) return;
      auto code = static_cast<std::uint8_t>(word[i + 1]);
      if (c == kColourCode) {
        setColour(board, code);
      } else if (!sound) {
        i = skipSound(word, i);
        continue;
      } else if (code == kSoundEnd) {
        endSound(board);
      } else {
        setColour(board, code);
      }
      i += 2;
      continue;
    }
    if (std::size_t run = plainRun(board, word.substr(i)); run > 0) {
      putRun(board, word.substr(i, run));
      i += run;
      continue;
    }
    wordChar(board, c);
    ++i;
  }
}

void putWords(Board& board, std::string_view text, WordSplitter nextWord) {
  while (!text.empty()) {
    std::uint8_t state = board.caller.flags.outputState;
    if (state != kOutputNormal && state != kOutputJump && state != kOutputUninterruptible) return;
    std::size_t n = putPlainWords(board, text, nextWord);
    if (n == 0) {
      n = nextWord(text);
      putWord(board, text.substr(0, n));
    }
    text.remove_prefix(n);
    if (checkPause(board)) return;
  }
}

void putText(Board& board, std::string_view text) {
  putWords(board, text, nextWordLength);
}

void printText(Board& board, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  putText(board, text);
}

void printHighlight(Board& board, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  if (board.caller.session.ansi) {
    std::size_t open = text.find('<');
    if (open != std::string::npos) {
      text.replace(open, 1, colourCode('3'));
      std::size_t close = text.find('>', open + 2);
      if (close != std::string::npos) text.replace(close, 1, colourCode('0'));
    }
  }
  putText(board, text);
}

void printColour(Board& board, char code, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = formatText(fmt, args);
  va_end(args);
  putText(board, colourCode(code) + text + colourCode('0'));
}

void setColour(Board& board, std::uint8_t code) {
  if (!board.caller.session.ansi) return;
  OutputLayerState& out = board.io.output;
  if (out.debugMode) {
    consoleWrite(board, '^');
    consoleWrite(board, 'A');
    consoleWrite(board, code);
  }
  std::string sequence = "\x1b[";
  std::uint8_t& attr = out.consoleAttr;
  if (code >= 'a' && code <= 'h') {
    sequence += {'3', static_cast<char>('0' + code - 'a'), 'm'};
    attr = static_cast<std::uint8_t>((attr & 0xF8) | kAnsiToPcColour[code - 'a']);
  } else if (code >= 'A' && code <= 'H') {
    sequence += {'4', static_cast<char>('0' + code - 'A'), 'm'};
    attr = static_cast<std::uint8_t>((attr & 0x8F) | (kAnsiToPcColour[code - 'A'] << 4));
  } else if (code == '1') {
    sequence += "5m";
    attr |= 0x80;
  } else if (code == '2') {
    sequence += "7m";
    attr = board.settings.config.wAttr;
  } else if (code == '3') {
    sequence += "1m";
    attr = board.settings.config.cAttr;
  } else if (code == '4') {
    sequence += "4m";
    attr = board.settings.config.uAttr;
  } else if (code == 'M' || code == 'S') {
    sequence += code == 'M' ? "MF" : "MZ";
    if (out.soundEffects) {
      out.capturing = true;
      out.captureMusic = code == 'M';
      out.captureLength = 0;
    }
  } else {
    sequence += "0m";
    attr = board.settings.config.attr;
  }
  if (modemOn(board))
    modemWrite(board,
               std::span(reinterpret_cast<const std::uint8_t*>(sequence.data()), sequence.size()));
}

bool checkPause(Board& board) {
  serviceBackgroundMusic(board);  // a background tune goes on under the output
  SessionFlags& flags = board.caller.flags;
  if (flags.outputState == kOutputUninterruptible) return false;
  bool pageFull = flags.outputState == kOutputPageFull;
  if (!keyWaitingBetweenWords(board, pageFull) && !pageFull) return false;
  SessionSettings& session = board.caller.session;
  EchoMode echoMode = session.echoMode;
  session.echoMode = EchoMode::kSilent;
  board.io.input.echoChar = 0;
  std::uint8_t key = pageFull ? 'P' : readUpper(board);
  PauseKey action = pauseKey(board, key);
  bool stop = action == PauseKey::kStop || (action == PauseKey::kMore && morePrompt(board));
  session.echoMode = echoMode;
  if (stop)
    resetColour(board);
  else
    setRouting(board);
  return stop;
}

bool morePrompt(Board& board) {
  SessionFlags& flags = board.caller.flags;
  // With nobody to answer it (the caller has gone), the prompt would wait
  // for the next caller's first key.
  if (!flags.onLine && !flags.localSession) {
    flags.outputState = kOutputNormal;
    return false;
  }
  bool show = flags.outputState == kOutputPageFull && !board.caller.session.expert;
  const char* prompt = morePromptText(board);
  if (show) {
    // Shown uninterruptibly, so that keys typed ahead answer the prompt.
    flags.outputState = kOutputUninterruptible;
    printText(board, "%s", prompt);
  }
  flags.outputState = kOutputNormal;
  std::uint8_t key = readUpper(board);
  bool stop = pauseKey(board, key) == PauseKey::kStop;
  if (show)
    for (const char* p = prompt; *p != 0; ++p) backspaceErase(board);
  return stop;
}

void echoKey(Board& board, std::uint8_t c) {
  setRouting(board);
  SessionSettings& session = board.caller.session;
  if (session.echoMode != EchoMode::kSilent) {
    if (c == kBackspace)
      backspaceErase(board);
    else if (c == kNewline)
      newLine(board);
    else
      putChar(board, c);
    return;
  }
  std::uint8_t echoChar = board.io.input.echoChar;
  if (echoChar == 0) return;
  session.echoMode = c == kNewline ? EchoMode::kTypingSide : EchoMode::kBothSides;
  setRouting(board);
  if (c == kBackspace)
    backspaceErase(board);
  else if (c == kTab)
    tabOut(board);
  else if (c == kNewline)
    newLine(board);
  else
    putChar(board, echoChar);
  session.echoMode = EchoMode::kSilent;
  setRouting(board);
}

void endInputLine(Board& board) {
  SessionSettings& session = board.caller.session;
  EchoMode echoMode = session.echoMode;
  session.echoMode = EchoMode::kBothSides;
  setRouting(board);
  if (board.settings.config.noPwEcho == 1) {
    newLine(board);
  } else if (!board.caller.flags.consoleMode) {
    consoleWrite(board, '\n');
    board.io.output.column = 1;
  } else if (board.devices.line.carrier()) {
    modemLineEnd(board);
    board.io.output.column = 1;
  }
  session.echoMode = echoMode;
  setRouting(board);
}

// Steps back, blanks the character and steps back again. Going through putChar keeps the column
// right: from 10 it goes 9, 10, 9.
void backspaceErase(Board& board) {
  putChar(board, kBackspace);
  putChar(board, ' ');
  putChar(board, kBackspace);
}

void setPrinterCapture(Board& board, bool on) {
  board.io.output.printerOn = on && board.io.output.printerFile != nullptr;
}

}  // namespace varx
