// The line to the caller, measured: output from printText through the TCP
// modem to a loopback client, and, against the real varx binary, the round
// trip of a key at the command prompt (beside a bare TCP echo server in the
// same run), the time from connect to the welcome text, and the cost of an
// idle board that listens.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_home.h"
#include "board/board.h"
#include "io/output.h"
#include "platform/tcp_modem.h"
#include "tests/support/telnet_peer.h"

namespace {

namespace fs = std::filesystem;
using varx::Board;
using varx::test::TelnetPeer;

std::int64_t micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Waits for any new data from the caller; its arrival time in
// microseconds, or -1.
std::int64_t waitForAny(TelnetPeer& caller, int ms) {
  std::size_t had = caller.data.size();
  std::int64_t deadline = micros() + ms * 1000LL;
  while (caller.data.size() == had && !caller.closedByFarSide && micros() < deadline)
    caller.readFor(10);
  return caller.data.size() > had ? micros() : -1;
}

struct Stats {
  double median;
  double p99;
};
Stats statsOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return {0, 0};
  return {samples[samples.size() / 2],
          samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// The real board in a fresh home copied from the sample board, with its TCP
// modem on a free loopback port.
class VarxBoard {
 public:
  VarxBoard() {
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path binary = self.parent_path().parent_path() / "src" / "varx";
    port = varx::test::quietPort();
    std::ofstream(home_.path() + "/ports.vrx") << "#COM1 tcp 127.0.0.1:" << port << "\n";
    pid = ::fork();
    if (pid == 0) {
      if (::chdir(home_.path().c_str()) != 0) ::_exit(126);
      std::freopen("/dev/null", "r", stdin);
      std::freopen("varx.out", "w", stdout);
      ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~VarxBoard() {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  // A caller the board has welcomed (it retries while the line is busy or
  // resting), with the time from the answered connect to the welcome text.
  std::unique_ptr<TelnetPeer> call(std::int64_t* connectToWelcome = nullptr) {
    std::int64_t deadline = micros() + 30'000'000;
    while (micros() < deadline) {
      std::int64_t start = micros();
      auto caller = std::make_unique<TelnetPeer>();
      if (caller->connect(port) && caller->waitFor("Welcome to", 20000) &&
          caller->waitFor("> ", 5000)) {
        if (connectToWelcome != nullptr) *connectToWelcome = micros() - start;
        return caller;
      }
      ::usleep(100 * 1000);
    }
    return nullptr;
  }

  int port = 0;
  pid_t pid = -1;

 private:
  // The sample with the welcome ending at the prompt, no login forced.
  varx::bench::BenchHome home_{{{"#FORCELOGIN", "0"}}};
};

void BM_PrintTextThroughTcpModem(benchmark::State& state) {
  varx::RealClock clock;
  varx::HeadlessConsole console;
  varx::SilentSpeaker speaker;
  varx::TcpModem modem(clock, {"127.0.0.1:0", true, 9600, {}});
  if (modem.open() != 0) {
    state.SkipWithError(modem.error().c_str());
    return;
  }
  modem.setDtr(true);
  TelnetPeer peer;
  peer.connect(modem.boundPort());
  int fd = peer.fd();
  // Wait on the line as the board's idle loop does, until the call is up.
  while (!modem.carrier()) {
    std::vector<pollfd> fds;
    modem.addPollFds(fds);
    ::poll(fds.data(), fds.size(), 10);
  }
  while (modem.received()) modem.get();
  std::atomic<std::int64_t> received{0};
  std::thread reader([&] {
    char buffer[65536];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) received += n;
  });
  Board board(varx::Platform{clock, console, modem, speaker}, fs::temp_directory_path());
  board.caller.flags.onLine = 1;
  varx::setRouting(board);
  board.devices.modem.writeCheck = 40;
  const char* text = "The quick brown fox jumps over the lazy dog. 0123456789 abcdefgh\n";
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) varx::printText(board, "%s", text);
    modem.flush();
    bytes += 256 * 65;
  }
  while (!modem.sent()) ::usleep(100);
  modem.setDtr(false);
  reader.join();
  peer.close();
  state.SetBytesProcessed(bytes);
  state.counters["wire_bytes"] = static_cast<double>(received.load());
}
BENCHMARK(BM_PrintTextThroughTcpModem)->Unit(benchmark::kMillisecond);

constexpr int kEchoSamples = 300;

// Key to echo at the board's command prompt ("!" answers with its name).
void BM_KeyEchoAtPrompt(benchmark::State& state) {
  VarxBoard varx;
  std::unique_ptr<TelnetPeer> caller = varx.call();
  if (!caller) {
    state.SkipWithError("the board did not answer");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    for (int i = 0; i < kEchoSamples; ++i) {
      std::size_t from = caller->data.size();
      std::int64_t start = micros();
      caller->type("!");
      std::int64_t echoed = waitForAny(*caller, 2000);
      if (echoed < 0 || !caller->waitFor("> ", 2000, from)) {
        state.SkipWithError("no echo");
        return;
      }
      samples.push_back(static_cast<double>(echoed - start));
    }
  }
  Stats stats = statsOf(samples);
  state.counters["median_us"] = stats.median;
  state.counters["p99_us"] = stats.p99;
}
BENCHMARK(BM_KeyEchoAtPrompt)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same round trip against a bare TCP echo server.
void BM_KeyEchoBareTcp(benchmark::State& state) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener, 1);
  socklen_t size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::thread server([listener] {
    int fd = ::accept(listener, nullptr, nullptr);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[256];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, -1);
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      ::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
    }
    ::close(fd);
  });
  TelnetPeer peer;
  peer.connect(ntohs(address.sin_port));
  int fd = peer.fd();
  std::vector<double> samples;
  for (auto _ : state) {
    for (int i = 0; i < kEchoSamples; ++i) {
      char c = '!';
      std::int64_t start = micros();
      ::send(fd, &c, 1, MSG_NOSIGNAL);
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 2000);
      ::recv(fd, &c, 1, 0);
      samples.push_back(static_cast<double>(micros() - start));
    }
  }
  peer.close();
  server.join();
  ::close(listener);
  Stats stats = statsOf(samples);
  state.counters["median_us"] = stats.median;
  state.counters["p99_us"] = stats.p99;
}
BENCHMARK(BM_KeyEchoBareTcp)->Iterations(1)->Unit(benchmark::kMillisecond);

