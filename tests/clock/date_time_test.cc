// The sysop's date and time setting moves the board's time only; the
// weekday, hour and quarter hour follow the board's time.
#include "clock/date_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "clock/format_time.h"
#include "support/accounts_fixture.h"

namespace varx::test {
namespace {

// Thursday 5 March 2026, 14:30:00 (the fake clock's local time is UTC).
constexpr std::time_t kNow = 1772721000;

class DateTime : public AccountsTest {
 protected:
  std::string setDate(std::initializer_list<std::string> answers) {
    answer(answers);
    return onBoard({}, [this](Board& b) {
      s.clock().setNow(kNow);
      machineBefore = s.clock().machineTime();
      showDateTime(b, true);
      shown = formatTime(b, 79, "%x %X", 0);
      machineAfter = s.clock().machineTime();
    });
  }
  std::time_t machineBefore = 0;
  std::time_t machineAfter = 0;
  std::string shown;
};

TEST_F(DateTime, AnswersSetTheBoardsDateAndTime) {
  std::string saw = setDate({"2027\n", "2\n", "28\n", "23\n", "59\n", "30\n"});
  EXPECT_TRUE(has(saw, "Year [2026]")) << saw;
  EXPECT_TRUE(has(saw, "Month [3]")) << saw;
  EXPECT_TRUE(has(saw, "Day [5]")) << saw;
  EXPECT_TRUE(has(saw, "Hour [14]")) << saw;
  EXPECT_TRUE(has(saw, "\n Current date is now: 02/28/27\n Current time is now: 23:59:30")) << saw;
  EXPECT_EQ(shown.substr(0, 8), "02/28/27");
  // The machine's clock only ran on while the questions were answered.
  EXPECT_LT(machineAfter - machineBefore, 60);
}

TEST_F(DateTime, EnterKeepsEveryValue) {
  std::string saw = setDate({"\n", "\n", "\n", "\n", "\n", "\n"});
  EXPECT_TRUE(has(saw, " Current date is now: 03/05/26")) << saw;
  EXPECT_EQ(shown.substr(0, 14), "03/05/26 14:30");
}

// A day the month does not have leaves the date as it was; the time is
// still set.
TEST_F(DateTime, ADayTheMonthHasNotKeepsTheDate) {
  std::string saw = setDate({"2026\n", "2\n", "30\n", "8\n", "0\n", "0\n"});
  EXPECT_TRUE(has(saw, " Current date is now: 03/05/26\n Current time is now: 08:00:00")) << saw;
}

// Years past 2037 do not fit the records' 32-bit times.
TEST_F(DateTime, TheYearStaysWithinTheRecordsTimes) {
  std::string saw = setDate({"2040\n", "1999\n", "12\n", "31\n", "23\n", "59\n", "59\n"});
  EXPECT_TRUE(has(saw, "Sorry, must be no more than 2037")) << saw;
  EXPECT_EQ(shown, "12/31/99 23:59:59");
}

TEST_F(DateTime, WithoutSetOnlyShows) {
  std::string saw = onBoard({}, [this](Board& b) {
    s.clock().setNow(kNow);
    s.line().takeSent();  // the modem's set-up
    showDateTime(b, false);
  });
  EXPECT_EQ(saw, "\n Current date is now: 03/05/26\n Current time is now: 14:30:00");
}

TEST(BoardTime, WeekdayHourAndQuarterFollowTheBoardsTime) {
  Scenario s(false);
  Board& b = s.board();
  s.clock().setNow(kNow + 14 * 60);  // 14:44
  EXPECT_EQ(currentWeekday(b), 4);
  EXPECT_EQ(currentHour(b), 14);
  EXPECT_EQ(currentQuarter(b), 14 * 4 + 2);
  ASSERT_TRUE(setBoardDate(b, 2026, 3, 8));
  ASSERT_TRUE(setBoardTimeOfDay(b, 0, 15, 0));
  EXPECT_EQ(currentWeekday(b), 0);
  EXPECT_EQ(currentQuarter(b), 1);
  EXPECT_FALSE(setBoardDate(b, 2025, 2, 29));
  EXPECT_TRUE(setBoardDate(b, 2028, 2, 29));
  EXPECT_FALSE(setBoardTimeOfDay(b, 24, 0, 0));
}

// On the real clock too, only the board's reading moves.
TEST(BoardTime, TheMachinesClockIsNeverSet) {
  RealClock clock;
  std::time_t machine = std::time(nullptr);
  clock.setBoardTime(machine - 10 * 86400);
  EXPECT_NEAR(static_cast<double>(clock.now()), static_cast<double>(machine - 10 * 86400), 2);
  EXPECT_NEAR(static_cast<double>(std::time(nullptr)), static_cast<double>(machine), 2);
  EXPECT_NEAR(static_cast<double>(clock.boardOffset()), -10 * 86400.0, 2);
}

}  // namespace
}  // namespace varx::test
