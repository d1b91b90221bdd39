// A caller on the whole board enters mail for a user at another node: the
// alias is resolved, the route followed, and the message waits in the next
// node's mail file; a node that cannot be reached is refused.
#include <gtest/gtest.h>

#include "net/net_messages.h"
#include "support/accounts_fixture.h"
#include "support/scenario.h"

namespace varx::test {
namespace {

class MailEntry : public AccountsTest {};

TEST_F(MailEntry, MailForAUserAtAnotherNode) {
  s.home().write("nodes.vrx", "#NODE Beta South\n#MAIL_TMP beta.tmp\n");
  s.home().write("route.vrx", "#ALIAS far Faraway\n#ROUTE Faraway Beta\n");
  caller({{"Ann", "an", "annpass"}})
      .logIn("an;annpass")
      .startMailTo("Bob @ far")
      .writeAndSave("Greetings from afar.")
      .expect("Lobby>")
      .startMailTo("Bob@nowhere")
      .expect("Don't know how to reach 'nowhere'")
      .expect("Lobby>");
  run();

  Board& b = s.board();
  NetReader in;
  ASSERT_TRUE(in.open(s.home().file("beta.tmp")));
  ASSERT_TRUE(readNetMessage(b, in));
  const MessageBuffer& m = b.messages.msgBuf;
  EXPECT_EQ(m.author, "Ann");
  EXPECT_EQ(m.recipient, "Bob");
  EXPECT_EQ(m.destNode, "Faraway");
  EXPECT_EQ(m.originNode, "Varx");
  EXPECT_EQ(m.originRegion, "Linux");
  EXPECT_EQ(m.path, "Varx");
  EXPECT_EQ(m.sourceId, m.number.view());
  EXPECT_EQ(m.number, std::to_string(b.settings.config.newestMessage));  // as stored here
  EXPECT_TRUE(has(m.text, "Greetings from afar.")) << m.text;
  EXPECT_FALSE(readNetMessage(b, in));
}

// Mail that went by the default route is written; the aides hear of the
// detour in a notice of its own.
TEST_F(MailEntry, ADetourIsReportedToTheAides) {
  s.home().write("nodes.vrx", "#NODE Beta South\n#MAIL_TMP beta.tmp\n");
  s.home().write("route.vrx", "#DEFAULT_ROUTE Beta\n");
  std::string notice;
  caller({{"Ann", "an", "annpass"}})
      .logIn("an;annpass")
      .startMailTo("Bob@faraway")
      .writeAndSave("By the long way.")
      .expect("Lobby>")
      .then([&](Scenario& x) {
        notice = x.board().messages.msgBuf.text;
        EXPECT_EQ(x.board().messages.msgBuf.room, kAideSlot);
        EXPECT_EQ(x.board().messages.aideSpool.file, nullptr);
      });
  run();
  EXPECT_TRUE(has(notice, "Defaulting mail route to Beta")) << notice;
  EXPECT_TRUE(s.home().exists("beta.tmp"));
}

}  // namespace
}  // namespace varx::test
