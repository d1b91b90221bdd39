// Callers by SSH against callers by telnet, each pair in one run: the
// round trip of a key at the real board's prompt, the time from connecting
// to the first prompt, and ZMODEM download throughput through the TCP
// modem (sz on the board's side, relayed as the program runner relays it;
// rz on the caller's, behind telnet or the OpenSSH client).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_home.h"
#include "platform/clock.h"
#include "platform/tcp_modem.h"
#include "transfers/transfer_caller.h"

namespace {

namespace fs = std::filesystem;
using varx::test::Caller;
using varx::test::TelnetPeer;
using varx::test::TransferCaller;

std::int64_t micros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A directory of its own for one side of a transfer.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (fs::temp_directory_path() / "varx-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~WorkDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The real board, from the sample, with a telnet and an SSH listener on
// COM1 and no login forced, so that a key has an answer at once.
class TwoListenerBoard {
 public:
  TwoListenerBoard() {
    fs::path binary =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "varx";
    telnetPort = varx::test::quietPort();
    while (sshPort == 0 || sshPort == telnetPort) sshPort = varx::test::quietPort() + 1;
    std::ofstream(home_.path() + "/ports.vrx")
        << "#COM1 tcp 127.0.0.1:" << telnetPort << "\n#COM1 ssh 127.0.0.1:" << sshPort << "\n";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(home_.path().c_str()) != 0) ::_exit(126);
      std::freopen("/dev/null", "r", stdin);
      std::freopen("varx.out", "w", stdout);
      ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TwoListenerBoard() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // A call that has reached the first prompt (the board may still be
  // starting, or resting after the last call), with the time it took from
  // the connect.
  bool call(Caller& caller, bool ssh, double* tookMs = nullptr) {
    for (std::int64_t end = micros() + 60'000'000; micros() < end;) {
      std::int64_t start = micros();
      bool dialled = ssh ? caller.dialSsh(sshPort) : caller.dial(telnetPort);
      if (dialled && caller.sees("Welcome to") && caller.sees("> ")) {
        if (tookMs != nullptr) *tookMs = static_cast<double>(micros() - start) / 1000.0;
        return true;
      }
      ::usleep(300 * 1000);
    }
    return false;
  }
  // The board sees the carrier go (2 s) and rests before the next call.
  static void betweenCalls(Caller& caller) {
    caller.hangUp();
    ::usleep(5 * 1000 * 1000);
  }

  int telnetPort = 0;
  int sshPort = 0;

 private:
  varx::bench::BenchHome home_{{{"#FORCELOGIN", "0"}}};
  pid_t pid_ = -1;
};

constexpr int kEchoSamples = 300;

// Microseconds from a key to the first byte of its answer ("!" answers
// with the IBM graphics switch), the median of many.
double keyEcho(Caller& caller) {
  TelnetPeer& peer = caller.peer();
  std::vector<double> samples;
  for (int i = 0; i < kEchoSamples; ++i) {
    std::size_t had = peer.data.size();
    std::int64_t start = micros();
    peer.type("!");
    while (peer.data.size() == had && !peer.closedByFarSide && micros() - start < 2'000'000)
      peer.readFor(10);
    samples.push_back(static_cast<double>(micros() - start));
    if (!peer.waitFor("> ", 2000, had)) return -1;
  }
  return median(samples);
}

void BM_KeyEchoSshAgainstTelnet(benchmark::State& state) {
  TwoListenerBoard board;
  double telnet = -1, ssh = -1;
  for (auto _ : state) {
    Caller byTelnet;
    if (!board.call(byTelnet, false)) break;
    telnet = keyEcho(byTelnet);
    TwoListenerBoard::betweenCalls(byTelnet);
    Caller bySsh;
    if (!board.call(bySsh, true)) break;
    ssh = keyEcho(bySsh);
  }
  if (telnet < 0 || ssh < 0) state.SkipWithError("no echo");
  state.counters["telnet_median_us"] = telnet;
  state.counters["ssh_median_us"] = ssh;
  state.counters["ssh_limit_us"] = telnet * 1.5 + 100;
}
BENCHMARK(BM_KeyEchoSshAgainstTelnet)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first prompt by libssh's client in this process: the key exchange,
// the channel, the pty and the shell, without a client program's start.
double libsshToFirstPrompt(int port) {
  std::int64_t start = micros();
  ssh_session session = ::ssh_new();
  int quiet = SSH_LOG_NOLOG;
  bool no = false;
  ::ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
  ::ssh_options_set(session, SSH_OPTIONS_PORT, &port);
  ::ssh_options_set(session, SSH_OPTIONS_USER, "bbs");
  ::ssh_options_set(session, SSH_OPTIONS_LOG_VERBOSITY, &quiet);
  ::ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &no);
  double took = -1;
  ssh_channel channel = nullptr;
  if (::ssh_connect(session) == SSH_OK &&
      ::ssh_userauth_none(session, nullptr) == SSH_AUTH_SUCCESS &&
      (channel = ::ssh_channel_new(session)) != nullptr &&
      ::ssh_channel_open_session(channel) == SSH_OK &&
      ::ssh_channel_request_pty_size(channel, "ansi-bbs", 80, 24) == SSH_OK &&
      ::ssh_channel_request_shell(channel) == SSH_OK) {
    std::string seen;
    char buffer[4096];
    while (micros() - start < 20'000'000) {
      int n = ::ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 1000);
      if (n < 0 || (n == 0 && ::ssh_channel_is_eof(channel))) break;
      seen.append(buffer, static_cast<std::size_t>(std::max(n, 0)));
      std::size_t welcome = seen.find("Welcome to");
      if (welcome != std::string::npos && seen.find("> ", welcome) != std::string::npos) {
        took = static_cast<double>(micros() - start) / 1000.0;
        break;
      }
    }
  }
  if (channel != nullptr) ::ssh_channel_free(channel);
  ::ssh_disconnect(session);
  ::ssh_free(session);
  return took;
}

