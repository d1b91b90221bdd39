// The Download and Upload commands with the protocol program played by the
// test: the refusals, the protocol key, the names and size lines, what an
// upload may leave in the room, the charge and the log-off countdown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "clock/accounting.h"
#include "device/modem.h"
#include "device/trap.h"
#include "files/directory_room.h"
#include "store/file_dir.h"
#include "transfers_fixture.h"

namespace varx::test {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

class TransferCommands : public TransferTest {
 protected:
  // The words after the program's own.
  Words arguments(std::size_t run = 0) {
    Words argv = runs().at(run);
    return Words(argv.begin() + 1, argv.end());
  }
  bool leftovers() {
    for (const auto& entry : fs::directory_iterator(roomDir()))
      if (entry.path().filename().string().rfind(".upload-", 0) == 0) return true;
    return false;
  }
  void restoreRoom(Board& b) {
    setRoom(b, 5, [](RoomRecord& r) {
      r.flags = RoomFlags{};
      r.flags.inUse = r.flags.publicRoom = r.flags.directory = true;
    });
    b.caller.flags.loggedIn = 1;
    b.settings.config.readOk = b.settings.config.enterOk = 1;
    b.caller.session.expert = true;
  }
};

TEST(TransferTemplates, BatchFilesAreOneWordEach) {
  // Three shapes of name: one with a space, one that looks like an option, and a plain one.
  const WordList files{'f', {"a b", "-rf", "c"}};
  ProgramCommand command = commandFromTemplate("sz -q %f", "f", {""}, "f", files);
  // A %f that stands alone becomes one word for each file. The name with a leading dash gets ./ in
  // front so the program takes it for a path.
  EXPECT_EQ(command.words, (Words{"sz", "-q", "a b", "./-rf", "c"}));
  // The text form is only the names joined with spaces, so the word boundaries are lost and no ./
  // is added.
  EXPECT_EQ(command.text, "sz -q a b -rf c");
  // With no files, %f disappears; it must not leave an empty argument behind.
  EXPECT_EQ(commandFromTemplate("rz -q %f", "f", {""}, "f", WordList{'f', {}}).words,
            (Words{"rz", "-q"}));
  // Inside a longer word the names are joined into that one word. It already begins with --in=, so
  // -rf needs no ./ there.
  EXPECT_EQ(commandFromTemplate("x --in=%f", "f", {""}, "f", files).words,
            (Words{"x", "--in=a b -rf c"}));
  // Through a real shell too, each file is one argument and never an option.
  TempHome home;
  // The doubled percent reaches printf as a single one. printf repeats its format for each
  // argument, so three separate files give three bracketed names, while a name split at its space
  // would give four.
  ProgramCommand shell = commandFromTemplate("$printf '<%%s>' %f > out.txt", "f", {""}, "f", files);
  // std::system starts a shell of its own, so the line is quoted to reach the inner shell as one
  // argument. out.txt is relative and is read back through home, so this relies on the temporary
  // home being the current directory.
  ASSERT_EQ(std::system(("/bin/sh -c " + shellQuote(shell.shellLine)).c_str()), 0);
  EXPECT_EQ(home.read("out.txt"), "<a b><./-rf><c>");
}

TEST_F(TransferCommands, TemplateLettersAndAProgramNeverTakenFromTheRoom) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    // A caller's file named like the protocol program.
    s.home().write("files/sz", "#!/bin/sh\ntouch owned\n");
    ::chmod(path("sz").c_str(), 0755);
    ASSERT_TRUE(enterRoomDirectory(b));
    ProgramCommand command = transferCommand(b, "?sz %p %s %a %n %x 100%% %f", {"readme"});
    returnHome(b);
    EXPECT_TRUE(command.options.noDoorFiles);
    ASSERT_FALSE(command.words.empty());
    EXPECT_TRUE(fs::path(command.words[0]).is_absolute()) << command.words[0];
    EXPECT_NE(fs::path(command.words[0]).parent_path(), fs::canonical(roomDir()));
    EXPECT_EQ(fs::path(command.words[0]).filename(), "sz");
    EXPECT_EQ(Words(command.words.begin() + 1, command.words.end()),
              (Words{std::to_string(b.settings.config.mData),
                     std::to_string(speedOfIndex(b.devices.modem.speedIndex)),
                     b.settings.config.application.str(), "Bob", "(NULL)", "100%", "readme"}));
  });
}

