// Damaged and mismatched files in a board's home, met by the real program at
// its start: a data file that cannot be used stops the board with a message
// that names the file and the fix, and is left as it was; a table file that
// cannot be used is built again from the data files, the console and the
// trap log say so, and callers find everything as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "board/config_record.h"
#include "messages/message_base.h"
#include "support/accounts_fixture.h"
#include "support/process.h"
#include "support/scenario.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

enum class Damage { kGarbage, kShort, kEmpty, kAllFF };

const char* damageName(Damage damage) {
  switch (damage) {
    case Damage::kGarbage:
      return "Garbage";
    case Damage::kShort:
      return "Short";
    case Damage::kEmpty:
      return "Empty";
    default:
      return "AllFF";
  }
}

// Garbage is random bytes of the file's size; a garbage etc.tab keeps its
// build stamp, so that only its settings are garbage. Short is the first
// half.
std::string damaged(const std::string& file, const std::string& good, Damage damage) {
  switch (damage) {
    case Damage::kGarbage: {
      std::mt19937 draw(19);
      std::string bytes(good.size(), '\0');
      for (char& c : bytes) c = static_cast<char>(draw());
      if (file == "etc.tab") bytes.replace(0, 40, good.substr(0, 40));
      return bytes;
    }
    case Damage::kShort:
      return good.substr(0, good.size() / 2);
    case Damage::kEmpty:
      return "";
    default:
      return std::string(good.size(), '\xFF');
  }
}

struct Case {
  const char* file;
  Damage damage;
  bool stops;        // else the board rebuilds its tables and runs
  const char* said;  // the whole message, or its start for random garbage
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.file << " " << damageName(c.damage);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + "_" + damageName(info.param.damage);
}

constexpr const char* kCronDamaged = "Cron.tab is damaged; the events of Cron.vrx are used.";
constexpr const char* kTextsPosted[] = {"First words on the board.", "Second words, later.",
                                        "Third and last words."};

// A home with an account and three messages in Lobby, stopped in order:
// every data file and every table file is whole.
class DamagedFile : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    s.run([](Board& b) {
      addAccount(b, NewAccount{"Ann", "an", "annpass"});
      for (const char* text : kTextsPosted) {
        MessageBuffer& m = b.messages.msgBuf;
        m.clear();
        m.room = kLobbySlot;
        m.author = "Ann";
        m.text = text;
        writeMessage(b, m);
      }
    });
    port = quietPort();
    s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
    for (const char* name : kFiles) good.push_back(s.home().read(name));
  }

  std::string goodBytesOf(const std::string& name) const {
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
      if (name == kFiles[i]) return good[i];
    }
    return "";
  }

  // Ann logs in and is shown the three messages as new.
  bool annReadsEverything(std::string& seen) {
    Caller ann;
    bool read = ann.logsIn(port, "an;annpass") && ann.atRoomPrompt();
    seen = ann.all();
    for (const char* text : kTextsPosted) read = read && seen.find(text) != std::string::npos;
    return read && ann.logsOut();
  }

  static constexpr const char* kFiles[] = {"grp.dat",  "hall.dat", "log.dat", "msgs/msg.dat",
                                           "room.dat", "etc.tab",  "log.tab", "msg.tab",
                                           "room.tab", "cron.tab"};
  Scenario s;
  int port = 0;
  std::vector<std::string> good;
};

