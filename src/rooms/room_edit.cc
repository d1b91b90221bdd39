// The room-edit menu. Every change is made in roomBuf and reaches room.dat
// only through Save.
#include "rooms/room_edit.h"

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/group_lookup.h"
#include "device/trap.h"
#include "help/help_files.h"
#include "io/input.h"
#include "io/output.h"
#include "rooms/navigation.h"
#include "rooms/room_admin.h"
#include "rooms/room_directory.h"
#include "rooms/room_info.h"
#include "store/record_files.h"

namespace varx {

namespace {

constexpr int kNameLength = 30;
// An 8.3 file name.
constexpr int kFileNameLength = 12;

// What a menu entry tells the loop in editRoom: kGoOn shows the menu again, the other two end the
// edit with 1 (saved) or 0 (discarded).
enum class Outcome { kGoOn, kSaved, kDiscarded };

struct MenuEntry {
  char key;
  const char* echo;
};

// The keys the menu accepts. act() looks here before its switch, so a new entry needs a line here
// as well as a case there. The leading \b steps back one column, so that the word is written over
// the character before it.
constexpr MenuEntry kEntries[] = {
    {'?', " for menu"},
    {'A', "\bApplication"},
    {'C', "\bChange Name \n "},
    {'D', "\bDirectory"},
    {'F', "\bFile (room description)"},
    {'G', "\bGroup"},
    {'H', "\bHidden Room"},
    {'I', "\bInfo-line \n "},
    {'M', "\bModerated"},
    {'N', "\bNetworked"},
    {'P', "\bPermanent"},
    {'Q', "\bQuit"},
    {'R', "\bRead Only"},
    {'S', "\bSave"},
    {'Y', "\banonYmous"},
};

// The text for a key, or nullptr when the key is not in the menu.
const char* echoOf(std::uint8_t key) {
  for (const MenuEntry& entry : kEntries)
    if (entry.key == key) return entry.echo;
  return nullptr;
}

// A yes/no question whose default is the flag's value; no answer at all
// (the caller has gone) leaves the flag alone.
void askFlag(Board& board, const char* prompt, bool& flag) {
  int answer = askYesNo(board, prompt, flag ? 1 : 0);
  if (answer != kNoAnswer) flag = answer == kYes;
}

// A remote caller without carrier, or a board on its way down: either way
// no key will come.
bool sessionGone(const CallerState& caller) {
  const SessionFlags& f = caller.flags;
  return f.exitRequest || f.carrierLost || (!f.localSession && !f.onLine);
}

// One edit of the current room. room_ is the board's roomBuf itself and not a copy, so every
// answer changes it at once and discard() has to read the record back to undo it. The old name and
// the user's log entry are copied on construction, before anything can change them: save() reports
// the one and discard() restores the other. Both rely on thisRoom staying the same during the
// edit.
class RoomEditor {
 public:
  explicit RoomEditor(Board& board)
      : board_(board),
        room_(board.place.roomBuf),
        oldName_(board.place.roomBuf.name.str()),
        entryBefore_(board.caller.logBuf.rooms[board.place.thisRoom]) {}

  // Shows the room and the menu prompt; the room's text as shown.
  void showMenu() {
    newLine(board_);
    // Kept for the Aide> notice. The menu is shown again after each entry that goes on, so by the
    // time S is pressed this text already includes the edits made so far.
    shownInfo_ = roomInfoText(board_);
    putText(board_, shownInfo_);
    newLine(board_);
    newLine(board_);
    printColour(board_, '2', "Room Edit function: ");
  }

