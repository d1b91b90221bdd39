// The real Trevask in a real terminal emulator (tmux) in a copy of the
// sample board's home: it opens, lists the sample's nodes, shows one, and
// quits without writing, giving the terminal back clean.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/temp_home.h"

namespace varx::trevask {
namespace {

bool haveTmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

std::string output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

class Tmux {
 public:
  explicit Tmux(const std::string& socket) : tmux_("tmux -S '" + socket + "'") {}
  ~Tmux() { std::system((tmux_ + " kill-server 2>/dev/null").c_str()); }

  bool start(const std::string& dir, const std::string& command) {
    std::string line = tmux_ + " -f /dev/null new-session -d -x 80 -y 25 -c '" + dir + "' '" +
                       command + "; sleep 30'";
    return std::system(line.c_str()) == 0;
  }
  std::string screen() { return output(tmux_ + " capture-pane -p"); }
  void send(const std::string& keys) { std::system((tmux_ + " send-keys " + keys).c_str()); }
  std::string show(const std::string& format) {
    return output(tmux_ + " display-message -p '" + format + "'");
  }
  // Waits up to ten seconds for every text to be on the screen.
  bool waitFor(std::initializer_list<const char*> texts) {
    for (int tries = 0; tries < 200; ++tries) {
      std::string now = screen();
      bool all = true;
      for (const char* text : texts) all = all && now.find(text) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitForCommand(const std::string& name) {
    for (int tries = 0; tries < 200; ++tries) {
      if (show("#{pane_current_command}") == name + "\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string tmux_;
};

TEST(TrevaskTerminal, OpensListsTheNodesShowsOneAndQuits) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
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
