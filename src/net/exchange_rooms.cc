// The serving side of the shared rooms: which rooms a partner may be sent,
// and the room file of the messages it has not had yet.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/records.h"
#include "board/room_access.h"
#include "board/room_visibility.h"
#include "device/trap.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "messages/message_display.h"
#include "messages/msg_tab.h"
#include "messages/visibility.h"
#include "net/exchange.h"
#include "net/exchange_work.h"
#include "net/net_messages.h"
#include "rooms/navigation.h"

namespace varx {

namespace {

constexpr char kSoundCode = 2;  // Ctrl-B
constexpr int kShownNameWidth = 30;

// A shared room in use that the node account may read: group-only rooms
// only for members of the group, the Aide room only for an aide node.
bool mayServe(const Board& board, int room) {
  if (room < 0 || room >= kMaxRooms) return false;
  const RoomTabEntry& entry = board.store.roomTab[room];
  return entry.flags.inUse && entry.flags.shared && groupAllowsRoom(board, room) &&
         (room != kAideSlot || board.caller.logBuf.aide);
}

// Reads message `number` from its place in the ring; false, and a word on
// the console, when another message is found there.
bool readAt(Board& board, std::uint32_t number, MessageBuffer& m) {
  const MsgTabEntry& entry =
      board.messages.msgTab.entries[number - board.settings.config.msgTabBase];
  MessageRing& ring = board.messages.msgFile;
  RingReader reader(ring.file, ring.length, entry.location, kMessageBlock);
  bool found = readHeader(reader, m) && messageNumber(m.number.view()) == number;
  if (found) {
    readText(reader, board.settings.config.maxText, m);
    endAtNextMessage(m.text);
  }
  ring.position = reader.position();
  if (!found)
    consolePrint(board, " Can't find message. Looking for %lu at byte %ld! (net)\n ",
                 static_cast<unsigned long>(number), static_cast<long>(entry.location));
  return found;
}

// Every span from a sound code through the next one and the character
// after it. A code without its partner goes alone.
void stripSound(std::string& text) {
  for (std::size_t open = text.find(kSoundCode); open != std::string::npos;
       open = text.find(kSoundCode, open)) {
    std::size_t close = text.find(kSoundCode, open + 1);
    std::size_t end = close == std::string::npos ? open + 1 : std::min(close + 2, text.size());
    text.erase(open, end - open);
  }
}

// The message that msgTab slot `slot` shows the node account, made ready
// to leave in the working buffer; false when it stays home.
bool messageForNode(Board& board, std::size_t slot) {
  const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
  std::uint32_t number = board.settings.config.msgTabBase + static_cast<std::uint32_t>(slot);
  std::uint32_t original = copiedMessage(board, number);
  MessageBuffer& m = board.messages.msgBuf;
  if (original <= 1 || !readAt(board, original, m)) return false;
  bool throughCopy = original != number;
  if (throughCopy) m.attribute = entry.attribute();
  if (!headerVisible(board, m, throughCopy, nullptr) || !m.linkedFile.empty()) return false;
  const SessionSettings& s = board.caller.session;
  if (!s.aide && !s.sysop) {
    m.attribute &= static_cast<std::uint8_t>(~kAttrReleased);
    m.hold = "";
  }
  if (!board.caller.logBuf.haveSound) stripSound(m.text);
  return true;
}

}  // namespace

void buildRoomFile(Board& board, int room, const std::string& path) {
  RecordFile file;
  if (room < 0 || room >= kMaxRooms || !file.create(path)) return;
  const ConfigRecord& config = board.settings.config;
  LogRoomEntry& visit = board.caller.logBuf.rooms[room];
  std::uint32_t start =
      std::max(board.caller.logBuf.visit[visit.visitIndex % kMaxVisits] + 1, config.oldestMessage);
  std::uint32_t end = config.newestMessage;
  // After this call's log-out the mark it refers to is the newest message.
  visit.visitIndex = 0;

  std::uint16_t self = nameHash(config.nodeName.view());
  MessageReader reader = currentReader(board);
  for (std::size_t slot = 0; slot < board.messages.msgTab.size(); ++slot) {
    std::uint32_t number = config.msgTabBase + static_cast<std::uint32_t>(slot);
    if (number > end) break;
    const MsgTabEntry& entry = board.messages.msgTab.entries[slot];
    if (number < start || entry.deleted() || entry.room != room || entry.mail ||
        entry.authorHash == self || !indexVisible(board, reader, slot))
      continue;
    if (messageForNode(board, slot)) writeNetMessage(board, file);
  }
}

std::vector<std::string> serveRequestedRooms(Board& board, const std::vector<std::string>& names) {
  std::vector<std::string> built;
  int shown = 0;
  for (std::size_t n = 0; n < names.size(); ++n) {
    std::string name = shownName(names[n]);
    int room = findRoom(board, names[n]);
    if (!mayServe(board, room)) {
      consolePrint(board, "\n Can't see or find %s.\n", name.c_str());
      aideMessage(board, " '%s' room not found for remote.\n", name.c_str());
      board.outside.net.exchangeError = true;
      shown = 0;
      continue;
    }
    consolePrint(board, " %-*s  ", kShownNameWidth, name.c_str());
    if (++shown % 2 == 0) consolePrint(board, "\n");
    if (board.io.output.debugMode)
      trap(board, kTrapNetwork, "Room requested by remote: %s", name.c_str());
    std::string file = numberedName(kRoomStem, static_cast<int>(n));
    buildRoomFile(board, room, workFile(board, file));
    built.push_back(std::move(file));
  }
  return built;
}

}  // namespace varx
