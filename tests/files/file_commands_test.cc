// The aides' and the sysop's file commands in a directory room, driven by
// the keys of their dialogues: what they change on disk, what they report,
// and what they refuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "admin/menus.h"
#include "files/file_commands.h"
#include "files/file_info.h"
#include "platform/files.h"
#include "support/files_fixture.h"

namespace varx::test {
namespace {

// Drives the file commands through their prompts and checks four things after each: the files on
// disk, the records in fileinfo.vrx, the trap log and the notice to the aides. prepare sets up the
// room and its caller, then aide or command queues the answers and runs the function, returning
// what was sent. Files and records must change together, so a test of a successful command looks
// at both, and a test of refusals checks that neither the room nor the file outside it was
// touched. Names are matched without regard to case, while reports repeat them as typed.
class FileCommands : public FilesRoom {
 protected:
  // The room holds README (1800 bytes, with a record) and notes.txt (no
  // record); Alice, an aide, is in it. A file outside the room stands for
  // everything a name must not reach.
  void prepare(Board& b, const std::string& who = "Alice") {
    makeDirectoryRoom(b);
    addFile("README", 1800);
    addFile("notes.txt", 100);
    ASSERT_TRUE(putFileInfo(roomDir(), infoRecord("readme", "Bob", "Read me first")));
    // It lies one level above the room's directory, where "../victim.txt" would reach it.
    s.home().write("victim.txt", "outside");
    loginAs(who);
    getRoom(b, 5);
  }
  // Runs aide function `key` with the answers `answers`; what the caller
  // saw after the function's name.
  std::string aide(char key, const std::vector<std::string>& answers) {
    // All answers are queued before the function starts, so they must stand in the order of its
    // prompts.
    keys(answers);
    aideMenu(s.board(), key);
    return sent();
  }
  std::string command(void (*run)(Board&), const std::vector<std::string>& answers) {
    keys(answers);
    run(s.board());
    return sent();
  }
  // Comparing the content catches a file that was overwritten as well as one that was deleted.
  bool outsideIntact() { return s.home().read("victim.txt") == "outside"; }
  // The board finds its table files in the directory it runs in, so a command that works inside a
  // room's directory has to come back, also when it refuses.
  void expectHome() {
    char here[4096];
    EXPECT_EQ(std::string(::getcwd(here, sizeof here)), s.board().settings.homeDir);
  }
};

TEST_F(FileCommands, AttributesAreAskedWithTheFilesOwnAsDefaults) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::string got = aide('A', {"readme\n", "Y", "Y"});
    // The letter in brackets is the file's present state, N for a fresh file; the second round
    // below shows Y for both.
    EXPECT_TRUE(has(got, "Read only? (Y/N)[N]: Yes\n\nHidden? (Y/N)[N]: Yes\n")) << got;
    DosAttributes now = fileAttributes(path("README")).value();
    EXPECT_TRUE(now.readOnly && now.hidden);
    const char* report = "Attributes of file readme changed in Files] by Alice";
    EXPECT_TRUE(has(trapLog(), report));
    // The same sentence goes to the trap log and to the aides, with the file's name as Alice typed
    // it and not as README.
    EXPECT_EQ(lastNotice().text, report);
    expectHome();

    // Enter keeps what the file has; then both go.
    got = aide('A', {"README\n", "\n", "\n"});
    EXPECT_TRUE(has(got, "Read only? (Y/N)[Y]: Yes\n\nHidden? (Y/N)[Y]: Yes\n")) << got;
    aide('A', {"README\n", "N", "N"});
    now = fileAttributes(path("README")).value();
    EXPECT_FALSE(now.readOnly || now.hidden);
  });
}

TEST_F(FileCommands, AttributesRefuseWhatIsNoFileOfTheRoom) {
  // There are two kinds of refusal. A path, a pattern or a DOS device name such as con.txt is
  // invalid as a name; a proper name that belongs to no plain file, be it missing, a directory or
  // a symbolic link, is not found.
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"../victim.txt", " \n Invalid filename."},
      {"/etc/passwd", " \n Invalid filename."},
      {"..", " \n Invalid filename."},
      {"*.txt", " \n Invalid filename."},
      {"con.txt", " \n Invalid filename."},
      {"missing", " File not found "},
      {"sub", " File not found "},
      {"link", " File not found "},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    ::mkdir(path("sub").c_str(), 0755);
    // Changing attributes through the link would act on the file outside, which is why the link
    // counts as not found.
    ASSERT_EQ(::symlink(s.home().file("victim.txt").c_str(), path("link").c_str()), 0);
    for (const Case& c : cases) {
      std::string got = aide('A', {std::string(c.name) + "\n"});
      std::string want = std::string(c.name) + "\n" + c.says;
      // Only the end of the output is compared, since the prompts come before it. The min keeps
      // the start at 0 when the output is shorter than expected; otherwise the unsigned
      // subtraction would wrap and substr would throw.
      EXPECT_EQ(got.substr(got.size() - std::min(got.size(), want.size())), want) << c.name;
    }
    EXPECT_FALSE(fileAttributes(s.home().file("victim.txt"))->readOnly);
    EXPECT_FALSE(has(trapLog(), "Attributes of file"));
  });
}

