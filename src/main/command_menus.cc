// The commands that are menus of sub-keys: Enter, Read, Known, Terminate,
// Goto and Bypass, Help.
#include <string>

#include "board/board.h"
#include "doors/applications.h"
#include "files/file_listings.h"
#include "files/transfers.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "main/commands.h"
#include "main/status.h"
#include "messages/message_ops.h"
#include "rooms/navigation.h"
#include "rooms/room_edit.h"
#include "users/account_commands.h"
#include "users/login.h"
#include "users/user_settings.h"

namespace varx {

namespace {

// Runs the menu commands of the room prompt, such as Enter, Read and Known, by turning sub-keys
// into calls to the message, room, file and user code. A handler prints its title, takes keys
// through subKey and acts on them. In the dot form, modifier keys collect in an options struct or
// in local flags and the handler asks for another key, until a key does the work or ends the
// command. In the plain form subKey would return the same default again, so these loops stop after
// one round. Titles open with a backspace, which steps back over the key just echoed.
bool loggedIn(Board& board) {
  return board.caller.flags.loggedIn != 0;
}
bool expert(Board& board) {
  return board.caller.session.expert;
}

// "? " for experts; everybody else sees the menu of the command.
void unknownSubKey(Board& board, const char* menu) {
  printText(board, "? ");
  if (!expert(board)) showHelpFile(board, menu, true);
}

// The commands that only a directory room has.
bool inDirectoryRoom(Board& board) {
  // This both answers the question and prints the refusal, so a command that gets false has
  // nothing more to say and just returns.
  if (board.place.roomBuf.flags.directory) return true;
  if (expert(board))
    printText(board, "? ");
  else
    printText(board, "\n Not a directory room.");
  return false;
}

// A member of the room's group; in a room owned by no group, everybody.
bool roomMember(Board& board) {
  return groupAllowsRoom(board, board.place.thisRoom);
}

// ---------------------------------------------------------------- Enter

bool makesMessage(std::uint8_t key) {
  // The keys that lead to a message, with O counted because it picks up an aborted one. The
  // modifiers * and L are absent, but the key typed after them is checked in its turn.
  return key == '\n' || key == 'M' || key == 'E' || key == 'O' || key == 'G';
}

// The refusals that come before the sub-key's own work; true when refused.
bool entryRefused(Board& board, std::uint8_t key) {
  // Without enterOk, a caller who is not logged in gets past this test with E alone, which leaves
  // exclusive mail open to them. Modifiers are held to it as well: L followed by E is refused at
  // the L.
  if (!loggedIn(board) && !board.settings.config.enterOk && key != 'E') {
    printText(board, "\b\n  --Must log in to enter.\n ");
    return true;
  }
  const RoomFlags& room = board.place.roomBuf.flags;
  // E is among the message keys, so a read-only room refuses exclusive mail too, unless the caller
  // passes roomMember.
  if (makesMessage(key) && room.readOnly && !roomMember(board)) {
    printText(board, "\b\n\n  --Room is readonly.\n ");
    return true;
  }
  // The limit is the number allowed, so reaching it refuses the next one: with messageRoom at 5, a
  // count of 4 passes and a count of 5 does not. Sysops and aides are exempt.
  if (makesMessage(key) && !board.caller.session.sysop && !board.caller.session.aide &&
      messagesEnteredInRoom(board, board.place.thisRoom) >= board.settings.config.messageRoom) {
    printText(board, "\b\n\n  --Only %d messages per room.\n ", board.settings.config.messageRoom);
    return true;
  }
  if (key == 'E' && board.caller.logBuf.noMail) {
    printText(board, "\b\n\n  --You can't enter mail.\n ");
    return true;
  }
  if ((key == 'T' || key == 'W') && room.downloadOnly && !roomMember(board)) {
    printText(board, "\b\n\n  --Room is download only.\n ");
    return true;
  }
  return false;
}

void enterMessage(Board& board, const EntryOptions& options) {
  // Worked out once, before the message is made, so that the same answer decides both the switch
  // of the echo and the switch back. On the console the echo mode is left alone. Afterwards the
  // mode becomes kBothSides whatever it was before.
  bool private_ = options.privateMail && !board.caller.flags.consoleMode;
  if (private_)
    board.caller.session.echoMode = EchoMode::kTypingSide;  // mail is for the caller's side only
  makeMessage(board, options);
  if (private_) board.caller.session.echoMode = EchoMode::kBothSides;
}

void enterRoom(Board& board, const EntryOptions& options) {
  printText(board, "\bRoom ");
  // The aide test comes first, so where roomOk is off a caller who is not logged in hears about
  // aides, not about logging in.
  if (!board.settings.config.roomOk && !board.caller.session.aide) {
    printText(board, "\n --Must be aide to create room.\n ");
  } else if (!loggedIn(board)) {
    printText(board, "\n --Must log in to create new room.\n ");
  } else {
    newLine(board);
    // groupOnly is set when the modifier L came before R, which is how a limited-access room is
    // asked for.
    createRoom(board, options.groupOnly);
  }
}

void excludeRoom(Board& board) {
  printText(board, "\bExclude Room ");
  LogRoomEntry& entry = board.caller.logBuf.rooms[board.place.thisRoom];
  // The flag is flipped first and tested afterwards, so the text reports the new state.
  entry.excluded = !entry.excluded;
  if (entry.excluded)
    printText(board, "\n \n Room now excluded from G)oto loop.\n ");
  else
    printText(board, "\n \n Room now in G)oto loop.\n ");
}

// One sub-key of Enter; true when it was a modifier and another follows.
bool enterSubKey(Board& board, std::uint8_t key, EntryOptions& options) {
  // A case that returns true has just changed the options and wants another key; a case that
  // returns false has ended the command, whether it did its work, refused or showed help.
  switch (key) {
    case '*':
      // A refused * ends the whole command, so nothing typed after it can start a message without
      // the file link.
      if (!board.caller.session.sysop) {
        printText(board, "\b\n\n  --You can't enter a file-linked message.\n ");
        return false;
      }
      printText(board, "\bFile-linked ");
      options.fileLinked = true;
      return true;
    case 'L':
      printText(board, "\bLimited-access ");
      options.groupOnly = true;
      return true;
    // O is a modifier and also one of makesMessage's keys, so a read-only room or a full quota
    // refuses it here, before the message key is typed.
    case 'O':
      printText(board, "\bOld-message ");
      options.useAborted = true;
      return true;
    case '\n':
    case 'M':
      printText(board, "\bMessage ");
      newLine(board);
      enterMessage(board, options);
      return false;
    case 'E':
      printText(board, "\bExclusive message ");
      newLine(board);
      // Has to be set before enterMessage, which reads it to decide whether the other side's echo
      // goes off.
      options.privateMail = true;
      enterMessage(board, options);
      return false;
    case 'G':
      printText(board, "\bGroup-only Message");
      newLine(board);
      // Leaves the same options as the modifier L followed by M.
      options.groupOnly = true;
      enterMessage(board, options);
      return false;
    case '?':
      showHelpFile(board, "entopt.mnu", true);
      return false;
    case 'A':
      printText(board, "\bApplication");
      if (loggedIn(board))
        runRoomApplication(board);
      else
        printText(board, "\n --Must be logged in.\n ");
      return false;
    case 'C':
      printText(board, "\bConfiguration ");
      configDialogue(board, false);
      return false;
    case 'D':
      printText(board, "\bDefault-hallway ");
      newLine(board);
      setDefaultHall(board);
      return false;
    case 'F':
      printText(board, "\bForwarding-address ");
      newLine(board);
      setForwarding(board);
      return false;
    case 'H':
      printText(board, "\bHallway ");
      newLine(board);
      enterHall(board);
      return false;
    case 'P':
      printText(board, "\bPassword ");
      newLine(board);
      changePassword(board);
      return false;
    case 'R':
      enterRoom(board, options);
      return false;
    case 'S':
      setSurname(board);
      return false;
    case 'T':
      printText(board, "\bTextfile ");
      // The room is tested before the login, and inDirectoryRoom has already printed its own
      // refusal when it returns false.
      if (!inDirectoryRoom(board)) return false;
      if (loggedIn(board))
        uploadTextCommand(board, options.groupOnly);
      else
        printText(board, "\n --Must be logged in.\n ");
      return false;
    case 'X':
      excludeRoom(board);
      return false;
    default:
      unknownSubKey(board, "entopt.mnu");
      return false;
  }
}

// ---------------------------------------------------------------- Read

enum class ReadStep { kOption, kStart, kDone };

void notInAnonymousRoom(Board& board) {
  printText(board, "\n Not allowed in anonymous rooms.\n ");
}

// Handles one sub-key of Read. kOption means a modifier was noted in the options, kStart that
// reading should begin with them, and kDone that the command is over and showMessages must not
// run.
ReadStep readSubKey(Board& board, std::uint8_t key, ReadOptions& options) {
  // Tested ahead of the switch, so the refusal appears in place of the Textfile title. Unlike the
  // download-only test in entryRefused, it makes no exception for members of the room's group.
  if (key == 'T' && board.place.roomBuf.flags.uploadOnly) {
    printText(board, "\b\n\n  --Room is upload only.\n ");
    return ReadStep::kDone;
  }
  switch (key) {
    case '\n':
      return ReadStep::kStart;
    case 'B':
      // Picking messages by user would work against the room's anonymity, so it is left to the
      // sysop. The refusal ends the command and drops the options gathered so far.
      if (board.place.roomBuf.flags.anonymous && !board.caller.session.sysop) {
        notInAnonymousRoom(board);
        return ReadStep::kDone;
      }
      printText(board, "\bBy-User ");
      options.byUser = true;
      return ReadStep::kOption;
    case 'E':
      printText(board, "\bExclusive ");
      options.exclusive = true;
      return ReadStep::kOption;
    case 'F':
      printText(board, "\bForward ");
      // F, N, O and R each set both range and reverse, so the last one typed wins outright: N and
      // then R gives kAll read in reverse, with nothing left over from N.
      options.range = ReadOptions::kAll;
      options.reverse = false;
      return ReadStep::kOption;
    case 'L':
      printText(board, "\bLimited-access ");
      options.limited = true;
      return ReadStep::kOption;
    case 'N':
      printText(board, "\bNew ");
      options.range = ReadOptions::kNew;
      options.reverse = false;
      return ReadStep::kOption;
    case 'O':
      printText(board, "\bOld ");
      options.range = ReadOptions::kOld;
      options.reverse = true;
      return ReadStep::kOption;
    case 'P':
      printText(board, "\bPublic ");
      options.publicOnly = true;
      return ReadStep::kOption;
    case 'R':
      printText(board, "\bReverse ");
      options.range = ReadOptions::kAll;
      options.reverse = true;
      return ReadStep::kOption;
    case 'V':
      printText(board, "\bVerbose ");
      // Besides the messages, this serves the listings under D, I, U and Z. Those act at once when
      // their key arrives, so V has to be typed before them.
      options.verbose = true;
      return ReadStep::kOption;
    case 'W':
      printText(board, "\bWord search ");
      options.wordSearch = true;
      return ReadStep::kOption;
    case '?':
      showHelpFile(board, "readopt.mnu", true);
      return ReadStep::kDone;
    case 'C':
      printText(board, "\bConfiguration ");
      showUser(board, board.caller.logBuf);
      return ReadStep::kDone;
    case 'D':
      printText(board, "\bDirectory");
      if (inDirectoryRoom(board)) listDirectory(board, options.verbose);
      return ReadStep::kDone;
    case 'H':
      printText(board, "\bHallways ");
      listHallsOfRoom(board);
      return ReadStep::kDone;
    case 'I':
      printText(board, "\bInfo file(s)");
      if (inDirectoryRoom(board)) listFileInfo(board, options.verbose);
      return ReadStep::kDone;
    case 'S':
      printText(board, "\bStatus\n ");
      showStatus(board);
      return ReadStep::kDone;
    case 'T':
      printText(board, "\bTextfile: ");
      if (inDirectoryRoom(board)) typeTextCommand(board);
      return ReadStep::kDone;
    case 'U':
      printText(board, "\bUser log ");
      // The modifiers B and L, when typed earlier, shape this list of users as they would shape a
      // reading of messages.
      listUsers(board, options.verbose, options.byUser, options.limited);
      return ReadStep::kDone;
    case 'Z':
      printText(board, "\bZIP-file(s)");
      if (inDirectoryRoom(board)) listZip(board, options.verbose);
      return ReadStep::kDone;
    default:
      unknownSubKey(board, "readopt.mnu");
      return ReadStep::kDone;
  }
}

// ---------------------------------------------------------------- Known

struct KnownChoice {
  // Compared with a key that subKey has already put in upper case, so letters in the table must be
  // capitals.
  std::uint8_t key;
  const char* title;
  KnownKind kind;
};

constexpr KnownChoice kKnownChoices[] = {
    {'\n', "", kKnownAll},
    {'R', "\bRooms ", kKnownAll},
    {'A', "\bApplication Rooms ", kKnownApplication},
    {'D', "\bDirectory Rooms ", kKnownDirectory},
    {'L', "\bLimited Access Rooms ", kKnownLimited},
    {'M', "\bMail Rooms ", kKnownMail},
    {'N', "\bNew Rooms ", kKnownNew},
    {'O', "\bOld Rooms ", kKnownOld},
    {'S', "\bShared Rooms ", kKnownShared},
    {'W', "\bWindows ", kKnownWindows},
    {'X', "\bXcluded Rooms ", kKnownExcluded},
    {'Y', "\banonYmous Rooms ", kKnownAnonymous},
};

// Null tells the caller that the key is unknown. Otherwise the pointer is into the constant table
// and stays valid.
const KnownChoice* knownChoice(std::uint8_t key) {
  for (const KnownChoice& choice : kKnownChoices)
    if (choice.key == key) return &choice;
  return nullptr;
}

void listTitle(Board& board, const char* title) {
  // The title is passed as an argument, not as the format, so a percent sign in it would print as
  // it is. An empty title also leaves out the line break after it.
  printText(board, "%s", title);
  if (title[0] != '\0') printText(board, "\n ");
}

// ---------------------------------------------------------------- Terminate

void showLogoutOptions(Board& board) {
  printText(board, "\n Logout options:\n \n ");
  printText(board, "Q>uit-also\n ");
  printText(board, "S>tay on line\n ");
  printText(board, "V>erbose\n ");
  printText(board, "? -- this\n ");
}

}  // namespace

void enterCommand(Board& board, bool dot, std::uint8_t defaultKey) {
  printText(board, "\bEnter ");
  // Lives outside the loop so that modifiers add up: with the dot form, L sets groupOnly and
  // returns true, then M makes the message with it still set.
  EntryOptions options;
  for (;;) {
    std::uint8_t key = subKey(board, dot, defaultKey);
    board.caller.flags.outputState = kOutputUninterruptible;
    // Asked for every key, not once per command, since a modifier that was let through says
    // nothing about the key that follows it.
    if (entryRefused(board, key)) return;
    if (!enterSubKey(board, key, options) || !dot) return;
  }
}

void readMessagesCommand(Board& board, bool dot, std::uint8_t defaultKey) {
  printText(board, "\bRead ");
  ReadOptions options;
  // Tested before a sub-key is read, so with readOk off the status, the listings and the help menu
  // are closed too until the caller logs in.
  if (!loggedIn(board) && !board.settings.config.readOk) {
    printText(board, "\n --Must log in to read.\n ");
    return;
  }
  for (;;) {
    ReadStep step = readSubKey(board, subKey(board, dot, defaultKey), options);
    if (step == ReadStep::kDone) return;
    // In the plain form a modifier is enough to start: the key N comes in as defaultKey, sets the
    // range to kNew and returns kOption, and the missing dot ends the loop.
    if (step == ReadStep::kStart || !dot) break;
  }
  showMessages(board, options);
}

void knownCommand(Board& board, bool dot, std::uint8_t defaultKey) {
  printText(board, "\bKnown ");
  bool verbose = false, counts = false;
  for (;;) {
    std::uint8_t key = subKey(board, dot, defaultKey);
    board.caller.flags.outputState = kOutputUninterruptible;
    // Both are modifiers for the room list. They add up across rounds in the dot form; in the
    // plain form no further key could follow, so the command ends.
    if (key == '#' || key == 'V') {
      if (key == '#') {
        printText(board, " of Messages ");
        counts = true;
      } else {
        printText(board, "\bVerbose ");
        verbose = true;
      }
      if (dot) continue;
      return;
    }
    if (key == 'H') {
      listTitle(board, "\bHallways ");
      listReachableHalls(board);
    } else if (key == 'I') {
      listTitle(board, "\bRoom Info");
      showRoomInfo(board);
    } else if (key == '?') {
      showHelpFile(board, "known.mnu", true);
    } else if (const KnownChoice* choice = knownChoice(key)) {
      listTitle(board, choice->title);
      // The one place where verbose and counts take effect; the hall list and the room info are
      // shown without them.
      knownRooms(board, choice->kind, verbose, counts);
    } else {
      unknownSubKey(board, "known.mnu");
    }
    return;
  }
}

void terminateCommand(Board& board, bool dot, std::uint8_t defaultKey) {
  printText(board, "\bTerminate ");
  // The level handed to logout: 0 for the dot form, 1 for the plain form, and 2 once V has been
  // typed.
  int verbosity = dot ? 0 : 1;
  for (;;) {
    switch (subKey(board, dot, defaultKey)) {
      case '?':
        showLogoutOptions(board);
        return;
      case 'Q':
      case 'Y':
        printText(board, "\bQuit-also\n ");
        // The plain form asks first, as one keypress at the prompt would otherwise end the call.
        // In the dot form the caller has typed the sub-key as well, and no question follows.
        if (!dot && askYesNo(board, "Confirm", 0) != kYes) return;
        if (board.caller.flags.onLine || board.caller.flags.localSession)
          logout(board, true, verbosity);
        return;
      case 'S':
        printText(board, "\bStay\n ");
        logout(board, false, verbosity);
        return;
      case 'V':
        printText(board, "\bVerbose ");
        verbosity = 2;
        // Inside the switch, continue belongs to the loop around it, so this goes back for the
        // next key with the new verbosity.
        if (dot) continue;
        return;
      default:
        printText(board, expert(board) ? "? " : "? for help");
        return;
    }
  }
}

void gotoCommand(Board& board, bool dot, bool bypass) {
  printText(board, bypass ? "\bBypass to" : "\bGoto");
  // Set on each call, for Goto as well as Bypass, so that a value from an earlier command cannot
  // linger. It must come before gotoRoom and the question for a name.
  board.caller.command.bypass = bypass;
  if (!dot) {
    printText(board, " ");
    gotoRoom(board, "");
    return;
  }
  std::string name = askLine(board, "", 30, true, Echo::kNormal, nullptr);
  // Done before the comparison, so the test for a question mark sees the same form of the name
  // that gotoRoom gets.
  normalize(name);
  if (name == "?") {
    knownRooms(board, kKnownAll, false, false);
    return;
  }
  printText(board, " ");
  gotoRoom(board, name);
}

void helpCommand(Board& board, bool dot) {
  printText(board, "\bHelp File(s)");
  if (!dot) {
    printText(board, "\n\n");
    showHelpFile(board, "dohelp.hlp", true);
    return;
  }
  std::string topic = askLine(board, "", 9, true, Echo::kNormal, nullptr);
  normalize(topic);
  // An empty answer ends up at dohelp.hlp, the file that the plain form shows. The extension is
  // added only at the end, so the topic must be without one here.
  if (topic.empty()) topic = "dohelp";
  if (topic == "?") {
    showHelpFile(board, "helpopt.hlp", true);
    return;
  }
  showHelpFile(board, topic + ".hlp", true);
}

}  // namespace varx
