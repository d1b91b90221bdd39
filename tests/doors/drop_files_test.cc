// The drop files of doors written for other boards: DOOR.SYS, DOOR32.SYS,
// DORINFO1.DEF and CHAIN.TXT, line by line from a known account and call,
// beside the board's own door files and gone after the run.
#include "doors/drop_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doors/applications.h"
#include "support/door_fixture.h"

namespace varx::test {
namespace {

using Lines = std::vector<std::string>;

// Ends each line with CR LF, the last one too. An empty string gives a blank line, which counts as
// a line of the layout like the others.
std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The reverse of crlf: the CR LF at the end starts no further line, and blank lines are kept. Text
// that stops without one is marked, so "a\r\nb" gives "a" and "b<no CR LF>" and can't pass for a
// full file.
Lines linesOf(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The lines each layout has.
const std::map<std::string, std::size_t> kLineCounts = {
    {"DOOR.SYS", 52}, {"DOOR32.SYS", 11}, {"DORINFO1.DEF", 12}, {"CHAIN.TXT", 32}};

// 14 November 2023, 22:13:20 on the board's clock (which tells UTC).
constexpr std::time_t kNow = 1'700'000'000;

// Sets the clock and the call to fixed values, so that every line of the drop files can be worked
// out beforehand. The times are counted back from kNow and must be changed together with it.
class DropFilesTest : public DoorTest {
 protected:
  // Dee Walker, an aide with ANSI and 24 lines a page, on COM2 at 2400 bit/s
  // with 42.75 minutes left; logged in five minutes ago, last credited a
  // day ago, two messages entered.
  void setUpCall(Board& b) {
    s.clock().setNow(kNow);
    caller(b, "Dee Walker");
    // The files count accounts from 1: log slot 6 appears as 7 in DOOR.SYS, DOOR32.SYS and
    // CHAIN.TXT.
    b.caller.thisLog = 6;
    b.settings.config.mData = 2;
    b.devices.modem.speedIndex = 2;
    b.caller.session.aide = true;
    b.caller.session.sysop = false;
    b.caller.session.ansi = true;
    b.caller.session.expert = false;
    b.caller.session.screenWidth = 80;
    b.caller.session.screenLines = 24;
    b.settings.config.accounting = true;
    b.caller.logBuf.noAccounting = false;
    // Gives 42 where a file wants whole minutes and 42.75 * 60 = 2565 where it wants seconds.
    b.caller.logBuf.balance = 42.75f;
    // Exactly one day back is 13 November at 22:13:20, hence 11/13/23 and 22:13 in DOOR.SYS.
    b.caller.logBuf.lastCall = kNow - 86400;
    // Five minutes back is 22:08:20, which DOOR.SYS gives as 22:08. CHAIN.TXT gives it in seconds
    // since midnight, 22 * 3600 + 8 * 60 + 20 = 79700, followed by the 300 seconds spent so far.
    b.caller.loginState.stats.loginTime = kNow - 300;
    b.caller.loginState.stats.messagesEntered = 2;
    b.io.output.consoleScreen = true;
    b.io.output.printerOn = false;
    b.io.output.consoleBell = false;
  }
  std::string home() { return s.home().path() + "/"; }
};

TEST_F(DropFilesTest, EveryLineOfTheFourFilesForACallerOnTheLine) {
  inBoard([&](Board& b) {
    setUpCall(b);
    ASSERT_TRUE(writeDoorFiles(b));
    writeDropFiles(b);
  });
  // The port line says COM0 although the board's port is 2; the port number shows in the board's
  // own DORINFO2.DEF. The last line is the count of messages entered.
  EXPECT_EQ(readApp("DOOR.SYS"), crlf({"COM0:",
                                       "2400",
                                       "8",
                                       "1",
                                       "2400",
                                       "Y",
                                       "N",
                                       "N",
                                       "N",
                                       "Dee Walker",
                                       "Anytown, USA",
                                       "",
                                       "",
                                       "",
                                       "20",
                                       "0",
                                       "11/13/23",
                                       "2565",
                                       "42",
                                       "GR",
                                       "24",
                                       "N",
                                       "",
                                       "0",
                                       "00/00/00",
                                       "7",
                                       "X",
                                       "0",
                                       "0",
                                       "0",
                                       "32767",
                                       "00/00/00",
                                       home(),
                                       home() + "help/",
                                       "Sysop",
                                       "Dee Walker",
                                       "00:00",
                                       "N",
                                       "N",
                                       "N",
                                       "7",
                                       "0",
                                       "11/13/23",
                                       "22:08",
                                       "22:13",
                                       "32767",
                                       "0",
                                       "0",
                                       "0",
                                       "",
                                       "0",
                                       "2"}));
  // The leading 1 is the comm type of a call on the line; at the console it is 0. The name stands
  // twice because this file has a line for the real name and one for the handle, and the account
  // gives the same text for both.
  EXPECT_EQ(readApp("DOOR32.SYS"), crlf({"1", "0", "2400", "Varnox 1.12", "7", "Dee Walker",
                                         "Dee Walker", "20", "42", "1", "1"}));
  EXPECT_EQ(readApp("DORINFO1.DEF"), crlf({"Varx", "Sysop", ";", "COM0", "2400 BAUD,N,8,1", "0",
                                           "Dee", "Walker", "Anytown, USA", "1", "20", "42"}));
  EXPECT_EQ(readApp("CHAIN.TXT"), crlf({"7",
                                        "Dee Walker",
                                        "Dee Walker",
                                        "",
                                        "0",
                                        "M",
                                        "0.00",
                                        "11/13/23",
                                        "80",
                                        "24",
                                        "20",
                                        "1",
                                        "0",
                                        "1",
                                        "1",
                                        "2565.00",
                                        home() + "help/",
                                        home(),
                                        home() + "trap.log",
                                        "2400",
                                        "0",
                                        "Varx",
                                        "Sysop",
                                        "79700",
                                        "300",
                                        "0",
                                        "0",
                                        "0",
                                        "0",
                                        "8N1",
                                        "2400",
                                        "0"}));
  // The board's own door file is there as ever, for port 2.
  EXPECT_TRUE(appHas("DORINFO2.DEF"));
}

// At the console the files say local: comm type 0, speed 0, not remote.
TEST_F(DropFilesTest, AtTheConsoleTheFilesSayLocal) {
  inBoard([&](Board& b) {
    setUpCall(b);
    // The port setting stays at 2; it is the cleared onLine that makes the files say local. The
    // sysop flag set next raises the access level from the aide's 20 to 30.
    b.caller.flags.onLine = 0;
    b.caller.session.sysop = true;
    ASSERT_TRUE(writeDoorFiles(b));
    writeDropFiles(b);
  });
  struct Line {
    const char* file;
    std::size_t number;  // from 1
    const char* text;
  } lines[] = {
      {"DOOR.SYS", 1, "COM0:"},    {"DOOR.SYS", 2, "0"},
      {"DOOR.SYS", 15, "30"},      {"DOOR32.SYS", 1, "0"},
      {"DOOR32.SYS", 3, "0"},      {"DOOR32.SYS", 8, "30"},
      {"DORINFO1.DEF", 4, "COM0"}, {"DORINFO1.DEF", 5, "0 BAUD,N,8,1"},
      {"CHAIN.TXT", 13, "1"},      {"CHAIN.TXT", 15, "0"},
      {"CHAIN.TXT", 20, "0"},
  };
  for (const Line& line : lines) {
    Lines got = linesOf(readApp(line.file));
    // Checked before the line is looked up: a file that came out short would otherwise be read
    // past its end. The table counts lines from 1, so the index below is one less.
    ASSERT_EQ(got.size(), kLineCounts.at(line.file)) << line.file;
    EXPECT_EQ(got[line.number - 1], line.text) << line.file << " line " << line.number;
  }
  // The board's own door file for the console is DORINFO0.DEF; both stand.
  EXPECT_TRUE(appHas("DORINFO0.DEF"));
}

// On port 1 the board's own door file is DORINFO1.DEF: it stays byte for
// byte what the board writes, and no drop file takes its place.
TEST_F(DropFilesTest, OnPortOneTheBoardsOwnDorinfoStands) {
  std::string own;
  inBoard([&](Board& b) {
    setUpCall(b);
    // The board names its own file after the port, so port 1 gives the very name of the drop file,
    // and the two meet.
    b.settings.config.mData = 1;
    ASSERT_TRUE(writeDoorFiles(b));
    // Taken before the drop files are written, so it is the text that the file on disk is held
    // against afterwards.
    own = dorinfoText(b);
    writeDropFiles(b);
  });
  EXPECT_EQ(readApp("DORINFO1.DEF"), own);
  // COM1 tells the board's own text from the drop file's, which says COM0 on the line as well as
  // at the console.
  EXPECT_EQ(linesOf(own)[3], "COM1");
  for (const char* name : {"DOOR.SYS", "DOOR32.SYS", "CHAIN.TXT"}) EXPECT_TRUE(appHas(name));
}

// Minutes left: the balance, whole, while accounting counts the caller's
// time; 999 when it does not (off, exempt, free time); never below 0.
TEST_F(DropFilesTest, TimeLeftComesFromTheAccounting) {
  // Seconds come from the balance with its fraction, 42.75 * 60 = 2565, not from the 42 whole
  // minutes. Uncounted time is 999 minutes, or 59940 seconds. A huge balance stops at 32767
  // minutes, and the seconds follow that limit: 32767 * 60 = 1966020.
  struct Case {
    bool accounting;
    bool exempt;
    bool freeTime;
    float balance;
    long minutes;
    long seconds;
  } cases[] = {
      {true, false, false, 42.75f, 42, 2565},    {true, false, false, -3.5f, 0, 0},
      {false, false, false, 42.75f, 999, 59940}, {true, true, false, 42.75f, 999, 59940},
      {true, false, true, 42.75f, 999, 59940},   {true, false, false, 1e9f, 32767, 1966020},
  };
  inBoard([&](Board& b) {
    setUpCall(b);
    for (const Case& c : cases) {
      // Every case sets all four inputs again, so nothing carries over from the case before and
      // their order doesn't matter.
      b.settings.config.accounting = c.accounting;
      b.caller.logBuf.noAccounting = c.exempt;
      b.caller.accounting.freeTime = c.freeTime;
      b.caller.logBuf.balance = c.balance;
      DropFacts facts = dropFacts(b);
      EXPECT_EQ(facts.minutesLeft, c.minutes) << c.balance << c.accounting << c.exempt;
      EXPECT_EQ(facts.secondsLeft, c.seconds) << c.balance << c.accounting << c.exempt;
      // Minutes left are the ninth line of DOOR32.SYS, index 8.
      EXPECT_EQ(linesOf(door32Text(facts))[8], std::to_string(c.minutes));
    }
  });
}

// Names and settings with odd bytes still give every file its lines: line
// breaks and control bytes go, quotes and semicolons stay as typed.
TEST_F(DropFilesTest, OddCharactersKeepTheLineCounts) {
  // The name made of line breaks alone comes out empty, and its line must still be there. The last
  // name has to stay last: its files are the ones on disk when the check after the loop reads
  // DOOR32.SYS.
  const std::string names[] = {
      "Jo \"Q\" O'Neil; x", "Line\r\nBreak", "Esc\x1b[2J\x02\x1a", "\r\n\r\n", ";", "Tab\tbed\x7f",
  };
  for (const std::string& name : names) {
    inBoard([&](Board& b) {
      setUpCall(b);
      b.caller.logBuf.name = name;
      b.settings.config.nodeName = "Node\nName";
      b.settings.config.sysop = "Sys\rop";
      ASSERT_TRUE(writeDoorFiles(b));
      writeDropFiles(b);
    });
    for (const auto& [file, count] : kLineCounts) {
      std::string text = readApp(file);
      Lines lines = linesOf(text);
      EXPECT_EQ(lines.size(), count) << file << " for " << name;
      // The cast matters where char is signed: a byte from 0x80 up would be negative there and
      // fail the comparison.
      for (char c : text)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n')
            << file << " holds byte " << int(c);
    }
  }
  // The tab is dropped, not turned into a blank, and 0x7F goes too. The byte check in the loop
  // lets 0x7F through, so its removal shows here.
  EXPECT_EQ(linesOf(readApp("DOOR32.SYS"))[5], "Tabbed");
  inBoard([&](Board& b) {
    setUpCall(b);
    b.caller.logBuf.name = "Jo \"Q\" O'Neil; x";
    EXPECT_EQ(dropFacts(b).userName, "Jo \"Q\" O'Neil; x");
  });
}

// A door started by the runner finds the four files beside the board's own,
// in the %d directory and at %D; afterwards they are gone. '?' writes none.
TEST_F(DropFilesTest, WrittenForTheRunAndDeletedAfterIt) {
  std::vector<std::set<std::string>> seen;
  std::vector<Lines> argv;
  // Stands in for the program and is called while the door would be running, the one moment when
  // the drop files can be seen. It adds one entry to argv and one to seen for each run, so the
  // same index means the same run in both.
  programs->door = [&](const ProgramRequest& request, ProgramLinks&, ProgramResult&) {
    argv.push_back(request.argv);
    seen.emplace_back();
    for (const auto& entry : std::filesystem::directory_iterator(s.home().file("apps")))
      seen.back().insert(entry.path().filename().string());
  };
  inBoard([&](Board& b) {
    setUpCall(b);
    ExternalEntry entry;
    entry.name = "Door";
    entry.command = "door.sh %d %D";
    runExternal(b, entry);
    entry.command = "?door.sh %d %D";
    runExternal(b, entry);
  });
  const std::string apps = s.home().path() + "/apps";
  // Both runs must have reached the program before seen[0] and seen[1] may be used.
  ASSERT_EQ(seen.size(), 2u);
  // %d becomes the application directory and %D the full path of DOOR32.SYS in it, each as an
  // argument of its own.
  EXPECT_EQ(argv[0], (Lines{"door.sh", apps, apps + "/DOOR32.SYS"}));
  const char* dropFiles[] = {"DOOR.SYS", "DOOR32.SYS", "DORINFO1.DEF", "CHAIN.TXT"};
  for (const char* name : dropFiles) {
    EXPECT_EQ(seen[0].count(name), 1u) << name;
    EXPECT_EQ(seen[1].count(name), 0u) << name;
    EXPECT_FALSE(appHas(name)) << name;
  }
  // The drop files come in addition to the board's own: the run that finds the four finds these as
  // well.
  for (const char* name : {"DORINFO2.DEF", "userdato.apl", "output.apl"})
    EXPECT_EQ(seen[0].count(name), 1u) << name;
}

// A new caller types quotes, a semicolon and control bytes into the name at
// registration; the #NEWUSERAPP door that follows still gets every line of
// every file, and the name as the account keeps it.
TEST(DropFilesAtRegistration, OddNameTypedByANewCaller) {
  Scenario s;
  s.home().setKeyword("#PRIVATE", "3");
  s.home().setKeyword("#NEWUSERAPP", "newapp.sh");
  auto fake = std::make_unique<FakePrograms>();
  std::map<std::string, std::string> files;
  std::string stored;
  // The files are read while the door runs because they are deleted afterwards. The name is copied
  // at the same moment, so that both show the account as the door met it.
  fake->door = [&](const ProgramRequest&, ProgramLinks&, ProgramResult&) {
    for (const auto& [name, count] : kLineCounts) files[name] = s.home().read("apps/" + name);
    stored = s.board().caller.logBuf.name.str();
  };
  // The reference is taken before the move. The board then owns the fake and the local pointer is
  // empty, but the object itself stays where it is, so the requests can still be read through this
  // name.
  FakePrograms& programs = *fake;
  s.board().outside.doors.programs = std::move(fake);
  s.script()
      .expectConsole("Welcome to")
      .connect(2400)
      .expect("initials")
      .send("jq;newpass\r")
      .expect("Request access")
      .send("Y")
      .expect("Is this OK")
      .send("Y")
      .expect("your 'nym")
      .send("Jo \"Q\" O'Neil; x\x1b[2J\x02\x1a\r")
      .expect("(Y/N/A)[A]:")
      .send("Y")
      .expect("Lobby>");
  s.start();
  // If the dialogue broke off, the door may not have run and files would be empty, so the script's
  // own failure is reported first.
  ASSERT_TRUE(s.ok()) << s.failure();
  ASSERT_EQ(programs.requests.size(), 1u);
  EXPECT_EQ(programs.requests[0].argv, (Lines{"newapp.sh"}));
  EXPECT_EQ(stored.find_first_of("\x1b\x02\x1a"), std::string::npos) << stored;
  for (const auto& [name, count] : kLineCounts) {
    Lines lines = linesOf(files[name]);
    EXPECT_EQ(lines.size(), count) << name << ": " << files[name];
  }
  // The sixth line of DOOR32.SYS and the tenth of DOOR.SYS must equal the name in the account
  // exactly: what the account keeps passes into the files without a further change.
  EXPECT_EQ(linesOf(files["DOOR32.SYS"])[5], stored);
  EXPECT_EQ(linesOf(files["DOOR.SYS"])[9], stored);
  // Searching from position 0 tests for a beginning. The printable rest of the typed escape
  // sequence may follow the x, so the end of the name is left open.
  EXPECT_EQ(stored.rfind("Jo \"Q\" O'Neil; x", 0), 0u) << stored;
}

}  // namespace
}  // namespace varx::test
