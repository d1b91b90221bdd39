/*
 * Checks how command line arguments become settings, messages and an exit status. Each test hands
 * a list of arguments to parseCommandLine and looks at the returned result; no board is started.
 * An exit status of -1 means that the program goes on, while an unknown switch gives 1 and ends
 * the reading.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

namespace varx {
namespace {

// Puts a program name in front, since the parser takes a whole argument list and the tests list
// just what follows the name.
CommandLineResult parse(std::vector<std::string> args) {
  args.insert(args.begin(), "varx");
  return parseCommandLine(args);
}

TEST(CommandLine, SpeedIsComparedAsSixteenBitNumber) {
  struct Case {
    const char* value;
    int index;
    const char* message;
  } cases[] = {
      {"300", 0, "Initial baud rate fixed at 300\n"},
      {"2400", 2, "Initial baud rate fixed at 2400\n"},
      {"19200", 5, "Initial baud rate fixed at 19200\n"},
      {"38400", -1, ""},
      {"2401", -1, ""},
      {"67936", 2, "Initial baud rate fixed at 67936\n"},  // 67936 is 2400 in 16 bits
  };
  // fixedSpeed is an index into the list of speeds, not the speed itself. A value that is not in
  // the list leaves it at -1 without a message and without ending the program.
  for (const Case& c : cases) {
    CommandLineResult r = parse({"-b", c.value});
    EXPECT_EQ(r.settings.fixedSpeed, c.index) << c.value;
    EXPECT_EQ(r.messages, c.message) << c.value;
    EXPECT_EQ(r.exitStatus, -1);
  }
}

// The missing value is not an error: the switch has no message and the program goes on.
TEST(CommandLine, SwitchesWithoutValueAtTheEndAreIgnored) {
  for (const char* sw : {"-b", "-l", "-p", "-u"}) {
    CommandLineResult r = parse({sw});
    EXPECT_EQ(r.messages, "") << sw;
    EXPECT_EQ(r.exitStatus, -1) << sw;
  }
}

TEST(CommandLine, SwitchesAndTheirMessages) {
  // A slash and a capital letter work like "-s", and a word that is no switch is passed over.
  CommandLineResult r = parse(
      {"/S", "junk", "-p", "15", "-l", "ab;cd", "-u", "Fred Smith", "-d", "-v", "-c", "-e", "-x"});
  EXPECT_TRUE(r.settings.shellMode);
  EXPECT_EQ(r.settings.outputPacing, 15);
  EXPECT_EQ(r.settings.autoLogin, "ab;cd");
  EXPECT_EQ(r.settings.autoLoginName, "Fred Smith");
  EXPECT_TRUE(r.settings.desqView);
  EXPECT_TRUE(r.settings.eventsOnly);
  EXPECT_TRUE(r.settings.configure);
  EXPECT_EQ(
      r.messages,
      "Shell mode\nOutput pacing 15\nAuto-login\nAuto-login Fred Smith\nDesqView/TopView mode\n");
}

TEST(CommandLine, UnknownSwitchPrintsUsageAndStops) {
  CommandLineResult r = parse({"-s", "-q", "-c"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_FALSE(r.settings.configure);  // nothing after the bad switch is read
  EXPECT_EQ(r.messages,
            "Shell mode\n"
            "\nUnknown commandline switch '-q'.\n"
            "Valid DOS command line switches:\n"
            "    -b baud   Starting baud rate (300-19200)\n"
            "    -c        Read configuration files\n"
            "    -d        DesqView/TopView\n"
            "    -e        Use EMS memory for overlays\n"
            "    -l str    Log in using initials;password in str\n"
            "    -p num    Set output pacing to num\n"
            "    -s        Run as a shell from another BBS\n"
            "    -u 'name' Log in using specifed user name\n"
            "    -v        Just run cron events\n"
            "    -x        Use extended memory for overlays (386/486 only!)\n");
}

}  // namespace
}  // namespace varx
