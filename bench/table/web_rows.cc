// Key echo through the web page's WebSocket, with telnet on the same board
// in the same run as the floor. The WebSocket caller is bench/web_echo.py
// (python3-websocket): the table's own code speaks no WebSocket.
#include <cstdio>
#include <sstream>
#include <string>

#include "bench/table/table.h"
#include "bench/table/table_board.h"
#include "support/telnet_caller.h"

namespace varx::bench {
namespace {

// The median of the script's line for `way`, or -1.
double medianOf(const std::string& output, const std::string& way) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    double median = -1;
    if (words >> name >> median && name == way) return median;
  }
  return -1;
}

void webEcho(Table& table) {
  // A port of its own: two draws in one millisecond give the same one.
  int webPort = test::quietPort() + 1;
  RunningBoard varx(table.board(), "#COM1 web 127.0.0.1:" + std::to_string(webPort) + "\n");
  if (!varx.waitReady()) return table.fail("web key echo", "the board did not answer");
  std::string command = "/usr/bin/python3 " VARX_SOURCE_DIR "/bench/web_echo.py --running " +
                        std::to_string(varx.port()) + " " + std::to_string(webPort) + " " +
                        (table.options().quick ? "100" : "1000") + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    ::pclose(pipe);
  }
  double web = medianOf(output, "WebSocket"), telnet = medianOf(output, "telnet");
  if (web < 0 || telnet < 0) return table.fail("web key echo", "no figures: " + output);
  table.add({"key echo at the login prompt through the web page's WebSocket, us", web, telnet,
             "telnet on the same board"});
}
VARX_TABLE_MEASURE(35, "web key echo", webEcho)

}  // namespace
}  // namespace varx::bench
