// The door files written before a program and taken back after it, byte for
// byte, on a board brought up from the sample.
#include "doors/door_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "board/room_access.h"
#include "support/door_fixture.h"

namespace varx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Cuts the text to the field's width or fills it up with NUL bytes: field("the Great", 20) gives
// nine characters and eleven NULs. Text as long as the field or longer leaves no room for a NUL at
// the end.
std::string field(const std::string& text, std::size_t size) {
  std::string out = text.substr(0, size);
  out.resize(size, '\0');
  return out;
}

class DoorFilesTest : public DoorTest {
 protected:
  // A logged-in caller with every value the files carry set to something
  // that shows.
  void setUpCaller(Board& b) {
    // Five characters more than the name field of userdato.apl holds, so the cut shows there,
    // while DORINFO2.DEF and output.apl carry the name whole.
    caller(b, "Abcdefghijklmnopqrstuvwxy");  // 25 characters
    b.caller.logBuf.surname = "the Great";
    b.caller.logBuf.title = "Baron";
    b.caller.logBuf.balance = 42.75f;
    b.caller.session.sysop = false;
    b.caller.session.aide = true;
    b.caller.session.expert = true;
    b.caller.session.ansi = true;
    b.caller.session.screenWidth = 200;  // a byte that reads as signed
    b.caller.session.nulls = 3;
    b.caller.session.screenLines = 24;
    // The port number goes into the file's name as well as its text: with 2 here a caller on the
    // line gets DORINFO2.DEF with COM2 in it.
    b.settings.config.mData = 2;
    b.devices.modem.speedIndex = 2;  // a call at 2400
    b.caller.session.linefeeds = false;
    b.io.output.consoleBell = false;
  }
};

TEST_F(DoorFilesTest, UserdatoHasEveryFieldAtItsOffset) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    b.outside.doors.userData.fill(0xAB);  // the last 48 bytes keep what they hold
    ASSERT_TRUE(writeDoorFiles(b));
  });
  std::string got = readApp("userdato.apl");
  ASSERT_EQ(got.size(), 278u);
  std::string want;
  // The 25-character name: its first 20 characters, then the surname field.
  want += "Abcdefghijklmnopqrst";
  want += field("the Great", 20);
  want += field("Varx", 20);
  want += field("Lobby", 20);
  want += field("temp", 64);
  want += field("apps", 64);
  // The balance travels as the four bytes of a float, lowest byte first. 42.75 has the bits
  // 0x422B0000, so the record holds 00 00 2B 42. Shifting the bits gives this order whatever the
  // byte order of the machine.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(42.75f);
  for (int i = 0; i < 4; ++i) want += static_cast<char>(bits >> (8 * i));
  // The length is given because the text holds NUL bytes: without it the string would end at the
  // first one and come out empty.
  want += std::string("\x00\x00\x01\x00\x01", 5);  // group 1, sysop, aide, problem, expert
  want += std::string("\xC8\x03\x00", 3);          // width 200, nulls, linefeeds
  want += std::string("\x00\x01", 2);              // chat off, bell off
  want += std::string("\x07\x70\x0F", 3);          // #ATTR #WATTR #CATTR
  want += std::string("\x02\x02\x00", 3);          // port 2, speed index 2
  want += std::string("\x00\x01", 2);              // accounting, ANSI
  want += std::string(48, '\xAB');
  EXPECT_EQ(got, want);
}

// At the console the port is 0, which gives both the file's name and the COM0 line. The two blanks
// after "Jean" vanish in the split, and the blanks left in the last name become underscores.
// Without accounting the minutes line says 999.
TEST_F(DoorFilesTest, DorinfoAtTheConsoleIsDorinfo0) {
  inBoard([&](Board& b) {
    b.caller.logBuf.name = "Jean  Claude van Damme";
    b.caller.session.sysop = true;
    ASSERT_TRUE(writeDoorFiles(b));
    EXPECT_EQ(b.outside.doors.doorPort, 0);
  });
  EXPECT_FALSE(appHas("DORINFO1.DEF"));
  EXPECT_EQ(readApp("DORINFO0.DEF"),
            "Varx\r\nSysop\r\n;\r\nCOM0\r\n9600 BAUD,N,8,1\r\n0\r\nJean\r\nClaude_van_Damme\r\n"
            "Anytown, USA\r\n0\r\n30\r\n999\r\n");
}

