// Taking in what the partner sent: each message checked (its number, where
// it came from, where it goes, whether it is here already, its group and
// its age), then stored, passed on to the next node, or bounced.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "board/records.h"
#include "device/trap.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "messages/message_ops.h"
#include "messages/msg_tab.h"
#include "net/exchange.h"
#include "net/exchange_work.h"
#include "net/net_messages.h"
#include "net/node_table.h"
#include "net/routing.h"
#include "platform/printf_format.h"
#include "platform/text.h"
#include "rooms/navigation.h"
#include "users/login.h"

namespace varx {

namespace {

constexpr int kNameWidth = 30;
constexpr long kDaySeconds = 86400;
constexpr std::size_t kRuleWidth = 59;
constexpr char kRule = '\xCD';  // the double horizontal line of the PC's character set

bool isThisNode(const BoardSettings& settings, std::string_view node) {
  return sameIgnoringCase(node, settings.config.nodeName.view());
}

// The partner stays the current node while a message is queued for the
// next one, whose section queueMail reads: the messages still to come are
// filled, mapped and expired by the partner's settings.
bool queueKeepingPartner(Board& board) {
  NodeSettings partner = board.outside.net.node;
  bool queued = queueMail(board);
  board.outside.net.node = partner;
  return queued;
}

// A notice from this node to the author of `failed`, back at its origin.
void bounce(Board& board, const MessageBuffer& failed, const std::string& text) {
  // The notice is built in msgBuf, so failed must be a separate copy: clear would wipe a reference
  // to the buffer before its fields are read.
  MessageBuffer& m = board.messages.msgBuf;
  m.clear();
  m.number = failed.number.view();
  m.author = board.settings.config.nodeName.view();
  m.recipient = failed.author.view();
  m.destNode = failed.originNode.view();
  m.destRegion = failed.originRegion.view();
  m.roomName = failed.roomName.view();
  m.text = text;
  board.outside.net.exchangeError = true;
  // The result is ignored, so a notice that can't be queued is not bounced in turn.
  queueKeepingPartner(board);
}

// Mail for a node further on.
void passOn(Board& board) {
  MessageBuffer failed = board.messages.msgBuf;
  if (queueKeepingPartner(board)) return;
  aideMessage(board, " Can not route mail from '%s' to '%s' via path '%s'.\n",
              shownName(failed.originNode.view()).c_str(),
              shownName(failed.destNode.view()).c_str(), shownName(failed.path.view()).c_str());
  bounce(board, failed,
         formatted(" \n Can not route mail to '%s' via path '%s'.\n", failed.destNode.c_str(),
                   failed.path.c_str()));
}

bool localRecipient(Board& board, std::string_view name) {
  return sameIgnoringCase(name, "Sysop") || findUserPosition(board, name) >= 0;
}

void bounceUnknownRecipient(Board& board) {
  MessageBuffer failed = board.messages.msgBuf;
  std::string text = formatted(" \n No '%s' user found on %s.", failed.recipient.c_str(),
                               board.settings.config.nodeName.c_str());
  aideMessage(board, "%s\n", shownName(text).c_str());
  bounce(board, failed, text);
}

// A stored message with the same origin, source number, author and date.
bool alreadyHere(Board& board, const MessageBuffer& m) {
  // The table entry holds a hash of the origin and the source number, enough to pick candidates
  // without reading their headers. Since different origins can share a hash, a candidate's header
  // is then read and its names and date compared in full.
  std::uint16_t origin = nameHash(m.originNode.view());
  std::uint32_t source = messageNumber(m.sourceId.view());
  MessageBuffer stored;
  for (long slot = lastSlot(board); slot >= 0; --slot) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[static_cast<std::size_t>(slot)];
    if (entry.deleted() || entry.copy || entry.originHash != origin || entry.sourceId != source)
      continue;
    seekMessage(board, entry.location);
    // Slot s belongs to message number msgTabBase + s: with a base of 1000, slot 5 must hold 1005.
    // A header with another number is not the entry's message, so it can't prove a duplicate.
    if (!readHeader(board, stored) ||
        messageNumber(stored.number.view()) != board.settings.config.msgTabBase + slot)
      continue;
    if (sameIgnoringCase(stored.author.view(), m.author.view()) &&
        sameIgnoringCase(stored.originNode.view(), m.originNode.view()) &&
        sameIgnoringCase(stored.date.view(), m.date.view()))
      return true;
  }
  return false;
}

// The partner's group becomes ours; false when the message has no place.
bool mapGroup(Board& board, MessageBuffer& m) {
  if (m.group.empty()) return true;
  const NodeSettings& node = board.outside.net.node;
  const GroupMapEntry* match = nullptr;
  // The scan does not stop at a match, so when a remote group is listed twice the later entry
  // wins.
  for (std::size_t i = 0; i < node.groupCount; ++i)
    if (sameIgnoringCase(node.groups[i].remote.view(), m.group.view())) match = &node.groups[i];
  if (match != nullptr) {
    m.group = match->local.view();
    return true;
  }
  std::string_view fallback = board.settings.external.defaultGroup.view();
  if (fallback.empty()) return false;
  std::string number = shownName(m.number.view()), group = shownName(m.group.view());
  trap(board, kTrapNetwork, "Message #%s mapped from group '%s'", number.c_str(), group.c_str());
  aideMessage(board, "Message #%s mapped from group '%s'", number.c_str(), group.c_str());
  board.outside.net.exchangeError = true;
  m.group = fallback;
  return true;
}

bool expired(Board& board, const MessageBuffer& m) {
  std::int64_t date = std::strtoll(m.date.c_str(), nullptr, 10);
  // With expireDays 30 and the clock at 1700000000, oldest is 1697408000, and a message dated
  // exactly then is kept. A date that doesn't start with a number reads as 0, which at any
  // ordinary clock setting counts as expired.
  std::int64_t oldest = static_cast<std::int64_t>(board.devices.clock.now()) -
                        static_cast<std::int64_t>(board.outside.net.node.expireDays) * kDaySeconds;
  return date < oldest;
}

// Private mail waits for its reader in the Mail room.
void noteMailWaiting(Board& board, std::string_view recipient) {
  if (sameIgnoringCase(recipient, "Sysop") || sameIgnoringCase(recipient, "Aide")) return;
  int here = board.place.thisRoom;
  board.place.thisRoom = kMailSlot;
  noteLogMessage(board, recipient);
  board.place.thisRoom = here;
}

// False when msg.dat could not take the message.
bool store(Board& board, int room, std::string_view localName, std::string_view remoteName) {
  MessageBuffer& m = board.messages.msgBuf;
  // Only the partner's name for this shared room is translated; a message naming another room
  // keeps that name. The mail file is taken in with an empty remoteName, which turns the
  // translation off.
  if (!remoteName.empty() && sameIgnoringCase(m.roomName.view(), remoteName))
    m.roomName = localName;
  bool mail = !m.recipient.empty();
  // The recipient decides the room, so private mail found in a room's file still goes to the Mail
  // room.
  m.room = static_cast<std::uint8_t>(mail ? kMailSlot : room);
  if (!writeMessage(board, m)) return false;
  // Taken as the number of the message just written, so it must be read before copyMessage can
  // store anything further.
  std::uint32_t number = board.settings.config.newestMessage;
  if (mail) noteMailWaiting(board, m.recipient.str());
  // A held message its sender had released is read through a copy.
  if (!m.hold.empty() && (m.attribute & kAttrReleased)) copyMessage(board, number, m.room);
  return true;
}

// Sums for the printed table and the login statistics. Only rooms whose file could be opened count
// in rooms; mail adds messages but no room.
struct Totals {
  int rooms = 0;
  int added = 0;
  int expired = 0;
  int duplicates = 0;

