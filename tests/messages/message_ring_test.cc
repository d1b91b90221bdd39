// The message ring: its fresh layout, writing across the end, the overwrite
// look-ahead, the index trim, reading damaged headers, and a failed write.
#include <gtest/gtest.h>

#include <random>

#include "messages/ring_fixture.h"

namespace varx::test {
namespace {

// Bytes from one place forward to another, round the end of the ring if needed. In a ring of 1024,
// from 1000 to 20 gives -980, and adding the size before the second remainder makes it 44. Equal
// places give 0, not a full turn.
std::int64_t distance(Ring& r, std::int64_t from, std::int64_t to) {
  std::int64_t size = ringSize(r.board());
  return ((to - from) % size + size) % size;
}

std::uint32_t location(Ring& r, std::uint32_t number) {
  return r.board().messages.msgTab.entries[number - r.config().msgTabBase].location;
}

// Bytes the next message takes beyond its text, measured on a message of
// the same number width.
std::int64_t overhead(Ring& r) {
  // The empty message stays in the ring and may itself cover old ones, so oldestMessage has to be
  // read after this call.
  std::int64_t before = r.config().writePosition;
  r.post("");
  return distance(r, before, r.config().writePosition);
}

TEST(MessageRing, FreshRingLayout) {
  Ring r(100, 100);
  std::vector<std::uint8_t> bytes = r.bytes();
  ASSERT_EQ(bytes.size(), 102400u);
  // A fresh ring already holds message 1: the start byte 0xFF, room 3, attribute 0, the number "1"
  // with its NUL, and an empty text field M with its NUL. These seven bytes put the next message
  // at 7.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
            (std::vector<std::uint8_t>{0xFF, 0x03, 0x00, 0x31, 0x00, 0x4D, 0x00}));
  EXPECT_TRUE(std::all_of(bytes.begin() + 7, bytes.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(r.config().oldestMessage, 1u);
  EXPECT_EQ(r.config().newestMessage, 1u);
  EXPECT_EQ(r.config().msgTabBase, 1u);
  EXPECT_EQ(r.config().writePosition, 7u);

  EXPECT_EQ(r.post("Hello"), 2u);
  EXPECT_EQ(location(r, 2), 7u);
  EXPECT_EQ(r.readNumber(2).text, "Hello");
  EXPECT_EQ(r.readNumber(2).room, 0);
}

TEST(MessageRing, WriterEmitsFieldsInOrderAndOnlyWhenPresent) {
  Ring r(4, 100);
  r.board().caller.flags.loggedIn = 1;
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.room = 5;
  m.attribute = kAttrReplied;
  m.author = "Bob";
  m.date = "676847063";
  m.recipient = "Alice";
  m.hold = "Y";
  m.title = "Dr";
  m.text = "Hi";
  writeMessage(r.board(), m);
  std::vector<std::uint8_t> bytes = r.bytes();
  std::string written(bytes.begin() + 7, bytes.begin() + r.config().writePosition);
  using namespace std::string_literals;
  EXPECT_EQ(written,
            "\xFF\x05\x02"
            "2\0ABob\0D676847063\0NDr\0R\0TAlice\0XY\0MHi\0"s);
}

TEST(MessageRing, AuthorIsWrittenOnlyForUsersAndTheNode) {
  Ring r(4, 100);
  std::uint32_t anonymous = r.post("nobody logged in");
  EXPECT_TRUE(r.readNumber(anonymous).author.empty());
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.author = "testnode";
  m.text = "notice";
  writeMessage(r.board(), m);
  EXPECT_EQ(r.readNumber(r.config().newestMessage).author, "testnode");
}

TEST(MessageRing, MessageAcrossTheEndIsWrittenAndReadBack) {
  Ring r(1, 100);
  while (r.config().writePosition < 1024 - 60) r.post(std::string(40, 'a'));
  std::string text;
  // The changing letters make a piece that was lost or put in the wrong place at the seam show up;
  // a single repeated letter would hide it.
  for (int i = 0; i < 150; ++i) text += static_cast<char>('A' + i % 26);
  std::uint32_t before = r.config().writePosition;
  // At most 60 bytes are left before the end, so 150 letters have to run on at the start of the
  // file.
  std::uint32_t n = r.post(text);
  EXPECT_EQ(location(r, n), before);
  EXPECT_LT(r.config().writePosition, before);  // wrapped to the start
  MessageBuffer back = r.readNumber(n);
  EXPECT_EQ(back.number, std::to_string(n));
  EXPECT_EQ(back.author, "");
  EXPECT_EQ(back.text, text);
  std::vector<std::uint8_t> bytes = r.bytes();
  EXPECT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes[r.config().writePosition - 1], 0);  // the text's NUL
}

TEST(MessageRing, CoveringStartBytesRaisesOldestAndDropsTheirSlots) {
  Ring r(1, 100);
  // Runs until the ring has gone round and is already dropping messages, so the next write lands
  // just before the oldest one.
  while (r.config().oldestMessage < 3 || r.config().newestMessage < 12)
    r.post(std::string(40, 'x'));
  std::int64_t extra = overhead(r);
  ASSERT_LT(r.config().newestMessage, 90u);  // the number width stays the same

  // One start byte: up to just before the second oldest message.
  std::uint32_t oldest = r.config().oldestMessage;
  // The new message is to end exactly where the second oldest starts. It then covers the start
  // byte of the oldest alone; one byte more would destroy the next one too.
  std::int64_t length = distance(r, r.config().writePosition, location(r, oldest + 1));
  r.post(std::string(length - extra, 'o'));
  EXPECT_EQ(r.config().oldestMessage, oldest + 1);
  EXPECT_EQ(r.config().msgTabBase, oldest + 1);
  EXPECT_EQ(r.readNumber(oldest + 1).number, std::to_string(oldest + 1));

  // Three start bytes.
  oldest = r.config().oldestMessage;
  // The same up to the fourth oldest, which covers three start bytes in one write. Both the oldest
  // number and the table base must jump by three, and the first survivor must still be readable.
  length = distance(r, r.config().writePosition, location(r, oldest + 3));
  r.post(std::string(length - extra, 't'));
  EXPECT_EQ(r.config().oldestMessage, oldest + 3);
  EXPECT_EQ(r.config().msgTabBase, oldest + 3);
  EXPECT_EQ(r.readNumber(oldest + 3).text, std::string(40, 'x'));
}

TEST(MessageRing, FullTableDropsTheLowestSlotThoughTheFileHoldsIt) {
  Ring r(100, 100);
  for (int i = 2; i <= 100; ++i) r.post("m");
  EXPECT_EQ(r.config().msgTabBase, 1u);
  EXPECT_EQ(r.board().messages.msgTab.entries[0].location, 0u);  // message 1
  std::uint32_t second = location(r, 2);
  r.post("one more");
  EXPECT_EQ(r.config().oldestMessage, 1u);
  EXPECT_EQ(r.config().msgTabBase, 2u);
  EXPECT_EQ(r.board().messages.msgTab.entries[0].location, second);
  EXPECT_EQ(r.readNumber(101).text, "one more");
  EXPECT_EQ(lastSlot(r.board()), 99);
}

TEST(MessageRing, EntryFlagsAndHashes) {
  Ring r(4, 100);
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.room = 7;
  m.author = "Bob";
  m.recipient = "Alice";
  m.forward = "Carol";
  m.group = "Friends";
  m.hold = "M";
  m.sourceId = "4711";
  m.originNode = "Far";
  m.destNode = "Away";
  m.attribute = kAttrReceived | kAttrReleased;
  writeMessage(r.board(), m);
  const MsgTabEntry& e = r.board().messages.msgTab.entries[lastSlot(r.board())];
  EXPECT_TRUE(e.mail);
  EXPECT_TRUE(e.received);
  EXPECT_FALSE(e.replied);
  EXPECT_TRUE(e.held);
  EXPECT_TRUE(e.released);
  EXPECT_FALSE(e.groupOnly);  // mail wins over the group
  EXPECT_TRUE(e.netMail);
  EXPECT_FALSE(e.copy);
  EXPECT_EQ(e.room, 7);
  EXPECT_EQ(e.toHash, nameHash("away"));
  EXPECT_EQ(e.authorHash, nameHash("BOB"));
  EXPECT_EQ(e.forwardHash, nameHash("Carol"));
  EXPECT_EQ(e.sourceId, 4711u);
  EXPECT_EQ(e.originHash, nameHash("Far"));

  m.clear();
  m.group = "Friends";
  m.destNode = "TESTNODE";  // this node: not net mail
  writeMessage(r.board(), m);
  const MsgTabEntry& g = r.board().messages.msgTab.entries[lastSlot(r.board())];
  EXPECT_TRUE(g.groupOnly);
  EXPECT_FALSE(g.netMail);
  EXPECT_EQ(g.toHash, nameHash("Friends"));
  EXPECT_EQ(g.forwardHash, 0);
}

TEST(MsgTabEntry, EncodesAtItsOffsets) {
  MsgTabEntry e;
  e.mail = e.replied = e.groupOnly = true;
  e.netMail = true;
  e.location = 0x11223344;
  e.copyDistance = 0x5566;
  e.room = 0x77;
  e.toHash = 0x8899;
  e.authorHash = 0xAABB;
  e.forwardHash = 0xCCDD;
  e.sourceId = 0x01020304;
  e.originHash = 0xEEFF;
  std::array<std::uint8_t, MsgTabEntry::kSize> out{};
  e.encode(out);
  // 0x25 has bits 0, 2 and 5 set for the three flags of the first byte, and netMail is 0x02 in the
  // second. Numbers follow with the low byte first: location from offset 2, copyDistance from 6,
  // room at 8, the hashes from 9, sourceId from 15 and originHash from 19. No two fields share a
  // value, so a swap would show.
  EXPECT_EQ(out, (std::array<std::uint8_t, 21>{0x25, 0x02, 0x44, 0x33, 0x22, 0x11, 0x66,
                                               0x55, 0x77, 0x99, 0x88, 0xBB, 0xAA, 0xDD,
                                               0xCC, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xEE}));
  EXPECT_EQ(MsgTabEntry::decode(out), e);
}

TEST(MessageRing, CopyTakesTheOriginalsAttributesButKeepsItsOwnBits) {
  Ring r(4, 100);
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.author = "Bob";
  m.recipient = "Alice";
  m.hold = "Y";
  m.sourceId = "12";
  m.attribute = kAttrReceived;
  writeMessage(r.board(), m);
  std::uint32_t original = r.config().newestMessage;
  r.post("between");

  m.clear();
  m.copyOf = std::to_string(original);
  m.room = 4;
  m.attribute = kAttrReleased;
  writeMessage(r.board(), m);
  std::uint32_t copy = r.config().newestMessage;
  const MsgTabEntry& e = r.board().messages.msgTab.entries[copy - r.config().msgTabBase];
  EXPECT_TRUE(e.copy);
  EXPECT_EQ(e.copyDistance, copy - original);
  EXPECT_EQ(e.room, 4);
  EXPECT_TRUE(e.mail);
  EXPECT_TRUE(e.held);
  EXPECT_EQ(e.toHash, nameHash("Alice"));
  EXPECT_EQ(e.authorHash, nameHash("Bob"));
  EXPECT_EQ(e.sourceId, 12u);
  EXPECT_FALSE(e.received);
  EXPECT_TRUE(e.released);
  // A copy carries C and no A, D or R.
  MessageBuffer back = r.readNumber(copy);
  EXPECT_EQ(back.copyOf, std::to_string(original));
  EXPECT_TRUE(back.date.empty());
}

TEST(MessageRing, CopyOfAMessageThatLeftTheTableKeepsItsOwnEntry) {
  Ring r(4, 3);
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.recipient = "Alice";
  writeMessage(r.board(), m);
  std::uint32_t original = r.config().newestMessage;
  r.post("a");
  r.post("b");
  m.clear();
  m.copyOf = std::to_string(original);
  writeMessage(r.board(), m);
  const MsgTabEntry& e = r.board().messages.msgTab.entries[lastSlot(r.board())];
  EXPECT_TRUE(e.copy);
  EXPECT_GT(e.copyDistance, lastSlot(r.board()));
  EXPECT_FALSE(e.mail);
  EXPECT_EQ(e.toHash, 0);
}

TEST(MessageRing, SetRoomAndAttributeInPlace) {
  Ring r(4, 100);
  std::uint32_t n = r.post("move me", 6);
  std::uint32_t other = r.post("stay", 6);
  setRoomAndAttribute(r.board(), n, kDumpSlot, 255);
  EXPECT_EQ(r.readNumber(n).room, kDumpSlot);
  EXPECT_EQ(r.readNumber(n).attribute, 0);
  setRoomAndAttribute(r.board(), n, 255, kAttrReceived | kAttrReplied);
  MessageBuffer back = r.readNumber(n);
  EXPECT_EQ(back.room, kDumpSlot);
  EXPECT_EQ(back.attribute, kAttrReceived | kAttrReplied);
  EXPECT_EQ(back.text, "move me");
  const MsgTabEntry& e = r.board().messages.msgTab.entries[n - r.config().msgTabBase];
  EXPECT_EQ(e.room, kDumpSlot);
  EXPECT_TRUE(e.received);
  EXPECT_TRUE(e.replied);
  EXPECT_EQ(r.readNumber(other).room, 6);

  // A slot whose place now holds another message changes nothing.
  MsgTabEntry& stale = r.board().messages.msgTab.entries[other - r.config().msgTabBase];
  stale.location = location(r, n);
  std::vector<std::uint8_t> before = r.bytes();
  setRoomAndAttribute(r.board(), other, 9, 0);
  EXPECT_EQ(r.bytes(), before);
  // Numbers outside the table are ignored.
  setRoomAndAttribute(r.board(), 1000, 9, 0);
  EXPECT_EQ(r.bytes(), before);
}

TEST(MessageRing, StartAndTextBytesNeverLeakIntoTheRing) {
  Ring r(4, 100);
  // The length is given because the text contains NULs, at which the constructor would stop; the
  // twelfth byte is the literal's own end. NULs and 0xFF are removed before writing, so text
  // cannot end its field early or look like the start of a message, while other control codes such
  // as 0x02 stay.
  std::uint32_t n =
      r.post(std::string("a\xFF\x02\x00"
                         "5\0MEvil",
                         12));
  EXPECT_EQ(r.readNumber(n).text,
            "a\x02"
            "5MEvil");
  std::vector<std::uint8_t> bytes = r.bytes();
  // The two start bytes are those of message 1 and of the message just posted.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), 2);
}

// A write that fails (a full disk under a sparse or copy-on-write msg.dat)
// is refused: the ring, its counters and its index stay as they were, even
// where the message would have pushed the oldest ones out, and the sysop
// is told. The board goes on, and the next write takes the same number.
TEST(MessageRing, FailedWriteLeavesTheRingAsItWas) {
  Ring r(1, 10);
  for (char c = 'a'; c < 'i'; ++c) r.post(std::string(150, c));
  const ConfigRecord before = r.config();
  ASSERT_GT(before.oldestMessage, 2u) << "the ring has wrapped";
  const std::vector<std::uint8_t> bytes = r.bytes();
  const std::vector<MsgTabEntry> entries = r.board().messages.msgTab.entries;

  r.board().messages.msgFile.file.openRead(r.path());
  MessageBuffer& m = r.board().messages.msgBuf;
  m.clear();
  m.text = std::string(700, 'z');
  EXPECT_FALSE(writeMessage(r.board(), m));
  EXPECT_EQ(r.bytes(), bytes);
  EXPECT_EQ(r.config().oldestMessage, before.oldestMessage);
  EXPECT_EQ(r.config().newestMessage, before.newestMessage);
  EXPECT_EQ(r.config().msgTabBase, before.msgTabBase);
  EXPECT_EQ(r.config().writePosition, before.writePosition);
  EXPECT_TRUE(std::equal(entries.begin(), entries.end(), r.board().messages.msgTab.entries.begin(),
                         [](const MsgTabEntry& a, const MsgTabEntry& b) {
                           return a.location == b.location && a.room == b.room;
                         }));
  EXPECT_NE(r.consoleText().find("Message not saved"), std::string::npos) << r.consoleText();
  EXPECT_FALSE(r.home().exists("crash.vrx"));

  r.board().messages.msgFile.file.openUpdate(r.path());
  EXPECT_EQ(r.post("saved after all"), before.newestMessage + 1);
  EXPECT_EQ(r.readNumber(before.newestMessage + 1).text, "saved after all");
}

}  // namespace
}  // namespace varx::test
