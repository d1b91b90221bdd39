/*
 * Turns broken-down times into text by a format of percent letters, and packed DOS dates and times
 * into fixed text. formatTime walks the format and asks piece for each letter's text, which is
 * either a constant name or characters written into a buffer that formatTime lends it. Such a view
 * lasts only as long as that buffer, so it is appended before the next letter is handled.
 */
#include "platform/date_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace varx {

namespace {

// Thursday has four letters here but three in kLibraryDays, so %a gives "Thur" where %c gives
// "Thu".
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
  // An index out of range gives an empty name, never a null pointer or a read past the table.
  return index >= 0 && index < static_cast<int>(N) ? names[index] : "";
}

// A piece of a date is written into a buffer of this size: a read of all
// messages formats a date for every message.
constexpr std::size_t kPieceSize = 64;
using PieceBuffer = std::array<char, kPieceSize>;

// `value` as printf's %d, or as %02d with `twoDigits`.
std::string_view printed(PieceBuffer& text, int value, bool twoDigits = false) {
  char* start = text.data() + 1;  // room for the leading zero
  char* end = std::to_chars(start, text.data() + text.size(), value).ptr;
  // 5 is written at the second place and the zero put before it, giving "05". A negative number
  // already has two characters and gets no zero, as with printf.
  if (twoDigits && end - start == 1) *--start = '0';
  return {start, static_cast<std::size_t>(end - start)};
}

std::string_view copied(PieceBuffer& text, std::string_view piece) {
  // The Roman numeral arrives in a temporary string, so its characters must be moved into the
  // buffer before that string is gone.
  std::size_t n = piece.copy(text.data(), text.size());
  return {text.data(), n};
}

// The year in the century, for the fields that have room for two digits.
int yearOfCentury(int yearsSince1900) {
  return yearsSince1900 % 100;
}

// The weekday of 1 January, from the day of the year (from 0) and weekday.
int firstWeekday(const std::tm& tm) {
  // Going back whole weeks changes no weekday, so only the remainder counts: a Wednesday (3) on
  // day 10 gives 3 - 3 = 0, a Sunday. The difference is never below -6, so adding 7 once is
  // enough.
  int f = tm.tm_wday - tm.tm_yday % 7;
  return f < 0 ? f + 7 : f;
}

int sundayWeek(const std::tm& tm) {
  int d = tm.tm_yday;
  int f = firstWeekday(tm);
  // The days before the first Sunday and the week it opens both give 0. With 1 January on a
  // Wednesday, f is 3: day 4, the first Sunday, gives 0 / 7 = 0 and day 11 gives 7 / 7 = 1.
  int week = f == 0 ? d / 7 : (d + f - 7) / 7;
  return week < 0 ? 0 : week;
}

int mondayWeek(const std::tm& tm) {
  int d = tm.tm_yday;
  int f = firstWeekday(tm);
  if (f == 1) return d / 7;
  // Sunday counts as the seventh day here, so that the first Monday, day 1, gives (1 + 7 - 8) / 7
  // = 0.
  if (f == 0) f = 7;
  int week = (d + f - 8) / 7;
  return week < 0 ? 0 : week;
}

std::string_view libraryDateText(PieceBuffer& text, const std::tm& tm) {
  int n = std::snprintf(text.data(), text.size(), "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                        pick(kLibraryDays, tm.tm_wday), pick(kShortMonths, tm.tm_mon), tm.tm_mday,
                        tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
  // snprintf returns the length it wanted, which may be negative on failure or larger than the
  // buffer, so it is clamped to what was really written.
  return {text.data(), std::min(static_cast<std::size_t>(std::max(n, 0)), text.size() - 1)};
}

std::string_view zoneName(PieceBuffer& text, const std::tm& tm) {
  // strftime returns 0 when the name is empty or does not fit, and the view is then empty whatever
  // the buffer holds.
  return {text.data(), std::strftime(text.data(), text.size(), "%Z", &tm)};
}

// What one conversion letter stands for, in `text` or a name of its own;
// nothing for an unknown letter.
std::string_view piece(PieceBuffer& text, const std::tm& tm, char letter) {
  // The letters are not all strftime's: d gives "5" where D gives "05", and H, I, j and m are not
  // padded either.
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
      return libraryDateText(text, tm);
    case 'd':
      return printed(text, tm.tm_mday);
    case 'D':
      return printed(text, tm.tm_mday, true);
    case 'H':
      return printed(text, tm.tm_hour);
    case 'I':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      return printed(text, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
    case 'j':
      return printed(text, tm.tm_yday + 1);
    case 'm':
      return printed(text, tm.tm_mon + 1);
    case 'M':
      return printed(text, tm.tm_min, true);
    case 'p':
      return tm.tm_hour < 12 ? "AM" : "PM";
    case 'R':
      return copied(text, romanNumeral(tm.tm_year + 1900));
    case 'S':
      return printed(text, tm.tm_sec, true);
    case 'U':
      return printed(text, sundayWeek(tm));
    case 'w':
      return printed(text, tm.tm_wday);
    case 'W':
      return printed(text, mondayWeek(tm));
    case 'x':
      std::snprintf(text.data(), text.size(), "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday,
                    yearOfCentury(tm.tm_year));
      // snprintf ends its text with a NUL, so the view can find its length; the text from printed
      // has none and carries its length with it.
      return text.data();
    case 'X':
      std::snprintf(text.data(), text.size(), "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
      return text.data();
    case 'y':
      return printed(text, yearOfCentury(tm.tm_year), true);
    case 'Y':
      // Year 99 gives "19" and "99", year 105 gives "20" and "05".
      std::snprintf(text.data(), text.size(), "%s%02d", tm.tm_year < 100 ? "19" : "20",
                    tm.tm_year < 100 ? tm.tm_year : tm.tm_year - 100);
      return text.data();
    case 'Z':
      return zoneName(text, tm);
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
  // The values must fall, with the subtractive pairs in their places: 1994 takes M, CM, XC and IV.
  // Zero or less takes no step and gives an empty string.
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
    PieceBuffer text;
    std::string_view next = piece(text, tm, format[i]);
    // A piece goes in whole or ends the text: with room for 4, "%B" in January gives nothing
    // rather than "Janu". The limit counts characters only, without a terminating NUL.
    if (out.size() + next.size() > size) break;
    out += next;
  }
  return out;
}

std::string dosDateText(std::uint16_t date) {
  // The day is in the low five bits, the month in the next four and the years since 1980 in the
  // top seven: 0x5821 is day 1, month 1, year 44, shown as "24Jan01".
  int day = date & 0x1F;
  int month = (date >> 5) & 0x0F;
  int year = yearOfCentury((date >> 9) + 80);
  // This also keeps the month within the table of names; a zero date ends here.
  if (month < 1 || month > 12 || day == 0) return "80Jan01";
  char text[32];
  std::snprintf(text, sizeof text, "%02d%s%02d", year, kShortMonths[month - 1], day);
  return text;
}

std::string dosTimeText(std::uint16_t time) {
  char text[32];
  // Seconds are stored in units of two: 0x6B2F holds 13, 25 and 15, shown as "13:25:30".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time >> 11, (time >> 5) & 0x3F,
                (time & 0x1F) * 2);
  return text;
}

}  // namespace varx
