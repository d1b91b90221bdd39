// The node-table editor driven by PC keys on a headless console, in a
// temporary board home: nodes are created, changed and removed, and the files
// it writes are compared byte for byte.
#include "tools/trevask/editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "node_fixtures.h"
#include "scripted_console.h"
#include "support/temp_home.h"

namespace varx::trevask {
namespace {

using test::ScriptedConsole;
namespace keys = test::keys;

// Scripts whole sessions of the node editor and checks both the screens on the way and the files
// left behind. A test first queues keys and screen checks on the console, and nothing happens
// until run() starts the editor, which consumes them in order. The expected sections here are what
// the editor writes for a node entered by hand or from a data file, trailing spaces included. The
// last tests leave the screen aside and check the window settings file and the node data format
// directly.
inline constexpr const char* kDeltaSection =
    "#NODE          \"Delta\"                            \"South\" \n"
    "#BAUD          9600 \n"
    "#EXPIRE        14 \n"
    "#GROUP \"Networkers\"                       \"Networkers\" \n"
    "#DIAL_TIMEOUT  60 \n"
    "#LOGIN         w \"ogin:\" s \"DL^M\" \n"
    "#WAIT_TIMEOUT  30 \n"
    "#PROTOCOL      \"Zmodem\" \n"
    "#PHONE         \"5551234\" \n"
    "#REDIAL        3 \n"
    "#MAIL_TMP      \"delta.ml\" \n"
    "#ROOM  \"Lobby\"                            \"Lobby\" \n"
    "#ROOM  \"Chat\"                             \"Chat\" \n";

// In the #GROUP lines the local name comes first and the remote one second, as in "Fan Club" and
// "Fans". Settings left empty are still written, so #LOGIN, #PHONE and #MAIL_TMP appear without a
// value.
inline constexpr const char* kEchoSection =
    "#NODE          \"Echo\"                             \"Far\" \n"
    "#BAUD          2400 \n"
    "#EXPIRE        21 \n"
    "#GROUP \"Fan Club\"                         \"Fans\" \n"
    "#GROUP \"Crew\"                             \"Crew\" \n"
    "#DIAL_TIMEOUT  60 \n"
    "#LOGIN          \n"
    "#WAIT_TIMEOUT  30 \n"
    "#PROTOCOL      \"Xmodem\" \n"
    "#PHONE         \"\" \n"
    "#REDIAL        3 \n"
    "#MAIL_TMP      \"\" \n"
    "#ROOM  \"Lounge\"                           \"Lounge\" \n";

// Reads the characters from one row only; the caller keeps column + count within the screen.
std::string cells(const Screen& s, int row, int column, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(s.at(row, column + i).ch);
  return out;
}

bool shows(const Screen& s, std::string_view text) {
  return s.text().find(text) != std::string::npos;
}

// The home, the console and the clock belong to one test, so a test may call run() more than once
// and find the files of the earlier run still there.
class EditorTest : public ::testing::Test {
 protected:
  // Gives the board its own name and region, which the editor puts into the data file for the
  // other sysop. A test about a lost config.vrx has to remove it again.
  void SetUp() override { home.write("config.vrx", "#NODENAME Varx\n#NODEREGION Linux\n"); }

  // The script must be complete before this call. Keys left over mean the editor returned too
  // early, which the exit status alone would not show.
  int run() {
    WindowTable windows = defaultWindows();
    int status = runTrevask(console, clock, windows, 3);
    EXPECT_TRUE(console.finished()) << "the editor stopped before the script's end";
    return status;
  }
  bool exists(const std::string& name) { return home.exists(name); }

  // Checks that `text` is on the screen when the next key is asked for.
  ScriptedConsole& expectShown(std::string text) {
    // The text is captured by value because the check runs later, inside run(), when the parameter
    // is gone. The console is returned so that the key answering the prompt can follow directly.
    return console.then([text](const Screen& s) {
      EXPECT_TRUE(shows(s, text)) << text << "\n" << s.text();
    });
  }
  // The first question answered without a data file, and the node named.
  void startWith(std::string_view node) { console.key(keys::kEnter).line(node); }
  // Past the header fields without changing them, and past a map of `used`
  // entries.
  void skipHeader() { console.key(keys::kDown, 10); }
  // One Down for each used entry reaches the first empty one, and Enter on an empty entry ends the
  // list. A wrong count would put the following keys into the wrong field.
  void skipList(int used) { console.key(keys::kDown, used).key(keys::kEnter); }
  // Nothing of the old value survives: replacing phone 0 with 1 gives 1, not 10.
  void replaceField(std::string_view text) { console.key(keys::kCtrlHome).line(text); }