// The balance of 42.75 is cut to 42 whole minutes. The three writes switch from the line to the
// console and back, and after each switch the file named for the other port must be gone, or a
// door could read the data of an earlier run.
TEST_F(DoorFilesTest, DorinfoOnTheLineCountsMinutesUnderAccounting) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    b.settings.config.accounting = true;
    writeDoorFiles(b);
    // Each run starts afresh: the old door file goes.
    b.caller.flags.onLine = 0;
    writeDoorFiles(b);
    EXPECT_FALSE(appHas("DORINFO2.DEF"));
    // Back on the line, the next write makes DORINFO2.DEF again and removes the DORINFO0.DEF that
    // the console run has just left.
    b.caller.flags.onLine = 1;
    writeDoorFiles(b);
  });
  EXPECT_EQ(readApp("DORINFO2.DEF"),
            "Varx\r\nSysop\r\n;\r\nCOM2\r\n2400 BAUD,N,8,1\r\n0\r\n"
            "Abcdefghijklmnopqrstuvwxy\r\n;\r\nAnytown, USA\r\n1\r\n20\r\n42\r\n");
  EXPECT_FALSE(appHas("DORINFO0.DEF"));
}

// The whole run of blanks after the first word is dropped, but after that each blank gives an
// underscore of its own, so "van  Damme" with two blanks becomes "van__Damme". A part with nothing
// in it is written as ";".
TEST(DoorNames, SplitAtTheFirstBlank) {
  struct Case {
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {
      {"John Smith", "John", "Smith"},
      {"Madonna", "Madonna", ";"},
      {"", ";", ";"},
      {"Jean   Claude van  Damme", "Jean", "Claude_van__Damme"},
  };
  for (const Case& c : cases) {
    std::string first, last;
    splitDoorName(c.name, first, last);
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
  }
}

TEST_F(DoorFilesTest, OutputHasEveryCodeInOrderAndTheEndLine) {
  std::string text;
  inBoard([&](Board& b) {
    setUpCaller(b);
    writeDoorFiles(b);
    text = readApp("output.apl");
  });
  std::string codes;
  std::map<char, std::string> values;
  // Takes the text apart line by line: the first byte is the code and the rest, up to the line
  // feed, its value. The line '42.750000 is stored as 42.750000 under the quote character.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without its line feed stops the test here. Going on would set the position to
    // npos + 1, which is 0, and the loop would start over without end.
    ASSERT_NE(end, std::string::npos);
    codes += text[at];
    values[text[at]] = text.substr(at + 1, end - at - 1);
    at = end + 1;
  }
  // The string keeps the order of the codes and would show a code written twice; the map can tell
  // neither.
  EXPECT_EQ(codes, " !\"#$%&'()*+2345;6789:FGIJKTLMNOPQRSZ[\\]^_`abcdef\xFF");
  EXPECT_EQ(values[' '], "Abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(values['"'], "Baron");
  EXPECT_EQ(values['\''], "42.750000");
  // The screen width of 200 is printed as a signed byte: 200 - 256 = -56.
  EXPECT_EQ(values['6'], "-56");
  EXPECT_EQ(values['9'], "2");
  EXPECT_EQ(values['I'], "Root");
  EXPECT_EQ(values['J'], "Lobby");
  // 112 is 0x70, the same number as the #WATTR byte in the userdato.apl test.
  EXPECT_EQ(values['['], "112");
  EXPECT_EQ(values['e'], "0");
  EXPECT_EQ(values['\xFF'], "");
}

class InputFileTest : public DoorFilesTest {
 protected:
  // Runs the lines through readDoorResults as a door would leave them.
  void results(Board& b, const std::string& lines) {
    writeApp("input.apl", lines);
    readDoorResults(b, true);
  }
};

TEST_F(InputFileTest, WritableCodesChangeTheCallerAndOthersAreBad) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    // The first byte of a line is its code, the rest its value. "2-1" stores -1 in a byte, which
    // reads back as 255 nulls, and "6abc" holds no usable width. The line that starts with 0xFF
    // ends the reading, so the one behind it is neither obeyed nor reported.
    results(b,
            "Fnode\nXstuff\no\n\n"
            "!Newname\n\"Count\r\n#1\n$0\n&0\n'7.5\n+0\n5 0\n2-1\n6abc\n\xFF"
            "!after the end\n");
    EXPECT_EQ(b.caller.logBuf.surname, "Newname");
    EXPECT_EQ(b.caller.logBuf.title, "Count");  // a DOS line end goes whole
    EXPECT_TRUE(b.caller.session.sysop);
    EXPECT_FALSE(b.caller.session.aide);
    EXPECT_FALSE(b.caller.session.expert);
    EXPECT_EQ(b.caller.logBuf.balance, 7.5f);
    EXPECT_TRUE(b.caller.logScratch.unverified);
    EXPECT_EQ(b.caller.session.nulls, 255);
    EXPECT_EQ(b.caller.session.screenWidth, b.settings.config.width);  // too narrow: the default
    EXPECT_FALSE(b.caller.session.ansi);
  });
  std::string out = sent();
  // A refused code is reported as its decimal number: F is 70 and X is 88. The blank line counts
  // as code 10, its own line feed, with an empty value.
  EXPECT_NE(out.find("Bad value 70 \"node\""), std::string::npos);
  EXPECT_NE(out.find("Bad value 88 \"stuff\""), std::string::npos);
  EXPECT_NE(out.find("Bad value 10 \"\""), std::string::npos);
  // The letter o is 111. It changes nothing here, but unlike F and X it is passed over without a
  // report.
  EXPECT_EQ(out.find("Bad value 111"), std::string::npos);
  EXPECT_EQ(out.find("after the end"), std::string::npos);
  EXPECT_FALSE(appHas("input.apl"));
}

