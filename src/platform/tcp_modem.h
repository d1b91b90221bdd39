// A Hayes-compatible modem whose telephone line is TCP. The board talks to
// it as to a modem on a serial port (AT commands, result codes, DCD, RI,
// DTR); callers reach it with a telnet client. Everything is non-blocking
// and moves forward whenever the board looks at the line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call.h"
#include "platform/caller_policy.h"
#include "platform/line.h"
#include "platform/listener.h"

namespace varx {

class Clock;

// A number the modem can dial: ATD <number> connects to `address`.
struct PhoneEntry {
  std::string number;
  std::string address;  // host:port
  bool telnet = true;
};

// One way into the line.
struct ListenerEntry {
  enum class Kind { kTelnet, kSsh, kWeb };
  Kind kind = Kind::kTelnet;
  // host:port ([v6]:port for IPv6).
  std::string address;
};

struct SshSettings {
  // Host key files named in ports.vrx; without any, the keys made in
  // `keyDirectory` at the first start.
  std::vector<std::string> hostKeys;
  std::string keyDirectory = ".";
  // A caller who has not asked for the shell by then is cut off.
  int handshakeMs = 15000;
};

struct WebSettings {
  // The folder of the page's files (index.html, varx.js, varx.css,
  // xterm.js, xterm.css); empty for the one this build serves.
  std::string pageDir;
  // #WEB_ORIGIN: pages elsewhere that may open the call, as
  // scheme://host[:port]. The page's own host always may.
  std::vector<std::string> origins;
  // #WEB_TLS: serve https and wss with this certificate and key.
  std::string certFile;
  std::string keyFile;
  // A connection that has not become a call by then is dropped.
  int upgradeMs = 5000;
};

struct TcpModemSettings {
  // Where telnet callers connect when `listeners` is empty.
  std::string listenAddress = "127.0.0.1:2323";
  // Telnet on the TCP connections, or raw bytes.
  bool telnet = true;
  // The speed the CONNECT result code reports.
  long connectSpeed = 9600;
  std::vector<PhoneEntry> phoneBook;
  std::vector<ListenerEntry> listeners;
  // Limits per caller's address.
  CallerLimits limits;
  CharsetChoice charset = CharsetChoice::kAuto;
  SshSettings ssh;
  WebSettings web;
};

// The listener for `spec`.
std::unique_ptr<Listener> makeListener(const ListenerEntry& entry,
                                       const TcpModemSettings& settings);

// The text a caller gets while the line is taken.
inline constexpr std::string_view kBusyText = "\r\nThe line is busy. Please call again later.\r\n";

class TcpModem final : public Line {
 public:
  TcpModem(Clock& clock, TcpModemSettings settings);
  ~TcpModem() override;
  TcpModem(const TcpModem&) = delete;
  TcpModem& operator=(const TcpModem&) = delete;

  int open() override;
  // The port closes; the modem keeps its call and goes on listening, as a
  // modem does while the board gives the port to another program.
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::string error() const override { return error_; }

  void setSpeed(long bitsPerSecond) override { speed_ = bitsPerSecond; }
  void setFormat(int format, int stopBits) override { (void)format, (void)stopBits; }
  void setDtr(bool on) override;

  void put(std::uint8_t byte) override;
  void putBytes(std::span<const std::uint8_t> bytes) override;
  std::uint8_t get() override;
  bool received() override;
  bool sent() override;
  bool room() override;
  bool putIfRoom(std::span<const std::uint8_t> bytes) override;
  bool carrier() override;
  bool ring() override;
  Look look() override;
  int wordsPerLook() override;
  void flush() override;
  void addPollFds(std::vector<pollfd>& fds) override;
  int nextWakeMs() override;
  std::vector<int> descriptors() const override;
  void setTransparent(bool on) override;
  CallFacts callFacts() const override;
  void readyForCall() override { resting_ = false; }
  void noteFailedLogin() override;
  std::vector<std::string> takeRefusals() override;

  // The port a listener listens on (useful when it was asked for port 0).
  int boundPort(std::size_t listener = 0) const;

  struct Lingering {
    std::unique_ptr<Call> call;
    std::int64_t until;
  };

 private:
  enum class State { kIdle, kOffHook, kRinging, kDialing, kOnline, kOnlineCommand };
  // Result codes.
  static constexpr int kOk = 0;
  static constexpr int kRing = 2;
  static constexpr int kNoCarrier = 3;
  static constexpr int kError = 4;
  static constexpr int kBusy = 7;
  // Where the command interpreter is in a command line.
  enum CommandPhase { kWaitA = 0, kWaitT, kCollect, kOverflow };
  struct Profile {
    bool echo = false;
    bool verbose = false;
    bool quiet = false;
    int resultLevel = 4;  // ATX
    int dcdMode = 1;      // AT&C
    int dtrMode = 2;      // AT&D
    std::uint8_t s[32] = {};
  };

