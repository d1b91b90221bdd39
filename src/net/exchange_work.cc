/*
 * Handles the files, the line waits and the error report around a network exchange. prepareWorkDir
 * clears leftovers at the start, emptyInbox comes before a receive, and takeFromInbox or
 * takeRoomFiles then moves the expected files out under local names. Two flags in
 * board.outside.net steer the end: mailTaken tells restoreOutgoingMail that there is mail to put
 * back, and exchangeError makes finishExchangeErrors post what was spooled for the Aide room.
 */
#include "net/exchange_work.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "board/board.h"
#include "board/setting_path.h"
#include "device/modem.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "net/node_table.h"
#include "net/routing.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/data_files.h"

namespace varx {

namespace {

constexpr int kSliceMs = 100;

// The names in `dir`, without "." and "..".
std::vector<std::string> namesIn(const std::string& dir) {
  // The list is complete before it is returned, so callers may delete or rename entries while they
  // walk it. A directory that cannot be opened looks like an empty one.
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(d);
  return names;
}

// The number N of a name `stem` N (any case), or -1.
long numberAfter(std::string_view name, std::string_view stem) {
  // The stem alone is no match. With the stem "room.", "ROOM.12" gives 12, while "roomin.12" gives
  // -1 because its fifth character differs.
  if (name.size() <= stem.size() || !sameIgnoringCase(name.substr(0, stem.size()), stem)) return -1;
  long n = 0;
  for (char c : name.substr(stem.size())) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    // Growth stops at six significant digits, so the result is at most 999999 and cannot overflow,
    // while later characters are still checked: "room.1234567" gives 123456.
    if (n < 100000) n = n * 10 + (c - '0');  // past any request's length
  }
  return n;
}

// lstat looks at the entry itself, so a symbolic link does not count as a plain file, even when it
// points to one.
bool plainFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Returning 0 keeps the walk going after a failed removal. FTW_DEPTH hands over a directory after
// its contents, when it can be removed.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
  ::remove(path);
  return 0;
}

// Removes `path` and everything below it, never following a link.
void removeTree(const std::string& path) {
  ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool appendFile(const std::string& from, const std::string& to) {
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(from);
  RecordFile file;
  if (!bytes || !file.openUpdate(to)) return false;
  std::int64_t end = file.size();
  return end >= 0 && file.writeAt(end, *bytes);
}

}  // namespace

std::string workDir(const Board& board) {
  return settingPath(board, board.settings.config.tempPath.view());
}

std::string workFile(const Board& board, std::string_view name) {
  return joinPath(workDir(board), name);
}

std::string inboxDir(const Board& board) {
  return workFile(board, kInbox);
}

std::string outgoingMail(const Board& board) {
  return joinPath(homeDirectory(board), kMailName);
}

std::string numberedName(std::string_view stem, int n) {
  return std::string(stem) + std::to_string(n);
}

bool prepareWorkDir(Board& board) {
  std::string dir = board.settings.config.tempPath.str();
  // Nothing is deleted unless the work directory could be entered.
  if (!changeDir(board, dir)) return false;
  std::string work = workDir(board);
  deleteNumbered(work, kRoomStem);
  deleteNumbered(work, kReceivedRoomStem);
  deleteFile(workFile(board, kReceivedMail));
  removeTree(inboxDir(board));
  return true;
}

void deleteNumbered(const std::string& dir, std::string_view stem) {
  for (const std::string& name : namesIn(dir))
    if (numberAfter(name, stem) >= 0 && plainFile(joinPath(dir, name)))
      ::unlink(joinPath(dir, name).c_str());
}

void deleteFile(const std::string& path) {
  if (plainFile(path)) ::unlink(path.c_str());
}

bool emptyInbox(Board& board) {
  std::string inbox = inboxDir(board);
  removeTree(inbox);
  // mkdir fails when anything is still there under this name, so true means a new, empty
  // directory, open to the owner alone.
  return ::mkdir(inbox.c_str(), 0700) == 0;
}

