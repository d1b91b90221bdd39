// The serial line: what the board's serial driver can do with one port,
// whatever stands behind it (a modem emulator on TCP, a real serial device,
// or a scripted caller in tests). Every operation is non-blocking.
#pragma once

#include <poll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call.h"

namespace varx {

class Clock;

class Line {
 public:
  virtual ~Line() = default;

  // 0 opened, 2 nothing answers (device missing, address in use).
  virtual int open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Why the last open failed, for the console.
  virtual std::string error() const { return {}; }
  // Which port of the port table (1..4) the next open() opens.
  virtual void selectPort(int port) { (void)port; }
  // Messages for the console that came up while the line was set up (a bad
  // line in its setting file); empty once taken.
  virtual std::string takeNotices() { return {}; }

  virtual void setSpeed(long bitsPerSecond) = 0;
  // Format index 0..4 of the line-format table and the number of stop bits.
  virtual void setFormat(int format, int stopBits) = 0;
  virtual void setDtr(bool on) = 0;

  // Queues one byte for sending; sent on the next flush or when the queue
  // fills.
  virtual void put(std::uint8_t byte) = 0;
  // Queues a run of bytes, as put() of each in turn would.
  virtual void putBytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) put(byte);
  }
  // The next received byte, or 0 when none is waiting.
  virtual std::uint8_t get() = 0;
  virtual bool received() = 0;
  // The transmit queue is empty.
  virtual bool sent() = 0;
  // The transmit queue can take another byte.
  virtual bool room() = 0;
  // Queues a run that the queue takes for sure (room() would say yes, and
  // do nothing else, before each of its bytes); false, with nothing queued,
  // when room() must be asked as the run goes.
  virtual bool putIfRoom(std::span<const std::uint8_t> bytes) {
    (void)bytes;
    return false;
  }
  virtual bool carrier() = 0;
  virtual bool ring() = 0;
  // received() and carrier() at once: the board asks both between any two
  // words of its output, and a line may answer them from one look.
  struct Look {
    bool received = false;
    bool carrier = false;
  };
  virtual Look look() { return {received(), carrier()}; }
  // How many of those looks between words one real look stands for. A line
  // whose output runs far ahead of the caller (a socket) answers more than
  // one, so that a screen of text asks it every few lines, not once a word;
  // a line that may drain at the caller's speed answers 1.
  virtual int wordsPerLook() { return 1; }

  // Pushes queued output to the far side. The board calls this before it
  // waits, so that a screen of text leaves in a few writes.
  virtual void flush() = 0;
  // Descriptors whose readiness means the line has something to do.
  virtual void addPollFds(std::vector<pollfd>& fds) { (void)fds; }
  // Milliseconds until the line has something to do by its own clock (a
  // ring, the end of a rest between calls), or -1 when only its descriptors
  // can wake it. The board's idle wait never sleeps past it.
  virtual int nextWakeMs() { return -1; }
  // The board waits at its command prompt with nobody on line: done with
  // the last call, ready for the next. A line that rests between calls
  // puts the next caller through only now.
  virtual void readyForCall() {}
  // Descriptors the next caller's program may inherit; the program runner
  // closes everything else.
  virtual std::vector<int> descriptors() const { return {}; }
  // While a transfer program has the line, the caller's bytes come through
  // as they were sent: no folding of CR LF or CR NUL into one Enter.
  virtual void setTransparent(bool on) { (void)on; }
  // What is known of the call on line (how it came, its character set and
  // window size); the defaults while nobody is on line.
  virtual CallFacts callFacts() const { return {}; }
  // A login of the caller on line failed: the line's limits per address
  // count it.
  virtual void noteFailedLogin() {}
  // The callers the line refused since the last look, each "address
  // (why)", for the trap log.
  virtual std::vector<std::string> takeRefusals() { return {}; }
};

// A line with a scripted far side, for tests. What the board sends collects
// in `sentBytes`; what the caller types waits in `toBoard`.
class FakeLine final : public Line {
 public:
  int open() override;
  void selectPort(int port) override { selectedPort = port; }
  std::string takeNotices() override {
    std::string out;
    out.swap(notices);
    return out;
  }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::string error() const override { return openError; }
  void setSpeed(long bitsPerSecond) override { speed = bitsPerSecond; }
  void setFormat(int format, int stopBits) override {
    this->format = format;
    this->stopBits = stopBits;
  }
  void setDtr(bool on) override;

  void put(std::uint8_t byte) override;
  void putBytes(std::span<const std::uint8_t> bytes) override;
  std::uint8_t get() override;
  bool received() override { return !toBoard.empty(); }
  bool sent() override { return pending_.empty(); }
  bool room() override { return !stalled; }
  bool putIfRoom(std::span<const std::uint8_t> bytes) override;
  bool carrier() override;
  bool ring() override { return ri; }
  void flush() override;
  int nextWakeMs() override { return wakeInMs; }
  CallFacts callFacts() const override { return facts; }
  int wordsPerLook() override { return lookEvery; }

  // The caller's side.
  void type(std::string_view text);
  // Everything the board sent since the last call.
  std::string takeSent();
  // The carrier goes away and comes back `ms` later by `clock`.
  void dropCarrierFor(Clock& clock, int ms);
  // Called whenever DTR changes, so a test can follow the modem control.
  std::function<void(bool on)> onDtr;

  std::string sentBytes;
  std::deque<std::uint8_t> toBoard;
  bool dcd = false;
  bool ri = false;
  bool dtr = false;
  // When set the transmit queue never drains (a stuck modem).
  bool stalled = false;
  int failOpenWith = 0;
  std::string openError;
  long speed = 0;
  int format = 0;
  int stopBits = 1;
  int flushes = 0;
  int dtrDrops = 0;
  // A caller hangs up when DTR drops, as a modem would.
  bool hangUpOnDtrDrop = true;
  int selectedPort = 0;
  std::string notices;
  // What nextWakeMs answers: a timer of the far side's own.
  int wakeInMs = -1;
  // What callFacts answers.
  CallFacts facts;
  // What wordsPerLook answers.
  int lookEvery = 1;

 private:
  bool open_ = false;
  std::string pending_;
  Clock* carrierClock_ = nullptr;
  std::int64_t carrierBackAt_ = -1;
};

}  // namespace varx
