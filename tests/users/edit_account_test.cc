// The sysop's account editor: its screen, every key, saving, and the
// changes it refuses.
#include <gtest/gtest.h>

#include "io/output.h"
#include "support/accounts_fixture.h"
#include "users/account_editor.h"

namespace varx::test {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs the editor against three accounts: edit() returns what the caller was sent while body ran,
// and stored() reads an account back afterwards, so a test can tell what was shown from what was
// saved.
class EditAccount : public AccountsTest {
 protected:
  // Ann is edited; Sysop edits from the line unless a test logs in someone
  // else.
  std::string edit(const std::function<void(Board&)>& body) {
    return onBoard({{"Ann", "AN", "annpass"},
                    {"Bob", "BO", "bobpass"},
                    {"Sysop", "SY", "syspass", false, true}},
                   [&](Board& b) {
                     loginByName(b, "Sysop");
                     ASSERT_TRUE(b.caller.flags.loggedIn);
                     // Ends the line that the login left open and discards the output up to here,
                     // so the returned text starts with the editor's own and can be compared as a
                     // whole.
                     newLine(b);
                     sent();
                     body(b);
                   });
  }
  LogRecord stored(const char* name) {
    LogRecord account;
    s.run([&](Board& b) { EXPECT_GE(findUser(b, name, account), 0) << name; });
    return account;
  }
};

TEST_F(EditAccount, TheScreenShowsNoSecretToARemoteSysop) {
  keysAt("Change: ", "Q");
  answer({"\n"});
  std::string console;
  std::string out = edit([&](Board& b) {
    b.settings.config.accounting = true;
    b.caller.session.expert = true;
    auto next = s.clock().onWait;
    // Runs when the board waits and copies the console the first time that "Change: " has been
    // sent, while the editor's screen is still up. The former hook is called after it, so that
    // waiting goes on as before.
    s.clock().onWait = [&] {
      if (console.empty() && has(rendered(s.line().sentBytes), "Change: "))
        console = s.consoleText();
      next();
    };
    editAccount(b, "ann");
  });
  // The whole text is compared, so a line that gained the initials or the password would fail.
  // Enter alone at the last question takes its default, No.
  EXPECT_EQ(out,
            "\n\n"
            "<N>ame............... Ann\n"
            "Initials............. \n"
            "Password............. \n"
            "<Z> (Title).......... \n"
            "s<U>rname............ \n"
            "    <L>ocked......... No\n"
            "<S>ysop.............. No\n"
            "<A>ide............... No\n"
            "n<O>de............... No\n"
            "m<I>nutes............ 0\n"
            "p<E>rmanent.......... No\n"
            "ne<T>user............ No\n"
            "<H>ave sound......... No\n"
            "Off-line <R>eader.... No\n"
            "<P>roblem User....... No\n"
            "No <C>hat............ No\n"
            "Trap to <F>ile....... No\n"
            "No <M>ail............ No\n"
            "<V>erified........... Yes\n"
            "\n"
            "<Q> to save and quit.\n"
            "Change: Quit\n"
            "\n"
            "Save changes? (Y/N)[N]: No\n");
  // The initials are the console's alone; the password is never shown.
  EXPECT_TRUE(has(console, "Initials............. AN")) << console;
  EXPECT_FALSE(has(console, "annpass")) << console;
}

// The screen of 21 lines is redrawn after each key without a pause, so the
// keys typed while it is sent reach "Change: ".
TEST_F(EditAccount, TheScreenIsNeverPagedAndKeepsTheKeysTypedMeanwhile) {
  answer({"Y"});
  std::string out = edit([&](Board& b) {
    b.caller.session.screenLines = 10;
    b.caller.session.expert = false;
    // The keys are there before the screen is sent. A pause would swallow one of them; as it is, A
    // turns Aide on and off again, P marks the account and Q leads to the Y that saves.
    type("AAPQ");
    editAccount(b, "ann");
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_FALSE(has(out, "<[Enter]")) << out;
  EXPECT_EQ(count(out, "Change: Aide "), 2u) << out;
  LogRecord ann = stored("Ann");
  EXPECT_FALSE(ann.aide);
  EXPECT_TRUE(ann.problemUser);
}

// Marks `name`'s stored account with `change`, before anybody logs in.
void changeStored(Board& b, const char* name, const std::function<void(LogRecord&)>& change) {
  LogRecord account;
  int slot = findUser(b, name, account);
  ASSERT_GE(slot, 0) << name;
  change(account);
  // Rewrites the log record alone. The hashes in logTab stay as they are, so the change must leave
  // name, initials and password as it finds them.
  putLog(b, account, slot);
}

TEST_F(EditAccount, EveryToggleFlipsItsFlagAndIsSaved) {
  struct Toggle {
    char key;
    const char* echo;
    bool LogRecord::*flag;
  };
  // Each flag starts out false and is flipped once. V is the odd one: it flips unverified, so
  // "Verified No" goes with a true flag. The small c shows that keys work in either case.
  const Toggle toggles[] = {
      {'A', "Aide Yes", &LogRecord::aide},
      {'c', "no Chat Yes", &LogRecord::noChat},
      {'E', "pErmanent Yes", &LogRecord::permanent},
      {'F', "trap to File Yes", &LogRecord::trapToFile},
      {'H', "Sound Yes", &LogRecord::haveSound},
      {'M', "no Mail Yes", &LogRecord::noMail},
      {'O', "nOde Yes", &LogRecord::node},
      {'P', "Problem user Yes", &LogRecord::problemUser},
      {'R', "Reader Yes", &LogRecord::offlineReader},
      {'S', "Sysop Yes", &LogRecord::sysop},
      {'T', "neTuser Yes", &LogRecord::netUser},
      {'V', "Verified No", &LogRecord::unverified},
  };
  for (const Toggle& t : toggles) keysAt("Change: ", std::string(1, t.key));
  keysAt("Change: ", "XQ");
  answer({"Y"});
  std::string out = edit([](Board& b) { editAccount(b, "ann"); });
  EXPECT_TRUE(allAnswered()) << out;
  for (const Toggle& t : toggles) EXPECT_TRUE(has(out, std::string(t.echo) + "\n")) << t.echo;
  EXPECT_TRUE(has(out, "X ? for help\n")) << out;
  // Not an expert: the screen after every key.
  EXPECT_TRUE(has(out, "<V>erified........... No\n")) << out;
  LogRecord ann = stored("Ann");
  for (const Toggle& t : toggles) EXPECT_TRUE(ann.*t.flag) << t.echo;
  // The name is logged in the spelling given to editAccount, "ann", not the account's "Ann".
  EXPECT_TRUE(has(s.home().read("trap.log"),
                  "ann has: Sysop Priv: Aide Priv: Node status: Permanent Log Entry: Network "
                  "User: Problem User: No Mail: Un-Verified:"));
  s.run([](Board& b) {
    int position = findUserPosition(b, "Ann");
    ASSERT_GE(position, 0);
    // The permanent flag is held in logTab as well as in the record, and saving must update both.
    EXPECT_TRUE(b.store.logTab[position].permanent);
  });
}

TEST_F(EditAccount, NothingIsWrittenUnlessSaved) {
  keysAt("Change: ", "AQ");
  // Three ways not to save, one for each call: a plain N, Enter for the default, and a caller who
  // hangs up in the middle of the edit.
  answer({"N"});
  keysAt("Change: ", "AQ");
  answer({"\n"});
  keysAt("Change: ", "A");
  hangUpAt("Change: ");
  edit([](Board& b) {
    for (int i = 0; i < 3; ++i) editAccount(b, "Ann");
  });
  EXPECT_TRUE(allAnswered());
  EXPECT_FALSE(stored("Ann").aide);
  EXPECT_FALSE(has(s.home().read("trap.log"), "has:"));
}

TEST_F(EditAccount, UnknownNamesChangeNothing) {
  // No answers are prepared: an unknown or empty name must return before the screen and before any
  // question.
  answer({});
  std::string out = edit([](Board& b) {
    editAccount(b, "Zed");
    editAccount(b, "");
  });
  EXPECT_EQ(out, "No 'Zed' known.  \n No '' known.  \n ");
}

// The sysop menu raised Bob's session to sysop; his own account must keep
// what it has, and the session must follow what was saved.
TEST_F(EditAccount, TheCallersOwnAccountKeepsTheSessionInStep) {
  keysAt("Change: ", "AN");
  answer({"Robert\n"});
  keysAt("Change: ", "Q");
  answer({"Y"});
  onBoard({{"Bob", "BO", "bobpass"}}, [](Board& b) {
    loginByName(b, "Bob");
    ASSERT_TRUE(b.caller.flags.loggedIn);
    // Two values that the session has and Bob's account has not. Saving his own account takes the
    // width of 60 over but must leave the raised sysop status out.
    b.caller.session.sysop = true;
    b.caller.session.screenWidth = 60;
    editAccount(b, "bob");
    EXPECT_TRUE(b.caller.session.aide);
    EXPECT_TRUE(b.caller.session.sysop) << "the menu's status lasts until the menu ends";
    EXPECT_FALSE(b.caller.logBuf.sysop);
    EXPECT_EQ(b.caller.logBuf.name.view(), "Robert");
    EXPECT_EQ(b.store.logTab[0].nameHash, nameHash("Robert"));
    EXPECT_EQ(findUserPosition(b, "Bob"), -1);
    b.caller.session.sysop = false;  // as the menu leaves it
  });
  LogRecord robert = stored("Robert");
  EXPECT_TRUE(robert.aide);
  EXPECT_FALSE(robert.sysop);
  EXPECT_EQ(robert.width, 60);
}

TEST_F(EditAccount, NamesStayUniqueAndTheReservedOnesAreRefused) {
  struct Case {
    const char* typed;
    const char* kept;  // the name afterwards
    bool refused;
  };
  // Refused are another account's name, the reserved sysop and aide in any case, and the
  // configured sysop's name. Ann may respell her own name, and surplus blanks are dropped before
  // it is kept. A Ctrl-A with its digit does not make a name different, so the last case counts as
  // Bob; its literal is split because \x would take the 3 and the B as hex digits.
  const Case cases[] = {
      {"Bob", "Ann", true},
      {"sysop", "Ann", true},
      {"AIDE", "Ann", true},
      {"Boss", "Ann", true},
      {"ann", "ann", false},
      {"  Annie   Oakley ", "Annie Oakley", false},
      {"\x01"
       "3Bob",
       "Ann", true},
  };
  for (const Case& c : cases) {
    keysAt("Change: ", "N");
    answer({std::string(c.typed) + "\n"});
    keysAt("Change: ", "Q");
    answer({"N"});
  }
  edit([&](Board& b) {
    b.settings.config.sysop = "Boss";  // taken only at the console
    b.caller.session.ansi = true;      // so that Ctrl-A is taken as typed
    b.caller.session.expert = true;
    for (const Case& c : cases) {
      sent();
      editAccount(b, "Ann");
      // After the N, logScratch still holds the edited record, which is where a name that was not
      // saved can be seen.
      EXPECT_EQ(b.caller.logScratch.name.view(), c.kept) << c.typed;
      EXPECT_EQ(has(sent(), "We already have a "), c.refused) << c.typed;
    }
  });
  EXPECT_TRUE(allAnswered());
}

TEST_F(EditAccount, ASysopsLockedTitleAndSurnameAreTheirOwn) {
  auto lockCat = [](Board& b) {
    changeStored(b, "Cat", [](LogRecord& a) {
      a.sysop = a.locked = true;
      a.title = "Queen";
      a.surname = "Tabby";
    });
  };
  // Z, U and L are turned down without asking for a value, so only the question after Q needs an
  // answer.
  keysAt("Change: ", "ZULQ");
  answer({"Y"});
  std::string out =
      onBoard({{"Cat", "CA", "catpass"}, {"Sysop", "SY", "syspass", false, true}}, [&](Board& b) {
        lockCat(b);
        loginByName(b, "Sysop");
        b.caller.session.expert = true;
        editAccount(b, "Cat");
      });
  EXPECT_TRUE(has(out, "Title\nUser has locked their title!\n")) << out;
  EXPECT_TRUE(has(out, "sUrname\nUser has locked their surname!\n")) << out;
  EXPECT_TRUE(has(out, "Surname Locked Yes\nYou can not change that!\n")) << out;
  LogRecord cat = stored("Cat");
  EXPECT_TRUE(cat.locked);
  EXPECT_EQ(cat.title.view(), "Queen");
  // Cat herself may change them and lift the lock.
  keysAt("Change: ", "Z");
  answer({"Empress\n"});
  keysAt("Change: ", "U");
  answer({"Persian\n"});
  keysAt("Change: ", "LQ");
  answer({"Y"});
  // No accounts are added: Cat is still in the log from the run before. Logged in as herself she
  // is asked for title and surname, and L now lifts the lock.
  out = onBoard({}, [](Board& b) {
    loginByName(b, "Cat");
    b.caller.session.expert = true;
    editAccount(b, "Cat");
  });
  EXPECT_TRUE(has(out, "Surname Locked No\n")) << out;
  cat = stored("Cat");
  EXPECT_FALSE(cat.locked);
  EXPECT_EQ(cat.title.view(), "Empress");
  EXPECT_EQ(cat.surname.view(), "Persian");
}

TEST_F(EditAccount, TheBalanceKeepsWithinTheMaximum) {
  keysAt("Change: ", "I");
  answer({"N", "1001\n", "7\n"});
  keysAt("Change: ", "Q");
  answer({"Y"});
  keysAt("Change: ", "I");
  answer({"Y"});
  keysAt("Change: ", "Q");
  answer({"Y"});
  keysAt("Change: ", "IQ");
  answer({"Y"});
  std::string out = edit([&](Board& b) {
    b.settings.config.accounting = true;
    b.settings.config.maxBalance = 1000;
    b.caller.session.expert = true;
    editAccount(b, "Ann");
    EXPECT_EQ(b.caller.logScratch.balance, 7);
    editAccount(b, "Ann");
    b.settings.config.accounting = false;
    editAccount(b, "Ann");
  });
  EXPECT_TRUE(allAnswered()) << out;
  EXPECT_TRUE(has(out, "Disable user's accounting? (Y/N)[N]: No")) << out;
  EXPECT_TRUE(has(out, "Please enter minutes left [0]: 1001")) << out;
  EXPECT_TRUE(has(out, "Sorry, must be no more than 1000")) << out;
  EXPECT_TRUE(has(out, "Disable user's accounting? (Y/N)[N]: Yes")) << out;
  EXPECT_TRUE(has(out, "mInutes\nAccounting turned off for system.\n")) << out;
  LogRecord ann = stored("Ann");
  EXPECT_TRUE(ann.noAccounting);
  std::string trapLog = s.home().read("trap.log");
  EXPECT_TRUE(has(trapLog, "Ann has: 7 minute:")) << trapLog;
  EXPECT_TRUE(has(trapLog, "Ann has: No Accounting:")) << trapLog;
}

// The stored password cannot be shown, so the sysop sets a new one; it
// must not open another account first.
TEST_F(EditAccount, ANewPasswordReplacesTheLoginAndIsNeverShown) {
  // Tried in turn: one too short, one that is Bob's password in capitals, and one that is taken. A
  // refusal leads back to "Change: ", so W is pressed again each time.
  for (const char* password : {"x", "BOBPASS", "swordfish"}) {
    keysAt("Change: ", "W");
    answer({std::string(password) + "\n"});
  }
  keysAt("Change: ", "Q");
  answer({"Y"});
  std::string out = edit([](Board& b) {
    b.caller.session.expert = true;
    editAccount(b, "Ann");
  });
  EXPECT_EQ(count(out, "Poor password"), 2u) << out;
  EXPECT_FALSE(has(out, "swordfish")) << out;
  std::string trapLog = s.home().read("trap.log");
  EXPECT_TRUE(has(trapLog, "Password of Ann changed by Sysop")) << trapLog;
  EXPECT_FALSE(has(trapLog, "swordfish")) << trapLog;
  s.run([](Board& b) {
    EXPECT_GE(checkLogin(b, "AN", "SWORDFISH"), 0);
    EXPECT_EQ(checkLogin(b, "AN", "annpass"), -1);
  });
}

}  // namespace
}  // namespace varx::test
