// config.vrx: keywords, checks, messages and bad input.
#include <cfloat>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "device/trap.h"
#include "store/config_reader.h"
#include "support/settings_fixture.h"

namespace varx::test {
namespace {

using Setting = std::pair<std::string, std::string>;

// One line for each of the 77 keywords, all valid.
std::vector<Setting> validSettings() {
  return {
      {"#ACCOUNTING", "0"},
      {"#ALLDONE", ""},
      {"#ATTR", "07"},
      {"#DUMB_MODEM", "0"},
      {"#ENTEROK", "0"},
      {"#FORCELOGIN", "1"},
      {"#HELPPATH", "help"},
      {"#HELPPATH_2", "help2"},
      {"#HOMEPATH", "."},
      {"#IBMROOM", "0"},
      {"#IDLE_WAIT", "5"},
      {"#KILL", "1"},
      {"#LINEFEEDS", "1"},
      {"#LOGINSTATS", "1"},
      {"#MAXBALANCE", "500.5"},
      {"#MAXLOGTAB", "200"},
      {"#MAXTEXT", "8000"},
      {"#MAX_WARN", "3"},
      {"#MDATA", "2"},
      {"#MAXFILES", "400"},
      {"#MESSAGEK", "512"},
      {"#MODSETUP", "\"ATE0V0 S0=1\""},
      {"#MSGPATH", "msgs"},
      {"#NMESSAGES", "2000"},
      {"#NODENAME", "Varx"},
      {"#NOPWECHO", "42"},
      {"#NULLS", "0"},
      {"#OFFHOOK", "0"},
      {"#OLDCOUNT", "0"},
      {"#PRINTER", "capture.txt"},
      {"#READOK", "0"},
      {"#ROOMOK", "1"},
      {"#ROOMPATH", "rooms"},
      {"#ROOMTELL", "1"},
      {"#SUBHUBS", "0"},
      {"#TABS", "0"},
      {"#TRAP", "LOGIN"},
      {"#TRAP_FILE", "trap.log"},
      {"#TEMPPATH", "temp"},
      {"#TIMEOUT", "10"},
      {"#UNLOGGEDBALANCE", "10"},
      {"#UNLOGTIMEOUT", "3"},
      {"#UPPERCASE", "0"},
      {"#DIAL_INIT", "ATZ"},
      {"#USER", ""},
      {"#WIDTH", "80"},
      {"#NEWBAL", "60"},
      {"#SURNAMES", "0"},
      {"#PRIVATE", "0"},
      {"#MESSAGE_ROOM", "25"},
      {"#APPLICATION", "apps"},
      {"#MODERATE", "0"},
      {"#AIDEHALL", "1"},
      {"#F6PASSWORD", "\"\""},
      {"#NODEREGION", "Linux"},
      {"#WATTR", "70"},
      {"#INIT_BAUD", "4"},
      {"#READLLOG", "1"},
      {"#ENTERSUR", "0"},
      {"#VDATESTAMP", "\"%A %d %B %Y\""},
      {"#CATTR", "0F"},
      {"#DIAL_PREF", "ATDT"},
      {"#DATESTAMP", "\"%y%b%D %H:%M\""},
      {"#BIOS", "0"},
      {"#NEWUSERAPP", "\"\""},
      {"#BATTR", "00"},
      {"#UTTR", "01"},
      {"#SYSOP", "\"Ann Operator\""},
      {"#CREDIT_NAME", "minute"},
      {"#READLOG", "1"},
      {"#AIDEREADLOG", "1"},
      {"#SWAPFILE", "swap.tmp"},
      {"#SCREENSAVE", "300"},
      {"#MAILPATH", "msgs"},
      {"#LAN", "0"},
      {"#WIDEROOM", "1"},
      {"#MAXSOUND", "5"},
  };
}

// The valid settings with some values replaced (or, with a null value,
// their line left out), then `extra` lines at the end.
std::string configText(const std::vector<std::pair<std::string, const char*>>& changes = {},
                       const std::string& extra = "") {
  std::string text = "; written by the test\n";
  // The pair is taken by copy, so a change replaces the value for this one text and leaves the
  // list alone.
  for (auto [keyword, value] : validSettings()) {
    bool omitted = false;
    // The loop runs through all changes without stopping, so of two values for the same keyword
    // the later one counts. A change whose keyword is not in the list has no effect; such a line
    // has to go into `extra`.
    for (const auto& [changed, newValue] : changes) {
      if (changed != keyword) continue;
      // The null check has to come first, as a std::string cannot be assigned from a null pointer.
      if (newValue == nullptr)
        omitted = true;
      else
        value = newValue;
    }
    if (!omitted) text += keyword + " " + value + "\n";
  }
  // `extra` is appended as it stands, so it must bring its own line ends. Coming last, it can
  // repeat a keyword that already has its valid value.
  return text + extra;
}

// Each test writes a whole config.vrx into its home and runs the real reader on the fixture's
// board. The board stays the same through a test, so a second read starts from the settings and
// console text that the first one left.
class ConfigReaderTest : public SettingsTest {
 protected:
  // The file is replaced on each call, but the board is not reset. tablesBeingBuilt is true unless
  // a test asks otherwise, so table sizes are normally taken from the file.
  SettingsResult read(const std::string& text, bool tablesBeingBuilt = true) {
    home().write("config.vrx", text);
    return readConfigFile(board(), tablesBeingBuilt);
  }
  // This refers to the board's live record, so it shows the latest read; a value needed for
  // comparison after another read must be copied first.
  const ConfigRecord& config() { return board().settings.config; }
};

TEST_F(ConfigReaderTest, ValidFileFillsEverySortOfValue) {
  ASSERT_EQ(read(configText()), SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();
  EXPECT_EQ(config().nodeName, "Varx");
  EXPECT_EQ(config().modSetup, "ATE0V0 S0=1");  // quoted, with its blank
  EXPECT_EQ(config().sysop, "Ann Operator");
  EXPECT_EQ(config().vDateStamp, "%A %d %B %Y");
  // The attributes are read as hexadecimal: the 70 given for #WATTR becomes 0x70, which is 112,
  // not 70.
  EXPECT_EQ(config().attr, 0x07);
  EXPECT_EQ(config().wAttr, 0x70);
  EXPECT_EQ(config().cAttr, 0x0F);
  EXPECT_EQ(config().mData, 2);
  EXPECT_EQ(config().maxLogTab, 200);
  EXPECT_EQ(config().nMessages, 2000);
  EXPECT_EQ(config().messageRoom, 25);
  EXPECT_EQ(config().noPwEcho, 42);
  EXPECT_FLOAT_EQ(config().maxBalance, 500.5f);
  EXPECT_TRUE(config().forceLogin);
  EXPECT_FALSE(config().readOk);
  EXPECT_EQ(config().creditName, "minute");
}

TEST_F(ConfigReaderTest, NumbersSwitchesAndMasks) {
  // `field` picks the value to check out of the record and widens it to long long, so that one
  // table can hold switches, masks and numbers of different types.
  struct Case {
    const char* keyword;
    const char* value;
    std::function<long long(const ConfigRecord&)> field;
    long long expected;
  };
  // Switches keep the lowest bit: 3 is binary 11 and gives 1, while 2 is binary 10 and gives 0.
  // #SUBHUBS keeps two bits, so 7 gives 3. The #SURNAMES rows pack two fields into one number: 1
  // sets the first field alone (1 + 2*0 = 1), 2 sets both (1 + 2*1 = 3).
  const Case cases[] = {
      {"#KILL", "3", [](auto& c) { return c.kill; }, 1},  // the lowest bit
      {"#KILL", "2", [](auto& c) { return c.kill; }, 0},
      {"#KILL", "yes", [](auto& c) { return c.kill; }, 0},  // not a number: 0
      {"#SUBHUBS", "7", [](auto& c) { return c.subHubs; }, 3},
      {"#PRIVATE", "33", [](auto& c) { return c.privateMode; }, 1},
      {"#SURNAMES", "1", [](auto& c) { return c.surnames + 2 * c.surnamesTwo; }, 1},
      {"#SURNAMES", "2", [](auto& c) { return c.surnames + 2 * c.surnamesTwo; }, 3},
      {"#ATTR", "1f", [](auto& c) { return c.attr; }, 0x1F},
      {"#ATTR", "0x4E", [](auto& c) { return c.attr; }, 0x4E},
      {"#TIMEOUT", "15min", [](auto& c) { return c.timeout; }, 15},  // leading digits
      // The ends of the ranges.
      {"#MESSAGEK", "1", [](auto& c) { return c.messageK; }, 1},
      {"#MESSAGEK", "65535", [](auto& c) { return c.messageK; }, 65535},
      {"#INIT_BAUD", "6", [](auto& c) { return c.initBaud; }, 6},
      {"#WIDTH", "10", [](auto& c) { return c.width; }, 10},
      {"#TIMEOUT", "255", [](auto& c) { return c.timeout; }, 255},
  };
  for (const Case& c : cases) {
    // The trace names the keyword and value when a check fails, as all rows share the same lines.
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    ASSERT_EQ(read(configText({{c.keyword, c.value}})), SettingsResult::kOk);
    EXPECT_EQ(c.field(config()), c.expected);
  }
}

// A number the setting cannot hold or use would be cut to fit and the board
// would run on a value nobody wrote: it ends the configuration, naming the
// keyword and its range.
TEST_F(ConfigReaderTest, NumbersOutOfRangeAreRefusedWithTheirRange) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* message;
  };
  // Some values would look valid once cut to size: 4294967297 is 2^32 + 1 and leaves 1 in 32 bits,
  // -1 leaves 65535 in 16 bits, and 300 leaves 44 in 8 bits. The range therefore has to be checked
  // before the value is stored. The two longest rows do not even fit in 64 bits.
  const Case cases[] = {
      {"#MESSAGEK", "0", "#MESSAGEK must be 1-65535"},
      {"#MESSAGEK", "-1", "#MESSAGEK must be 1-65535"},
      {"#MESSAGEK", "4294967297", "#MESSAGEK must be 1-65535"},
      {"#NMESSAGES", "-3", "#NMESSAGES must be 1-65535"},
      {"#MAXTEXT", "-1", "#MAXTEXT must be 1-65535"},
      {"#TIMEOUT", "-1", "#TIMEOUT must be 0-255"},
      {"#INIT_BAUD", "99", "#INIT_BAUD must be 0-6"},
      {"#WIDTH", "300", "#WIDTH must be 10-255"},
      {"#IDLE_WAIT", "-1", "#IDLE_WAIT must be 0-65535"},
      {"#MAXLOGTAB", "99999999999999999999999999", "#MAXLOGTAB must be 1-65535"},
      {"#ATTR", "FFFFFFFFFFFFFFFFFFFFFFFF", "#ATTR must be 0-FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
    // The other settings are valid, so the abort comes from this one value.
    ASSERT_EQ(read(configText({{c.keyword, c.value}})), SettingsResult::kAbort);
    EXPECT_THAT(console(),
                HasSubstr(std::string(c.message) + "\nFatal configuration error. Aborting."));
  }
}

// The warnings are kept for the trap log, which gets them under ERROR.
TEST_F(ConfigReaderTest, WarningsAreKeptForTheTrapLog) {
  ASSERT_EQ(read(configText({{"#TRAP", "ALL !ERRORS"}}, "#COLOUR blue\n")), SettingsResult::kOk);
  // The whole list is compared, so the heading is kept as an entry of its own, and the #TRAP words
  // above must not add a warning.
  EXPECT_EQ(board().settings.settingsReport.warnings,
            (std::vector<std::string>{"Config.Vrx - Warning:",
                                      "CONFIG.VRX (79) Warning: Unknown variable #COLOUR"}));
  board().settings.config.trapFile = "trap.log";
  // The warnings arise while the configuration is read, before the trap file is open, so they wait
  // in the report until trapSettingsWarnings writes them out. The file is closed before its text
  // is checked.
  openTrapFile(board());
  trapSettingsWarnings(board());
  closeTrapFile(board());
  EXPECT_THAT(home().read("trap.log"),
              HasSubstr(":  CONFIG.VRX (79) Warning: Unknown variable #COLOUR\n"));
  // Writing the warnings also empties the list, so a second call has none left to repeat.
  EXPECT_TRUE(board().settings.settingsReport.warnings.empty());
}

TEST_F(ConfigReaderTest, FractionsStayFinite) {
  // 1e999 is too large for a float and is held at FLT_MAX instead of becoming infinite. In -2.5e1x
  // the number ends before the x, giving -2.5 * 10 = -25. The word nan counts as no number and
  // gives 0, replacing the valid 10.
  ASSERT_EQ(read(configText(
                {{"#NEWBAL", "1e999"}, {"#MAXBALANCE", "-2.5e1x"}, {"#UNLOGGEDBALANCE", "nan"}})),
            SettingsResult::kOk);
  EXPECT_EQ(config().newBal, FLT_MAX);
  EXPECT_FLOAT_EQ(config().maxBalance, -25.0f);
  EXPECT_EQ(config().unloggedBalance, 0.0f);
}

TEST_F(ConfigReaderTest, MissingKeywordsAreEachNamedAndAbort) {
  EXPECT_EQ(read(configText({{"#ALLDONE", nullptr}})), SettingsResult::kAbort);
  EXPECT_THAT(console(), HasSubstr("CONFIG.VRX : ERROR: can not find #ALLDONE keyword!\n"
                                   "Fatal configuration error. Aborting."));

  // The screen is emptied and the cursor put back at the top, so that the text matched below comes
  // from the second read.
  board().devices.console.screen().clear(7);
  board().devices.console.screen().cursorRow = 0;
  // With two keywords left out, both must be named before the one closing message: the reader
  // finishes its list of missing keywords before it aborts.
  EXPECT_EQ(read(configText({{"#ATTR", nullptr}, {"#MAXSOUND", nullptr}})), SettingsResult::kAbort);
  EXPECT_THAT(console(), HasSubstr("CONFIG.VRX : ERROR: can not find #ATTR keyword!\n"
                                   "CONFIG.VRX : ERROR: can not find #MAXSOUND keyword!\n"
                                   "Fatal configuration error. Aborting."));
}

TEST_F(ConfigReaderTest, TrapWordsApplyLeftToRight) {
  ASSERT_EQ(read(configText({{"#TRAP", "ALL !CHAT"}})), SettingsResult::kOk);
  // ALL sets the 16 entries and !CHAT then clears one. Applied the other way round, ALL would set
  // it again.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(config().trap[i], i == kTrapChat ? 0 : 1) << i;

  // Here everything is cleared first and LOGIN alone is set again; the lower-case words count the
  // same as upper-case ones.
  ASSERT_EQ(read(configText({{"#TRAP", "!all login"}})), SettingsResult::kOk);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(config().trap[i], i == kTrapLogin ? 1 : 0) << i;
  EXPECT_TRUE(consoleQuiet()) << console();

  // LOGON is not a trap word. It gives a warning but does not end the configuration, and it is not
  // taken for LOGIN, whose entry stays 0 after !ALL.
  ASSERT_EQ(read(configText({{"#TRAP", "!ALL LOGON"}})), SettingsResult::kOk);
  EXPECT_THAT(console(), HasSubstr("Config.Vrx - Warning:"));
  EXPECT_EQ(config().trap[kTrapLogin], 0);
}

TEST_F(ConfigReaderTest, UserWordsReplaceTheNewUserSwitches) {
  // The two words set entries 1 and 4 of the five switches, and no_mail is accepted in lower case.
  ASSERT_EQ(read(configText({{"#USER", "PERMANENT no_mail"}})), SettingsResult::kOk);
  EXPECT_EQ(config().user, (std::array<std::uint8_t, 5>{0, 1, 0, 0, 1}));

  // NETWORK sets entry 3, and entries 1 and 4 from the read before are 0 again: the switches are
  // rebuilt from the words of each read, not added to. The unknown word SYSOP gives a warning and
  // sets nothing.
  ASSERT_EQ(read(configText({{"#USER", "NETWORK SYSOP"}})), SettingsResult::kOk);
  EXPECT_EQ(config().user, (std::array<std::uint8_t, 5>{0, 0, 0, 1, 0}));
  EXPECT_THAT(console(), HasSubstr("Config.Vrx - Warning: Unknown #USER parameter SYSOP"));
}

TEST_F(ConfigReaderTest, EmptySysopAndCreditNameTakeTheirDefaults) {
  // The valid settings hold Ann Operator and minute, so the names expected below can come from
  // neither the file nor the list above.
  ASSERT_EQ(read(configText({{"#SYSOP", "\"\""}, {"#CREDIT_NAME", ""}})), SettingsResult::kOk);
  EXPECT_EQ(config().sysop, "Sysop");
  EXPECT_EQ(config().creditName, "credit");
}

TEST_F(ConfigReaderTest, MsgPathLosesOneTrailingBackslash) {
  ASSERT_EQ(read(configText({{"#MSGPATH", "C:\\BBS\\MSGS\\"}})), SettingsResult::kOk);
  EXPECT_EQ(config().msgPath, "C:\\BBS\\MSGS");
  // Inside quotes a doubled backslash stands for one. The file holds msgs and four backslashes,
  // which the quotes reduce to two; the path then loses one of them and keeps the other.
  ASSERT_EQ(read(configText({{"#MSGPATH", "\"msgs\\\\\\\\\""}})), SettingsResult::kOk);
  EXPECT_EQ(config().msgPath, "msgs\\");
}

// Every text keyword at its longest, and one character over.
TEST_F(ConfigReaderTest, TextLimitsAndTheirMessages) {
  struct Limit {
    const char* keyword;
    std::size_t longest;
    const char* message;
  };
  // Where a message gives a number, it is one more than the longest text accepted (63 for 64, 19
  // for 20, 12 for 13), except for #DIAL_PREF, where both are 20. The lengths are therefore listed
  // apart from the messages.
  const Limit limits[] = {
      {"#HELPPATH", 63, "helppath over 64 characters"},
      {"#HELPPATH_2", 63, "helppath over 64 characters"},
      {"#HOMEPATH", 63, "homepath over 64 characters"},
      {"#MODSETUP", 63, "Modsetup over 64 characters"},
      {"#MSGPATH", 63, "msgpath over 64 characters"},
      {"#NODENAME", 19, "nodeName over 20 characters"},
      {"#PRINTER", 63, "printer over 64 characters"},
      {"#ROOMPATH", 63, "roompath over 64 characters"},
      {"#TRAP_FILE", 63, "Trap filename over 64 characters"},
      {"#TEMPPATH", 63, "temppath over 64 characters"},
      {"#DIAL_INIT", 63, "Dial_Init over 64 characters"},
      {"#APPLICATION", 63, "application path over 64 characters"},
      {"#F6PASSWORD", 19, "f6password over 20 characters"},
      {"#NODEREGION", 19, "nodeRegion over 20 characters"},
      {"#VDATESTAMP", 63, "#VDATESTAMP over 64 characters"},
      {"#DIAL_PREF", 20, "Dial_Prefix over 20 characters"},
      {"#DATESTAMP", 63, "#DATESTAMP over 64 characters"},
      {"#NEWUSERAPP", 12, "NEWUSERAPP over 13 characters"},
      {"#SYSOP", 63, "Sysop name over 64 characters"},
      {"#CREDIT_NAME", 63, "Credits name over 64 characters"},
      {"#SWAPFILE", 63, "SWAP_NAME too long"},
      {"#MAILPATH", 63, "Mail path too long!"},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.keyword);
    std::string longest(limit.longest, 'a');
    ASSERT_EQ(read(configText({{limit.keyword, longest.c_str()}})), SettingsResult::kOk);
    EXPECT_TRUE(consoleQuiet()) << console();

    // One more character must abort the read; the text is not cut to fit as an overlong line is.
    std::string over = longest + "b";
    ASSERT_EQ(read(configText({{limit.keyword, over.c_str()}})), SettingsResult::kAbort);
    EXPECT_THAT(console(),
                HasSubstr(std::string(limit.message) + "\nFatal configuration error. Aborting."));
    // The refusal has to be cleared away, or the next keyword's check for a quiet console would
    // find it still on the screen.
    board().devices.console.screen().clear(7);
    board().devices.console.screen().cursorRow = 0;
  }
}

TEST_F(ConfigReaderTest, PortMustBeOneToFour) {
  // COM1 does not begin with a digit, so it reads as 0 and is refused like the plain 0.
  for (const char* port : {"0", "5", "-1", "COM1"}) {
    SCOPED_TRACE(port);
    ASSERT_EQ(read(configText({{"#MDATA", port}})), SettingsResult::kAbort);
    EXPECT_THAT(console(), HasSubstr("MDATA port must be 1-4\nFatal configuration error."));
  }
  ASSERT_EQ(read(configText({{"#MDATA", "4"}})), SettingsResult::kOk);
  EXPECT_EQ(config().mData, 4);
}

TEST_F(ConfigReaderTest, RepeatedKeywordWarnsAndTheLaterValueWins) {
  // The valid settings take lines 2 to 78.
  ASSERT_EQ(read(configText({}, "#nodename Second\n")), SettingsResult::kOk);
  // The warning repeats the keyword as the file spells it, though the lower-case form is matched
  // to #NODENAME.
  EXPECT_THAT(console(), HasSubstr("CONFIG.VRX (79) Warning: #nodename multiply defined!"));
  EXPECT_EQ(config().nodeName, "Second");
}

TEST_F(ConfigReaderTest, UnknownKeywordWarnsAndIsSkipped) {
  ASSERT_EQ(read(configText({}, "\n#COLOUR blue\n")), SettingsResult::kOk);
  EXPECT_THAT(console(), HasSubstr("CONFIG.VRX (80) Warning: Unknown variable #COLOUR"));
}

TEST_F(ConfigReaderTest, TableSizesAreTakenOnlyWhenTablesAreBuilt) {
  // This first read, with tables being built, sets the sizes that the second read must leave
  // alone.
  ASSERT_EQ(read(configText()), SettingsResult::kOk);
  ASSERT_EQ(read(configText({{"#MAXLOGTAB", "999"},
                             {"#MAXTEXT", "999"},
                             {"#MESSAGE_ROOM", "9"},
                             {"#MESSAGEK", "999"}}),
                 false),
            SettingsResult::kOk);
  // The three sizes keep 200, 8000 and 25 although the second file gives other valid values. They
  // are passed over without a warning.
  EXPECT_EQ(config().maxLogTab, 200);
  EXPECT_EQ(config().maxText, 8000);
  EXPECT_EQ(config().messageRoom, 25);
  EXPECT_EQ(config().messageK, 999);  // not one of the three
  EXPECT_TRUE(consoleQuiet()) << console();
}

TEST_F(ConfigReaderTest, MissingFile) {
  // No file is written here, so the reader is called directly. A missing file has a result of its
  // own, apart from the kAbort of a bad one.
  EXPECT_EQ(readConfigFile(board(), true), SettingsResult::kMissing);
  EXPECT_THAT(console(), HasSubstr("Can't find Config.vrx!"));
}

TEST_F(ConfigReaderTest, FileAndKeywordsInAnyCaseWithDosLineEnds) {
  std::string text = configText({{"#NODENAME", "Dosboard"}});
  std::string dos;
  // Each line end becomes CR LF, and the file is closed with 0x1A, the DOS end-of-file character.
  // Neither may end up in a value or count as an unknown keyword.
  for (char c : text) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The fixture's read() would write the name in lower case, so this test writes the file itself.
  home().write("CONFIG.VRX", dos + "\x1a");
  ASSERT_EQ(readConfigFile(board(), true), SettingsResult::kOk);
  EXPECT_TRUE(consoleQuiet()) << console();
  EXPECT_EQ(config().nodeName, "Dosboard");
}

TEST_F(ConfigReaderTest, LinesAreCutAt89Characters) {
  // The value runs past the 89th character: what is kept is 19 long.
  std::string name(19, 'n');
  // The keyword and its blank take 10 characters, the padding 60 and the name 19, together 89, so
  // TAIL is the first part to be cut. Kept, it would make the name 23 long, over the limit of 19,
  // and the read would abort.
  std::string line = "#NODENAME " + std::string(60, ' ') + name + "TAIL";
  ASSERT_EQ(line.find("TAIL"), 89u);
  ASSERT_EQ(read(configText({{"#NODENAME", nullptr}}, line + "\n")), SettingsResult::kOk);
  EXPECT_EQ(config().nodeName, name);

  // The rest of an overlong line is not read as a line of its own.
  std::string comment = ";" + std::string(88, '-') + "#NODENAME Bad\n";
  // The semicolon and 88 dashes fill the 89 characters exactly, so the cut falls right before
  // #NODENAME. Since the valid #NODENAME comes later and would win anyway, it is the quiet console
  // that proves the rest was dropped: read as a line, it would bring a warning about a repeated
  // keyword.
  ASSERT_EQ(read(comment + configText()), SettingsResult::kOk);
  EXPECT_EQ(config().nodeName, "Varx");
  EXPECT_TRUE(consoleQuiet()) << console();
}

TEST_F(ConfigReaderTest, BinaryBytesAndUnbalancedQuotes) {
  std::string text = configText({{"#NODENAME", "Good"}});
  // The length of 20 is given because the text holds a zero byte, at which a plain C string would
  // end. The reader does end the value there, leaving Nul.
  text += std::string("#NODENAME Nul\0Bytes\n", 20);
  text += "#SYSOP \"Open quote\n";
  // These bytes, and the lone # after them, are unknown keywords to the reader: they give
  // warnings, and the read still succeeds.
  text += "#\xff\xfe\x01\x80 \x90\n";
  text += "#\n";
  ASSERT_EQ(read(text), SettingsResult::kOk);
  EXPECT_EQ(config().nodeName, "Nul");
  // A quote that is never closed ends with its line, so the next line is not drawn into the name.
  EXPECT_EQ(config().sysop, "Open quote");
  EXPECT_THAT(console(), HasSubstr("Warning: Unknown variable #"));
}

// These helpers work on the text alone, so no board or home is needed. Text that does not start
// with a number gives 0 and no error, which is why ranges are checked elsewhere.
TEST(SettingWords, NumbersAndDays) {
  EXPECT_EQ(settingNumber("  42abc"), 42);
  EXPECT_EQ(settingNumber("-7"), -7);
  EXPECT_EQ(settingNumber("+7"), 7);
  EXPECT_EQ(settingNumber("x1"), 0);
  EXPECT_EQ(settingNumber(""), 0);
  EXPECT_EQ(settingHex("ff"), 255);
  // The 0x prefix is allowed but needs digits after it; alone it gives 0.
  EXPECT_EQ(settingHex("0x"), 0);
  EXPECT_FLOAT_EQ(settingFraction(".5"), 0.5f);
  EXPECT_FLOAT_EQ(settingFraction("3."), 3.0f);
  EXPECT_EQ(settingFraction("."), 0.0f);
  // The C library's strtod would take both inf and 0x10 as numbers; here the first gives 0 and the
  // second stops at its x, also giving 0.
  EXPECT_EQ(settingFraction("inf"), 0.0f);
  EXPECT_EQ(settingFraction("0x10"), 0.0f);
  // Days count from Sunday as 0 to Saturday as 6, in either case of letters.
  EXPECT_EQ(settingDay("sun"), 0);
  EXPECT_EQ(settingDay("SAT"), 6);
  EXPECT_EQ(settingDay("any"), kEveryDay);
  // A longer short form is not matched by its first three letters: it gives -1, which no day uses.
  EXPECT_EQ(settingDay("Thur"), -1);
}

}  // namespace
}  // namespace varx::test
