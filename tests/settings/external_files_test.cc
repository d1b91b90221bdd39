// external.vrx and grpdata.vrx.
#include <string>

#include "store/external_files.h"
#include "support/settings_fixture.h"

namespace varx::test {
namespace {

// Checks the readers of external.vrx and grpdata.vrx against the settings they fill and the
// messages they print. Each fixture's read() writes a text into the test home and runs the reader
// on it; the tests then look at the external settings or at the account slots. The two files treat
// bad input differently: a bad value in external.vrx aborts the read, while grpdata.vrx gives a
// warning and goes on. Each read starts from empty tables or default records, so a test can read
// several times on one board.
class ExternalFileTest : public SettingsTest {
 protected:
  SettingsResult read(const std::string& text) {
    home().write("external.vrx", text);
    return readExternalFile(board());
  }
  const ExternalSettings& external() { return board().settings.external; }
  // Needed between reads that check the console: an old message left on the screen would satisfy
  // the next search or spoil a check for quiet. The cursor row goes back to 0 so that new text
  // starts at the top.
  void clearConsole() {
    board().devices.console.screen().clear(7);
    board().devices.console.screen().cursorRow = 0;
  }
};

// Returns the line count times, each with its own newline; a count of 0 gives an empty text.
std::string lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

TEST_F(ExternalFileTest, TablesKeysAndValues) {
  // Keywords match in either case, quoted words may hold blanks, and an unknown keyword passes
  // without a warning, unlike in cron.vrx.
  ASSERT_EQ(read("; protocols\n"
                 "#PROTOCOL Xmodem 0 0 128 \"rx -c %f\" \"sx %f\"\n"
                 "#protocol \"Zmodem batch\" 1 1 10240 rz \"sz %f\"\n"
                 "#EDITOR Nano 1 \"nano -R %f\"\n"
                 "#EDITOR vi 0 vi\n"
                 "#EXTERNAL \"What time is it\" 0 ?date\n"
                 "#EXTERNAL Games 1 \"games.sh %f\"\n"
                 "#DEFAULT_GROUP Imported\n"
                 "#ADCHANCE 25\n"
                 "#ADTIME 90\n"
                 "#CHATBELLTYPE 12\n"
                 "#CHATBELLHI 32767\n"
                 "#CHATBELLLO 0\n"
                 "#CHATBELLINCR 1\n"
                 "#CHATBELLDELAY1 0\n"
                 "#CHATBELLDELAY2 7\n"
                 "#NOSUCHKEYWORD at all\n"),
            SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();

  ASSERT_EQ(external().protocols.size(), 2u);
  // After the name come the net/console flag, the batch flag, the block size, the receive command
  // and the send command.
  const ProtocolEntry& x = external().protocols[0];
  EXPECT_EQ(x.name, "Xmodem");
  EXPECT_EQ(x.receiveCommand, "rx -c %f");
  EXPECT_EQ(x.sendCommand, "sx %f");
  EXPECT_FALSE(x.batch);
  EXPECT_FALSE(x.netConsole);
  EXPECT_EQ(x.block, 128);
  const ProtocolEntry& z = external().protocols[1];
  EXPECT_TRUE(z.batch);
  EXPECT_TRUE(z.netConsole);
  // 10240 is the largest block size allowed; 10241 is refused.
  EXPECT_EQ(z.block, 10240);
  // One key for each protocol in table order: the first letter of its name in lower case, so
  // Xmodem and "Zmodem batch" give "xz".
  EXPECT_EQ(external().protocolKeys, "xz");

  ASSERT_EQ(external().editors.size(), 2u);
  EXPECT_EQ(external().editors[0].command, "nano -R %f");
  EXPECT_TRUE(external().editors[0].local);
  EXPECT_FALSE(external().editors[1].local);
  EXPECT_EQ(external().editorKeys, "nv");

  ASSERT_EQ(external().commands.size(), 2u);
  EXPECT_EQ(external().commands[0].name, "What time is it");
  // The leading question mark is stored as part of the command.
  EXPECT_EQ(external().commands[0].command, "?date");
  EXPECT_FALSE(external().commands[0].local);
  EXPECT_TRUE(external().commands[1].local);

  EXPECT_EQ(external().defaultGroup, "Imported");
  // These two values come from external.vrx but live in the config record, not in the external
  // settings.
  EXPECT_EQ(board().settings.config.adChance, 25);
  EXPECT_EQ(board().settings.config.adTime, 90);
  // Type, high, low, increment and first delay sit on a limit of their ranges, so this also shows
  // that the limits themselves are accepted.
  const ChatBellSettings& bell = external().chatBell;
  EXPECT_EQ(bell.type, 12);
  EXPECT_EQ(bell.high, 32767);
  EXPECT_EQ(bell.low, 0);
  EXPECT_EQ(bell.increment, 1);
  EXPECT_EQ(bell.firstDelay, 0);
  EXPECT_EQ(bell.secondDelay, 7);
  // A type other than 0 makes chatBellInUse() return the bell that was read.
  EXPECT_EQ(chatBellInUse(bell).type, 12);
}

TEST_F(ExternalFileTest, ReadingAgainStartsTheTablesOver) {
  ASSERT_EQ(read("#PROTOCOL Kermit 0 0 0 a b\n#CHATBELLTYPE 3\n#CHATBELLHI 900\n"
                 "#DEFAULT_GROUP Old\n#EDITOR ed 0 ed\n#EXTERNAL Q 0 q\n"),
            SettingsResult::kOk);
  // Only a protocol is named this time, so whatever the first file put into the other tables has
  // to be gone.
  ASSERT_EQ(read("#PROTOCOL Ymodem 0 1 1024 rb \"sb %f\"\n"), SettingsResult::kOk);
  ASSERT_EQ(external().protocols.size(), 1u);
  EXPECT_EQ(external().protocolKeys, "y");
  EXPECT_TRUE(external().editors.empty());
  EXPECT_TRUE(external().editorKeys.empty());
  EXPECT_TRUE(external().commands.empty());
  EXPECT_TRUE(external().defaultGroup.empty());
  // Without a type the built-in bell is used, whatever else was read.
  EXPECT_EQ(external().chatBell.type, 0);
  // Type 0 means that no bell was chosen, and the whole built-in bell is returned. The 900 of the
  // first file must not show up in it: high is 1012.
  ChatBellSettings bell = chatBellInUse(external().chatBell);
  EXPECT_EQ(bell.type, 5);
  EXPECT_EQ(bell.high, 1012);
  EXPECT_EQ(bell.low, 774);
  EXPECT_EQ(bell.increment, 50);
  EXPECT_EQ(bell.firstDelay, 69);
  EXPECT_EQ(bell.secondDelay, 5);
}

TEST_F(ExternalFileTest, TablesHoldTheirLimitAndNoMore) {
  struct Capacity {
    const char* line;
    int limit;
    const char* message;
  };
  // The same line is repeated to fill a table, which works because equal names are not refused.
  const Capacity capacities[] = {
      {"#PROTOCOL P 0 0 0 r s", 30, "Too many external protocols"},
      {"#EDITOR E 0 e", 20, "Only 20 external editors"},
      {"#EXTERNAL C 0 c", 30, "Too many #EXTERNAL commands"},
  };
  for (const Capacity& c : capacities) {
    SCOPED_TRACE(c.line);
    // A full table is still fine and silent. The next read starts empty again, so it fails at its
    // last line and not at its first.
    EXPECT_EQ(read(lines(c.line, c.limit)), SettingsResult::kOk);
    EXPECT_TRUE(consoleQuiet()) << console();
    EXPECT_EQ(read(lines(c.line, c.limit + 1)), SettingsResult::kAbort);
    EXPECT_THAT(console(),
                HasSubstr(std::string(c.message) + "\nFatal configuration error. Aborting."));
    clearConsole();
  }
  // A read after an aborted one works as usual.
  ASSERT_EQ(read(lines("#PROTOCOL P 0 0 0 r s", 30)), SettingsResult::kOk);
  // Keys are not made unique: thirty protocols starting with P give thirty times "p", so a key's
  // position still matches its table index.
  EXPECT_EQ(external().protocolKeys, std::string(30, 'p'));
}

TEST_F(ExternalFileTest, EveryCheckAbortsWithItsMessage) {
  // These are the shortest lengths refused: a name of 20 fails and one of 19 passes, and the
  // commands likewise stop at 39 and 29. LongestValuesAreAccepted checks the other side of each
  // limit.
  const std::string name20(20, 'n'), command40(40, 'c'), command30(30, 'c');
  struct Bad {
    std::string line;
    const char* message;
  };
  // Each line breaks one rule, so the message can be tied to its check. Numbers are tried just
  // outside their range, such as 32768 for a top of 32767, and the twenty nines show that a number
  // too big for an int is refused rather than wrapped into range.
  const Bad bad[] = {
      {"#PROTOCOL " + name20 + " 0 0 0 r s", "Protocol name over 20 characters"},
      {"#PROTOCOL P 2 0 0 r s", "Net/Console field must be 0 or 1"},
      {"#PROTOCOL P 0 -1 0 r s", "Batch field must be 0 or 1"},
      {"#PROTOCOL P 0 0 10241 r s", "Block field must be 0 to 10K"},
      {"#PROTOCOL P 0 0 -1 r s", "Block field must be 0 to 10K"},
      {"#PROTOCOL P 0 0 0 " + command40 + " s", "Receive command over 40 characters"},
      {"#PROTOCOL P 0 0 0 r " + command40, "Send command over 40 characters"},
      {"#EDITOR " + name20 + " 0 e", "Editor name over 20 characters"},
      {"#EDITOR E 0 " + command30, "Command line over 30 characters"},
      {"#EDITOR E 5 e", "Local field must be 0 or 1"},
      {"#DEFAULT_GROUP " + name20, "Default group name over 20 characters"},
      {"#EXTERNAL Name 0", "Too few arguments for #EXTERNAL command"},
      {"#EXTERNAL Name x cmd", "Local field bad; must be 0 or 1"},
      {"#EXTERNAL " + std::string(31, 'n') + " 0 cmd", "#EXTERNAL name too long."},
      {"#EXTERNAL Name 1 " + command40, "#EXTERNAL command line too long."},
      {"#ADCHANCE", "Incorrect number of arguments for #ADCHANCE command"},
      {"#ADCHANCE 1 2", "Incorrect number of arguments for #ADCHANCE command"},
      {"#ADCHANCE -5", "ADCHANCE must be a whole number"},
      {"#ADTIME", "Incorrect number of arguments for #ADTIME command"},
      {"#ADTIME soon", "ADTIME must be a whole number"},
      {"#CHATBELLTYPE", "Incorrect number of arguments for CHATBELLTYPE command"},
      {"#CHATBELLTYPE 13", "CHATBELLTYPE must be a whole number in the range of 1-12"},
      {"#CHATBELLTYPE 0", "CHATBELLTYPE must be a whole number in the range of 1-12"},
      {"#CHATBELLHI 0", "CHATBELLHI must be a whole number in the range of 1-32767"},
      {"#CHATBELLHI 32768", "CHATBELLHI must be a whole number in the range of 1-32767"},
      {"#CHATBELLHI 1 2", "Incorrect number of arguments for CHATBELLHI command"},
      {"#CHATBELLLO -1", "CHATBELLLO must be a whole number in the range of 0-32767"},
      {"#CHATBELLLO", "Incorrect number of arguments for CHATBELLLO command"},
      {"#CHATBELLINCR 0", "CHATBELLINCR must be a whole number in the range of 1-32767"},
      {"#CHATBELLINCR", "Incorrect number of arguments for CHATBELLINCR command"},
      {"#CHATBELLDELAY1 -1", "CHATBELLDELAY1 must be a whole number in the range of 0-32767"},
      {"#CHATBELLDELAY1", "Incorrect number of arguments for CHATBELLDELAY1 command"},
      {"#CHATBELLDELAY2 99999999999999999999",
       "CHATBELLDELAY2 must be a whole number in the range of 0-32767"},
      {"#CHATBELLDELAY2", "Incorrect number of arguments for CHATBELLDELAY2 command"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    // The good protocol line in front shows that an earlier valid line does not save the read: the
    // bad one after it still aborts.
    EXPECT_EQ(read("#PROTOCOL Zmodem 0 1 1024 rz sz\n" + b.line + "\n"), SettingsResult::kAbort);
    EXPECT_THAT(console(), HasSubstr(b.message));
    EXPECT_THAT(console(), HasSubstr("Fatal configuration error. Aborting."));
    // Without this, a message shared by two cases, such as the one for both block sizes, could be
    // found from the case before.
    clearConsole();
  }
}

TEST_F(ExternalFileTest, LongestValuesAreAccepted) {
  const std::string name19(19, 'n'), command39(39, 'c');
  // The limits differ by field: 19 for protocol, editor and default group names, 39 for protocol
  // and #EXTERNAL commands, 29 for editor commands and 30 for #EXTERNAL names.
  ASSERT_EQ(
      read("#PROTOCOL " + name19 + " 0 0 0 " + command39 + " " + command39 + "\n" + "#EDITOR " +
           name19 + " 0 " + std::string(29, 'c') + "\n" + "#EXTERNAL " + std::string(30, 'n') +
           " 1 " + command39 + "\n" + "#DEFAULT_GROUP " + name19 + "\n"),
      SettingsResult::kOk);
  EXPECT_EQ(external().protocols.at(0).sendCommand, command39);
  EXPECT_EQ(external().commands.at(0).name, std::string(30, 'n'));
  EXPECT_EQ(external().defaultGroup, name19);
}

TEST_F(ExternalFileTest, LinesAreCutAt119Characters) {
  // A send command that runs past the 119th character keeps 39 of its
  // characters, which is within its limit.
  std::string line = "#PROTOCOL Zmodem 0 1 1024 rz " + std::string(51, ' ');
  line += std::string(39, 'c');
  // 29 characters up to the blank after rz, 51 blanks and 39 letters make 119. The check guards
  // the sum, since the test proves nothing if the cut falls elsewhere.
  ASSERT_EQ(line.size(), 119u);
  // The added text starts at character 120. Were it kept, the command would grow to 42 characters
  // with "TOO" and the read would abort.
  ASSERT_EQ(read(line + "TOO LONG\n"), SettingsResult::kOk);
  EXPECT_EQ(external().protocols.at(0).sendCommand, std::string(39, 'c'));
}

TEST_F(ExternalFileTest, MissingFile) {
  EXPECT_EQ(readExternalFile(board()), SettingsResult::kMissing);
  EXPECT_THAT(console(), HasSubstr("Can't find external.vrx!"));
}

// grpdata.vrx

int findGroup(std::string_view name) {
  // The reader gets this function to turn a group name into its account slot. The slots chosen
  // include 0 and 63, the two ends of the table, and -1 stands for an unknown name.
  if (sameIgnoringCase(name, "Null")) return 0;
  if (sameIgnoringCase(name, "Reserved_2")) return 1;
  if (sameIgnoringCase(name, "Night owls")) return 63;
  return -1;
}

// Works like the fixture above but for grpdata.vrx, whose rules land in the account record of the
// group named last.
class GrpdataFileTest : public SettingsTest {
 protected:
  SettingsResult read(const std::string& text) {
    home().write("grpdata.vrx", text);
    return readGrpdataFile(board(), findGroup);
  }
  const AccountRecord& account(int slot) { return board().settings.accounts[slot]; }
};

// Checks a record against the state before any rule: open on all days and hours, no special hours,
// and not active. A record whose group was named is active, so a caller must clear that flag
// first.
void expectDefaults(const AccountRecord& record) {
  EXPECT_EQ(record.days, (std::array<std::uint8_t, 7>{1, 1, 1, 1, 1, 1, 1}));
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(record.hours[h], 1) << h;
    EXPECT_EQ(record.specialHours[h], 0) << h;
  }
  EXPECT_EQ(record.dayIncrement, 0.0f);
  EXPECT_EQ(record.priority, 0.0f);
  EXPECT_EQ(record.maximumBalance, 0.0f);
  EXPECT_EQ(record.downloadMultiplier, -1.0f);
  EXPECT_EQ(record.uploadMultiplier, 1.0f);
  EXPECT_FALSE(record.active);
}

TEST_F(GrpdataFileTest, RulesBeforeTheFirstGroupChangeNothing) {
  ASSERT_EQ(read("#HOURS 9\n#DAYS Mon\n#DAY_INC 5\n#SPECIAL 3\n"), SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();
  // All 64 slots are checked, because a rule without a group could land in any of them.
  for (int slot = 0; slot < 64; ++slot) expectDefaults(account(slot));
}

TEST_F(GrpdataFileTest, GroupRules) {
  ASSERT_EQ(read("#GROUP null\n"
                 "#DAYS Mon fri\n"
                 "#HOURS 8 9 23\n"
                 "#SPECIAL 0 1\n"
                 "#DAY_INC 30.5\n"
                 "#PRIORITY 2\n"
                 "#MAX_BAL 120\n"
                 "#DL_MULT -0.5\n"
                 "#UL_MULT 2\n"
                 "#UNKNOWN 1\n"
                 "#GROUP \"Night owls\"\n"
                 "#DAYS Any\n"
                 "#MAX_BAL\n"),
            SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();
  const AccountRecord& null = account(0);
  EXPECT_TRUE(null.active);
  // A day list replaces the default instead of adding to it: all seven days start at 1, and only
  // Monday and Friday are left.
  EXPECT_EQ(null.days, (std::array<std::uint8_t, 7>{0, 1, 0, 0, 0, 1, 0}));
  for (int h = 0; h < 24; ++h) {
    // Hours are whole hours here, not quarters, and the list also replaces the default of all 24.
    EXPECT_EQ(null.hours[h], h == 8 || h == 9 || h == 23) << h;
    // Special hours start out empty; 0 and 1 mark the first two hours of the day.
    EXPECT_EQ(null.specialHours[h], h <= 1) << h;
  }
  EXPECT_FLOAT_EQ(null.dayIncrement, 30.5f);
  EXPECT_FLOAT_EQ(null.priority, 2.0f);
  EXPECT_FLOAT_EQ(null.maximumBalance, 120.0f);
  EXPECT_FLOAT_EQ(null.downloadMultiplier, -0.5f);
  EXPECT_FLOAT_EQ(null.uploadMultiplier, 2.0f);

  // Any sets the seven days and changes nothing else; a keyword without a
  // value leaves its field alone.
  AccountRecord owls = account(63);
  EXPECT_TRUE(owls.active);
  // owls is a copy, so clearing the flag leaves the board's record alone and lets expectDefaults()
  // check the rest.
  owls.active = false;
  expectDefaults(owls);
  // A group that the file does not name keeps the defaults.
  expectDefaults(account(1));
}

TEST_F(GrpdataFileTest, WarningsAndUnknownGroups) {
  ASSERT_EQ(read("#GROUP Null\n"
                 "#DAYS Mon Someday\n"
                 "#HOURS 24 -1 any\n"
                 "#SPECIAL 30\n"
                 "#GROUP Strangers\n"
                 "#DAY_INC 99\n"),
            SettingsResult::kOk);
  // A bad word costs only itself, and the read still returns kOk. The warnings must come in file
  // order.
  EXPECT_THAT(console(), HasSubstr("Grpdata.Vrx - Warning: Unknown day Someday\n"
                                   "Grpdata.Vrx - Warning: Invalid hour 24\n"
                                   "Grpdata.Vrx - Warning: Invalid hour -1\n"
                                   "Grpdata.Vrx - Warning: Invalid special hour 30\n"
                                   "Grpdata.Vrx - Warning: Unknown group Strangers"));
  EXPECT_EQ(account(0).days, (std::array<std::uint8_t, 7>{0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(account(0).hours[0], 1);  // Any, after the bad hours
  // The unknown group leaves no current group: Null keeps its increment.
  EXPECT_EQ(account(0).dayIncrement, 0.0f);
}

TEST_F(GrpdataFileTest, ReadingAgainStartsFromTheDefaults) {
  ASSERT_EQ(read("#GROUP Null\n#DAYS Sun\n#DL_MULT 3\n"), SettingsResult::kOk);
  ASSERT_EQ(read("#GROUP Reserved_2\n"), SettingsResult::kOk);
  // Null is not named in the second file, so its days, its multiplier and its active flag must all
  // be back at the defaults.
  expectDefaults(account(0));
  EXPECT_TRUE(account(1).active);
}

TEST_F(GrpdataFileTest, MissingFile) {
  EXPECT_EQ(readGrpdataFile(board(), findGroup), SettingsResult::kMissing);
  EXPECT_THAT(console(), HasSubstr("Can't find Grpdata.vrx!"));
}

}  // namespace
}  // namespace varx::test