TEST_F(InputFileTest, RoomAndHallMoves) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    makeRoom(b, 7, "Games");
    // The room the caller is in: nothing happens.
    results(b, "JLobby\n");
    EXPECT_EQ(b.place.thisRoom, 0);
    // Names that match nothing leave the caller in room 0. The complaints go to the console, and
    // no room change is announced.
    results(b, "JNowhere\nINo hall\nIRoot\n");
    EXPECT_EQ(b.place.thisRoom, 0);
    EXPECT_EQ(sent().find("Room change"), std::string::npos);
    // Room names match without regard to case: "games" finds "Games". The announcement repeats the
    // name as the door wrote it, while the room buffer holds the room's own spelling.
    results(b, "Jgames\n");
    EXPECT_EQ(b.place.thisRoom, 7);
    EXPECT_EQ(b.place.roomBuf.name, "Games");
    EXPECT_NE(console().find("No such room: Nowhere!"), std::string::npos);
    EXPECT_NE(console().find("No such hall No hall!"), std::string::npos);
    b.store.hallTable[1].inUse = true;
    b.store.hallTable[1].name = "Maintenance";
    results(b, "IMaintenance\n");
    EXPECT_EQ(b.place.nav.thisHall, 1);
  });
  std::string out = sent();
  EXPECT_NE(out.find("Room change to: games"), std::string::npos);
  EXPECT_NE(out.find("Hall change to: Maintenance"), std::string::npos);
}

