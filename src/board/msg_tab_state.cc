/*
 * Converts index entries to and from their stored bytes, and three of their flags to and from a
 * message's attribute byte. Encoding and decoding run through one layout template, so a changed
 * offset applies to both.
 */
#include "board/msg_tab_state.h"

#include <algorithm>

#include "board/byte_codec.h"

namespace varx {

std::uint8_t MsgTabEntry::attribute() const {
  return static_cast<std::uint8_t>((received ? kAttrReceived : 0) | (replied ? kAttrReplied : 0) |
                                   (released ? kAttrReleased : 0));
}

// Other bits are dropped: after 0x85, attribute() gives 0x05.
void MsgTabEntry::setAttribute(std::uint8_t attribute) {
  received = (attribute & kAttrReceived) != 0;
  replied = (attribute & kAttrReplied) != 0;
  released = (attribute & kAttrReleased) != 0;
}

// The 21-byte layout of an entry, for both directions.
template <class Io, class Entry>
void msgTabLayout(Io& io, Entry& e) {
  io.flag(0, 0, e.mail);
  // Bit places differ from the attribute byte's: received is bit 1 here, bit 0 there.
  io.flag(0, 1, e.received);
  io.flag(0, 2, e.replied);
  io.flag(0, 3, e.held);
  io.flag(0, 4, e.released);
  io.flag(0, 5, e.groupOnly);
  io.flag(1, 0, e.copy);
  io.flag(1, 1, e.netMail);
  io.u32(2, e.location);
  io.u16(6, e.copyDistance);
  io.u8(8, e.room);
  io.u16(9, e.toHash);
  io.u16(11, e.authorHash);
  io.u16(13, e.forwardHash);
  io.u32(15, e.sourceId);
  io.u16(19, e.originHash);
}

void MsgTabEntry::encode(std::span<std::uint8_t, kSize> out) const {
  // Clears the bits that no flag uses, so they do not keep what the buffer held.
  std::fill(out.begin(), out.end(), 0);
  codec::Writer writer(out);
  msgTabLayout(writer, *this);
}

MsgTabEntry MsgTabEntry::decode(std::span<const std::uint8_t, kSize> in) {
  MsgTabEntry e;
  codec::Reader reader(in);
  msgTabLayout(reader, e);
  return e;
}

}  // namespace varx
