// The sysop's event menu (Cron special), one key at a time.
#include <functional>
#include <string>

#include "cron_fixture.h"
#include "support/accounts_fixture.h"

namespace varx::test {
namespace {

// Slots 0 to 2. The last event leaves out its hours, days and times, so it is never due and its
// redo and retry times are listed as 0.
const char* const kThreeEvents =
    "#DO NETWORK Otherboard\n#HOURS Any\n#DAYS Any\n#REDO_TIME 120\n#RETRY_TIME 15\n"
    "#DO SHELL_1 \"?sh nightly.sh\"\n#HOURS 3-5\n#DAYS Any\n#REDO_TIME 1200\n#RETRY_TIME 60\n"
    "#DO EXIT 3\n";

// Tests call run() for a session with its events and, inside it, menu() for each set of keys; what
// comes back is compared as the text a screen would show.
class CronMenu : public CronBoard {
 protected:
  // A sysop on line, the events of `text` read.
  void run(const std::string& text, const std::function<void(Board&)>& body) {
    events(text);
    // This does not go through inBoard(), whose endless script keeps the board from being asked to
    // stop; menu() therefore clears exitRequest itself, before and after.
    s.run([&](Board& b) {
      s.callerOnLine();
      b.caller.session.sysop = true;
      b.caller.session.echoMode = EchoMode::kBothSides;
      b.caller.session.linefeeds = true;
      b.caller.session.screenLines = 0;
      body(b);
    });
  }
  // Types `keys` ahead and runs the menu; what the sysop's screen shows.
  std::string menu(Board& b, const std::string& keys) {
    b.caller.flags.exitRequest = 0;
    b.caller.flags.outputState = kOutputUninterruptible;
    // sent() flushes the line first, so the text after this mark comes from the menu alone.
    std::size_t mark = sent().size();
    // The keys must be waiting before cronMenu() starts, since nothing can type while it runs.
    s.line().type(keys);
    cronMenu(b);
    b.caller.flags.exitRequest = 0;
    return trimmed(rendered(sent().substr(mark)));
  }
  // Blanks at the ends of lines do not show.
  static std::string trimmed(const std::string& text) {
    std::string out;
    for (char c : text) {
      // Blanks are removed just before the newline is added, and the loop stops at an earlier
      // newline, so empty lines survive: "event\n \nPlease" becomes "event\n\nPlease".
      if (c == '\n')
        while (!out.empty() && out.back() == ' ') out.pop_back();
      out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    return out;
  }
};

TEST_F(CronMenu, Keys) {
  // Neither 0, which a reset leaves, nor the current time, which marking as done leaves, so an
  // event that was not touched can be told from both.
  const std::uint32_t kEarlier = 1000;
  struct Case {
    std::string keys;
    std::string shows;
    std::function<void(Board&)> check;
    bool expert = false;
  } cases[] = {
      {"?",
       "? <A>ll done\n <D>one event\n <E>nter Cron file\n <L>ist event\n <N>ext event\n"
       " <R>eset event\n <U>nzap event\n <Z>ap event\n <?> -- this menu\n ",
       nullptr},
      {"a", "All Done\n Seting all events to done...",
       [](Board& b) {
         for (const CronEvent& e : b.settings.cron.events)
           EXPECT_EQ(e.lastDone, b.devices.clock.now());
         for (const CronEvent& e : b.settings.cron.events)
           EXPECT_EQ(e.lastTried, b.devices.clock.now());
       }},
      {"D1\r", "Done event\n \nPlease enter event [0]: 1\n",
       [&](Board& b) {
         EXPECT_EQ(b.settings.cron.events[1].lastDone, b.devices.clock.now());
         EXPECT_EQ(b.settings.cron.events[1].lastTried, b.devices.clock.now());
         EXPECT_EQ(b.settings.cron.events[0].lastDone, kEarlier);
       }},
      {"R\r", "Reset event\n \nPlease enter event [0]: \n",
       [&](Board& b) {
         // An empty answer takes the number in brackets, here slot 0, and a reset clears both
         // times.
         EXPECT_EQ(b.settings.cron.events[0].lastDone, 0u);
         EXPECT_EQ(b.settings.cron.events[0].lastTried, 0u);
         EXPECT_EQ(b.settings.cron.events[1].lastDone, kEarlier);
       }},
      {"z2\r", "Zap event\n \nPlease enter event [0]: 2\n",
       [](Board& b) {
         EXPECT_TRUE(b.settings.cron.events[2].zapped && !b.settings.cron.events[0].zapped);
       }},
      {"U1\r", "UnZap event\n \nPlease enter event [0]: 1\n",
       [](Board& b) { EXPECT_FALSE(b.settings.cron.events[1].zapped); }},
      {"n1\r", "Next event\nPlease enter next event number [0]: 1\n",
       [](Board& b) { EXPECT_EQ(b.settings.cron.currentIndex, 1); }},
      // The last event is the limit; a question left without an answer
      // changes nothing.
      {"N3\r",
       "Next event\nPlease enter next event number [0]: 3\nSorry, must be no more than 2\n"
       "Please enter next event number [0]: ",
       [](Board& b) { EXPECT_EQ(b.settings.cron.currentIndex, 0); }},
      {"E", "Enter Cron file\n ", [](Board& b) { EXPECT_EQ(b.settings.cron.lastIndex, 0); }},
      {"q", "q\n '?' for menu.\n ", nullptr},
      {"q", "q ?\n ", nullptr, true},
  };
  run(kThreeEvents, [&](Board& b) {
    for (const Case& c : cases) {
      // Reading the file again undoes what the case before did to the table, such as zapped
      // events, a moved current index or the single event left by E.
      ASSERT_EQ(readCronFile(b), SettingsResult::kOk);
      for (CronEvent& e : b.settings.cron.events) e.lastDone = e.lastTried = kEarlier;
      // Gives U1 something to undo.
      b.settings.cron.events[1].zapped = 1;
      b.caller.session.expert = c.expert;
      // What E reads from now on.
      events("#DO EXIT 1\n");
      // The file was replaced after the table was read, so the other keys still work on three
      // events and E alone finds one, which makes lastIndex 0.
      EXPECT_EQ(menu(b, c.keys), trimmed(c.shows)) << c.keys;
      if (c.check) c.check(b);
      // Puts the three events back for the read at the top of the next round.
      events(kThreeEvents);
    }
  });
}

TEST_F(CronMenu, WithoutEventsNothingIsAsked) {
  run("; none\n", [&](Board& b) {
    // The key is typed without a number or a return, because the message takes the place of the
    // question.
    EXPECT_EQ(menu(b, "D"), trimmed("Done event\n \n No cron events\n"));
    EXPECT_EQ(menu(b, "R"), trimmed("Reset event\n \n No cron events\n"));
    EXPECT_EQ(menu(b, "U"), trimmed("UnZap event\n \n No cron events\n"));
    EXPECT_EQ(menu(b, "Z"), trimmed("Zap event\n \n No cron events\n"));
    EXPECT_EQ(menu(b, "N"), trimmed("Next event\n No cron events\n"));
  });
}

// The list marks the current event (and shows it in colour 2) and the ones
// due now; a zapped event shows as such.
TEST_F(CronMenu, ListOfEvents) {
  run(kThreeEvents, [&](Board& b) {
    b.caller.session.ibmGraphics = true;
    b.settings.cron.currentIndex = 1;
    // This is the time the list shows under Last for slot 1, 03:00:05 on 23Nov12.
    b.settings.cron.events[1].lastTried = static_cast<std::uint32_t>(at(0, 3, 0, 5));
    b.settings.cron.events[2].zapped = 1;
    // Slot 0 may run at any time and was never tried, so it carries the \xFE marks of a due event;
    // slot 1 has the arrows of the current one. The literal is split after \xFE because the digits
    // of "00" would otherwise be read as part of the hex escape.
    EXPECT_EQ(menu(b, "L"),
              trimmed("List events\n"
                      "   No.     Type                Text    Redo Retry Last\n"
                      "  \xFE"
                      "00   NETWORK,           Otherboard,  120,   15                 \xFE \n"
                      " \xAF 01   SHELL_1,       ?sh nightly.sh, 1200,   60 03:00:05 23Nov12 \xAE\n"
                      "   02    Zapped,                    3,    0,    0                    \n"));
  });
}

}  // namespace
}  // namespace varx::test
