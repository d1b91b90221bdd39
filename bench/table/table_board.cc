/*
 * Fills a board home with messages, a download file and accounts, then starts the varx binary in
 * that home as a child process and plays its callers. The TableBoard constructor does the filling
 * in this process and shuts its own board down before it returns, so a RunningBoard later finds
 * finished files. The passwords picked on the way stay in one list for the whole process, which
 * logIn reads through accountPassword, so a TableBoard has to exist before a caller logs in. The
 * functions at the end read a process's figures from Linux's /proc.
 */
#include "bench/table/table_board.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "bench/callers_text.h"
#include "bench/table/table.h"
#include "board/board.h"
#include "board/records.h"
#include "main/startup.h"
#include "messages/message_base.h"
#include "rooms/navigation.h"
#include "store/password_hash.h"
#include "store/record_files.h"

namespace varx::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kFilesSlot = 5;

// The accounts' passwords, chosen when the home is built.
std::vector<std::string>& chosenPasswords() {
  // Account n has entry n - 1. Building another TableBoard refills the list, and accountPassword
  // then answers for that newer home.
  static std::vector<std::string> passwords;
  return passwords;
}

// A word and a number (built by appending: GCC 12 warns falsely of an
// overlap for a literal plus a string).
std::string numbered(const char* word, int n) {
  std::string text = word;
  text += std::to_string(n);
  return text;
}

// The fixed seed starts the generator at the same point for each home. Authors go round the
// accounts: message 0 is by account 1, message 999 by account 1000 and message 1000 by account 1
// again.
void postMessages(Board& b) {
  std::mt19937 random(330);
  b.caller.flags.loggedIn = 1;  // the author is written, as for a caller's message
  for (int i = 0; i < kTableMessages; ++i) {
    MessageBuffer& m = b.messages.msgBuf;
    m.clear();
    m.room = kLobbySlot;
    m.author = accountName(1 + i % kTableAccounts);
    m.text = callersText(random);
    writeMessage(b, m);
  }
  b.caller.flags.loggedIn = 0;
}

// `work(i)` for i from 0 to count - 1, spread over every core.
template <typename Work>
void onEveryCore(std::size_t count, const Work& work) {
  // hardware_concurrency may return 0 when the count is unknown; one worker is then used.
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w)
    threads.emplace_back([&work, w, workers, count] {
      // Workers stride through the indexes: of four, worker 1 takes 1, 5, 9 and so on. No index is
      // handed out twice, so `work` may write element i of a vector sized beforehand without a
      // lock.
      for (std::size_t i = w; i < count; i += workers) work(i);
    });
  for (std::thread& t : threads) t.join();
}

// The board takes only passwords whose lookup value (a hash under the
// home's own salt) no other account's has, since the login looks up the
// first account with the value: candidates are tried until enough are free.
void choosePasswords(const BoardSalt& salt, std::vector<std::uint16_t>& lookups) {
  std::vector<std::string>& chosen = chosenPasswords();
  chosen.clear();
  lookups.clear();
  std::set<std::uint16_t> taken;
  for (int first = 1; chosen.size() < kTableAccounts;) {
    // Asks for as many as are still missing plus 32 spares, 1032 in the first round, so that a few
    // clashes need no second round.
    std::size_t count = kTableAccounts - chosen.size() + 32;
    std::vector<std::string> candidates(count);
    std::vector<std::uint16_t> values(count);
    onEveryCore(count, [&](std::size_t i) {
      // Candidate 1 is pass7919 and candidate 13 is pass2947, from 102947 % 100000. As 7919 shares
      // no factor with 100000, a number comes back only after 100000 candidates.
      candidates[i] = numbered("pass", (first + static_cast<int>(i)) * 7919 % 100000);
      values[i] = lookupHash(candidates[i], salt);
    });
    first += static_cast<int>(count);
    // Picking runs on one thread in index order, so the choice does not depend on how the workers
    // were scheduled. A value of 0 is passed over, and insert refuses one already taken. Both
    // lists grow together, which keeps password i beside lookup value i.
    for (std::size_t i = 0; i < count && chosen.size() < kTableAccounts; ++i)
      if (values[i] != 0 && taken.insert(values[i]).second) {
        chosen.push_back(candidates[i]);
        lookups.push_back(values[i]);
      }
  }
}

