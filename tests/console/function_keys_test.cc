// The sysop's function keys and the console lock.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <regex>

#include "io/input.h"
#include "io/output.h"
#include "support/console_fixture.h"

namespace varx::test {
namespace {

// Accounts for loginAtConsole. kNova carries no extra flags, so the tests can give its rights with
// Shift-F6 and Alt-F6, while kRoot sets two trailing flags and has session.sysop as soon as it is
// logged in.
const NewAccount kNova{"Nova", "NV", "stardust"};
const NewAccount kRoot{"Root", "RT", "groot", false, true};

using FunctionKeys = ConsoleTest;

// Each toggle, pressed twice: the value it moves, before and after each
// press.
TEST_F(FunctionKeys, TogglesAndRequests) {
  // One table for toggles, requests and keys that do nothing. value reads the state as an int, so
  // flags and bools share it; F5 packs two flags as consoleMode * 10 + localSession, so 11 means
  // both on and 0 both off. A toggle differs between first and second; a request such as F6 or
  // Alt-E reads 1, 1 because a second press does not withdraw it.
  struct Case {
    const char* label;
    std::uint8_t key;
    std::function<int(Board&)> value;
    int first, second;
  } cases[] = {
      {"F3 request", fKey(3), [](Board& b) { return b.caller.flags.sysopNext; }, 1, 0},
      {"F4 screen", fKey(4), [](Board& b) { return b.io.output.consoleScreen; }, 0, 1},
      {"F5 console mode", fKey(5),
       [](Board& b) { return b.caller.flags.consoleMode * 10 + b.caller.flags.localSession; }, 11,
       0},
      {"F6 sysop menu", fKey(6), [](Board& b) { return b.caller.flags.sysopMenuRequest; }, 1, 1},
      {"F8 chat", fKey(8), [](Board& b) { return b.caller.flags.chatRequest; }, 1, 0},
      {"Alt-C chat", altKey('C'), [](Board& b) { return b.caller.flags.chatRequest; }, 1, 0},
      {"Alt-E event", altKey('E'), [](Board& b) { return b.caller.flags.eventRequest; }, 1, 1},
      {"Alt-T problem user", altKey('T'), [](Board& b) { return b.caller.session.problemUser; }, 1,
       0},
      {"Alt-D debug", altKey('D'), [](Board& b) { return b.io.output.debugMode; }, 1, 0},
      {"Alt-B alternating case", altKey('B'), [](Board& b) { return b.io.output.alternatingCase; },
       1, 0},
      {"Shift-F6 aide", kShiftF6, [](Board& b) { return b.caller.session.aide; }, 1, 0},
      {"Alt-F6 sysop", kAltF6, [](Board& b) { return b.caller.session.sysop; }, 1, 0},
      {"Alt-L without a password", altKey('L'),
       [](Board& b) { return b.devices.sysopConsole.locked; }, 0, 0},
      {"unused Ctrl-F1", scan::kCtrlF1, [](Board& b) { return b.caller.flags.sysopNext; }, 0, 0},
  };
  // The rows share one board, so each starts from what the earlier ones left. The Ctrl-F1 row
  // expects sysopNext to read 0 and so relies on the F3 row having switched it off again.
  onBoard([&](Board& b) {
    for (const Case& c : cases) {
      press(b, c.key);
      EXPECT_EQ(c.value(b), c.first) << c.label;
      press(b, c.key);
      EXPECT_EQ(c.value(b), c.second) << c.label;
    }
  });
}

// Turning chat off also clears callerWantsChat, so the flag is set by hand first; otherwise its
// check would pass without F9 having done anything.
TEST_F(FunctionKeys, F9TurnsChatOffAndForgetsTheCallersRequest) {
  onBoard([&](Board& b) {
    b.devices.sysopConsole.callerWantsChat = true;
    press(b, fKey(9));
    EXPECT_TRUE(b.devices.sysopConsole.chatOff);
    EXPECT_FALSE(b.devices.sysopConsole.callerWantsChat);
    press(b, fKey(9));
    EXPECT_FALSE(b.devices.sysopConsole.chatOff);
  });
}

TEST_F(FunctionKeys, F7CyclesTheBellAndTheSoundEffects) {
  // The pair runs through three states: both off, bell only, bell and effects. The fourth press is
  // there to show the wrap, as it must give the same pair as the first.
  onBoard([&](Board& b) {
    std::vector<std::pair<bool, bool>> seen;
    for (int i = 0; i < 4; ++i) {
      press(b, fKey(7));
      seen.push_back({b.io.output.consoleBell, b.io.output.soundEffects});
    }
    std::vector<std::pair<bool, bool>> cycle = {
        {false, false}, {true, false}, {true, true}, {false, false}};
    EXPECT_EQ(seen, cycle);
  });
}

TEST_F(FunctionKeys, F3ShowsReqOnTheStatusLine) {
  onBoard([&](Board& b) {
    EXPECT_FALSE(contains(statusRow(b), "Req"));
    press(b, fKey(3));
    // Columns count from 0, so the mark has to fill columns 68 to 70 exactly. The check before the
    // press proves that it was not there already.
    EXPECT_EQ(statusRow(b).substr(68, 3), "Req");
  });
}

TEST_F(FunctionKeys, F1HangsUpAndF2ResetsTheModemBothForgettingAHeldCall) {
  onBoard([&](Board& b) {
    // Drops what has gone out on the line so far, so the setup string looked for after F2 cannot
    // come from before these presses.
    s->line().takeSent();
    b.caller.flags.pendingCall = 1;
    // The drops are counted from here, since the line may have seen some earlier; F1 must add
    // exactly one.
    int drops = s->line().dtrDrops;
    press(b, fKey(1));
    EXPECT_EQ(s->line().dtrDrops, drops + 1);
    EXPECT_FALSE(b.caller.flags.pendingCall);
    EXPECT_EQ(statusRow(b).substr(51, 2), "DS");

    // Held again because F1 has just cleared it; without this the check after F2 would prove
    // nothing.
    b.caller.flags.pendingCall = 1;
    press(b, fKey(2));
    EXPECT_FALSE(b.caller.flags.pendingCall);
    EXPECT_TRUE(contains(s->line().takeSent(), b.settings.config.modSetup.str()));
    EXPECT_EQ(statusRow(b).substr(51, 2), "EN");

    // In shell mode the same key also raises exitRequest. The mode is switched on only now, so the
    // checks above see F2 without it.
    b.settings.commandLine.shellMode = true;
    press(b, fKey(2));
    EXPECT_EQ(b.caller.flags.exitRequest, 1);
  });
}

TEST_F(FunctionKeys, KeysTypedAfterAFunctionKeyAreDropped) {
  onBoard([&](Board& b) {
    // The function key goes in as a zero followed by its scan code, with the letters queued right
    // behind it, so all four keys are there when the board first looks.
    s->consoleKeys().pushKey({0, fKey(3)});
    s->consoleKeys().type("abc");
    // This call does the work: it serves F3, throws away "abc" and reports nothing waiting. The
    // two checks below look at what it left behind.
    EXPECT_FALSE(consoleKeyWaiting(b));
    EXPECT_EQ(b.caller.flags.sysopNext, 1);
    EXPECT_FALSE(s->consoleKeys().keyWaiting());
  });
}

// Home, End, PgUp and PgDn with accounting on: the step is 10, never above
// #MAXBALANCE and never down to 0; an exempt user's balance stays.
TEST_F(FunctionKeys, AccountingKeysMoveTheBalanceOfTheUser) {
  onBoard([&](Board& b) {
    b.caller.flags.loggedIn = 1;
    // With a limit of 25 and a start of 3, PgUp gives 13, then 23. The next step would make 33, so
    // it is refused and the balance stays at 23 instead of being cut to 25. Downwards it goes 13,
    // then 3, and the step to -7 is refused in the same way.
    b.settings.config.maxBalance = 25;
    b.caller.logBuf.balance = 3;
    press(b, scan::kPgUp);  // accounting is off
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 3);

    b.settings.config.accounting = true;
    press(b, scan::kPgUp);
    press(b, scan::kPgUp);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 23);
    press(b, scan::kPgUp);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 23);
    press(b, scan::kPgDn);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 13);
    press(b, scan::kPgDn);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 3);
    press(b, scan::kPgDn);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 3);

    // End marks the user exempt. The PgUp that follows would fit under the limit, 3 to 13, so only
    // the exemption can be what holds the balance at 3. Home lifts it again.
    press(b, scan::kEnd);
    EXPECT_TRUE(b.caller.logBuf.noAccounting);
    press(b, scan::kPgUp);
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 3);
    press(b, scan::kHome);
    EXPECT_FALSE(b.caller.logBuf.noAccounting);

    // With nobody logged in there is no user to exempt, so End must leave the record as it is.
    b.caller.flags.loggedIn = 0;
    press(b, scan::kEnd);
    EXPECT_FALSE(b.caller.logBuf.noAccounting);
  });
}

