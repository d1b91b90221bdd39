/*
 * Decides which node a message is handed to next and appends it to that node's mail file.
 * queueMail resolves the destination through route.vrx, loads the matching nodes.vrx section or
 * falls back to the default route, checks the path for a loop and then writes. The steps share
 * board.outside.net: a route scan also refreshes defaultRoute, and loading a section replaces the
 * current node, whose mail file nodeMailFile then names. So resolveRoute must run before the
 * fallback is read, and a section must be loaded before the file name is asked for.
 */
#include "net/routing.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "board/board.h"
#include "device/console_writer.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "net/net_lines.h"
#include "net/net_messages.h"
#include "net/node_table.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/data_files.h"

namespace varx {

namespace {

constexpr std::string_view kDefaultRoute = "#DEFAULT_ROUTE";

bool isDefaultRouteLine(const NetLine& line) {
  return startsIgnoringCase(line.text, kDefaultRoute, kDefaultRoute.size());
}

// A line of `keyword` whose second word is `name`.
bool answers(const NetLine& line, std::string_view keyword, std::string_view name) {
  return startsIgnoringCase(line.text, keyword, 5) && sameIgnoringCase(line.words[0], keyword) &&
         line.words.size() > 2 && sameIgnoringCase(line.words[1], name) && !line.words[2].empty();
}

// "this node!" in the path: the message has been through here before.
bool circular(const BoardSettings& settings, std::string_view path) {
  std::string_view self = settings.config.nodeName.view();
  if (self.empty()) return false;
  // Whole names only: a node called "Bo" must not see itself in "Rambo!x".
  std::size_t start = 0;
  // Compares each name that ends in '!'; text after the last one is not a node. For node "Bo" and
  // path "Hub!Bo!ann" it compares "Hub", then "Bo", and returns true.
  for (std::size_t bang = path.find('!'); bang != std::string_view::npos;
       start = bang + 1, bang = path.find('!', start))
    if (path.substr(start, bang - start) == self) return true;
  return false;
}

void spoolTrouble(Board& board, const char* text) {
  aideMessage(board, "%s", text);
  board.outside.net.exchangeError = true;
}

}  // namespace

// A plain name in the home directory, never a path that leads out of it.
std::optional<std::string> nodeMailFile(const Board& board) {
  std::string_view name = board.outside.net.node.mailFile.view();
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\:") != std::string_view::npos)
    return std::nullopt;
  return fileIn(homeDirectory(board), name);
}

bool routeLookup(Board& board, std::string& name, std::string_view keyword) {
  std::optional<std::string> file = readHomeFile(board, "route.vrx");
  if (!file) {
    // A board may do without routes; a missing file must not let a caller
    // who types an address stop the board.
    consolePrint(board, "Can't find route.vrx!\n");
    return false;
  }
  NetLineScanner scanner(*file);
  NetLine line;
  // The first match ends the scan, so a #DEFAULT_ROUTE line below it is not seen; of those read,
  // the last non-empty one wins.
  while (scanner.next(line)) {
    if (isDefaultRouteLine(line)) {
      if (line.words.size() > 1 && !line.words[1].empty())
        board.outside.net.defaultRoute = line.words[1];
    } else if (answers(line, keyword, name)) {
      name = line.words[2];
      return true;
    }
  }
  return false;
}

bool resolveAlias(Board& board, std::string& node) {
  return routeLookup(board, node, kAliasKeyword);
}

bool resolveRoute(Board& board, std::string& node) {
  if (routeLookup(board, node, kRouteKeyword)) return true;
  if (!board.outside.net.defaultRoute.empty()) {
    // A copy is needed because the second scan may assign defaultRoute while names are still being
    // compared. With "#DEFAULT_ROUTE hub" and "#ROUTE hub gate", an unrouted node leaves
    // defaultRoute as "gate" and its own name unchanged.
    std::string via = board.outside.net.defaultRoute;
    if (routeLookup(board, via, kRouteKeyword)) board.outside.net.defaultRoute = via;
  }
  return false;
}

bool nodeReachable(Board& board, std::string_view node) {
  std::string next(node);
  // The result can be ignored: without a #ROUTE line, next stays the node itself, which may have
  // its own section.
  resolveRoute(board, next);
  // Success also makes the section found the current node, replacing the previous settings.
  if (readNodeSection(board, next)) return true;
  std::string fallback = board.outside.net.defaultRoute;
  return !fallback.empty() && readNodeSection(board, fallback);
}

bool queueMail(Board& board) {
  board.outside.net.mailFileError = 0;
  MessageBuffer& m = board.messages.msgBuf;
  if (m.destNode.empty() ||
      sameIgnoringCase(m.destNode.view(), board.settings.config.nodeName.view()))
    return false;
  std::string next = m.destNode.str();
  resolveRoute(board, next);
  if (!readNodeSection(board, next)) {
    std::string fallback = board.outside.net.defaultRoute;
    if (fallback.empty() || !readNodeSection(board, fallback)) {
      spoolTrouble(board, "\n Default mail route not found\n");
      return false;
    }
    // The message still goes out by the default route; the spool entries and exchangeError record
    // the detour, even when queueing then succeeds.
    aideMessage(board, "\n Can't find mail route to %s\n", next.c_str());
    aideMessage(board, "\n Defaulting mail route to %s\n", fallback.c_str());
    board.outside.net.exchangeError = true;
  }
  // Must precede writeNetMessage, which adds this node to the path.
  if (circular(board.settings, m.path.view())) {
    spoolTrouble(board, "\n Circular route found in mail path.\n");
    return false;
  }
  std::optional<std::string> path = nodeMailFile(board);
  if (!path) return false;
  RecordFile file;
  if (openNetFile(file, *path) && writeNetMessage(board, file)) return true;
  // Saved before sysopNotice, which could change errno. EIO stands in when errno is 0, so a failed
  // open or write always leaves mailFileError nonzero.
  board.outside.net.mailFileError = errno != 0 ? errno : EIO;
  sysopNotice(board, "Mail for %s not queued: %s (%s)", next.c_str(), path->c_str(),
              std::strerror(board.outside.net.mailFileError));
  return false;
}

}  // namespace varx