  varx::test::TempHome home;
  ScriptedConsole console;
  FakeClock clock;
};

// Walks the whole form for a node already in the table: ten header fields, the group list, the
// room list, then the write question.
TEST_F(EditorTest, ChangingANodeRewritesItsSectionAndKeepsTheRest) {
  home.write("nodes.vrx", test::kBravoBefore);
  startWith("Bravo");
  console.then([](const Screen& s) {
    EXPECT_NE(s.rowText(0).find(" Existing Node "), std::string::npos);
    EXPECT_EQ(cells(s, 1, 3, 10), "Node Bravo");
    EXPECT_EQ(cells(s, 1, 40, 11), "Region West");
    EXPECT_EQ(cells(s, 2, 2, 9), "Phone 222");
    EXPECT_EQ(cells(s, 2, 42, 9), "Baud 1200");
    EXPECT_EQ(s.at(6, 0).ch, 195);  // the rule joins the single border
    EXPECT_EQ(s.at(6, 79).ch, 180);
    EXPECT_EQ(cells(s, 7, 8, 16), "Local Group Name");
    EXPECT_EQ(cells(s, 7, 45, 19), "Remote's Group Name");
    EXPECT_EQ(cells(s, 8, 3, 10), "  1  One  ");
    EXPECT_EQ(cells(s, 9, 45, 4), "Deux");
    EXPECT_EQ(cells(s, 10, 3, 3), "   ");  // no number for an empty entry
  });
  console.key(keys::kEnter).key(keys::kEnter);  // name, region
  replaceField("5550199");
  replaceField("2400");
  // Protocol, dial timeout, wait timeout, expiry, mail file and login: with the four fields
  // already passed, that makes the ten of the header.
  console.key(keys::kDown, 6);
  skipList(2);
  expectShown("Local Room Name");
  expectShown("Gossip");
  skipList(2);
  expectShown("Ready to write to disk? (y/n) ").type("y");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(home.read("nodes.vrx"), test::kBravoAfter);
  // The earlier table is kept byte for byte as nodes.old, and no nodes.new is left behind.
  EXPECT_EQ(home.read("nodes.old"), test::kBravoBefore);
  EXPECT_FALSE(exists("nodes.new"));
  EXPECT_EQ(console.screen().text(), "\n");  // every window closed
}

TEST_F(EditorTest, ANewNodeIsAddedAndADataFileWrittenForTheOtherSysop) {
  // The last line has no newline on purpose. The editor must add one, or the new #NODE would be
  // glued to the phone line.
  const std::string before = "note\n#NODE Alpha East\n#PHONE 111";
  home.write("nodes.vrx", before);
  console.line("delta.dat");
  expectShown("Can't find new node data file! Create? (y/n) ").type("y");
  expectShown("Nodename: ").line("Delta");
  console.then([](const Screen& s) {
    EXPECT_NE(s.rowText(0).find(" New Node "), std::string::npos);
    EXPECT_EQ(cells(s, 1, 8, 5), "Delta");
  });
  // A new node starts from working numbers: 1200 bit/s, 60 and 30
  // seconds, 21 days.
  expectShown("Baud 1200");
  console.key(keys::kEnter).line("South").line("5551234");
  // Baud already holds 1200, so it is replaced, while the empty fields around it can be typed into
  // directly.
  replaceField("9600");
  console.line("Zmodem");
  // Two Enters accept the dial and wait timeouts of 60 and 30.
  console.key(keys::kEnter).key(keys::kEnter);
  replaceField("14");
  // The form asks for the mail file before the login script, although the section is written with
  // #LOGIN well ahead of #MAIL_TMP.
  console.line("delta.ml").line("w \"ogin:\" s \"DL^M\"");
  // Only the local name is typed; with no remote name known, the section repeats it as the remote
  // one.
  console.line("Networkers").key(keys::kEnter);
  console.line("Lobby").line("Chat").key(keys::kEnter);
  console.type("y");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(home.read("nodes.vrx"), before + "\n" + kDeltaSection);
  EXPECT_EQ(home.read("nodes.old"), before);

  // The size is 99 header bytes, 64 groups and 250 rooms of 31 bytes each: 99 + 1984 + 7750 =
  // 9833. Whatever is not put below must be zero.
  std::string expected(9833, '\0');
  auto put = [&](std::size_t at, std::string_view text) {
    expected.replace(at, text.size(), text);
  };
  // Name and region are this board's own, from config.vrx, because the other sysop will enter this
  // board as a node. The speed and protocol are those just chosen for Delta.
  put(0, "Varx");
  put(31, "Linux");
  put(62, "9600");
  put(68, "Zmodem");
  put(99, "Networkers");
  put(2083, "Lobby");
  // The second room lies one 31-byte slot after the first.
  put(2083 + 31, "Chat");
  EXPECT_EQ(home.read("delta.dat"), expected);
}

TEST_F(EditorTest, ADataFileFillsANewNodesSettingsAndRemoteNames) {
  NodeData data;
  data.name = "Echo";
  data.region = "Far";
  data.speed = "2400";
  data.protocol = "Xmodem";
  data.groups[0] = "Fans";
  // Slot 1 stays empty to show that gaps are closed: Crew appears on row 9 as the second entry.
  data.groups[2] = "Crew";
  data.rooms[0] = "Lounge";
  std::vector<std::uint8_t> bytes = encodeNodeData(data);
  home.write("echo.dat", std::string(bytes.begin(), bytes.end()));
  home.write("nodes.vrx", test::kBravoBefore);
  console.line("echo.dat");
  console.then([](const Screen& s) {
    EXPECT_NE(s.rowText(0).find(" New Node "), std::string::npos);
    EXPECT_EQ(cells(s, 1, 8, 4), "Echo");
    EXPECT_EQ(cells(s, 1, 47, 3), "Far");
    EXPECT_EQ(cells(s, 2, 47, 4), "2400");
    EXPECT_EQ(cells(s, 2, 65, 6), "Xmodem");
    // An entry is numbered as soon as it has a remote name, even while its local name is blank.
    EXPECT_EQ(cells(s, 8, 3, 3), "  1");
    EXPECT_EQ(cells(s, 8, 45, 4), "Fans");
    EXPECT_EQ(cells(s, 9, 45, 4), "Crew");
  });
  skipHeader();
  // The local names are typed beside the remote ones already filled in, which pairs Fan Club with
  // Fans.
  console.line("Fan Club").line("Crew").key(keys::kEnter);
  console.line("Lounge").key(keys::kEnter);
  console.type("y");
  EXPECT_EQ(run(), 0);
  // Bravo's table stays untouched in front, and the new section goes at the end.
  EXPECT_EQ(home.read("nodes.vrx"), std::string(test::kBravoBefore) + kEchoSection);
}

TEST_F(EditorTest, ADataFileForAKnownNodeAddsWhatItLacksAndShowsWhatItWants) {
  home.write("nodes.vrx", test::kBravoBefore);
  NodeData data;
  // Finds the node Bravo although the case differs.
  data.name = "BRAVO";
  data.region = "Far West";
  data.speed = "9600";
  data.protocol = "Zmodem";
  data.groups[0] = "deux";  // known already, in another case
  data.groups[1] = "Three";
  data.rooms[0] = "Talk";
  std::vector<std::uint8_t> bytes = encodeNodeData(data);
  home.write("bravo.dat", std::string(bytes.begin(), bytes.end()));
  console.line("bravo.dat");
  console.then([](const Screen& s) {
    EXPECT_NE(s.rowText(0).find(" Existing Node "), std::string::npos);
    // The region is taken over from the data file, but the baud rate stays at 1200 and the other
    // side's wish for 9600 is only shown beneath it.
    EXPECT_EQ(cells(s, 1, 47, 8), "Far West");
    EXPECT_EQ(cells(s, 2, 47, 4), "1200");
    EXPECT_EQ(cells(s, 3, 39, 12), "Desired 9600");
    EXPECT_EQ(cells(s, 3, 56, 15), "Desired  Zmodem");
    // Only Three is added, as entry 3 with its local name still to be typed. "deux" matches the
    // Deux already there, so row 11 stays without a number.
    EXPECT_EQ(cells(s, 10, 3, 3), "  3");
    EXPECT_EQ(cells(s, 10, 8, 5), "     ");
    EXPECT_EQ(cells(s, 10, 45, 5), "Three");
    EXPECT_EQ(cells(s, 11, 3, 3), "   ");
  });
  // ESC leaves without writing anything.
  console.key(keys::kEsc);
  expectShown("Exit Trevask? ").line("y");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(home.read("nodes.vrx"), test::kBravoBefore);
  EXPECT_FALSE(exists("nodes.old"));
  EXPECT_FALSE(exists("nodes.new"));
}

TEST_F(EditorTest, ANodeChosenFromTheListIsRemovedWhenItsNameIsCleared) {
  home.write("nodes.vrx", test::kBravoBefore);
  console.key(keys::kEnter).key(keys::kEnter);  // no data file, no name: the list
  console.then([](const Screen& s) {
    EXPECT_TRUE(shows(s, " Nodes "));
    EXPECT_TRUE(shows(s, "Alpha"));
    EXPECT_TRUE(shows(s, "Charlie"));
  });
  // The list starts on Alpha, so one Down reaches Bravo.
  console.key(keys::kDown).key(keys::kEnter);
  // Ctrl-X clears the name, which turns the later write into a removal. PgDn then jumps from the
  // header to the group list, where skipList takes over.
  expectShown(" Existing Node ").key(keys::kCtrlX).key(keys::kEnter).key(keys::kPgDn);
  skipList(2);
  skipList(2);
  console.type("y");
  // Removal asks a second question after the ordinary write question, so two answers are needed.
  expectShown("Remove node Bravo from nodes.vrx? (y/n) ").type("y");
  EXPECT_EQ(run(), 0);
  // The note and blank lines inside Bravo's section outlive it, and the neighbours keep their
  // original spacing instead of being written anew.
  EXPECT_EQ(home.read("nodes.vrx"),
            "Our nodes.\n#NODE \"Alpha\" \"East\"\n#PHONE \"111\"\n\n; a note inside Bravo\n\n"
            "#NODE \"Charlie\" \"North\"\n#PHONE \"333\"\n");
  EXPECT_EQ(home.read("nodes.old"), test::kBravoBefore);
}

TEST_F(EditorTest, TwoRunsLeaveTheLatestTableAndThePreviousOne) {
  home.write("nodes.vrx", "#NODE A B\n#PHONE 0\n");
  ::chmod(home.file("nodes.vrx").c_str(), 0600);  // a login script may hold a password
  for (std::string phone : {"1", "2"}) {
    startWith("A");
    console.key(keys::kEnter, 2);
    replaceField(phone);
    // Seven fields follow the phone. The two Enters then end the group and room lists, both empty
    // for this node.
    console.key(keys::kDown, 7).key(keys::kEnter).key(keys::kEnter).type("y");
    EXPECT_EQ(run(), 0);
  }
  // Only one older table is kept: after the second run nodes.old holds phone 1, and the original 0
  // is gone.
  EXPECT_NE(home.read("nodes.vrx").find("#PHONE         \"2\" \n"), std::string::npos);
  EXPECT_NE(home.read("nodes.old").find("#PHONE         \"1\" \n"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(home.file("nodes.vrx").c_str(), &st), 0);
  // The table is replaced on each write, and its replacement must keep the owner-only mode. The
  // mask drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EditorTest, ValuesTheBoardCouldNotReadBackAreRefused) {
  home.write("nodes.vrx", test::kBravoBefore);
  startWith("Bravo");
  // One character over the limit of 29, which leaves room for a final NUL in the 31-byte fields of
  // a data file.
  replaceField(std::string(30, 'x'));
  expectShown("At most 29 characters here! ").type(" ");
  // Still the name field: Enter keeps the old name and goes on.
  console.key(keys::kEnter).key(keys::kDown, 8);
  // Eight Downs after the name lead to the login script, whose limit is 73, so 74 characters are
  // again just too many.
  console.key(keys::kCtrlHome).line(std::string(74, 'l'));
  expectShown("At most 73 characters here! ").type(" ");
  console.key(keys::kDown);
  console.key(keys::kDown).line(std::string(30, 'g'));
  expectShown("At most 29 characters here! ").type(" ");
  // The refused text is not stored, and the entry shows its old name again.
  console.then([](const Screen& s) { EXPECT_EQ(cells(s, 9, 8, 4), "Two "); });
  console.key(keys::kEsc).line("y");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(home.read("nodes.vrx"), test::kBravoBefore);
}

// Ctrl-X empties the field and the typing goes on in it; the number fields
// take digits only.
TEST_F(EditorTest, CtrlXEmptiesTheFieldAndNumbersTakeDigitsOnly) {
  home.write("nodes.vrx", test::kBravoBefore);
  startWith("Bravo");
  console.key(keys::kEnter, 3);  // name, region, phone
  // Characters other than digits are dropped one by one while the rest are kept: "96x0.0" becomes
  // 9600.
  console.key(keys::kCtrlX).line("96x0.0");
  console.key(keys::kEnter);  // protocol
  // The minus sign is dropped too, so this gives 45 and no number can be negative. The next two
  // fields become 12 and 21 in the same way.
  console.key(keys::kCtrlX).line("-4a5");
  console.key(keys::kCtrlX).line("1 2");
  console.key(keys::kCtrlX).line("2l1 days");
  // Passes the mail file and the login script, the last two header fields.
  console.key(keys::kDown, 2);
  skipList(2);
  skipList(2);
  expectShown("Ready to write to disk? (y/n) ").type("y");
  EXPECT_EQ(run(), 0);
  std::string nodes = home.read("nodes.vrx");
  for (const char* line : {"#BAUD          9600 \n", "#DIAL_TIMEOUT  45 \n", "#WAIT_TIMEOUT  12 \n",
                           "#EXPIRE        21 \n"})
    EXPECT_NE(nodes.find(line), std::string::npos) << line << nodes;
  EXPECT_NE(nodes.find("#PROTOCOL      \"\" \n"), std::string::npos) << nodes;
}

TEST_F(EditorTest, QuotesInANameAreWrittenSoTheyReadBack) {
  home.write("nodes.vrx", "#NODE A B\n");
  startWith("A");
  console.key(keys::kEnter);
  // Quotes, a caret and a backslash could all be mistaken for the table's own quoting and its ^M
  // notation.
  replaceField("The \"Big\" ^One\\");
  console.key(keys::kDown, 8).key(keys::kEnter).key(keys::kEnter).type("y");
  EXPECT_EQ(run(), 0);
  NodeSection s;
  ReadNotes notes;
  // Reads the section back with the table's reader, so the test depends on the round trip and not
  // on how the characters are escaped.
  ASSERT_TRUE(readSection(home.read("nodes.vrx"), "A", s, notes));
  EXPECT_EQ(s.region, "The \"Big\" ^One\\");
}

TEST_F(EditorTest, ADamagedNodeTableIsReportedAndItsOtherLinesKept) {
  const char head[] = "\xff\x01junk\x00\n#NODE\n#NODE Bravo West\n";
  // The length is given because of the NUL inside: a plain C string would stop after "junk". Minus
  // one drops only the terminator.
  std::string file(head, sizeof head - 1);
  // Six more groups than the 64 a node can hold, g0 to g69.
  for (int i = 0; i < 70; ++i) file += "#GROUP g" + std::to_string(i) + "\n";
  file += std::string(5000, 'x') + "\n#ROOM \"unterminated\n#NODE Other\n\x1a\x01tail";
  home.write("nodes.vrx", file);
  startWith("Bravo");
  expectShown("Too many groups!! ").type(" ");
  console.then([](const Screen& s) { EXPECT_EQ(cells(s, 8, 8, 3), "g0 "); });
  skipHeader();
  // Pages through the full group list, which has no empty entry for Enter to end it on.
  console.key(keys::kPgDn, 5);
  console.then([](const Screen& s) { EXPECT_EQ(cells(s, 7, 8, 15), "Local Room Name"); });
  console.key(keys::kDown).key(keys::kEnter).type("y");
  EXPECT_EQ(run(), 0);
  std::string after = home.read("nodes.vrx");
  // These 14 bytes are the junk line (8) and the #NODE line without a name (6), both kept as they
  // were.
  EXPECT_EQ(after.substr(0, 14), file.substr(0, 14));
  EXPECT_NE(after.find(std::string(5000, 'x') + "\n"), std::string::npos);
  // Bytes after a Ctrl-Z are kept as well; the final 18 are the Other line, two control bytes and
  // "tail".
  EXPECT_EQ(after.substr(after.size() - 18), "#NODE Other\n\x1a\x01tail");
  NodeSection s;
  ReadNotes notes;
  ASSERT_TRUE(readSection(after, "Bravo", s, notes));
  // The rewritten section holds g0 to g63 only, so reading it again raises no warning.
  EXPECT_FALSE(notes.tooManyGroups);
  EXPECT_EQ(s.groups[63].local, "g63");
  // A quote without an end runs to the end of the line, and a single name serves as both the local
  // and the remote one.
  EXPECT_EQ(s.rooms[0], (NameEntry{"unterminated", "unterminated"}));
}

TEST_F(EditorTest, MissingAndDamagedFilesAreReportedAndNothingIsWritten) {
  std::filesystem::remove(home.file("config.vrx"));
  // Far shorter than the 9833 bytes of a data file, so it is refused and the editor falls back to
  // asking for a node name.
  home.write("short.dat", std::string(100, 'x'));
  expectShown("Can't find config.vrx!").type(" ");
  console.line("short.dat");
  expectShown("Can't read new node data!").type(" ");
  expectShown("Nodename: ").line("Bravo");
  expectShown("Can't find nodes.vrx!").type(" ");
  expectShown(" New Node ");
  skipHeader();
  console.key(keys::kEnter).key(keys::kEnter).type("y");
  // Saving needs an existing table to rewrite: without one it reports the same error again and
  // creates nothing.
  expectShown("Can't find nodes.vrx!").type(" ");
  // Editing goes on after the failed write.
  expectShown("Node Bravo").key(keys::kEsc).line("y");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(exists("nodes.vrx"));
  EXPECT_FALSE(exists("nodes.new"));
  EXPECT_FALSE(exists("nodes.old"));
}

TEST_F(EditorTest, TheExitQuestionWantsYOrN) {
  home.write("nodes.vrx", test::kBravoBefore);
  startWith("Bravo");
  console.key(keys::kEsc).line("x");
  // Any other letter gets a reminder and the question stays open, so the "n" here answers that
  // same question.
  expectShown("Enter Y to terminate Trevask").line("n");
  // Back in the field; a second ESC and Y leave, with no value left on the
  // screen.
  expectShown("Node Bravo").key(keys::kEsc).line("Y");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.screen().text(), "\n");
  EXPECT_EQ(home.read("nodes.vrx"), test::kBravoBefore);
}

TEST_F(EditorTest, WhenNoKeyCanComeTheEditorLeavesWithoutWriting) {
  home.write("nodes.vrx", test::kBravoBefore);
  startWith("Bravo");
  // The script ends after a changed name, with no ESC and no write question. The editor must
  // return by itself instead of waiting, and drop the change.
  console.line("Changed");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(home.read("nodes.vrx"), test::kBravoBefore);
  EXPECT_FALSE(exists("nodes.new"));
}

TEST_F(EditorTest, TheWindowKeysWorkInTheEditorsFields) {
  home.write("nodes.vrx", test::kBravoBefore);
  // The test keeps its own table instead of using run(), because it must see the settings the
  // editor changed.
  WindowTable windows = defaultWindows();
  startWith("Bravo");
  console.key(keys::alt('C')).key(keys::f(1)).key(keys::kEsc);
  console.then([](const Screen& s) {
    // The joints change with the border: 199 and 182 stand where a single border has 195 and 180.
    EXPECT_EQ(s.at(0, 0).ch, 201);  // double border
    EXPECT_EQ(s.at(6, 0).ch, 199);  // and the rule's joint with it
    EXPECT_EQ(s.at(6, 79).ch, 182);
  });
  // The earlier ESC only ended the window keys; this one leads to the exit question.
  console.key(keys::kEsc).line("y");
  EXPECT_EQ(runTrevask(console, clock, windows, 3), 0);
  EXPECT_EQ(windows[0].borderType, 2);
  EXPECT_TRUE(console.finished());
}

// trevask.cfg and node data files

std::string captured(std::FILE* f) {
  // Going back to the start is required between writing and reading a stream. It also means that
  // each call returns everything written so far, not just the latest message.
  std::rewind(f);
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
  return out;
}

TEST_F(EditorTest, TrevaskCfgIsCreatedWithTheDefaults) {
  std::FILE* messages = std::tmpfile();
  WindowTable windows;
  ASSERT_TRUE(loadTrevaskCfg("trevask.cfg", windows, messages));
  EXPECT_EQ(captured(messages), "");
  EXPECT_EQ(windows, defaultWindows());
  std::string bytes = home.read("trevask.cfg");
  // Ten windows of 16 bytes, each holding eight two-byte numbers with the low byte first.
  ASSERT_EQ(bytes.size(), 160u);
  // The explicit length keeps the zero bytes, which would otherwise end the string early.
  EXPECT_EQ(bytes.substr(0, 16), std::string("\x0e\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
  EXPECT_EQ(bytes.substr(16, 16), std::string("\x0b\0\x01\0\x0e\0\x01\0\0\0\0\0\x01\0\0\0", 16));
  // The tenth and last window starts at 9 * 16 = 144.
  EXPECT_EQ(bytes.substr(144, 16), std::string("\0\0\x05\0\0\0\x01\0\x04\0\x0c\0\x02\0\x01\0", 16));
  std::fclose(messages);
}

TEST_F(EditorTest, TrevaskCfgIsReadAndADamagedOneReplaced) {
  WindowTable mine = defaultWindows();
  mine[3] = WindowSettings{1, 2, 3, 4, 5, 6, 3, 2};
  mine[4] = WindowSettings{99, -1, 3, 9, 40, 100, 12, 7};  // out of every range
  std::vector<std::uint8_t> bytes = encodeCfg(mine);
  home.write("trevask.cfg", std::string(bytes.begin(), bytes.end()));
  std::FILE* messages = std::tmpfile();
  WindowTable windows;
  ASSERT_TRUE(loadTrevaskCfg("trevask.cfg", windows, messages));
  EXPECT_EQ(windows[3], mine[3]);
  // Colours, positions and the like are pulled into range, such as 99 to 15, 40 to 22 and 100 to
  // 77. The last two values go to 0 instead, although 3 and 2 are accepted there for window 3.
  EXPECT_EQ(windows[4], (WindowSettings{15, 0, 3, 4, 22, 77, 0, 0}));
  EXPECT_EQ(captured(messages), "");

  home.write("trevask.cfg", "short");
  // A file of the wrong size is not fatal: the call reports it, loads the defaults and writes a
  // full file in its place.
  ASSERT_TRUE(loadTrevaskCfg("trevask.cfg", windows, messages));
  EXPECT_EQ(captured(messages), "\n  Can't read configuration data\n");
  EXPECT_EQ(windows, defaultWindows());
  EXPECT_EQ(home.read("trevask.cfg").size(), 160u);

  // A second stream, because captured() would return the earlier message again from the first.
  std::FILE* more = std::tmpfile();
  EXPECT_FALSE(loadTrevaskCfg("no/such/dir/trevask.cfg", windows, more));
  EXPECT_EQ(captured(more), "\n  Can't create trevask.cfg\n");
  std::fclose(messages);
  std::fclose(more);
}

TEST(NodeData, FieldsLieAtTheirOffsetsAndOutsideBytesAreTamed) {
  NodeData data;
  data.name = "Echo";
  data.region = "Far";
  data.speed = "2400";
  data.protocol = "Xmodem";
  // The last group and the last room are used, so an error in any slot size or starting offset
  // shows up.
  data.groups[63] = "Last group";
  data.rooms[249] = "Last room";
  std::vector<std::uint8_t> bytes = encodeNodeData(data);
  ASSERT_EQ(bytes.size(), kNodeDataSize);
  // Slot 63 starts at 99 + 63 * 31 = 2052. The last room starts at 9802 and ends exactly at the
  // file's 9833 bytes.
  EXPECT_EQ(std::string(bytes.begin() + 99 + 63 * 31, bytes.begin() + 99 + 63 * 31 + 10),
            "Last group");
  EXPECT_EQ(bytes[2083 + 249 * 31], 'L');
  EXPECT_EQ(decodeNodeData(bytes), data);

  // All 31 bytes are filled, yet only 30 characters are read, as the last byte is reserved for the
  // NUL.
  std::fill(bytes.begin(), bytes.begin() + 31, 'n');  // no NUL in the field
  // Control characters must not reach the screen or the table: the leading newline disappears and
  // the tab becomes a space, giving "x y".
  bytes[31] = '\n';
  bytes[32] = 'x';
  bytes[33] = '\t';
  bytes[34] = 'y';
  std::optional<NodeData> read = decodeNodeData(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, std::string(30, 'n'));
  EXPECT_EQ(read->region, "x y");
  // Even one byte too few makes the whole file unreadable; no partial data is returned.
  bytes.pop_back();
  EXPECT_EQ(decodeNodeData(bytes), std::nullopt);
}

}  // namespace
}  // namespace varx::trevask