// The records of every account, their passwords hashed on every core.
std::vector<LogRecord> accountRecords(const Board& b) {
  std::vector<LogRecord> records(kTableAccounts);
  for (int n = 1; n <= kTableAccounts; ++n) {
    LogRecord& a = records[static_cast<std::size_t>(n - 1)];
    a.name = accountName(n);
    a.initials = accountInitials(n);
    a.inUse = a.expert = a.linefeeds = a.oldToo = a.roomDescriptions = true;
    a.width = 80;
    a.screenLines = 0;
    a.termType = "TTY";
    a.callNumber = b.settings.config.callCount;
    a.visit.fill(b.settings.config.oldestMessage);
    a.visit[0] = b.settings.config.newestMessage;
    for (int r = 0; r < kMaxRooms; ++r) {
      const RoomTabEntry& room = b.store.roomTab[r];
      // For a public room the account holds the room's present generation; for another room it
      // holds the one before, so the two do not match. The groups below are treated alike, with
      // the null group alone set to match.
      a.rooms[r].gen = room.flags.publicRoom ? room.gen : previousGen(room.gen);
      a.rooms[r].visitIndex = 15;
    }
    for (int g = 0; g < kMaxGroups; ++g) a.groupGen[g] = previousGen(b.store.groupTable[g].gen);
    a.groupGen[kNullGroupSlot] = b.store.groupTable[kNullGroupSlot].gen;
  }
  const BoardSalt& salt = b.caller.loginState.boardSalt;
  std::vector<std::uint16_t> lookups;
  choosePasswords(salt, lookups);
  onEveryCore(records.size(), [&](std::size_t i) {
    setPassword(records[i], chosenPasswords()[i], salt, lookups[i]);
  });
  return records;
}

// Each account in its log slot; the last one written is the latest caller.
void addAccounts(Board& b) {
  std::vector<LogRecord> records = accountRecords(b);
  for (std::size_t i = 0; i < records.size() && i < b.store.logTab.size(); ++i) {
    const LogRecord& a = records[i];
    int slot = static_cast<int>(i);
    putLog(b, a, slot);
    // The table is filled from its end: with 1000 entries, record 0 lands in entry 999 and record
    // 999 in entry 0. The entry's slot still names the place in the log.
    LogTabEntry& entry = b.store.logTab[b.store.logTab.size() - 1 - i];
    entry = LogTabEntry{};
    entry.slot = static_cast<std::int16_t>(slot);
    entry.passwordHash = passwordNameHash(a);
    entry.initialsHash = nameHash(a.initials.view());
    entry.nameHash = nameHash(a.name.view());
    entry.callNumber = a.callNumber;
  }
}

void makeFilesRoom(Board& b, const std::string& home) {
  fs::create_directory(home + "/files");
  std::mt19937 random(5);
  std::string bytes(kDownloadBytes, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  std::ofstream(home + "/files/big.bin", std::ios::binary) << bytes;

  // The slot is loaded first because the new record's generation is counted on from the one in
  // roomBuf, which is then overwritten.
  getRoom(b, kFilesSlot);
  RoomRecord room;
  room.gen = nextGen(b.place.roomBuf.gen);
  room.name = "Files";
  room.flags.inUse = room.flags.publicRoom = room.flags.directory = true;
  room.dirPath = "files";
  b.place.roomBuf = room;
  putRoom(b, kFilesSlot);
  noteRoom(b, kFilesSlot);
  // The room is cleared out of every hall before the root hall alone gets it.
  for (HallRecord& hall : b.store.hallTable) hall.rooms[kFilesSlot] = HallRoomEntry{};
  b.store.hallTable[kRootHallSlot].rooms[kFilesSlot].inHall = true;
  putHall(b);
  getRoom(b, kLobbySlot);
}

// Returns a single number, counted from 0: for "120 7 3", field 2 gives 3. A file that cannot be
// opened gives 0, so a thread that ended meanwhile adds nothing.
std::int64_t sumOfField(const std::string& path, int field) {
  std::ifstream in(path);
  std::int64_t value = 0;
  for (int i = 0; i <= field; ++i) in >> value;
  return value;
}

}  // namespace

std::string accountName(int n) {
  return numbered("Reader ", n);
}
std::string accountInitials(int n) {
  return numbered("r", n);
}
std::string accountPassword(int n) {
  // Throws std::out_of_range for an account outside the list, and for any account before the
  // passwords are chosen.
  return chosenPasswords().at(static_cast<std::size_t>(n - 1));
}

