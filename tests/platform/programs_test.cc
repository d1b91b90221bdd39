// Outside programs run for real: a shell on a pseudo-terminal or a socket
// pair, with a scripted caller on a fake line and the console mirror.
#include "platform/programs.h"
#include "platform/screen_mirror.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/tcp_modem.h"
#include "support/hooked_clock.h"
#include "support/line_support.h"
#include "support/temp_home.h"

namespace varx {
namespace {

using test::HookedClock;

// Runs real shell scripts through RealPrograms and checks what the caller, the console and the
// result each got. run() blocks until the program has ended, so the caller's part is either typed
// into the line beforehand or played by the clock's onWait hook. The line's dcd flag stands for
// the carrier: it is raised at the start, and dropping it in the hook is how a test hangs up. Most
// scripts prove their point by what they print or by a file left in the home directory.
class ProgramsTest : public ::testing::Test {
 protected:
  ProgramsTest() { line.dcd = true; }

  ProgramResult run(ProgramRequest request, bool withLine = true) {
    // No test may hang on a program that waits for ever.
    if (request.timeLimitMs == 0) request.timeLimitMs = 10000;
    if (request.directory.empty()) request.directory = home.path();
    // A null line stands for a program run with nobody on line; the console is linked either way.
    ProgramLinks links{clock, withLine ? &line : nullptr, &console};
    return programs.run(request, links);
  }
  ProgramRequest shell(const std::string& script, ChildChannel channel = ChildChannel::kTerminal) {
    ProgramRequest request;
    request.argv = {"/bin/sh", "-c", script};
    request.channel = channel;
    // A short grace, so that a program which ignores the request to stop does not hold the test up
    // for long.
    request.stopGraceMs = 300;
    return request;
  }
  // Drops the carrier once the caller has been sent `text`.
  void hangUpAfter(const std::string& text) {
    // The text is captured by value because the hook outlives this call. It looks at all bytes
    // sent so far, so "ready" left from an earlier run would hang up at once.
    clock.onWait = [this, text] {
      if (line.sentBytes.find(text) != std::string::npos) line.dcd = false;
    };
  }
  // Takes the bytes away, so a later call sees only what was sent since. The channel loop below
  // depends on this.
  std::string sent() { return line.takeSent(); }