  Outcome act(std::uint8_t key) {
    const char* echo = echoOf(key);
    // Unknown keys stop here, which is why the switch below has no default.
    if (echo == nullptr) {
      printText(board_, "%s", board_.caller.session.expert ? " ?\n " : " '?' for menu.\n ");
      return Outcome::kGoOn;
    }
    printText(board_, "%s", echo);
    switch (key) {
      case '?':
        showHelpFile(board_, "roomedit.mnu", true);
        break;
      case 'A':
        application();
        break;
      case 'C':
        changeName();
        break;
      case 'D':
        if (!sysop("Must be Sysop to make directories.")) break;
        // False means the caller named a protected directory and has been cut off, so the edits
        // are dropped without a question.
        if (!editDirectoryEntry(board_)) return discard();
        break;
      case 'F':
        descriptionFile();
        break;
      case 'G':
        group();
        break;
      case 'H':
        hidden();
        break;
      case 'I':
        // The answer replaces the line outright; unlike the file names below, the old text is not
        // handed to the prompt.
        room_.infoLine = askLine(board_, "New room Info-line", 79, false, Echo::kNormal, nullptr);
        break;
      case 'M':
        if (sysop("Must be Sysop to make Moderated rooms."))
          askFlag(board_, "Moderated", room_.flags.moderated);
        break;
      case 'N':
        if (sysop("Must be Sysop to make Shared rooms."))
          askFlag(board_, "Networked/Shared room", room_.flags.shared);
        break;
      case 'P':
        permanent();
        break;
      case 'Q':
        return discard();
      case 'R':
        // Read-only goes with group-only. group() keeps the pair in step by clearing readOnly when
        // the room loses its group.
        if (!room_.flags.groupOnly)
          refuse("Must be a group only room to be Read only.");
        else
          askFlag(board_, "Read only", room_.flags.readOnly);
        break;
      case 'S':
        return save();
      case 'Y':
        if (sysop("Must be Sysop to make Anonymous rooms."))
          askFlag(board_, "Anonymous", room_.flags.anonymous);
        break;
    }
    return Outcome::kGoOn;
  }

  // Reads the room again as room.dat holds it; the editor's own entry for
  // it goes back to what it was, as a hidden room's new gen goes too.
  Outcome discard() {
    getRoom(board_, board_.place.thisRoom);
    board_.caller.logBuf.rooms[board_.place.thisRoom] = entryBefore_;
    return Outcome::kDiscarded;
  }

 private:
  void refuse(const char* text) {
    newLine(board_);
    printText(board_, "%s", text);
  }

  bool sysop(const char* refusal) {
    if (board_.caller.session.sysop) return true;
    refuse(refusal);
    return false;
  }

  // Group and hidden: rooms from Dump> on; Mail> and Aide) for the sysop;
  // never Lobby>.
  bool mayChangeAccess() const {
    int slot = board_.place.thisRoom;
    if (slot == kLobbySlot) return false;
    return (slot != kMailSlot && slot != kAideSlot) || board_.caller.session.sysop;
  }

  // Sysop rights alone are not enough: the session must be local too. Yes sets the file name and
  // the flag together and No clears both, while no answer matches neither branch and changes
  // nothing.
  void application() {
    if (!board_.caller.session.sysop || !board_.caller.flags.localSession) {
      refuse("Must be Sysop at console to enter application.");
      return;
    }
    RoomFlags& f = room_.flags;
    int answer = askYesNo(board_, "Application", f.application ? 1 : 0);
    if (answer == kYes) {
      room_.applic = askLine(board_, "Application filename", kFileNameLength, false, Echo::kNormal,
                             room_.applic.c_str());
      f.application = true;
    } else if (answer == kNo) {
      room_.applic = "";
      f.application = false;
    }
  }

  void changeName() {
    std::string name = askString(board_, "New room name", kNameLength, Echo::kNormal);
    if (name.empty()) return;
    int other = findRoom(board_, name);
    // A match on the room's own slot is allowed. findRoom ignores case, so without this test
    // "lounge" could not be changed to "Lounge".
    if (other >= 0 && other != board_.place.thisRoom) {
      printText(board_, "A \"%s\" room already exists.\n", name.c_str());
      return;
    }
    room_.name = name;
  }

  void descriptionFile() {
    if (!board_.caller.session.sysop || !board_.settings.config.roomTell) {
      refuse("Must be Sysop and have Room descriptions configured.");
      return;
    }
    // The default answer follows the present state: Yes when a file name is set, No when there is
    // none. No answer leaves the name as it is.
    int answer = askYesNo(board_, "Display room description File", room_.descFile.empty() ? 0 : 1);
    if (answer == kYes)
      room_.descFile = askLine(board_, "Description Filename", kFileNameLength, false,
                               Echo::kNormal, room_.descFile.c_str());
    else if (answer == kNo)
      room_.descFile = "";
  }