TEST_P(DamagedFile, StopsNamingTheFixOrIsBuiltAgain) {
  const Case& c = GetParam();
  const std::string path = std::string(c.file) == "msg.dat" ? "msgs/msg.dat" : c.file;
  const std::string bad = damaged(c.file, goodBytesOf(path), c.damage);
  s.home().write(path, bad);

  if (c.stops) {
    RunResult r = runVarx({}, s.home().path(), 30000);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string crash = s.home().read("crash.vrx");
    EXPECT_EQ(crash.rfind(c.said, 0), 0u) << crash;
    EXPECT_NE(r.output.find("Fatal System Crash: " + crash + "\n"), std::string::npos) << r.output;
    EXPECT_NE(s.home().read("trap.log").find(":  " + crash + "\n"), std::string::npos);
    // Nothing was written to it: the sysop still has what the check found.
    EXPECT_EQ(s.home().read(path), bad);
    return;
  }

  VarxProcess varx({}, s.home().path());
  std::string seen;
  EXPECT_TRUE(annReadsEverything(seen)) << seen;
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
  const std::string notice = std::string(c.said) + "\n";
  EXPECT_NE(varx.output().find(notice), std::string::npos) << varx.output();
  EXPECT_NE(s.home().read("trap.log").find(":  " + notice), std::string::npos)
      << s.home().read("trap.log");
  // The console password is config.vrx's (none), never what the damaged
  // etc.tab held.
  const std::string etc = s.home().read("etc.tab");
  ASSERT_EQ(etc.size(), ConfigRecord::kSize);
  EXPECT_EQ(ConfigRecord::decode(
                std::span<const std::uint8_t, ConfigRecord::kSize>(
                    reinterpret_cast<const std::uint8_t*>(etc.data()), ConfigRecord::kSize))
                .f6Password.view(),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryFile, DamagedFile,
    ::testing::Values(
        Case{"grp.dat", Damage::kGarbage, true, "grp.dat is damaged (group "},
        Case{"grp.dat", Damage::kShort, true,
             "grp.dat is 3648 bytes, not 7296: put back a copy, or remove it and start varx with "
             "-c for new groups"},
        Case{"grp.dat", Damage::kEmpty, true, "grp.dat is 0 bytes, not 7296: "},
        Case{"grp.dat", Damage::kAllFF, true,
             "grp.dat is damaged (group 0): put back a copy, or remove it and start varx with -c "
             "for new groups"},
        Case{"hall.dat", Damage::kGarbage, true, "hall.dat is damaged (hall "},
        Case{"hall.dat", Damage::kShort, true,
             "hall.dat is 17536 bytes, not 35072: put back a copy, or remove it and start varx "
             "with -c to rebuild the halls from the rooms"},
        Case{"hall.dat", Damage::kEmpty, true, "hall.dat is 0 bytes, not 35072: "},
        Case{"hall.dat", Damage::kAllFF, true, "hall.dat is damaged (hall 0): "},
        Case{"log.dat", Damage::kGarbage, true, "log.dat is damaged (account slot "},
        Case{"log.dat", Damage::kShort, true,
             "log.dat is 109900 bytes, #MAXLOGTAB 200 needs 219800: resize it with rostrim, or "
             "set #MAXLOGTAB 100 in config.vrx and start varx with -c"},
        Case{"log.dat", Damage::kEmpty, true,
             "log.dat is 0 bytes, #MAXLOGTAB 200 needs 219800: put back a copy, or resize it with "
             "rostrim"},
        Case{"log.dat", Damage::kAllFF, true,
             "log.dat is damaged (account slot 0): put back a copy, or remove it and start varx "
             "with -c for an empty user log"},
        Case{"msg.dat", Damage::kGarbage, true, "msg.dat is damaged (0 messages, "},
        Case{"msg.dat", Damage::kShort, true,
             "msg.dat is 262144 bytes, #MESSAGEK 512 needs 524288: set #MESSAGEK 256 in "
             "config.vrx and start varx with -c (bulkfit resizes it then)"},
        Case{"msg.dat", Damage::kEmpty, true,
             "msg.dat is 0 bytes, #MESSAGEK 512 needs 524288: put back a copy, or remove it and "
             "start varx with -c for an empty message base"},
        Case{"msg.dat", Damage::kAllFF, true,
             "msg.dat is damaged (0 messages, 524288 damaged headers): put back a copy, or remove "
             "it and start varx with -c for an empty message base"},
        Case{"room.dat", Damage::kGarbage, true, "room.dat is damaged (room "},
        Case{"room.dat", Damage::kShort, true,
             "room.dat is 29250 bytes, not 58500: put back a copy, or remove it and start varx "
             "with -c to rebuild the rooms from the messages"},
        Case{"room.dat", Damage::kEmpty, true, "room.dat is 0 bytes, not 58500: "},
        Case{"room.dat", Damage::kAllFF, true, "room.dat is damaged (room 0): "},
        Case{"etc.tab", Damage::kGarbage, false,
             "etc.tab is damaged; the tables are built from the data files."},
        Case{"etc.tab", Damage::kShort, false,
             "etc.tab is damaged; the tables are built from the data files."},
        Case{"etc.tab", Damage::kEmpty, false,
             "etc.tab is damaged; the tables are built from the data files."},
        Case{"etc.tab", Damage::kAllFF, false,
             "etc.tab is damaged; the tables are built from the data files."},
        Case{"log.tab", Damage::kGarbage, false,
             "log.tab does not agree with log.dat; it is built again."},
        Case{"log.tab", Damage::kShort, false,
             "log.tab is damaged; the tables are built from the data files."},
        Case{"log.tab", Damage::kEmpty, false,
             "log.tab is damaged; the tables are built from the data files."},
        Case{"log.tab", Damage::kAllFF, false,
             "log.tab does not agree with log.dat; it is built again."},
        Case{"msg.tab", Damage::kGarbage, false,
             "msg.tab does not agree with msg.dat; it is built again."},
        Case{"msg.tab", Damage::kShort, false,
             "msg.tab is damaged; the tables are built from the data files."},
        Case{"msg.tab", Damage::kEmpty, false,
             "msg.tab is damaged; the tables are built from the data files."},
        Case{"msg.tab", Damage::kAllFF, false,
             "msg.tab does not agree with msg.dat; it is built again."},
        Case{"room.tab", Damage::kGarbage, false,
             "room.tab does not agree with room.dat; it is built again."},
        Case{"room.tab", Damage::kShort, false,
             "room.tab is damaged; the tables are built from the data files."},
        Case{"room.tab", Damage::kEmpty, false,
             "room.tab is damaged; the tables are built from the data files."},
        Case{"room.tab", Damage::kAllFF, false,
             "room.tab does not agree with room.dat; it is built again."},
        Case{"cron.tab", Damage::kGarbage, false, kCronDamaged},
        Case{"cron.tab", Damage::kShort, false, kCronDamaged},
        Case{"cron.tab", Damage::kEmpty, false, kCronDamaged},
        Case{"cron.tab", Damage::kAllFF, false, kCronDamaged}),
    caseName);

// The checks find nothing in a sound home, also after a caller changed the
// user log: the board says nothing more than before and writes nothing
// more to its data files.
TEST_F(DamagedFile, ASoundHomeStartsWithoutAWord) {
  for (int start = 0; start < 2; ++start) {
    VarxProcess varx({}, s.home().path());
    std::string seen;
    if (start == 0) {
      EXPECT_TRUE(annReadsEverything(seen)) << seen;
    } else {
      EXPECT_EQ(varx.wait(1500), -1);
    }
    varx.signal(SIGTERM);
    EXPECT_EQ(varx.wait(kWaitMs), 0);
    const std::string told = varx.output() + s.home().read("trap.log");
    EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
    EXPECT_EQ(told.find("agree"), std::string::npos) << told;
  }
  for (const char* name : {"grp.dat", "hall.dat", "msgs/msg.dat", "room.dat"})
    EXPECT_EQ(s.home().read(name), goodBytesOf(name)) << name;
}

// varx in `dir`, writing no file beyond `limit` bytes, as on a disk that
// fills up. When `killed`, going past it ends the program as it stands, as
// kill -9 would; otherwise the write fails and the board goes on from there.
// Returns the exit status, or 128 + the signal.
int runWithFileLimit(const std::string& dir, rlim_t limit, bool killed) {
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit size{limit, limit};
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &size);
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    int devNull = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(devNull, fd);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl(VARX_BINARY, VARX_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// A first start that cannot finish leaves no data file under its own name:
// the next start builds every one anew, whole, and runs.
TEST(InterruptedFirstStart, LeavesNothingTheNextStartTrusts) {
  struct Stop {
    const char* how;
    bool killed;
    rlim_t limit;
    const char* messageK;  // msg.dat is made first, log.dat after the rooms
  } stops[] = {
      {"msg.dat could not be written whole", false, 100'000, "512"},
      {"killed while log.dat was written", true, 150'000, "64"},
  };
  const char* dataFiles[] = {"grp.dat", "hall.dat", "log.dat", "msgs/msg.dat", "room.dat"};
  for (const Stop& stop : stops) {
    TempHome home(true);
    home.setKeyword("#MESSAGEK", stop.messageK);
    home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(quietPort()) + "\n");
    EXPECT_EQ(runWithFileLimit(home.path(), stop.limit, stop.killed),
              stop.killed ? 128 + SIGXFSZ : 1)
        << stop.how;
    for (const char* name : dataFiles) EXPECT_FALSE(home.exists(name)) << stop.how << ": " << name;

    VarxProcess next({}, home.path());
    EXPECT_EQ(next.wait(1500), -1) << stop.how << next.output();
    next.signal(SIGTERM);
    EXPECT_EQ(next.wait(kWaitMs), 0) << stop.how << next.output();
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::file_size(home.file("grp.dat")), 7'296u) << stop.how;
    EXPECT_EQ(fs::file_size(home.file("hall.dat")), 35'072u) << stop.how;
    EXPECT_EQ(fs::file_size(home.file("log.dat")), 200 * 1'099u) << stop.how;
    EXPECT_EQ(fs::file_size(home.file("msgs/msg.dat")), std::stoul(stop.messageK) * 1'024)
        << stop.how;
    EXPECT_EQ(fs::file_size(home.file("room.dat")), 58'500u) << stop.how;
  }
}

}  // namespace
}  // namespace varx::test
