// The network message form: what a message gets before it leaves, what a
// received one is given from the partner, and files that are damaged,
// truncated or lying.
#include "net/net_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "messages/message_base.h"
#include "net/net_fixture.h"
#include "net/node_table.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

// Sends messages through the network writer and reader, both of which work on the board's one
// message buffer, m(). Round trips go through a file in the temporary home, while damaged input is
// spelled out byte by byte and read from memory. In those bytes a message is 0xFF, an attribute
// byte, the number up to a NUL, then fields of a letter and a value up to a NUL, with M, the text,
// last. Beta's section has to be read first, because the reader fills a missing origin from the
// current partner.
class NetFiles : public NetTest {
 protected:
  NetFiles() {
    nodes("#NODE Beta South\n");
    readNodeSection(board(), "Beta");  // the partner the files come from
  }
  MessageBuffer& m() { return board().messages.msgBuf; }
  // Writes the working buffer to `name` and returns the file's bytes.
  std::string write(const std::string& name = "out.tmp") {
    RecordFile file;
    // Opening keeps what the file already holds, so two calls with the same name leave two
    // messages in it, one after the other.
    EXPECT_TRUE(openNetFile(file, home().file(name)));
    EXPECT_TRUE(writeNetMessage(board(), file));
    return home().read(name);
  }
  // Each message of `data`: its number, author, recipient and text.
  std::vector<std::string> readAll(const std::string& data) {
    NetReader in(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    std::vector<std::string> out;
    while (readNetMessage(board(), in)) {
      // The copy is needed because the next read, even the failing one that ends the loop, works
      // on the same buffer. When a call reads no message, `last` keeps its earlier value.
      last = m();
      out.push_back(last.number.str() + "|" + last.author.str() + "|" + last.recipient.str() + "|" +
                    last.text);
    }
    return out;
  }
  MessageBuffer last;  // the last message readAll read
};

TEST_F(NetFiles, EveryFieldCrossesAndTheLocalOnesStayHome) {
  MessageBuffer& msg = m();
  msg.clear();
  msg.attribute = 0x04;
  msg.number = "1234";
  // Each field gets a value of its own, such as "vP" for P, so a value that lands in the wrong
  // field shows up. The copy adds no terminator, which is why the buffer is cleared first.
  for (char letter : kFieldLetters) {
    std::span<char> field = headerField(msg, letter);
    std::string value = std::string("v") + letter;
    std::copy(value.begin(), value.end(), field.begin());
  }
  msg.text = std::string(5000, 't');  // longer than one read of the file
  write();
  // Taken after the first write, because writing adds this node to the path in the buffer itself:
  // "vP" has become "vP!Varx", which is what the first message in the file carries.
  MessageBuffer sent = msg;
  write();  // the second one's path has this node twice
  NetReader in;
  ASSERT_TRUE(in.open(home().file("out.tmp")));
  ASSERT_TRUE(readNetMessage(board(), in));
  for (char letter : kFieldLetters) {
    bool local = letter == 'C' || letter == 'F' || letter == 'L';
    EXPECT_EQ(headerValue(msg, letter), local ? "" : headerValue(sent, letter)) << letter;
  }
  EXPECT_EQ(msg.attribute, 0x04);
  EXPECT_EQ(msg.number, "1234");
  EXPECT_EQ(msg.text, sent.text);
  ASSERT_TRUE(readNetMessage(board(), in));
  EXPECT_EQ(msg.path, "vP!Varx!Varx");
  EXPECT_FALSE(readNetMessage(board(), in));
}

TEST_F(NetFiles, WhatAMessageGetsBeforeItLeaves) {
  // The name has ten characters, so a hop costs eleven with its '!': 115 + 11 = 126 still fits,
  // 116 + 11 = 127 does not.
  board().settings.config.nodeName = "Node-Ten10";
  struct Case {
    std::size_t pathLength;  // of a path of 'p's; 0 for none
    std::string pathAfter;
    bool overflow;
  } cases[] = {
      {0, "Node-Ten10", false},
      {115, std::string(115, 'p') + "!Node-Ten10", false},  // 126 characters
      {116, std::string(116, 'p'), true},                   // 127 would be too many
      {120, std::string(120, 'p'), true},
  };
  for (const Case& c : cases) {
    m().clear();
    m().number = "7";
    m().path = std::string(c.pathLength, 'p');
    // Neither the error flag nor the spooled notice may carry over from the case before, so the
    // flag is reset here and the notice dropped at the end of the round. An overflow does not stop
    // the write; the message goes out with its path unchanged.
    board().outside.net.exchangeError = false;
    write();
    EXPECT_EQ(m().path, c.pathAfter) << c.pathLength;
    EXPECT_EQ(spooled(), c.overflow ? " \nPath overflow in message #7\n" : "") << c.pathLength;
    EXPECT_EQ(board().outside.net.exchangeError, c.overflow);
    dropAideMessage(board());
  }
  // Date, origin and source id are given only where they are missing.
  EXPECT_EQ(m().date, "1700000000");
  EXPECT_EQ(m().originNode, "Node-Ten10");
  EXPECT_EQ(m().originRegion, "Linux");
  EXPECT_EQ(m().sourceId, "7");
  m().clear();
  m().number = "8";
  m().date = "5";
  m().originNode = "Alpha";
  m().sourceId = "99";
  write();
  EXPECT_EQ(m().date, "5");
  EXPECT_EQ(m().originNode, "Alpha");
  // The region is filled in only together with a missing node name; otherwise Alpha would be sent
  // out as a node of this board's region.
  EXPECT_TRUE(m().originRegion.empty());
  EXPECT_EQ(m().sourceId, "99");
}

TEST_F(NetFiles, WhatTheSenderLeftOutComesFromThePartner) {
  ASSERT_EQ(readAll(bytes("\xFF\x01"
                          "17\0AZed\0Mhi\0")),
            std::vector<std::string>{"17|Zed||hi"});
  EXPECT_EQ(last.attribute, 1);
  EXPECT_EQ(last.originNode, "Beta");
  EXPECT_EQ(last.originRegion, "South");
  // With no S field, the message's own number serves as its source id.
  EXPECT_EQ(last.sourceId, "17");
  EXPECT_EQ(last.path, "Beta");
  readAll(
      bytes("\xFF\x00"
            "17\0OAlpha\0oNorth\0S3\0PAlpha!Beta\0Mhi\0"));
  EXPECT_EQ(last.originNode, "Alpha");
  EXPECT_EQ(last.originRegion, "North");
  EXPECT_EQ(last.sourceId, "3");
  EXPECT_EQ(last.path, "Alpha!Beta");
}

TEST_F(NetFiles, DamagedFiles) {
  board().settings.config.maxText = 10;
  const std::string x30(30, 'x');
  // A message counts once its text has begun. Cut off in the header, number 5 is dropped and
  // reading goes on with 6; cut off in the text, it is returned with what arrived, "ab". A second
  // 0xFF where the attribute belongs is taken as a new start.
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> read;
  } cases[] = {
      {"empty", "", {}},
      {"no start byte", "just some text\0\x01\x02", {}},
      {"ends before the text",
       bytes("\xFF\x00"
             "5\0AAnn\0TBob"),
       {}},
      {"ends inside the text",
       bytes("\xFF\x00"
             "5\0AAnn\0Mhel"),
       {"5|Ann||hel"}},
      {"ends after the attribute", "\xFF\x01", {}},
      {"broken off by the next message",
       bytes("\xFF\x00"
             "5\0AAn\xFF\x00"
             "6\0AZed\0Mok\0"),
       {"6|Zed||ok"}},
      {"a start byte for an attribute",
       bytes("\xFF\xFF\x00"
             "7\0Mx\0"),
       {"7|||x"}},
      {"a text broken off by the next message",
       bytes("\xFF\x00"
             "5\0Mab\xFF\x00"
             "6\0Mcd\0"),
       {"5|||ab", "6|||cd"}},
      // The rest of an overlong field is read as the letters that follow.
      {"overlong field",
       bytes("\xFF\x00") + "5" + bytes("\0A") + x30 + "TBob" + bytes("\0Mtext\0"),
       {"5|" + x30 + "|Bob|text"}},
      {"field of exactly the limit",
       bytes("\xFF\x00") + "5" + bytes("\0A") + x30 + bytes("\0TBob\0Mtext\0"),
       {"5|" + x30 + "|Bob|text"}},
      {"overlong number",
       bytes("\xFF\x00") + std::string(30, '9') + "AAnn" + bytes("\0Mt\0"),
       {std::string(30, '9') + "|Ann||t"}},
      {"overlong text, then the next message",
       bytes("\xFF\x00"
             "5\0M0123456789abcdefM\0"
             "\xFF\x00"
             "6\0Mok\0"),
       {"5|||0123456789", "6|||ok"}},
      {"carriage returns",
       bytes("\xFF\x00"
             "5\r\0AA\rnn\0Ma\r\nb\0"),
       {"5|Ann||a\nb"}},
      {"unknown letters and local fields",
       bytes("\xFF\x00"
             "5\0L/etc/passwd\0Fx\0Cy\0?zz\0\x01\0Mt\0"),
       {"5|||t"}},
      {"binary noise between messages",
       bytes("\x01\x02\x80\xFE\0\0\xFF\x00"
             "5\0Ma\0\x8F\x90\0\0\xFF\x00"
             "6\0Mb\0"),
       {"5|||a", "6|||b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.data), c.read) << c.what;
    // No received message may name a linked file, not even the one whose bytes carry an L field.
    EXPECT_TRUE(last.linkedFile.empty()) << c.what;
  }
}

TEST_F(NetFiles, RoomRequests) {
  std::string path = home().file("roomreq.tmp");
  // An empty name marks the end of the list, so the writer has to leave out the one given here or
  // Chat would be lost to the reader.
  ASSERT_TRUE(writeRoomRequest(path, {"Lobby", "", "Chat"}));
  EXPECT_EQ(home().read("roomreq.tmp"), bytes("Lobby\0Chat\0\0"));
  EXPECT_EQ(readRoomRequest(path), (std::vector<std::string>{"Lobby", "Chat"}));
  ASSERT_TRUE(writeRoomRequest(path, {}));
  EXPECT_EQ(home().read("roomreq.tmp"), bytes("\0"));
  EXPECT_EQ(readRoomRequest(path), std::vector<std::string>{});

  struct Case {
    // A last name without its NUL is dropped. One of 40 characters is cut to 31 and its rest
    // skipped, so the next name is still read whole.
    const char* what;
    std::string data;
    std::vector<std::string> names;
  } cases[] = {
      {"no end", bytes("Lobby\0Cha"), {"Lobby"}},
      {"overlong name", std::string(40, 'n') + bytes("\0Chat\0\0"), {std::string(31, 'n'), "Chat"}},
      {"stops at the empty name", bytes("A\0\0B\0\0"), {"A"}},
  };
  for (const Case& c : cases) {
    home().write("roomreq.tmp", c.data);
    EXPECT_EQ(readRoomRequest(path), c.names) << c.what;
  }
  std::string many;
  for (int i = 0; i < 300; ++i) many += numbered("r", i) + '\0';
  home().write("roomreq.tmp", many);
  EXPECT_EQ(readRoomRequest(path)->size(), static_cast<std::size_t>(kMaxRooms));
  // A missing file gives no list at all, unlike the empty request above, which gives a list of no
  // names.
  EXPECT_FALSE(readRoomRequest(home().file("missing.tmp")));
}

}  // namespace
}  // namespace varx::test
