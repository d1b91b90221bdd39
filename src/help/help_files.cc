#include "help/help_files.h"

#include <sys/stat.h>
#include <cstdlib>

#include <array>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "device/sound.h"
#include "io/output.h"
#include "store/file_dir.h"

namespace varx {

namespace {

// Reads a file a block at a time; next() gives -1 at the end or on a read
// error, so a damaged file ends quietly.
class ByteReader {
 public:
  bool open(const std::string& path) { return file_.openRead(path); }
  int next() {
    if (at_ == length_) {
      long got = file_.readSome(offset_, buffer_);
      if (got <= 0) return -1;
      offset_ += got;
      length_ = static_cast<std::size_t>(got);
      at_ = 0;
    }
    return buffer_[at_++];
  }

 private:
  RecordFile file_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t length_ = 0;
  std::size_t at_ = 0;
  std::int64_t offset_ = 0;
};

bool isKind(const std::string& path, mode_t kind) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// The plain file `name` in `dir`, found without regard to case as DOS did.
std::optional<std::string> findFile(const std::string& dir, std::string_view name) {
  auto path = findExisting(joinPath(dir, name));
  if (!path || !isKind(*path, S_IFREG)) return std::nullopt;
  return path;
}

bool openFile(ByteReader& in, const std::string& dir, std::string_view name) {
  auto path = findFile(dir, name);
  return path && in.open(*path);
}

// The caller asked for the next item or to stop, or has gone.
bool outputEnded(CallerState& caller) {
  return caller.flags.outputState == kOutputNext || caller.flags.outputState == kOutputStop ||
         caller.flags.carrierLost;
}

bool callerStopped(CallerState& caller) {
  return caller.flags.outputState == kOutputStop;
}

std::string ansiVariant(std::string_view name) {
  std::string variant(name);
  if (!variant.empty()) variant.back() = '@';
  return variant;
}

void noteFile(Board& board, std::string_view name, const std::string& dir) {
  if (board.io.output.debugMode)
    consolePrint(board, "\nFile %.*s in dir %s\n", static_cast<int>(name.size()), name.data(),
                 dir.c_str());
}

// Types `name` from `dir` when it is there, the ANSI variant first while the
// caller has ANSI on. False when neither file exists.
bool typeIfPresent(Board& board, const std::string& dir, std::string_view name) {
  std::string variant = ansiVariant(name);
  if (board.caller.session.ansi && findFile(dir, variant)) {
    noteFile(board, variant, dir);
    typeChars(board, dir, variant);
    return true;
  }
  if (!findFile(dir, name)) return false;
  noteFile(board, name, dir);
  typeLines(board, dir, name);
  return true;
}

void typeMatching(Board& board, const std::string& dir, std::string_view pattern, bool complain) {
  FileDir files = buildFileDir(board, dir, pattern, FileDirForm::kBrief);
  for (const FileDirEntry& file : files) {
    noteFile(board, file.name, dir);
    if (typeLines(board, dir, file.name)) break;
  }
  if (files.empty() && complain)
    printText(board, "\n No helpfile %.*s", static_cast<int>(pattern.size()), pattern.data());
}

// A music string collected from a file after ESC [ M, up to SO. An F
// right after the M makes it a foreground tune, which the rest of the file
// waits for; anything else plays in the background while typing goes on.
void playCollected(Board& board) {
  OutputLayerState& out = board.io.output;
  std::size_t length = std::min(out.captureLength, out.capture.size());
  std::string music(out.capture.begin(), out.capture.begin() + static_cast<long>(length));
  out.capturing = false;
  out.captureLength = 0;
  bool foreground = !music.empty() && music[0] == 'F';
  if (!music.empty() && (music[0] == 'F' || music[0] == 'B')) music.erase(0, 1);
  if (music.empty()) return;
  if (foreground)
    playMusic(board, music);
  else
    playBackgroundMusic(board, music);
}

void startCollecting(IoState& io) {
  io.output.capturing = true;
  io.output.captureMusic = true;
  io.output.captureLength = 0;
}

bool blurbExists(CallerState& caller, const std::string& dir, const std::string& plain,
                 const std::string& ansi) {
  return findFile(dir, plain) || (caller.session.ansi && findFile(dir, ansi));
}

std::string blurbName(std::string_view name, int counter, char last) {
  char text[32];
  if (counter == 0)
    std::snprintf(text, sizeof text, "%.8s.bl%c", std::string(name).c_str(), last);
  else
    std::snprintf(text, sizeof text, "%.6s%d.bl%c", std::string(name).c_str(), counter, last);
  return text;
}

}  // namespace

std::optional<std::string> helpDirectory(Board& board, std::string_view setting) {
  if (setting.empty()) return std::nullopt;
  auto mapped = mapDosPath(setting, board.settings.drives);
  if (!mapped || mapped->empty()) return std::nullopt;
  std::string path = *mapped;
  if (path[0] != '/') {
    auto home = mapDosPath(board.settings.homeDir, board.settings.drives);
    path = joinPath(home ? *home : board.settings.homeDir, path);
  }
  auto found = findExisting(path);
  if (!found || !isKind(*found, S_IFDIR)) return std::nullopt;
  return found;
}

void showHelpFile(Board& board, std::string_view name, bool complain) {
  board.caller.flags.outputState = kOutputNormal;
  if (!board.caller.session.expert) printText(board, "\n <J>ump <N>ext <P>ause <S>top\n");
  newLine(board);
  auto first = helpDirectory(board, board.settings.config.helpPath.view());
  if (!first) return;
  // The name comes from callers too: checkFileName keeps it a bare name, so
  // it can only ever open a file inside the help directories.
  if (!checkFileName(name)) {
    if (complain)
      printText(board, "\n No helpfile %.*s", static_cast<int>(name.size()), name.data());
    return;
  }
  if (hasWildcards(name)) {
    typeMatching(board, *first, name, complain);
    return;
  }
  if (typeIfPresent(board, *first, name)) return;
  auto second = helpDirectory(board, board.settings.config.helpPath2.view());
  if (!second) return;
  if (typeIfPresent(board, *second, name)) return;
  typeLines(board, *second, name);  // reports the missing file
}

void showBlurb(Board& board, std::string_view name, bool complain) {
  auto first = helpDirectory(board, board.settings.config.helpPath.view());
  if (!first) return;
  auto counter = board.caller.help.blurbCounters.find(name);
  if (counter == board.caller.help.blurbCounters.end())
    counter = board.caller.help.blurbCounters.emplace(std::string(name), 0).first;
  int& next = counter->second;
  if (next != 0) {
    std::string plain = blurbName(name, next, 'b'), ansi = blurbName(name, next, '@');
    if (board.io.output.debugMode)
      consolePrint(board, "checking blurbs %s and %s\n", plain.c_str(), ansi.c_str());
    if (!blurbExists(board.caller, *first, plain, ansi)) {
      auto second = helpDirectory(board, board.settings.config.helpPath2.view());
      if (!second) return;
      if (!blurbExists(board.caller, *second, plain, ansi)) next = 0;
    }
  }
  std::string plain = blurbName(name, next, 'b');
  if (board.io.output.debugMode) consolePrint(board, "Next blurb %s\n", plain.c_str());
  showHelpFile(board, plain, complain);
  ++next;
}

bool typeLines(Board& board, const std::string& dir, std::string_view name) {
  board.caller.flags.outputState = kOutputNormal;
  newLine(board);
  ByteReader in;
  if (!openFile(in, dir, name)) {
    printText(board, "\n No helpfile %.*s", static_cast<int>(name.size()), name.data());
    return false;
  }
  std::string line;
  for (;;) {
    line.clear();
    for (int c; line.size() < 255 && (c = in.next()) >= 0;) {
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    if (line.empty()) break;
    // A line ends at a NUL, as a C string would; a DOS line end loses its CR.
    line.resize(::strnlen(line.c_str(), line.size()));
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
      line.erase(line.size() - 2, 1);
    putText(board, line);
    if (outputEnded(board.caller)) break;
  }
  return callerStopped(board.caller);
}

bool typeChars(Board& board, const std::string& dir, std::string_view name) {
  board.caller.flags.outputState = kOutputNormal;
  newLine(board);
  ByteReader in;
  if (!openFile(in, dir, name)) {
    printText(board, "\n No file %.*s", static_cast<int>(name.size()), name.data());
    return false;
  }
  setRouting(board);
  std::array<int, 3> last{};  // the three bytes before this one
  bool collecting = false;
  for (int c; (c = in.next()) >= 0 && c != 26;) {
    if (!collecting && board.io.output.soundEffects && last == std::array<int, 3>{27, '[', 'M'}) {
      collecting = true;
      startCollecting(board.io);
    }
    if (collecting && c == 14) {
      collecting = false;
      board.io.output.capturing = false;
      putChar(board, 14);
      playCollected(board);
    } else if (c == '\n') {
      newLine(board);
    } else {
      putChar(board, static_cast<std::uint8_t>(c));
    }
    last = {last[1], last[2], c};
    if (outputEnded(board.caller) || checkPause(board)) break;
  }
  // A file that ends inside a music string must not leave the console mute.
  if (collecting) {
    board.io.output.capturing = false;
    board.io.output.captureLength = 0;
  }
  return callerStopped(board.caller);
}

void showAd(Board& board, bool forced) {
  int chance = board.settings.config.adChance;
  if (forced || (chance != 0 && (std::rand() & 0x7FFF) * 100 / 32768 + 1 <= chance))
    showBlurb(board, "ad");
}

}  // namespace varx
