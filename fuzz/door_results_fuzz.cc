// Arbitrary bytes as a door's input.apl and userdati.apl: the readers must
// neither crash nor hang, and must leave every value inside its field.
//
// The first byte picks the reader: even for input.apl, odd for userdati.apl;
// bit 1 runs input.apl as an editor's, which takes no message codes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "board/board.h"
#include "doors/door_files.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/speaker.h"

namespace {

struct Harness {
  varx::FakeClock clock;
  varx::HeadlessConsole console;
  varx::FakeLine line;
  varx::SilentSpeaker speaker;
  varx::Board board{varx::Platform{clock, console, line, speaker}, "."};

  // Lobby is the only room, so no move has to read room.dat; two halls.
  Harness() {
    // Nobody answers a More prompt here: any wait for a key ends the input.
    clock.onWait = [this] { board.caller.flags.exitRequest = 1; };
    board.place.roomBuf.name = "Lobby";
    board.store.roomTab[0].name = "Lobby";
    board.store.roomTab[0].flags.inUse = board.store.roomTab[0].flags.publicRoom = true;
    board.store.hallTable[0].name = "Root";
    board.store.hallTable[1].name = "Maintenance";
    board.store.hallTable[0].inUse = board.store.hallTable[1].inUse = true;
    board.store.groupTable[1].inUse = true;
    board.settings.config.width = 80;
    board.caller.session.screenWidth = 80;
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

template <std::size_t N>
void checkField(const varx::FixedString<N>& field) {
  check(::strnlen(field.c_str(), N) < N);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Harness h;
  varx::Board& b = h.board;
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  if (data[0] & 1) {
    varx::buildUserData(b, b.outside.doors.userData);
    varx::takeUserData(b, bytes);
  } else {
    b.outside.doors.editorRunning = (data[0] & 2) != 0;
    varx::applyInputFile(b, bytes);
  }
  checkField(b.caller.logBuf.surname);
  checkField(b.caller.logBuf.title);
  checkField(b.messages.msgBuf.author);
  checkField(b.messages.msgBuf.recipient);
  checkField(b.messages.msgBuf.group);
  check(b.place.nav.thisHall >= 0 && b.place.nav.thisHall < varx::kMaxHalls);
  check(b.messages.msgBuf.room < varx::kMaxRooms);
  check(b.caller.session.screenWidth >= 10);
  check(std::isfinite(b.caller.logBuf.balance));
  return 0;
}