  test::TempHome home;
  HookedClock clock;
  FakeLine line;
  HeadlessConsole console;
  RealPrograms programs;
};

TEST_F(ProgramsTest, CallerTalksToProgramThroughTerminal) {
  line.type("hello\r");
  ProgramResult result = run(shell("stty size; echo \"TERM=$TERM\"; read x; echo \"got:$x\""));
  EXPECT_EQ(result.end, ProgramEnd::kExited);
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.carrierLost);
  std::string out = sent();
  // stty prints rows before columns, and the terminal turns the script's LF into CR LF.
  EXPECT_NE(out.find("25 80\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TERM=ansi\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("got:hello\r\n"), std::string::npos) << out;
  // The console shows what the caller saw.
  EXPECT_NE(console.screen().text().find("got:hello"), std::string::npos);
}

TEST_F(ProgramsTest, EnterAsCrLfOrCrNulIsOneLine) {
  // If the LF or NUL after a CR were passed on, the second read would get an empty line or the
  // third a stray byte.
  line.toBoard = {'o', 'n', 'e', '\r', '\n', 't', 'w', 'o', '\r', 0, 'x', '\r'};
  run(shell("read a; read b; read c; echo \"[$a][$b][$c]\""));
  EXPECT_NE(sent().find("[one][two][x]"), std::string::npos);
}

TEST_F(ProgramsTest, ExitStatusAndSignalAreReported) {
  ProgramResult exited = run(shell("exit 3"));
  EXPECT_EQ(exited.end, ProgramEnd::kExited);
  EXPECT_EQ(exited.status, 3);
  ProgramResult killed = run(shell("kill -USR1 $$"));
  EXPECT_EQ(killed.end, ProgramEnd::kSignalled);
  // For a signalled program the status is the signal's own number, not an exit code.
  EXPECT_EQ(killed.status, SIGUSR1);
}

TEST_F(ProgramsTest, ProgramThatCannotStartSaysWhy) {
  ProgramRequest missing;
  missing.argv = {"no-such-program-here"};
  ProgramResult result = run(missing);
  EXPECT_EQ(result.end, ProgramEnd::kNotStarted);
  // The failure to start comes back as an errno value, apart from any exit status the program
  // could have given.
  EXPECT_EQ(result.error, ENOENT);

  home.write("plain.txt", "not a program\n");
  ProgramRequest notExecutable;
  notExecutable.argv = {"plain.txt"};
  result = run(notExecutable);
  EXPECT_EQ(result.end, ProgramEnd::kNotStarted);
  // The file is found in the request's directory, but it has no execute permission.
  EXPECT_EQ(result.error, EACCES);

  ProgramRequest badDirectory = shell("true");
  badDirectory.directory = home.file("missing");
  result = run(badDirectory);
  EXPECT_EQ(result.end, ProgramEnd::kNotStarted);
  EXPECT_EQ(result.error, ENOENT);
}

TEST_F(ProgramsTest, NameIsLookedForInItsDirectoryFirstThenOnPath) {
  ::mkdir(home.file("apps").c_str(), 0755);
  // A program of the same name as a system one: the directory's wins, found
  // without regard to letter case as DOS found it.
  home.write("apps/Echo", "#!/bin/sh\necho \"local $1 in $(pwd)\"\n");
  ::chmod(home.file("apps/Echo").c_str(), 0755);
  ProgramRequest request;
  // The upper-case name must find apps/Echo and not the system's echo; the path the script prints
  // shows that it also runs in that directory.
  request.argv = {"ECHO", "x"};
  request.directory = home.file("apps");
  ProgramResult result = run(request);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(sent().find("local x in " + home.file("apps")), std::string::npos);

  // value_or keeps a miss from throwing, so it shows up as a failed comparison with "/".
  EXPECT_EQ(findProgram("sh", home.path()).value_or("").substr(0, 1), "/");
  EXPECT_EQ(findProgram("apps/Echo", home.path()), home.file("apps/Echo"));
  EXPECT_FALSE(findProgram("no-such-program-here", home.path()));
}

TEST_F(ProgramsTest, BoardDescriptorsDoNotReachTheProgram) {
  // Opened without O_CLOEXEC, so it would stay open across exec unless the code that starts
  // programs sees to it.
  int fd = ::open(home.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::string check = "[ -e /proc/$$/fd/" + std::to_string(fd) + " ] && echo leaked || echo clean";
  run(shell(check));
  ::close(fd);
  EXPECT_NE(sent().find("clean"), std::string::npos);
}

// Every byte value passes unchanged both ways on the binary channels.
TEST_F(ProgramsTest, TransferChannelsAreBinaryClean) {
  // Among the 256 values are CR, NUL, Ctrl-C and 0xFF, which a terminal in its usual mode would
  // change or act on.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (ChildChannel channel : {ChildChannel::kRawTerminal, ChildChannel::kSocketPair}) {
    line.type(all);
    // head ends by itself after the 256th byte, so no end of input has to be signalled.
    ProgramRequest request = shell("head -c 256", channel);
    ProgramResult result = run(request);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(sent(), all) << "channel " << static_cast<int>(channel);
  }
}

TEST_F(ProgramsTest, TransferErrorsGoToTheLogNotTheCaller) {
  ProgramRequest request = shell("echo out; echo err >&2", ChildChannel::kSocketPair);
  request.errorLog = home.file("transfer.log");
  run(request);
  // There is no terminal on a socket pair, so the LF arrives without a CR.
  EXPECT_EQ(sent(), "out\n");
  EXPECT_EQ(home.read("transfer.log"), "err\n");
}

TEST_F(ProgramsTest, CarrierLossHangsUpTheProgram) {
  hangUpAfter("ready");
  ProgramResult result =
      run(shell("trap 'echo hup > hup.txt; exit 9' HUP; echo ready; while :; do sleep 0.05; done"));
  EXPECT_TRUE(result.carrierLost);
  EXPECT_TRUE(result.stopped);
  // The trap turns the hangup into a normal exit with status 9, so the end is kExited although the
  // program was stopped. The short sleeps matter because the shell runs its trap between commands.
  EXPECT_EQ(result.end, ProgramEnd::kExited);
  EXPECT_EQ(result.status, 9);
  EXPECT_EQ(home.read("hup.txt"), "hup\n");
}

TEST_F(ProgramsTest, RunawayProgramIsKilledOnceTheCallerIsGone) {
  hangUpAfter("ready");
  for (ChildChannel channel : {ChildChannel::kTerminal, ChildChannel::kSocketPair}) {
    // The first round ends with the carrier down and "ready" among the sent bytes. Left as they
    // are, the second program would lose its caller before it had printed anything.
    line.dcd = true;
    line.sentBytes.clear();
    ProgramResult result = run(shell("trap '' HUP TERM; echo ready; while :; do :; done", channel));
    EXPECT_TRUE(result.carrierLost);
    EXPECT_EQ(result.end, ProgramEnd::kSignalled);
    // The script ignores HUP and TERM, so nothing short of SIGKILL ends it.
    EXPECT_EQ(result.status, SIGKILL);
  }
}

TEST_F(ProgramsTest, TimeLimitAndClosedProgramAreStopped) {
  ProgramRequest slow = shell("sleep 30");
  slow.timeLimitMs = 200;
  ProgramResult result = run(slow);
  EXPECT_TRUE(result.timedOut);
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.end, ProgramEnd::kSignalled);
  // sleep does not catch SIGHUP, so the hangup alone ends it and no stronger signal is needed.
  EXPECT_EQ(result.status, SIGHUP);

  // Closing its terminal is the end of a program's session; one that lives
  // on is stopped.
  result = run(shell("exec >&- 2>&- <&-; sleep 30"));
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(result.carrierLost);
  // The limit here is the 10 seconds that run() fills in, well short of the sleep, so this shows
  // that the closed terminal and not the clock stopped the program.
  EXPECT_FALSE(result.timedOut);
}

TEST_F(ProgramsTest, ConsoleKeysReachProgramWhenNobodyIsOnLine) {
  console.type("local\r");
  // An extended key has no character, only a scan code. The program must get the sequence ESC [ A,
  // which od prints as 033 [ A.
  console.pushKey({0, scan::kUp});
  console.type("\r");
  ProgramResult result =
      run(shell("read x; read y; printf '[%s]' \"$x\" \"$y\" | od -An -c | tr -s ' '"), false);
  EXPECT_EQ(result.status, 0);
  std::string screen = console.screen().text();
  // od puts blanks between the bytes and tr squeezes them to one, hence the spaced letters.
  EXPECT_NE(screen.find("[ l o c a l ] [ 033 [ A ]"), std::string::npos) << screen;
}

// A caller on telnet through the TCP modem: the line keeps doing the
// escaping, and a caller who hangs up ends the program.
class TelnetProgramsTest : public ::testing::Test {
 protected:
  TelnetProgramsTest() : modem(clock, settings()) {
    EXPECT_EQ(modem.open(), 0) << modem.error();
    modem.setDtr(true);
    // The modem lets callers in once the board has waited on the line.
    std::vector<pollfd> fds;
    modem.addPollFds(fds);
  }
  // Static because the constructor calls it while the modem is still to be built.
  static TcpModemSettings settings() {
    TcpModemSettings s;
    // Port 0 lets the system pick a free port, which boundPort() then tells the caller.
    s.listenAddress = "127.0.0.1:0";
    return s;
  }
  // The caller dials in and the modem answers; the telnet options settle.
  void callIn() {
    ASSERT_TRUE(caller.connect(modem.boundPort()));
    std::string codes;
    // Collects the modem's result codes until "13" and a CR have come or five seconds have passed.
    // The carrier check after the loop decides whether the call succeeded.
    for (std::int64_t deadline = test::steadyMillis() + 5000;
         codes.find("13\r") == std::string::npos && test::steadyMillis() < deadline;) {
      while (modem.received()) codes += static_cast<char>(modem.get());
      caller.readFor(10);
    }
    ASSERT_TRUE(modem.carrier()) << codes;
    // Twenty rounds of 10 ms drain both ends, so that nothing left from the connection phase is
    // taken for the caller's typing.
    for (int i = 0; i < 20; ++i) {
      caller.readFor(10);
      while (modem.received()) modem.get();
    }
  }
  ProgramResult run(const std::string& script) {
    ProgramRequest request;
    request.argv = {"/bin/sh", "-c", script};
    request.directory = home.path();
    request.stopGraceMs = 300;
    request.timeLimitMs = 10000;
    ProgramLinks links{clock, &modem, &console};
    return programs.run(request, links);
  }

