/*
 * Enters, reads and moderates messages for the current caller and room. makeMessage asks its
 * questions into a Draft, builds the header in board.messages.msgBuf, takes the text and writes
 * the result; showMessages walks a range of numbers, has each candidate shown and then acts on
 * what the reader asked for. That buffer is shared by both paths: a reply takes its address from
 * the message shown last, so it must start before anything else overwrites the buffer. Pulling,
 * releasing and inserting work on the index entry and on copies, which name the original instead
 * of repeating its text.
 */
#include "messages/message_ops.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/room_access.h"
#include "board/room_visibility.h"
#include "device/trap.h"
#include "io/input.h"
#include "io/output.h"
#include "messages/aide_spool.h"
#include "messages/message_base.h"
#include "messages/message_display.h"
#include "messages/msg_tab.h"
#include "messages/reading_group.h"
#include "messages/visibility.h"
#include "platform/text.h"
#include "store/accounts.h"
#include "store/record_files.h"

namespace varx {

namespace {

// Limits a user, node or group name. The recipient prompt allows 61 characters: two such names and
// the "@" between them.
constexpr std::size_t kNameLength = 30;

bool loggedIn(const Board& board) {
  return board.caller.flags.loggedIn != 0;
}

// Null when the number is outside the index or its entry is deleted. The pointer leads into the
// live table, so a change to the entry shows through it.
const MsgTabEntry* entryOf(const Board& board, std::uint32_t number) {
  if (!isIndexed(board, number)) return nullptr;
  const MsgTabEntry& entry =
      board.messages.msgTab.entries[number - board.settings.config.msgTabBase];
  return entry.deleted() ? nullptr : &entry;
}

// Adds bits to those already set and never clears one; a message that has left the index is passed
// over.
void setAttributeBits(Board& board, std::uint32_t number, std::uint8_t bits) {
  if (const MsgTabEntry* entry = entryOf(board, number))
    setRoomAndAttribute(board, number, 255, static_cast<std::uint8_t>(entry->attribute() | bits));
}

// Takes off spaces at both ends but no tabs; a text of spaces alone becomes empty.
std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// ------------------------------------------------------------- entering

// What the entry dialogue settles before the header is composed.
struct Draft {
  // The name as the group table spells it, not as it was typed.
  std::string group;
  std::string recipient;
  std::string node;  // destination node, Z
  std::string forward;
  // The path as typed; it is mapped again each time the message is shown.
  std::string linked;
  std::string replyTo;
};

// A group that exists but is closed to the caller gets the same answer as an unknown one, so the
// prompt does not reveal its name. The slot is tested before it is used as an index.
bool askEntryGroup(Board& board, Draft& d) {
  std::string name = askString(board, "group", kNameLength, Echo::kNormal);
  int slot = findGroupOrPrefix(board, name);
  bool mayPost = slot >= 0 && (isGroupMember(board, slot) || board.caller.session.aide ||
                               board.caller.session.sysop);
  if (!mayPost) {
    printText(board, "\n No such group.");
    return false;
  }
  d.group = board.store.groupTable[slot].name.str();
  return true;
}

// A reply goes back to the author of the message in the working buffer.
void replyAddress(const MessageBuffer& answered, Draft& d) {
  // Runs before composeHeader, which clears the buffer these fields are copied from. The reply
  // refers to the source id where there is one, else to the local number; an empty origin node
  // makes it local mail.
  d.recipient = answered.author.str();
  d.replyTo = answered.sourceId.empty() ? answered.number.str() : answered.sourceId.str();
  d.node = answered.originNode.str();
}

bool askRecipient(Board& board, Draft& d) {
  std::string answer = askString(board, "recipient", 61, Echo::kNormal);
  if (answer.empty()) return false;
  std::size_t at = answer.find('@');
  // "Bob @ Alpha" gives recipient "Bob" and node "Alpha". Without an "@", `at` is npos and substr
  // takes the whole answer.
  d.recipient = trimmed(answer.substr(0, at));
  if (at != std::string::npos) {
    d.node = trimmed(answer.substr(at + 1));
    if (d.node.size() > kNameLength) {
      printText(board, "\n No node %s.\n", d.node.c_str());
      return false;
    }
    board.outside.net.resolveAlias(board, d.node);
  }
  if (d.recipient.size() > kNameLength) {
    printText(board, "\n User's name is too long!\n");
    return false;
  }
  return true;
}

// A node account of the user log, or a node the routing knows.
bool reachable(Board& board, const std::string& node) {
  // findUser loads the record into logScratch, so the node flag may be read only after it has
  // succeeded. Whatever record was there before is gone afterwards.
  if (findUser(board, node, board.caller.logScratch) >= 0 && board.caller.logScratch.node)
    return true;
  return board.outside.net.nodeReachable(board, node);
}

// Settles who gets the mail and may change the draft: the name takes the spelling of the user log,
// and a forwarding address is added. A name the log does not hold needs a node that can be
// reached, unless it is Sysop or Aide.
bool checkRecipient(Board& board, Draft& d) {
  if (findUser(board, d.recipient, board.caller.logScratch) >= 0) {
    const LogRecord& who = board.caller.logScratch;
    d.recipient = who.name.str();
    // Mail to a node's own account, with no node typed, becomes mail to the SysOp on that node.
    // This case comes first, so the account's forwarding name is not used then.
    if (who.node && d.node.empty()) {
      printText(board, " Message forwarded to Sysop on %s\n", who.name.c_str());
      d.node = who.name.str();
      d.recipient = "SysOp";
    } else if (!who.forwardTo.empty()) {
      printText(board, " Message forwarded to ");
      printText(board, "%s", who.forwardTo.c_str());
      d.forward = who.forwardTo.str();
    }
    return true;
  }
  // These two names are accepted without an account of that name.
  if (sameIgnoringCase(d.recipient, "Sysop") || sameIgnoringCase(d.recipient, "Aide")) return true;
  if (d.node.empty()) {
    printText(board, "No '%s' known", d.recipient.c_str());
    return false;
  }
  if (!reachable(board, d.node)) {
    printText(board, "Don't know how to reach '%s'", d.node.c_str());
    return false;
  }
  return true;
}

bool askLinkedFile(Board& board, Draft& d) {
  d.linked = askString(board, "file", 64, Echo::kNormal);
  if (d.linked.empty()) return false;
  // Tests that the path can be mapped to a drive, not that the file is there; showLinkedFile looks
  // for the file when the message is read.
  if (!mapDosPath(d.linked, board.settings.drives)) {
    printText(board, "\n No file %s", d.linked.c_str());
    return false;
  }
  return true;
}

// Clearing the header wipes the message being answered, which is why its address was copied into
// the draft beforehand. Without a login the author, title and surname are left unset.
void composeHeader(Board& board, const Draft& d, bool mail) {
  MessageBuffer& m = board.messages.msgBuf;
  m.clearHeader();
  m.group = d.group;
  m.destNode = d.node;
  m.recipient = d.recipient;
  m.forward = d.forward;
  m.linkedFile = d.linked;
  m.replyTo = d.replyTo;
  const RoomFlags& room = board.place.roomBuf.flags;
  if (!mail) {
    // Applies to public messages only. "Y" is set after "M" and replaces it, so a problem user's
    // message in a moderated room is held as "Y". In a shared room that is not moderated, a net
    // user's message is not held.
    if (room.moderated || (room.shared && !board.caller.logBuf.netUser)) m.hold = "M";
    if (board.caller.session.problemUser) m.hold = "Y";
  }
  if (loggedIn(board)) {
    m.author = board.caller.logBuf.name.view();
    m.title = board.caller.logBuf.title.view();
    m.surname = board.caller.logBuf.surname.view();
  }
  m.room = static_cast<std::uint8_t>(board.place.thisRoom);
  m.attribute = 0;
}

// An empty destination and this board's own name both mean local mail.
bool toOtherNode(const BoardSettings& settings, const MessageBuffer& m) {
  return !m.destNode.empty() &&
         !sameIgnoringCase(m.destNode.view(), settings.config.nodeName.view());
}

// The saved text's last touches before it is written. False when mail for
// another node could not be queued (a full disk): it is not to be saved.
bool finishText(Board& board) {
  MessageBuffer& m = board.messages.msgBuf;
  if (mostlyCapitals(m.text, 90)) sentenceCase(m.text);
  // Queueing comes before writeMessage, which does the numbering, so the number to come is filled
  // in here: with 812 as the newest message it is 813.
  m.number = std::to_string(board.settings.config.newestMessage + 1);
  // Mail to another node is queued before it is saved. A refusal without a file error, such as a
  // missing route, does not stop the saving; only a file error does, and it is passed on as the
  // ring's write error for tellNotSaved.
  if (toOtherNode(board.settings, m) && !board.outside.net.queueMail(board) &&
      board.outside.net.mailFileError != 0) {
    board.messages.msgFile.writeError = board.outside.net.mailFileError;
    return false;
  }
  // Origin fields belong to network messages only.
  m.originNode = "";
  m.originRegion = "";
  // The sysop may lift a moderation hold at once; a "Y" hold is not offered for release here.
  if (board.caller.session.sysop && m.hold == "M" && askYesNo(board, "Release message", 1) == kYes)
    m.hold = "";
  return true;
}

// Marks both the recipient and the one the mail is forwarded to. Mail for another node has no
// reader in this user log, and Sysop and Aide are no accounts to mark.
void noteMail(Board& board, const MessageBuffer& m) {
  if (m.recipient.empty() || toOtherNode(board.settings, m)) return;
  for (std::string_view name : {m.recipient.view(), m.forward.view()}) {
    if (name.empty() || sameIgnoringCase(name, "Sysop") || sameIgnoringCase(name, "Aide")) continue;
    noteLogMessage(board, name);
  }
}

// ------------------------------------------------------------- reading

struct ReadRange {
  // Both ends belong to the range. The defaults, 0 to -1, make an empty one, which the loop in
  // showMessages leaves at once.
  std::int64_t from = 0;
  std::int64_t to = -1;
};

// Whether the entry passes the read's selection switches.
bool selected(const MsgTabEntry& entry, const ReadOptions& o) {
  // Without a switch everything passes. Several switches add up rather than narrow: exclusive with
  // limited takes mail and group messages alike.
  if (!o.exclusive && !o.limited && !o.publicOnly) return true;
  return (o.exclusive && entry.mail) || (o.limited && entry.groupOnly) ||
         (o.publicOnly && !entry.mail && !entry.groupOnly);
}

// A message of the current room that the read may show.
bool candidate(const Board& board, const MessageReader& reader, std::uint32_t number,
               const ReadOptions& o) {
  // The tests use the index alone and read nothing from the ring, so the walk over other rooms'
  // messages stays cheap. The header test follows in showMessageNumber. A non-null entry also
  // proves that the slot passed on is in range.
  const MsgTabEntry* entry = entryOf(board, number);
  return entry && entry->room == board.place.thisRoom && selected(*entry, o) &&
         indexVisible(board, reader, number - board.settings.config.msgTabBase);
}

ReadRange readRange(const Board& board, const MessageReader& reader, const ReadOptions& o) {
  const ConfigRecord& config = board.settings.config;
  const LogRecord& log = board.caller.logBuf;
  // The room's entry names one of the remembered visits, and the number stored there divides old
  // from new. The remainder keeps the index inside the visit table.
  std::uint32_t mark = log.visit[log.rooms[board.place.thisRoom].visitIndex % kMaxVisits];
  ReadRange range;
  switch (o.range) {
    case ReadOptions::kNew:
      // With a mark of 120 and 130 as the newest, the range is 121 to 130. If 118 is the nearest
      // candidate at or below the mark, the extra old message moves the start to 118, and 119 and
      // 120 are passed over by the read.
      range.from = std::int64_t{mark} + 1;
      range.to = config.newestMessage;
      if (board.caller.session.oldToo) {
        // The last message before the mark is shown again, for context.
        for (std::int64_t n = mark; n >= std::int64_t{config.oldestMessage} && n > 0; --n) {
          if (!isIndexed(board, static_cast<std::uint32_t>(n))) break;
          if (candidate(board, reader, static_cast<std::uint32_t>(n), o)) {
            range.from = n;
            break;
          }
        }
      }
      break;
    case ReadOptions::kAll:
      range.from = config.oldestMessage;
      range.to = config.newestMessage;
      break;
    case ReadOptions::kOld:
      range.from = config.oldestMessage;
      range.to = mark;
      break;
  }
  // Numbers that have dropped out of the ring are skipped: a mark of 40 with 100 as the oldest
  // starts at 100, not 41. An old-message read whose mark lies below the oldest becomes empty.
  range.from = std::max<std::int64_t>(range.from, config.oldestMessage);
  return range;
}

bool readEnded(const CallerState& caller) {
  return caller.flags.carrierLost || caller.flags.exitRequest;
}

// Mail addressed or forwarded to the logged-in reader.
bool mailForReader(const Board& board, const MessageBuffer& m) {
  std::string_view name = board.caller.logBuf.name.view();
  return loggedIn(board) && !m.recipient.empty() &&
         (sameIgnoringCase(m.recipient.view(), name) ||
          (!m.forward.empty() && sameIgnoringCase(m.forward.view(), name)));
}

// makeMessage takes the address from the working buffer, so this must run while the message just
// shown is still in it. The replied mark goes to the number shown, which may be a copy.
void respond(Board& board, const ShownMessage& shown) {
  if (askYesNo(board, "Respond", 1) != kYes) return;
  EntryOptions reply;
  reply.privateMail = true;
  reply.reply = true;
  reply.replyNumber = shown.number;
  makeMessage(board, reply);
}

// What the reader asked for at the More prompt while the message was shown.
void actOnMessage(Board& board, const ShownMessage& shown, ReadOptions& o) {
  // Code 0 means that nothing was asked for, and only then are release and reply offered. The
  // other codes are requests, and those on a message are ignored if it was not shown.
  const MessageBuffer& m = board.messages.msgBuf;
  switch (board.io.output.dotoMessage) {
    case 0:
      if (!shown.shown) break;
      // The attribute byte in the buffer is the copy's when the message was shown through one, so
      // a released copy is not offered for release again.
      if (!m.hold.empty() && !(m.attribute & kAttrReleased) && board.caller.session.aide &&
          board.caller.flags.outputState == kOutputNormal && askYesNo(board, "Release", 0) == kYes)
        releaseMessage(board, shown.number);
      if (o.range == ReadOptions::kNew && board.caller.flags.outputState != kOutputStop &&
          mailForReader(board, m))
        respond(board, shown);
      break;
    case 1:
      if (shown.shown && askYesNo(board, "Pull", 0) == kYes) pullMessage(board, shown.number);
      break;
    case 2:
      if (shown.shown && askYesNo(board, "Mark", 0) == kYes) markMessage(board, shown.number);
      break;
    case 3:
      // Changes the options of the running read: the loop in showMessages takes its next step from
      // this message the other way.
      o.reverse = !o.reverse;
      printText(board, "<Reversed %c>", o.reverse ? '-' : '+');
      break;
    case 4:
      if (shown.shown && board.caller.session.sysop && board.caller.flags.consoleMode) {
        std::string path = askString(board, "save path", 64, Echo::kNormal);
        if (!path.empty()) saveMessageToFile(board, path);
      }
      break;
    default:
      printText(board, "Showmess(), dotoMessage == BAD_VALUE\n");
      break;
  }
  // A request is used up once it has been acted on, whatever it was.
  board.io.output.dotoMessage = 0;
}

// The read stops at once: the colours and the echo back to normal.
void stopRead(Board& board) {
  setColour(board, '0');
  board.caller.session.echoMode = EchoMode::kBothSides;
}

// The questions of a read by user, by word and of one group; false when the
// read ends before it starts.
bool askSelections(Board& board, ReadOptions& o, ReadFilter& filter, std::string& word) {
  if (o.byUser) {
    filter.userPattern = askString(board, "user", kNameLength, Echo::kNormal);
    if (filter.userPattern.empty()) return false;
    filter.byUser = true;
  }
  if (o.wordSearch) {
    word = askString(board, "word", kNameLength, Echo::kNormal);
    if (word.empty()) return false;
  }
  if (o.limited) {
    int group = askReadingGroup(board);
    // -2 drops the group limit and the read goes on without it. Another value outside the group
    // table names no group, yet `limited` stays set and still picks group messages.
    if (group == -2)
      o.limited = false;
    else
      filter.group = group;
  }
  return true;
}

// The message could not be written: the caller is told, and a typed text
// is kept for .Enter Old-message. Always false.
bool refuseUnsaved(Board& board, const EntryOptions& options) {
  tellNotSaved(board);
  // A file-linked message has no typed text, so there is nothing to keep.
  if (!options.fileLinked) {
    keepAbortedText(board.messages);
    printText(board, " Your text is kept for .Enter Old-message.\n");
  }
  return false;
}

}  // namespace

bool makeMessage(Board& board, const EntryOptions& options) {
  MessageBuffer& m = board.messages.msgBuf;
  // A reply counts as private mail even when the option is not set, so it is addressed and checked
  // like mail and is not held.
  bool mail = options.privateMail || options.reply;
  Draft d;
  if (options.groupOnly && !askEntryGroup(board, d)) return false;
  // The order of these cases matters: a reply already has its address and asks nothing, a caller
  // who is not logged in can write to the sysop alone, and the others are asked. The address of a
  // reply is checked below like a typed one.
  if (options.reply) {
    replyAddress(m, d);
  } else if (mail && !loggedIn(board)) {
    printText(board, " Private mail to 'Sysop'");
    d.recipient = board.settings.config.sysop.str();
  } else if (mail && !askRecipient(board, d)) {
    return false;
  }
  if (mail && !checkRecipient(board, d)) return false;
  if (options.fileLinked && !askLinkedFile(board, d)) return false;
  composeHeader(board, d, mail);

  bool fromBuffer = false;
  if (options.useAborted) {
    if (!board.messages.messageOps.editor.abortedSaved) {
      printText(board, "\n No aborted message\n ");
      return false;
    }
    if (askYesNo(board, "Use aborted message", 1) == kYes) {
      // The kept text is copied, so the second buffer still has it if this entry is given up too.
      m.text = board.messages.msgBuf2.text;
      fromBuffer = true;
    }
  }
  if (options.fileLinked) {
    // A file-linked message skips both the editor and finishText, so its text stays empty.
    m.text.clear();
  } else if (enterText(board, fromBuffer) != 1) {
    return false;
  } else if (!finishText(board)) {
    return refuseUnsaved(board, options);
  }

  // What follows happens only for a message that was saved, so nobody is told of waiting mail, and
  // no message is marked as answered, for one that was refused.
  if (!writeMessage(board, m)) return refuseUnsaved(board, options);
  if (!options.reply) {
    std::uint8_t& entered = board.caller.loginState.stats.enteredInRoom[board.place.thisRoom];
    // The counter is a single byte; it stops at 255 instead of starting again at 0.
    if (entered < 255) ++entered;
  }
  noteMail(board, m);
  if (options.reply && options.replyNumber != 0)
    setAttributeBits(board, options.replyNumber, kAttrReplied);
  // What went wrong on the way to the network (no route, a default route
  // taken) reaches the aides now that the message itself is written.
  if (toOtherNode(board.settings, m) && board.messages.aideSpool.file != nullptr)
    postAideMessage(board);
  return true;
}

int messagesEnteredInRoom(Board& board, int slot) {
  if (slot < 0 || slot >= kMaxRooms) return 0;
  return board.caller.loginState.stats.enteredInRoom[slot];
}

// Sets the mail mark for the current room in the named user's record; an unknown name is ignored.
void noteLogMessage(Board& board, std::string_view name) {
  int slot = findUser(board, name, board.caller.logScratch);
  if (slot < 0) return;
  // The logged-in user's own record is the one in memory.
  bool self = loggedIn(board) && slot == board.caller.thisLog;
  // findUser has left the other user's record in logScratch, and it is written back to the same
  // slot below, so nothing in between may load another one. The logged-in user's change stays in
  // memory and is not written here, because a record from the disk would lack what this session
  // has changed.
  LogRecord& who = self ? board.caller.logBuf : board.caller.logScratch;
  LogRoomEntry& entry = who.rooms[board.place.thisRoom];
  entry.mailWaiting = true;
  const RoomTabEntry& room = board.store.roomTab[board.place.thisRoom];
  if (room.flags.publicRoom && entry.gen != room.gen) entry.gen = room.gen;
  if (!self) putLog(board, who, slot);
}

void showMessages(Board& board, const ReadOptions& options) {
  // A copy, because the answers to the prompts and a reversal during the read change it.
  ReadOptions o = options;
  ReadFilter filter;
  std::string word;
  if (!askSelections(board, o, filter, word)) return;
  if (!board.caller.session.expert) printText(board, "\n <J>ump <N>ext <P>ause <S>top");

  std::uint16_t onlyGroup = 0;
  if (filter.group >= 0 && filter.group < kMaxGroups)
    onlyGroup = nameHash(board.store.groupTable[filter.group].name.view());
  MessageReader reader = currentReader(board, onlyGroup);
  // The upper end is fixed here. Replies and copies written during the read get higher numbers and
  // are not shown by it.
  ReadRange range = readRange(board, reader, o);
  DisplayOptions display;
  display.verbose = o.verbose;
  display.filter = &filter;
  display.word = word;

  board.caller.flags.outputState = kOutputNormal;
  board.io.output.dotoMessage = 0;
  // The number is signed and 64 bits wide, so a backward step below 0 ends the loop instead of
  // wrapping.
  std::int64_t at = o.reverse ? range.to : range.from;
  while (at >= range.from && at <= range.to && !readEnded(board.caller)) {
    auto number = static_cast<std::uint32_t>(at);
    if (candidate(board, reader, number, o)) {
      checkPause(board);
      std::uint8_t& state = board.caller.flags.outputState;
      // Next and jump end the message they were asked for in, not the read; stop ends the read.
      if (state == kOutputNext || state == kOutputJump) state = kOutputNormal;
      if (state == kOutputStop) break;
      // Only a request made while this message is shown may reach actOnMessage.
      board.io.output.dotoMessage = 0;
      ShownMessage shown = showMessageNumber(board, number, display);
      actOnMessage(board, shown, o);
      // Messages written meanwhile may have pushed the oldest ones out.
      std::int64_t oldest = board.settings.config.oldestMessage;
      if (range.from < oldest) range.from = oldest;
      // One below the oldest, since the step at the end of the loop adds 1: at 100 with the oldest
      // now 105, `at` becomes 104 and then 105. Read backwards, the raised lower end stops the
      // loop by itself.
      if (at < oldest && !o.reverse) at = oldest - 1;
      reader = currentReader(board, onlyGroup);
    }
    at += o.reverse ? -1 : 1;
  }
  stopRead(board);
  board.io.output.messageIsOwn = false;
}

// Writes a message without a text that names the original by number; copiedMessage finds the way
// back when it is shown. It has its own buffer, so the message in the working buffer is not
// disturbed by filling it. The copy starts with the attribute bits of its original and keeps its
// own from then on.
bool copyMessage(Board& board, std::uint32_t number, int room) {
  const MsgTabEntry* entry = entryOf(board, number);
  if (!entry || room < 0 || room >= kMaxRooms) return false;
  MessageBuffer copy;
  copy.room = static_cast<std::uint8_t>(room);
  copy.attribute = entry->attribute();
  copy.copyOf = std::to_string(number);
  return writeMessage(board, copy);
}

void pullMessage(Board& board, std::uint32_t number) {
  if (!entryOf(board, number)) return;
  // The message is moved by its room byte alone, and 255 keeps the attribute. Pulled from the aide
  // room or from the dump itself, it leaves no report and no copy.
  setRoomAndAttribute(board, number, kDumpSlot, 255);
  if (board.place.thisRoom == kAideSlot || board.place.thisRoom == kDumpSlot) return;
  const char* aide = board.caller.logBuf.name.c_str();
  auto shown = static_cast<unsigned long>(number);
  aideMessage(board, "Message #%lu deleted by %s", shown, aide);
  postAideMessage(board);
  trap(board, kTrapAide, "Message #%lu deleted by %s", shown, aide);
  if (!copyMessage(board, number, kAideSlot)) tellNotSaved(board);
}

void releaseMessage(Board& board, std::uint32_t number) {
  const MsgTabEntry* entry = entryOf(board, number);
  if (!entry) return;
  // Flips the bit, so a second call takes the release back. It is stored before the copy is made
  // because copyMessage reads the attribute from the entry, and the copy must carry the released
  // bit.
  auto attribute = static_cast<std::uint8_t>(entry->attribute() ^ kAttrReleased);
  setRoomAndAttribute(board, number, 255, attribute);
  // Everybody but the author reads a released message through its copy:
  // without one it stays held.
  if ((attribute & kAttrReleased) && !copyMessage(board, number, board.place.thisRoom)) {
    tellNotSaved(board);
    setRoomAndAttribute(board, number, 255, static_cast<std::uint8_t>(attribute ^ kAttrReleased));
  }
}

void markMessage(Board& board, std::uint32_t number) {
  const MsgTabEntry* entry = entryOf(board, number);
  if (!entry) return;
  // One number is remembered at a time; a new mark replaces the last one.
  board.messages.messageOps.markedMessage = number;
  if (entry->held) releaseMessage(board, number);
}

void insertMessage(Board& board) {
  std::uint32_t marked = board.messages.messageOps.markedMessage;
  // 0 means nothing is marked. The entry is looked up again because the message may have left the
  // ring since it was marked. The mark is not cleared afterwards, so the same message can be
  // inserted in several rooms.
  if (board.place.thisRoom == kAideSlot || marked == 0 || !entryOf(board, marked)) {
    printText(board, "Not here.");
    return;
  }
  // The insertion is reported to the aides and the trap only once this copy is written; the aide
  // room then gets a copy of its own.
  if (!copyMessage(board, marked, board.place.thisRoom)) {
    tellNotSaved(board);
    return;
  }
  std::string number = std::to_string(marked);
  const char* room = board.place.roomBuf.name.c_str();
  const char* aide = board.caller.logBuf.name.c_str();
  aideMessage(board, "Message #%s inserted in %s> by %s", number.c_str(), room, aide);
  postAideMessage(board);
  trap(board, kTrapAide, "Message #%s inserted in %s> by %s", number.c_str(), room, aide);
  if (!copyMessage(board, marked, kAideSlot)) tellNotSaved(board);
}

}  // namespace varx