TEST_F(InputFileTest, MessageCodesPostTheDoorsMessage) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    makeRoom(b, 7, "Games");
    std::uint32_t before = b.settings.config.newestMessage;
    writeApp("message.apl", "Short\r\n");
    // The first literal is split after \xC8 because a hex escape takes in every hex digit that
    // follows, and the D of "Door" is one. Code 200 sets the author and must come before code 203,
    // which names the room and posts message.apl there. Of the two rooms named, one exists, so the
    // newest message number rises by one.
    results(b,
            "\xC8"
            "Door Keeper\n\xCBGames\n\xCBNowhere\n");
    ASSERT_EQ(b.settings.config.newestMessage, before + 1);
    EXPECT_EQ(b.messages.msgBuf.author, "Door Keeper");
    EXPECT_EQ(b.messages.msgBuf.room, 7);
    EXPECT_EQ(b.messages.msgBuf.text, "Short\n");  // no length limit on this road
    EXPECT_FALSE(appHas("message.apl"));

    // An editor's run takes no message codes.
    b.outside.doors.editorRunning = true;
    // The text has 17 characters, enough to be posted if a door had left it alone, yet it stays on
    // disk for the editor. Code 200 is refused as a bad value, and the editor mark is cleared by
    // the end of the read, so it holds for one run.
    writeApp("message.apl", "the editor's text\n");
    results(b, "\xC8Someone\n");
    EXPECT_EQ(b.settings.config.newestMessage, before + 1);
    EXPECT_TRUE(appHas("message.apl"));
    EXPECT_FALSE(b.outside.doors.editorRunning);
    EXPECT_NE(console().find(" AP: No room \"Nowhere\"!"), std::string::npos);
  });
  EXPECT_NE(sent().find("Bad value 200 \"Someone\""), std::string::npos);
}

TEST_F(DoorFilesTest, MessageFileAloneIsPostedWhenLongerThanNine) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    makeRoom(b, 7, "Games");
    std::uint32_t before = b.settings.config.newestMessage;
    // Nine characters are one too few: the file is deleted, but nothing is posted.
    writeApp("message.apl", "123456789");
    readDoorResults(b, true);
    EXPECT_EQ(b.settings.config.newestMessage, before);
    EXPECT_FALSE(appHas("message.apl"));

    // With no msginfo.apl the message goes to the room the caller is in, signed with the board's
    // name. The CR and the 0xFF byte are dropped and the text after them stays.
    writeApp("message.apl", "0123456789\r\n\xFFmore");
    readDoorResults(b, true);
    ASSERT_EQ(b.settings.config.newestMessage, before + 1);
    EXPECT_EQ(b.messages.msgBuf.author, "Varx");
    EXPECT_EQ(b.messages.msgBuf.room, 0);
    EXPECT_EQ(b.messages.msgBuf.text, "0123456789\nmore");

    // msginfo.apl is 72 bytes: the room's name in 31 and the author's in 41, both filled up with
    // NULs.
    std::string info = field("Games", 31) + field("Visitor", 41);
    writeApp("msginfo.apl", info);
    writeApp("message.apl", "A message from the door.");
    readDoorResults(b, true);
    ASSERT_EQ(b.settings.config.newestMessage, before + 2);
    EXPECT_EQ(b.messages.msgBuf.author, "Visitor");
    EXPECT_EQ(b.messages.msgBuf.room, 7);
    EXPECT_FALSE(appHas("msginfo.apl"));

    writeApp("msginfo.apl", field("Nowhere", 31) + field("", 41));
    writeApp("message.apl", "A message for no room.");
    readDoorResults(b, true);
    // The number stays where the message before left it: a room that can't be found means no
    // message, and the caller is told.
    EXPECT_EQ(b.settings.config.newestMessage, before + 2);
  });
  EXPECT_NE(sent().find(" AP: No room \"Nowhere\"! "), std::string::npos);
}

TEST_F(DoorFilesTest, ReadmeIsShownOnceAndDeleted) {
  inBoard([&](Board& b) {
    caller(b, "Visitor");
    writeApp("readme.apl", "Thanks for visiting the door.\n");
    // The result is true for the run that showed the readme and false for the next one, when the
    // file is gone.
    EXPECT_TRUE(readDoorResults(b, false));
    EXPECT_FALSE(appHas("readme.apl"));
    EXPECT_FALSE(readDoorResults(b, false));
  });
  std::string shown = sent();
  std::size_t first = shown.find("Thanks for visiting the door.");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(shown.find("Thanks for visiting", first + 1), std::string::npos);
}