// From the client's start (the OpenSSH process, its key exchange) or the
// telnet connect to the first prompt; the welcome itself pauses 100 ms.
void BM_ConnectToFirstPrompt(benchmark::State& state) {
  TwoListenerBoard board;
  std::vector<double> telnet, ssh, libssh;
  {
    Caller warmUp;  // the first call meets the board while it starts
    if (!board.call(warmUp, false)) state.SkipWithError("the board did not answer");
    TwoListenerBoard::betweenCalls(warmUp);
  }
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) {
      for (bool bySsh : {false, true}) {
        Caller caller;
        double took = 0;
        if (!board.call(caller, bySsh, &took)) {
          state.SkipWithError("the board did not answer");
          return;
        }
        (bySsh ? ssh : telnet).push_back(took);
        TwoListenerBoard::betweenCalls(caller);
      }
      libssh.push_back(libsshToFirstPrompt(board.sshPort));
      ::usleep(5 * 1000 * 1000);
    }
  }
  state.counters["telnet_median_ms"] = median(telnet);
  state.counters["ssh_median_ms"] = median(ssh);
  state.counters["ssh_max_ms"] = ssh.empty() ? 0 : *std::max_element(ssh.begin(), ssh.end());
  state.counters["libssh_median_ms"] = median(libssh);
}
BENCHMARK(BM_ConnectToFirstPrompt)->Iterations(1)->Unit(benchmark::kMillisecond);

// The board's side of a transfer: once the call is up, sz runs on a socket
// pair and the bytes move between it and the modem, as the program runner
// moves them.
class BoardSide {
 public:
  BoardSide(varx::TcpModem& modem, std::string file) : modem_(modem), file_(std::move(file)) {
    thread_ = std::thread([this] { run(); });
  }
  ~BoardSide() {
    stop_ = true;
    thread_.join();
  }

 private:
  void wait(int fd, int ms) {
    std::vector<pollfd> fds;
    modem_.addPollFds(fds);
    if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), ms);
  }
  void run() {
    while (!stop_ && !modem_.carrier()) wait(-1, 10);
    while (modem_.received()) modem_.get();
    modem_.setTransparent(true);
    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
    pid_t pid = ::fork();
    if (pid == 0) {
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(pair[1], 0), ::dup2(pair[1], 1), ::dup2(quiet, 2);
      ::execlp("sz", "sz", "-q", "-b", file_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pair[1]);
    int fd = pair[0];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string toProgram;
    char buffer[16384];
    while (!stop_ && ::waitpid(pid, nullptr, WNOHANG) != pid) {
      wait(fd, 5);
      while (modem_.received()) toProgram += static_cast<char>(modem_.get());
      if (!toProgram.empty()) {
        ssize_t put = ::send(fd, toProgram.data(), toProgram.size(), MSG_NOSIGNAL);
        if (put > 0) toProgram.erase(0, static_cast<std::size_t>(put));
      }
      if (!modem_.room()) continue;
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      for (ssize_t i = 0; i < got; ++i) modem_.put(static_cast<std::uint8_t>(buffer[i]));
      modem_.flush();
    }
    for (int i = 0; i < 200 && !modem_.sent(); ++i) wait(-1, 5);
    ::close(fd);
  }

  varx::TcpModem& modem_;
  std::string file_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_ZmodemDownload(benchmark::State& state) {
  bool ssh = state.range(0) != 0;
  WorkDir work;
  std::string bytes(2'000'000, '\xff');
  std::mt19937 random(1);
  for (std::size_t i = 0; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(random());
  work.write("down.bin", bytes);
  WorkDir mine;
  varx::RealClock clock;
  varx::TcpModemSettings settings;
  settings.listeners = {{varx::ListenerEntry::Kind::kTelnet, "127.0.0.1:0"},
                        {varx::ListenerEntry::Kind::kSsh, "127.0.0.1:0"}};
  settings.ssh.keyDirectory = work.path();
  varx::TcpModem modem(clock, settings);
  if (modem.open() != 0) {
    state.SkipWithError(modem.error().c_str());
    return;
  }
  modem.setDtr(true);
  double seconds = 0;
  for (auto _ : state) {
    BoardSide board(modem, work.file("down.bin"));
    TransferCaller caller;
    if (!(ssh ? caller.dialSsh(modem.boundPort(1)) : caller.dial(modem.boundPort(0)))) break;
    std::int64_t start = micros();
    int status = caller.runProgram({"rz", "-q", "-b", "-y"}, mine.path(), 60000);
    seconds = static_cast<double>(micros() - start) / 1e6;
    if (status != 0 || mine.read("down.bin") != bytes) state.SkipWithError("the file did not come");
    caller.hangUp();
  }
  state.counters["MB_per_s"] = static_cast<double>(bytes.size()) / 1e6 / seconds;
}
BENCHMARK(BM_ZmodemDownload)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ssh")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
