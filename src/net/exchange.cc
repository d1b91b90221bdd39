#include "net/exchange.h"

#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/event_marks.h"
#include "clock/accounting.h"
#include "device/modem.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "net/exchange_files.h"
#include "net/exchange_work.h"
#include "net/net_messages.h"
#include "net/node_table.h"
#include "net/routing.h"
#include "store/data_files.h"
#include "users/login.h"

namespace varx {

namespace {

// How long the fetch half waits for the partner to start sending its room
// files: it builds them first, and a large message base takes a while.
constexpr int kTransferStartMs = 180 * 1000;

void goHome(Board& board) {
  std::string home = board.settings.config.homePath.str();
  changeDir(board, home);
}

// A receive into the emptied inbox.
bool receiveIntoInbox(Board& board, std::string_view name) {
  if (!emptyInbox(board)) {
    consolePrint(board, "\n Can't make %s.\n ", inboxDir(board).c_str());
    return false;
  }
  return receiveNetFiles(board, nodeProtocol(board), inboxDir(board), name);
}

// The remote names of the section's #ROOM lines, in order.
std::vector<std::string> roomsToRequest(Board& board) {
  std::vector<std::string> names;
  SharedRoom shared;
  for (bool more = firstSharedRoom(board, shared); more; more = nextSharedRoom(board, shared))
    names.push_back(shared.remote);
  return names;
}

// Until the partner starts its transfer (the first byte it sends), the
// line is lost or the wait runs out.
bool waitForPartner(Board& board) {
  std::int64_t deadline = board.devices.clock.millis() + kTransferStartMs;
  for (;;) {
    if (!lineHeld(board)) return false;
    if (portReceived(board)) return true;
    std::int64_t left = deadline - board.devices.clock.millis();
    if (left <= 0) {
      consolePrint(board, " Nothing came.");
      return false;
    }
    waitOnExchangeLine(board, static_cast<int>(left));
  }
}

// The node's mail file becomes the outgoing mesg.tmp in the home directory.
// A node without a usable mail file name is sent an empty one.
bool takeOutgoingMail(Board& board) {
  std::string out = outgoingMail(board);
  deleteFile(out);
  std::optional<std::string> mail = nodeMailFile(board);
  if (!mail) return writeWholeFile(out, std::string_view());
  RecordFile create;
  if (!openNetFile(create, *mail)) return false;
  create.close();
  if (!renameNoReplace(*mail, out)) return false;
  board.outside.net.mailTaken = true;
  return true;
}

// The exchange once the line is ours: the halves in this side's order,
// then what came in is taken in, or the mail goes back to wait.
bool exchangeOnLine(Board& board, const std::string& account, bool caller) {
  bool ok = prepareWorkDir(board) && exchangeProtocol(board) >= 0;
  if (ok) ok = caller ? fetchHalf(board) && serveHalf(board) : serveHalf(board) && fetchHalf(board);
  if (ok) {
    incorporateAll(board);
    // The partner has it.
    deleteFile(outgoingMail(board));
    board.outside.net.mailTaken = false;
    markNodeDone(board, account);
  } else {
    restoreOutgoingMail(board);
    aideMessage(board, " The exchange with '%s' broke off.\n", account.c_str());
    board.outside.net.exchangeError = true;
  }
  finishExchangeErrors(board, account);
  goHome(board);
  return ok;
}

// The login script with every text it sends hidden: those are the
// partner's initials and password.
std::string maskedScript(const OutsideState& outside) {
  std::vector<std::string> words = splitArgs(outside.net.node.login.view());
  std::string shown;
  for (std::size_t i = 1; i < words.size(); ++i) {
    bool secret =
        i > 1 && !words[i - 1].empty() && (words[i - 1][0] == 's' || words[i - 1][0] == 'S');
    if (!shown.empty()) shown += ' ';
    shown += secret ? std::string("****") : shownName(words[i]);
  }
  return shown;
}

void showNodeSettings(Board& board) {
  const NodeSettings& node = board.outside.net.node;
  consolePrint(board, "Node:  \"%s\" \"%s\"\n", node.name.c_str(), node.region.c_str());
  consolePrint(board, "Phone: \"%s\" %d\n", node.phone.c_str(), node.dialTimeout);
  consolePrint(board, "Login: \"%s\" %d\n", maskedScript(board.outside).c_str(), node.waitTimeout);
  consolePrint(board, "Baud:  %d    Protocol: \"%s\"\n ", node.speedIndex, node.protocol.c_str());
  consolePrint(board, "Expire:%d    Waitout:  %d\n", node.expireDays, node.waitTimeout);
}

// The account's record after a good exchange: the next one sends only
// what is newer.
void recordGoodCall(Board& board) {
  LogRecord& log = board.caller.logBuf;
  std::time_t now = board.devices.clock.now();
  log.lastCall = static_cast<std::int32_t>(now);
  board.caller.loginState.stats.loginTime = now;
  log.callNumber = board.settings.config.callCount;
  log.visit[0] = board.settings.config.newestMessage;
  putLogBuf(board);
  ++board.settings.config.callCount;
}

// The node section of `account` made current, with a protocol to
// exchange by; false, and the reason told, when it cannot be.
bool setUpNode(Board& board, const std::string& account) {
  if (!readNodeSection(board, account)) {
    consolePrint(board, "\n No nodes.vrx entry!\n ");
    return false;
  }
  board.outside.net.exchangeError = false;
  if (exchangeProtocol(board) < 0) {
    finishExchangeErrors(board, account);
    return false;
  }
  return true;
}

// Everything of a call-out between the account's login and its logout.
bool callOut(Board& board, const std::string& account) {
  if (!setUpNode(board, account)) return false;
  bool reached = board.outside.net.localLine || dialNode(board);
  if (!reached || !(board.outside.net.localLine || runLoginScript(board))) {
    // A call that never got on line is told to the aides all the same.
    aideMessage(board, " No call with '%s': %s.\n", account.c_str(),
                reached ? "the login failed" : "no connection");
    board.outside.net.exchangeError = true;
    finishExchangeErrors(board, account);
    return false;
  }
  // On line with the partner: the transfer programs get the line.
  board.caller.flags.onLine = board.caller.flags.carrierSeen = 1;
  return exchangeOnLine(board, account, true);
}

void hangUpCall(Board& board) {
  modemReset(board);
  board.caller.flags.onLine = board.caller.flags.carrierSeen = 0;
}

}  // namespace

bool fetchHalf(Board& board) {
  if (!lineHeld(board)) return false;
  std::string received = workFile(board, kReceivedMail);
  deleteFile(received);
  consolePrint(board, " Receiving mail file.");
  if (!receiveIntoInbox(board, kMailName)) return false;
  takeFromInbox(board, kMailName, received);

  if (!lineHeld(board)) return false;
  std::vector<std::string> names = roomsToRequest(board);
  std::string request = workFile(board, kRoomRequest);
  deleteFile(request);
  if (!writeRoomRequest(request, names)) {
    consolePrint(board, "Error opening roomreq.tmp");
    return false;
  }
  consolePrint(board, " Sending room request file.");
  bool sent = sendNetFiles(board, nodeProtocol(board), workDir(board), {std::string(kRoomRequest)});
  deleteFile(request);
  if (!sent || !lineHeld(board)) return false;

  discardLineInput(board);
  consolePrint(board, " Waiting for transfer.");
  if (!waitForPartner(board)) return false;
  consolePrint(board, " Receiving message files.");
  if (!receiveIntoInbox(board, "")) return false;
  takeRoomFiles(board, static_cast<int>(names.size()));
  emptyInbox(board);
  return true;
}

bool serveHalf(Board& board) {
  if (!lineHeld(board)) return false;
  consolePrint(board, " Sending mail file.");
  if (!takeOutgoingMail(board) ||
      !sendNetFiles(board, nodeProtocol(board), homeDirectory(board), {std::string(kMailName)}))
    return false;

  if (!lineHeld(board)) return false;
  consolePrint(board, " Receiving room request file.");
  std::string request = workFile(board, kRoomRequest);
  deleteFile(request);
  if (!receiveIntoInbox(board, kRoomRequest)) return false;
  takeFromInbox(board, kRoomRequest, request);
  emptyInbox(board);
  std::optional<std::vector<std::string>> names = readRoomRequest(request);
  if (!names) {
    consolePrint(board, "Error opening roomreq.tmp");
    return false;
  }
  consolePrint(board, " Fetching:");
  std::vector<std::string> built = serveRequestedRooms(board, *names);
  deleteFile(request);
  // Something must cross, or the partner's batch receive waits in vain: a
  // file numbered past its request is one it takes nothing from.
  if (built.empty()) {
    std::string filler = numberedName(kRoomStem, static_cast<int>(names->size()));
    if (!writeWholeFile(workFile(board, filler), std::string_view())) return false;
    built.push_back(filler);
  }

  if (!lineHeld(board)) return false;
  consolePrint(board, " Sending message files.");
  bool sent = sendNetFiles(board, nodeProtocol(board), workDir(board), built);
  deleteNumbered(workDir(board), kRoomStem);
  return sent;
}

bool callNode(Board& board, std::string_view nodeName, bool local) {
  // The line and the session belong to whoever is logged in.
  if (board.caller.flags.loggedIn) return false;
  board.outside.net.localLine = local;
  board.caller.loginState.stats = LoginStats{};
  std::string name(nodeName);
  bool ok = false;
  // Only a node account: another user's login would run a whole session.
  if (findUser(board, name, board.caller.logScratch) < 0 || !board.caller.logScratch.node) {
    consolePrint(board, "\n No such node in userlog!");
  } else {
    // What the board says during the call stays on the console.
    board.caller.flags.consoleMode = 1;
    loginByName(board, name);
    if (board.caller.flags.loggedIn) {
      std::string account = board.caller.logBuf.name.str();
      trap(board, kTrapNetwork, "NetCallout %s", account.c_str());
      ok = callOut(board, account);
      if (ok) recordGoodCall(board);
      logout(board, false, 0);
      trap(board, kTrapNetwork, "NetLogout %s (%s)", account.c_str(), ok ? "succeeded" : "failed");
      if (ok) {
        consolePrint(board, "Networked with \"%s\"\n ", account.c_str());
        if (board.settings.config.accounting) accountingUnlogged(board);
      }
    }
  }
  board.caller.flags.consoleMode = 0;
  board.devices.clock.sleep(1000);
  hangUpCall(board);
  board.outside.net.localLine = false;
  return ok;
}

bool exchangeByHand(Board& board) {
  std::string account = board.caller.logBuf.name.str();
  if (!setUpNode(board, account)) return false;
  // The transfer programs get the line for the exchange; the terminal has
  // it back afterwards.
  SessionFlags& flags = board.caller.flags;
  std::uint8_t onLine = flags.onLine, carrierSeen = flags.carrierSeen;
  flags.onLine = flags.carrierSeen = 1;
  bool ok = exchangeOnLine(board, account, true);
  flags.onLine = onLine;
  flags.carrierSeen = carrierSeen;
  return ok;
}

void answerNode(Board& board) {
  std::string account = board.caller.logBuf.name.str();
  if (!readNodeSection(board, account)) return;
  if (board.io.output.debugMode) showNodeSettings(board);
  board.outside.net.exchangeError = false;
  exchangeOnLine(board, account, false);
}

}  // namespace varx
