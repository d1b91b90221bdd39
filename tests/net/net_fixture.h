// A bare board in a temporary home for the node table, the routing and the
// network files: this node is "Varx" in region "Linux".
#pragma once

#include <cstdio>
#include <string>

#include "board/board.h"
#include "messages/aide_spool.h"
#include "support/settings_fixture.h"

namespace varx::test {

class NetTest : public SettingsTest {
 protected:
  NetTest() {
    board().settings.config.nodeName = "Varx";
    board().settings.config.nodeRegion = "Linux";
    board().settings.config.maxText = 8000;
  }
  ~NetTest() override { dropAideMessage(board()); }

  void nodes(const std::string& text) { home().write("nodes.vrx", text); }
  void routes(const std::string& text) { home().write("route.vrx", text); }
  // What has been spooled for the Aide room so far.
  std::string spooled() {
    if (board().messages.aideSpool.file == nullptr) return "";
    std::fflush(board().messages.aideSpool.file);
    return home().read("aidemsg.tmp");
  }
  // The console's rows without the blank space after the last text.
  std::string shown() {
    std::string text = console();
    return text.substr(0, text.find_last_not_of(" \n") + 1);
  }
  NodeSettings& node() { return board().outside.net.node; }
};

// Bytes written as a C++ string literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

}  // namespace varx::test
