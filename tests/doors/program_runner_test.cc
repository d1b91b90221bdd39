// The program runner: command lines and templates, the prefixes, the door
// files around a run, and the sample's guestbook door run for real.
#include "doors/program_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "device/trap.h"
#include "doors/applications.h"
#include "main/commands.h"
#include "store/data_files.h"
#include "support/door_fixture.h"

namespace varx::test {
namespace {

using Words = std::vector<std::string>;

// Names a caller might have, or type as a file name.
const std::string kHostile[] = {"a b",    "-rf",        "$(touch owned)", "; rm -rf x",
                                "it's",   "\"quoted\"", "`touch owned`",  "back\\slash",
                                "a\tb c", "%n"};

// A value is put in after the template is split into words, so spaces, quotes and shell signs
// inside it can't add or end an argument. For "a b" the quoted part gives the single word "a b and
// more".
TEST(ProgramTemplates, ValuesStayOneWordWithoutShell) {
  for (const std::string& name : kHostile) {
    ProgramCommand command =
        commandFromTemplate("door -u %n \"%n and more\" %f", "nf", {name, name}, "f");
    EXPECT_FALSE(command.options.shell);
    // The last argument "f" names the letters that stand for files. Those get "./" before a
    // leading dash, so "-rf" is passed as "./-rf" for %f and can't be read as an option, while the
    // same value for %n stays "-rf".
    std::string file = name[0] == '-' ? "./" + name : name;
    EXPECT_EQ(command.words, (Words{"door", "-u", name, name + " and more", file})) << name;
  }
  // The odd cases: %% gives one percent sign, a letter outside the list gives (NULL), and a lone %
  // at the end gives an empty word. That empty word is still counted, which is why the joined text
  // ends in a space.
  ProgramCommand odd = commandFromTemplate("x 100%% %q %", "n", {"v"});
  EXPECT_EQ(odd.words, (Words{"x", "100%", "(NULL)", ""}));
  EXPECT_EQ(odd.text, "x 100% (NULL) ");
}

// Every value comes back from a real shell exactly as it went in, outside
// quotes, inside single quotes, inside double quotes and after a backslash.
TEST(ProgramTemplates, ShellGetsEveryValueQuoted) {
  // The shell writes out.txt by a relative name and the test reads it back through the home, so
  // the home has to be the working directory while this runs.
  TempHome home;
  // The leading $ picks the shell, and %%s leaves a plain %s for printf. The second half of a pair
  // is what must come out ahead of the value: a backslash before %n survives as a literal
  // backslash instead of escaping the first character of the value.
  const std::pair<const char*, const char*> places[] = {
      {"$printf '<%%s>' %n > out.txt", ""},
      {"$printf '<%%s>' '%n' > out.txt", ""},
      {"$printf '<%%s>' \"%n\" > out.txt", ""},
      {"$printf '<%%s>' \\%n > out.txt", "\\"},
  };
  for (const auto& [templ, before] : places) {
    for (const std::string& name : kHostile) {
      ProgramCommand command = commandFromTemplate(templ, "n", {name});
      ASSERT_TRUE(command.options.shell);
      ASSERT_TRUE(command.words.empty());
      // std::system starts a shell of its own, so the whole line is quoted once more. Without that
      // the outer shell would expand the line before the inner one saw it.
      std::string line = "/bin/sh -c " + shellQuote(command.shellLine);
      ASSERT_EQ(std::system(line.c_str()), 0) << command.shellLine;
      EXPECT_EQ(home.read("out.txt"), std::string("<") + before + name + ">") << command.shellLine;
      // A value such as "$(touch owned)" leaves this file behind if any shell runs it, so its
      // absence shows the value stayed text even where the output looks right.
      EXPECT_FALSE(home.exists("owned")) << command.shellLine;
    }
  }
}

TEST(ProgramTemplates, PrefixesComeOffTheFront) {
  // Several prefixes may be stacked, each setting its own option: ? for no door files, @ for
  // keeping the screen, ! for swap. None of them stays in the words or in the text shown later.
  ProgramCommand command = commandFromLine("?@!door.sh one 'two three'");
  EXPECT_TRUE(command.options.noDoorFiles && command.options.keepScreen && command.options.swap);
  EXPECT_FALSE(command.options.shell);
  EXPECT_EQ(command.words, (Words{"door.sh", "one", "two three"}));
  EXPECT_EQ(command.text, "door.sh one 'two three'");
  // After $ the rest is kept as one raw line, so the pipe reaches the shell untouched.
  ProgramCommand shell = commandFromLine("$ls | wc");
  EXPECT_EQ(shell.shellLine, "ls | wc");
}

class RunnerTest : public DoorTest {
 protected:
  // What the door saw of the application directory while it ran.
  bool sawFile(const std::string& name) { return seen.count(name) != 0; }
  // This takes over the door hook, so a test that needs its own hook can't use it as well. The
  // listing is taken during the run because the files may be gone once the runner returns.
  void watchFiles() {
    programs->door = [this](const ProgramRequest&, ProgramLinks&, ProgramResult&) {
      for (const auto& entry : std::filesystem::directory_iterator(s.home().file("apps")))
        seen.insert(entry.path().filename().string());
    };
  }
  // Names add up over all runs of a test. Clear the set between runs, or a file seen in the first
  // counts for the second.
  std::set<std::string> seen;
};

TEST_F(RunnerTest, ExternalTemplateLetters) {
  inBoard([&](Board& b) {
    caller(b, "Ann Other");
    // Sets what %p expands to, just as the lines below set %b and %s.
    b.settings.config.mData = 3;
    b.devices.modem.speedIndex = 5;  // a call at 19200
    b.caller.session.sysop = true;
    // Debug mode makes the expanded command appear on the console in parentheses, which is checked
    // below.
    b.io.output.debugMode = true;
    ProgramCommand command = expandProgramTemplate(b, "x %f %p %b %a %n %s %z", "DORINFO3.DEF");
    EXPECT_EQ(command.words,
              (Words{"x", "DORINFO3.DEF", "3", "19200", "apps", "Ann Other", "1", "(NULL)"}));
    EXPECT_NE(console().find("(x DORINFO3.DEF 3 19200 apps Ann Other 1 (NULL))"),
              std::string::npos);
  });
}

TEST_F(RunnerTest, RoomApplicationGetsItsLineAndTheDoorFiles) {
  watchFiles();
  inBoard([&](Board& b) {
    makeRoom(b, 5, "Guestbook", "door.sh");
    getRoom(b, 5);
    caller(b, "John Q Public");
    writeApp("input.apl", "stale");
    runRoomApplication(b);
    // The runner must leave the working directory as it found it, since later relative file names
    // depend on it.
    EXPECT_EQ(std::filesystem::current_path(), s.home().path());
  });
  ASSERT_EQ(programs->requests.size(), 1u);
  // The room names only door.sh; the runner appends the port, speed, a number and the caller's
  // name. The name stays one argument despite its spaces.
  EXPECT_EQ(programs->requests[0].argv, (Words{"door.sh", "COM1", "9600", "0", "John Q Public"}));
  EXPECT_EQ(programs->requests[0].channel, ChildChannel::kTerminal);
  for (const char* name :
       {"userdato.apl", "output.apl", "DORINFO1.DEF", "DOOR.SYS", "DOOR32.SYS", "CHAIN.TXT"})
    EXPECT_TRUE(sawFile(name)) << name;
  // input.apl is not cleared before a run: one left over counts as this
  // run's, and goes with the others afterwards.
  EXPECT_TRUE(sawFile("input.apl"));
  for (const char* name : {"userdato.apl", "output.apl", "DORINFO1.DEF", "input.apl", "DOOR.SYS",
                           "DOOR32.SYS", "CHAIN.TXT"})
    EXPECT_FALSE(appHas(name)) << name;
}

// The door's first line starts on a line of its own, not after the
// command's name.
TEST_F(RunnerTest, EnterApplicationEndsItsLineBeforeTheDoor) {
  // Taken at the moment the door starts, so it holds only what the caller was sent before any door
  // output.
  std::string before;
  programs->door = [&](const ProgramRequest&, ProgramLinks&, ProgramResult&) { before = sent(); };
  inBoard([&](Board& b) {
    makeRoom(b, 5, "Guestbook", "door.sh");
    getRoom(b, 5);
    caller(b, "Ann");
    enterCommand(b, false, 'A');
  });
  ASSERT_EQ(programs->requests.size(), 1u);
  // The last match is used because the word may also occur earlier in the output. Comparing
  // everything from there to the end proves that nothing follows the line break.
  std::size_t echo = before.rfind("Application");
  ASSERT_NE(echo, std::string::npos) << before;
  EXPECT_EQ(before.substr(echo), "Application\r\n") << before;
}

TEST_F(RunnerTest, RoomWithoutApplicationOrDirectory) {
  inBoard([&](Board& b) {
    caller(b, "Ann");
    runRoomApplication(b);
    EXPECT_NE(sent().find("\n  -- Room has no application."), std::string::npos);
    makeRoom(b, 5, "Games", "game.sh");
    getRoom(b, 5);
    // The room does have an application now, so only the missing directory can stop the run.
    b.settings.config.application = "no-such-dir";
    runRoomApplication(b);
    EXPECT_NE(sent().find("  -- Can't find application directory."), std::string::npos);
  });
  EXPECT_TRUE(programs->requests.empty());
}

TEST_F(RunnerTest, QuestionMarkWritesAndReadsNothing) {
  watchFiles();
  inBoard([&](Board& b) {
    caller(b, "Ann");
    writeApp("input.apl", "&1\n");
    b.caller.session.expert = false;
    std::string apps = s.home().file("apps");
    // With the application directory as the working directory, input.apl would be found by a
    // relative name too, so the test doesn't pass merely because the runner looked elsewhere.
    ASSERT_EQ(::chdir(apps.c_str()), 0);
    runProgram(b, "?date");
    // The flag was set to false beforehand and must stay so: the waiting input.apl was not applied
    // to the session.
    EXPECT_FALSE(b.caller.session.expert);
  });
  EXPECT_FALSE(sawFile("userdato.apl"));
  EXPECT_TRUE(appHas("input.apl"));
}

// The door marks the screen with '#'. Without @ it starts on a screen lacking the 'B', and
// afterwards the 'B' is back and the '#' gone. With @ it sees the 'B' and its '#' remains. The
// second run relies on the first having restored the 'B'.
TEST_F(RunnerTest, ScreenIsSavedAndRestoredUnlessAt) {
  std::string during;
  programs->door = [&](const ProgramRequest&, ProgramLinks& links, ProgramResult&) {
    during = links.console->screen().text();
    links.console->screen().at(3, 0).ch = '#';
  };
  inBoard([&](Board& b) {
    b.devices.console.screen().clear(7);
    b.devices.console.screen().at(0, 0).ch = 'B';
    runProgram(b, "?door");
    EXPECT_EQ(during.find('B'), std::string::npos);
    EXPECT_EQ(b.devices.console.screen().at(0, 0).ch, 'B');
    EXPECT_EQ(b.devices.console.screen().at(3, 0).ch, ' ');
    runProgram(b, "?@door");
    EXPECT_EQ(during.substr(0, 1), "B");
    EXPECT_EQ(b.devices.console.screen().at(3, 0).ch, '#');
  });
}

TEST_F(RunnerTest, ShellPrefixAndTheInterpreter) {
  watchFiles();
  inBoard([&](Board& b) {
    runProgram(b, "$echo hi | wc -c");
    ASSERT_EQ(programs->requests.size(), 1u);
    // The whole pipeline is a single argument after -c. No ? was given, so the door files are
    // written for a shell line as well.
    EXPECT_EQ(programs->requests[0].argv, (Words{commandInterpreter(), "-c", "echo hi | wc -c"}));
    EXPECT_TRUE(sawFile("userdato.apl"));

    // The interpreter itself is a shell for the sysop: no door files, and
    // the way back is told.
    seen.clear();
    dosShell(b, false);
    ASSERT_EQ(programs->requests.size(), 2u);
    const ProgramRequest& shell = programs->requests[1];
    EXPECT_EQ(shell.argv, (Words{commandInterpreter()}));
    EXPECT_FALSE(sawFile("userdato.apl"));
    bool prompt = false;
    // The text is looked for in any entry, so the test doesn't depend on which variable carries
    // the prompt.
    for (const std::string& entry : shell.environment)
      prompt = prompt || entry.find("Type EXIT to return to Varnox") != std::string::npos;
    EXPECT_TRUE(prompt);

    // Never for a caller on the line.
    caller(b, "Ann");
    dosShell(b, true);
    EXPECT_EQ(programs->requests.size(), 2u);
  });
}

TEST_F(RunnerTest, SwapPrefixReportsAFailedStart) {
  programs->door = [](const ProgramRequest& request, ProgramLinks&, ProgramResult& result) {
    result.end = ProgramEnd::kNotStarted;
    // Only "locked" fails with EACCES; other names fail with ENOENT, so both messages can be
    // checked with one hook.
    result.error = request.argv[0] == "locked" ? EACCES : ENOENT;
  };
  inBoard([&](Board& b) {
    // Without ! a failed start is silent. This has to come first, because reading the console
    // doesn't empty it and the later errors would be found here.
    runProgram(b, "?quiet failure");
    EXPECT_EQ(console().find("Error"), std::string::npos);
    runProgram(b, "?!nothing here");
    EXPECT_NE(console().find("Error - Can not execute application 'nothing here'"),
              std::string::npos);
    EXPECT_NE(console().find("Program file not found."), std::string::npos);
    // The prefixes are in the other order here and must work the same.
    runProgram(b, "!?locked");
    EXPECT_NE(console().find("Access to program file denied."), std::string::npos);
  });
}

// A program gets the line only when a caller is on it; at the console the link is null. A carrier
// lost inside the program must then show in the caller's flags, so that the board doesn't go on as
// if the call were still up.
TEST_F(RunnerTest, LineIsHandedToTheProgramAndTakenBack) {
  std::vector<bool> hadLine;
  programs->door = [&](const ProgramRequest&, ProgramLinks& links, ProgramResult& result) {
    hadLine.push_back(links.line != nullptr);
    if (links.line != nullptr) {
      s.line().dcd = false;
      result.carrierLost = true;
    }
  };
  inBoard([&](Board& b) {
    runProgram(b, "?at the console");
    caller(b, "Ann");
    runProgram(b, "?on the line");
    EXPECT_TRUE(b.caller.flags.carrierLost);
    EXPECT_FALSE(b.caller.flags.onLine);
  });
  EXPECT_EQ(hadLine, (std::vector<bool>{false, true}));
}

TEST_F(RunnerTest, DataAndTrapFilesStillUsableAfterTheRun) {
  programs->door = [&](const ProgramRequest&, ProgramLinks&, ProgramResult&) {
    // A program that deletes the trap log and puts room.dat back as a copy.
    std::remove(s.home().file("trap.log").c_str());
    // Copying and renaming puts a different file under the same name. A handle kept open across
    // the run would still write to the old, unlinked one, and the text would be missing when the
    // file is read by name below.
    std::filesystem::copy_file(s.home().file("room.dat"), s.home().file("room.new"));
    std::filesystem::rename(s.home().file("room.new"), s.home().file("room.dat"));
  };
  inBoard([&](Board& b) {
    // Turns on all the trap kinds, so the entry after the run isn't filtered out.
    b.settings.config.trap.fill(1);
    runProgram(b, "?door");
    trap(b, kTrapApplic, "after the door");
    makeRoom(b, 9, "Written after");
  });
  EXPECT_NE(s.home().read("trap.log").find("after the door"), std::string::npos);
  EXPECT_NE(s.home().read("room.dat").find("Written after"), std::string::npos);
}

TEST_F(RunnerTest, ExternalCommandsAndTheirList) {
  inBoard([&](Board& b) {
    b.settings.external.commands.clear();
    ExternalEntry open;
    open.name = "news";
    open.command = "news.sh %f %n";
    ExternalEntry local;
    local.name = "Backup";
    local.command = "?backup.sh";
    local.local = true;
    b.settings.external.commands = {open, local};
    listExternalCommands(b);
    EXPECT_NE(console().find("External Commands:"), std::string::npos);
    // The key shown is the first letter of the name in upper case, so "news" is listed under N.
    EXPECT_NE(console().find("N> news"), std::string::npos);
    EXPECT_NE(console().find("B> Backup (local)"), std::string::npos);
    caller(b, "Ann Other");
    EXPECT_FALSE(externalCommandUsable(b, local));
    // Drops what the line was sent so far, so that the next check sees only the new listing, from
    // which the local command must be missing.
    s.line().takeSent();
    listExternalCommands(b);
    EXPECT_EQ(s.line().takeSent().find("Backup"), std::string::npos);
    runExternal(b, open);
  });
  ASSERT_EQ(programs->requests.size(), 1u);
  EXPECT_EQ(programs->requests[0].argv, (Words{"news.sh", "DORINFO1.DEF", "Ann Other"}));
}

// The sample's guestbook door, a real shell script on a real terminal.
class GuestbookTest : public DoorTest {
 protected:
  // The pointer is taken before the move, since the board owns the object afterwards. It is good
  // only while the board keeps these programs.
  GuestbookTest() {
    auto real = std::make_unique<RealTimePrograms>();
    realPrograms = real.get();
    s.board().outside.doors.programs = std::move(real);
  }
  void enterGuestbook(Board& b) {
    makeRoom(b, 5, "Guestbook", "guestbk.sh");
    getRoom(b, 5);
    caller(b, "John Smith");
  }
  RealTimePrograms* realPrograms = nullptr;
};

TEST_F(GuestbookTest, CallerSignsAndTheEntryIsPosted) {
  inBoard([&](Board& b) {
    enterGuestbook(b);
    std::uint32_t before = b.settings.config.newestMessage;
    // Typed before the door starts: the text waits on the line until the script reads it, and the
    // return ends the entry.
    s.line().type("Hello from the test\r");
    runRoomApplication(b);
    std::string out = sent();
    EXPECT_NE(out.find("guestbook"), std::string::npos) << out;
    EXPECT_NE(out.find("Hello, John. The latest entries:"), std::string::npos) << out;
    EXPECT_NE(out.find("Thank you for signing, John!"), std::string::npos) << out;
    // Exactly one message is posted for the visit, under the caller's name and in the room the
    // door was run from.
    ASSERT_EQ(b.settings.config.newestMessage, before + 1);
    EXPECT_EQ(b.messages.msgBuf.author, "John Smith");
    EXPECT_EQ(b.messages.msgBuf.room, 5);
    EXPECT_EQ(b.messages.msgBuf.text, "Signed the guestbook:\nHello from the test\n");
    EXPECT_FALSE(b.caller.flags.carrierLost);
  });
  // The door's own data file stays for the next visit, while the files exchanged for this run are
  // removed.
  EXPECT_EQ(readApp("guestbook.txt"), "John Smith: Hello from the test\n");
  for (const char* name :
       {"userdato.apl", "output.apl", "DORINFO1.DEF", "input.apl", "message.apl", "readme.apl"})
    EXPECT_FALSE(appHas(name)) << name;
}

TEST_F(GuestbookTest, HangingUpInsideTheDoorEndsIt) {
  // Called while the runner waits. The carrier drops only once the prompt has been sent, so the
  // hang-up comes while the script is waiting for an entry that was never typed.
  realPrograms->clock.onWait = [this] {
    if (s.line().sentBytes.find("Sign the book") != std::string::npos) s.line().dcd = false;
  };
  inBoard([&](Board& b) {
    enterGuestbook(b);
    std::uint32_t before = b.settings.config.newestMessage;
    runRoomApplication(b);
    EXPECT_TRUE(b.caller.flags.carrierLost);
    EXPECT_FALSE(b.caller.flags.onLine);
    EXPECT_EQ(b.settings.config.newestMessage, before);
  });
  EXPECT_FALSE(appHas("guestbook.txt"));
  // The door files are removed even when the run ends through a lost carrier.
  EXPECT_FALSE(appHas("userdato.apl"));
}

}  // namespace
}  // namespace varx::test