TEST_F(FunctionKeys, AltPCapturesIntoThePrinterFile) {
  onBoard([&](Board& b) {
    press(b, altKey('P'));
    ASSERT_TRUE(b.io.output.printerOn);
    EXPECT_TRUE(contains(statusRow(b), "Prt"));
    printText(b, "captured text\n");
    press(b, altKey('P'));
    EXPECT_FALSE(b.io.output.printerOn);
    EXPECT_EQ(b.io.output.printerFile, nullptr);
    printText(b, "not captured\n");
    // Read only after the second Alt-P has let go of printerFile, so text still buffered in an
    // open file cannot be missed. The line printed after that press must be absent.
    std::string file = s->home().read("capture.txt");
    EXPECT_TRUE(contains(file, "captured text"));
    EXPECT_FALSE(contains(file, "not captured"));

    // The directory does not exist, so the file cannot be opened, and a failed open must leave
    // capturing off.
    b.settings.config.printer = "no/such/dir/capture.txt";
    press(b, altKey('P'));
    EXPECT_FALSE(b.io.output.printerOn);
  });
}

TEST_F(FunctionKeys, AltMReportsThisProcessesMemory) {
  onBoard([&](Board& b) {
    // Empties the screen so that the report matched below comes from this press.
    clearConsole(b);
    press(b, altKey('M'));
    std::string text = b.devices.console.screen().text();
    std::smatch m;
    // Each line yields two groups, the hexadecimal figure and then the same amount in decimal: 1
    // and 2 for the near heap, 3 and 4 for the far heap, 5 and 6 for the stack.
    const std::regex report(
        "Free near heap   ([0-9A-F]+)h \\(([0-9]+)\\.\\)\n"
        "Free far heap    ([0-9A-F]+)h \\(([0-9]+)\\.\\)\n"
        "Free stack       ([0-9A-F]+)h \\(([0-9]+)\\.\\)\n");
    ASSERT_TRUE(std::regex_search(text, m, report)) << text;
    // Steps over the odd groups, reads each as base 16 and compares it with the decimal group
    // after it.
    for (int i = 1; i <= 5; i += 2)
      EXPECT_EQ(std::stoull(m[i].str(), nullptr, 16), std::stoull(m[i + 1].str())) << m[i];
    EXPECT_GT(std::stoull(m[4].str()), 0u);     // the system has memory free
    EXPECT_GT(std::stoull(m[6].str()), 4096u);  // and the stack is far from its end
  });
}

