// What the message base needs from the rest of the board: the room table,
// the per-room message counts, the current user's visit marks, the room
// records and the progress bar of the configuration.
//
// STAND-IN: these forward to the record files once they are merged; until
// then they keep the message base buildable and testable on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varx {

class Board;
struct MessageBuffer;

std::uint16_t messageNameHash(std::string_view text);
// The name of room `slot` in roomTab.
std::string roomNameOfSlot(Board& board, int slot);
// Adds (delta 1) or takes away (delta -1) the message of msgTab `slot` in
// the per-room counts of its room.
void countMessageSlot(Board& board, std::size_t slot, int delta);
// Counts a message just written in `room`; `readable` when the current
// user may read it.
void countWrittenMessage(Board& board, int room, bool readable);
// Whether the current user may read the message in `message` (the header
// test of the message operations).
bool writerMayRead(Board& board, const MessageBuffer& message);
// Sets visit mark `index` of the current user.
void setVisitMark(Board& board, int index, std::uint32_t value);
// Repairs the room of a message while rooms are rebuilt from messages.
void repairRoomFromMessage(Board& board, const MessageBuffer& message);
// The progress bar of the configuration: 50 shaded cells, one filled for
// every 2 per cent. progressShow fills cells up to done / total and returns
// how many are filled.
void progressStart(Board& board);
int progressShow(Board& board, int filled, std::int64_t done, std::int64_t total);

}  // namespace varx
