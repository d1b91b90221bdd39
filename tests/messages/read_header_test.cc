// Reading headers as they lie in the ring, damaged ones included.
#include <gtest/gtest.h>

#include "messages/ring_fixture.h"
#include "support/numbered.h"

namespace varx::test {
namespace {

using namespace std::string_literals;

// The read starts at 90 yet location is 100, because the scan runs on to the start byte. K is no
// known field, so its value is passed over and T and M after it still land.
TEST(ReadHeader, UnknownLetterLosesOnlyThatField) {
  Ring r(1, 10);
  r.poke(100,
         "\xFF\x04\x01"
         "42\0ABob\0Kjunk value\0TAlice\0MHello\0"s);
  MessageBuffer m = r.readAt(90);
  EXPECT_EQ(m.location, 100u);
  EXPECT_EQ(m.room, 4);
  EXPECT_EQ(m.attribute, 1);
  EXPECT_EQ(m.number, "42");
  EXPECT_EQ(m.author, "Bob");
  EXPECT_EQ(m.recipient, "Alice");
  EXPECT_EQ(m.text, "Hello");
}

TEST(ReadHeader, NothingAfterTheLinkedFileIsRead) {
  Ring r(1, 10);
  r.poke(100,
         "\xFF\x00\x00"
         "7\0ABob\0Lreadme.txt\0TAlice\0XY\0M\0"s);
  MessageBuffer m;
  seekMessage(r.board(), 100);
  ASSERT_TRUE(readHeader(r.board(), m));
  EXPECT_EQ(m.linkedFile, "readme.txt");
  EXPECT_EQ(m.author, "Bob");
  EXPECT_TRUE(m.recipient.empty());
  EXPECT_TRUE(m.hold.empty());
  EXPECT_EQ(r.board().messages.msgFile.position, 100 + 3 + 2 + 5 + 12);
}

// Unlike an unknown letter, the byte 1 stops the header, so the recipient behind it stays empty
// while the author before it is kept.
TEST(ReadHeader, UnknownNonLetterEndsTheHeader) {
  Ring r(1, 10);
  r.poke(100,
         "\xFF\x00\x00"
         "7\0ABob\0\x01skipped\0TAlice\0M\0"s);
  MessageBuffer m = r.readAt(100);
  EXPECT_EQ(m.author, "Bob");
  EXPECT_TRUE(m.recipient.empty());
}

TEST(ReadHeader, LongValuesAreCutToTheirKeptLength) {
  Ring r(2, 10);
  std::string header =
      "\xFF\x00\x00"
      "123456789012345678901234567890123\0A"s;
  header.append(45, 'n').append("\0P"s).append(140, 'p');
  // L goes last because no field is read after the linked file. The s suffix keeps the leading
  // zero, which closes the path.
  header.append("\0L"s).append(70, 'f').push_back('\0');
  r.poke(100, header);
  MessageBuffer m = r.readAt(100);
  EXPECT_EQ(m.number.view(), std::string("123456789012345678901234567890"));
  EXPECT_EQ(m.author.view(), std::string(30, 'n'));
  EXPECT_EQ(m.path.view(), std::string(128, 'p'));
  EXPECT_EQ(m.linkedFile.view(), std::string(64, 'f'));
}

TEST(ReadHeader, TextIsCutAtMaxText) {
  Ring r(2, 10);
  r.config().maxText = 10;
  r.poke(100,
         "\xFF\x00\x00"
         "9\0M"s +
             std::string(50, 't') + "\0"s);
  EXPECT_EQ(r.readAt(100).text, std::string(10, 't'));
}

TEST(ReadHeader, ResynchronisesAtTheNextStartByte) {
  Ring r(1, 10);
  r.poke(100,
         "\xFF\x00\x00"
         "8\0ABob\0MFirst\0\xFF\x01\x00"
         "9\0ACarol\0MSecond\0"s);
  // Offset 104 is the zero after the number 8. The first message takes 17 bytes, so the next start
  // byte is at 117.
  MessageBuffer m = r.readAt(104);  // inside the first message
  EXPECT_EQ(m.number, "9");
  EXPECT_EQ(m.author, "Carol");
  EXPECT_EQ(m.text, "Second");
}

TEST(ReadHeader, ReadsAcrossTheEndOfTheFile) {
  Ring r(1, 10);
  std::string message =
      "\xFF\x02\x00"
      "77\0ABob\0MAcross the end\0"s;
  // The first ten bytes end with the b of Bob, so the zero that closes the name is read from
  // offset 0.
  r.poke(1024 - 10, message.substr(0, 10));
  r.poke(0, message.substr(10));
  MessageBuffer m = r.readAt(1000);
  EXPECT_EQ(m.location, 1014u);
  EXPECT_EQ(m.author, "Bob");
  EXPECT_EQ(m.text, "Across the end");
}

// A reader's blocks may end anywhere in a message: inside a value, between
// a field's letter and its value, on the start byte, across the end of the
// file. Every block size reads what one large block reads.
TEST(ReadHeader, BlockEndsAnywhereReadTheSame) {
  Ring r(1, 40);
  const std::string kLong(40, 'n');  // cut to its kept length
  for (int i = 0; r.config().oldestMessage == 1 || i < 12; ++i) {
    MessageBuffer& m = r.board().messages.msgBuf;
    m.clear();
    m.author = i % 2 == 0 ? "Bob" : kLong;
    m.title = numbered("T", i);
    m.text =
        std::string(static_cast<std::size_t>(20 + i * 7 % 90), static_cast<char>('a' + i % 26));
    writeMessage(r.board(), m);
  }
  MessageRing& ring = r.board().messages.msgFile;
  for (std::uint32_t n = r.config().oldestMessage; n <= r.config().newestMessage; ++n) {
    std::uint32_t location = r.board().messages.msgTab.entries[n - r.config().msgTabBase].location;
    MessageBuffer whole = r.readAt(location);
    for (std::size_t block : {1, 2, 3, 5, 17, 64}) {
      RingReader reader(ring.file, ring.length, location, block);
      MessageBuffer m;
      ASSERT_TRUE(readHeader(reader, m)) << n << " in blocks of " << block;
      readText(reader, r.config().maxText, m);
      EXPECT_EQ(m.location, whole.location) << n << " in blocks of " << block;
      EXPECT_EQ(m.number.view(), whole.number.view()) << n << " in blocks of " << block;
      EXPECT_EQ(m.author.view(), whole.author.view()) << n << " in blocks of " << block;
      EXPECT_EQ(m.title.view(), whole.title.view()) << n << " in blocks of " << block;
      EXPECT_EQ(m.text, whole.text) << n << " in blocks of " << block;
      EXPECT_EQ(reader.previous(), 0) << n << " in blocks of " << block;
    }
  }
}

// Headers read in place from a large block and byte by byte from the
// smallest ones hold the same bytes in every field and end at the same
// place, however the header is made.
TEST(ReadHeader, InPlaceAndByteByByteReadTheSame) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string kLong(140, 'v');
  const Case cases[] = {
      {"a caller's message",
       "\xFF\x04\x01"
       "1234\0ACaller 12\0D1798000000\0RLobby\0MText\0"s},
      {"values of every short length",
       "\xFF\x00\x00"
       "1\0A\0Ca\0Dab\0Nabc\0nabcd\0Fabcde\0Gabcdef\0"
       "Rabcdefg\0Sabcdefgh\0Oabcdefghi\0M\0"s},
      {"a field given twice",
       "\xFF\x00\x00"
       "5\0ABobby\0AAl\0TCarolyn-Ann\0TDi\0M\0"s},
      {"values past their kept length",
       "\xFF\x00\x00"s + kLong + "\0A"s + kLong + "\0P"s + kLong + "\0p"s + kLong + "\0M\0"s},
      {"an unknown letter",
       "\xFF\x00\x00"
       "6\0Kjunk\0ABob\0M\0"s},
      {"an unknown byte",
       "\xFF\x00\x00"
       "6\0ABob\0\x01junk\0TAlice\0M\0"s},
      {"a linked file",
       "\xFF\x00\x00"
       "7\0Lreadme.txt\0TAlice\0M\0"s},
      {"a start byte in a value",
       "\xFF\x00\x00"
       "8\0AB\xFFob\0M\0"s},
      {"a zero where a letter belongs",
       "\xFF\x00\x00"
       "9\0ABob\0\0TAlice\0M\0"s},
      {"a number without digits",
       "\xFF\x00\x00"
       "\0ABob\0M\0"s},
      {"the next message where a letter belongs",
       "\xFF\x00\x00"
       "3\0ABob\0\xFF\x00\x00"
       "4\0M\0"s},
  };
  auto same = [](const MessageBuffer& a, const MessageBuffer& b) {
    bool fields = a.number.raw() == b.number.raw();
    for (char letter : kFieldLetters) {
      std::span<const char> x = headerField(const_cast<MessageBuffer&>(a), letter);
      std::span<const char> y = headerField(const_cast<MessageBuffer&>(b), letter);
      fields = fields && std::equal(x.begin(), x.end(), y.begin(), y.end());
    }
    return fields && a.location == b.location && a.room == b.room && a.attribute == b.attribute;
  };
  for (const Case& c : cases) {
    // Ending at the end of the file, where a block read in place ends too,
    // and across it.
    const auto size = static_cast<std::int64_t>(c.bytes.size());
    for (std::int64_t at : {2048 - size, 2048 - size / 2}) {
      Ring r(2, 10);
      auto head = static_cast<std::size_t>(2048 - at);
      r.poke(at, c.bytes.substr(0, head));
      if (c.bytes.size() > head) r.poke(0, c.bytes.substr(head));
      MessageRing& ring = r.board().messages.msgFile;
      RingReader inPlace(ring.file, ring.length, at, RingReader::kLargestBlock);
      RingReader byteByByte(ring.file, ring.length, at, 1);
      MessageBuffer a, b;
      EXPECT_EQ(readHeader(inPlace, a), readHeader(byteByByte, b)) << c.name << " at " << at;
      EXPECT_TRUE(same(a, b)) << c.name << " at " << at;
      EXPECT_EQ(inPlace.position(), byteByByte.position()) << c.name << " at " << at;
      EXPECT_EQ(inPlace.consumed(), byteByByte.consumed()) << c.name << " at " << at;
    }
  }
}

// Damage of every kind is read without a crash or a hang.
TEST(ReadHeader, DamagedRingsEnd) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"no start byte", std::string(1024, 'A')},
      {"only start bytes", std::string(1024, '\xFF')},
      {"a header that never ends", std::string("\xFF\x00\x00").append(1021, 'A')},
      {"a value that never ends",
       "\xFF\x00\x00"
       "5\0A"s +
           std::string(1018, 'x')},
      {"zeros", std::string(1024, '\0')},
  };
  for (const Case& c : cases) {
    Ring r(1, 10);
    r.poke(0, c.bytes);
    MessageBuffer m;
    seekMessage(r.board(), 0);
    readHeader(r.board(), m);
    readText(r.board(), m);
    rebuildMsgTab(r.board(), false);
    EXPECT_LE(lastSlot(r.board()), 10) << c.name;
  }
}

TEST(ReadHeader, EmptyFileHasNoHeader) {
  Ring r(1, 10);
  r.board().messages.msgFile.file.create(r.path());
  r.board().messages.msgFile.length = 0;
  MessageBuffer m;
  EXPECT_FALSE(readHeader(r.board(), m));
  rebuildMsgTab(r.board(), false);
  EXPECT_EQ(r.config().newestMessage, 1u);
  EXPECT_EQ(r.config().writePosition, 0u);
}

}  // namespace
}  // namespace varx::test