TEST_F(TransferCommands, RefusalsComeBeforeAnyQuestion) {
  struct Case {
    const char* what;
    void (*command)(Board&);
    std::function<void(Board&)> set;
    const char* says;
  };
  auto ownedBy7 = [](Board& b, bool download) {
    setRoom(b, 5, [&](RoomRecord& r) {
      (download ? r.flags.downloadOnly : r.flags.uploadOnly) = true;
      r.flags.groupOnly = true;
      r.groupNumber = 7;
    });
  };
  const Case cases[] = {
      {"download not logged in", downloadCommand,
       [](Board& b) { b.caller.flags.loggedIn = 0, b.settings.config.readOk = 0; },
       "Download  \n --Must log in to download. \n "},
      {"download in an upload-only room", downloadCommand, [&](Board& b) { ownedBy7(b, false); },
       "Download  \n --Room is upload only. \n "},
      {"upload in a download-only room", uploadCommand, [&](Board& b) { ownedBy7(b, true); },
       "Upload  \n \n  --Room is download only. \n "},
      {"upload not logged in", uploadCommand,
       [](Board& b) { b.caller.flags.loggedIn = 0, b.settings.config.enterOk = 0; },
       "Upload  \n \n  --Must log in to upload. \n "},
      {"download outside a directory room", downloadCommand,
       [](Board& b) {
         setRoom(b, 5, [](RoomRecord& r) { r.flags.directory = false; });
         b.caller.session.expert = false;
       },
       "Download  \n Not a directory room."},
      {"upload outside a directory room, expert", uploadCommand,
       [](Board& b) { setRoom(b, 5, [](RoomRecord& r) { r.flags.directory = false; }); },
       "Upload ? "},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      restoreRoom(b);
      c.set(b);
      // No keys: a command that went on would find the caller gone.
      EXPECT_EQ(command(c.command, {}), c.says) << c.what;
    }
    // Without an owning group the upload-only flag stops no download.
    restoreRoom(b);
    setRoom(b, 5, [](RoomRecord& r) { r.flags.uploadOnly = true; });
    EXPECT_TRUE(has(command(downloadCommand, {"?"}), " .DZ>modem")) << "upload-only, no group";
    EXPECT_TRUE(runs().empty());
  });
}

TEST_F(TransferCommands, TheProtocolKeyPicksListsOrRefuses) {
  ProtocolEntry copy;
  copy.name = "Copy to floppy";
  copy.netConsole = true;
  copy.sendCommand = "cp %f /mnt/floppy";
  run(kRemote, [&](Board& b) {
    prepare(b, "Sam");  // the sysop, on a modem
    b.settings.external.protocols.push_back(copy);
    const std::string list = "\n\n .DX>modem \n .DY>modem \n .DZ>modem \n .D?> -- this list \n";
    EXPECT_EQ(command(downloadCommand, {"?"}), "Download ?" + list);
    EXPECT_EQ(command(downloadCommand, {"c"}), "Download c\nProtocol is console or network only");
    EXPECT_EQ(command(downloadCommand, {"q"}), "Download q ?");
    b.caller.session.expert = false;
    std::string got = command(uploadCommand, {"q"});
    EXPECT_TRUE(has(got, "q ?\n\n .UX>modem \n")) << got;
    EXPECT_FALSE(has(got, ".UC>")) << got;
    // Either case picks; the name replaces the key.
    EXPECT_TRUE(has(command(downloadCommand, {"Z"}), "Download Zmodem\n"));
    EXPECT_TRUE(runs().empty());
  });
  run(kConsole, [&](Board& b) {
    prepare(b, "Sam");
    EXPECT_TRUE(protocolAllowed(b, copy));
  });
}