  void add(int n, const IncorporateCounts& counts) {
    added += n;
    expired += counts.expired;
    duplicates += counts.duplicates;
  }
};

void rule(Board& board) {
  consolePrint(board, "%s\n", std::string(kRuleWidth, kRule).c_str());
}

// One #ROOM line's received file, N in the order of the request.
void incorporateRoom(Board& board, const SharedRoom& shared, int n, Totals& totals) {
  // n must count the shared rooms exactly as the request did. Both walk firstSharedRoom and
  // nextSharedRoom from the start, and n advances even for a room not found here: if the room
  // numbered 1 is missing, the next one still reads file 2.
  std::string received = workFile(board, numberedName(kReceivedRoomStem, n));
  int room = findRoom(board, shared.local);
  if (room < 0) {
    consolePrint(board, " %*.*s   Room not found on local system.", kNameWidth, kNameWidth,
                 shared.local.c_str());
    board.outside.net.exchangeError = true;
    aideMessage(board, " No '%s' room accessable local.\n", shared.local.c_str());
  } else {
    consolePrint(board, " %*.*s  ", kNameWidth, kNameWidth, shared.local.c_str());
    IncorporateCounts counts;
    int added = incorporateFile(board, room, received, shared.local, shared.remote, counts);
    // A negative result means the file could not be opened, which differs from 0: buildRoomFile
    // creates a room's file even when there is nothing new to send.
    if (added < 0) {
      aideMessage(board, " Can not see room '%s' on remote\n", shared.remote.c_str());
      board.outside.net.exchangeError = true;
      consolePrint(board, " Room not found on other system.");
    } else {
      consolePrint(board, "  %2d     %2d     %2d", added, counts.expired, counts.duplicates);
      ++totals.rooms;
      totals.add(added, counts);
    }
  }
  consolePrint(board, "\n");
  // Removed whatever the outcome, so the next exchange can't take this file for a new one.
  deleteFile(received);
}

}  // namespace

