#include "platform/date_format.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace varx {

namespace {

constexpr std::array<const char*, 7> kShortDays = {"Sun",  "Mon", "Tue", "Wed",
                                                   "Thur", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The run-time library's own names, used by the 24-character c text.
constexpr std::array<const char*, 7> kLibraryDays = {"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};

template <std::size_t N>
const char* pick(const std::array<const char*, N>& names, int index) {
  return index >= 0 && index < static_cast<int>(N) ? names[index] : "";
}

// `value` as printf's %d, or as %02d with `twoDigits`: a date has many
// of these, and a read of all messages shows a date for every message.
std::string printed(int value, bool twoDigits = false) {
  char text[16];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  if (twoDigits && end - text == 1) return {'0', text[0]};
  return std::string(text, end);
}

// The year in the century, for the fields that have room for two digits.
int yearOfCentury(int yearsSince1900) {
  return yearsSince1900 % 100;
}

// The weekday of 1 January, from the day of the year (from 0) and weekday.
int firstWeekday(const std::tm& tm) {
  int f = tm.tm_wday - tm.tm_yday % 7;
  return f < 0 ? f + 7 : f;
}

int sundayWeek(const std::tm& tm) {
  int d = tm.tm_yday;
  int f = firstWeekday(tm);
  int week = f == 0 ? d / 7 : (d + f - 7) / 7;
  return week < 0 ? 0 : week;
}

int mondayWeek(const std::tm& tm) {
  int d = tm.tm_yday;
  int f = firstWeekday(tm);
  if (f == 1) return d / 7;
  if (f == 0) f = 7;
  int week = (d + f - 8) / 7;
  return week < 0 ? 0 : week;
}

std::string libraryDateText(const std::tm& tm) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", pick(kLibraryDays, tm.tm_wday),
                pick(kShortMonths, tm.tm_mon), tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                tm.tm_year + 1900);
  return text;
}

std::string zoneName(const std::tm& tm) {
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, "%Z", &tm);
  return std::string(text, n);
}

// What one conversion letter stands for; nothing for an unknown letter.
std::string piece(const std::tm& tm, char letter) {
  char text[64];
  switch (letter) {
    case '%':
      return "%";
    case 'a':
      return pick(kShortDays, tm.tm_wday);
    case 'A':
      return pick(kLongDays, tm.tm_wday);
    case 'b':
      return pick(kShortMonths, tm.tm_mon);
    case 'B':
      return pick(kLongMonths, tm.tm_mon);
    case 'c':
      return libraryDateText(tm);
    case 'd':
      return printed(tm.tm_mday);
    case 'D':
      return printed(tm.tm_mday, true);
    case 'H':
      return printed(tm.tm_hour);
    case 'I':
      return printed(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
    case 'j':
      return printed(tm.tm_yday + 1);
    case 'm':
      return printed(tm.tm_mon + 1);
    case 'M':
      return printed(tm.tm_min, true);
    case 'p':
      return tm.tm_hour < 12 ? "AM" : "PM";
    case 'R':
      return romanNumeral(tm.tm_year + 1900);
    case 'S':
      return printed(tm.tm_sec, true);
    case 'U':
      return printed(sundayWeek(tm));
    case 'w':
      return printed(tm.tm_wday);
    case 'W':
      return printed(mondayWeek(tm));
    case 'x':
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday,
                    yearOfCentury(tm.tm_year));
      return text;
    case 'X':
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
      return text;
    case 'y':
      return printed(yearOfCentury(tm.tm_year), true);
    case 'Y':
      return tm.tm_year < 100 ? "19" + printed(tm.tm_year, true)
                              : "20" + printed(tm.tm_year - 100, true);
    case 'Z':
      return zoneName(tm);
    default:
      return "";
  }
}

}  // namespace

std::string romanNumeral(int value) {
  struct Step {
    int value;
    const char* letters;
  };
  static constexpr Step kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                    {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                    {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const Step& step : kSteps) {
    for (; value >= step.value; value -= step.value) out += step.letters;
  }
  return out;
}

std::string formatTime(const std::tm& tm, std::size_t size, std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      if (out.size() + 1 > size) break;
      out += format[i];
      continue;
    }
    if (++i == format.size()) break;
    std::string next = piece(tm, format[i]);
    if (out.size() + next.size() > size) break;
    out += next;
  }
  return out;
}

std::string dosDateText(std::uint16_t date) {
  int day = date & 0x1F;
  int month = (date >> 5) & 0x0F;
  int year = yearOfCentury((date >> 9) + 80);
  if (month < 1 || month > 12 || day == 0) return "80Jan01";
  char text[32];
  std::snprintf(text, sizeof text, "%02d%s%02d", year, kShortMonths[month - 1], day);
  return text;
}

std::string dosTimeText(std::uint16_t time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time >> 11, (time >> 5) & 0x3F,
                (time & 0x1F) * 2);
  return text;
}

}  // namespace varx
