// Logging in with 1,000 accounts in the log, and the board's memory.
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/table/floors.h"
#include "bench/table/table.h"
#include "bench/table/table_board.h"
#include "store/password_hash.h"

namespace varx::bench {
namespace {

// From Enter after the password to the Lobby's prompt; the floor is the one
// password hash a login must compute.
void login(Table& table) {
  std::vector<double> floor;
  for (int i = 0; i < 5; ++i) {
    std::string stored;
    std::int64_t start = nowMicros();
    hashPassword("secret", stored);
    floor.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
  }
  RunningBoard varx(table.board());
  if (!varx.waitReady()) return table.fail("login", "the board did not answer");
  std::vector<double> board;
  int calls = table.options().quick ? 1 : 3;
  for (int i = 0; i < calls; ++i) {
    TableCaller caller;
    if (!caller.dial(varx.port()) || !caller.sees("initials"))
      return table.fail("login", "no login prompt");
    std::int64_t start = nowMicros();
    caller.type(accountInitials(kMeasuredAccount) + ";" + accountPassword(kMeasuredAccount) + "\r");
    if (!caller.seesPaging("Lobby>"))
      return table.fail("login", "the login failed: " + caller.all().substr(0, 2000));
    board.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
    caller.hangUp();
    varx.waitIdleAgain();
  }
  table.add({"login with " + std::to_string(kTableAccounts) + " accounts, ms", median(board),
             median(floor), "one Argon2id hash"});
}
VARX_TABLE_MEASURE(40, "login", login)

// Resident memory of the board with nobody on, with a caller who has read
// every message, and once that caller has gone; beside the poll sleeper's.
void memory(Table& table) {
  PollSleeper sleeper;
  RunningBoard varx(table.board());
  if (!varx.waitReady()) return table.fail("memory", "the board did not answer");
  double floor = static_cast<double>(residentKb(sleeper.pid()));
  const char* floorName = "poll(1 s) sleeper";
  table.add({"RSS idle, KB", static_cast<double>(residentKb(varx.pid())), floor, floorName});
  {
    TableCaller caller;
    std::string bytes;
    if (!caller.logIn(varx.port())) return table.fail("memory", "no login");
    caller.type("R");
    if (!caller.readRawUntil("Lobby> ", bytes, 60000))
      return table.fail("memory", "the read did not end");
    table.add({"RSS with a caller who read every message, KB",
               static_cast<double>(residentKb(varx.pid())), floor, floorName});
  }
  varx.waitIdleAgain();
  table.add(
      {"RSS after the call, KB", static_cast<double>(residentKb(varx.pid())), floor, floorName});
}
VARX_TABLE_MEASURE(80, "memory", memory)

}  // namespace
}  // namespace varx::bench