TEST_F(FileCommands, RenameTakesTheCommentsAlong) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    aide('R', {"readme\n", "intro.txt\n"});
    EXPECT_FALSE(exists("README"));
    EXPECT_TRUE(exists("intro.txt"));
    ASSERT_TRUE(findFileInfo(roomDir(), "intro.txt"));
    EXPECT_EQ(findFileInfo(roomDir(), "intro.txt")->comments, "Read me first");
    // The record has to move and not be copied, or the old name would keep comments for a file
    // that is gone.
    EXPECT_FALSE(findFileInfo(roomDir(), "readme"));
    const char* report = "File readme renamed to file intro.txt in Files] by Alice";
    EXPECT_TRUE(has(trapLog(), report));
    EXPECT_EQ(lastNotice().text, report);
    expectHome();
  });
}

TEST_F(FileCommands, RenameRefusals) {
  // A new name is refused when it leaves the room, holds a wildcard or is config.vrx. ReadMe
  // clashes with README even on a disk that tells the two apart, and a file cannot be renamed to
  // its own name.
  struct Case {
    const char* from;
    const char* to;
    const char* says;
  } cases[] = {
      {"notes.txt", "../victim.txt", " \n Invalid filename."},
      {"../victim.txt", "mine.txt", " \n Invalid filename."},
      {"notes.txt", "..", " \n Invalid filename."},
      {"notes.txt", "n*.txt", " \n Invalid filename."},
      {"notes.txt", "config.vrx", " \n Invalid filename."},
      {"missing", "other", " No file missing"},
      {"notes.txt", "ReadMe", " \n File exists."},
      {"notes.txt", "notes.txt", " \n File exists."},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      std::string got = aide('R', {std::string(c.from) + "\n", std::string(c.to) + "\n"});
      // The expected text starts with the second answer, so the new name is asked for even when
      // the old one is already bad.
      std::string want = std::string(c.to) + "\n" + c.says;
      EXPECT_EQ(got.substr(got.size() - std::min(got.size(), want.size())), want)
          << c.from << " -> " << c.to;
    }
    EXPECT_TRUE(exists("notes.txt") && exists("README") && outsideIntact());
    // This is where the outside file would have landed if a rename from "../victim.txt" had been
    // worked out from the home directory.
    EXPECT_FALSE(s.home().exists("mine.txt"));
  });
}

TEST_F(FileCommands, UnlinkDeletesTheFileAndItsRecord) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::string got = aide('U', {"ReadMe\n"});
    EXPECT_FALSE(exists("README"));
    EXPECT_FALSE(exists("fileinfo.vrx")) << "its only record went with it";
    const char* report = "File ReadMe unlinked in Files] by Alice";
    EXPECT_TRUE(has(trapLog(), report));
    EXPECT_EQ(lastNotice().text, report);

    // The pair is read-only, then hidden. The read-only mark alone must stop the unlink.
    ASSERT_TRUE(setFileAttributes(path("notes.txt"), {true, false}));
    got = aide('U', {"notes.txt\n"});
    EXPECT_TRUE(has(got, "notes.txt\n \n Cannot unlink notes.txt ")) << got;
    EXPECT_TRUE(exists("notes.txt")) << "a read-only file stays";

    // Unlike rename, unlink answers a path or a dot name just as it does a missing file, with "No
    // file".
    for (const char* name : {"../victim.txt", "..", ".", "/tmp", "missing"}) {
      got = aide('U', {std::string(name) + "\n"});
      EXPECT_TRUE(has(got, std::string(name) + "\n No file " + name)) << got;
    }
    EXPECT_TRUE(outsideIntact());
    expectHome();
  });
}

