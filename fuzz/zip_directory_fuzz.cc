// Arbitrary bytes as an uploaded ZIP archive: the listing must neither
// crash nor hang, whatever the end record and the central directory say.
//
// The first byte picks the listing: odd for verbose.
#include <cstddef>
#include <cstdint>
#include <span>

#include "board/board.h"
#include "files/zip_listing.h"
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

  Harness() {
    // Nobody answers a More prompt here: any wait for a key ends the listing.
    clock.onWait = [this] { board.caller.flags.exitRequest = 1; };
    board.caller.session.screenWidth = 80;
    board.caller.session.screenLines = 23;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Harness h;
  varx::ArchiveInMemory archive(std::span(data + 1, size - 1));
  varx::listArchive(h.board, archive, "fuzz.zip", (data[0] & 1) != 0);
  return 0;
}
