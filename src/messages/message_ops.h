// What the caller does with messages: reading a room, entering a message, and
// the aide actions pull, mark, insert and release.
#pragma once

#include <cstdint>
#include <string_view>

#include "messages/editor.h"

#include "board/message_ops_state.h"

namespace varx {

class Board;

// Which messages a Read command walks, and how.
struct ReadOptions {
  enum Range { kNew, kAll, kOld };
  Range range = kNew;
  bool reverse = false;  // newest first
  bool verbose = false;  // full headers
  // Filters.
  bool exclusive = false;  // private mail only
  bool limited = false;    // group-only messages only
  bool publicOnly = false;
  bool byUser = false;
  bool wordSearch = false;
};

// The kind of message an Enter command makes.
struct EntryOptions {
  bool privateMail = false;
  bool groupOnly = false;
  bool fileLinked = false;
  bool useAborted = false;  // the text of the last aborted entry again
  // An answer to the message in the working buffer (its author, its node).
  bool reply = false;
  // The message whose reply-sent bit a saved reply sets: the one answered,
  // or the copy it was read through.
  std::uint32_t replyNumber = 0;
};

// Shows the current room's messages as `options` choose them.
void showMessages(Board& board, const ReadOptions& options);
// Enters a message in the current room; true when one was written.
bool makeMessage(Board& board, const EntryOptions& options);
// Messages the current user has entered in room `slot` since logging in.
int messagesEnteredInRoom(Board& board, int slot);
// Marks the current room as holding mail for the account `name`.
void noteLogMessage(Board& board, std::string_view name);

// The aide actions. Pull moves message `number` to Dump>; Mark remembers it
// for Insert and toggles the release of a held message; Insert places a copy
// of the marked message in the current room; Release is Mark's toggle.
void pullMessage(Board& board, std::uint32_t number);
void markMessage(Board& board, std::uint32_t number);
void insertMessage(Board& board);
void releaseMessage(Board& board, std::uint32_t number);
// Writes a copy of message `number` into room `room`; false when it could
// not be written.
bool copyMessage(Board& board, std::uint32_t number, int room);

}  // namespace varx
