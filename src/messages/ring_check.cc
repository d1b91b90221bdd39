#include "messages/ring_check.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "board/board.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"

namespace varx {

namespace {

// The longest number text a reader keeps.
constexpr std::size_t kNumberChars = 30;

// The number of the message whose start byte is at `at`, or 0 when the
// bytes after it are no header: a number is decimal digits and a NUL.
std::uint32_t numberAt(std::span<const std::uint8_t> ring, std::size_t at) {
  const std::size_t length = ring.size();
  std::uint32_t number = 0;
  for (std::size_t i = 0; i <= kNumberChars; ++i) {
    std::uint8_t c = ring[(at + 3 + i) % length];
    if (c == 0) return i > 0 ? number : 0;
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return 0;
}

}  // namespace

RingSurvey surveyRing(Board& board) {
  RingSurvey survey;
  RecordFile& file = board.messages.msgFile.file;
  std::vector<std::uint8_t> ring(static_cast<std::size_t>(std::max<std::int64_t>(file.size(), 0)));
  if (ring.empty() || !file.readAt(0, ring)) return survey;
  const std::size_t length = ring.size();
  for (std::size_t at = 0; at < length; ++at) {
    if (ring[at] != kStartByte) continue;
    std::uint32_t number = numberAt(ring, at);
    if (number == 0) {
      ++survey.damaged;
      continue;
    }
    survey.headers.push_back({static_cast<std::uint32_t>(at), number, ring[(at + 1) % length]});
    survey.highest = std::max(survey.highest, number);
  }
  return survey;
}

std::optional<std::string> ringProblem(const RingSurvey& survey) {
  // A sound ring has a header at every start byte but one torn by a stop in
  // the middle of a write; even a new one holds message 1.
  const long whole = static_cast<long>(survey.headers.size());
  if (whole > 0 && survey.damaged <= whole) return std::nullopt;
  char text[320];
  std::snprintf(text, sizeof text,
                "msg.dat is damaged (%ld messages, %ld damaged headers): put back a copy, or "
                "remove it and start varx with -c for an empty message base",
                whole, survey.damaged);
  return std::string(text);
}

bool msgTabAgrees(const Board& board, const RingSurvey& survey) {
  const ConfigRecord& config = board.settings.config;
  if (survey.highest != config.newestMessage) return false;
  const std::vector<RingSurvey::Header>& headers = survey.headers;
  const long last = lastSlot(board);
  for (long slot = 0; slot <= last; ++slot) {
    const MsgTabEntry& entry = board.messages.msgTab.entries[static_cast<std::size_t>(slot)];
    if (entry.room >= kMaxRooms) return false;
    if (entry.deleted()) continue;
    auto found = std::lower_bound(
        headers.begin(), headers.end(), entry.location,
        [](const RingSurvey::Header& h, std::uint32_t offset) { return h.offset < offset; });
    if (found == headers.end() || found->offset != entry.location ||
        found->number != config.msgTabBase + static_cast<std::uint32_t>(slot) ||
        found->room != entry.room)
      return false;
  }
  return true;
}

}  // namespace varx
