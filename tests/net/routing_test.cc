// route.vrx and the queueing of mail: aliases, routes, the default route,
// nodes that cannot be reached, and the mail file a message lands in.
#include "net/routing.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include "net/net_fixture.h"
#include "net/net_messages.h"
#include "net/node_table.h"

namespace varx::test {
namespace {

// Feeds small route and node tables to the board and checks how names are resolved, which nodes
// can be reached and what queueMail leaves behind. Look-ups rewrite the name they are given in
// place and report a hit by their result. They share board().outside.net, where the default route
// and the error fields stay behind after a call, so tests that run several cases reset it between
// them. The Queue tests fill the message buffer with mailTo, call queueMail, and then compare mail
// files, spooled text and error fields.
const std::string kRoutes =
    "; routes\n"
    "#ALIAS far Faraway\n"
    "#alias FAR Other\n"  // the first answer wins
    "#ALIASES near Beta\n"
    "#ALIAS lonely\n"
    "#DEFAULT_ROUTE Hub\n"
    "#ROUTE Faraway Beta\n"
    "#ROUTE Hub Alpha\n"
    "#DEFAULT_ROUTE Gamma\n";

// Delta is deliberately absent here, so a route that leads to it names a node without a section.
const std::string kNodes =
    "#NODE Alpha North\n#MAIL_TMP alpha.tmp\n"
    "#NODE Beta South\n#MAIL_TMP beta.tmp\n";

TEST_F(NetTest, AliasesAndRoutes) {
  routes(kRoutes);
  struct Case {
    std::string_view keyword;
    std::string name;
    bool found;
    std::string answer;
  } cases[] = {
      {kAliasKeyword, "far", true, "Faraway"},      {kAliasKeyword, "FAR", true, "Faraway"},
      {kAliasKeyword, "near", false, "near"},       {kAliasKeyword, "lonely", false, "lonely"},
      {kAliasKeyword, "Faraway", false, "Faraway"}, {kRouteKeyword, "faraway", true, "Beta"},
      {kRouteKeyword, "far", false, "far"},
  };
  // A miss leaves the name alone. "near" misses because #ALIASES is not taken for #ALIAS, "lonely"
  // because its line gives no second name, and "far" under the route keyword because a route
  // look-up does not translate aliases first.
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(routeLookup(board(), name, c.keyword), c.found) << c.name;
    EXPECT_EQ(name, c.answer) << c.name;
  }
}

TEST_F(NetTest, TheDefaultRouteIsTheLastOneRead) {
  routes(kRoutes);
  std::string name = "Faraway";
  ASSERT_TRUE(resolveRoute(board(), name));
  // "Faraway" matches its #ROUTE line, which stands after the Hub default and before the Gamma
  // one. "Unknown" matches nothing, so the second look-up reads to the end and Gamma replaces Hub.
  EXPECT_EQ(board().outside.net.defaultRoute, "Hub");  // the look-up stopped before the second
  name = "Unknown";
  EXPECT_FALSE(resolveRoute(board(), name));
  EXPECT_EQ(name, "Unknown");
  EXPECT_EQ(board().outside.net.defaultRoute, "Gamma");

  // The default route goes its own route.
  routes("#DEFAULT_ROUTE Hub\n#ROUTE Hub Alpha\n");
  // The name is still "Unknown" and stays unresolved; it is the default that moves on, from Hub to
  // Alpha.
  EXPECT_FALSE(resolveRoute(board(), name));
  EXPECT_EQ(board().outside.net.defaultRoute, "Alpha");
}

TEST_F(NetTest, WhichNodesCanBeReached) {
  nodes(kNodes);
  struct Case {
    std::string routes;
    std::string node;
    bool reachable;
  } cases[] = {
      {"#ROUTE Faraway Beta\n", "Faraway", true},  // by its route
      {"", "beta", true},                          // a section of its own
      {"#ROUTE Faraway Delta\n", "Faraway", false},
      {"#DEFAULT_ROUTE Alpha\n", "Nowhere", true},
      {"#DEFAULT_ROUTE Delta\n", "Nowhere", false},
  };
  for (const Case& c : cases) {
    routes(c.routes);
    // Each case starts without a default route, so its answer rests on its own route lines.
    board().outside.net.defaultRoute.clear();
    EXPECT_EQ(nodeReachable(board(), c.node), c.reachable) << c.routes << c.node;
  }
}

TEST_F(NetTest, ABoardWithoutRoutesKeepsRunning) {
  nodes(kNodes);
  std::string name = "far";
  // routes() was not called, so there is no route file: the look-up misses, and Beta is reachable
  // through its node section alone.
  EXPECT_FALSE(resolveAlias(board(), name));
  EXPECT_EQ(name, "far");
  EXPECT_TRUE(nodeReachable(board(), "Beta"));
  EXPECT_FALSE(nodeReachable(board(), "Faraway"));
  EXPECT_THAT(console(), HasSubstr("Can't find route.vrx!"));
}

class Queue : public NetTest {
 protected:
  Queue() {
    // Gamma's mail file is given with a DOS path that leads one level above the home directory.
    nodes(kNodes + "#NODE Gamma East\n#MAIL_TMP ..\\gamma.tmp\n");
    routes("#ROUTE Faraway Beta\n#ROUTE Far2 Gamma\n");
  }
  void mailTo(const std::string& node, const std::string& path = "") {
    MessageBuffer& m = board().messages.msgBuf;
    m.clear();
    m.number = "42";
    m.author = "Ann";
    m.recipient = "Bob";
    m.destNode = node;
    // The nodes the message has already passed, joined by '!'; empty for mail that starts here.
    m.path = path;
    m.text = "Hello\nthere";
  }
};

// A mail file that cannot take the whole message (a full disk; here a
// limit on the file's size, which cuts the write short as a full disk
// does) keeps the messages before it whole, and the sysop is told.
TEST_F(Queue, MailTheFileCannotTakeIsTakenBackAndTold) {
  mailTo("Faraway");
  ASSERT_TRUE(queueMail(board()));
  const std::string before = home().read("beta.tmp");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
  // with EFBIG instead, which is the error checked below.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = saved;
  // Ten bytes of room let the second message begin but not finish. Only the soft limit is lowered,
  // so it can be raised again without privileges.
  tight.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  mailTo("Faraway");
  bool queued = queueMail(board());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(queued);
  EXPECT_EQ(board().outside.net.mailFileError, EFBIG);
  EXPECT_EQ(home().read("beta.tmp"), before);
  EXPECT_NE(shown().find("Mail for Beta not queued"), std::string::npos) << shown();
  mailTo("Faraway");
  EXPECT_TRUE(queueMail(board()));
  EXPECT_EQ(board().outside.net.mailFileError, 0);
}

TEST_F(Queue, MailIsAppendedToTheNextNodesMailFile) {
  mailTo("Faraway");
  ASSERT_TRUE(queueMail(board()));
  mailTo("Faraway", "OldVarx!Beta");  // "OldVarx" is another node
  ASSERT_TRUE(queueMail(board()));
  // Each record opens with FF 00 and the number, followed by fields of one letter and text, each
  // ended by a NUL. This node's name is added to the end of the path. The literal is split after
  // \x00 because the hex escape would otherwise swallow the digits of 42.
  EXPECT_EQ(
      home().read("beta.tmp"),
      bytes("\xFF\x00"
            "42\0AAnn\0D1700000000\0OVarx\0oLinux\0PVarx\0S42\0TBob\0ZFaraway\0MHello\nthere\0"
            "\xFF\x00"
            "42\0AAnn\0D1700000000\0OVarx\0oLinux\0POldVarx!Beta!Varx\0S42\0TBob\0ZFaraway\0"
            "MHello\nthere\0"));
  EXPECT_EQ(spooled(), "");
  EXPECT_FALSE(board().outside.net.exchangeError);

  NetReader in;
  ASSERT_TRUE(in.open(home().file("beta.tmp")));
  for (const char* path : {"Varx", "OldVarx!Beta!Varx"}) {
    ASSERT_TRUE(readNetMessage(board(), in));
    EXPECT_EQ(board().messages.msgBuf.path, path);
    EXPECT_EQ(board().messages.msgBuf.recipient, "Bob");
    EXPECT_EQ(board().messages.msgBuf.text, "Hello\nthere");
  }
  // Two records were written, so the third read finds the end of the file.
  EXPECT_FALSE(readNetMessage(board(), in));
}

TEST_F(Queue, MailThatCannotBeQueued) {
  struct Case {
    std::string node, path, routes;
    bool queued;
    std::string spool, file;
  } cases[] = {
      {"Faraway", "Alpha!Varx!Beta", "#ROUTE Faraway Beta\n", false,
       "\n Circular route found in mail path.\n", ""},
      {"Nowhere", "", "#DEFAULT_ROUTE Alpha\n", true,
       "\n Can't find mail route to Nowhere\n\n Defaulting mail route to Alpha\n", "alpha.tmp"},
      {"Nowhere", "", "#DEFAULT_ROUTE Delta\n", false, "\n Default mail route not found\n", ""},
      {"Nowhere", "", "", false, "\n Default mail route not found\n", ""},
      // A mail file named with a path would leave the home directory.
      {"Far2", "", "#ROUTE Far2 Gamma\n", false, "", ""},
      {"varx", "", "", false, "", ""},  // this node's own mail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node + " " + c.routes);
    routes(c.routes);
    // Drops the default route and the error flags of the case before.
    board().outside.net = NetState{};
    mailTo(c.node, c.path);
    EXPECT_EQ(queueMail(board()), c.queued);
    EXPECT_EQ(spooled(), c.spool);
    EXPECT_EQ(board().outside.net.exchangeError, !c.spool.empty());
    // An empty c.file equals none of these names, so such a case demands that no mail file exists,
    // neither in the home directory nor above it.
    for (const char* file : {"alpha.tmp", "beta.tmp", "../gamma.tmp", "gamma.tmp"})
      EXPECT_EQ(home().exists(file), file == c.file) << file;
    // Spooled text and alpha.tmp would otherwise carry over into the next case.
    dropAideMessage(board());
    std::remove(home().file("alpha.tmp").c_str());
  }
}

}  // namespace
}  // namespace varx::test
