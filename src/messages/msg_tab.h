// Finding, filling and moving the slots of msgTab, the index of the message
// ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/message_slots.h"
#include "board/msg_tab_state.h"

namespace varx {

class Board;
struct MessageBuffer;

// The slot of message `number`: number - msgTabBase, or -1 below the table
// (with debug mode on the console says so). Numbers above the table give
// their would-be slot; callers check it against lastSlot().
long slotOfNumber(Board& board, std::uint32_t number);

// What an index entry is made of: the header's place, room and attribute
// bytes, and the values of its fields (each cut to its kept length).
struct IndexedHeader {
  std::uint32_t location = 0;
  std::uint8_t room = 0;
  std::uint8_t attribute = 0;
  std::string_view author, copyOf, forward, group, sourceId, originNode, recipient, destNode, hold;
};

// Fills the slot of message `number` from the header in `message`. Numbers
// without a slot are left out.
void indexMessage(Board& board, std::uint32_t number, const MessageBuffer& message);
// The entry of message `number` with `header`, and putting it in the slot
// of `number`: indexMessage without the rooms-from-messages repair, for a
// header whose values do not stay where they are until it has a slot.
void indexEntry(const Board& board, std::uint32_t number, const IndexedHeader& header,
                MsgTabEntry& entry);
void setEntry(Board& board, std::uint32_t number, const MsgTabEntry& entry);
// Gives a copy's entry the copied message's hashes, source id and mail,
// group-only and held flags, when that message is still indexed.
void copyAttributes(Board& board, std::size_t slot);
// Drops `count` slots from the bottom; msgTabBase rises by `count`. With
// `adjustCounts` the per-room counts of the dropped messages are lowered.
void dropSlots(Board& board, std::uint32_t count, bool adjustCounts);
// Moves the entries up by `count` slots, making room below, and lowers
// msgTabBase by `count`; the slots opened at the bottom are marked deleted
// until they are indexed.
void raiseSlots(Board& board, std::uint32_t count);

}  // namespace varx
