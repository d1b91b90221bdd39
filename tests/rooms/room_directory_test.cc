// Entry D of the room editor: the directory of a directory room, made when
// it is missing, and the directories a remote sysop may not attach.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "rooms/room_directory.h"
#include "support/room_tools_fixture.h"

namespace varx::test {
namespace {

using DirectoryRooms = RoomTools;

// A path that stat() cannot reach gives false, so a missing path and a plain file look the same
// here. A symbolic link is followed and judged by its target.
bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// getcwd() returns null when it fails, for example when the path is too long for the buffer. That
// becomes an empty string, because a std::string must not be built from a null pointer.
std::string currentDir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? buf : "";
}

TEST_F(DirectoryRooms, ThePathIsTakenMadeOrReplacedByTheTempDirectory) {
  struct Case {
    // After D and Y comes the path, then whether to make it if it is missing, then download only,
    // and upload only if that was refused. So "newfiles", "Y", "Y" makes the directory and sets
    // download only with no third question, while "rooms", "N", "Y" ends as upload only.
    std::vector<std::string> keys;
    const char* dirPath;
    bool downloadOnly;
    bool uploadOnly;
    const char* says;
  } cases[] = {
      {{"D", "Y", "rooms\n", "N", "Y", "S", "\n"}, "rooms", false, true, " Now space rooms"},
      {{"D", "Y", "newfiles\n", "Y", "Y", "S", "\n"},
       "newfiles",
       true,
       false,
       "newfiles does not exist!"},
      {{"D", "Y", "nothere\n", "N", "N", "N", "S", "\n"},
       "temp",
       false,
       false,
       "nothere does not exist!"},
      // A drive this machine does not have.
      {{"D", "Y", "q:\\files\n", "Y", "N", "N", "S", "\n"}, "temp", false, false, "mkdir() ERROR!"},
  };
  run(kConsole, [&](Board& b) {
    makeRoom(b, {5, "Files"});
    loginAs("Sam");
    for (const Case& c : cases) {
      // The room is not made anew between cases, so each edit starts from what the last one saved:
      // "newfiles" has to clear the upload-only flag that "rooms" left behind.
      getRoom(b, 5);
      keys(c.keys);
      EXPECT_EQ(editRoom(b), 1) << c.keys[2];
      RoomRecord stored = storedRoom(5);
      // No script presses P, so the permanent flag has to come along with the directory flag.
      EXPECT_TRUE(stored.flags.directory && stored.flags.permanent) << c.keys[2];
      EXPECT_EQ(stored.dirPath, c.dirPath) << c.keys[2];
      EXPECT_EQ(stored.flags.downloadOnly, c.downloadOnly) << c.keys[2];
      EXPECT_EQ(stored.flags.uploadOnly, c.uploadOnly) << c.keys[2];
      EXPECT_TRUE(has(s.consoleText(), c.says)) << c.keys[2] << "\n" << s.consoleText();
      // The working directory belongs to the whole process; an edit that stayed in the room's
      // directory would make later relative paths resolve there.
      EXPECT_EQ(currentDir(), b.settings.homeDir) << "back home after " << c.keys[2];
    }
    EXPECT_TRUE(isDirectory(s.home().file("newfiles")));
    // On a POSIX system "q:" is an ordinary file name, so the failed path could have been made
    // literally inside the home directory.
    EXPECT_FALSE(s.home().exists("q:"));
    EXPECT_FALSE(s.home().exists("Q:"));

    // No longer a directory room: its transfer limits go with it.
    setRoom(b, 5, [](RoomRecord& r) { r.flags.downloadOnly = true; });
    // Once D is answered N there are no questions about limits, so S follows directly.
    keys({"D", "N", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    RoomFlags f = storedRoom(5).flags;
    EXPECT_FALSE(f.directory || f.downloadOnly || f.uploadOnly);
  });
}

TEST_F(DirectoryRooms, ARemoteSysopNamingAProtectedDirectoryIsCutOff) {
  s.home().write("external.vrx", s.home().read("external.vrx") + "#DIRECTORY /etc*\n");
  run(kRemote, [&](Board& b) {
    makeRoom(b, {5, "Files"});
    loginAs("Sam");
    getRoom(b, 5);
    // The info line is changed first so that there is an edit to lose. The script ends at the
    // path, with no S or Q: the violation itself has to end the editor.
    keys({"I", "Unsaved words\n", "D", "Y", "/etc\n"});
    EXPECT_EQ(editRoom(b), 0);

    EXPECT_FALSE(b.caller.session.sysop || b.caller.session.aide);
    EXPECT_TRUE(b.caller.logBuf.unverified);
    EXPECT_TRUE(storedAccount(b, accountSlot("Sam")).unverified);
    EXPECT_EQ(lastNotice().room, kAideSlot);
    EXPECT_EQ(lastNotice().text, "Security violation on directory /etc by Sam\n User unverified.");
    EXPECT_TRUE(has(sent(), "Security violation, your account is being held for sysop's review"));
    EXPECT_FALSE(s.line().dcd) << "the call is hung up";
    // Nothing of the edit is kept.
    EXPECT_TRUE(b.place.roomBuf.infoLine.empty());
    RoomRecord stored = storedRoom(5);
    EXPECT_FALSE(stored.flags.directory);
    EXPECT_TRUE(stored.infoLine.empty());
  });
}

TEST_F(DirectoryRooms, AtTheConsoleNoDirectoryIsProtected) {
  s.home().write("external.vrx", s.home().read("external.vrx") + "#DIRECTORY /etc*\n");
  run(kConsole, [&](Board& b) {
    makeRoom(b, {5, "Files"});
    loginAs("Sam");
    getRoom(b, 5);
    // The directory exists, so there is no question about making it, and the two N answers refuse
    // download only and upload only.
    keys({"D", "Y", "/etc\n", "N", "N", "S", "\n"});
    EXPECT_EQ(editRoom(b), 1);
    EXPECT_TRUE(b.caller.session.sysop);
    EXPECT_FALSE(b.caller.logBuf.unverified);
    EXPECT_EQ(storedRoom(5).dirPath, "/etc");
  });
}

TEST_F(DirectoryRooms, AProtectedDirectoryCannotBeReachedByADetour) {
  // The added lines cover a directive in small letters, a relative pattern and a directive with no
  // pattern. The last must not protect everything, which "rooms" and "/tmp" below show.
  s.home().write("external.vrx", s.home().read("external.vrx") +
                                     "#directory /etc*\n"
                                     "#DIRECTORY msgs*\n"
                                     "#DIRECTORY\n");
  struct Case {
    // Paths are compared after they are reduced and without regard to letter case: "rooms/../msgs"
    // becomes "msgs" and matches msgs*. A pattern holds from the start of the path, so "/var/etc"
    // does not match /etc*.
    const char* path;
    bool isProtected;
  } cases[] = {
      {"/etc", true},   {"/ETC/ssh", true}, {"/tmp/../etc", true}, {"//etc/", true},
      {"/./etc", true}, {"msgs", true},     {"./msgs", true},      {"rooms/../msgs", true},
      {"rooms", false}, {"/tmp", false},    {"/var/etc", false},
  };
  run(kRemote, [&](Board& b) {
    for (const Case& c : cases) EXPECT_EQ(isProtectedDirectory(b, c.path), c.isProtected) << c.path;
  });
}

}  // namespace
}  // namespace varx::test