// No protocol program can reach a browser: a web caller is told so at once.
TEST_F(TransferCommands, AWebCallerIsToldNoTransfersBeforeAnyProtocol) {
  run(kRemote, [&](Board& b) {
    prepare(b, "Sam");
    s.line().facts.kind = CallKind::kWeb;
    const std::string refused = "--No file transfers from a web browser: call by telnet or SSH.";
    for (auto which : {downloadCommand, uploadCommand}) {
      std::string got = command(which, {"z"});
      EXPECT_TRUE(has(got, refused)) << got;
      EXPECT_FALSE(has(got, "Zmodem")) << got;
    }
    EXPECT_TRUE(runs().empty());
  });
}

TEST_F(TransferCommands, BatchDownloadShowsEachNamedFileAndSendsThemAll) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    addFile("c1.zip", 1024);
    addFile("C2.ZIP", 10);
    b.devices.modem.speedIndex = 0;  // 1800 bytes a minute
    b.caller.session.expert = false;
    std::string got = command(downloadCommand, {"z", "readme NOTES.TXT c?.zip\n", "n", "y"});
    EXPECT_TRUE(has(got, "Start the download on your side now.")) << got;
    EXPECT_TRUE(has(got,
                    "\nreadme: \nFile Size: 2 blocks, 1800 bytes\nTransfer Time: 1 minutes\n"
                    "\nNOTES.TXT: \nFile Size: 1 block, 100 bytes\nTransfer Time: 0 minutes\n"))
        << got;
    EXPECT_FALSE(has(got, "c1.zip")) << got;
    ASSERT_EQ(runs().size(), 1u);
    // The names as they are on disk, each a word of its own; the program is
    // never one of the room's files.
    EXPECT_EQ(arguments(), (Words{"-q", "-b", "README", "notes.txt", "c1.zip", "C2.ZIP"}));
    EXPECT_EQ(fs::path(runs()[0][0]).filename(), "sz");
    EXPECT_EQ(fs::path(ranIn), fs::canonical(roomDir()));
    EXPECT_EQ(programs->requests[0].channel, ChildChannel::kSocketPair);
    EXPECT_TRUE(has(trapLog(), "Zmodem download of file readme NOTES.TXT c?.zip in room Files]"));
    EXPECT_EQ(currentDir(), b.settings.homeDir);
  });
}

TEST_F(TransferCommands, DownloadNamesThatFailEndTheCommandBeforeAnyTransfer) {
  struct Case {
    const char* key;
    const char* answer;
    const char* says;
  } cases[] = {
      {"z", "readme nothere", "\n No file nothere"}, {"z", "../README", "\n No file ../README"},
      {"z", "*.none", "\n No file *.none"},          {"x", "*.txt", "\n Not a batch protocol"},
      {"x", "nothere", "\n No file nothere"},        {"x", "read me", "\n No file read me"},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      std::string got = command(downloadCommand, {c.key, std::string(c.answer) + "\n"});
      EXPECT_TRUE(has(got, c.says)) << c.answer << ": " << got;
      EXPECT_FALSE(has(got, "Ready for file transfer")) << c.answer;
      EXPECT_EQ(currentDir(), b.settings.homeDir);
    }
    // No to the last question ends it too.
    command(downloadCommand, {"x", "readme\n", "n", "n"});
    EXPECT_TRUE(runs().empty());
  });
}