TEST_F(FileCommands, MoveGoesToAnotherDirectoryRoomWithTheRecord) {
  run(kRemote, [&](Board& b) {
    makeDirectoryRoom(b, 6, "Games", "games");
    prepare(b);
    // The target holds a record for a readme that is not there. It must give way to Bob's, or the
    // moved file would show the wrong uploader.
    ASSERT_TRUE(putFileInfo(roomDir("games"), infoRecord("readme", "Old", "Stale")));
    aide('M', {"readme\n", "games\n"});
    EXPECT_FALSE(exists("README"));
    EXPECT_TRUE(exists("README", "games"));
    EXPECT_FALSE(exists("fileinfo.vrx")) << "the room's only record left with the file";
    auto moved = findFileInfo(roomDir("games"), "readme");
    ASSERT_TRUE(moved);
    // Bob comes from the record made in prepare, which shows that the record travelled with the
    // file; the stale one names Old.
    EXPECT_EQ(moved->uploader, "Bob");
    EXPECT_EQ(fileInfo("games").size(), 109u) << "the stale record was replaced";
    const char* report = "File readme moved to games in Files] by Alice";
    EXPECT_TRUE(has(trapLog(), report));
    EXPECT_EQ(lastNotice().text, report);
    expectHome();

    // A file without a record gets an empty one there.
    aide('M', {"notes.txt\n", "games\n"});
    EXPECT_TRUE(exists("notes.txt", "games"));
    ASSERT_TRUE(findFileInfo(roomDir("games"), "notes.txt"));
    EXPECT_TRUE(findFileInfo(roomDir("games"), "notes.txt")->uploader.empty());
  });
}

TEST_F(FileCommands, MoveRefusals) {
  run(kRemote, [&](Board& b) {
    makeDirectoryRoom(b, 6, "Games", "games");
    makeDirectoryRoom(b, 7, "Odd", "odd");
    ::mkdir(path(kFileInfoName, "odd").c_str(), 0755);  // no room for a record there
    ::mkdir(s.home().file("plain").c_str(), 0755);
    prepare(b);
    // Lower case here against README in the room: the move must see the clash although the disk
    // would hold both.
    addFile("readme", 5, kJuly1991, 'g', "games");
    struct Case {
      const char* source;
      const char* path;
      const char* says;
    } cases[] = {
        {"notes.txt", "nowhere", " \n Directory path invalid. \n Invalid pathname."},
        // Only the directory rooms' directories take files from a remote caller.
        {"notes.txt", "plain", " \n Invalid pathname."},
        {"notes.txt", ".", " \n Invalid pathname."},
        {"../victim.txt", "games", " \n Invalid filename."},
        {"*.txt", "games", " \n Invalid filename."},
        {"missing", "games", " No file missing"},
        {"README", "games", " \n File exists."},
        {"notes.txt", "odd", " \n Not a Varnox directory! "},
        {"notes.txt", "files", " \n File exists."},
    };
    // The wanted text begins with the target, so both prompts are answered before any refusal.
    // Moving to "files", the room's own directory, fails because the file is already there.
    for (const Case& c : cases) {
      std::string got = aide('M', {std::string(c.source) + "\n", std::string(c.path) + "\n"});
      std::string want = std::string(c.path) + "\n" + c.says;
      EXPECT_EQ(got.substr(got.size() - std::min(got.size(), want.size())), want)
          << c.source << " -> " << c.path;
      // Checked inside the loop because the refusals come at different stages, and each way out
      // has to restore the directory.
      expectHome();
    }
    // The "odd" case matters most here: its record cannot be written because a directory has taken
    // the name, and notes.txt must still be in its room afterwards.
    EXPECT_TRUE(exists("notes.txt") && exists("README") && outsideIntact());
    EXPECT_EQ(fileInfo("games"), "") << "nothing was recorded there";
    EXPECT_FALSE(has(trapLog(), " moved to "));
  });
}

TEST_F(FileCommands, AtTheConsoleAFileMayGoToAnyDirectory) {
  run(kConsole, [&](Board& b) {
    ::mkdir(s.home().file("plain").c_str(), 0755);
    prepare(b);
    aide('M', {"notes.txt\n", "plain\n"});
    // The remote caller was refused this same target in the test above; at the console it need not
    // belong to a directory room, and a record is started there.
    EXPECT_TRUE(exists("notes.txt", "plain"));
    EXPECT_TRUE(findFileInfo(roomDir("plain"), "notes.txt"));
  });
}

TEST_F(FileCommands, SetFileInfoKeepsTheUploader) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    aide('S', {"README\n", "Updated words\n"});
    auto known = findFileInfo(roomDir(), "readme");
    ASSERT_TRUE(known);
    // Alice changes the words only; the file stays credited to Bob.
    EXPECT_EQ(known->uploader, "Bob");
    EXPECT_EQ(known->comments, "Updated words");
    EXPECT_TRUE(has(trapLog(), "File info changed for file README by Alice"));

    aide('S', {"notes.txt\n", "Short notes\n"});
    auto fresh = findFileInfo(roomDir(), "notes.txt");
    ASSERT_TRUE(fresh);
    // With no record to keep, the one who writes the comment is entered as uploader.
    EXPECT_EQ(fresh->uploader, "Alice");
    EXPECT_EQ(fresh->comments, "Short notes");

    // No comment: nothing changes.
    std::string before = fileInfo();
    aide('S', {"notes.txt\n", "\n"});
    EXPECT_EQ(fileInfo(), before);
    // fileinfo.vrx does exist at this point, yet it is refused like a missing file, so it can
    // never get a record about itself.
    for (const char* name : {"missing", "../victim.txt", "fileinfo.vrx"}) {
      std::string got = aide('S', {std::string(name) + "\n"});
      EXPECT_TRUE(has(got, std::string(name) + "\n \n No file " + name + ". \n ")) << got;
    }
    EXPECT_EQ(fileInfo(), before);
  });
}

