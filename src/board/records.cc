/*
 * Turns each record into its fixed number of bytes and back through a single layout function per
 * type, which names every field with its offset. Encode runs the layout with a Writer over a
 * cleared buffer, decode runs it with a Reader into a default record, so both directions share one
 * set of offsets. Larger layouts call the smaller ones for their room entries and flag bytes. The
 * name hash and the sort order of the log index are here too.
 */
#include "board/records.h"

#include <algorithm>
#include <array>

#include "board/byte_codec.h"

namespace varx {

namespace {

// The value each byte enters the hash with: a..z as A..Z, and the byte 255
// as a sign-extended char did, all sixteen bits set.
constexpr std::array<std::uint16_t, 256> kHashValues = [] {
  // Filled at compile time. For example 'c' (99) becomes 99 - 97 + 65 = 67, the value of 'C';
  // bytes outside a..z other than 255 keep their own value.
  std::array<std::uint16_t, 256> values{};
  for (unsigned b = 0; b < 256; ++b)
    values[b] = static_cast<std::uint16_t>(b == 0xFF              ? 0xFFFF
                                           : b >= 'a' && b <= 'z' ? b - 'a' + 'A'
                                                                  : b);
  return values;
}();

}  // namespace

// XORs the table value of each byte, shifted left by its position modulo 8. "Ab" gives 65 ^ (66 <<
// 1) = 65 ^ 132 = 197, and so does "aB". Empty text gives 0. Equal hashes do not prove equal
// names: swapping two characters eight places apart changes nothing, and the same letter at both
// places cancels out.
std::uint16_t nameHash(std::string_view text) {
  std::uint16_t hash = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    // A zero byte ends the name, so whatever follows a terminator has no effect on the hash.
    if (byte == 0) break;
    // The shift runs 0 to 7 and starts again.
    hash ^= static_cast<std::uint16_t>(kHashValues[byte] << (i % 8));
  }
  return hash;
}

// A strict order, as std::sort needs: two unused entries, or two used ones with equal call
// numbers, are before each other in neither direction. Call 12 sorts before call 7, and a used
// entry with call 0 still sorts before an unused one.
bool logTabBefore(const LogTabEntry& a, const LogTabEntry& b) {
  bool aUsed = a.nameHash != 0, bUsed = b.nameHash != 0;
  if (aUsed != bUsed) return aUsed;
  // Here both are used or both unused, so testing one is enough.
  return aUsed && a.callNumber > b.callNumber;
}