TEST_F(TransferCommands, SizeLinesCountBlocksAndBytes) {
  struct Case {
    int block;
    std::size_t size;
    const char* line;
  } cases[] = {
      {0, 1, "\nFile Size: 1 byte\n"},
      {0, 128, "\nFile Size: 128 bytes\n"},
      {128, 1, "\nFile Size: 1 block, 1 byte\n"},
      {128, 128, "\nFile Size: 2 blocks, 128 bytes\n"},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      addFile("sized.bin", c.size);
      b.settings.external.protocols[0].block = static_cast<std::uint16_t>(c.block);
      std::string got = command(downloadCommand, {"x", "sized.bin\n", "n", "n"});
      EXPECT_TRUE(has(got, c.line)) << c.line << got;
    }
  });
}

TEST_F(TransferCommands, SingleUploadKeepsOnlyTheNamedFileUnderItsName) {
  program = [](const ProgramRequest& request, ProgramResult&) {
    writeHere(request.argv.back(), "payload");
    writeHere("stray.exe", "not asked for");
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::uint32_t before = newestMessage();
    std::string got = command(uploadCommand, {"x", "New.Txt\n", "a fine file\n", "n", "y"});
    EXPECT_FALSE(has(got, "Start the upload")) << "an expert sees no blurb";
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].back(), "New.Txt");
    // The program wrote into a place of its own inside the room.
    EXPECT_EQ(fs::path(ranIn).parent_path(), fs::canonical(roomDir()));
    EXPECT_NE(fs::path(ranIn), fs::canonical(roomDir()));
    EXPECT_EQ(s.home().read("files/New.Txt"), "payload");
    EXPECT_EQ(fs::status(path("New.Txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_FALSE(exists("stray.exe"));
    EXPECT_FALSE(leftovers());
    std::optional<FileInfoRecord> record = findFileInfo(roomDir(), "new.txt");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uploader.view(), "Bob");
    EXPECT_EQ(record->comments.view(), "a fine file");
    EXPECT_EQ(newestMessage(), before + 1);
    EXPECT_EQ(lastNotice().text, "New.Txt uploaded by Bob\n Comments: a fine file");
    EXPECT_EQ(lastNotice().room, 5);
    EXPECT_TRUE(has(trapLog(), "Xmodem upload of file New.Txt in room Files]"));
    // The file there before got its empty record ahead of the transfer.
    EXPECT_TRUE(findFileInfo(roomDir(), "notes.txt"));
    EXPECT_EQ(currentDir(), b.settings.homeDir);
  });
}

TEST_F(TransferCommands, SingleUploadRefusesNamesBeforeAnyTransfer) {
  // Names clash without regard to case, so readme collides with README. The wildcard is turned
  // away without a message, hence its empty text.
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"readme", "\n File exists."},
      {"NOTES.TXT", "\n File exists."},
      {"../escape", "\n Invalid filename."},
      {"two words", "\n Invalid filename."},
      {"fileinfo.vrx", "\n Invalid filename."},
      {"*.txt", ""},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    for (const Case& c : cases) {
      std::string got = command(uploadCommand, {"x", std::string(c.name) + "\n"});
      EXPECT_TRUE(has(got, c.says)) << c.name << got;
      // An empty text is found in any output, so this line is what checks that the wildcard, and a
      // name that merely exists, are not called invalid.
      EXPECT_FALSE(has(got, "Invalid") && !has(c.says, "Invalid")) << c.name;
      // The comment is the next thing asked, so its absence shows the command ended at the name.
      EXPECT_FALSE(has(got, "comments")) << c.name;
    }
    EXPECT_TRUE(runs().empty());
  });
}

