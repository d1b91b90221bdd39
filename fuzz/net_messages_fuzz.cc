// One input as a network file from another system: every message read from
// it must keep inside its fields, carry no start byte and no local-only
// field, and come back the same after it has been written out again. The
// same bytes are also read as a room request file, as nodes.vrx and as
// route.vrx. Files are written in the current directory, one set per
// process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "board/board.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "net/net_messages.h"
#include "net/node_table.h"
#include "net/routing.h"
#include "platform/files.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool clean(std::string_view value) {
  return value.find('\xFF') == std::string_view::npos && value.find('\r') == std::string_view::npos;
}

void checkMessage(const varx::MessageBuffer& m, std::size_t maxText) {
  check(m.text.size() <= maxText && clean(m.text));
  check(m.copyOf.empty() && m.forward.empty() && m.linkedFile.empty());
  for (char letter : varx::kFieldLetters) check(clean(varx::headerValue(m, letter)));
  check(!m.originNode.empty() && !m.path.empty() && (m.number.empty() || !m.sourceId.empty()));
}

// Everything a second reading must give back unchanged.
bool sameMessage(const varx::MessageBuffer& a, const varx::MessageBuffer& b) {
  for (char letter : varx::kFieldLetters)
    if (letter != 'P' && letter != 'D' &&
        varx::headerValue(a, letter) != varx::headerValue(b, letter))
      return false;
  return a.attribute == b.attribute && a.number == b.number.view() && a.text == b.text;
}

struct Harness {
  std::string suffix = "." + std::to_string(::getpid());
  varx::FakeClock clock;
  varx::HeadlessConsole console;
  varx::FakeLine line;
  varx::SilentSpeaker speaker;
  varx::Board board{varx::Platform{clock, console, line, speaker}, "."};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness* harness = new Harness;
  varx::Board& board = harness->board;
  std::span<const std::uint8_t> input(data, size);
  board.settings.config.nodeName = "Fuzz";
  board.settings.config.nodeRegion = "Here";
  board.settings.config.maxText = static_cast<std::uint16_t>(size > 0 ? 1 + data[0] * 32 : 8000);
  std::size_t maxText = board.settings.config.maxText;
  board.outside.net = varx::NetState{};
  board.outside.net.node.name = "Peer";
  board.outside.net.node.region = "There";

  const std::string out = "out" + harness->suffix + ".tmp";
  varx::NetReader in(input);
  for (int n = 0; varx::readNetMessage(board, in); ++n) {
    check(n <= static_cast<int>(size));
    checkMessage(board.messages.msgBuf, maxText);
    varx::MessageBuffer read = board.messages.msgBuf;
    varx::RecordFile file;
    check(file.create(out));
    check(varx::writeNetMessage(board, file));
    file.close();
    varx::NetReader again;
    check(again.open(out));
    check(varx::readNetMessage(board, again) && sameMessage(read, board.messages.msgBuf));
    check(!varx::readNetMessage(board, again));
  }
  varx::dropAideMessage(board);

  const std::string request = "roomreq" + harness->suffix + ".tmp";
  if (varx::writeWholeFile(request, input)) {
    auto names = varx::readRoomRequest(request);
    check(names && names->size() <= static_cast<std::size_t>(varx::kMaxRooms));
    for (const std::string& name : *names) check(!name.empty() && name.size() <= 31);
  }

  // The setting files are looked for under their own names.
  if (varx::writeWholeFile("nodes.vrx", input) && varx::writeWholeFile("route.vrx", input)) {
    for (const char* name : {"Peer", "a", "#NODE"}) {
      if (!varx::readNodeSection(board, name)) continue;
      check(board.outside.net.node.groupCount <= varx::kMaxGroupMap);
      varx::SharedRoom room;
      for (int n = 0; n <= static_cast<int>(size) && (n == 0 ? varx::firstSharedRoom(board, room)
                                                             : varx::nextSharedRoom(board, room));
           ++n)
        check(!room.local.empty() && !room.remote.empty());
    }
    std::string node = "a";
    varx::resolveAlias(board, node);
    varx::nodeReachable(board, node);
  }
  board.devices.console.screen().clear(7);
  return 0;
}
