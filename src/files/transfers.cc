#include "files/transfers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>

#include "board/board.h"
#include "board/room_access.h"
#include "clock/accounting.h"
#include "device/modem.h"
#include "device/trap.h"
#include "doors/door_files.h"
#include "files/directory_room.h"
#include "files/file_info.h"
#include "files/transfer_uploads.h"
#include "help/help_files.h"
#include "io/idle_loop.h"
#include "io/input.h"
#include "io/output.h"
#include "store/data_files.h"
#include "store/file_dir.h"
#include "users/login.h"

namespace varx {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr int kCountdownSeconds = 10;

bool expert(const Board& board) {
  return board.caller.session.expert;
}

bool loggedIn(const Board& board) {
  return board.caller.flags.loggedIn != 0;
}

// A member of the room's group; a room that no group owns refuses nobody.
bool roomMember(const Board& board) {
  return groupAllowsRoom(board, board.place.thisRoom);
}

bool notDirectoryRoom(Board& board) {
  if (board.place.roomBuf.flags.directory) return false;
  printText(board, "%s", expert(board) ? "? " : "\n Not a directory room.");
  return true;
}

// ------------------------------------------------------------ Protocols

int keyOf(const ProtocolEntry& protocol) {
  return std::tolower(static_cast<unsigned char>(protocol.name.c_str()[0]));
}

void listProtocols(Board& board, char command) {
  newLine(board);
  newLine(board);
  for (const ProtocolEntry& protocol : board.settings.external.protocols) {
    if (protocol.name.empty() || !protocolAllowed(board, protocol)) continue;
    const char* name = protocol.name.c_str();
    printText(board, " .%c%c>%s\n", command, name[0], name + 1);
  }
  printText(board, " .%c?> -- this list\n", command);
  newLine(board);
}

// No protocol program can reach a browser: a web caller is told so before
// being asked for one.
bool webCallRefused(Board& board) {
  if (callerAtConsole(board) || board.devices.line.callFacts().kind != CallKind::kWeb) return false;
  printText(board, "\n --No file transfers from a web browser: call by telnet or SSH.\n ");
  return true;
}

// The protocol the caller picks with the next key; nothing when the
// command ends there.
const ProtocolEntry* chooseProtocol(Board& board, char command) {
  int key = std::tolower(waitKey(board));
  if (callerHasGone(board)) return nullptr;
  const ProtocolEntry* reserved = nullptr;
  for (const ProtocolEntry& protocol : board.settings.external.protocols) {
    if (protocol.name.empty() || keyOf(protocol) != key) continue;
    if (protocolAllowed(board, protocol)) {
      printText(board, "\b%s", protocol.name.c_str());
      newLine(board);
      return &protocol;
    }
    if (reserved == nullptr) reserved = &protocol;
  }
  if (reserved != nullptr) {
    newLine(board);
    printText(board, "Protocol is console or network only");
  } else if (key == '?') {
    listProtocols(board, command);
  } else {
    printText(board, " ?");
    if (!expert(board)) listProtocols(board, command);
  }
  return nullptr;
}

// ------------------------------------------------------------ Running

struct TransferRun {
  ProgramResult result;
  std::time_t start = 0;
  std::time_t end = 0;
};

TransferRun runTransfer(Board& board, std::string_view templ,
                        const std::vector<std::string>& files) {
  TransferRun run;
  ProgramCommand command = transferCommand(board, templ, files);
  run.start = board.devices.clock.now();
  run.result = runProgram(board, command);
  run.end = board.devices.clock.now();
  return run;
}

// The program that a template names. DOS looked in the current directory
// first, which during a transfer is the room's, full of callers' files: the
// home directory stands in for it. A program found nowhere keeps a path
// that cannot be run, so the room is never searched.
std::string programOutsideRoom(const Board& board, const std::string& name) {
  std::string home = homeDirectory(board);
  return findProgram(name, home).value_or(joinPath(home, name));
}

// The caller asked to be logged off after the transfer. A caller who has
// gone already takes the usual lost-carrier path instead.
void hangUpAfterTransfer(Board& board) {
  if (callerHasGone(board)) return;
  if (logoffCountdown(board) && !callerHasGone(board)) logout(board, true, 1);
}

// ------------------------------------------------------------ Download

void noFile(Board& board, const std::string& name) {
  printText(board, "\n No file %s", name.c_str());
}

long fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

std::string nameOnDisk(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

void addOnce(std::vector<std::string>& files, const std::string& name) {
  if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
}

void showSizeLines(Board& board, long size, int block) {
  newLine(board);
  const char* bytes = size == 1 ? "byte" : "bytes";
  if (block == 0) {
    printText(board, "File Size: %ld %s", size, bytes);
  } else {
    int blocks = static_cast<int>(size / block + 1);
    printText(board, "File Size: %d %s, %ld %s", blocks, blocks == 1 ? "block" : "blocks", size,
              bytes);
  }
  newLine(board);
  double perMinute = static_cast<double>(bytesPerMinute(board.devices.modem.speedIndex));
  printText(board, "Transfer Time: %.0f minutes", static_cast<double>(size) / perMinute);
  newLine(board);
}

// One named file of a download: its size lines (under its name in a
// batch), and its name as it is on disk; false (told) when there is no
// such file.
bool namedFile(Board& board, const ProtocolEntry& protocol, const std::string& name, bool labelled,
               std::vector<std::string>& files) {
  std::optional<std::string> path = findFileIn(".", name);
  if (!path) {
    noFile(board, name);
    return false;
  }
  if (labelled) {
    newLine(board);
    printText(board, "%s: ", name.c_str());
  }
  showSizeLines(board, fileSize(*path), protocol.block);
  addOnce(files, nameOnDisk(*path));
  return true;
}

// The files of a batch answer, every word a name or a wildcard. The
// programs take the names themselves, so a wildcard stands for the files it
// matches.
bool batchFiles(Board& board, const ProtocolEntry& protocol, const std::string& answer,
                std::vector<std::string>& files) {
  std::vector<std::string> words = splitArgs(answer);
  for (const std::string& word : words) {
    if (!checkFileName(word, true)) {
      noFile(board, word);
      return false;
    }
    if (hasWildcards(word)) {
      for (const FileDirEntry& entry : buildFileDir(board, ".", word, FileDirForm::kBrief))
        addOnce(files, entry.name);
      continue;
    }
    if (!namedFile(board, protocol, word, true, files)) return false;
  }
  if (!words.empty() && files.empty()) {
    noFile(board, answer);
    return false;
  }
  return true;
}

bool singleFile(Board& board, const ProtocolEntry& protocol, const std::string& answer,
                std::vector<std::string>& files) {
  if (!checkFileName(answer)) {
    noFile(board, answer);
    return false;
  }
  if (hasWildcards(answer)) {
    printText(board, "\n Not a batch protocol");
    return false;
  }
  return namedFile(board, protocol, answer, false, files);
}

void download(Board& board, const ProtocolEntry& protocol) {
  std::string answer = askString(board, "filename", protocol.batch ? 80 : 20, Echo::kNormal);
  if (answer.empty()) return;
  std::vector<std::string> files;
  bool found = protocol.batch ? batchFiles(board, protocol, answer, files)
                              : singleFile(board, protocol, answer, files);
  if (!found || files.empty()) return;
  if (!expert(board)) showBlurb(board, "wcdown");
  bool hangUp = askYesNo(board, "Hang up after file transfer", 0) == kYes;
  if (askYesNo(board, "Ready for file transfer", 0) != kYes) return;

  TransferRun run = runTransfer(board, protocol.sendCommand.view(), files);
  chargeTransfer(board, run.start, run.end, false);
  trap(board, kTrapDownload, "%s download of file %s in room %s]", protocol.name.c_str(),
       answer.c_str(), currentRoomName(board));
  if (hangUp) hangUpAfterTransfer(board);
}

// ------------------------------------------------------------ Upload

struct UploadAnswers {
  std::string name;
  std::string comments;
  bool hangUp = false;
};

// The questions of a single-file upload; false when the command ends.
bool askUpload(Board& board, UploadAnswers& answers) {
  answers.name = askString(board, "filename", 20, Echo::kNormal);
  if (hasWildcards(answers.name) || answers.name.empty()) return false;
  if (!checkFileName(answers.name)) {
    printText(board, "\n Invalid filename.");
    return false;
  }
  if (nameTaken(".", answers.name)) {
    printText(board, "\n File exists.");
    return false;
  }
  answers.comments = askString(board, "comments", 64, Echo::kNormal);
  answers.hangUp = askYesNo(board, "Hang up after file transfer", 0) == kYes;
  return true;
}

std::string currentDirectory() {
  char here[4096];
  return ::getcwd(here, sizeof here) != nullptr ? here : ".";
}

// The receive command, run in an upload area of its own. What the transfer
// brought that the room may take is in the room afterwards; false when the
// room's directory has gone meanwhile.
bool receiveFiles(Board& board, const ProtocolEntry& protocol, const UploadAnswers& answers,
                  TransferRun& run, std::vector<std::string>& kept) {
  std::string roomDir = currentDirectory();
  UploadArea area;
  if (!area.create(roomDir) || ::chdir(area.path().c_str()) != 0) {
    printText(board, "\n Can't receive files here.\n");
    return false;
  }
  std::vector<std::string> files;
  if (!protocol.batch) files.push_back(answers.name);
  run = runTransfer(board, protocol.receiveCommand.view(), files);
  if (::chdir(roomDir.c_str()) != 0) return false;
  // A program that failed, or a caller who went, may have left anything
  // up to half a file: none of it is kept.
  if (!run.result.succeeded() || run.result.carrierLost || callerHasGone(board)) {
    printText(board, "\n Upload not completed; no file kept.\n");
    return true;
  }
  kept = area.keep(board, answers.name);
  return true;
}

// An upload is paid for as its multiplier says, but an upload that kept
// nothing earns no credit.
void chargeUpload(Board& board, const TransferRun& run, bool keptAny) {
  if (keptAny || board.caller.accounting.rules.uploadMultiplier < 0)
    chargeTransfer(board, run.start, run.end, true);
}

void recordSingleUpload(Board& board, const ProtocolEntry& protocol, const UploadAnswers& answers) {
  recordUpload(board, answers.name, answers.comments, "");
  trap(board, kTrapUpload, "%s upload of file %s in room %s]", protocol.name.c_str(),
       answers.name.c_str(), currentRoomName(board));
}

void recordBatchUpload(Board& board, const ProtocolEntry& protocol) {
  trap(board, kTrapUpload, "%s file upload in room %s]", protocol.name.c_str(),
       currentRoomName(board));
  std::string notice;
  if (registerNewFiles(board, true, &notice) > 0) postRoomNotice(board, notice);
}

void upload(Board& board, const ProtocolEntry& protocol) {
  UploadAnswers answers;
  if (!protocol.batch && !askUpload(board, answers)) return;
  if (!expert(board)) showBlurb(board, "wcup");
  if (askYesNo(board, "Ready for file transfer", 0) != kYes) return;
  // The files there now get their records first, so that afterwards only
  // the new ones lack one.
  registerNewFiles(board, false);

  TransferRun run;
  std::vector<std::string> kept;
  if (!receiveFiles(board, protocol, answers, run, kept)) return;
  chargeUpload(board, run, !kept.empty());
  if (protocol.batch)
    recordBatchUpload(board, protocol);
  else if (!kept.empty())
    recordSingleUpload(board, protocol, answers);
  if (answers.hangUp) hangUpAfterTransfer(board);
}

}  // namespace

bool protocolAllowed(const Board& board, const ProtocolEntry& protocol) {
  return !protocol.netConsole || callerAtConsole(board);
}

ProgramCommand transferCommand(Board& board, std::string_view templ,
                               const std::vector<std::string>& files) {
  std::vector<std::string> values = {
      "",
      std::to_string(board.settings.config.mData),
      std::to_string(speedOfIndex(board.devices.modem.speedIndex)),
      board.settings.config.application.str(),
      board.caller.logBuf.name.str(),
  };
  ProgramCommand command = commandFromTemplate(templ, "fpsan", values, "f", WordList{'f', files});
  if (!command.options.shell && !command.words.empty())
    command.words[0] = programOutsideRoom(board, command.words[0]);
  // The caller's line carries the protocol byte for byte; at the console
  // the program has the screen and the keyboard.
  command.channel = callerAtConsole(board) ? ChildChannel::kTerminal : ChildChannel::kSocketPair;
  if (board.io.output.debugMode) consolePrint(board, "(%s)", command.text.c_str());
  return command;
}

bool logoffCountdown(Board& board) {
  // The seconds are shown straight through: a key typed meanwhile is the
  // countdown's, not a pause of the output.
  board.caller.flags.outputState = kOutputUninterruptible;
  printText(board, "\n\nCountdown to %s, ESC to abort.\n\n%ld\a", "logoff",
            static_cast<long>(kCountdownSeconds));
  const std::int64_t end = board.devices.clock.millis() + kCountdownSeconds * 1000;
  long shown = kCountdownSeconds;
  for (std::int64_t now; (now = board.devices.clock.millis()) < end;) {
    long left = static_cast<long>((end - now + 999) / 1000);
    if (left < shown) {
      shown = left;
      printText(board, " . %ld", left);
    }
    while (!callerHasGone(board) && keyWaiting(board)) {
      if (readKeyQuietly(board) == kEscape) {
        printText(board, " Aborted!\n");
        return false;
      }
    }
    // Up to the next whole second.
    std::int64_t toNext = (end - now) % 1000;
    waitForKeys(board, static_cast<int>(toNext == 0 ? 1000 : toNext), !callerHasGone(board));
  }
  printText(board, "\n\n%s!\a\n\n", "logoff");
  return true;
}

void downloadCommand(Board& board) {
  printText(board, "\bDownload ");
  if (!loggedIn(board) && !board.settings.config.readOk) {
    printText(board, "\n --Must log in to download.\n ");
    return;
  }
  if (board.place.roomBuf.flags.uploadOnly && !roomMember(board)) {
    printText(board, "\n --Room is upload only.\n ");
    return;
  }
  if (notDirectoryRoom(board) || webCallRefused(board)) return;
  const ProtocolEntry* protocol = chooseProtocol(board, 'D');
  if (protocol == nullptr) return;
  if (enterRoomDirectory(board)) download(board, *protocol);
  returnHome(board);
}

void uploadCommand(Board& board) {
  printText(board, "\bUpload ");
  if (board.place.roomBuf.flags.downloadOnly && !roomMember(board)) {
    printText(board, "\n\n  --Room is download only.\n ");
    return;
  }
  if (!loggedIn(board) && !board.settings.config.enterOk) {
    printText(board, "\n\n  --Must log in to upload.\n ");
    return;
  }
  if (notDirectoryRoom(board) || webCallRefused(board)) return;
  const ProtocolEntry* protocol = chooseProtocol(board, 'U');
  if (protocol == nullptr) return;
  if (enterRoomDirectory(board)) upload(board, *protocol);
  returnHome(board);
}

}  // namespace varx