TEST_F(TransferCommands, BatchUploadNeverReplacesOrEscapes) {
  // One good file among four that must be dropped: a name already in the room in another case, a
  // hidden file, a symbolic link and a directory.
  program = [](const ProgramRequest&, ProgramResult&) {
    writeHere("fresh.bin", "new bytes");
    writeHere("readme", "replaced!");
    writeHere(".profile", "hidden");
    ::symlink("../../victim.txt", "link.txt");
    ::mkdir("sub", 0755);
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    // The link is made in the upload's own directory inside files, so ../../ leads from there to
    // this file in the home.
    s.home().write("victim.txt", "outside");
    // One comment is enough, because only fresh.bin is kept and the dropped entries must not be
    // asked about.
    std::string got = command(uploadCommand, {"z", "y", "brand new\n"});
    EXPECT_EQ(s.home().read("files/README"), std::string(1800, 'x'));
    EXPECT_EQ(s.home().read("files/fresh.bin"), "new bytes");
    EXPECT_EQ(s.home().read("victim.txt"), "outside");
    for (const char* name : {".profile", "link.txt", "sub"}) {
      EXPECT_FALSE(exists(name)) << name;
      EXPECT_TRUE(has(got, std::string("\n ") + name + " not kept: invalid filename.")) << got;
    }
    EXPECT_TRUE(has(got, "\n readme not kept: file exists.")) << got;
    EXPECT_FALSE(leftovers());
    // Only the new file is asked about; the one that was there has an
    // empty record.
    EXPECT_EQ(findFileInfo(roomDir(), "notes.txt")->uploader.view(), "");
    EXPECT_EQ(findFileInfo(roomDir(), "fresh.bin")->comments.view(), "brand new");
    EXPECT_EQ(lastNotice().text, "Batch upload by Bob\n fresh.bin: brand new\n");
    EXPECT_TRUE(has(trapLog(), "Zmodem file upload in room Files]"));
    EXPECT_FALSE(has(got, "Hang up after file transfer"));
  });
}

// A caller who hangs up at the comments question still leaves every new
// file recorded, with an empty comment, and the notice posted.
TEST_F(TransferCommands, AHangUpAtTheCommentsStillRecordsTheFiles) {
  program = [](const ProgramRequest&, ProgramResult&) {
    writeHere("first.bin", "one");
    writeHere("second.bin", "two");
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    hangUpAtEnd = true;
    std::string got = command(uploadCommand, {"z", "y"});
    EXPECT_TRUE(has(got, "comments")) << got;
    for (const char* name : {"first.bin", "second.bin"}) {
      std::optional<FileInfoRecord> record = findFileInfo(roomDir(), name);
      ASSERT_TRUE(record) << name;
      EXPECT_EQ(record->uploader.view(), "Bob") << name;
      EXPECT_EQ(record->comments.view(), "") << name;
      EXPECT_TRUE(has(trapLog(), std::string("Batch upload of ") + name + " in room Files]"));
    }
    EXPECT_EQ(lastNotice().text, "Batch upload by Bob\n first.bin\n second.bin\n");
  });
}

TEST_F(TransferCommands, BatchUploadThatBringsNothingPostsNothing) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::uint32_t before = newestMessage();
    command(uploadCommand, {"z", "y"});
    EXPECT_EQ(runs().size(), 1u);
    // A batch upload passes no file names; the sender supplies them during the transfer.
    EXPECT_EQ(arguments(), (Words{"-q", "-b", "-R", "-R", "-p"}));
    EXPECT_EQ(newestMessage(), before);
    // The file that was already there still gets its empty record, even though nothing arrived.
    std::optional<FileInfoRecord> old = findFileInfo(roomDir(), "notes.txt");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->uploader.view(), "");
    EXPECT_TRUE(has(trapLog(), "Zmodem file upload in room Files]"));
  });
}

