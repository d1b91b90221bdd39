#include "board/cron_state.h"

#include <algorithm>

#include "board/byte_codec.h"

namespace varx {

namespace {

// The 148-byte layout of an event, for both directions.
template <class Io, class Event>
void cronEventLayout(Io& io, Event& e) {
  io.u8(0, e.type);
  io.str(1, e.argument);
  io.u8(31, e.unused);
  io.bytes(32, e.quarters);
  io.bytes(128, e.days);
  io.s16(135, e.redoTime);
  io.s16(137, e.retryTime);
  io.u8(139, e.zapped);
  io.u32(140, e.lastDone);
  io.u32(144, e.lastTried);
}

}  // namespace

void CronEvent::encode(std::span<std::uint8_t, kSize> out) const {
  std::fill(out.begin(), out.end(), 0);
  codec::Writer writer(out);
  cronEventLayout(writer, *this);
}

// The reader ends the argument at its last byte: the text is never longer
// than 29.
CronEvent CronEvent::decode(std::span<const std::uint8_t, kSize> in) {
  CronEvent event;
  codec::Reader reader(in);
  cronEventLayout(reader, event);
  return event;
}

std::vector<std::uint8_t> CronTable::encode() const {
  std::vector<std::uint8_t> out(kFileSize);
  for (std::size_t i = 0; i < kSlots; ++i)
    events[i].encode(std::span<std::uint8_t, CronEvent::kSize>(out.data() + i * CronEvent::kSize,
                                                               CronEvent::kSize));
  return out;
}

namespace {

// A slot as the board writes one: a type it knows, and every quarter, day
// and the switched-off mark 0 or 1. Anything else would have the board run
// commands nobody wrote, at times nobody chose.
bool soundEvent(const CronEvent& event) {
  auto marks = [](std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b <= 1; });
  };
  bool known = event.type <= kCronLocal || event.type == kCronNoType;
  return known && marks(event.quarters) && marks(event.days) && event.zapped <= 1;
}

}  // namespace

bool CronTable::decodeSlots(std::span<const std::uint8_t> in) {
  if (in.size() != kFileSize) return false;
  std::array<CronEvent, kSlots> read;
  for (std::size_t i = 0; i < kSlots; ++i) {
    read[i] = CronEvent::decode(std::span<const std::uint8_t, CronEvent::kSize>(
        in.data() + i * CronEvent::kSize, CronEvent::kSize));
    if (!soundEvent(read[i])) return false;
  }
  events = read;
  return true;
}

}  // namespace varx
