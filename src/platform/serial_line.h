// A real serial port through termios, for a real modem: DCD, RI and DTR
// through the modem-control ioctls. A device without modem lines (a
// pseudo-terminal, a socat pty pair) still works: its carrier is "the far
// side is there", and a hang-up shows as the end of its input.
#pragma once

#include <cstdint>
#include <string>

#include "platform/line.h"

namespace varx {

class SerialLine final : public Line {
 public:
  explicit SerialLine(std::string device) : device_(std::move(device)) {}
  ~SerialLine() override { close(); }
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  int open() override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  std::string error() const override { return error_; }

  void setSpeed(long bitsPerSecond) override;
  void setFormat(int format, int stopBits) override;
  void setDtr(bool on) override;

  void put(std::uint8_t byte) override;
  std::uint8_t get() override;
  bool received() override;
  bool sent() override;
  bool room() override;
  bool carrier() override;
  bool ring() override;
  void flush() override;
  void addPollFds(std::vector<pollfd>& fds) override;
  std::vector<int> descriptors() const override;
  CallFacts callFacts() const override {
    CallFacts facts;
    facts.kind = CallKind::kSerial;
    return facts;
  }

  // The device answered the modem-control ioctls.
  bool hasModemLines() const { return modemLines_; }

 private:
  void readIn();
  int modemBits();

  std::string device_;
  std::string error_;
  int fd_ = -1;
  bool modemLines_ = false;
  // Without modem lines: the far side closed its end.
  bool hungUp_ = false;
  std::string in_;
  std::size_t inAt_ = 0;
  std::string out_;
};

}  // namespace varx
