// A board closed to new callers (#PRIVATE): the application form and
// newuser.log, the application program, and accounts left waiting for
// verification.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/accounts_fixture.h"
#include "support/door_fixture.h"
#include "users/new_user.h"

namespace varx::test {
namespace {

class ClosedBoard : public AccountsTest {
 protected:
  void closeWith(int mode) { setConfig("#PRIVATE", std::to_string(mode)); }
  // The application program is played by the test.
  FakePrograms& fakePrograms() {
    auto fake = std::make_unique<FakePrograms>();
    FakePrograms& programs = *fake;
    s.board().outside.doors.programs = std::move(fake);
    return programs;
  }
  // The answers of the application form with an empty real name and the
  // one line `text`.
  void fillsInTheForm(const std::string& text) { answer({"\n", text + "\n\n", "S"}); }
};

// Under mode 4 nobody is registered, so the Nym line is empty. The text is
// wrapped at the first blank or tab past column 74, a tab counting 8.
TEST_F(ClosedBoard, ModeFourAppendsTheApplicationWithAnEmptyName) {
  closeWith(4);
  setConfig("#VDATESTAMP", "\"%A %d %B %Y\"");
  s.home().write("newuser.log", "earlier entry\n");
  std::string words;
  for (int i = 0; i < 20; ++i) words += i == 0 ? "word" : " word";
  std::string tabbed = "\t";
  for (int i = 0; i < 15; ++i) tabbed += i == 0 ? "abcd" : " abcd";
  answer({"Y", "Real Person\n", "(555)123-4567\n", words + "\n" + tabbed + "\n\n", "S"});
  std::string out = onBoard({}, [](Board& b) {
    newUserPolicy(b, "nb", "newpass");
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_FALSE(b.caller.flags.carrierLost);
  });
  EXPECT_TRUE(allAnswered()) << out;
  std::string row15, row14;
  for (int i = 0; i < 15; ++i) row15 += i == 0 ? "word" : " word";
  for (int i = 0; i < 14; ++i) row14 += i == 0 ? "abcd" : " abcd";
  EXPECT_EQ(s.home().read("newuser.log"),
            "earlier entry\n"
            "\n Tuesday 14 November 2023\n"
            " Nym:       \n"
            " Real name: Real Person\n"
            " Phone:     (555)123-4567\n"
            " Baud:      9600\n"
            "\n" +
                row15 + "\nword word word word word\n\t" + row14 + "\nabcd\n");
  for (const LogTabEntry& e : s.board().store.logTab) EXPECT_EQ(e.nameHash, 0);
}

// The Baud line gives the speed the call connected at, not the speed the
// modem is set up with; with surnames on, the Nym line carries the surname
// as the answers are tidied: a control byte ends one.
TEST(ApplicationForm, TheBaudLineShowsTheSpeedOfTheCall) {
  struct Case {
    const char* dumbModem;
    long connect;
    const char* baud;
  } cases[] = {{"0", 2400, " Baud:      2400\n"}, {"4", 38400, " Baud:      38400\n"}};
  for (const Case& c : cases) {
    Scenario s;
    s.home().setKeyword("#PRIVATE", "2");
    s.home().setKeyword("#INIT_BAUD", "6");
    s.home().setKeyword("#DUMB_MODEM", c.dumbModem);
    s.home().setKeyword("#SURNAMES", "1");
    s.script()
        .expectConsole("Welcome to")
        .connect(c.connect)
        .expect("initials")
        .send("nb;newpass\r")
        .expect("Request access")
        .send("Y")
        .expect("Is this OK")
        .send("Y")
        .expect("your 'nym")
        .send("Newbie\r")
        .expect("(Y/N/A)[A]:")
        .send("Y")
        .expect("the title you desire")
        .send("Dr\r")
        .expect("the surname you desire")
        .send("\tSmith  Jones\x07junk\r")
        .expect("your REAL name")
        .send("\r")
        .expect("Use an empty line to end.")
        .send("A fast line.\r\r")
        .expect("Entry command:")
        .send("S")
        .expect("Lobby>");
    s.start();
    ASSERT_TRUE(s.ok()) << s.failure() << rendered(s.callerSaw());
    std::string log = s.home().read("newuser.log");
    EXPECT_TRUE(has(log, " Nym:       [Smith Jones] Newbie\n Real name: \n Phone:     \n")) << log;
    EXPECT_TRUE(has(log, c.baud)) << log;
    EXPECT_TRUE(has(log, "\nA fast line.\n")) << log;
  }
}

// The modes without registration, by what the caller meets after asking
// for access.
TEST_F(ClosedBoard, ModesWithoutRegistrationOfferWhatTheirRowSays) {
  struct Row {
    int mode;
    bool userinfo, closesys, mail, goodBye;
  } rows[] = {
      {1, true, false, true, true},   {8, false, true, false, false},
      {9, true, false, false, false}, {10, true, false, true, false},
      {15, false, true, false, true}, {31, true, false, true, false},
  };
  std::string userinfo = s.home().read("help/userinfo.blb").substr(3, 30);
  std::string closesys = s.home().read("help/closesys.blb").substr(3, 30);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    Scenario sc;
    sc.home().setKeyword("#PRIVATE", std::to_string(row.mode));
    std::uint32_t before = 0, after = 0;
    sc.script()
        .expectConsole("Welcome to")
        .then([&](Scenario& x) { before = x.board().settings.config.newestMessage; })
        .connect()
        .expect("initials")
        .send("nb;newpass\r")
        .expect("Request access")
        .send("Y");
    if (row.mail)
      sc.script()
          .expect(" Private mail to 'Sysop'")
          .expect("Use an empty line to end.")
          .send("Let me in, please.\r\r")
          .expect("Entry command:")
          .send("S");
    sc.script().pause(5000);
    sc.script().then([&](Scenario& x) {
      after = x.board().settings.config.newestMessage;
      EXPECT_FALSE(x.board().caller.flags.loggedIn);
      EXPECT_EQ(x.board().caller.flags.onLine == 0, row.goodBye);
    });
    sc.start();
    ASSERT_TRUE(sc.ok()) << sc.failure() << rendered(sc.callerSaw());
    std::string saw = rendered(sc.callerSaw());
    EXPECT_EQ(has(saw, userinfo), row.userinfo) << saw;
    EXPECT_EQ(has(saw, closesys), row.closesys) << saw;
    EXPECT_EQ(has(saw, "Thank you, Good-Bye."), row.goodBye) << saw;
    EXPECT_EQ(after - before, row.mail ? 1u : 0u);
    EXPECT_FALSE(has(saw, "your 'nym")) << saw;
  }
}

// With the sysop's leave for this caller a closed board registers as an
// open one would: no request for access, no verification.
TEST_F(ClosedBoard, LoginEnabledRegistersAsAnOpenBoardWould) {
  closeWith(6);
  answer({"Y", "\n", "Newbie\n", "Y"});
  std::string out = onBoard({}, [](Board& b) {
    b.caller.loginState.loginEnabled = true;
    newUserPolicy(b, "nb", "newpass");
    EXPECT_TRUE(b.caller.flags.loggedIn);
    EXPECT_FALSE(storedAccount(b, b.caller.thisLog).unverified);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(has(out, " No record: Enter as new user? (Y/N)[N]: Yes")) << out;
  EXPECT_FALSE(has(out, "Request access")) << out;
}

// The sysop at the console who declines to register ends the local session.
TEST_F(ClosedBoard, NoAtTheConsoleEndsTheLocalSession) {
  closeWith(6);
  s.run([this](Board& b) {
    s.clock().onWait = nullptr;
    b.caller.flags.localSession = b.caller.flags.consoleMode = 1;
    s.consoleKeys().type("N");
    newUserPolicy(b, "nb", "newpass");
    EXPECT_FALSE(b.caller.flags.localSession || b.caller.flags.consoleMode ||
                 b.caller.flags.loggedIn);
    EXPECT_TRUE(has(s.consoleText(), "No record: Enter as new user? (Y/N)[N]: No"))
        << s.consoleText();
  });
}

class UnverifiedMode : public ClosedBoard, public ::testing::WithParamInterface<int> {};

// Modes 6, 7, 13 and 14 register the caller, count the call once and log
// the caller out; the account waits for verification, and a remote login
// meets the "verified" blurb and ends the call.
TEST_P(UnverifiedMode, LeavesAnAccountThatCannotLogInFromOutside) {
  const int mode = GetParam();
  const bool form = mode == 6 || mode == 13;
  const bool goodBye = mode >= 13;
  closeWith(mode);
  setConfig("#NEWUSERAPP", "newuser");
  FakePrograms& programs = fakePrograms();
  bool unverifiedWhileRunning = false;
  programs.door = [&](const ProgramRequest&, ProgramLinks&, ProgramResult&) {
    Board& b = s.board();
    unverifiedWhileRunning = storedAccount(b, b.caller.thisLog).unverified;
    EXPECT_EQ(std::filesystem::current_path().filename(), "apps");
    EXPECT_TRUE(std::filesystem::exists("userdato.apl"));
  };
  answer({"Y", "\n", "Newbie\n", "Y"});
  if (form) fillsInTheForm("Please let me in.");
  std::string out, again;
  onBoard({}, [&](Board& b) {
    std::uint32_t calls = b.settings.config.callCount;
    newUserPolicy(b, "nb", "newpass");
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_EQ(b.caller.flags.carrierLost != 0, goodBye);
    EXPECT_EQ(b.settings.config.callCount, calls + 1);
    ASSERT_EQ(findUserPosition(b, "Newbie"), 0);
    EXPECT_TRUE(storedAccount(b, b.store.logTab[0].slot).unverified);

    // The next call.
    out = rendered(s.line().takeSent());
    s.line().dcd = true;
    b.caller.flags.onLine = b.caller.flags.carrierSeen = 1;
    b.caller.flags.carrierLost = 0;
    login(b, "nb;newpass");
    EXPECT_TRUE(b.caller.flags.carrierLost);
    again = rendered(s.line().sentBytes);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_EQ(has(out, "Thank you, Good-Bye."), goodBye) << out;
  EXPECT_TRUE(has(again, "has not been verified")) << again;
  EXPECT_FALSE(has(again, "Welcome back")) << again;
  EXPECT_EQ(has(s.home().read("newuser.log"), "Please let me in."), form);
  if (!form) {
    ASSERT_EQ(programs.requests.size(), 1u);
    EXPECT_EQ(programs.requests[0].argv, std::vector<std::string>{"newuser"});
    EXPECT_TRUE(unverifiedWhileRunning);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, UnverifiedMode, ::testing::Values(6, 7, 13, 14));

class VerifiedMode : public ClosedBoard, public ::testing::WithParamInterface<int> {};

// Modes 2 and 3 go on logged in, with the call counted once.
TEST_P(VerifiedMode, GoesOnLoggedInWithTheCallCountedOnce) {
  const int mode = GetParam();
  closeWith(mode);
  FakePrograms& programs = fakePrograms();
  answer({"Y", "\n", "Newbie\n", "Y"});
  if (mode == 2) fillsInTheForm("Hello.");
  std::string out = onBoard({}, [&](Board& b) {
    std::uint32_t calls = b.settings.config.callCount;
    newUserPolicy(b, "nb", "newpass");
    EXPECT_TRUE(b.caller.flags.loggedIn);
    EXPECT_EQ(b.settings.config.callCount, calls + 1);
    LogRecord a = storedAccount(b, b.caller.thisLog);
    EXPECT_FALSE(a.unverified);
    EXPECT_EQ(a.callNumber, calls + 1);
    EXPECT_EQ(a.balance, b.settings.config.newBal);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(has(out, "Lobby>")) << out;  // the known rooms
  EXPECT_EQ(programs.requests.size(), mode == 3 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, VerifiedMode, ::testing::Values(2, 3));

class MissingAppDir : public ClosedBoard, public ::testing::WithParamInterface<int> {};

// Without the application directory the program and every step after it
// are skipped, the good-bye too; a registered caller stays logged in and
// still leaves a true last call at logout.
TEST_P(MissingAppDir, SkipsTheRestOfTheSteps) {
  const int mode = GetParam();
  const bool registers = mode != 12;
  closeWith(mode);
  setConfig("#APPLICATION", "nowhere");
  FakePrograms& programs = fakePrograms();
  answer({"Y"});
  if (registers) answer({"\n", "Newbie\n", "Y"});
  std::string out = onBoard({}, [&](Board& b) {
    std::uint32_t calls = b.settings.config.callCount;
    newUserPolicy(b, "nb", "newpass");
    EXPECT_EQ(b.caller.flags.loggedIn != 0, registers);
    EXPECT_FALSE(b.caller.flags.carrierLost);
    EXPECT_EQ(b.settings.config.callCount, calls);
    if (!registers) return;
    int slot = b.caller.thisLog;
    logout(b, false, 0);
    EXPECT_GE(storedAccount(b, slot).lastCall, b.devices.clock.now() - 3600);
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(has(out, "  -- Can't find application directory.")) << out;
  EXPECT_FALSE(has(out, "Good-Bye")) << out;
  EXPECT_TRUE(programs.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, MissingAppDir, ::testing::Values(3, 12, 14));

}  // namespace
}  // namespace varx::test