TableBoard::TableBoard()
    : home_({{"#MESSAGEK", "4999"},
             {"#NMESSAGES", "6000"},
             {"#MAXLOGTAB", std::to_string(kTableAccounts)}}) {
  // The sample's own rooms and accounts go: the board makes its files anew
  // at the sizes above, with only the permanent rooms.
  for (const char* name : {"log.dat", "room.dat", "hall.dat", "grp.dat"})
    fs::remove(homeFile(name));
  BenchBoard rig(home_.path());
  Board& b = rig.board;
  systemUp(b);
  postMessages(b);
  makeFilesRoom(b, home_.path());
  // Accounts come last because their records copy the newest message number and the rooms'
  // generations, which have to take in the messages and the Files room.
  addAccounts(b);
  systemDown(b);
}

std::string TableBoard::varxBinary() const {
  // Relies on the build tree's layout: a program at build/bench/x finds build/src/varx.
  fs::path self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "src" / "varx").string();
}

bool TableCaller::logIn(int port, int account, bool ssh) {
  // Only a call that connects but shows no prompt is tried again. A failed dial ends the attempts,
  // and once the prompt is there the outcome of that login is final.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!(ssh ? dialSsh(port) : dial(port))) return false;
    if (sees("initials")) {
      type(accountInitials(account) + ";" + accountPassword(account) + "\r");
      return seesPaging("Lobby>");
    }
  }
  return false;
}

bool TableCaller::startDownload(const std::string& name) {
  type(".G");
  if (!answers(": ", "Files\r") || !seesPaging("Files] ")) return false;
  type("D");
  // The same question comes twice and gets different answers, so the order matters.
  return answers("Download ", "z") && answers("filename: ", name + "\r") &&
         answers("? (Y/N)[N]: ", "n") && answers("? (Y/N)[N]: ", "y");
}

bool readSocketUntil(int fd, const std::string& end, std::string& bytes, int ms) {
  std::int64_t deadline = nowMicros() + ms * 1000LL;
  std::vector<char> buffer(1 << 18);
  while (nowMicros() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) return false;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    // Looks only at the tail, so the cost does not grow with what has been read. At most 16 bytes
    // may follow `end`: for a 7-byte `end` the last 23 bytes are searched. An `end` split over two
    // reads is still found, as the search runs on the joined bytes.
    std::size_t tail = std::min(bytes.size(), end.size() + 16);
    if (bytes.find(end, bytes.size() - tail) != std::string::npos) return true;
  }
  return false;
}

bool TableCaller::readRawUntil(const std::string& end, std::string& bytes, int ms) {
  return readSocketUntil(peer_->fd(), end, bytes, ms);
}

RunningBoard::RunningBoard(const TableBoard& board, const std::string& portsText)
    : port_(test::quietPort()) {
  // The temporary stream closes at the end of this statement, so ports.vrx is complete before the
  // child starts.
  std::ofstream(board.homeFile("ports.vrx"))
      << "#COM1 tcp 127.0.0.1:" << port_ << "\n#TELNET on\n#CONNECT_SPEED 9600\n"
      << portsText;
  std::string binary = board.varxBinary();
  pid_ = ::fork();
  if (pid_ == 0) {
    // Comes before the redirection, since varx.out is a relative name and belongs in the home. The
    // child leaves by _exit on failure, so it never runs the parent's exit handlers.
    if (::chdir(board.home().c_str()) != 0) ::_exit(126);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen("varx.out", "w", stdout))
      ::_exit(126);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

// Waiting for the exit keeps two boards from running in the same home when another is started
// next. The wait has no time limit.
RunningBoard::~RunningBoard() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

bool RunningBoard::waitReady() {
  TableCaller caller;
  bool answered = false;
  for (int attempt = 0; attempt < 10 && !answered; ++attempt)
    answered = caller.dial(port_) && caller.sees("Welcome", 5000);
  caller.hangUp();
  if (answered) waitIdleAgain();
  return answered;
}

void RunningBoard::waitIdleAgain() {
  // The board sees the carrier go (2 s) and resets the modem.
  ::usleep(5 * 1000 * 1000);
}

ProcessTimes processTimes(pid_t pid) {
  ProcessTimes times;
  std::error_code error;
  // With the error code, a process that is gone gives zeros instead of an exception. Threads that
  // have ended are no longer listed, so their share drops out of the sums.
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::string path = (task.path() / "schedstat").string();
    times.cpuNs += sumOfField(path, 0);
    times.wakeups += sumOfField(path, 2);
  }
  return times;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace varx::bench
