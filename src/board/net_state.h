// What the network side of the board keeps between calls: the settings of
// the node section read last, the default mail route, the exchange's error
// flag and the shared-room list being walked.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "board/fixed_string.h"

namespace varx {

class Board;

inline constexpr std::size_t kMaxGroupMap = 64;

// One #GROUP line: a message arriving with group `remote` gets group `local`.
struct GroupMapEntry {
  FixedString<31> local;
  FixedString<31> remote;
};

// The section of nodes.vrx read last.
struct NodeSettings {
  FixedString<31> name;
  FixedString<31> region;
  FixedString<31> phone;
  int speedIndex = 1;  // 1200 bit/s
  FixedString<31> protocol;
  char protocolKey = 0;  // first letter of the protocol, lower case
  FixedString<31> mailFile;
  // The whole #LOGIN line. It holds the partner's password: it is never
  // shown, logged or stored anywhere else.
  FixedString<90> login;
  int redial = 0;
  int dialTimeout = 0;  // seconds
  int waitTimeout = 0;  // seconds
  int expireDays = 0;
  std::array<GroupMapEntry, kMaxGroupMap> groups{};
  std::size_t groupCount = 0;
  // Offset in nodes.vrx of the section's first #ROOM line; 0 when none.
  std::size_t firstRoomOffset = 0;
};

struct NetState {
  NodeSettings node;
  // Set by the last #DEFAULT_ROUTE line a route lookup read; kept for the run.
  std::string defaultRoute;
  // Set by any trouble spooled for the Aide room during an exchange.
  bool exchangeError = false;
  // The error of the last mail whose node's mail file could not take it (a
  // full disk); 0 when it was queued.
  int mailFileError = 0;
  // The LOCAL event's call: the line is already connected, so there is no
  // dialing, no login script and no carrier test. Cleared when the call ends.
  bool localLine = false;
  // The node's mail file has been moved to mesg.tmp for this exchange, to
  // be put back should the exchange fail.
  bool mailTaken = false;
  // nodes.vrx while its room list is walked, and where the next line starts.
  std::string roomList;
  std::size_t roomCursor = 0;
  bool roomListOpen = false;

  // The mail routing, for the message entry below it, filled in at
  // start-up: the node an #ALIAS names, whether a node's mail can be routed,
  // and queueing the working buffer for the next node on its way.
  bool (*resolveAlias)(Board& board, std::string& node) = nullptr;
  bool (*nodeReachable)(Board& board, std::string_view node) = nullptr;
  bool (*queueMail)(Board& board) = nullptr;
};

}  // namespace varx