using ConsoleLock = ConsoleTest;

// With a password the console starts locked: keys are held back and Alt-L
// asks for it; a wrong answer keeps the lock, the right one lifts it, and
// Alt-L on an open console locks it again without asking.
TEST_F(ConsoleLock, APasswordHoldsKeysBackUntilAltLIsAnswered) {
  onBoard([&](Board& b) {
    b.settings.config.f6Password = "Open Sesame";
    b.settings.config.noPwEcho = 0;  // would show a typed secret on the typing side
    // Comes after the password is set, because that value decides whether the console starts
    // locked.
    lockConsoleAtStart(b);
    statusLine(b);
    EXPECT_TRUE(consoleLocked(b));
    EXPECT_TRUE(contains(statusRow(b), "\x0f"));
    press(b, fKey(6));
    press(b, fKey(3));
    press(b, kAltF6);
    EXPECT_EQ(b.caller.flags.sysopMenuRequest, 0);
    EXPECT_EQ(b.caller.flags.sysopNext, 0);
    EXPECT_FALSE(b.caller.session.sysop);

    s->line().takeSent();
    b.caller.flags.inputContext = InputContext::kCommandPrompt;
    // The answer is lined up before Alt-L is pressed, because press runs the whole question and
    // the next line already sees its outcome. Plain keys queued behind a function key would be
    // dropped.
    typeAtWait("wrong guess\r");
    press(b, altKey('L'));
    EXPECT_TRUE(consoleLocked(b));
    EXPECT_TRUE(contains(b.devices.console.screen().text(), "Please enter System Password:"));
    // The question borrows the input for a while; the context must be put back and the room prompt
    // shown again, or the board would no longer be waiting for a command.
    EXPECT_EQ(b.caller.flags.inputContext,
              InputContext::kCommandPrompt);  // the command prompt still waits
    EXPECT_TRUE(contains(b.devices.console.screen().text(), "Lobby>"));

    // Letter case counts.
    typeAtWait("open sesame\r");
    press(b, altKey('L'));
    EXPECT_TRUE(consoleLocked(b));

    // Function keys at the password prompt are not served either.
    pressAtWait(kAltF6);
    // Alt-F6 reaches the same prompt ahead of the password. The password must still be accepted,
    // and session.sysop must still be false afterwards.
    typeAtWait("Open Sesame\r");
    press(b, altKey('L'));
    EXPECT_FALSE(consoleLocked(b));
    EXPECT_FALSE(b.caller.session.sysop);

    // Collects the places where a typed guess could turn up: the screen, what went to the caller
    // since the line was emptied above, the log and the remembered prompt line.
    std::string everywhere = b.devices.console.screen().text() + s->line().takeSent() +
                             s->home().read("trap.log") + b.io.input.promptLine;
    EXPECT_FALSE(contains(everywhere, "wrong guess"));
    EXPECT_FALSE(contains(everywhere, "sesame"));

    // The same key was held back earlier, so its success here shows that the lock was what stopped
    // it.
    press(b, fKey(6));
    EXPECT_EQ(b.caller.flags.sysopMenuRequest, 1);
    press(b, altKey('L'));
    EXPECT_TRUE(consoleLocked(b));
  });
}