  test::TempHome home;
  HookedClock clock;
  // Must stay below clock: members are built in the order of declaration, and the modem's
  // constructor is given the clock.
  TcpModem modem;
  test::TelnetPeer caller;
  HeadlessConsole console;
  RealPrograms programs;
};

TEST_F(TelnetProgramsTest, DoorTalksToATelnetCaller) {
  callIn();
  bool typed = false;
  // The hook plays the caller while run() blocks. The typed flag makes it answer once, since
  // "ready" stays in caller.data and would match again at each wait.
  clock.onWait = [&] {
    caller.readFor(0);
    if (!typed && caller.data.find("ready") != std::string::npos) {
      caller.type("hi there\r");
      typed = true;
    }
  };
  // Octal 377 is the byte 0xFF, which telnet reserves for its commands and which must therefore be
  // doubled on the wire.
  ProgramResult result = run("printf 'ready\\377\\n'; read x; printf '[%s]' \"$x\"");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.carrierLost);
  ASSERT_TRUE(caller.waitFor("[hi there]", 2000)) << caller.data;
  // 0xFF went out doubled and came back single.
  EXPECT_NE(caller.wire.find("ready\xff\xff\r\n"), std::string::npos);
  EXPECT_NE(caller.data.find("ready\xff\r\n"), std::string::npos);
}

// A door is text like the board's own: a caller whose client took up UTF-8
// sees its CP437 as Unicode, and what they type reaches it as CP437.
TEST_F(TelnetProgramsTest, ADoorOfAUtf8CallerIsTranslatedBothWays) {
  callIn();
  // The telnet subnegotiation by which a client accepts UTF-8 as its character set.
  caller.sendRaw("\xff\xfa\x2a\x02UTF-8\xff\xf0");
  for (std::int64_t deadline = test::steadyMillis() + 3000;
       modem.callFacts().charset != Charset::kUtf8 && test::steadyMillis() < deadline;) {
    caller.readFor(10);
    // Asking for input makes the modem read and act on the answer; without it the charset would
    // not change.
    modem.received();
  }
  ASSERT_EQ(modem.callFacts().charset, Charset::kUtf8);
  bool typed = false;
  clock.onWait = [&] {
    caller.readFor(0);
    if (!typed && caller.data.find("ready") != std::string::npos) {
      caller.type("caf\xC3\xA9\r");
      typed = true;
    }
  };
  ProgramResult result =
      run("printf 'ready \\311\\315\\n'; read x; printf '%s' \"$x\" | od -An -tx1");
  EXPECT_EQ(result.status, 0);
  // od shows the bytes that reached the program: the two UTF-8 bytes of the accented letter have
  // become the single byte 82.
  ASSERT_TRUE(caller.waitFor("63 61 66 82", 2000)) << caller.data;
  // The octal 311 and 315 in the script are C9 and CD, two box characters that take three bytes
  // each in UTF-8.
  EXPECT_NE(caller.data.find("ready \xE2\x95\x94\xE2\x95\x90"), std::string::npos) << caller.data;
}

TEST_F(TelnetProgramsTest, CallerWhoHangsUpEndsTheDoor) {
  callIn();
  clock.onWait = [&] {
    caller.readFor(0);
    if (caller.data.find("ready") != std::string::npos) caller.close();
  };
  ProgramResult result =
      run("trap 'echo hup > hup.txt; exit 9' HUP; echo ready; while :; do sleep 0.05; done");
  EXPECT_TRUE(result.carrierLost);
  EXPECT_EQ(result.status, 9);
  EXPECT_EQ(home.read("hup.txt"), "hup\n");
  // The caller closed the socket, so the modem itself must have noticed the loss.
  EXPECT_FALSE(modem.carrier());
}

TEST(ShellWords, HostileValuesStayOneWord) {
  const std::string values[] = {"a b",   "-rf",  "$(x)", "; rm -rf x", "it's",
                                "\"q\"", "`id`", "a\nb", "",           "\\"};
  test::TempHome home;
  for (const std::string& value : values) {
    // The value is quoted for the inner shell, and the whole line is quoted again for the shell
    // that std::system starts, so the quoting must also survive nesting. out.txt has no directory,
    // which needs the process to be working in the home directory.
    std::string line = "printf '<%s>' " + shellQuote(value) + " > out.txt";
    ASSERT_EQ(std::system(("/bin/sh -c " + shellQuote(line)).c_str()), 0);
    EXPECT_EQ(home.read("out.txt"), "<" + value + ">") << value;
  }
}

TEST(ShellWords, InterpreterIsComspecThenShell) {
  const char* comspec = std::getenv("COMSPEC");
  const char* shell = std::getenv("SHELL");
  // Copied before the environment is changed, because a pointer from getenv may not stay valid
  // after setenv.
  std::string oldComspec = comspec != nullptr ? comspec : "";
  std::string oldShell = shell != nullptr ? shell : "";
  ::setenv("COMSPEC", "/bin/dash", 1);
  EXPECT_EQ(commandInterpreter(), "/bin/dash");
  EXPECT_EQ(shellWords("dir"), (std::vector<std::string>{"/bin/dash", "-c", "dir"}));
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", "/bin/bash", 1);
  EXPECT_EQ(commandInterpreter(), "/bin/bash");
  // COMSPEC is already unset here and needs putting back only if it existed. SHELL still holds the
  // test's value, so it has to be removed if it was not set before.
  if (comspec != nullptr) ::setenv("COMSPEC", oldComspec.c_str(), 1);
  if (shell != nullptr)
    ::setenv("SHELL", oldShell.c_str(), 1);
  else
    ::unsetenv("SHELL");
}

// The console mirror, byte for byte.
struct MirrorCase {
  // Fed up to the terminating NUL, so a case cannot contain a NUL byte.
  const char* bytes;
  int row;
  int column;
  const char* text;  // what the screen shows from (row, column)
  // The attribute of the cell at (row, column) alone, not of the whole text.
  std::uint8_t attr;
};

TEST(ScreenMirror, DrawsWhatATerminalWould) {
  // Attributes use the PC's colour order, not ANSI's: 1;31 is bold red, 8 + 4 = 0x0C, and 44;33 is
  // brown on blue, 1 * 16 + 6 = 0x16.
  const MirrorCase cases[] = {
      {"ab\r\ncd", 1, 0, "cd", 7},
      {"\x1b[2J\x1b[3;5HXY", 2, 4, "XY", 7},
      {"\x1b[1;31mR\x1b[0mn", 0, 0, "Rn", 0x0C},
      {"\x1b[44;33mB", 0, 0, "B", 0x16},
      {"abc\b\bZ", 0, 0, "aZc", 7},
      {"abcdef\r\x1b[3C\x1b[K", 0, 0, "abc", 7},
      {"x\ty", 0, 8, "y", 7},
      {"\x1b[?25l\x1b[?2004hok", 0, 0, "ok", 7},
      {"abcd\x1b[2D\x1b[P", 0, 0, "abd", 7},
      {"\x1b[5;5H\x1b[s\x1b[H\x1b[uQ", 4, 4, "Q", 7},
      {"\x1b(BA\x1b"
       "7\x1b[10;10H\x1b"
       "8B",
       0, 0, "AB", 7},
  };
  for (const MirrorCase& c : cases) {
    Screen screen;
    screen.clear(7);
    ScreenMirror mirror(screen);
    for (const char* p = c.bytes; *p != '\0'; ++p) mirror.feed(static_cast<std::uint8_t>(*p));
    std::string row = screen.rowText(c.row).substr(c.column);
    // Compares as many characters as the case gives; whatever follows in the row is not checked.
    EXPECT_EQ(row.substr(0, std::string(c.text).size()), c.text) << c.bytes;
    EXPECT_EQ(screen.at(c.row, c.column).attr, c.attr) << c.bytes;
  }
}

TEST(ScreenMirror, WrapsAtTheLastColumnAndScrolls) {
  Screen screen;
  screen.clear(7);
  ScreenMirror mirror(screen);
  // A full line followed by CR LF leaves no blank line, as on a terminal.
  std::string line(80, '=');
  for (int i = 0; i < 30; ++i) {
    std::string text = std::to_string(i) + "\r\n";
    for (char ch : (i == 0 ? line + "\r\n" : text)) mirror.feed(static_cast<std::uint8_t>(ch));
  }
  // 31 lines went out; the first seven scrolled away.
  EXPECT_EQ(screen.rowText(0), "6");
  // Row 23 lies 23 lines below the 6 in row 0, hence 29, and the cursor waits on the empty row 24.
  EXPECT_EQ(screen.rowText(23), "29");
  EXPECT_EQ(screen.cursorRow, 24);
  // Eighty characters fill row 24 without scrolling. The 81st wraps, which moves the full row up
  // to 23 and starts a new one.
  for (char ch : std::string(81, 'w')) mirror.feed(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(screen.rowText(23), std::string(80, 'w'));
  EXPECT_EQ(screen.rowText(24), "w");
}

}  // namespace
}  // namespace varx
