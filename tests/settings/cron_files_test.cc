// cron.vrx and cron.tab.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cron/cron_files.h"
#include "store/table_files.h"
#include "support/settings_fixture.h"

namespace varx::test {
namespace {

// Feeds cron.vrx texts to the reader and checks the event table it fills, then checks cron.tab,
// the binary copy of that table. read() writes the text into the test home and parses it into the
// board's settings, where cron() and event() look at the outcome. A #DO line opens an event and
// the setting lines after it belong to that event until the next #DO. The cron.tab tests save or
// write the file first and then load it, since a load also deletes it.
class CronFileTest : public SettingsTest {
 protected:
  SettingsResult read(const std::string& text) {
    home().write("cron.vrx", text);
    return readCronFile(board());
  }
  CronTable& cron() { return board().settings.cron; }
  const CronEvent& event(int slot) { return board().settings.cron.events[slot]; }
};

// The quarter hours an event may run in, as "h:mm" texts.
std::vector<std::string> allowedQuarters(const CronEvent& event) {
  std::vector<std::string> out;
  // 96 is 24 hours of four quarters, walked from midnight, so the texts come out in clock order.
  // Quarter 39 gives 39 / 4 = 9 and 39 % 4 * 15 = 45, thus "9:45".
  for (int q = 0; q < 96; ++q) {
    if (!event.quarters[q]) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", q / 4, q % 4 * 15);
    out.push_back(text);
  }
  return out;
}

TEST_F(CronFileTest, EventsAndTheirSettings) {
  // The #HOURS and #DAYS lines ahead of the first #DO have no event to go to: they are dropped
  // without a warning and do not leak into event 0.
  ASSERT_EQ(read("; nightly\n"
                 "#HOURS Any\n"
                 "#DAYS Any\n"
                 "#DO network Otherboard\n"
                 "#HOURS 22-2\n"
                 "#DAYS Mon fri\n"
                 "#REDO_TIME 1440\n"
                 "#RETRY_TIME 30\n"
                 "#DO SHELL_1 \"?sh nightly.sh\"\n"
                 "#HOURS 9:30\n"
                 "#DO EXIT 3\n"
                 "#HOURS 4-4\n"
                 "#REDO_TIME -5\n"
                 "#DO LOCAL " +
                 std::string(40, 'n') +
                 "\n"
                 "#DO SHELL_2\n"
                 "#DO REBOOT now\n"),
            SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();
  // lastIndex is the index of the last event, not a count: six #DO lines give 5. The unknown
  // REBOOT takes a slot too.
  EXPECT_EQ(cron().lastIndex, 5);
  EXPECT_EQ(cron().currentIndex, 0);

  EXPECT_EQ(event(0).type, kCronNetwork);
  EXPECT_EQ(event(0).argument, "Otherboard");
  // 22-2 runs over midnight and leaves out its end, so 1:45 is the last quarter: four hours, 16
  // quarters.
  std::vector<std::string> night = {"22:00", "22:15", "22:30", "22:45", "23:00", "23:15",
                                    "23:30", "23:45", "0:00",  "0:15",  "0:30",  "0:45",
                                    "1:00",  "1:15",  "1:30",  "1:45"};
  // Orders by minutes since midnight to match allowedQuarters(). stoi stops at the colon, so
  // "22:15" counts as 22 * 60 + 15 = 1335.
  std::sort(night.begin(), night.end(), [](const std::string& a, const std::string& b) {
    return std::stoi(a) * 60 + std::stoi(a.substr(a.find(':') + 1)) <
           std::stoi(b) * 60 + std::stoi(b.substr(b.find(':') + 1));
  });
  EXPECT_EQ(allowedQuarters(event(0)), night);
  // Index 0 is Sunday, so Mon and fri mark 1 and 5; case does not matter.
  EXPECT_EQ(event(0).days, (std::array<std::uint8_t, 7>{0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(event(0).redoTime, 1440);
  EXPECT_EQ(event(0).retryTime, 30);

  EXPECT_EQ(event(1).type, kCronShell1);
  EXPECT_EQ(event(1).argument, "?sh nightly.sh");
  // A single time opens just the quarter it falls in.
  EXPECT_EQ(allowedQuarters(event(1)), std::vector<std::string>{"9:30"});
  // No #DAYS: never.
  EXPECT_EQ(event(1).days, (std::array<std::uint8_t, 7>{}));

  EXPECT_EQ(event(2).type, kCronExit);
  EXPECT_EQ(allowedQuarters(event(2)).size(), 96u);  // start equal to end
  EXPECT_EQ(event(2).redoTime, -5);

  EXPECT_EQ(event(3).type, kCronLocal);
  // The 40 letters are cut to 29 without a warning, which is what the argument field of cron.tab
  // can hold beside its closing zero byte.
  EXPECT_EQ(event(3).argument, std::string(29, 'n'));
  // No #HOURS: never.
  EXPECT_TRUE(allowedQuarters(event(3)).empty());

  EXPECT_EQ(event(4).type, kCronShell2);
  EXPECT_EQ(event(5).type, kCronNoType);
  EXPECT_EQ(event(6).type, kCronNoType);  // the slots after the last event
}

TEST_F(CronFileTest, HourWords) {
  struct Case {
    const char* words;
    std::vector<std::string> quarters;
  };
  // A time is rounded down to its quarter: 9:44 lands in 9:30. The end of a range stays out, so
  // 8-8:30 gives 8:00 and 8:15 only. 23:75 is minute 1455, quarter 97, which wraps to quarter 1.
  const Case cases[] = {
      {"9", {"9:00"}},
      {"9:44 9:45", {"9:30", "9:45"}},
      {"23:30-0:15", {"23:30", "23:45", "0:00"}},
      {"8-8:30 17:15-17:45", {"8:00", "8:15", "17:15", "17:30"}},
      {"23:75", {"0:15"}},  // minutes past the hour run on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // Each read starts the table over, so event 0 holds the words of this case alone.
    ASSERT_EQ(read(std::string("#DO EXIT 0\n#HOURS ") + c.words + "\n"), SettingsResult::kOk);
    std::vector<std::string> expected = c.quarters;
    std::vector<std::string> got = allowedQuarters(event(0));
    // Both lists are sorted as plain text; the order means nothing here, only that the same
    // quarters are in both.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(CronFileTest, Warnings) {
  ASSERT_EQ(read("#PRIORITY 1\n"
                 "#DO NETWORK Node\n"
                 "#HOURS 24 9 1-99999999999999999999\n"
                 "#DAYS Tue Someday\n"
                 "#PRIORITY 2\n"),
            SettingsResult::kOk);
  // The lines must appear in file order. The huge range end is held at the largest int,
  // 2147483647, before it is reported.
  EXPECT_THAT(console(), HasSubstr("Cron.vrx - Warning: Unknown variable #PRIORITY\n"
                                   "Cron.Vrx - Warning: Invalid hour 24\n"
                                   "Cron.Vrx - Warning: Invalid hour 2147483647\n"
                                   "Cron.vrx - Warning: Unknown day Someday\n"
                                   "Cron.vrx - Warning: Unknown variable #PRIORITY"));
  // A bad word is dropped whole and its neighbours still count: 9 is kept, while the start of the
  // bad range does not open 1:00.
  EXPECT_EQ(allowedQuarters(event(0)), std::vector<std::string>{"9:00"});
  EXPECT_EQ(event(0).days, (std::array<std::uint8_t, 7>{0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(CronFileTest, ThirtyEventsAndNoMore) {
  std::string text;
  // Thirty events fill slots 0 to 29; one more makes the whole read fail instead of being skipped.
  for (int i = 0; i < 30; ++i) text += "#DO EXIT " + std::to_string(i) + "\n";
  ASSERT_EQ(read(text), SettingsResult::kOk);
  EXPECT_EQ(cron().lastIndex, 29);
  EXPECT_EQ(event(29).argument, "29");

  EXPECT_EQ(read(text + "#DO EXIT 30\n"), SettingsResult::kAbort);
  EXPECT_THAT(console(),
              HasSubstr("Cron.Vrx - too many entries\nFatal configuration error. Aborting."));
}

TEST_F(CronFileTest, ReadingAgainForgetsTheOldEvents) {
  ASSERT_EQ(read("#DO NETWORK A\n#HOURS Any\n#DAYS Any\n#REDO_TIME 60\n#DO NETWORK B\n"),
            SettingsResult::kOk);
  // Sets the run-time marks by hand, because a new read has to clear them along with the settings
  // from the file.
  cron().events[0].zapped = 1;
  cron().events[0].lastDone = 1234;
  cron().currentIndex = 1;
  ASSERT_EQ(read("#DO NETWORK C\n"), SettingsResult::kOk);
  EXPECT_EQ(cron().lastIndex, 0);
  EXPECT_EQ(cron().currentIndex, 0);
  EXPECT_EQ(event(0).argument, "C");
  EXPECT_TRUE(allowedQuarters(event(0)).empty());
  EXPECT_EQ(event(0).days, (std::array<std::uint8_t, 7>{}));
  EXPECT_EQ(event(0).redoTime, 0);
  EXPECT_EQ(event(0).zapped, 0);
  EXPECT_EQ(event(0).lastDone, 0u);
  // The new file has one event, so the slot of the old second event must be emptied as well.
  EXPECT_EQ(event(1).type, kCronNoType);
}

TEST_F(CronFileTest, MissingFile) {
  EXPECT_EQ(readCronFile(board()), SettingsResult::kMissing);
  EXPECT_THAT(console(), HasSubstr("Can't find Cron.vrx!\n"));
}

TEST_F(CronFileTest, CronTabHoldsEachFieldAtItsOffset) {
  // Slot 1 is used, not slot 0, so that the checks also fix the slot size of 148 bytes.
  CronEvent& e = cron().events[1];
  e.type = kCronShell1;
  e.argument = std::string(29, 'a');
  // The first and last quarter are marked to pin both ends of the 96-byte field, offsets 32 to
  // 127.
  e.quarters[0] = 1;
  e.quarters[95] = 1;
  e.days[6] = 1;
  e.redoTime = -2;
  e.retryTime = 0x1234;
  e.zapped = 1;
  e.lastDone = 0x01020304;
  e.lastTried = 0xA0B0C0D0;
  saveCronTable(board());

  std::string bytes = home().read("cron.tab");
  // 30 slots of 148 bytes, written whether used or not.
  ASSERT_EQ(bytes.size(), 4440u);
  // Offsets count from the start of slot 1. The cast is needed because a plain char may be signed,
  // and 0xFE would then compare as -2.
  auto at = [&](std::size_t offset) { return static_cast<std::uint8_t>(bytes[148 + offset]); };
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 255);  // an empty slot
  EXPECT_EQ(at(0), kCronShell1);
  EXPECT_EQ(bytes.substr(148 + 1, 29), std::string(29, 'a'));
  EXPECT_EQ(at(30), 0);
  EXPECT_EQ(at(32), 1);
  EXPECT_EQ(at(33), 0);
  EXPECT_EQ(at(127), 1);
  EXPECT_EQ(at(128), 0);
  EXPECT_EQ(at(134), 1);
  // Numbers are stored low byte first; -2 in 16 bits is 0xFFFE, hence FE and then FF.
  EXPECT_EQ(at(135), 0xFE);
  EXPECT_EQ(at(136), 0xFF);
  EXPECT_EQ(at(137), 0x34);
  EXPECT_EQ(at(138), 0x12);
  EXPECT_EQ(at(139), 1);
  EXPECT_EQ(bytes.substr(148 + 140, 8), std::string("\x04\x03\x02\x01\xD0\xC0\xB0\xA0", 8));

  // Loading takes every slot back, keeps the event count of cron.vrx, and
  // deletes cron.tab.
  cron().events.fill(CronEvent{});
  cron().lastIndex = 3;
  EXPECT_TRUE(loadCronTable(board()));
  EXPECT_FALSE(home().exists("cron.tab"));
  EXPECT_EQ(cron().lastIndex, 3);
  EXPECT_EQ(event(1).type, kCronShell1);
  EXPECT_EQ(event(1).argument, std::string(29, 'a'));
  EXPECT_EQ(event(1).redoTime, -2);
  EXPECT_EQ(event(1).retryTime, 0x1234);
  EXPECT_EQ(event(1).lastDone, 0x01020304u);
  EXPECT_EQ(event(1).lastTried, 0xA0B0C0D0u);
  EXPECT_EQ(event(1).quarters, e.quarters);
  EXPECT_EQ(event(0).type, kCronNoType);

  EXPECT_FALSE(loadCronTable(board()));  // nothing there any more
}

TEST_F(CronFileTest, DamagedCronTabIsNotUsed) {
  ASSERT_EQ(read("#DO NETWORK Kept\n"), SettingsResult::kOk);
  std::string whole(4440, '\x01');
  // One byte short, one byte long and empty: only a file of exactly 4440 bytes is taken. A refused
  // file is deleted too, so each pass writes it anew.
  for (const std::string& bytes : {whole.substr(0, 4439), whole + "x", std::string()}) {
    SCOPED_TRACE(bytes.size());
    home().write("cron.tab", bytes);
    EXPECT_FALSE(loadCronTable(board()));
    EXPECT_FALSE(home().exists("cron.tab"));
    EXPECT_EQ(event(0).argument, "Kept");
    EXPECT_THAT(console(), HasSubstr("Cron.tab is damaged"));
  }
}

// A slot the board could not have written (an unknown type, a quarter or
// day mark other than 0 or 1) is no event to run: the events of cron.vrx
// stay.
TEST_F(CronFileTest, CronTabWithASlotTheBoardCannotWriteIsDamaged) {
  ASSERT_EQ(read("#DO NETWORK Kept\n"), SettingsResult::kOk);
  // Offsets within a slot: the type, quarter 17 (4:15), day 3 (Wednesday) and the zapped mark,
  // which is held to 0 or 1 as well.
  const std::size_t typeAt = 0, quarterAt = 32 + 17, dayAt = 128 + 3, zappedAt = 139;
  for (std::size_t at : {typeAt, quarterAt, dayAt, zappedAt}) {
    SCOPED_TRACE(at);
    // A table of zero bytes loads, so the single 7 is what gets it refused. It sits in slot 1, yet
    // slot 0 keeps its old event: one bad slot rejects the whole file.
    std::string tab(4440, '\0');
    tab[148 + at] = '\x07';
    home().write("cron.tab", tab);
    EXPECT_FALSE(loadCronTable(board()));
    EXPECT_EQ(event(0).argument, "Kept");
  }
}

TEST_F(CronFileTest, ArgumentOfALoadedSlotIsAlwaysTerminated) {
  std::string tab(4440, '\0');
  // Offset 1 skips the type byte. With all 30 bytes filled there is no closing zero, and the load
  // must stop at 29 characters by itself.
  tab.replace(1, 30, std::string(30, 'x'));  // the first slot's argument field, full
  home().write("cron.tab", tab);
  ASSERT_TRUE(loadCronTable(board()));
  EXPECT_EQ(event(0).argument, std::string(29, 'x'));
}

TEST_F(CronFileTest, CronTabThatCannotBeMadeIsToldAndTheBoardGoesOn) {
  // The directory does not exist, so creating the file fails; the save returns false and the
  // console shows the system's reason.
  board().settings.homeDir = home().file("no/such/dir");
  EXPECT_FALSE(saveCronTable(board()));
  EXPECT_FALSE(home().exists("crash.vrx"));
  EXPECT_THAT(console(), HasSubstr("Can't make Cron.tab: No such file or directory"));
}

}  // namespace
}  // namespace varx::test