TEST_F(ConsoleLock, AnEchoCharacterStandsInForThePassword) {
  onBoard([&](Board& b) {
    b.settings.config.f6Password = "abc";
    b.settings.config.noPwEcho = '*';
    lockConsoleAtStart(b);
    clearConsole(b);
    typeAtWait("abc\r");
    press(b, altKey('L'));
    EXPECT_FALSE(consoleLocked(b));
    EXPECT_TRUE(contains(b.devices.console.screen().text(), "Please enter System Password: ***"));
    // The echo setting must come out of the password prompt unchanged, since later prompts use the
    // same configuration.
    EXPECT_EQ(b.settings.config.noPwEcho, '*');
  });
}

TEST_F(ConsoleLock, TheNoLockValueHoldsNothingBackAndAltLDoesNothing) {
  onBoard([&](Board& b) {
    b.settings.config.f6Password = kNoLockPassword;
    lockConsoleAtStart(b);
    statusLine(b);
    EXPECT_FALSE(consoleLocked(b));
    EXPECT_FALSE(contains(statusRow(b), "\x0f"));
    press(b, fKey(6));
    press(b, kShiftF6);
    press(b, kAltF6);
    EXPECT_EQ(b.caller.flags.sysopMenuRequest, 1);
    EXPECT_TRUE(b.caller.session.aide);
    EXPECT_TRUE(b.caller.session.sysop);
    clearConsole(b);
    // No answer is lined up for this press, because no question may appear. The screen was cleared
    // just before, so any question found would be a new one.
    press(b, altKey('L'));
    EXPECT_FALSE(consoleLocked(b));
    EXPECT_FALSE(contains(b.devices.console.screen().text(), "System Password"));
  });
}

