/*
 * Takes a message number to the screen in stages: the index entry is looked up and tested, copies
 * are followed back to the message they stand for, that message is read from the ring into
 * board.messages.msgBuf, and its header and text are tested before anything is printed. msgBuf is
 * the shared state: the header line and the saving to a file use what it holds, so a message must
 * have been read into it first. A number that fails a stage gives a result with shown false.
 * Showing also changes state: it can mark mail as received, set the echo and count the message as
 * read.
 */
#include "messages/message_display.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "board/board.h"
#include "board/room_visibility.h"
#include "clock/format_time.h"
#include "help/help_files.h"
#include "io/output.h"
#include "messages/editor.h"
#include "messages/message_base.h"
#include "messages/msg_tab.h"
#include "messages/visibility.h"
#include "platform/files.h"
#include "platform/text.h"

namespace varx {

namespace {

// The most characters nextWord takes in one piece, blanks included; a longer run without blanks is
// handed out in several pieces.
constexpr std::size_t kWordSize = 256;

// Null for a number outside the index and for a deleted entry, so callers need one test for both.
// The isIndexed test has to come first because the subtraction is unsigned: with a base of 100,
// number 105 is slot 5, but 99 would wrap to a huge slot.
const MsgTabEntry* entryOf(const Board& board, std::uint32_t number) {
  if (!isIndexed(board, number)) return nullptr;
  const MsgTabEntry& entry =
      board.messages.msgTab.entries[number - board.settings.config.msgTabBase];
  return entry.deleted() ? nullptr : &entry;
}

// The reader's first block for message `number`: where the message after it
// follows it in the ring, the bytes up to there and a few more (the next
// start byte ends the text); a longer read goes on in larger blocks.
std::size_t firstBlockFor(const Board& board, std::uint32_t number, const MsgTabEntry& entry) {
  // With the next message 700 bytes further on, the first block is 716 bytes; with it 5,000 bytes
  // further on, the block is held to kMessageBlock, 2,048. A next message at a lower offset lies
  // past the ring's wrap, so the distance says nothing and the default size is used.
  constexpr std::int64_t kPastTheEnd = 16;
  const MsgTabEntry* next = entryOf(board, number + 1);
  if (next == nullptr || next->location <= entry.location) return kMessageBlock;
  return static_cast<std::size_t>(std::min<std::int64_t>(
      next->location - entry.location + kPastTheEnd, static_cast<std::int64_t>(kMessageBlock)));
}

// Reads message `number` (header and text) into `m` in one pass over the
// ring; false when the ring no longer holds it whole at its place (its
// number differs, or its header does not end at "M" before the text).
// Reading passes over such a message without a word to the caller; the
// debug console says what was missed.
bool readStoredMessage(Board& board, std::uint32_t number, MessageBuffer& m) {
  // The buffer is filled while the tests run, so after a false return `m` no longer holds what it
  // held before.
  const MsgTabEntry* entry = entryOf(board, number);
  if (!entry) return false;
  MessageRing& ring = board.messages.msgFile;
  RingReader reader(ring.file, ring.length, entry->location, firstBlockFor(board, number, *entry));
  // The number can be compared only once readHeader has filled the buffer. The byte read last must
  // be the "M" that opens the text, except in a file-linked message, which is accepted without it
  // because its text is not read from the ring.
  bool whole = readHeader(reader, m) && messageNumber(m.number.view()) == number &&
               (!m.linkedFile.empty() || reader.previous() == 'M');
  if (whole) {
    // Cleared for a file-linked message too, so that no text of an earlier message stays in the
    // buffer.
    m.text.clear();
    if (m.linkedFile.empty()) {
      readText(reader, board.settings.config.maxText, m);
      endAtNextMessage(m.text);
    }
  } else if (board.io.output.debugMode) {
    consolePrint(board, "Can't find message. Looking for %lu at byte %ld!\n",
                 static_cast<unsigned long>(number), static_cast<long>(entry->location));
  }
  // The reader keeps a position of its own; the ring's is brought level with it whether or not the
  // message was whole.
  ring.position = reader.position();
  return whole;
}

// Finds the word anywhere in the text, also inside a longer one: "art" is found in "Party". The
// casts matter because tolower is undefined for negative values, which a plain char above 127 can
// have.
bool containsWord(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// Looked up rather than compared: the words of every message are found by it.
constexpr std::array<bool, 256> kBlanks = [] {
  std::array<bool, 256> blanks{};
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) blanks[static_cast<std::uint8_t>(c)] = true;
  return blanks;
}();

bool isBlank(std::uint8_t c) {
  return kBlanks[c];
}

// Gives the length of the next piece to put out: leading blanks, one word and the blanks after it.
// For "  ab  cd" the three loops stop at 2, 4 and 6, so 6 is returned and "cd" is left for the
// next call. The result is 0 for an empty text alone, so a caller that steps by it always moves
// on.
std::size_t nextWord(std::string_view text) {
  std::size_t n = std::min(text.size(), kWordSize);
  std::size_t i = 0;
  while (i < n && isBlank(static_cast<std::uint8_t>(text[i])) && text[i] != '\f') ++i;
  while (i < n && !isBlank(static_cast<std::uint8_t>(text[i]))) {
    char c = text[i++];
    // The escape byte is the last of its piece and no blanks are taken after it: "ab", escape,
    // "[0m" gives 3.
    if (c == '\x1b') return i;
  }
  // A form feed right after the word goes out with it, so "ab", form feed, "cd" gives 3. One that
  // follows other blanks is left for the next call, which returns it as a piece of its own.
  if (i < n && text[i] == '\f') return i + 1;
  while (i < n && isBlank(static_cast<std::uint8_t>(text[i])) && text[i] != '\f') ++i;
  return i;
}

// The file of a file-linked message, as this machine names it.
void showLinkedFile(Board& board, std::string_view linked) {
  // The stored path goes through two steps: mapDosPath turns it into a path under the configured
  // drives, and findExisting looks for that path on the disk. Either may come back empty.
  std::optional<std::string> mapped = mapDosPath(linked, board.settings.drives);
  std::optional<std::string> found;
  if (mapped && !mapped->empty()) found = findExisting(*mapped);
  struct stat st;
  // Anything but a regular file, such as a directory, is refused as well. The caller is shown the
  // path as the message stores it, not the mapped one.
  if (!found || ::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    printText(board, "\n No file %.*s", static_cast<int>(linked.size()), linked.data());
    return;
  }
  std::size_t slash = found->rfind('/');
  // The directory keeps its slash: "/a/b/c.txt" is split into "/a/b/" and "c.txt". A bare name is
  // looked for in the current directory.
  std::string dir = slash == std::string::npos ? "." : found->substr(0, slash + 1);
  std::string name = slash == std::string::npos ? *found : found->substr(slash + 1);
  typeLines(board, dir, name);
}

// The date field holds the time as decimal text; an empty field or one that starts with no number
// gives 0.
std::time_t dateOf(const MessageBuffer& m) {
  return static_cast<std::time_t>(std::strtoll(m.date.c_str(), nullptr, 10));
}

// The longest date a header shows.
constexpr std::size_t kDateSize = 79;

std::string messageDate(Board& board, const MessageBuffer& m, bool verbose) {
  std::string_view format =
      verbose ? board.settings.config.vDateStamp.view() : board.settings.config.dateStamp.view();
  return formatTime(board, kDateSize, format, dateOf(m));
}

bool staff(const Board& board) {
  return board.caller.session.aide || board.caller.session.sysop;
}

// "Y" marks a problem user's message and any other value counts as moderated. The released state
// comes from the index entry of the number asked for, so for a copy it is the copy's own; without
// an entry the message is shown as not released.
void showHoldMark(Board& board, const MessageBuffer& m, const MsgTabEntry* entry) {
  if (m.hold.empty()) return;
  const char* kind = m.hold == "Y" ? "problem user" : "moderated";
  if (entry && entry->released)
    printText(board, " [viewable %s]", kind);
  else
    printText(board, " [%s]", kind);
}

// Texts of a header line, put out as one text where that splits them into
// the same words as putting out each in turn: the text so far holds a word
// and ends in a blank, and the next text does not start with one.
class HeaderText {
 public:
  explicit HeaderText(Board& board) : board_(board) {}
  HeaderText(const HeaderText&) = delete;
  HeaderText& operator=(const HeaderText&) = delete;
  // Puts out what is still gathered, which lets showAuthor return early without losing the date.
  ~HeaderText() { flush(); }

