// ports.vrx: what the board's serial ports COM1 to COM4 are on this machine
// (a TCP modem with its telnet and SSH listeners, or a serial device), the
// modem's phone book and the TCP modem's settings, the line that stands for the port #MDATA names,
// and what the speaker is.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/speaker.h"
#include "platform/tcp_modem.h"

namespace varx {

class Clock;

struct PortEntry {
  // A TCP modem with its listeners, or a serial device.
  enum class Kind { kNone, kTcp, kSerial };
  Kind kind = Kind::kNone;
  // The first listener's HOST:PORT, or the serial device.
  std::string address;
  // The TCP modem's ways in, one for each #COMn tcp, ssh or web line.
  std::vector<ListenerEntry> listeners;
  bool telnet = true;
  long connectSpeed = 9600;
  CharsetChoice charset = CharsetChoice::kAuto;
  // #SSH_HOSTKEY files.
  std::vector<std::string> hostKeys;
  // #WEB_PAGE, #WEB_ORIGIN and #WEB_TLS.
  WebSettings web;
  // #CALLS_PER_MINUTE, #FAILED_LOGINS, #REFUSE_MINUTES, #DENY, #LIMIT_LOCAL.
  CallerLimits limits;
};

// #SPEAKER none | wav FILE | console
struct SpeakerEntry {
  enum class Kind { kNone, kWav, kConsole };
  Kind kind = Kind::kNone;
  std::string file;  // the WAV file
  int line = 0;      // where it was set, for warnings
};

struct PortSettings {
  std::array<PortEntry, 4> ports;
  std::vector<PhoneEntry> phoneBook;
  SpeakerEntry speaker;
  // One "Ports.vrx (line) Warning: ..." line for each line that was not
  // understood.
  std::string warnings;
};

// The settings when there is no ports.vrx: COM1 is a TCP modem on
// 127.0.0.1:2323.
PortSettings defaultPortSettings();
PortSettings parsePortSettings(std::string_view text);
// Reads `path`; a missing file gives the defaults.
PortSettings readPortSettings(const std::string& path);

// The speaker ports.vrx asks for; a relative WAV file is in `home`. One that
// cannot be had is silent, with a warning added to `settings.warnings`.
std::unique_ptr<Speaker> makeSpeaker(PortSettings& settings, const std::string& home);

// The line for one port, or nullptr for a port that is not set up.
std::unique_ptr<Line> makePortLine(const PortSettings& settings, int port, Clock& clock);

// The board's serial port: whichever line ports.vrx makes of the port that
// is opened. The lines of the ports are made when first opened and kept.
class PortLine final : public Line {
 public:
  PortLine(PortSettings settings, Clock& clock);

  void selectPort(int port) override;
  std::string takeNotices() override;
  int open() override;
  void close() override;
  bool isOpen() const override;
  std::string error() const override;

  void setSpeed(long bitsPerSecond) override;
  void setFormat(int format, int stopBits) override;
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
  void readyForCall() override;
  std::vector<int> descriptors() const override;
  void setTransparent(bool on) override;
  CallFacts callFacts() const override;
  void noteFailedLogin() override;
  std::vector<std::string> takeRefusals() override;

 private:
  Line* current() const { return open_ ? lines_[port_ - 1].get() : nullptr; }

  PortSettings settings_;
  Clock& clock_;
  int port_ = 1;
  bool open_ = false;
  std::string error_;
  std::array<std::unique_ptr<Line>, 4> lines_;
};

}  // namespace varx