// "disabled": nothing works, Alt-L included, until a sysop is logged in;
// then every key works and Alt-L opens and closes the lock without asking.
TEST_F(ConsoleLock, DisabledAnswersOnlyALoggedInSysop) {
  onBoard([&](Board& b) {
    b.settings.config.f6Password = kLockDisabled;
    lockConsoleAtStart(b);
    press(b, altKey('L'));
    press(b, fKey(3));
    EXPECT_TRUE(consoleLocked(b));
    EXPECT_EQ(b.caller.flags.sysopNext, 0);
    EXPECT_FALSE(contains(b.devices.console.screen().text(), "System Password"));

    // The login alone opens the keys: F3 and F6 are served before any Alt-L. The first Alt-L then
    // lifts the lock and the second sets it again.
    loginAtConsole(b, kRoot);
    ASSERT_TRUE(b.caller.session.sysop);
    press(b, fKey(3));
    EXPECT_EQ(b.caller.flags.sysopNext, 1);
    press(b, fKey(6));
    EXPECT_EQ(b.caller.flags.sysopMenuRequest, 1);
    press(b, altKey('L'));
    EXPECT_FALSE(consoleLocked(b));
    press(b, altKey('L'));
    EXPECT_TRUE(consoleLocked(b));
    EXPECT_FALSE(contains(b.devices.console.screen().text(), "System Password"));
  });
}

// The two values with a meaning of their own count only as written: in
// other letters they are passwords like any other.
TEST_F(ConsoleLock, TheSpecialValuesInOtherLettersArePasswords) {
  // Each value gets its own onBoard run, and the trace names it when a check fails. Typing the
  // value itself must lift the lock, which takes a real question; the exact special values never
  // ask one.
  for (const char* value : {"N9TECMQNTR", "Disabled"}) {
    SCOPED_TRACE(value);
    onBoard([&](Board& b) {
      b.settings.config.f6Password = value;
      lockConsoleAtStart(b);
      EXPECT_TRUE(consoleLocked(b));
      typeAtWait(std::string(value) + "\r");
      press(b, altKey('L'));
      EXPECT_TRUE(contains(b.devices.console.screen().text(), "System Password"));
      EXPECT_FALSE(consoleLocked(b));
    });
  }
}

// The start-up locks the console when #F6PASSWORD is set.
TEST(ConsoleLockAtStart, TheBoardComesUpLocked) {
  Scenario s;
  s.home().setKeyword("#F6PASSWORD", "\"disabled\"");
  s.script()
      .expectConsole("Lobby>")
      .then([](Scenario& sc) {
        // Pushed only once the prompt is up. The pause after it gives the board time to look at
        // the key, so a sysopNext of 0 means that F3 was held back and not merely unread.
        sc.consoleKeys().pushKey({0, fKey(3)});
      })
      .pause(100)
      .then([](Scenario& sc) {
        EXPECT_TRUE(consoleLocked(sc.board()));
        EXPECT_EQ(sc.board().caller.flags.sysopNext, 0);
      });
  s.start();
  EXPECT_TRUE(s.ok()) << s.failure();
}

