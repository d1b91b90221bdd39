/*
 * Turns a time into text by a pattern of percent signs and letters. formatDate() splits the time
 * into local calendar fields once, then walks the pattern, copying plain characters and asking
 * piece() for the text of each letter. Day and month names come from fixed English tables, so the
 * locale does not change them. Nothing is kept between calls.
 */
#include "tools/bulkfit/date_stamp.h"

#include <cstdio>

namespace varx::bulkfit {

namespace {

// Thursday has four letters here but three in kLibraryDays, so the a and c letters differ on that
// day.
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
// The run-time library's weekday names, for the c letter.
const char* const kLibraryDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Takes the largest step that still fits, over and over. Pairs such as CM are steps of their own,
// so 1991 gives M, CM, XC, I: MCMXCI.
std::string roman(int year) {
  static const struct {
    int value;
    const char* letters;
  } kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& step : kSteps) {
    for (; year >= step.value; year -= step.value) out += step.letters;
  }
  return out;
}

// Weeks of the year: `firstDay` is the weekday that starts a week.
int week(const std::tm& tm, int firstDay) {
  // The weekday of January 1, 0 for Sunday; whole weeks since then do not change it.
  int f = tm.tm_wday - tm.tm_yday % 7;
  if (f < 0) f += 7;
  int w;
  if (firstDay == 0) {
    // The days before the first Sunday and the week it starts both count as 0. With January 1 on a
    // Wednesday (f = 3) that Sunday is day 4: (4 + 3 - 7) / 7 = 0, and day 11 gives 1.
    w = f == 0 ? tm.tm_yday / 7 : (tm.tm_yday + f - 7) / 7;
  } else {
    if (f == 1) return tm.tm_yday / 7;
    // Sunday ends a Monday week, so it counts as day 7.
    if (f == 0) f = 7;
    w = (tm.tm_yday + f - 8) / 7;
  }
  return w < 0 ? 0 : w;
}

std::string piece(const std::tm& tm, char letter) {
  char text[64];
  switch (letter) {
    case '%':
      return "%";
    case 'a':
      return kShortDays[tm.tm_wday];
    case 'A':
      return kLongDays[tm.tm_wday];
    case 'b':
      return kShortMonths[tm.tm_mon];
    case 'B':
      return kLongMonths[tm.tm_mon];
    case 'c':
      std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kLibraryDays[tm.tm_wday],
                    kShortMonths[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                    tm.tm_year + 1900);
      return text;
    case 'd':
      return number("%d", tm.tm_mday);
    case 'D':
      return number("%02d", tm.tm_mday);
    case 'H':
      return number("%d", tm.tm_hour);
    case 'I':
      // Midnight and noon both show as 12; 13 shows as 1.
      return number("%d", tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
    case 'j':
      return number("%d", tm.tm_yday + 1);
    case 'm':
      return number("%d", tm.tm_mon + 1);
    case 'M':
      return number("%02d", tm.tm_min);
    case 'p':
      return tm.tm_hour < 12 ? "AM" : "PM";
    case 'R':
      return roman(tm.tm_year + 1900);
    case 'S':
      return number("%02d", tm.tm_sec);
    case 'U':
      return number("%d", week(tm, 0));
    case 'w':
      return number("%d", tm.tm_wday);
    case 'W':
      return number("%d", week(tm, 1));
    case 'x':
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday,
                    tm.tm_year % 100);
      return text;
    case 'X':
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
      return text;
    case 'y':
      return number("%02d", tm.tm_year % 100);
    case 'Y':
      return tm.tm_year < 100 ? number("19%02d", tm.tm_year) : number("20%02d", tm.tm_year - 100);
    case 'Z':
      return std::strftime(text, sizeof text, "%Z", &tm) > 0 ? text : "";
    default:
      return "";
  }
}

}  // namespace

std::string formatDate(std::string_view format, std::time_t when) {
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return "";
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has no letter and is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size()) {
      out += piece(tm, format[++i]);
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace varx::bulkfit
