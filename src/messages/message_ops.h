// What the caller does with messages: reading a room and entering a message.
#pragma once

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
  bool reply = false;
};

// Shows the current room's messages as `options` choose them.
void showMessages(Board& board, const ReadOptions& options);
// Enters a message in the current room.
void makeMessage(Board& board, const EntryOptions& options);
// Messages the current user has entered in room `slot` since logging in.
int messagesEnteredInRoom(Board& board, int slot);

}  // namespace varx
