// The account display of Read Configuration and Show user, and Enter
// Surname / Title.
#include <gtest/gtest.h>

#include "io/output.h"
#include "support/accounts_fixture.h"
#include "users/user_settings.h"

namespace varx::test {
namespace {

class UserSettings : public AccountsTest {
 protected:
  // What `show` sends, starting on a fresh line.
  std::string shown(Board& b, const std::function<void()>& show) {
    newLine(b);
    sent();
    show();
    return sent();
  }
};

void loggedInAs(Board& b, const char* who) {
  loginByName(b, who);
  ASSERT_TRUE(b.caller.flags.loggedIn);
}

TEST_F(UserSettings, ReadConfigurationShowsTheWholeAccount) {
  onBoard({{"Ann", "AN", "annpass"}, {"Bob", "BO", "bobpass"}}, [this](Board& b) {
    loggedInAs(b, "Ann");
    b.settings.config.surnames = b.settings.config.accounting = b.settings.config.roomTell = true;
    LogRecord& a = b.caller.logBuf;
    a.title = "Dr";
    a.surname = "Smith";
    a.sysop = a.moderator = true;
    a.forwardTo = "Bob";
    a.defaultHall = nameHash(b.store.hallTable[1].name.view());
    a.balance = 42;
    a.autoNextHall = true;
    // Session settings, not yet in logBuf.
    b.caller.session.screenWidth = 64;
    b.caller.session.unlisted = b.caller.session.tabs = true;
    b.caller.session.nulls = 3;
    EXPECT_EQ(shown(b, [&] { showUser(b, b.caller.logBuf); }),
              " \n User [Dr] Ann [Smith]"
              "\n Sysop Unlisted Moderator"
              "\n Private mail forwarded to Bob"
              "\n Default hallway: Maintenance"
              "\n Groups: Null "
              "\n Number of minutes remaining 42 "
              "\n Width 64, Linefeeds, 3 nulls, Tabs "
              "\n Print last Old message on N>ew Message request. "
              "\n Terminal type: TTY "
              "\n Auto-next hall on. "
              "\n Display room descriptions.\n");
    EXPECT_EQ(b.caller.logBuf.width, 64);
    // A forwarding name whose account is gone shows no name.
    a.forwardTo = "Gone";
    a.balance = 1;
    std::string again = shown(b, [&] { showUser(b, b.caller.logBuf); });
    EXPECT_TRUE(has(again, "\n Private mail forwarded to \n")) << again;
    EXPECT_TRUE(has(again, "\n Number of minute remaining 1 ")) << again;
  });
}

TEST_F(UserSettings, ACallerNotLoggedInSeesTheSessionSettingsAlone) {
  onBoard({}, [this](Board& b) {
    b.settings.config.roomTell = true;
    b.caller.session.upperCase = true;
    b.caller.session.tabs = b.caller.session.oldToo = false;
    EXPECT_EQ(shown(b, [&] { showUser(b, b.caller.logBuf); }),
              " \n WIDTH 80, UPPERCASE ONLY, LINEFEEDS, 0 NULLS, NO TABS "
              "\n DO NOT PRINT LAST OLD MESSAGE ON N>EW MESSAGE REQUEST.\n");
  });
}

TEST_F(UserSettings, ShowUserFindsAnyAccountAndKeepsTheOwnSysopFlag) {
  onBoard({{"Ann", "AN", "annpass"}, {"Bob", "BO", "bobpass"}}, [this](Board& b) {
    answer({"Zed\n", "\n", "bob\n"});
    showOtherUser(b);
    EXPECT_TRUE(has(sent(), "No 'Zed' known.  \n "));
    showOtherUser(b);
    EXPECT_TRUE(has(sent(), "No '' known.  \n "));
    // Nobody is logged in, yet the sysop sees the account part.
    std::string bob = sent();
    showOtherUser(b);
    bob = sent();
    EXPECT_TRUE(has(bob, " \n User Bob\n Groups: Null  \n Width 80,")) << bob;
    EXPECT_TRUE(has(bob, "\n Terminal type: TTY")) << bob;
    // The sysop menu raises a caller's session to sysop while it runs:
    // showing the caller's own account must not make that lasting.
    loggedInAs(b, "Ann");
    b.caller.session.sysop = true;
    answer({"ANN\n"});
    showOtherUser(b);
    EXPECT_TRUE(has(sent(), "User Ann"));
    EXPECT_FALSE(b.caller.logBuf.sysop);
  });
}

TEST_F(UserSettings, SurnameAndTitleFollowTheSettings) {
  struct Case {
    bool surnames, enterSur, sysop, locked;
    const char* shown;
  };
  const Case refused[] = {
      {false, true, true, false, "Surnames & Titles are not allowed on this system."},
      {true, false, false, false, "  --Users can't enter their surname."},
      {true, true, false, true, "  --Your surname has been locked!"},
  };
  onBoard({{"Ann", "AN", "annpass"}}, [&](Board& b) {
    loggedInAs(b, "Ann");
    for (const Case& c : refused) {
      b.settings.config.surnames = c.surnames;
      b.settings.config.enterSur = c.enterSur;
      b.caller.session.sysop = c.sysop;
      b.caller.logBuf.locked = c.locked;
      sent();
      setSurname(b);
      std::string out = sent();
      EXPECT_TRUE(has(out, c.shown)) << out;
      EXPECT_FALSE(has(out, "title")) << out;
    }
    // A sysop may change a locked surname. Blanks are tidied, colour codes
    // kept, and an empty answer keeps the value.
    b.settings.config.surnames = true;
    b.caller.session.sysop = b.caller.session.ansi = true;
    b.caller.logBuf.surname = "Smith";
    answer(
        {"  Dr \t \x01"
         "3Who  \n",
         "\n"});
    setSurname(b);
    EXPECT_EQ(b.caller.logBuf.title.view(),
              "Dr \x01"
              "3Who");
    EXPECT_EQ(b.caller.logBuf.surname.view(), "Smith");
  });
}

}  // namespace
}  // namespace varx::test
