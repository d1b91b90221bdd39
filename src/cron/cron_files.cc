/*
 * Builds the event table from the words of cron.vrx, line by line. A #DO line opens the next slot,
 * and the #HOURS, #DAYS, #REDO_TIME and #RETRY_TIME lines after it fill in that slot until another
 * #DO comes. Hours become marks on the 96 quarter hours of a day, days become marks per day. An
 * unknown keyword or day, or an hour out of range, costs only a warning, while one event too many
 * stops the reading.
 */
#include "cron/cron_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "board/board.h"
#include "io/output.h"
#include "platform/files.h"

namespace varx {

namespace {

// The position of a name is the type number stored in the event (SHELL_1 is 1), so reordering the
// list changes what the events are.
constexpr std::array<const char*, 5> kTypeNames = {"NETWORK", "SHELL_1", "SHELL_2", "EXIT",
                                                   "LOCAL"};

std::uint8_t typeOf(std::string_view word) {
  for (std::size_t i = 0; i < kTypeNames.size(); ++i)
    if (sameIgnoringCase(word, kTypeNames[i])) return static_cast<std::uint8_t>(i);
  return kCronNoType;
}

constexpr int kQuarters = 96;

// A time word, "hour" or "hour:minutes", as the index of its quarter hour;
// -1 (after the warning) for an hour of 24 or more. Minutes past the hour
// run on into the next ones.
int quarterOf(Board& board, std::string_view time) {
  std::size_t colon = time.find(':');
  long long hour = settingNumber(time.substr(0, colon));
  long long minutes = colon == std::string_view::npos ? 0 : settingNumber(time.substr(colon + 1));
  if (hour >= 24) {
    settingsWarning(board, "Cron.Vrx - Warning: Invalid hour %d \n",
                    static_cast<int>(std::min<long long>(hour, INT_MAX)));
    return -1;
  }
  // The division drops minutes inside a quarter: 1:50 gives 4 + 3 = 7, the quarter from 1:45. The
  // remainder wraps past midnight: 23:75 gives 92 + 5 = 97, which becomes 1.
  long long quarter = (hour * 4 + minutes / 15) % kQuarters;
  return static_cast<int>(quarter < 0 ? quarter + kQuarters : quarter);
}

// One word of #HOURS: Any, a time, or start-end (the end's quarter not
// included, running past midnight when the end comes first).
void addHours(Board& board, CronEvent& event, std::string_view word) {
  if (sameIgnoringCase(word, "Any")) {
    event.quarters.fill(1);
    return;
  }
  std::size_t dash = word.find('-');
  if (dash == std::string_view::npos) {
    int quarter = quarterOf(board, word);
    if (quarter >= 0) event.quarters[quarter] = 1;
    return;
  }
  int start = quarterOf(board, word.substr(0, dash));
  if (start < 0) return;
  // Both ends are parsed before any quarter is marked, so a bad end hour leaves no half-done
  // range.
  int end = quarterOf(board, word.substr(dash + 1));
  if (end < 0) return;
  // Equal ends, as in 8-8, mean the whole day; the loop below would stop at once and mark nothing.
  if (start == end) {
    event.quarters.fill(1);
    return;
  }
  // 22-2 marks 88 to 95, wraps to 0 and stops before 8. A range up to midnight is written with 0
  // as its end, since hour 24 is refused.
  for (int q = start; q != end; q = (q + 1) % kQuarters) event.quarters[q] = 1;
}

// A later #DAYS line of the same event replaces the earlier one instead of adding to it.
void setDays(Board& board, CronEvent& event, const std::vector<std::string>& words) {
  event.days.fill(0);
  for (std::size_t i = 1; i < words.size(); ++i) {
    int day = settingDay(words[i]);
    if (day == kEveryDay)
      event.days.fill(1);
    else if (day >= 0)
      event.days[day] = 1;
    else
      settingsWarning(board, "Cron.vrx - Warning: Unknown day %s \n", words[i].c_str());
  }
}

std::int16_t minutesOf(const std::vector<std::string>& words) {
  long long minutes = words.size() > 1 ? settingNumber(words[1]) : 0;
  // Without the clamp a large value would wrap in 16 bits: 40000 would become -25536 instead of
  // 32767.
  return static_cast<std::int16_t>(std::clamp<long long>(minutes, INT16_MIN, INT16_MAX));
}

}  // namespace

SettingsResult readCronFile(Board& board) {
  std::optional<std::string> path = findSettingFile(board.settings.homeDir, "cron.vrx");
  std::optional<std::vector<SettingLine>> lines;
  if (path) lines = readSettingLines(*path, 89);
  if (!lines) {
    consolePrint(board, "Can't find Cron.vrx!\n");
    settingsFatal(board, "Can't find Cron.vrx!");
    return SettingsResult::kMissing;
  }

  // Every slot starts empty, so that an event without #HOURS or #DAYS never
  // runs even when the slot held another event before.
  CronTable& cron = board.settings.cron;
  cron.events.fill(CronEvent{});
  cron.currentIndex = 0;
  int count = 0;
  for (const SettingLine& line : *lines) {
    const std::vector<std::string>& words = line.words;
    std::string_view keyword = words[0];
    if (sameIgnoringCase(keyword, "#DO")) {
      if (count == static_cast<int>(CronTable::kSlots)) {
        showConfigurationAbort(board, "Cron.Vrx - too many entries");
        return SettingsResult::kAbort;
      }
      CronEvent& event = cron.events[count++];
      event.type = typeOf(words.size() > 1 ? std::string_view(words[1]) : std::string_view(""));
      event.argument = words.size() > 2 ? std::string_view(words[2]) : std::string_view("");
      continue;
    }
    bool hours = sameIgnoringCase(keyword, "#HOURS"), days = sameIgnoringCase(keyword, "#DAYS");
    bool redo = sameIgnoringCase(keyword, "#REDO_TIME"),
         retry = sameIgnoringCase(keyword, "#RETRY_TIME");
    if (!hours && !days && !redo && !retry) {
      settingsWarning(board, "Cron.vrx - Warning: Unknown variable %s\n", words[0].c_str());
      continue;
    }
    // The keyword was checked first, so an unknown one is warned about even ahead of the first
    // event.
    if (count == 0) continue;  // before the first #DO
    CronEvent& event = cron.events[count - 1];
    if (hours) {
      event.quarters.fill(0);
      for (std::size_t i = 1; i < words.size(); ++i) addHours(board, event, words[i]);
    } else if (days) {
      setDays(board, event, words);
    } else if (redo) {
      event.redoTime = minutesOf(words);
    } else {
      event.retryTime = minutesOf(words);
    }
  }
  // This is -1 when the file defines no event.
  cron.lastIndex = count - 1;
  return SettingsResult::kOk;
}

}  // namespace varx
