// The directory listing and the information listing of a directory room,
// byte for byte as the caller sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>

#include "files/file_info.h"
#include "files/file_listings.h"
#include "main/commands.h"
#include "platform/files.h"
#include "support/files_fixture.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

// Fills one directory room with files of known size and date, answers the pattern prompt of a
// listing function and compares the whole text sent to the caller. Dates, line speed and names are
// fixed by the fixture so that the expected texts can be written out in full; only the free disk
// space has to be masked. The information listing draws on the records in fileinfo.vrx and falls
// back to the directory listing when that file is missing, so the order in which a test adds and
// drops records matters.
class Listings : public FilesRoom {
 protected:
  // The room's files: two to list, and what no listing shows.
  void fillRoom(Board& b) {
    // The room has to exist before files can be put in its directory, and the caller enters it
    // last, when the files are in place.
    makeDirectoryRoom(b);
    addFile("README", 1800);
    addFile("Notes.TXT", 14400, kJuly1991 + 400 * 86400 + 3);  // 1992-08-13 08:40:17
    addFile(".profile", 10);
    addFile("hidden.txt", 10);
    // The pair is read-only, then hidden: this file is hidden but could be written.
    ASSERT_TRUE(setFileAttributes(path("hidden.txt"), {false, true}));
    ::mkdir(path("sub.dir").c_str(), 0755);
    loginAs("Bob");
    getRoom(b, 5);
    b.devices.modem.speedIndex = 2;  // 2400 bit/s: 14400 bytes a minute
  }
  // What `list` sent after the pattern `answer`, with the free bytes of
  // the disk, which no test can know, as "#".
  std::string listing(const std::string& answer, void (*list)(Board&, bool), bool verbose) {
    // The answer is queued before the function runs because the listing asks for its pattern
    // first. An empty answer is a bare Enter and lists every file that may be shown.
    keys({answer + "\n"});
    list(s.board(), verbose);
    return std::regex_replace(sent(), std::regex("\\d+ bytes free"), "# bytes free");
  }
};

TEST_F(Listings, BriefAndVerboseDirectory) {
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    EXPECT_EQ(listing("", listDirectory, false), ": \n\nnotes.txt    readme       ");
    // At 14400 bytes a minute, notes.txt takes 14400 / 14400 = 1.00 minutes; readme takes 1800 /
    // 14400 = 0.125, shown as 0.12. Names come out in lower case and sorted, whatever their case
    // on disk.
    EXPECT_EQ(listing("", listDirectory, true),
              ": \n \n"
              " Filename     Date      Size   D/L Time\n"
              " notes.txt    92Aug13   14400      1.00 \n"
              " readme       91Jul10    1800      0.12 \n"
              "        2 Files    # bytes free");
    EXPECT_EQ(listing("n*", listDirectory, true),
              ": n*\n \n"
              " Filename     Date      Size   D/L Time\n"
              " notes.txt    92Aug13   14400      1.00 \n"
              "        1 File    # bytes free");
    EXPECT_EQ(listing("*.zip", listDirectory, true), ": *.zip\n \n No file *.zip");
    // Back home after every listing.
    char here[4096];
    EXPECT_EQ(std::string(::getcwd(here, sizeof here)), b.settings.homeDir);
  });
}

TEST_F(Listings, PatternsPickFromTheRoomsFilesOnly) {
  // A pattern is matched without regard to case, and [!m-o] takes what [m-o] leaves. Hidden files
  // and fileinfo.vrx are not found even by their exact names, and a pattern with a path finds
  // nothing outside the room.
  struct Case {
    const char* pattern;
    const char* shows;
  } cases[] = {
      {"*.*", "\nnotes.txt    readme       "},
      {"*.", "\nreadme       "},  // a name without '.' has an empty extension
      {"R*", "\nreadme       "},
      {"*.t?t", "\nnotes.txt    "},
      {"[m-o]*", "\nnotes.txt    "},
      {"[!m-o]*", "\nreadme       "},
      {"hidden.txt", " \n No file hidden.txt"},
      {"fileinfo.vrx", " \n No file fileinfo.vrx"},
      {"../*", " \n No file ../*"},
      {"/etc/*", " \n No file /etc/*"},
  };
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    // This creates fileinfo.vrx; without it the case that asks for that name would pass simply
    // because there is no such file.
    ASSERT_TRUE(putFileInfo(roomDir(), infoRecord("readme", "Bob", "Read me")));
    for (const Case& c : cases) {
      EXPECT_EQ(listing(c.pattern, listDirectory, false),
                ": " + std::string(c.pattern) + "\n" + c.shows)
          << c.pattern;
    }
  });
}