TEST_F(TransferCommands, AnUploadThatDidNotEndWellLeavesNothing) {
  struct Case {
    const char* what;
    const char* key;
    std::function<void(ProgramResult&)> end;
  } cases[] = {
      {"batch, failed", "z", [](ProgramResult& r) { r.status = 1; }},
      {"single, failed", "x", [](ProgramResult& r) { r.status = 128; }},
      {"batch, killed", "z", [](ProgramResult& r) { r.end = ProgramEnd::kSignalled; }},
      {"batch, carrier lost", "z",
       [this](ProgramResult& r) {
         r.carrierLost = r.stopped = true;
         r.end = ProgramEnd::kSignalled;
         s.line().dcd = false;
       }},
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    // The lost carrier comes last: the call is over after it.
    for (const Case& c : cases) {
      program = [&](const ProgramRequest&, ProgramResult& result) {
        writeHere("half.bin", "half of it");
        c.end(result);
      };
      std::uint32_t before = newestMessage();
      if (c.key[0] == 'x')
        keys({c.key, "half.bin\n", "\n", "n", "y"});
      else
        keys({c.key, "y"});
      uploadCommand(b);
      std::string got = sent();
      EXPECT_FALSE(exists("half.bin")) << c.what;
      EXPECT_FALSE(leftovers()) << c.what;
      EXPECT_FALSE(findFileInfo(roomDir(), "half.bin")) << c.what;
      EXPECT_EQ(newestMessage(), before) << c.what;
      if (!b.caller.flags.carrierLost) {
        EXPECT_TRUE(has(got, "\n Upload not completed; no file kept.")) << c.what << got;
      }
      EXPECT_EQ(currentDir(), b.settings.homeDir);
    }
    EXPECT_TRUE(b.caller.flags.carrierLost);
  });
}

TEST_F(TransferCommands, TheTransferTimeIsChargedAndAFailedUploadEarnsNothing) {
  int minutes = 2;
  bool fail = false;
  program = [&](const ProgramRequest& request, ProgramResult& result) {
    s.clock().advance(minutes * 60000);
    if (request.argv[0].find("rx") != std::string::npos) writeHere(request.argv.back(), "up");
    if (fail) result.status = 1;
  };
  run(kRemote, [&](Board& b) {
    prepare(b);
    b.settings.config.accounting = 1;
    b.caller.logBuf.noAccounting = false;
    b.caller.accounting.freeTime = false;
    b.caller.accounting.rules.downloadMultiplier = -1.0f;
    b.caller.accounting.rules.uploadMultiplier = 1.0f;
    b.caller.logBuf.balance = 30.0f;
    std::string got = command(downloadCommand, {"z", "readme\n", "n", "y"});
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 28.0f);
    EXPECT_TRUE(has(got, " Your transfer took 2.00 minutes. You have been charged 2.00 ")) << got;

    fail = true;
    command(uploadCommand, {"x", "up.bin\n", "\n", "n", "y"});
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 28.0f);

    fail = false;
    minutes = 1;
    got = command(uploadCommand, {"x", "up.bin\n", "\n", "n", "y"});
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 29.0f);
    EXPECT_TRUE(has(got, "You have been credited 2.00 ")) << got;

    // Free time is not charged.
    b.caller.accounting.freeTime = true;
    command(downloadCommand, {"z", "readme\n", "n", "y"});
    EXPECT_FLOAT_EQ(b.caller.logBuf.balance, 29.0f);
  });
}

TEST_F(TransferCommands, HangingUpAfterTheTransferCountsDownAndEscStopsIt) {
  run(kRemote, [&](Board& b) {
    prepare(b);
    std::string got = command(downloadCommand, {"z", "readme\n", "y", "y", "a", "\x1b"});
    EXPECT_TRUE(has(got, " \n Countdown to logoff, ESC to abort. \n 10\a . 9 . 8 Aborted! "))
        << got;
    EXPECT_TRUE(b.caller.flags.loggedIn);

    std::vector<std::string> answers = {"z", "readme\n", "y", "y"};
    for (int i = 0; i < 20; ++i) answers.push_back("a");  // typed and ignored
    int drops = s.line().dtrDrops;
    got = command(downloadCommand, answers);
    EXPECT_TRUE(has(got, " 10\a . 9 . 8 . 7 . 6 . 5 . 4 . 3 . 2 . 1 \n logoff!\a \n")) << got;
    EXPECT_FALSE(b.caller.flags.loggedIn);
    EXPECT_GT(s.line().dtrDrops, drops);
  });
}

}  // namespace
}  // namespace varx::test