namespace {

using codec::Reader;
using codec::Writer;

// Each layout below is run by encode (Io = Writer, R const) and by decode
// (Io = Reader).

template <class Io, class F>
void roomFlagsLayout(Io& io, std::size_t byte1, std::size_t byte2, F& f) {
  // The byte positions are parameters because a room record holds these flags at 1 and 2, a
  // roomTab entry at 3 and 4. Bit numbers are part of the stored format; bits 2, 4, 6 and 7 of the
  // second byte have no field, so they are not carried from decode to encode.
  io.flag(byte1, 0, f.inUse);
  io.flag(byte1, 1, f.publicRoom);
  io.flag(byte1, 2, f.directory);
  io.flag(byte1, 3, f.permanent);
  io.flag(byte1, 4, f.groupOnly);
  io.flag(byte1, 5, f.readOnly);
  io.flag(byte1, 6, f.downloadOnly);
  io.flag(byte1, 7, f.shared);
  io.flag(byte2, 0, f.moderated);
  io.flag(byte2, 1, f.application);
  io.flag(byte2, 3, f.uploadOnly);
  io.flag(byte2, 5, f.anonymous);
}

template <class Io, class R>
void roomLayout(Io& io, R& r) {
  io.u8(0, r.gen);
  roomFlagsLayout(io, 1, 2, r.flags);
  io.str(3, r.name);
  io.str(34, r.dirPath);
  io.str(98, r.descFile);
  io.str(111, r.applic);
  io.u8(124, r.groupGen);
  io.u8(125, r.groupNumber);
  // Reserved bytes are carried in the record, so decoding and encoding again gives them back
  // unchanged.
  io.bytes(126, r.reserved126);
  io.str(134, r.infoLine);
  io.bytes(215, r.reserved215);
}

// The flags and the visit index share byte 1, so a change to the position of one must leave room
// for the others.
template <class Io, class E>
void logRoomLayout(Io& io, E& e) {
  io.u8(0, e.gen);
  io.flag(1, 0, e.excluded);
  io.flag(1, 1, e.mailWaiting);
  io.bitField(1, 2, 5, e.visitIndex);
}

template <class Io, class L>
void logLayout(Io& io, L& l) {
  // Six strings of 31 bytes each fill 0 to 185; a change to one length would move every offset
  // after it.
  io.str(0, l.name);
  io.str(31, l.initials);
  io.str(62, l.password);
  io.str(93, l.forwardTo);
  io.str(124, l.surname);
  io.str(155, l.title);
  io.u16(186, l.defaultHall);
  io.u8(188, l.nulls);
  io.u8(189, l.width);
  io.s32(190, l.lastCall);
  io.u32(194, l.callNumber);
  io.f32(198, l.balance);
  io.bytes(202, l.groupGen);
  for (int r = 0; r < kMaxRooms; ++r) {
    // A view that starts at this room's entry, so the entry layout can count from 0: room 2 starts
    // at 266 + 2 * 3 = 272. It is a named variable because the layout takes a non-const reference.
    Io entry = io.at(266 + r * LogRoomEntry::kSize);
    logRoomLayout(entry, l.rooms[r]);
  }
  for (int v = 0; v < kMaxVisits; ++v) io.u32(1016 + v * 4, l.visit[v]);
  io.bytes(1080, l.reserved1080);
  io.u8(1082, l.screenLines);
  io.str(1083, l.termType);
  // Four flag bytes, 1093 to 1096. Bits 2, 4 and 5 of 1095 and bits 5 to 7 of 1096 have no field
  // and are written as 0.
  io.flag(1093, 0, l.inUse);
  io.flag(1093, 1, l.upperCase);
  io.flag(1093, 2, l.linefeeds);
  io.flag(1093, 3, l.expert);
  io.flag(1093, 4, l.aide);
  io.flag(1093, 5, l.tabs);
  io.flag(1093, 6, l.oldToo);
  io.flag(1093, 7, l.problemUser);
  io.flag(1094, 0, l.unlisted);
  io.flag(1094, 1, l.permanent);
  io.flag(1094, 2, l.sysop);
  io.flag(1094, 3, l.node);
  io.flag(1094, 4, l.netUser);
  io.flag(1094, 5, l.noAccounting);
  io.flag(1094, 6, l.noMail);
  io.flag(1094, 7, l.roomDescriptions);
  io.flag(1095, 0, l.dungeoned);
  io.flag(1095, 1, l.moderator);
  io.flag(1095, 3, l.autoNextHall);
  io.flag(1095, 6, l.unverified);
  io.flag(1095, 7, l.locked);
  io.flag(1096, 0, l.ibmGraphics);
  io.flag(1096, 1, l.noChat);
  io.flag(1096, 2, l.trapToFile);
  io.flag(1096, 3, l.offlineReader);
  io.flag(1096, 4, l.haveSound);
  io.bytes(1097, l.reserved1097);
}

template <class Io, class E>
void hallRoomLayout(Io& io, E& e) {
  io.flag(0, 0, e.inHall);
  io.flag(0, 1, e.window);
}

template <class Io, class H>
void hallLayout(Io& io, H& h) {
  io.str(0, h.name);
  io.u8(31, h.owner);
  io.flag(32, 0, h.inUse);
  io.flag(32, 1, h.groupOnly);
  io.flag(32, 2, h.hasDescription);
  io.u8(33, h.reserved33);
  for (int r = 0; r < kMaxRooms; ++r) {
    // Two bytes for each room slot: room 10 is at 34 + 20 = 54, and the last entry ends just
    // before 534.
    Io entry = io.at(34 + r * HallRoomEntry::kSize);
    hallRoomLayout(entry, h.rooms[r]);
  }
  io.u8(534, h.reserved534);
  io.str(535, h.descFile);
}

template <class Io, class G>
void groupLayout(Io& io, G& g) {
  io.str(0, g.name);
  io.u8(31, g.gen);
  io.str(32, g.description);
  io.flag(112, 0, g.inUse);
  io.flag(112, 1, g.lockedFromAides);
  io.flag(112, 2, g.hidden);
  io.flag(112, 3, g.defaultGroup);
  io.u8(113, g.reserved113);
}

template <class Io, class E>
void roomTabLayout(Io& io, E& e) {
  // The group number comes before the group gen here, while the room record stores the gen first
  // (124, then 125), so bytes cannot be copied across from one to the other.
  io.u8(0, e.gen);
  io.u8(1, e.groupNumber);
  io.u8(2, e.groupGen);
  roomFlagsLayout(io, 3, 4, e.flags);
  io.str(5, e.name);
}

template <class Io, class E>
void logTabLayout(Io& io, E& e) {
  // Fields are placed by offset, so the padding the compiler puts in the struct does not reach the
  // 13 stored bytes.
  io.u16(0, e.passwordHash);
  io.u16(2, e.initialsHash);
  io.u16(4, e.nameHash);
  io.s16(6, e.slot);
  io.u32(8, e.callNumber);
  io.boolean(12, e.permanent);
}

// Clearing first makes bits and bytes without a field come out as 0 instead of what the buffer
// held before. The Writer works on the caller's buffer, which must outlive it.
Writer zeroed(std::span<std::uint8_t> out) {
  std::fill(out.begin(), out.end(), 0);
  return Writer(out);
}

}  // namespace

