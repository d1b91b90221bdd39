// Two callers over telnet to the real board: one enters a public message,
// a private one and one in colour; the other finds the mail waiting, reads
// with the More prompt, responds; the first sees that the reply was sent.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "store/record_files.h"
#include "support/accounts_fixture.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/telnet_caller.h"

namespace varx::test {
namespace {

// Plays a whole exchange through a running board process, in three telnet sessions one after
// another. SetUp writes the two accounts and the ports file into the sample home first, because
// the process is started on that home. Each session builds on what the one before left in the
// message base: Ann's mail gives Ben something to respond to, and his reply is what Ann finds when
// she comes back.
class TelnetE2e : public ::testing::Test {
 protected:
  // Two accounts in the sample board, written before the board runs.
  void SetUp() override {
    s.run([](Board& b) {
      NewAccount ann{"Ann", "an", "annpass"};
      NewAccount ben{"Ben", "be", "benpass"};
      for (const NewAccount& account : {ann, ben}) {
        int slot = addAccount(b, account);
        LogRecord& a = b.caller.logScratch;
        getLog(b, a, slot);
        a.linefeeds = true;
        if (account.name == "Ann") a.termType = "ANSI-BBS";
        // Six lines are few enough that Ben's first reading stops at the More prompt, which the
        // test insists on seeing.
        if (account.name == "Ben") a.screenLines = 6;
        putLog(b, a, slot);
      }
    });
    port = quietPort();
    s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) +
                                    "\n#TELNET on\n#CONNECT_SPEED 9600\n");
  }

  Scenario s;
  int port = 0;
};

TEST_F(TelnetE2e, MessagesMailAndARepliedMessage) {
  VarxProcess varx({}, s.home().path());

  {
    Caller ann;
    ASSERT_TRUE(ann.logsIn(port, "an;annpass")) << ann.all();
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    ASSERT_TRUE(ann.entersMessage("E", "Hello everyone, this is public.")) << ann.all();
    ASSERT_TRUE(ann.entersMailTo("Ben", "Private words for Ben.")) << ann.all();
    std::size_t before = ann.mark();
    // The literals are split because a hex escape takes in every hex digit after it: joined up,
    // "\x01" and "b" would become the one byte 0x1b, and "\x01" and "0" the byte 0x10.
    ASSERT_TRUE(ann.entersMessage("E",
                                  "\x01"
                                  "bRed words\x01"
                                  "0 and plain ones."))
        << ann.all();
    EXPECT_NE(ann.since(before).find("\x1b[31m"), std::string::npos);
    EXPECT_TRUE(ann.logsOut()) << ann.all();
  }

  {
    Caller ben;
    ASSERT_TRUE(ben.logsIn(port, "be;benpass")) << ben.all();
    // The first reading of Lobby> pages with the More prompt and offers a
    // reply to the mail.
    bool mores = false, responded = false;
    // How many More prompts come is not fixed, so the loop answers what it sees, 0 for More and 1
    // for Respond, until neither turns up in the wait.
    for (;;) {
      int what = ben.seesOneOf({kMore, "Respond"}, 1500);
      if (what < 0) break;
      if (what == 0) {
        mores = true;
        ben.type("\r");
        continue;
      }
      responded = true;
      ASSERT_TRUE(ben.sees("(Y/N)[Y]:"));
      ben.type("Y");
      ASSERT_TRUE(ben.seesPaging("Use an empty line to end.")) << ben.all();
      // The first return ends the line of text; the second makes the empty line that ends the
      // entry.
      ben.type("Thanks, Ann.\r\r");
      ASSERT_TRUE(ben.seesPaging("Entry command:"));
      ben.type("S");
    }
    ASSERT_TRUE(ben.atRoomPrompt()) << ben.all();
    EXPECT_TRUE(mores);
    EXPECT_TRUE(responded);
    const std::string& seen = ben.all();
    EXPECT_NE(seen.find("Hello everyone, this is public."), std::string::npos);
    EXPECT_NE(seen.find("Private words for Ben."), std::string::npos);
    EXPECT_NE(seen.find("Red words"), std::string::npos);
    EXPECT_NE(seen.find("You have private mail in:"), std::string::npos) << seen;
    EXPECT_TRUE(ben.logsOut()) << ben.all();
  }

  {
    Caller ann;
    ASSERT_TRUE(ann.logsIn(port, "an;annpass")) << ann.all();
    ASSERT_TRUE(ann.seesPaging("Respond")) << ann.all();
    ann.type("N");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    // The reply was already on offer at login, so only output after this mark counts as proof that
    // the read command shows it.
    std::size_t before = ann.mark();
    ann.type(".");
    ann.type("R");
    ASSERT_TRUE(ann.sees("Read")) << ann.all();
    ann.type("V");
    ann.type("F");
    ann.type("\r");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    std::string read = ann.since(before);
    EXPECT_NE(read.find("[reply sent]"), std::string::npos) << read;
    EXPECT_NE(read.find("Thanks, Ann."), std::string::npos) << read;
    EXPECT_TRUE(ann.logsOut()) << ann.all();
  }

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

}  // namespace
}  // namespace varx::test
