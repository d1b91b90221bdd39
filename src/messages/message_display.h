// Showing one message: found by its number (through the copies that stand
// for it), tested, read from msg.dat into the working buffer, its header
// line and its text shown; and saving the message shown to a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varx {

class Board;
struct MessageBuffer;
struct ReadFilter;

// How the current read shows messages.
struct DisplayOptions {
  bool verbose = false;
  // The read's filter (by user, one group), or null.
  const ReadFilter* filter = nullptr;
  // A word search: only messages whose text holds it; empty for none.
  std::string_view word;
};

// What showing one message found.
struct ShownMessage {
  std::uint32_t number = 0;    // the message asked for (a copy, perhaps)
  std::uint32_t original = 0;  // the message whose header and text it has
  bool throughCopy = false;
  bool shown = false;
};

// Copies are followed this many levels deep at most.
inline constexpr int kMaxCopyDepth = 20;

// Shows message `number` when it is there and the current user may see it.
// The working buffer then holds it (with the copy's attribute byte when it
// was shown through a copy).
ShownMessage showMessageNumber(Board& board, std::uint32_t number, const DisplayOptions& options);
// The header line of the message in the working buffer.
void showMessageHeader(Board& board, const ShownMessage& shown, bool verbose);
// A message text, wrapped at the caller's width; form feed and escape end
// the word they are in.
void showMessageText(Board& board, std::string_view text);

// The number of the message that copy `number` stands for, followed through
// at most kMaxCopyDepth copies; 0 when there is none to show.
std::uint32_t copiedMessage(const Board& board, std::uint32_t number);

// Appends the message in the working buffer to the file at `path` (a path
// as a setting names one). Tells the caller when it cannot.
void saveMessageToFile(Board& board, const std::string& path);

}  // namespace varx