// One encode and one decode per type, each running that type's layout.
#define VARX_RECORD_CODEC(Type, layout)                         \
  void Type::encode(std::span<std::uint8_t, kSize> out) const { \
    Writer io = zeroed(out);                                    \
    layout(io, *this);                                          \
  }                                                             \
  Type Type::decode(std::span<const std::uint8_t, kSize> in) {  \
    Type record;                                                \
    Reader io(in);                                              \
    layout(io, record);                                         \
    return record;                                              \
  }

// The layouts must be defined above this point. In encode the record is const and in decode it is
// not, which is why the layouts leave its type to be deduced.
VARX_RECORD_CODEC(RoomRecord, roomLayout)
VARX_RECORD_CODEC(LogRoomEntry, logRoomLayout)
VARX_RECORD_CODEC(LogRecord, logLayout)
VARX_RECORD_CODEC(HallRoomEntry, hallRoomLayout)
VARX_RECORD_CODEC(HallRecord, hallLayout)
VARX_RECORD_CODEC(GroupRecord, groupLayout)
VARX_RECORD_CODEC(RoomTabEntry, roomTabLayout)
VARX_RECORD_CODEC(LogTabEntry, logTabLayout)

#undef VARX_RECORD_CODEC

// Each layout ends exactly where its last field does.
static_assert(215 + 19 == RoomRecord::kSize);
static_assert(1097 + 2 == LogRecord::kSize);
static_assert(535 + 13 == HallRecord::kSize);
static_assert(113 + 1 == GroupRecord::kSize);
static_assert(5 + 31 == RoomTabEntry::kSize);
static_assert(12 + 1 == LogTabEntry::kSize);
// The room entries must end where the next field starts: 266 + 3 * 250 = 1016. Raising kMaxRooms
// stops the build here until the fixed offsets behind the array are moved too.
static_assert(266 + LogRoomEntry::kSize * kMaxRooms == 1016);
static_assert(34 + HallRoomEntry::kSize * kMaxRooms == 534);
// Sizes of whole tables, every slot included: 234 * 250 = 58,500.
static_assert(RoomRecord::kSize * kMaxRooms == 58'500);
static_assert(HallRecord::kSize * kMaxHalls == 35'072);
static_assert(GroupRecord::kSize * kMaxGroups == 7'296);
static_assert(RoomTabEntry::kSize * kMaxRooms == 9'000);

}  // namespace varx
