// The screen saver inside the idle wait, and the system-available alert of
// the command loop after F3.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/console_writer.h"
#include "io/input.h"
#include "rooms/room_prompt.h"
#include "support/console_fixture.h"

namespace varx::test {
namespace {

const NewAccount kNova{"Nova", "NV", "stardust"};

using ScreenSaver = ConsoleTest;

// The console blanks #SCREENSAVE seconds after the last key or event (a
// function key served inside the wait counts too), the idle wait wakes for
// it and otherwise only for the clock's minutes, and the next key brings the
// screen back as it was.
TEST_F(ScreenSaver, BlanksAfterTheDelayAndTheNextKeyRestoresTheScreen) {
  struct Case {
    bool functionKey;  // pressed during the wait
    int screenSave;
  } cases[] = {{false, 300}, {true, 100}};
  for (const Case& c : cases) {
    onBoard([&](Board& b) {
      b.settings.config.screenSave = static_cast<std::uint16_t>(c.screenSave);
      b.settings.config.idleWait = 600;
      b.caller.flags.inputContext = InputContext::kCommandPrompt;
      roomPrompt(b);
      activityStep(b);
      const std::time_t start = b.devices.clock.now();
      const Screen before = b.devices.console.screen();
      std::time_t blankAt = -1;
      std::time_t lastActivity = -1;
      int wakes = 0;
      if (c.functionKey) pressAtWait(fKey(3));
      eachWait = [&] {
        ++wakes;
        if (blankAt >= 0 || b.devices.sysopConsole.saverState != kSaverBlank) return;
        blankAt = b.devices.clock.now();
        lastActivity = b.devices.sysopConsole.lastActivity;
        const Screen& screen = b.devices.console.screen();
        EXPECT_FALSE(screen.cursorVisible);
        for (int row = 0; row < Screen::kRows; ++row)
          for (int column = 0; column < Screen::kColumns; ++column)
            ASSERT_EQ(screen.at(row, column), (Cell{' ', 7})) << row << "," << column;
        s->consoleKeys().type("x");
      };
      EXPECT_EQ(waitKey(b), 'x');
      EXPECT_EQ(blankAt, lastActivity + c.screenSave);
      if (c.functionKey)
        EXPECT_GT(lastActivity, start);  // the key was the last activity
      else
        EXPECT_EQ(lastActivity, start);
      EXPECT_LE(wakes, 8);

      const Screen& screen = b.devices.console.screen();
      EXPECT_TRUE(screen.cursorVisible);
      for (int row = 0; row < kStatusRow; ++row) {
        for (int column = 0; column < Screen::kColumns; ++column) {
          bool echo = row == before.cursorRow && column == before.cursorColumn;
          Cell want = echo ? Cell{'x', b.io.output.consoleAttr} : before.at(row, column);
          ASSERT_EQ(screen.at(row, column), want) << row << "," << column;
        }
      }
      EXPECT_TRUE(contains(statusRow(b), "9600 baud"));
    });
  }
}

TEST_F(ScreenSaver, NeverBlanksWhileAUserIsLoggedInOrWhenSwitchedOff) {
  struct Case {
    bool user;
    int screenSave;
  } cases[] = {{true, 300}, {false, 0}};
  for (const Case& c : cases) {
    onBoard([&](Board& b) {
      if (c.user) loginAtConsole(b, kNova);
      b.settings.config.screenSave = static_cast<std::uint16_t>(c.screenSave);
      b.settings.config.idleWait = 600;
      b.caller.flags.inputContext = InputContext::kCommandPrompt;
      activityStep(b);
      const std::time_t start = b.devices.clock.now();
      bool blanked = false;
      eachWait = [&] {
        blanked = blanked || b.devices.sysopConsole.saverState == kSaverBlank;
        if (b.devices.clock.now() >= start + 900) b.caller.flags.exitRequest = 1;
      };
      EXPECT_EQ(waitKey(b), 0);
      eachWait = nullptr;
      EXPECT_FALSE(blanked) << c.user;
      EXPECT_TRUE(contains(statusRow(b), "baud"));
    });
  }
}

TEST_F(ScreenSaver, DisablingRestoresABlankScreen) {
  onBoard([&](Board& b) {
    b.settings.config.screenSave = 60;
    consolePrint(b, "keep me");
    activityStep(b);
    s->clock().advance(61 * 1000);
    idleStep(b);
    ASSERT_EQ(b.devices.sysopConsole.saverState, kSaverBlank);
    screenSaver(b, SaverStep::kDisable);
    EXPECT_EQ(b.devices.console.screen().rowText(0), "keep me");
    s->clock().advance(3600 * 1000);
    idleStep(b);  // the first tick arms it again, from now
    EXPECT_EQ(b.devices.sysopConsole.saverState, kSaverArmed);
    EXPECT_EQ(screenSaverDue(b), b.devices.clock.now() + 60);
  });
}

std::size_t alertTones(const RecordingSpeaker& speaker) {
  return static_cast<std::size_t>(
      std::count(speaker.tones.begin(), speaker.tones.end(), RecordingSpeaker::Tone{955, 322}));
}

int alertRow(const Screen& screen) {
  for (int row = 0; row < Screen::kRows; ++row)
    if (screen.rowText(row) == " * System Available *") return row;
  return -1;
}

// F3 during a call shows "Req"; once the caller has gone the line is closed
// (off hook with #OFFHOOK, else DTR down) and the alert blinks and beeps
// until a console key. Unanswered, it lets calls in again after 120 beeps.
TEST(SystemAvailable, AfterTheCallerLeavesTheAlertRunsUntilAKey) {
  struct Case {
    bool offHook;
    bool answered;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    Scenario s;
    s.expectSeconds = 200;  // the unanswered alert takes over two minutes
    std::size_t closedAt = std::string::npos;
    std::size_t tonesAtKey = 0;
    s.script()
        .expectConsole("Lobby>")
        .then([&](Scenario& sc) {
          sc.board().settings.config.forceLogin = false;
          sc.board().settings.config.offHook = c.offHook;
        })
        .connect()
        .expect("Lobby>")
        .then([](Scenario& sc) {
          sc.consoleKeys().pushKey({0, fKey(3)});
        })
        .pause(100)
        .then([](Scenario& sc) {
          EXPECT_EQ(sc.board().devices.console.screen().rowText(kStatusRow).substr(68, 3), "Req");
        })
        .dropCarrier()
        .expectConsole(" * System Available *")  // rows are read without trailing blanks
        .then([&](Scenario& sc) {
          Board& b = sc.board();
          const Screen& screen = b.devices.console.screen();
          int row = alertRow(screen);
          ASSERT_GE(row, 0);
          for (int column = 0; column < 22; ++column)
            EXPECT_EQ(screen.at(row, column).attr, b.settings.config.wAttr | 0x80) << column;
          EXPECT_EQ(alertTones(sc.speaker()), 1u);
          EXPECT_EQ(b.caller.flags.sysopNext, 0);
          if (c.offHook) {
            closedAt = sc.callerSaw().rfind("ATM0H1\r");
            EXPECT_NE(closedAt, std::string::npos);
          } else {
            closedAt = sc.callerSaw().size();
            EXPECT_TRUE(b.devices.modem.dtrDropped);
            EXPECT_FALSE(sc.line().dtr);
          }
        })
        // 120 rounds of a 332 ms beep and an 800 ms pause.
        .pause(c.answered ? 2000 : 140000)
        .then([&](Scenario& sc) {
          tonesAtKey = alertTones(sc.speaker());
          if (c.answered) sc.consoleKeys().type("z");
        })
        .pause(5000)
        .then([&](Scenario& sc) {
          Board& b = sc.board();
          std::string after = sc.callerSaw().substr(closedAt);
          bool reset = contains(after, b.settings.config.modSetup.str());
          if (c.answered) {
            EXPECT_GE(tonesAtKey, 2u);  // it kept beeping until the key
            EXPECT_EQ(alertTones(sc.speaker()), tonesAtKey);
            EXPECT_FALSE(reset) << after;
            // The key that answered is not taken as a command.
            EXPECT_FALSE(contains(sc.consoleText(), "for menu")) << sc.consoleText();
          } else {
            EXPECT_EQ(alertTones(sc.speaker()), 120u);
            EXPECT_TRUE(reset) << after;
            EXPECT_FALSE(b.devices.modem.dtrDropped);
          }
        });
    s.start();
    EXPECT_TRUE(s.ok()) << s.failure();
  }
}

}  // namespace
}  // namespace varx::test
