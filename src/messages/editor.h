// The message editor: collects a message text line by line into the working
// message buffer, wrapping words on the caller's screen while storing only the
// caller's own line ends, and offers the Entry-command menu when the caller
// ends the text. Also the text clean-ups applied after a save.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "board/message_ops_state.h"

namespace varx {

class Board;
struct MessageState;

// What enterText and entryMenu answer.
enum EntryResult : int { kEntryContinue = -1, kEntryAbort = 0, kEntrySave = 1 };

// Collects the text of the working message buffer; with `fromBuffer` the
// text already there is shown and extended. 1 when the caller saved a text
// holding at least one printable character, 0 otherwise.
int enterText(Board& board, bool fromBuffer);
// The Entry-command menu. `limit` is the most characters the text may hold.
int entryMenu(Board& board, std::string& text, std::size_t limit, bool soundUsed);
// The header lines of the message being entered.
void showEntryHeader(Board& board);

// The most characters a text may hold: #MAXTEXT - 1, within the text area.
std::size_t textLimit(const Board& board);

// The Find & Replace (`confirm`) and Replace commands: one occurrence per
// command.
void findAndReplace(Board& board, std::string& text, std::size_t limit, bool confirm);
// Searches `text` before `end` backwards for `wanted` without regard to case.
// Without `confirm` the last occurrence is the answer; with it the caller
// picks one, from the last towards the first.
std::optional<std::size_t> findTextBackward(Board& board, std::string_view text,
                                            std::string_view wanted, std::size_t end, bool confirm);

struct WordCount {
  int lines = 0;
  int words = 0;
  int characters = 0;
};
WordCount wordCount(std::string_view text);
// The Word count command.
void countWords(Board& board, std::string_view text);

// At least `percent` per cent of the letters before the first sound string
// are capitals.
bool mostlyCapitals(std::string_view text, int percent);
// Rewrites the letters in sentence case; colour codes and sound strings are
// no letters of the text and stay as they are.
void sentenceCase(std::string& text);
// The text's characters, without a terminator. False when the write failed.
bool writeTextFile(std::string_view text, std::FILE* file);

// Forgets the text of the last aborted entry (login and logout).
void discardAbortedText(Board& board);
// Keeps the working buffer's text as the aborted message, for
// .Enter Old-message.
void keepAbortedText(MessageState& messages);

}  // namespace varx
