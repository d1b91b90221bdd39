// A login up to the room prompt, and the room counts, on a board with
// #NMESSAGES 65000 indexed messages spread over 250 rooms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "board/board.h"
#include "board/room_counts.h"
#include "main/startup.h"
#include "rooms/room_prompt.h"
#include "store/password_hash.h"
#include "store/record_files.h"
#include "tests/support/old_accounts.h"
#include "users/login.h"
#include "users/new_user.h"

namespace {

using namespace varx;

// Times a login, the room prompt and the message count against a large index. BenchBoard is built
// on the directory that BenchHome provides and fills in rooms, index and account by hand before
// any timing starts, so the home must outlive the board. The timed loops then log Alice in, with
// or without her password, and stop the clock to log her out again. kMessages sets both the
// configured index size and the number of entries filled, so the two stay in step.
constexpr int kMessages = 65000;

// The sample home with #NMESSAGES 65000, in a directory of its own.
class BenchHome : public bench::BenchHome {
 public:
  BenchHome()
      : bench::BenchHome(
            std::map<std::string, std::string>{{"#NMESSAGES", std::to_string(kMessages)}}) {}
};

// A configured board with 250 public rooms in Root, one account, and a full
// msgTab: public messages, private mail and group-only messages in every
// room but the Lobby.
struct BenchBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  // Declared last because it is built on the four fakes above, which must exist before it and be
  // destroyed after it.
  Board board;

  explicit BenchBoard(const std::string& home)
      : board(Platform{clock, console, line, speaker}, home) {
    systemUp(board);
    fillRooms();
    fillMsgTab();
    addAccount();
    setNobodyLoggedIn(board);
    // fillRooms leaves the last room it made in roomBuf, so the Lobby is loaded once the filling
    // is done.
    getRoom(board, kLobbySlot);
  }

  void fillRooms() {
    for (int slot = 4; slot < kMaxRooms; ++slot) {
      board.place.roomBuf = RoomRecord{};
      board.place.roomBuf.name = "Room " + std::to_string(slot);
      board.place.roomBuf.flags.inUse = board.place.roomBuf.flags.publicRoom = true;
      putRoom(board, slot);
      noteRoom(board, slot);
      board.store.hallTable[kRootHallSlot].rooms[slot].inHall = true;
    }
    putHall(board);
  }

  void fillMsgTab() {
    ConfigRecord& config = board.settings.config;
    config.msgTabBase = config.oldestMessage = 1;
    config.newestMessage = kMessages;
    std::uint16_t someone = nameHash("Someone");
    for (int i = 0; i < kMessages; ++i) {
      MsgTabEntry& e = board.messages.msgTab.entries[i];
      e = MsgTabEntry{};
      e.location = static_cast<std::uint32_t>(i);
      e.room = static_cast<std::uint8_t>(4 + i % (kMaxRooms - 4));
      e.authorHash = someone;
      if (i % 10 == 0) {
        e.mail = true;
        e.toHash = nameHash(i % 20 == 0 ? "Alice" : "Bob");
      } else if (i % 10 == 1) {
        e.groupOnly = true;
        e.toHash = nameHash("Null");
      }
    }
  }

  void addAccount() {
    LogRecord& a = board.caller.logScratch;
    a = LogRecord{};
    a.name = "Alice";
    a.initials = "AB";
    setPassword(a, "secret", board.caller.loginState.boardSalt);
    a.inUse = a.oldToo = a.roomDescriptions = a.expert = true;
    a.width = 80;
    a.termType = "TTY";
    a.visit.fill(kMessages / 2);
    putLog(board, a, 0);
    LogTabEntry& entry = board.store.logTab[0];
    entry = LogTabEntry{};
    entry.slot = 0;
    entry.passwordHash = passwordNameHash(a);
    entry.initialsHash = nameHash("AB");
    entry.nameHash = nameHash("Alice");
  }
};

void BM_LoginToRoomPrompt(benchmark::State& state) {
  BenchHome home;
  BenchBoard rig(home.path());
  for (auto _ : state) {
    login(rig.board, "AB", "secret");
    roomPrompt(rig.board);
    state.PauseTiming();
    if (!rig.board.caller.flags.loggedIn) state.SkipWithError("the login failed");
    logout(rig.board, false, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoginToRoomPrompt)->Unit(benchmark::kMicrosecond);

// The same without the password check, which is slow on purpose.
void BM_LoginByNameToRoomPrompt(benchmark::State& state) {
  BenchHome home;
  BenchBoard rig(home.path());
  for (auto _ : state) {
    loginByName(rig.board, "Alice");
    roomPrompt(rig.board);
    state.PauseTiming();
    if (!rig.board.caller.flags.loggedIn) state.SkipWithError("the login failed");
    logout(rig.board, false, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoginByNameToRoomPrompt)->Unit(benchmark::kMicrosecond);

// A failed login, by what it matched: 0 nothing at all; 1 an account of the
// older form whose plain nameHash the wrong password shares ("aacb" for
// "aaac"), the cheap match an attacker used to tell apart; 2 the right
// password with the wrong initials. All should cost the same.
void BM_FailedLogin(benchmark::State& state) {
  BenchHome home;
  BenchBoard rig(home.path());
  LogRecord& old = rig.board.caller.logScratch;
  old = LogRecord{};
  old.name = "Carol";
  old.initials = "CD";
  varx::test::setUnsaltedPassword(old, "aaac");
  old.inUse = true;
  putLog(rig.board, old, 1);
  LogTabEntry& entry = rig.board.store.logTab[1];
  entry = LogTabEntry{};
  entry.slot = 1;
  entry.passwordHash = passwordNameHash(old);
  entry.initialsHash = nameHash("CD");
  entry.nameHash = nameHash("Carol");
  const char* cases[][2] = {{"CD", "zzzz"}, {"CD", "aacb"}, {"XY", "secret"}};
  const char* const* typed = cases[state.range(0)];
  for (auto _ : state)
    if (checkLogin(rig.board, typed[0], typed[1]) >= 0) state.SkipWithError("it logged in");
}
BENCHMARK(BM_FailedLogin)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PasswordHash(benchmark::State& state) {
  std::string stored;
  // DoNotOptimize keeps the compiler from dropping a call whose result is not used.
  for (auto _ : state) benchmark::DoNotOptimize(hashPassword("secret", stored));
}
BENCHMARK(BM_PasswordHash)->Unit(benchmark::kMicrosecond);

void BM_CountMessages(benchmark::State& state) {
  BenchHome home;
  BenchBoard rig(home.path());
  loginByName(rig.board, "Alice");
  for (auto _ : state) countMessages(rig.board);
  // Credits each pass with 65000 items, so the reported rate is index entries per second.
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_CountMessages)->Unit(benchmark::kMicrosecond);

}  // namespace
