// The aide spool, changeDir and the trap log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "device/trap.h"
#include "messages/aide_spool.h"
#include "messages/ring_fixture.h"

namespace varx::test {
namespace {

// Tests of the spool file that gathers reports for the aides. aideMessage adds text to it, and
// postAideMessage turns it into one message or dropAideMessage throws it away. The outcome is read
// from the file's presence and from newestMessage, which goes up by one for each notice posted and
// stays put otherwise.
class Spool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory has to be there first: aideMessage does not make it and ends the program when
    // it cannot open the spool.
    std::filesystem::create_directory(r.home().file("temp"));
    r.config().tempPath = "temp";
  }
  bool spoolExists() { return r.home().exists("temp/aidemsg.tmp"); }
  Ring r{4, 100};
};

// Both calls add to the same file, so one notice holds both lines. The carriage return and the
// \xFF do not reach the posted text.
TEST_F(Spool, LinesArePostedAsOneAideNoticeByTheNode) {
  aideMessage(r.board(), " Excluded %s\n", "Games");
  aideMessage(r.board(), " Added    %s\r\n", "Chess\xFF");
  EXPECT_TRUE(spoolExists());
  std::uint32_t before = r.config().newestMessage;
  postAideMessage(r.board());
  EXPECT_FALSE(spoolExists());
  ASSERT_EQ(r.config().newestMessage, before + 1);
  MessageBuffer notice = r.readNumber(before + 1);
  EXPECT_EQ(notice.room, kAideSlot);
  EXPECT_EQ(notice.author, "Testnode");
  EXPECT_EQ(notice.text, " Excluded Games\n Added    Chess\n");
  // A second report starts a new spool.
  aideMessage(r.board(), "%s", "0123456789");
  // These ten characters are just enough to be posted; nine are not, as the next test shows.
  postAideMessage(r.board());
  EXPECT_EQ(r.readNumber(before + 2).text, "0123456789");
}

// A spool too short to post is still deleted. Were the newline kept, it would make ten characters
// with the nine that follow, and the second call would post them.
TEST_F(Spool, ShortSpoolIsNotPosted) {
  std::uint32_t before = r.config().newestMessage;
  aideMessage(r.board(), "\n");
  postAideMessage(r.board());
  aideMessage(r.board(), "%s", "123456789");
  postAideMessage(r.board());
  EXPECT_EQ(r.config().newestMessage, before);
  EXPECT_FALSE(spoolExists());
  postAideMessage(r.board());  // nothing open: nothing happens
  EXPECT_EQ(r.config().newestMessage, before);
}

TEST_F(Spool, DropDeletesWithoutPosting) {
  std::uint32_t before = r.config().newestMessage;
  // Long enough to be posted, so an unchanged newestMessage is due to the drop alone.
  aideMessage(r.board(), "a long enough report\n");
  dropAideMessage(r.board());
  EXPECT_FALSE(spoolExists());
  EXPECT_EQ(r.config().newestMessage, before);
}

// The first report opens the file anew instead of adding to it, so the text left in it is not
// posted with the fresh one.
TEST_F(Spool, OldSpoolIsReplaced) {
  r.home().write("temp/aidemsg.tmp", "left from a crash, never posted\n");
  aideMessage(r.board(), "fresh report text\n");
  postAideMessage(r.board());
  EXPECT_EQ(r.readNumber(r.config().newestMessage).text, "fresh report text\n");
}