// An existing file at `to` is replaced. The move is a rename, so `to` has to be on the same file
// system as the inbox.
bool takeFromInbox(Board& board, std::string_view name, const std::string& to) {
  std::string inbox = inboxDir(board);
  for (const std::string& found : namesIn(inbox)) {
    std::string from = joinPath(inbox, found);
    if (sameIgnoringCase(found, name) && plainFile(from))
      return ::rename(from.c_str(), to.c_str()) == 0;
  }
  return false;
}

void takeRoomFiles(Board& board, int count) {
  std::string inbox = inboxDir(board);
  for (const std::string& found : namesIn(inbox)) {
    long n = numberAfter(found, kRoomStem);
    std::string from = joinPath(inbox, found);
    // With a count of 3 only room.0 to room.2 are taken. Others stay in the inbox until it is next
    // cleared. The bound also makes the cast to int below lossless.
    if (n >= 0 && n < count && plainFile(from)) {
      std::string to = workFile(board, numberedName(kReceivedRoomStem, static_cast<int>(n)));
      ::rename(from.c_str(), to.c_str());
    }
  }
}

int exchangeProtocol(Board& board) {
  int protocol = nodeProtocol(board);
  if (protocol >= 0) return protocol;
  const NodeSettings& node = board.outside.net.node;
  consolePrint(board, "\n No protocol '%s' for the exchange with %s.\n ", node.protocol.c_str(),
               node.name.c_str());
  aideMessage(board, " No protocol '%s' for the exchange with %s.\n", node.protocol.c_str(),
              node.name.c_str());
  // Without this flag finishExchangeErrors would return early and not post the message spooled
  // above.
  board.outside.net.exchangeError = true;
  return -1;
}

bool lineHeld(Board& board) {
  return board.outside.net.localLine || portCarrier(board);
}

void waitOnExchangeLine(Board& board, int ms) {
  // Pending output goes out before the wait, since the partner may be waiting for it.
  board.devices.line.flush();
  board.devices.console.refresh();
  std::vector<pollfd> fds;
  if (board.devices.console.pollFd() >= 0)
    fds.push_back({board.devices.console.pollFd(), POLLIN, 0});
  board.devices.line.addPollFds(fds);
  // The wait is held between 0 and 100 ms: -5 becomes 0, 40 stays 40 and 1000 becomes 100. A
  // caller with a longer timeout has to loop.
  board.devices.clock.wait(fds, ms < kSliceMs ? (ms < 0 ? 0 : ms) : kSliceMs);
}

void discardLineInput(Board& board) {
  while (lineHeld(board) && portReceived(board)) portGet(board);
}

std::string shownName(std::string_view name) {
  std::string shown;
  for (char c : name) {
    // Where char is signed, bytes from 128 up would be negative and show as '?' without this cast.
    auto b = static_cast<unsigned char>(c);
    shown += b < 32 || b == 127 ? '?' : c;
  }
  return shown;
}

void restoreOutgoingMail(Board& board) {
  NetState& net = board.outside.net;
  // The flag is cleared at the end whether or not the mail could be put back, so a second call
  // does nothing.
  if (!net.mailTaken) return;
  std::string sent = outgoingMail(board);
  std::optional<std::string> mail = nodeMailFile(board);
  bool kept = false;
  if (mail) {
    // Mail queued while the exchange ran waits in a new mail file; the
    // mail that did not get through goes after it.
    kept = plainFile(*mail) ? appendFile(sent, *mail) && ::unlink(sent.c_str()) == 0
                            : renameNoReplace(sent, *mail);
  }
  // Reached with the mail still in the home directory, for instance when the node has no mail file
  // path; the operator is told where it lies.
  if (!kept && plainFile(sent))
    consolePrint(board, "\n Mail for %s kept in %s.\n ", net.node.name.c_str(), sent.c_str());
  net.mailTaken = false;
}

void finishExchangeErrors(Board& board, std::string_view account) {
  if (!board.outside.net.exchangeError) return;
  // The view need not end in a NUL, which %s relies on, so it is copied first.
  std::string name(account);
  aideMessage(board, " \n While netting with '%s'\n", name.c_str());
  postAideMessage(board);
  board.outside.net.exchangeError = false;
}

}  // namespace varx
