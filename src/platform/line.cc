/*
 * A line held in memory, whose far side is played by the test. Board output waits in pending_
 * until flush moves it to sentBytes; typed bytes wait in toBoard until get takes them. Nothing
 * runs by itself: a timed carrier return happens only when carrier() is called.
 */
#include "platform/line.h"

#include "platform/clock.h"

namespace varx {

int FakeLine::open() {
  if (failOpenWith != 0) return failOpenWith;
  open_ = true;
  return 0;
}

void FakeLine::setDtr(bool on) {
  if (dtr && !on) {
    ++dtrDrops;
    if (hangUpOnDtrDrop) {
      dcd = false;
      // Cancels a scheduled return, so the carrier stays away after the hang-up.
      carrierBackAt_ = -1;
    }
  }
  bool changed = dtr != on;
  dtr = on;
  if (changed && onDtr) onDtr(on);
}

bool FakeLine::carrier() {
  if (carrierBackAt_ >= 0 && carrierClock_->millis() >= carrierBackAt_) {
    dcd = true;
    carrierBackAt_ = -1;
  }
  return dcd;
}

void FakeLine::dropCarrierFor(Clock& clock, int ms) {
  dcd = false;
  carrierClock_ = &clock;
  // Dropped at 1000 for 300 ms, it returns at the first carrier() call from 1300 on. The clock
  // must live until then.
  carrierBackAt_ = clock.millis() + ms;
}

void FakeLine::put(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
}

void FakeLine::putBytes(std::span<const std::uint8_t> bytes) {
  pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool FakeLine::putIfRoom(std::span<const std::uint8_t> bytes) {
  if (stalled) return false;
  putBytes(bytes);
  return true;
}

std::uint8_t FakeLine::get() {
  if (toBoard.empty()) return 0;
  std::uint8_t byte = toBoard.front();
  toBoard.pop_front();
  return byte;
}

void FakeLine::flush() {
  // While stalled, the bytes stay pending, so takeSent omits them.
  if (pending_.empty() || stalled) return;
  ++flushes;
  sentBytes += pending_;
  pending_.clear();
}

void FakeLine::type(std::string_view text) {
  for (char c : text) toBoard.push_back(static_cast<std::uint8_t>(c));
}

std::string FakeLine::takeSent() {
  flush();
  std::string out;
  out.swap(sentBytes);
  return out;
}

}  // namespace varx
