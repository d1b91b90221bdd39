// The line: idle cost with nobody on, connect to the first prompt, and the
// echo of a key at the room prompt and in the editor.
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "bench/table/floors.h"
#include "bench/table/table.h"
#include "bench/table/table_board.h"

namespace varx::bench {
namespace {

void idle(Table& table) {
  RunningBoard varx(table.board());
  PollSleeper sleeper;
  // Start-up: the configuration and two modem resets are not idle time.
  ::sleep(table.options().quick ? 5 : 10);
  ProcessTimes board0 = processTimes(varx.pid()), floor0 = processTimes(sleeper.pid());
  int seconds = table.options().idleSeconds;
  ::sleep(static_cast<unsigned>(seconds));
  ProcessTimes board1 = processTimes(varx.pid()), floor1 = processTimes(sleeper.pid());
  double perMinute = 60.0 / seconds;
  const char* floorName = "poll(1 s) sleeper";
  table.add({"idle CPU, ms a minute", (board1.cpuNs - board0.cpuNs) / 1e6 * perMinute,
             (floor1.cpuNs - floor0.cpuNs) / 1e6 * perMinute, floorName});
  table.add({"idle wakeups a minute",
             static_cast<double>(board1.wakeups - board0.wakeups) * perMinute,
             static_cast<double>(floor1.wakeups - floor0.wakeups) * perMinute, floorName});
}
VARX_TABLE_MEASURE(10, "idle", idle)

constexpr int kWelcomePauseMs = 100;

// Connect to the login prompt, less the welcome's own pause; the floor is a
// bare server sending the same bytes on accept.
void connectToPrompt(Table& table) {
  const std::string kPrompt = "initials";
  RunningBoard varx(table.board());
  if (!varx.waitReady()) return table.fail("connect", "the board did not answer");
  int calls = table.options().quick ? 1 : 3;
  std::vector<double> board;
  std::string welcome;
  for (int i = 0; i < calls; ++i) {
    TableCaller caller;
    std::int64_t start = nowMicros();
    if (!caller.dial(varx.port()) || !caller.sees(kPrompt))
      return table.fail("connect", "no login prompt");
    board.push_back(static_cast<double>(nowMicros() - start) / 1000.0 - kWelcomePauseMs);
    welcome = caller.peer().wire;
    caller.hangUp();
    varx.waitIdleAgain();
  }
  LoopbackServer server([&](int fd) { ::send(fd, welcome.data(), welcome.size(), MSG_NOSIGNAL); });
  std::vector<double> floor;
  for (int i = 0; i < 20; ++i) {
    std::int64_t start = nowMicros();
    int fd = server.connect();
    std::string got;
    readSocketUntil(fd, kPrompt, got, 5000);
    floor.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
    ::close(fd);
  }
  table.add({"connect to login prompt beyond the 100 ms pause, ms", median(board), median(floor),
             "bare server, same bytes"});
}
VARX_TABLE_MEASURE(20, "connect", connectToPrompt)

// The time from a key to the first byte of its echo, in microseconds; with
// `prompt`, the next key waits for it (a prompt drops keys typed ahead).
struct EchoRun {
  int samples;
  int gapMs;
};

std::int64_t waitForAny(test::TelnetPeer& peer, int ms) {
  std::size_t had = peer.data.size();
  std::int64_t deadline = nowMicros() + ms * 1000LL;
  while (peer.data.size() == had && !peer.closedByFarSide && nowMicros() < deadline)
    peer.readFor(10);
  return peer.data.size() > had ? nowMicros() : -1;
}

// Drains what is still coming, until `quietMs` pass without data.
void drain(test::TelnetPeer& peer, int quietMs) {
  for (std::size_t had = peer.data.size() + 1; had != peer.data.size();) {
    had = peer.data.size();
    peer.readFor(quietMs);
  }
}

bool echoSamples(test::TelnetPeer& peer, const std::string& key, const std::string& prompt,
                 EchoRun run, std::vector<double>& samples) {
  for (int i = 0; i < run.samples; ++i) {
    if (run.gapMs > 0) ::usleep(static_cast<useconds_t>(run.gapMs) * 1000);
    std::size_t from = peer.data.size();
    std::int64_t start = nowMicros();
    peer.type(key);
    std::int64_t echoed = waitForAny(peer, 2000);
    if (echoed < 0) return false;
    if (!prompt.empty() && !peer.waitFor(prompt, 2000, from)) return false;
    samples.push_back(static_cast<double>(echoed - start));
  }
  return true;
}

// The board's samples with the floor's taken beside them, to the same
// schedule at the same moments, so that both see the machine alike.
bool sampleBeside(test::TelnetPeer& board, const std::string& key, const std::string& prompt,
                  EchoRun run, std::vector<double>& boardSamples,
                  std::vector<double>& floorSamples) {
  LoopbackServer server(echoBytes);
  test::TelnetPeer floor(server.connect());
  std::thread beside([&] { echoSamples(floor, key, "", run, floorSamples); });
  bool ok = echoSamples(board, key, prompt, run, boardSamples);
  beside.join();
  return ok;
}

void keyEcho(Table& table) {
  bool quick = table.options().quick;
  const EchoRun kBackToBack{quick ? 20 : 300, 0};
  const EchoRun kAfterIdle{quick ? 2 : 8, quick ? 300 : 2000};
  const std::string idleText = quick ? "after 0.3 s idle" : "after 2 s idle";
  const char* floorName = "bare TCP echo";

  RunningBoard varx(table.board());
  TableCaller caller;
  if (!varx.waitReady() || !caller.logIn(varx.port())) return table.fail("key echo", "no login");
  test::TelnetPeer& peer = caller.peer();
  struct Place {
    const char* name;
    const char* key;
    const char* prompt;
  };
  // "!" at the room prompt answers with its name and the prompt again; in
  // the editor a key echoes itself.
  for (Place place : {Place{"at the room prompt", "!", "> "}, Place{"in the editor", "x", ""}}) {
    if (*place.key == 'x') {
      peer.type("E");
      drain(peer, 500);
    }
    std::vector<double> back, backFloor, idle, idleFloor;
    if (!sampleBeside(peer, place.key, place.prompt, kBackToBack, back, backFloor) ||
        !sampleBeside(peer, place.key, place.prompt, kAfterIdle, idle, idleFloor))
      return table.fail("key echo", std::string("no echo ") + place.name);
    table.add({std::string("key echo ") + place.name + ", back to back, us", median(back),
               median(backFloor), floorName});
    table.add({std::string("key echo ") + place.name + ", " + idleText + ", us", median(idle),
               median(idleFloor), floorName});
  }
}
VARX_TABLE_MEASURE(30, "key echo", keyEcho)

}  // namespace
}  // namespace varx::bench