// Shift-F6 and Alt-F6 give the logged-in user aide and sysop rights, which
// the account keeps: this is how the first sysop of a new board gets them.
TEST_F(FunctionKeys, AideAndSysopRightsGivenAtTheConsoleStayWithTheAccount) {
  onBoard([&](Board& b) {
    // The slot finds the stored record again after logout, when the session no longer tells
    // anything about the account.
    int slot = loginAtConsole(b, kNova);
    ASSERT_TRUE(b.caller.flags.loggedIn);
    press(b, kShiftF6);
    press(b, kAltF6);
    // Compares the whole rest of the row: A in column 72, four blanks, S in column 77.
    EXPECT_EQ(statusRow(b).substr(72), "A    S");
    logout(b, false, 0);
    LogRecord stored = storedAccount(b, slot);
    EXPECT_TRUE(stored.aide);
    EXPECT_TRUE(stored.sysop);

    // A fresh login shows that the right comes back from the account. Alt-F6 then toggles it off,
    // and the stored record must follow that change too.
    login(b, "NV;stardust");
    EXPECT_TRUE(b.caller.session.sysop);
    press(b, kAltF6);
    logout(b, false, 0);
    EXPECT_FALSE(storedAccount(b, slot).sysop);
  });
}

using ExitKey = ConsoleTest;

TEST_F(ExitKey, WithNobodyLoggedInTheBoardEndsAtOnce) {
  onBoard([&](Board& b) {
    b.caller.flags.inputContext = InputContext::kPrompt;  // not at the command prompt: nothing
    press(b, altKey('X'));
    EXPECT_EQ(b.caller.flags.exitRequest, 0);
    // Only the context differs from the press before, so it alone decides whether Alt-X is obeyed.
    b.caller.flags.inputContext = InputContext::kCommandPrompt;
    press(b, altKey('X'));
    EXPECT_EQ(b.caller.flags.exitRequest, 1);
    EXPECT_TRUE(contains(b.devices.console.screen().text(), "Exit to MS-DOS\n"));
  });
}

// A logged-in user is asked; Enter is No and the prompt comes back. The
// question is the console's: a caller's "Y" does not answer it.
TEST_F(ExitKey, ALoggedInUserIsAskedAndEnterKeepsTheBoardRunning) {
  // The two contexts in which Alt-X asks, each with the prompt that has to return after a No.
  struct Case {
    InputContext context;
    std::string promptAfter;
  } cases[] = {{InputContext::kCommandPrompt, "Lobby>"},
               {InputContext::kSysopMenu, "Privileged function:"}};
  onBoard([&](Board& b) {
    loginAtConsole(b, kNova);
    for (const Case& c : cases) {
      clearConsole(b);
      b.caller.flags.inputContext = c.context;
      // The login took place at the console, so the flags are turned round to look like a remote
      // call with carrier. Otherwise there would be no caller whose "Y" could be mistaken for the
      // answer.
      b.caller.flags.consoleMode = b.caller.flags.localSession = 0;
      b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
      s->line().dcd = true;
      s->line().type("Y");
      // An empty entry first: the question waits once with no console key, while the caller's "Y"
      // is the only input there. Enter follows at the next wait and must be what answers.
      typeAtWait("");
      typeAtWait("\r");
      press(b, altKey('X'));
      std::string screen = b.devices.console.screen().text();
      EXPECT_TRUE(contains(screen, "Exit to MS-DOS? (Y/N)[N]: No")) << screen;
      // Looks only at the text from "No" onwards, so a prompt shown before the question does not
      // count.
      EXPECT_TRUE(contains(screen.substr(screen.find("No")), c.promptAfter)) << screen;
      EXPECT_EQ(b.caller.flags.exitRequest, 0);
      EXPECT_EQ(b.caller.flags.inputContext, c.context);
      EXPECT_EQ(b.caller.flags.consoleMode, 0);
    }
    // A single y is enough, with no Enter after it. The context is set back because the loop ended
    // in the sysop menu.
    typeAtWait("y");
    b.caller.flags.inputContext = InputContext::kCommandPrompt;
    press(b, altKey('X'));
    EXPECT_EQ(b.caller.flags.exitRequest, 1);
  });
}

}  // namespace
}  // namespace varx::test