// Connect to welcome text, several calls in a row (each after the board has
// hung up the one before); the welcome itself pauses 100 ms. The first call,
// made while the board starts, is not counted.
void BM_ConnectToWelcome(benchmark::State& state) {
  VarxBoard varx;
  if (!varx.call()) {
    state.SkipWithError("the board did not answer");
    return;
  }
  ::usleep(5 * 1000 * 1000);
  std::vector<double> samples;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      std::int64_t took = 0;
      std::unique_ptr<TelnetPeer> caller = varx.call(&took);
      if (!caller) {
        state.SkipWithError("the board did not answer");
        return;
      }
      samples.push_back(static_cast<double>(took) / 1000.0);
      caller.reset();
      // The board sees the carrier go (2 s) and resets the modem.
      ::usleep(5 * 1000 * 1000);
    }
  }
  Stats stats = statsOf(samples);
  state.counters["median_ms"] = stats.median;
  state.counters["max_ms"] = *std::max_element(samples.begin(), samples.end());
}
BENCHMARK(BM_ConnectToWelcome)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU time and wakeups of a board that listens with nobody connected
// (VARX_IDLE_SECONDS, 60 by default).
void BM_IdleBoard(benchmark::State& state) {
  const char* env = std::getenv("VARX_IDLE_SECONDS");
  int seconds = env != nullptr ? std::atoi(env) : 60;
  VarxBoard varx;
  // Start-up pauses for its configuration and two modem resets.
  ::sleep(10);
  // CPU time in nanoseconds from the scheduler, and context switches.
  auto sample = [&](double& cpuMs, double& switches) {
    std::ifstream schedstat("/proc/" + std::to_string(varx.pid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    cpuMs = ns / 1e6;
    std::ifstream status("/proc/" + std::to_string(varx.pid) + "/status");
    std::string line;
    switches = 0;
    while (std::getline(status, line))
      if (line.find("ctxt_switches:") != std::string::npos)
        switches += std::stod(line.substr(line.find(':') + 1));
  };
  double cpu0, sw0, cpu1, sw1;
  for (auto _ : state) {
    sample(cpu0, sw0);
    ::sleep(static_cast<unsigned>(seconds));
    sample(cpu1, sw1);
  }
  state.counters["cpu_ms_per_min"] = (cpu1 - cpu0) * 60.0 / seconds;
  state.counters["wakeups_per_s"] = (sw1 - sw0) / seconds;
}
BENCHMARK(BM_IdleBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
