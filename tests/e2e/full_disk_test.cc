// A full disk on a real small file system (tmpfs, which only root may
// mount): a message that cannot be written is reported to the caller and
// the sysop and never taken for saved, the trap log's lost lines are
// counted and told once space returns, and a close-down that cannot write
// its tables says so and stops with the orderly status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

constexpr std::int64_t kPage = 4096;

// A tmpfs of its own, unmounted at the end.
class SmallDisk {
 public:
  SmallDisk() {
    char name[] = "/tmp/varx-disk-XXXXXX";
    if (::mkdtemp(name) == nullptr) return;
    path_ = name;
    mounted_ = ::mount("varx-test", name, "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0700") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  bool mounted() const { return mounted_; }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Takes every free block: a filler file as large as will go, then the
  // rest of the trap log's last block, which the board could still append
  // to (with empty lines, which say nothing).
  void fill() const {
    int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char> chunk(1 << 20, 'f');
    for (std::size_t size = chunk.size(); size > 0; size /= 2)
      while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
      }
    ::close(fd);
    fd = ::open(file("trap.log").c_str(), O_WRONLY | O_APPEND);
    while (::write(fd, "\n", 1) == 1) {
    }
    ::close(fd);
  }
  void makeRoom() const { std::filesystem::remove(file("filler")); }

 private:
  std::string path_;
  bool mounted_ = false;
};

std::string readFile(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// msg.dat beyond the last message is left without blocks, as a copy made
// with holes or a copy-on-write file system leaves it: the next message
// needs new blocks there.
void punchHolesAfterTheMessages(const std::string& path) {
  std::string ring = readFile(path);
  std::size_t last = ring.find_last_not_of('\0');
  ASSERT_NE(last, std::string::npos);
  std::int64_t from = (static_cast<std::int64_t>(last) / kPage + 1) * kPage;
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, from,
                        static_cast<std::int64_t>(ring.size()) - from),
            0)
      << std::strerror(errno);
  ::close(fd);
}

// Lines enough for a message that runs past the end of its block.
std::string longText(const std::string& marker) {
  std::string text = marker;
  for (int line = 0; line < 80; ++line)
    text += "\rThe disk was full when this line was typed, and it waits for room.";
  return text;
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (root only)";
    TempHome home(true);
    home.setKeyword("#FORCELOGIN", "0");
    home.setKeyword("#ENTEROK", "1");
    home.setKeyword("#READOK", "1");
    port = quietPort();
    home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
    std::filesystem::copy(home.path(), disk.path(), std::filesystem::copy_options::recursive);
  }
  void start() { varx = std::make_unique<VarxProcess>(std::vector<std::string>{}, disk.path()); }
  void call(Caller& c) {
    for (std::int64_t end = steadyMillis() + 3 * kWaitMs; steadyMillis() < end;) {
      ASSERT_TRUE(c.dial(port));
      if (c.atRoomPrompt()) return;
      ::poll(nullptr, 0, 300);
    }
    FAIL() << c.all();
  }
  bool trapShows(const std::string& text) {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end; ::poll(nullptr, 0, 100))
      if (readFile(disk.file("trap.log")).find(text) != std::string::npos) return true;
    return false;
  }

  SmallDisk disk;
  int port = 0;
  std::unique_ptr<VarxProcess> varx;
};

TEST_F(FullDisk, MessagesTrapLinesAndTablesThatCannotBeWrittenAreTold) {
  start();
  Caller c;
  call(c);
  ASSERT_TRUE(c.entersMessage("E", "written while there was room")) << c.all();

  // The disk fills: the message is not saved, and the caller is told so.
  punchHolesAfterTheMessages(disk.file("msgs/msg.dat"));
  std::string ring = readFile(disk.file("msgs/msg.dat"));
  disk.fill();
  std::size_t mark = c.all().size();
  c.type("E");
  ASSERT_TRUE(c.sees("Use an empty line to end.")) << c.since(mark);
  c.type(longText("waited for room") + "\r\r");
  ASSERT_TRUE(c.sees("Entry command:")) << c.since(mark);
  c.type("S");
  ASSERT_TRUE(c.sees("Message not saved: the disk is full!")) << c.since(mark);
  EXPECT_TRUE(c.sees("Your text is kept for .Enter Old-message.")) << c.since(mark);
  ASSERT_TRUE(c.atRoomPrompt()) << c.since(mark);
  // What the failed write had begun is taken back: the ring is as it was.
  EXPECT_TRUE(readFile(disk.file("msgs/msg.dat")) == ring);

  // Room again: the kept text is saved, and the trap log, at its next
  // line, says how many lines it lost.
  disk.makeRoom();
  mark = c.all().size();
  c.type(".EO\r");
  ASSERT_TRUE(c.sees("Use aborted message")) << c.since(mark);
  c.type("Y");
  ASSERT_TRUE(c.sees("Use an empty line to end.")) << c.since(mark);
  // The kept text is shown, its last line open: that line ends, then an
  // empty line.
  ASSERT_EQ(c.seesOneOf({"Entry command:"}, 1500), -1) << c.since(mark);
  c.type("\r\r");
  ASSERT_TRUE(c.sees("Entry command:")) << c.since(mark);
  c.type("S");
  ASSERT_TRUE(c.atRoomPrompt()) << c.since(mark);
  EXPECT_EQ(c.since(mark).find("not saved"), std::string::npos) << c.since(mark);
  c.hangUp();
  EXPECT_TRUE(trapShows("Carrier-Loss")) << readFile(disk.file("trap.log"));
  std::string trap = readFile(disk.file("trap.log"));
  EXPECT_EQ(count(trap, "lost: the disk was full"), 1u) << trap;
  EXPECT_NE(trap.find("trap line"), std::string::npos) << trap;

  // A full disk at the close-down: the tables cannot be written, the board
  // says so and stops as it was asked to.
  disk.fill();
  varx->signal(SIGTERM);
  EXPECT_EQ(varx->wait(2 * kWaitMs), 0);
  std::string said = varx->output();
  EXPECT_NE(said.find("varx: Message not saved in Lobby>: the disk is full"), std::string::npos)
      << said;
  EXPECT_NE(said.find("the next start rebuilds the tables"), std::string::npos) << said;
  EXPECT_NE(said.find("lost: the disk was full"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(disk.file("etc.tab")));

  // With room again the next start rebuilds its indexes, and both saved
  // messages are there.
  disk.makeRoom();
  start();
  Caller reader;
  call(reader);
  reader.type("F");
  EXPECT_TRUE(reader.seesPaging("written while there was room")) << reader.all();
  EXPECT_TRUE(reader.seesPaging("waited for room")) << reader.all();
  reader.hangUp();
  varx->signal(SIGTERM);
  EXPECT_EQ(varx->wait(2 * kWaitMs), 0) << varx->output();
  EXPECT_EQ(count(readFile(disk.file("trap.log")), "lost: the disk was full"), 1u);
}

}  // namespace
}  // namespace varx::test
