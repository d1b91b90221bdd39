// The real Trevask in a real terminal emulator (tmux) in a copy of the
// sample board's home: it opens, lists the sample's nodes, shows one, and
// quits without writing, giving the terminal back clean.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_home.h"
#include "support/tmux.h"

namespace varx::trevask {
namespace {

using varx::test::Tmux;

TEST(TrevaskTerminal, OpensListsTheNodesShowsOneAndQuits) {
  if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  varx::test::TempHome home(true);
  const std::string nodesBefore = home.read("nodes.vrx");
  ASSERT_NE(nodesBefore.find("not-set"), std::string::npos);
  Tmux tmux(home.file("tmux.socket"));
  ASSERT_TRUE(tmux.start(home.path(), TREVASK_BINARY));

  ASSERT_TRUE(tmux.waitFor({"New Node Data file", "Filename:"})) << tmux.screen();
  EXPECT_EQ(tmux.show("#{alternate_on}"), "1\n");
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor({"Nodename:"})) << tmux.screen();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor({"Nodes", "Harbor", "Ridge"})) << tmux.screen();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor({"Existing Node", "Node Harbor", "Region Coast", "Local Group Name",
                            "Netfolk", "Protocol  Zmodem"}))
      << tmux.screen();

  tmux.send("Escape");
  ASSERT_TRUE(tmux.waitFor({"Exit Trevask?"})) << tmux.screen();
  tmux.send("y Enter");
  ASSERT_TRUE(tmux.waitForCommand("sleep")) << tmux.screen();
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0\n");
  // Nothing of the node, its login script least of all, stays on the screen.
  std::string after = tmux.screen();
  EXPECT_EQ(after.find("not-set"), std::string::npos) << after;
  EXPECT_EQ(after.find("Harbor"), std::string::npos) << after;

  EXPECT_EQ(home.read("nodes.vrx"), nodesBefore);
  EXPECT_FALSE(home.exists("nodes.new"));
  EXPECT_EQ(home.read("trevask.cfg").size(), 160u);
}

}  // namespace
}  // namespace varx::trevask
