// The input layer: every key comes through waitKey, and the prompts and
// string utilities sit on top of it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/setting_words.h"

namespace varx {

class Board;

enum class Echo { kSecret = 0, kNormal = 1 };

// The next key, or 0 when an event ended the wait.
std::uint8_t waitKey(Board& board);
// Someone can still answer: the call goes on (or the session is the
// console's), it has not ended, and no exit is asked for.
bool callerPresent(const Board& board);
// The session is the console's.
bool atConsole(const Board& board);
// A key upper-cased, as commands compare them.
std::uint8_t upperKey(std::uint8_t key);
// A key that is already waiting, read without its echo. The sysop's
// requests raised meanwhile stay for the command loop.
std::uint8_t readKeyQuietly(Board& board);

// Reads a line of at most `maxLength` characters. An empty answer takes
// `defaultText` when one is given (not null).
std::string askLine(Board& board, std::string_view prompt, int maxLength, bool questionRule,
                    Echo echo, const char* defaultText);
std::string askString(Board& board, std::string_view prompt, int maxLength, Echo echo);
// A default of -1 means none.
long askNumber(Board& board, std::string_view prompt, long minimum, long maximum,
               long defaultValue);

enum YesNo : int { kNo = 0, kYes = 1, kAbort = 2, kNoAnswer = 255 };
// kind 0..4 picks the choices and what Enter means.
int askYesNo(Board& board, std::string_view prompt, int kind);

// Control characters become blanks, blanks are trimmed and runs of blanks
// shrink to one.
void normalize(std::string& text);
// "%" followed by a letter of `letters` becomes the value at that position.
std::string expandLetters(std::string_view templ, std::string_view letters,
                          const std::vector<std::string>& values);

}  // namespace varx