  void add(std::string_view text) {
    // Flushing before the size test below keeps the order: a text longer than the buffer can never
    // fit behind what is gathered, so the buffer is already empty when that text goes out
    // directly.
    if (!joins(text) || size_ + text.size() > buffer_.size()) flush();
    if (text.size() > buffer_.size()) {
      putText(board_, text);
      return;
    }
    text.copy(buffer_.data() + size_, text.size());
    size_ += text.size();
    // Stays set until the next flush, since one word anywhere in the gathered text is enough for
    // joins.
    hasWord_ = hasWord_ || std::any_of(text.begin(), text.end(), [](char c) {
                 return !isBlank(static_cast<std::uint8_t>(c));
               });
  }
  // What is gathered goes out; output other than text may follow.
  void flush() {
    if (size_ > 0) putText(board_, std::string_view(buffer_.data(), size_));
    size_ = 0;
    hasWord_ = false;
  }

 private:
  // After "    5 May " the text "From " joins, as a word and a blank come before it. After "Ann"
  // the text " [Lee]" does not, because it starts with a blank, so "Ann" goes out first. An empty
  // buffer takes any text.
  bool joins(std::string_view text) const {
    return size_ == 0 || (hasWord_ && isBlank(static_cast<std::uint8_t>(buffer_[size_ - 1])) &&
                          !text.empty() && !isBlank(static_cast<std::uint8_t>(text.front())));
  }