  void group() {
    if (!mayChangeAccess()) {
      refuse(board_.place.thisRoom == kLobbySlot
                 ? "Lobby> can never be group only"
                 : "Must be Sysop to change group for Mail> or Aide)");
      return;
    }
    if (askYesNo(board_, "Change Group", 0) != kYes) return;
    std::string text =
        askString(board_, "Group for room <CR> for no group", kNameLength, Echo::kNormal);
    // An empty answer skips the lookup and gives -1, the value that takes the room out of its
    // group below.
    int found = text.empty() ? -1 : findGroup(board_, text);
    RoomFlags& f = room_.flags;
    if (found >= 0) {
      f.groupOnly = true;
      // The number is the group's slot in groupTable, and the gen records which group held that
      // slot when the room was given to it.
      room_.groupNumber = static_cast<std::uint8_t>(found);
      room_.groupGen = board_.store.groupTable[found].gen;
      return;
    }
    // Without a group the room can be neither read-only nor download-only.
    f.groupOnly = f.readOnly = f.downloadOnly = false;
    if (!text.empty()) printText(board_, "No such group.");
  }

  void hidden() {
    if (!mayChangeAccess()) {
      refuse("Must be Sysop to make Lobby>, Mail> or Aide) hidden.");
      return;
    }
    RoomFlags& f = room_.flags;
    bool wasPublic = f.publicRoom;
    // The question is the reverse of the flag, so the default is turned round: a public room
    // offers No, a hidden one Yes.
    int answer = askYesNo(board_, "Hidden room", f.publicRoom ? 0 : 1);
    if (answer == kNoAnswer) return;
    f.publicRoom = answer != kYes;
    // Only the step from public to hidden raises the gen. Yes for a public room makes wasPublic
    // true and publicRoom false, so the gen changes; Yes for a room already hidden, or No for
    // either kind, keeps it. Going hidden, public and hidden again in one edit raises it twice.
    if (wasPublic && !f.publicRoom) {
      // A new gen makes everybody forget the room; the editor keeps it.
      room_.gen = nextGen(room_.gen);
      // The entry must carry the same gen as the room, or the editor would forget it too. This
      // changes the log entry before Save, which is why discard() puts entryBefore_ back.
      board_.caller.logBuf.rooms[board_.place.thisRoom].gen = room_.gen;
    }
  }

  void permanent() {
    // The fixed rooms hold the lowest slots, with Dump> last, so one comparison covers all four.
    if (board_.place.thisRoom <= kDumpSlot) {
      refuse("Lobby> Mail> Aide) or Dump> always Permanent.");
    } else if (room_.flags.directory) {
      room_.flags.permanent = true;
      refuse("Directory rooms are automatically Permanent.");
    } else {
      askFlag(board_, "Permanent", room_.flags.permanent);
    }
  }

  Outcome save() {
    // The default is Yes, but no answer counts as a refusal here, so a caller who drops at this
    // question loses the edits.
    if (askYesNo(board_, "Save changes", 1) != kYes) return discard();
    int slot = board_.place.thisRoom;
    // Both calls are needed: noteRoom brings the in-memory room table into line with roomBuf, and
    // putRoom writes the record.
    noteRoom(board_, slot);
    putRoom(board_, slot);
    char line[160];
    std::snprintf(line, sizeof line, "Room '%s' changed to '%s' by %s", oldName_.c_str(),
                  room_.name.c_str(), userName(board_));
    trap(board_, kTrapAide, "%s", line);
    aideNotice(board_, std::string(line) + " \n" + shownInfo_);
    return Outcome::kSaved;
  }

  Board& board_;
  RoomRecord& room_;
  std::string oldName_;
  LogRoomEntry entryBefore_;
  std::string shownInfo_;
};

}  // namespace

int editRoom(Board& board) {
  // Answering No to the directory question clears the flags but leaves the path. Dropping the
  // leftover here means that entry D starts from "A:" and not from an old directory. The change is
  // in roomBuf only, so it too reaches the file through Save.
  if (!board.place.roomBuf.flags.directory) board.place.roomBuf.dirPath = "";
  RoomEditor editor(board);
  for (;;) {
    // Tested before each menu, so a caller who has gone ends the edit with nothing saved.
    if (sessionGone(board.caller)) {
      editor.discard();
      return 0;
    }
    editor.showMenu();
    std::uint8_t key = upperKey(waitKey(board));
    // Zero is no menu choice. Going round again reaches the sessionGone test, the way out when no
    // more keys will come.
    if (key == 0) continue;
    switch (editor.act(key)) {
      case Outcome::kGoOn:
        break;
      case Outcome::kSaved:
        return 1;
      case Outcome::kDiscarded:
        return 0;
    }
  }
}

}  // namespace varx