// The second argument decides whether the caller's files go. With false they stay for a further
// program; with true they are deleted, together with a msginfo.apl that had no message beside it.
TEST_F(DoorFilesTest, CallerFilesGoUnlessKept) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    writeDoorFiles(b);
    writeApp("msginfo.apl", "x");
    readDoorResults(b, false);
    EXPECT_TRUE(appHas("userdato.apl"));
    EXPECT_TRUE(appHas("DORINFO2.DEF"));
    readDoorResults(b, true);
  });
  for (const char* name : {"userdato.apl", "output.apl", "DORINFO2.DEF", "msginfo.apl"})
    EXPECT_FALSE(appHas(name)) << name;
}

TEST_F(DoorFilesTest, UserdatiGivesBackItsFields) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    b.caller.logBuf.surname = "a surname of thirty characters";
    writeDoorFiles(b);
    // The door leaves the record as it found it: nothing changes, and the
    // surname longer than its field stays whole.
    writeApp("userdati.apl", readApp("userdato.apl"));
    readDoorResults(b, true);
    EXPECT_EQ(b.caller.logBuf.surname, "a surname of thirty characters");
    EXPECT_EQ(b.caller.logBuf.balance, 42.75f);
    EXPECT_TRUE(b.caller.session.expert);

    // The read above deleted the caller's files, so a new record has to be written before it can
    // be changed.
    writeDoorFiles(b);
    std::string record = readApp("userdato.apl");
    // Offset 20 is the surname field, right after the 20 bytes of the name.
    record.replace(20, 20, field("Short", 20));
    float balance = 3.5f;
    std::uint32_t bits = std::bit_cast<std::uint32_t>(balance);
    for (int i = 0; i < 4; ++i) record[208 + i] = static_cast<char>(bits >> (8 * i));
    record[212] = 1;  // joins group 1
    record[215] = 1;  // problem user
    record[216] = 0;  // expert off
    // The byte says that the bell is off, so 0 turns consoleBell on.
    record[221] = 0;  // bell on
    record[229] = 0;  // ANSI is not taken back
    writeApp("userdati.apl", record);
    readDoorResults(b, true);
    EXPECT_EQ(b.caller.logBuf.surname, "Short");
    EXPECT_EQ(b.caller.logBuf.balance, 3.5f);
    EXPECT_TRUE(isGroupMember(b, kReservedGroupSlot));
    EXPECT_TRUE(b.caller.session.problemUser);
    EXPECT_FALSE(b.caller.session.expert);
    EXPECT_TRUE(b.io.output.consoleBell);
    EXPECT_TRUE(b.caller.session.ansi);
  });
}

TEST_F(DoorFilesTest, BadUserdatiChangesOnlyWhatItHolds) {
  inBoard([&](Board& b) {
    setUpCaller(b);
    writeDoorFiles(b);
    std::string record = readApp("userdato.apl");
    // Cut before the expert byte, with a balance that is not a number.
    float nan = std::nanf("");
    std::uint32_t bits = std::bit_cast<std::uint32_t>(nan);
    for (int i = 0; i < 4; ++i) record[208 + i] = static_cast<char>(bits >> (8 * i));
    record[215] = 1;
    record[216] = 0;
    // Keeps bytes 0 to 215. The problem byte at 215 is the last one inside and takes effect; the
    // expert byte at 216 is cut off, so expert stays on although the full record had cleared it.
    // The balance is inside but is no number, so the old 42.75 stands.
    writeApp("userdati.apl", record.substr(0, 216));
    readDoorResults(b, true);
    EXPECT_EQ(b.caller.logBuf.balance, 42.75f);
    EXPECT_TRUE(b.caller.session.problemUser);
    EXPECT_TRUE(b.caller.session.expert);
    EXPECT_NE(console().find("userdati.apl holds 216 bytes, not 278"), std::string::npos);

    // Far too long, and binary: read as a record, the rest ignored.
    writeApp("userdati.apl", std::string(5000, '\xFF'));
    readDoorResults(b, true);
    EXPECT_NE(console().find("userdati.apl holds 5000 bytes, not 278"), std::string::npos);
    EXPECT_EQ(b.caller.logBuf.surname.size(), 0u);  // 255 bytes never reach a name
  });
}

}  // namespace
}  // namespace varx::test
