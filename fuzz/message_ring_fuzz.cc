// Arbitrary bytes as msg.dat: the header reader, the text reader, the index
// rebuild and writing into whatever ring that leaves must neither crash nor
// hang, and the index must stay inside its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "board/board.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/speaker.h"
#include "store/data_files.h"

namespace {

struct Harness {
  // One ring file per process, so that parallel jobs do not share it.
  std::string path = "msg." + std::to_string(::getpid()) + ".dat";
  // The board comes last because its Platform is built from the four devices above it, and members
  // are initialised in the order of declaration.
  varx::FakeClock clock;
  varx::HeadlessConsole console;
  varx::FakeLine line;
  varx::RecordingSpeaker speaker;
  varx::Board board{varx::Platform{clock, console, line, speaker}, "."};
};

void check(bool ok) {
  // Aborting makes the fuzzer record the input, and unlike assert it does not depend on NDEBUG.
  if (!ok) std::abort();
}

void checkIndex(varx::Board& board) {
  check(varx::lastSlot(board) < static_cast<long>(board.messages.msgTab.size()));
  // The base may lie at most one past the newest message: with newest 9, up to 10.
  check(board.settings.config.msgTabBase <= board.settings.config.newestMessage + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // One harness serves all inputs of the process, so the configuration, login flag and index table
  // are set anew for each.
  static Harness* harness = new Harness;
  varx::Board& board = harness->board;
  varx::ConfigRecord& config = board.settings.config;
  // Gives 1 to 64 slots: a first byte of 200 gives 9. The second byte's low bit sets the login
  // flag, and the rest becomes the ring file.
  std::size_t slots = 1 + data[0] % 64;
  bool loggedIn = data[1] & 1;
  data += 2;
  size -= 2;

  varx::RecordFile file;
  if (!file.create(harness->path) || !file.writeAt(0, std::span(data, size))) return 0;
  file.close();
  config = varx::ConfigRecord{};
  // Rounds up past the input: 3000 bytes give 3, and exactly 2048 also give 3.
  config.messageK = static_cast<std::uint16_t>(size / 1024 + 1);
  config.nMessages = static_cast<std::uint16_t>(slots);
  config.maxText = 8191;
  config.nodeName = "Fuzz";
  board.caller.flags.loggedIn = loggedIn;
  board.messages.msgTab.allocate(slots);
  if (!varx::openMessageFile(board, harness->path)) return 0;

  varx::rebuildMsgTab(board, false);
  checkIndex(board);
  varx::MessageBuffer message;
  // lastSlot is asked on each pass; when it is negative, nothing is read.
  for (long slot = 0; slot <= varx::lastSlot(board); ++slot) {
    const varx::MsgTabEntry& entry = board.messages.msgTab.entries[slot];
    if (entry.deleted()) continue;
    varx::seekMessage(board, entry.location);
    varx::readHeader(board, message);
    varx::readText(board, message);
  }
  // Starts the header reader at 0, 97, 194 and so on, wherever that falls inside a message.
  for (std::size_t offset = 0; offset < size; offset += 97) {
    varx::seekMessage(board, static_cast<std::int64_t>(offset));
    varx::readHeader(board, message);
  }

  for (int i = 0; i < 3; ++i) {
    message.clear();
    message.author = "Fuzz";
    message.room = static_cast<std::uint8_t>(i);
    // The texts are 0, 100 and 200 bytes long, so an empty one is written too.
    message.text.assign(static_cast<std::size_t>(100 * i), 'x');
    varx::writeMessage(board, message);
    checkIndex(board);
    // Changes the message before the one just written; on the first pass that is whatever number
    // the input left.
    varx::setRoomAndAttribute(board, board.settings.config.newestMessage - 1, 3, 1);
  }
  // Reads the ring again now that new messages lie among the input's bytes.
  varx::rebuildMsgTab(board, false);
  checkIndex(board);
  varx::closeMessageFile(board);
  return 0;
}