// Reads the file message by message through msgBuf and tests each in a fixed order: source number,
// origin, destination, duplicate, then group and age. Mail for another node or an unknown user is
// dealt with before the duplicate test and goes no further; what passes is stored. Non-numeric
// numbers and failed writes are told to the aides once per file, not per message.
int incorporateFile(Board& board, int room, const std::string& path, std::string_view localName,
                    std::string_view remoteName, IncorporateCounts& counts) {
  counts = IncorporateCounts{};
  NetReader in;
  if (!in.open(path)) return -1;
  int added = 0;
  int nonNumeric = 0;
  int unsaved = 0;
  while (readNetMessage(board, in)) {
    MessageBuffer& m = board.messages.msgBuf;
    m.room = static_cast<std::uint8_t>(room);
    bool rejected = false;
    if (m.number.empty() || !std::isdigit(static_cast<unsigned char>(m.number.view()[0]))) {
      ++nonNumeric;
      rejected = true;
    }
    // This node's own message has come back through the partner; it counts as a duplicate without
    // a search of the table.
    if (!rejected && isThisNode(board.settings, m.originNode.view())) {
      ++counts.duplicates;
      rejected = true;
    }
    // A destination node makes a message addressed, not a recipient. Without one it is neither
    // passed on nor bounced here, but is subject to group mapping and expiry.
    bool addressed = !m.destNode.empty();
    if (!rejected && addressed && !isThisNode(board.settings, m.destNode.view())) {
      passOn(board);
      // m refers to msgBuf, which passOn may have refilled with a bounce notice, so nothing below
      // may look at it.
      continue;
    }
    if (!rejected && addressed && !localRecipient(board, m.recipient.view())) {
      bounceUnknownRecipient(board);
      continue;
    }
    // Mail that stays here is tested too: mail sent again after an
    // exchange broke off must not reach its reader twice.
    if (!rejected && alreadyHere(board, m)) {
      ++counts.duplicates;
      rejected = true;
    }
    if (!addressed) {
      if (!rejected && !mapGroup(board, m)) rejected = true;
      // Tested even for a message already rejected, so a duplicate that is too old adds one to
      // both counts.
      if (expired(board, m)) {
        ++counts.expired;
        rejected = true;
      }
    }
    if (rejected) continue;
    if (store(board, room, localName, remoteName))
      ++added;
    else
      ++unsaved;
  }
  if (nonNumeric > 0) {
    aideMessage(board, " Rejected %d messages with non-numeric source ID numbers.\n", nonNumeric);
    board.outside.net.exchangeError = true;
  }
  if (unsaved > 0) {
    aideMessage(board, " %d messages not saved: msg.dat can't be written.\n", unsaved);
    board.outside.net.exchangeError = true;
  }
  return added;
}

void incorporateAll(Board& board) {
  std::string dir = board.settings.config.tempPath.str();
  changeDir(board, dir);
  // Output is made uninterruptible while messages are taken in; the former state is put back at
  // the end.
  std::uint8_t outputState = board.caller.flags.outputState;
  board.caller.flags.outputState = kOutputUninterruptible;
  consolePrint(board, "\n Incorporating:\n");
  consolePrint(board, "                           Room:  New: Expired: Duplicate:\n");
  rule(board);

  Totals totals;
  SharedRoom shared;
  int n = 0;
  for (bool more = firstSharedRoom(board, shared); more; more = nextSharedRoom(board, shared), ++n)
    incorporateRoom(board, shared, n, totals);
  rule(board);
  consolePrint(board, "Totals:                      %2d    %2d     %2d     %2d\n\n", totals.rooms,
               totals.added, totals.expired, totals.duplicates);

  consolePrint(board, "Incorporating MAIL");
  IncorporateCounts counts;
  std::string mail = workFile(board, kReceivedMail);
  int added = incorporateFile(board, kMailSlot, mail, "", "", counts);
  consolePrint(board, " %d new message(s)\n", added < 0 ? 0 : added);
  // The printed totals row is already out, so mail is added only for the statistics below. A file
  // that couldn't be opened gives -1, which must not be added.
  if (added >= 0) totals.add(added, counts);

  std::string work = workDir(board);
  deleteNumbered(work, kRoomStem);
  deleteNumbered(work, kReceivedRoomStem);
  deleteFile(mail);

  LoginStats& stats = board.caller.loginState.stats;
  stats.messagesEntered = totals.added;
  stats.messagesExpired = totals.expired;
  stats.messagesDuplicate = totals.duplicates;
  board.caller.flags.outputState = outputState;
  finishExchangeErrors(board, board.caller.logBuf.name.str());
}

}  // namespace varx