  Board& board_;
  // Shorter than a word may be, so that no word is cut where the texts
  // one after another would not cut it.
  std::array<char, 200> buffer_;
  // The count of bytes gathered in buffer_; those past it are left over or never set and must not
  // be read.
  std::size_t size_ = 0;
  bool hasWord_ = false;
};

// The date line's lead, then the author.
void showAuthor(Board& board, const MessageBuffer& m, std::string_view lead) {
  HeaderText text(board);
  text.add(lead);
  if (m.author.empty()) return;
  const ConfigRecord& config = board.settings.config;
  // The first setting covers messages without an origin node; the second also covers those that
  // came from another node. Title and surname are each left out when the field is empty.
  bool names = (config.surnames && m.originNode.empty()) || config.surnamesTwo;
  text.add("From ");
  if (names && !m.title.empty()) text.add(formatted("[%s] ", m.title.c_str()));
  text.add(m.author.view());
  if (names && !m.surname.empty()) text.add(formatted(" [%s]", m.surname.c_str()));
  // The colour changes do not pass through the gathered text, so it has to go out before them or
  // it would appear in the wrong colour.
  text.flush();
  setColour(board, '0');
  setColour(board, '3');
}

void showOrigin(Board& board, const MessageBuffer& m) {
  const ConfigRecord& config = board.settings.config;
  // The node is shown when node or region differs from this board's, so a node of the same name in
  // another region still counts as foreign. It is left out when the author's name is the node's
  // own name, which would print it twice. The region is decided separately below.
  if (!m.originNode.empty() &&
      (!sameIgnoringCase(m.originNode.view(), config.nodeName.view()) ||
       !sameIgnoringCase(m.originRegion.view(), config.nodeRegion.view())) &&
      !sameIgnoringCase(m.author.view(), m.originNode.view()))
    printText(board, " @ %s", m.originNode.c_str());
  if (!m.originRegion.empty() && !sameIgnoringCase(m.originRegion.view(), config.nodeRegion.view()))
    printText(board, ", %s", m.originRegion.c_str());
}

// Besides printing the address this records that the mail was read, so calling it twice for one
// message can give different lines.
void showAddress(Board& board, const MessageBuffer& m, const ShownMessage& shown,
                 const MsgTabEntry* entry, bool verbose) {
  const ConfigRecord& config = board.settings.config;
  printText(board, " To %s", m.recipient.c_str());
  if (!m.destNode.empty() && !sameIgnoringCase(m.destNode.view(), config.nodeName.view()))
    printText(board, " @ %s", m.destNode.c_str());
  if (!m.destRegion.empty() && !sameIgnoringCase(m.destRegion.view(), config.nodeRegion.view()))
    printText(board, ", %s", m.destRegion.c_str());
  if (!m.forward.empty()) printText(board, " Forwarded to %s", m.forward.c_str());
  if (!m.replyTo.empty()) {
    if (verbose)
      printText(board, " [reply to %s]", m.replyTo.c_str());
    else
      printText(board, " [reply]");
  }
  // Read before the mark below is set, so the reader who causes the mark does not see "[received]"
  // on that first showing.
  if (entry && entry->received) printText(board, " [received]");
  if (entry && entry->replied) printText(board, " [reply sent]");
  bool author = board.caller.flags.loggedIn &&
                sameIgnoringCase(m.author.view(), board.caller.logBuf.name.view());
  // Anyone but the logged-in author sets the mark, and an entry already marked is not written
  // again. The bit goes to the number asked for, which may be a copy; 255 leaves the room byte as
  // it is.
  if (!author && entry && !entry->received)
    setRoomAndAttribute(board, shown.number, 255,
                        static_cast<std::uint8_t>(entry->attribute() | kAttrReceived));
}

void showVerboseLines(Board& board, const MessageBuffer& m, const ShownMessage& shown) {
  newLine(board);
  // The number in the buffer is the original's. For copy 120 of message 100 the line starts "# 100
  // of", and an aide also sees 120 as the duplicate id.
  printText(board, "    # %s of %lu", m.number.c_str(),
            static_cast<unsigned long>(board.settings.config.newestMessage));
  if (board.caller.session.aide && shown.throughCopy)
    printText(board, " (Duplicate id # %lu)", static_cast<unsigned long>(shown.number));
  if (!m.sourceId.empty()) {
    newLine(board);
    printText(board, "    Source id #%s", m.sourceId.c_str());
  }
  if (!m.path.empty()) {
    newLine(board);
    printText(board, "    Path followed: %s", m.path.c_str());
  }
  if (board.caller.session.sysop && !m.linkedFile.empty()) {
    newLine(board);
    printText(board, "    Linked file is %s", m.linkedFile.c_str());
  }
}

}  // namespace

// Each copy gives the distance back to what it stands for: number 50 with distance 8 leads to 42,
// and if 42 is no copy, 42 is the answer. A deleted or no longer indexed message on the way gives
// 0.
std::uint32_t copiedMessage(const Board& board, std::uint32_t number) {
  for (int depth = 0; depth <= kMaxCopyDepth; ++depth) {
    const MsgTabEntry* entry = entryOf(board, number);
    if (!entry) return 0;
    if (!entry->copy) return number;
    // Distance 0 would lead back to the same message, and a distance as large as the number would
    // reach 0 or wrap below it, since the number is unsigned.
    if (entry->copyDistance == 0 || entry->copyDistance >= number) return 0;
    number -= entry->copyDistance;
  }
  return 0;
}

void showMessageHeader(Board& board, const ShownMessage& shown, bool verbose) {
  const MessageBuffer& m = board.messages.msgBuf;
  const MsgTabEntry* entry = entryOf(board, shown.number);
  bool mail = !m.recipient.empty();
  // A skip asked for during an earlier message must not carry over into this one.
  if (board.caller.flags.outputState == kOutputNext) board.caller.flags.outputState = kOutputNormal;
  // Mail read by a caller goes to the caller's side only; what the read
  // shows after it goes to both sides again.
  if (!board.caller.flags.consoleMode)
    board.caller.session.echoMode = mail ? EchoMode::kTypingSide : EchoMode::kBothSides;
  std::string date = messageDate(board, m, verbose);
  setColour(board, '3');

  // In an anonymous room the author, date and origin are withheld. Mail keeps its full header
  // there, and so does a verbose read by the sysop.
  if (board.place.roomBuf.flags.anonymous && !mail && !(board.caller.session.sysop && verbose)) {
    newLine(board);
    printText(board, "    ****");
    if (!m.group.empty()) printText(board, " (%s only)", m.group.c_str());
    if (staff(board) && verbose) showHoldMark(board, m, entry);
  } else {
    if (verbose) showVerboseLines(board, m, shown);
    newLine(board);
    // Four blanks, the date and a blank, without a string made for them.
    std::array<char, 4 + kDateSize + 1> line;
    std::size_t n = date.copy(line.data() + 4, kDateSize);
    std::fill_n(line.data(), 4, ' ');
    line[4 + n] = ' ';
    showAuthor(board, m, std::string_view(line.data(), 4 + n + 1));
    showOrigin(board, m);
    if (mail) showAddress(board, m, shown, entry, verbose);
    // The room is named when it is not the one the caller is in, as can happen with a message
    // shown through a copy. In the mail room an empty room name is passed over.
    if (!sameIgnoringCase(m.roomName.view(), board.place.roomBuf.name.view()) &&
        !(m.roomName.empty() && board.place.thisRoom == kMailSlot))
      printText(board, " In %s>", m.roomName.c_str());
    if (!m.group.empty()) printText(board, " (%s only)", m.group.c_str());
    if (staff(board)) {
      showHoldMark(board, m, entry);
      if (!m.linkedFile.empty()) printText(board, " [file-linked]");
    }
  }
  newLine(board);
  setColour(board, '0');
}

// putWords asks nextWord for each piece, so the rules there for blanks, form feed and escape
// decide where a line may be broken.
void showMessageText(Board& board, std::string_view text) {
  putWords(board, text, nextWord);
}

ShownMessage showMessageNumber(Board& board, std::uint32_t number, const DisplayOptions& options) {
  ShownMessage shown;
  shown.number = number;
  const MsgTabEntry* entry = entryOf(board, number);
  if (!entry) return shown;
  std::size_t slot = number - board.settings.config.msgTabBase;
  // An entry open to all needs no reader built for it. For the others a group read narrows the
  // test to the hash of that group's name; 0 stands for no such limit.
  if (!indexOpenToAll(board, slot)) {
    std::uint16_t onlyGroup = 0;
    if (options.filter && options.filter->group >= 0 && options.filter->group < kMaxGroups)
      onlyGroup = nameHash(board.store.groupTable[options.filter->group].name.view());
    if (!indexVisible(board, currentReader(board, onlyGroup), slot)) return shown;
  }

  shown.original = copiedMessage(board, number);
  shown.throughCopy = shown.original != number;
  MessageBuffer& m = board.messages.msgBuf;
  // 0 means that the copies led nowhere, and 1 is the message an empty ring is started with. From
  // the read on, msgBuf is overwritten even when the message is not shown in the end.
  if (shown.original <= 1 || !readStoredMessage(board, shown.original, m)) return shown;
  // Shown through a copy, the message carries the copy's own bits.
  if (shown.throughCopy) m.attribute = entry->attribute();
  // The second visibility test needs the header fields, which the index does not hold, so it has
  // to wait until the message is read.
  if (!headerVisible(board, m, shown.throughCopy, options.filter)) return shown;
  // A file-linked message has an empty text here, so a word search passes over it.
  if (!options.word.empty() && !containsWord(m.text, options.word)) {
    if (board.io.output.debugMode)
      consolePrint(board, "Skipping %s while searching for %.*s", m.number.c_str(),
                   static_cast<int>(options.word.size()), options.word.data());
    return shown;
  }

  // Set before the header goes out, so that it already holds for the whole output of this message;
  // showMessages clears it when the read ends.
  board.io.output.messageIsOwn = board.caller.flags.loggedIn &&
                                 sameIgnoringCase(m.author.view(), board.caller.logBuf.name.view());
  showMessageHeader(board, shown, options.verbose);
  if (!m.linkedFile.empty())
    showLinkedFile(board, m.linkedFile.view());
  else
    showMessageText(board, m.text);
  ++board.caller.loginState.stats.messagesRead;
  shown.shown = true;
  return shown;
}

void saveMessageToFile(Board& board, const std::string& path) {
  std::optional<std::string> mapped = mapDosPath(path, board.settings.drives);
  std::string file = mapped.value_or("");
  std::size_t slash = file.rfind('/');
  std::string dir = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  std::optional<std::string> foundDir = findExisting(dir);
  struct stat st;
  // The directory must exist already; none is created. An unmapped path leaves `file` empty and
  // ends here too.
  if (file.empty() || !foundDir || ::stat(foundDir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    printText(board, "Cannot find path!");
    return;
  }
  std::string target =
      joinPath(*foundDir, slash == std::string::npos ? file : file.substr(slash + 1));
  // A file that findExisting finds is appended to under the name it has on the disk; otherwise the
  // name as given is created.
  std::FILE* out = std::fopen(findExisting(target).value_or(target).c_str(), "a+");
  if (!out) {
    printText(board, "Cannot save message!");
    return;
  }
  const MessageBuffer& m = board.messages.msgBuf;
  std::string date = messageDate(board, m, true);
  std::fprintf(out, "    %s", date.c_str());
  if (!m.author.empty()) std::fprintf(out, " From %s", m.author.c_str());
  if (!m.recipient.empty()) std::fprintf(out, " To %s", m.recipient.c_str());
  if (!m.roomName.empty()) std::fprintf(out, " In %s>", m.roomName.c_str());
  std::fprintf(out, "\n");
  // For a file-linked message the text in the buffer is empty, so the header line is all that is
  // saved.
  writeTextFile(m.text, out);
  std::fprintf(out, "\n\n");
  std::fclose(out);
}

}  // namespace varx
