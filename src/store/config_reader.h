// config.vrx, and the syntax that all the .vrx setting files share: keyword
// lines that begin with '#', split into words by the line tokenizer, keywords
// matched without regard to case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config_record.h"
#include "board/settings_report.h"
#include "io/output.h"
#include "platform/setting_words.h"
#include "platform/text.h"

namespace varx {

class Board;

// What reading a setting file came to. On kAbort the reader has shown its
// message and "Fatal configuration error. Aborting."; the caller ends the
// program with kConfigAbortStatus. On kMissing the reader has said which
// file it could not find; the caller ends the program with the file's status
// (kConfigMissingStatus for config.vrx, 1 for the others).
enum class SettingsResult { kOk, kAbort, kMissing };

inline constexpr int kConfigAbortStatus = 7;
inline constexpr int kConfigMissingStatus = 3;

// Reads config.vrx from the current directory into board.settings.config. #MAXLOGTAB,
// #MAXTEXT and #MESSAGE_ROOM are taken only when `tablesBeingBuilt`: on a
// running system the tables they size are already allocated.
SettingsResult readConfigFile(Board& board, bool tablesBeingBuilt);

// The keyword whose value in `config` reading config.vrx could not have
// given (a text over its limit, a number outside what the setting can
// use), or nothing: a settings record from elsewhere is checked with it.
std::optional<std::string> unusableSetting(const ConfigRecord& config);

// The configuration abort: the message (when there is one), then "Fatal
// configuration error. Aborting.", each on a console line of its own, and
// reported as settingsFatal does.
void showConfigurationAbort(Board& board, std::string_view message);

// A warning of a setting file: `format` makes the console's text, newline
// included.
void settingsWarning(Board& board, const char* format, ...) VARX_PRINTF(2, 3);
// A message after which the board ends: to standard error (without a
// terminal) and to the report's fatal hook. The console has it already.
void settingsFatal(Board& board, std::string_view message);

// The setting file `name` in `dir` (the current directory when empty),
// found without regard to the case of its name.
std::optional<std::string> findSettingFile(std::string_view dir, std::string_view name);

// A decimal integer from the word's leading digits (an optional sign first,
// leading blanks skipped); no digits read as 0. Saturates instead of
// overflowing.
long long settingNumber(std::string_view word);
// The same for a hexadecimal word, with or without a leading "0x".
long long settingHex(std::string_view word);
// A decimal fraction from the word's leading characters (sign, digits, point,
// exponent); anything else reads as 0. Kept within the range of a float.
float settingFraction(std::string_view word);

// The weekday a word names (Sun, Mon, ... Sat, any case) as 0..6, Sunday
// first; kEveryDay for Any; -1 for anything else.
inline constexpr int kEveryDay = 7;
int settingDay(std::string_view word);

}  // namespace varx