TEST_F(Spool, SpoolThatCannotBeMadeIsFatal) {
  // In the fast style the child process runs just the statement, on the home this test has set up.
  // The crash file it writes there can then be read by the parent after the child has ended.
  GTEST_FLAG_SET(death_test_style, "fast");
  r.config().tempPath = "missing";
  EXPECT_EXIT(aideMessage(r.board(), "x"), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(r.home().read("crash.vrx"), "Can not open AIDEMSG.TMP!");
}

// changeDir writes the drive letter back into the caller's string as a capital, and posts its
// notice itself without a call to postAideMessage. A drive that is not mapped fails the same way
// and leaves a notice too.
TEST_F(Spool, ChangeDirToAMissingDirectoryLeavesANotice) {
  r.board().settings.drives.set('C', r.home().path());
  std::string path = "c:\\nowhere";
  std::uint32_t before = r.config().newestMessage;
  EXPECT_FALSE(changeDir(r.board(), path));
  EXPECT_EQ(path, "C:\\nowhere");
  EXPECT_NE(r.board().devices.console.screen().text().find("Directory path invalid."),
            std::string::npos);
  ASSERT_EQ(r.config().newestMessage, before + 1);
  MessageBuffer notice = r.readNumber(before + 1);
  EXPECT_EQ(notice.room, kAideSlot);
  EXPECT_EQ(notice.text, "\n Invalid directory 'C:\\nowhere' on drive 'C:'.\n");

  std::string unmapped = "Q:\\files";
  EXPECT_FALSE(changeDir(r.board(), unmapped));
  EXPECT_EQ(r.config().newestMessage, before + 2);
}

// A Linux path has no drive to name.
TEST_F(Spool, TheNoticeNamesADriveOnlyForADosPath) {
  struct Case {
    std::string path, notice;
  } cases[] = {
      {"/srv/nowhere", "\n Invalid directory '/srv/nowhere'.\n"},
      {"nowhere/files", "\n Invalid directory 'nowhere/files'.\n"},
      {"q:\\files", "\n Invalid directory 'Q:\\files' on drive 'Q:'.\n"},
  };
  // Not const, because changeDir may alter the path: q:\files is named as Q:\files in the notice.
  for (Case& c : cases) {
    std::uint32_t before = r.config().newestMessage;
    EXPECT_FALSE(changeDir(r.board(), c.path));
    ASSERT_EQ(r.config().newestMessage, before + 1) << c.path;
    EXPECT_EQ(r.readNumber(before + 1).text, c.notice);
  }
}

TEST_F(Spool, ChangeDirMakesTheDirectoryCurrent) {
  r.board().settings.drives.set('C', r.home().path());
  std::string path = "C:\\TEMP";  // found without regard to case
  ASSERT_TRUE(changeDir(r.board(), path));
  // The current path comes back with symbolic links resolved, so the expected one is made
  // canonical before they are compared.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(r.home().file("temp")));
  // The current directory belongs to the whole process. Without this step, later relative paths
  // would be looked up in temp.
  std::filesystem::current_path(r.home().path());
}

// The board is not started here. The settings are made by hand and the tests open and close the
// trap file themselves, with the clock set so that the dates in the lines are known exactly.
class TrapLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board& b = s.board();
    b.settings.config.trapFile = "trap.log";
    // #TRAP ALL !CHAT
    b.settings.config.trap.fill(1);
    b.settings.config.trap[kTrapChat] = 0;
    s.clock().setNow(679190709);  // Thursday 11 July 1991, 00:05:09
  }
  Scenario s{false};
};

TEST_F(TrapLogTest, CategoriesThatAreOnWriteDatedLinesAtOnce) {
  // Opening must add to the file, so this line has to stay in front of the new ones.
  s.home().write("trap.log", "older line\n");
  openTrapFile(s.board());
  trap(s.board(), kTrapChat, "Chat request");
  trap(s.board(), kTrapLogin, "Login %s", "Bob");
  // Flushed: the file holds the line while it is still open.
  EXPECT_EQ(s.home().read("trap.log"), "older line\n91Jul11 00:05:09:  Login Bob\n");
  // 61 seconds on from 00:05:09, which gives the 00:06:10 of the next line.
  s.clock().advance(61000);
  trap(s.board(), kTrapSysop, "%s Terminated", "Varnox");
  closeTrapFile(s.board());
  EXPECT_EQ(s.home().read("trap.log"),
            "older line\n91Jul11 00:05:09:  Login Bob\n91Jul11 00:06:10:  Varnox Terminated\n");
}

// An open file is not enough: the category is looked at for each line.
TEST_F(TrapLogTest, SwitchedOffCategoryWritesNothing) {
  s.board().settings.config.trap.fill(0);
  openTrapFile(s.board());
  trap(s.board(), kTrapLogin, "Login %s", "Bob");
  closeTrapFile(s.board());
  EXPECT_EQ(s.home().read("trap.log"), "");
}

// The open fails because the directory is missing. The calls after it must still return, and must
// not create the path.
TEST_F(TrapLogTest, LinesAreDroppedWhenTheFileCouldNotBeOpened) {
  s.board().settings.config.trapFile = "no/such/dir/trap.log";
  openTrapFile(s.board());
  trap(s.board(), kTrapLogin, "Login %s", "Bob");
  closeTrapFile(s.board());
  EXPECT_FALSE(s.home().exists("no"));
}

// The sample board traps ALL !CHAT into trap.log: start-up and close-down
// leave their lines around what happened between.
TEST(TrapLogBoard, StartAndStopAreTrappedAndChatIsNot) {
  Scenario s(true);
  s.clock().setNow(679190709);  // Thursday 11 July 1991, 00:05:09
  // The callback runs between start-up and close-down, so its login line has to stand between the
  // other two.
  s.run([](Board& b) {
    trap(b, kTrapChat, "Chat request");
    trap(b, kTrapLogin, "Login %s", "Bob");
  });
  std::string log = s.home().read("trap.log");
  std::size_t started = log.find(":  Varnox Started\n");
  std::size_t login = log.find(":  Login Bob\n");
  std::size_t stopped = log.find(":  Varnox Terminated\n");
  ASSERT_NE(started, std::string::npos) << log;
  EXPECT_LT(started, login);
  EXPECT_LT(login, stopped);
  // A missing line gives npos, the largest value, which would pass the comparison above; hence a
  // check of its own.
  EXPECT_NE(stopped, std::string::npos);
  EXPECT_EQ(log.find("Chat request"), std::string::npos);
  // Asks whether the log begins with this date. The last digit of the minute is left open, since
  // start-up takes time on the fake clock before the first line.
  EXPECT_EQ(log.rfind("91Jul11 00:0", 0), 0u) << log;
}

}  // namespace
}  // namespace varx::test
