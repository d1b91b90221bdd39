// Reading a room of 5,000 messages of 1 KB each with paging off, from the
// Read command to the next prompt, to a caller on a fake line (the console
// mirrors it, as it does for every caller). Counters: messages read per
// second, and bytes sent to the caller per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_home.h"
#include "board/board.h"
#include "main/startup.h"
#include "messages/message_base.h"
#include "messages/message_ops.h"
#include "store/record_files.h"

namespace varx {
namespace {

constexpr int kMessages = 5000;

// The sample home with a message file and index big enough for the room.
class BenchHome : public bench::BenchHome {
 public:
  BenchHome()
      : bench::BenchHome(
            std::map<std::string, std::string>{{"#MESSAGEK", "8000"}, {"#NMESSAGES", "6000"}}) {}
};

// About 1 KB of paragraphs, as callers write them.
std::string kilobyteText() {
  const char* sentence =
      "The meeting of the users' group moves to the library on Thursday, at seven. ";
  std::string text;
  while (text.size() < 1000) {
    text += sentence;
    if (text.size() % 3 == 0) text += "\n ";
  }
  text += "\n";
  return text.substr(0, 1024);
}

void BM_ReadRoom(benchmark::State& state) {
  BenchHome home;
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board(Platform{clock, console, line, speaker}, home.path());
  systemUp(board);

  std::string text = kilobyteText();
  for (int i = 0; i < kMessages; ++i) {
    MessageBuffer& m = board.messages.msgBuf;
    m.clear();
    m.room = kLobbySlot;
    m.author = "Author";
    m.text = text;
    writeMessage(board, m);
  }
  getRoom(board, kLobbySlot);
  line.open();
  line.dcd = true;
  line.lookEvery = static_cast<int>(state.range(0));
  board.caller.flags.onLine = board.caller.flags.carrierSeen = 1;
  board.caller.flags.consoleMode = 0;
  board.caller.session.screenLines = 0;
  board.caller.session.expert = true;
  board.caller.session.linefeeds = true;

  ReadOptions all;
  all.range = ReadOptions::kAll;
  std::int64_t bytes = 0;
  std::int64_t shown = 0;
  for (auto _ : state) {
    int before = board.caller.loginState.stats.messagesRead;
    showMessages(board, all);
    line.flush();
    shown += board.caller.loginState.stats.messagesRead - before;
    bytes += static_cast<std::int64_t>(line.sentBytes.size());
    line.sentBytes.clear();
  }
  if (shown != static_cast<std::int64_t>(state.iterations()) * kMessages)
    state.SkipWithError("not every message was shown");
  state.SetBytesProcessed(bytes);
  state.counters["messages_per_second"] =
      benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kIsRate);
  systemDown(board);
}
// Argument: words per look at the line (1 as a modem, 64 as a socket).
BENCHMARK(BM_ReadRoom)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varx
