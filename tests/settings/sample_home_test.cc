// The sample board's setting files read cleanly and say what they should.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "cron/cron_files.h"
#include "store/config_reader.h"
#include "store/external_files.h"
#include "support/settings_fixture.h"

namespace varx::test {
namespace {

// Reads the setting files of the sample board and checks that they parse without any console
// output and agree with the rest of the sample home. The fixture tests write no file: they run the
// readers on what the home already holds and then check the board's settings, and in places the
// directories or scripts those settings name. The last test uses no board and measures the lines
// of the files directly.
class SampleHomeTest : public SettingsTest {
 protected:
  SampleHomeTest() : SettingsTest(true) {}
};

int sampleGroups(std::string_view name) {
  // A name not listed here gives -1, which makes the reader warn about an unknown group and breaks
  // the check for a quiet console.
  if (sameIgnoringCase(name, "Null")) return 0;
  if (sameIgnoringCase(name, "Reserved_2")) return 1;
  return -1;
}

TEST_F(SampleHomeTest, EveryFileReadsWithoutAWord) {
  ASSERT_EQ(readConfigFile(board(), true), SettingsResult::kOk);
  ASSERT_EQ(readExternalFile(board()), SettingsResult::kOk);
  ASSERT_EQ(readGrpdataFile(board(), sampleGroups), SettingsResult::kOk);
  ASSERT_EQ(readCronFile(board()), SettingsResult::kOk);
  // Checked once after all four reads, so a warning from any of them fails the test.
  EXPECT_TRUE(consoleQuiet()) << console();
}

TEST_F(SampleHomeTest, DirectoriesNamedBySettingsExist) {
  ASSERT_EQ(readConfigFile(board(), true), SettingsResult::kOk);
  const ConfigRecord& config = board().settings.config;
  // Pointers let the loop visit the record's own fields without copying them.
  for (const auto* dir : {&config.homePath, &config.helpPath, &config.helpPath2, &config.msgPath,
                          &config.roomPath, &config.application, &config.tempPath}) {
    SCOPED_TRACE(dir->str());
    EXPECT_TRUE(home().exists(dir->str()));
  }
  EXPECT_EQ(config.sysop, "Sysop");
  EXPECT_TRUE(config.f6Password.empty());  // no password ships with the board
}

TEST_F(SampleHomeTest, TransfersGoThroughLrzszInRestrictedMode) {
  ASSERT_EQ(readExternalFile(board()), SettingsResult::kOk);
  const ExternalSettings& external = board().settings.external;
  // Fixes the table order as well, which the checks by index below rely on: 0 is the X entry and 2
  // the Z entry.
  EXPECT_EQ(external.protocolKeys, "xyz");
  for (const ProtocolEntry& protocol : external.protocols) {
    SCOPED_TRACE(protocol.name.str());
    // This is a plain text search, so the options must stand in this order with single blanks
    // between them.
    EXPECT_THAT(protocol.receiveCommand.str(), HasSubstr(" -R -R -p"));
    EXPECT_THAT(protocol.sendCommand.str(), HasSubstr("%f"));
  }
  EXPECT_FALSE(external.protocols.at(0).batch);  // XMODEM takes one named file
  EXPECT_THAT(external.protocols.at(0).receiveCommand.str(), HasSubstr("%f"));
  EXPECT_TRUE(external.protocols.at(2).batch);
}

TEST_F(SampleHomeTest, CronRunsTheNightlyScriptStopsOnceAWeekAndCallsThePartner) {
  ASSERT_EQ(readCronFile(board()), SettingsResult::kOk);
  const CronTable& cron = board().settings.cron;
  // Index of the last event, so the file holds three.
  EXPECT_EQ(cron.lastIndex, 2);
  EXPECT_EQ(cron.events[0].type, kCronShell1);
  EXPECT_TRUE(home().exists("apps/nightly.sh"));
  EXPECT_EQ(cron.events[1].type, kCronExit);
  EXPECT_EQ(cron.events[1].argument.str(), "3");
  EXPECT_EQ(cron.events[1].days[0], 1);  // Sunday only
  // Together with the line above, a count of one proves that no other day is marked.
  EXPECT_EQ(std::count(cron.events[1].days.begin(), cron.events[1].days.end(), 1), 1);
  // Harbor at most hourly, so a board left running does not call it on
  // and on.
  EXPECT_EQ(cron.events[2].type, kCronNetwork);
  EXPECT_EQ(cron.events[2].argument.str(), "Harbor");
  EXPECT_EQ(cron.events[2].redoTime, 60);
}

// A keyword line longer than its file allows would be cut without a word.
TEST(SampleHomeFiles, KeywordLinesFitTheirFiles) {
  // The longest line each reader keeps, without the newline; LinesAreCutAt119Characters shows the
  // cut for external.vrx.
  const std::pair<const char*, std::size_t> files[] = {
      {"config.vrx", 89}, {"external.vrx", 119}, {"grpdata.vrx", 89}, {"cron.vrx", 89}};
  for (const auto& [name, longest] : files) {
    std::ifstream in(std::string(VARX_SAMPLE_HOME) + "/" + name);
    ASSERT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      // Only keyword lines are measured; comments may be longer, since losing their end changes no
      // setting.
      if (!line.empty() && line[0] == '#') {
        // EXPECT lets the loop go on, so one run lists each line that is too long.
        EXPECT_LE(line.size(), longest) << name << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace varx::test