  static Profile factoryProfile();
  bool connected() const;
  bool dtrAllowsCalls() const;
  bool callersWait() const;
  std::size_t pendingOutput() const;
  std::int64_t guardTime() const;

  void pump();
  // `now` is the time of the socket looks' throttles (steady microseconds).
  void acceptCallers(std::int64_t now);
  void takeCaller(std::unique_ptr<Call> call);
  void serviceCall(std::int64_t now);
  void callGone();
  void serviceDial(std::int64_t now);
  void serviceRing(std::int64_t now);
  void serviceEscape(std::int64_t now);
  void serviceLingering(std::int64_t now);
  void watchEscape(std::uint8_t byte, std::int64_t now);
  void watchEscape(std::span<const std::uint8_t> bytes, std::int64_t now);
  static bool worthLooking(std::int64_t foundEmptyAt, std::int64_t now);

  // The command interpreter (tcp_modem_commands.cc).
  static char upperAt(std::string_view line, std::size_t at);
  void commandByte(std::uint8_t byte);
  void execute(std::string_view commands);
  // One command of a command line at `at`; false when the line ends in an
  // error. Clears `reply` when the command gives its own result.
  bool executeOne(std::string_view line, std::size_t& at, bool& reply);
  bool ampersand(std::string_view line, std::size_t& at);
  bool setRegister(std::string_view line, std::size_t& at);
  void showInformation(int which);
  void showProfile();
  void infoLine(std::string_view text);

  void result(int code);
  void resultWithText(int code, std::string_view text);
  void connectResult();
  void answer();
  void dial(std::string_view number);
  void dialNext();
  // Ends the call; `code` is the result to report, or -1 for none.
  void hangUp(int code);
  // Says `farewell`, then drains and closes the call in the background.
  void linger(std::unique_ptr<Call> call, std::string_view farewell);
  // The caller's data for the board, in CP437.
  void takeData(const std::string& data);
  bool translating() const;

  Clock& clock_;
  TcpModemSettings settings_;
  bool open_ = false;
  std::string error_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  long speed_ = 2400;
  bool dtr_ = false;

  State state_ = State::kIdle;
  Profile stored_;
  Profile current_;
  std::unique_ptr<Call> call_;
  // The caller's UTF-8 on its way to the board, when the call speaks it.
  Utf8Decoder decoder_;
  bool transparent_ = false;

  // Toward the board: result codes, echo and the caller's data.
  std::string toBoard_;
  std::size_t toBoardAt_ = 0;
  // From the board, before telnet encoding.
  std::string fromBoard_;

  std::string commandLine_;
  int commandPhase_ = 0;
  std::string lastCommand_;

  std::int64_t nextRingAt_ = 0;
  std::int64_t ringUntil_ = 0;
  int rings_ = 0;

  // Dialling: the addresses left to try, the socket and its deadline.
  std::vector<std::vector<std::uint8_t>> dialAddresses_;
  int dialFd_ = -1;
  bool dialTelnet_ = true;
  bool dialRefused_ = false;
  std::int64_t dialDeadline_ = 0;

  // The +++ escape: the time of the last byte from the board in data mode
  // and how many escape characters followed a quiet guard time.
  std::int64_t lastDataAt_ = 0;
  int plusCount_ = 0;
  // The escape is watched on calls the modem dialled, not on answered ones.
  bool escapeWatched_ = false;

  // After a call the line rests until the board says it is ready for the
  // next: it sees the carrier go, resets the modem (sometimes twice) and
  // logs the caller out first, and a caller put through meanwhile would be
  // hung up by a reset or land in what is left of the last session.
  bool resting_ = false;
  // After the far side hung up, what the board sends is the rest of its
  // output to the caller, not commands, until it drops DTR.
  bool deaf_ = false;
  // The board has waited on the line's descriptors (its idle loop).
  bool boardWaited_ = false;

  std::vector<Lingering> lingering_;
  CallerPolicy policy_;
  std::vector<std::string> refusals_;
  // Real time (microseconds) when the listen queue and the call's socket
  // were last found empty.
  std::int64_t listenerEmptyAt_ = -1'000'000;
  std::int64_t callEmptyAt_ = -1'000'000;
  // When a taken line last looked for callers to turn away.
  std::int64_t busyLookAt_ = -1'000'000;
};

}  // namespace varx
