/*
 * Turns one section of nodes.vrx into the current node's settings, then serves its shared rooms
 * one at a time. readNodeSection finds the header line and feeds what follows, up to the next
 * header, to applyLine. Room lines are not stored there: the settings keep just the offset of the
 * first, and firstSharedRoom reloads the file and resumes from that offset. Between calls the file
 * text, cursor and open flag live in board.outside.net, so a section must be loaded before its
 * rooms are asked for, and one room walk runs at a time.
 */
#include "net/node_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <optional>

#include "board/board.h"
#include "io/output.h"
#include "net/net_lines.h"
#include "platform/text.h"
#include "store/config_reader.h"
#include "store/fatal.h"

namespace varx {

namespace {

constexpr std::size_t kNameLimit = 30;  // names of this length or more are not kept

bool isNodeLine(const NetLine& line) {
  return sameIgnoringCase(line.words[0], "#NODE");
}

std::string_view word(const NetLine& line, std::size_t i) {
  return i < line.words.size() ? std::string_view(line.words[i]) : std::string_view();
}

// A short name is kept; a longer one leaves the field empty.
template <std::size_t N>
void keepShort(FixedString<N>& field, std::string_view value) {
  // A value of 29 characters is stored whole; one of 30 becomes empty rather than being cut short.
  field = value.size() < kNameLimit ? value : std::string_view();
}

int number(std::string_view value) {
  // Clamped before the cast, so a setting beyond the range of int becomes INT_MIN or INT_MAX
  // instead of an unrelated value.
  return static_cast<int>(std::clamp<long long>(settingNumber(value), INT_MIN, INT_MAX));
}

int speedIndexOf(std::string_view value) {
  switch (settingNumber(value)) {
    case 300:
      return 0;
    case 2400:
      return 2;
    case 4800:
      return 3;
    case 9600:
      return 4;
    default:
      return 1;  // 1200
  }
}

void addGroup(Board& board, NodeSettings& node, const NetLine& line) {
  if (line.words.size() < 2) return;
  if (node.groupCount == kMaxGroupMap) {
    consolePrint(board, "Too many groups!!\n ");
    return;
  }
  GroupMapEntry& entry = node.groups[node.groupCount++];
  keepShort(entry.local, word(line, 1));
  // With one name given, the group is called the same on both sides: "#GROUP Staff" stores Staff
  // as local and as remote.
  keepShort(entry.remote, line.words.size() > 2 ? word(line, 2) : word(line, 1));
}

// One keyword line inside the wanted section.
void applyLine(Board& board, NodeSettings& node, const NetLine& line) {
  std::string_view key = line.words[0];
  std::string_view value = word(line, 1);
  if (sameIgnoringCase(key, "#BAUD")) {
    node.speedIndex = speedIndexOf(value);
  } else if (sameIgnoringCase(key, "#PHONE")) {
    keepShort(node.phone, value);
  } else if (sameIgnoringCase(key, "#PROTOCOL")) {
    node.protocol = value;
    // The first letter alone, in lower case, picks the protocol: "Zmodem" gives 'z', which
    // nodeProtocol looks up later. tolower is undefined for negative char values, hence the inner
    // cast.
    node.protocolKey = value.empty()
                           ? '\0'
                           : static_cast<char>(std::tolower(static_cast<unsigned char>(value[0])));
  } else if (sameIgnoringCase(key, "#MAIL_TMP")) {
    keepShort(node.mailFile, value);
  } else if (sameIgnoringCase(key, "#LOGIN")) {
    node.login = line.text;
  } else if (sameIgnoringCase(key, "#REDIAL")) {
    node.redial = number(value);
  } else if (sameIgnoringCase(key, "#DIAL_TIMEOUT")) {
    node.dialTimeout = number(value);
  } else if (sameIgnoringCase(key, "#WAIT_TIMEOUT")) {
    node.waitTimeout = number(value);
  } else if (sameIgnoringCase(key, "#EXPIRE")) {
    node.expireDays = number(value);
  } else if (sameIgnoringCase(key, "#GROUP")) {
    addGroup(board, node, line);
  } else if (sameIgnoringCase(key, "#ROOM")) {
    // Zero can stand for "no rooms" because the section's header precedes its #ROOM lines, so no
    // real offset is zero. Later #ROOM lines are left to nextSharedRoom, which scans on from the
    // first.
    if (node.firstRoomOffset == 0) node.firstRoomOffset = line.offset;
  } else {
    consolePrint(board, "Nodes.vrx - Warning: Unknown variable %s\n", line.words[0].c_str());
  }
}

}  // namespace

bool readNodeSection(Board& board, std::string_view name) {
  std::optional<std::string> file = readHomeFile(board, "nodes.vrx");
  if (!file) {
    consolePrint(board, "Can't find nodes.vrx!\n");
    return false;
  }
  if (name.empty()) return false;
  NetLineScanner scanner(*file);
  NetLine line;
  bool found = false;
  // Testing found first stops the scanner on the header, so line still holds the name and region
  // read below. If a name occurs twice, the first section wins.
  while (!found && scanner.next(line))
    found = isNodeLine(line) && sameIgnoringCase(word(line, 1), name);
  // Up to here the earlier node's settings are untouched; a failed search leaves them in place.
  if (!found) return false;

  // Every setting starts afresh: nothing of the previous node's section
  // may leak into this one (its mail file least of all).
  NodeSettings& node = board.outside.net.node;
  node = NodeSettings{};
  keepShort(node.name, word(line, 1));
  keepShort(node.region, word(line, 2));
  while (scanner.next(line) && !isNodeLine(line)) applyLine(board, node, line);
  return true;
}

namespace {

// Leaves node.firstRoomOffset alone, so firstSharedRoom can start the same list again.
void closeRoomList(NetState& net) {
  net.roomList.clear();
  net.roomList.shrink_to_fit();
  net.roomCursor = 0;
  net.roomListOpen = false;
}

}  // namespace

bool firstSharedRoom(Board& board, SharedRoom& room) {
  NetState& net = board.outside.net;
  closeRoomList(net);
  if (net.node.firstRoomOffset == 0) return false;
  std::optional<std::string> file = readHomeFile(board, "nodes.vrx");
  if (!file) fatalError(board, "Can't find nodes.vrx!");
  net.roomList = std::move(*file);
  net.roomCursor = net.node.firstRoomOffset;
  net.roomListOpen = true;
  return nextSharedRoom(board, room);
}

bool nextSharedRoom(Board& board, SharedRoom& room) {
  NetState& net = board.outside.net;
  if (!net.roomListOpen) return false;
  NetLineScanner scanner(net.roomList, net.roomCursor);
  NetLine line;
  while (scanner.next(line) && !isNodeLine(line)) {
    if (!sameIgnoringCase(line.words[0], "#ROOM")) continue;
    // Both names are needed; an empty one would also end a room request.
    if (word(line, 1).empty() || word(line, 2).empty()) continue;
    room.local = line.words[1];
    room.remote = line.words[2];
    net.roomCursor = scanner.position();
    return true;
  }
  // The next header or the end of the file frees the text, and further calls return false until
  // firstSharedRoom runs again.
  closeRoomList(net);
  return false;
}

int nodeProtocol(const Board& board) {
  char key = board.outside.net.node.protocolKey;
  // A key of '\0' means no protocol was named and is kept out of the search. With protocolKeys
  // "xyz", the key 'y' gives index 1.
  std::size_t at = key ? board.settings.external.protocolKeys.find(key) : std::string::npos;
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace varx