TEST_F(FileCommands, FileSetAsksForTheFilesWithoutComments) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    addFile("games.zip", 2048);
    int notices = lastNotice().room;
    std::string before = lastNotice().text;
    // The files without a record are asked about in order of name: the first answer goes to
    // games.zip, the bare Enter to notes.txt. readme has a record from prepare and is passed over.
    std::string got = aide('F', {"Three games\n", "\n"});
    EXPECT_TRUE(has(got, "games.zip       2048 91Jul10")) << got;
    EXPECT_TRUE(has(got, "notes.txt        100 91Jul10")) << got;
    EXPECT_FALSE(has(got, "readme ")) << got;
    auto games = findFileInfo(roomDir(), "games.zip");
    ASSERT_TRUE(games);
    EXPECT_EQ(games->uploader, "Alice");
    EXPECT_EQ(games->comments, "Three games");
    // A bare Enter still makes a record here, unlike in the single-file function, which changes
    // nothing. That is why the second round has nothing left to ask.
    ASSERT_TRUE(findFileInfo(roomDir(), "notes.txt"));
    EXPECT_TRUE(has(trapLog(), "Batch upload of games.zip in room Files]"));
    EXPECT_TRUE(has(trapLog(), "Batch upload of notes.txt in room Files]"));
    EXPECT_EQ(lastNotice().room, notices);
    EXPECT_EQ(lastNotice().text, before) << "no notice for the aides";
    // Everything is on record now: nothing more is asked.
    got = aide('F', {});
    EXPECT_FALSE(has(got, "comments")) << got;
    expectHome();
  });
}

TEST_F(FileCommands, TheSysopUnlinksByPatternAndResets) {
  run(kRemote, [&](Board& b) {
    prepare(b, "Sam");
    addFile("a.txt", 1);
    addFile("b.txt", 1);
    addFile("kept.txt", 1);
    ASSERT_TRUE(setFileAttributes(path("kept.txt"), {true, false}));
    addFile("secret.txt", 1);
    ASSERT_TRUE(setFileAttributes(path("secret.txt"), {false, true}));
    // b.txt is left without a record on purpose, so the unlink meets matching files both with and
    // without one.
    for (const char* name : {"a.txt", "kept.txt", "secret.txt"})
      ASSERT_TRUE(putFileInfo(roomDir(), infoRecord(name, "", "")));
    std::string got = command(unlinkPatternCommand, {"*.txt\n"});
    // Five names match *.txt, but kept.txt is read-only and secret.txt hidden, which leaves a.txt,
    // b.txt and notes.txt: three.
    EXPECT_TRUE(has(got, "*.txt\n\n(3) file(s) unlinked\n")) << got;
    EXPECT_FALSE(exists("a.txt") || exists("b.txt") || exists("notes.txt"));
    EXPECT_TRUE(exists("kept.txt") && exists("secret.txt") && exists("README"));
    EXPECT_TRUE(has(trapLog(), "File(s) *.txt unlinked in room Files]"));
    // The records of what is left stay.
    std::vector<std::string> left;
    std::vector<FileInfoRecord> records = readFileInfo(roomDir()).value();
    for (const FileInfoRecord& r : records) left.push_back(r.name.str());
    // Only the record of a.txt is gone; the others keep their order, with readme first because
    // prepare entered it before the rest.
    EXPECT_EQ(left, (std::vector<std::string>{"readme", "kept.txt", "secret.txt"}));

    got = command(unlinkPatternCommand, {"../*\n"});
    // From the room's directory this pattern would match victim.txt, so a count of 0 shows that
    // the pattern is held to the room.
    EXPECT_TRUE(has(got, "(0) file(s) unlinked")) << got;
    EXPECT_TRUE(outsideIntact());

    // The file is removed behind the board's back, so its record is left over; the reset has to
    // drop it while keeping those whose files are still there.
    std::remove(path("README").c_str());
    command(resetInfoCommand, {});
    EXPECT_FALSE(findFileInfo(roomDir(), "readme"));
    EXPECT_TRUE(findFileInfo(roomDir(), "secret.txt")) << "hidden files keep theirs";
    expectHome();
  });
}

}  // namespace
}  // namespace varx::test