TEST_F(Listings, ACallerWhoStopsGetsNoTotal) {
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    for (int i = 0; i < 20; ++i) addFile(numbered("f", 10 + i), 100);
    b.caller.session.screenLines = 5;
    // Enter answers the pattern prompt and S the pause when the five-line screen is full. The
    // checks take f12 as shown and f14 as not, leaving f13 open, so they do not depend on the
    // exact line of the pause.
    keys({"\n", "S"});
    listDirectory(b, true);
    std::string got = sent();
    EXPECT_TRUE(has(got, " f12 ")) << got;
    EXPECT_FALSE(has(got, " f14 ")) << got;
    EXPECT_FALSE(has(got, "bytes free")) << got;
  });
}

TEST_F(Listings, InformationBriefAndVerbose) {
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    // Without fileinfo.vrx: the directory listing.
    EXPECT_EQ(listing("", listFileInfo, false), ": \n\nnotes.txt    readme       ");
    ASSERT_TRUE(putFileInfo(roomDir(), infoRecord("README", "Alice", "Start here")));
    // One record is enough to switch to the information layout. notes.txt has none and is still
    // listed, with its comment left blank.
    EXPECT_EQ(listing("", listFileInfo, false),
              ": \n"
              "Filename        Size  Comments\n"
              "notes.txt      14400  \n"
              "readme          1800  Start here");
    // The time of notes.txt was set to 08:40:17 but reads 08:40:16, since DOS file times count
    // seconds in steps of two. The 14 of readme is even and stays.
    EXPECT_EQ(listing("", listFileInfo, true),
              ": \n"
              "\n"
              " Filename:     notes.txt\n"
              " Size:         14400 (1.00 minutes to download)\n"
              " When:         92Aug13 08:40:16\n"
              " Uploaded By:  \n"
              " Comments:     \n"
              "\n"
              " Filename:     readme\n"
              " Size:         1800 (0.12 minutes to download)\n"
              " When:         91Jul10 08:40:14\n"
              " Uploaded By:  Alice\n"
              " Comments:     Start here");
    EXPECT_EQ(listing("*.zip", listFileInfo, false), ": *.zip\n \n No file *.zip");
    // The last record gone, the file goes, and the plain listing is back.
    ASSERT_TRUE(dropFileInfo(roomDir(), "readme"));
    EXPECT_FALSE(exists("fileinfo.vrx"));
    // The fallback keeps the verbose flag: the verbose information listing turns into the verbose
    // directory, not the brief one.
    EXPECT_EQ(listing("", listFileInfo, true),
              ": \n \n"
              " Filename     Date      Size   D/L Time\n"
              " notes.txt    92Aug13   14400      1.00 \n"
              " readme       91Jul10    1800      0.12 \n"
              "        2 Files    # bytes free");
  });
}

TEST_F(Listings, TheReadCommandReachesEachListing) {
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    // Thirty letters x are no ZIP archive, so the Z case ends in the message about the missing end
    // record.
    addFileWith("games.zip", std::string(30, 'x'));
    struct Case {
      const char* keys;
      const char* shows;
    } cases[] = {
        {"VD", "Read Verbose Directory: \n \n Filename     Date      Size   D/L Time\n"},
        {"D", "Read Directory: \n\ngames.zip    notes.txt    readme       "},
        {"I", "Read Info file(s): \n\ngames.zip    notes.txt    readme       "},
        {"Z", "Read ZIP-file(s): \n\n Contents of: games.zip\n Can't find End"},
    };
    for (const Case& c : cases) {
      std::vector<std::string> batches;
      // Each key goes in as a batch of its own, as if typed singly, and the Enter after them
      // answers the pattern prompt.
      for (const char* k = c.keys; *k != 0; ++k) batches.push_back(std::string(1, *k));
      batches.push_back("\n");
      keys(batches);
      dispatchCommand(b, true, 'R');
      std::string got = sent();
      // Only the opening of each listing is compared, which is enough to tell which function the
      // keys reached.
      EXPECT_TRUE(has(got, c.shows)) << c.keys << "\n" << got;
    }
  });
}

TEST_F(Listings, ARoomWithoutADirectoryListsNothing) {
  run(kRemote, [&](Board& b) {
    fillRoom(b);
    setRoom(b, 5, [](RoomRecord& r) { r.dirPath = ""; });
    EXPECT_EQ(listing("", listDirectory, false), ": \n \n Directory path invalid.");
    setRoom(b, 5, [](RoomRecord& r) { r.dirPath = "gone"; });
    EXPECT_EQ(listing("", listFileInfo, false), ": \n \n Directory path invalid.");
    // For a path that leads nowhere the caller sees just the short message, while the aides get a
    // notice that names the path.
    EXPECT_EQ(lastNotice().room, kAideSlot);
    EXPECT_TRUE(has(lastNotice().text, "Invalid directory 'gone'")) << lastNotice().text;
  });
}

}  // namespace
}  // namespace varx::test
