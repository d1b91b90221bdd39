// The date formatter's letters, the size limit, elapsed times and DOS dates.
#include <gtest/gtest.h>

#include <ctime>

#include "clock/format_time.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

// Takes the calendar's numbers, while std::tm counts years from 1900 and months from 0: July 1991
// becomes 91 and 6. timegm reads the fields as UTC, so the results do not depend on the machine's
// time zone as with mktime.
std::time_t utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return ::timegm(&tm);
}

// The way back from utc. It also fills in tm_wday and tm_yday, which the week numbers are worked
// out from.
std::tm brokenDown(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

// Thursday 11 July 1991, 0:05:09.
const std::time_t kJuly1991 = utc(1991, 7, 11, 0, 5, 9);

TEST(FormatTime, ConsoleStatusLine) {
  Scenario s(false);
  EXPECT_EQ(formatTime(s.board(), 79, " %a  %x  %I:%M %p ", kJuly1991),
            " Thur  07/11/91  12:05 AM ");
}

// A time of 0 is replaced by the board's clock, so this overload cannot show the epoch itself.
TEST(FormatTime, ZeroMeansNow) {
  Scenario s(false);
  s.clock().setNow(kJuly1991);
  EXPECT_EQ(formatTime(s.board(), 79, "%y%b%D %X", 0), "91Jul11 00:05:09");
}

struct LetterCase {
  const char* format;
  std::time_t t;
  const char* expected;
};

class Letters : public ::testing::TestWithParam<LetterCase> {};

// The limit of 200 is far above the longest expected text, so the size never cuts a result here.
TEST_P(Letters, Give) {
  const LetterCase& c = GetParam();
  EXPECT_EQ(formatTime(brokenDown(c.t), 200, c.format), c.expected) << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Letters,
    ::testing::Values(
        LetterCase{"%%", kJuly1991, "%"}, LetterCase{"%a", kJuly1991, "Thur"},
        LetterCase{"%A", kJuly1991, "Thursday"}, LetterCase{"%b", kJuly1991, "Jul"},
        LetterCase{"%B", kJuly1991, "July"},
        LetterCase{"%c", kJuly1991, "Thu Jul 11 00:05:09 1991"},
        LetterCase{"%c", utc(1991, 7, 1), "Mon Jul  1 00:00:00 1991"},
        LetterCase{"%d", utc(1991, 7, 1), "1"}, LetterCase{"%D", utc(1991, 7, 1), "01"},
        LetterCase{"%H", utc(1991, 7, 1, 23), "23"}, LetterCase{"%H", kJuly1991, "0"},
        LetterCase{"%I", utc(1991, 7, 1, 12), "12"}, LetterCase{"%I", utc(1991, 7, 1, 13), "1"},
        LetterCase{"%j", utc(1991, 1, 1), "1"}, LetterCase{"%j", utc(1992, 12, 31), "366"},
        LetterCase{"%m", kJuly1991, "7"}, LetterCase{"%M", kJuly1991, "05"},
        LetterCase{"%p", utc(1991, 7, 1, 11, 59), "AM"},
        LetterCase{"%p", utc(1991, 7, 1, 12), "PM"}, LetterCase{"%R", kJuly1991, "MCMXCI"},
        LetterCase{"%R", utc(2024, 1, 1), "MMXXIV"}, LetterCase{"%R", utc(1999, 1, 1), "MCMXCIX"},
        LetterCase{"%S", kJuly1991, "09"}, LetterCase{"%w", kJuly1991, "4"},
        LetterCase{"%x", utc(1991, 1, 2), "01/02/91"},
        LetterCase{"%X", utc(1991, 1, 2, 3, 4, 5), "03:04:05"},
        LetterCase{"%y", utc(1991, 1, 2), "91"},
        // Two-digit years past 1999 stay two digits.
        LetterCase{"%y", utc(2024, 1, 2), "24"}, LetterCase{"%x", utc(2024, 1, 2), "01/02/24"},
        LetterCase{"%y", utc(2005, 1, 2), "05"}, LetterCase{"%x", utc(2005, 1, 2), "01/02/05"},
        LetterCase{"%y", utc(2000, 1, 2), "00"}, LetterCase{"%x", utc(2100, 3, 4), "03/04/00"},
        LetterCase{"%Y", kJuly1991, "1991"}, LetterCase{"%Y", utc(2000, 1, 1), "2000"},
        LetterCase{"%Y", utc(2024, 1, 1), "2024"}, LetterCase{"%Z", kJuly1991, "GMT"},
        LetterCase{"[%q%K]", kJuly1991, "[]"}, LetterCase{"at end %", kJuly1991, "at end "}));

// Week numbers against a count of the weeks that began so far: the number of
// Sundays (or Mondays) from 1 January to the day, less one, never below 0.
int weeksBegun(const std::tm& day, int firstDayOfWeek) {
  int begun = 0;
  for (int d = 0; d <= day.tm_yday; ++d) {
    // Steps back from the day's own weekday to that of day d. The + 7 is needed because % keeps
    // the sign: for 11 July 1991 (weekday 4, day 191) and d = 0, -187 % 7 is -5, which becomes 2,
    // a Tuesday.
    int weekday = ((day.tm_wday - (day.tm_yday - d)) % 7 + 7) % 7;
    if (weekday == firstDayOfWeek) ++begun;
  }
  // One lower than strftime counts once a week has begun: 11 July 1991 has 27 Sundays behind it
  // and gives 26.
  return begun > 0 ? begun - 1 : 0;
}

TEST(FormatTime, WeekNumbersOverManyYears) {
  // Leap and common years, some starting on a Sunday (2023) or a Monday (2024), where the first
  // week begins on day 0.
  for (int year : {1991, 1992, 1995, 2000, 2001, 2006, 2011, 2012, 2023, 2024, 2028}) {
    // Steps of 86400 seconds hit each day once, as UTC has no summer time.
    for (std::time_t t = utc(year, 1, 1); t < utc(year + 1, 1, 1); t += 86400) {
      std::tm tm = brokenDown(t);
      ASSERT_EQ(formatTime(tm, 10, "%U"), std::to_string(weeksBegun(tm, 0)))
          << year << " day " << tm.tm_yday;
      ASSERT_EQ(formatTime(tm, 10, "%W"), std::to_string(weeksBegun(tm, 1)))
          << year << " day " << tm.tm_yday;
    }
  }
}

TEST(FormatTime, SizeLimitEndsBeforeThePieceThatDoesNotFit) {
  std::tm tm = brokenDown(kJuly1991);
  EXPECT_EQ(formatTime(tm, 19, "%y%b%D %X"), "91Jul11 00:05:09");
  // "91Jul11 " takes 8 characters and %X needs 8 more, one over the limit. The time is left out
  // whole, not cut.
  EXPECT_EQ(formatTime(tm, 15, "%y%b%D %X"), "91Jul11 ");
  // A piece that fills the limit exactly still fits.
  EXPECT_EQ(formatTime(tm, 8, "%A is %B"), "Thursday");
  // Output stops: later pieces that would fit are not taken either.
  EXPECT_EQ(formatTime(tm, 5, "ab%Ycd"), "ab");
  EXPECT_EQ(formatTime(tm, 0, "%a"), "");
}

TEST(Elapsed, DaysThenTime) {
  Scenario s(false);
  std::time_t now = s.board().devices.clock.now();
  // 90061 is 86400 + 3600 + 60 + 1. The leading blank comes with the day count; without days the
  // text starts at the hours.
  EXPECT_EQ(elapsedText(s.board(), now - 90061), " 1 day 01:01:01");
  EXPECT_EQ(elapsedText(s.board(), now - 2 * 86400 - 59), " 2 days 00:00:59");
  EXPECT_EQ(elapsedText(s.board(), now - 3661), "01:01:01");
  EXPECT_EQ(elapsedText(s.board(), now), "00:00:00");
}

TEST(DosDates, DatesAndTimes) {
  // Packs a date as DOS does: years since 1980 from bit 9, the month from bit 5, the day below. 11
  // July 1991 is 11 << 9 | 7 << 5 | 11 = 5867.
  auto date = [](int year, int month, int day) {
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
  };
  EXPECT_EQ(dosDateText(date(1991, 7, 11)), "91Jul11");
  EXPECT_EQ(dosDateText(date(1980, 1, 1)), "80Jan01");
  EXPECT_EQ(dosDateText(date(2024, 12, 3)), "24Dec03");
  EXPECT_EQ(dosDateText(date(2007, 2, 9)), "07Feb09");
  EXPECT_EQ(dosDateText(date(2099, 2, 9)), "99Feb09");
  // A month or day out of range turns the whole date into 80Jan01, even though the year is valid.
  // Month 13 still fits the field's four bits, so such a value can occur.
  EXPECT_EQ(dosDateText(date(1991, 0, 11)), "80Jan01");
  EXPECT_EQ(dosDateText(date(1991, 13, 11)), "80Jan01");
  EXPECT_EQ(dosDateText(date(1991, 7, 0)), "80Jan01");
  // DOS times hold the seconds in steps of two, so 29 stands for 58.
  EXPECT_EQ(dosTimeText(static_cast<std::uint16_t>(13 << 11 | 45 << 5 | 29)), "13:45:58");
  EXPECT_EQ(dosTimeText(0), "00:00:00");
}

}  // namespace
}  // namespace varx::test
