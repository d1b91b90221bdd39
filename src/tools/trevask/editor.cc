/*
 * Edits one node's section of nodes.vrx on a full-screen form, optionally helped by a data file
 * from the other node. Editor::run asks for the file or the node name, loads the section into
 * section_, and lets editScreens walk the header fields and the two name lists. Those screens
 * change section_ alone; the disk is touched after the final question, when save rewrites
 * nodes.vrx and writeDataFile then makes the data file if one was asked for. Esc leads through
 * confirmExit, and a confirmed exit before the save leaves the disk as it was.
 */
#include "tools/trevask/editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tools/trevask/node_table.h"
#include "tools/trevask/windows.h"

namespace varx::trevask {

namespace {

// The windows of trevask.cfg, in its order.
enum WindowIndex {
  // These values index the WindowTable directly, so a change of order here would give the dialogs
  // each other's looks.
  kMainWindow,
  kDataFileWindow,
  kNodeNameWindow,
  kYesNoWindow,
  kChangeHelpWindow,
  kHelpWindow,
  kExitWindow,
  kTypesWindow,
  kShadowsWindow,
};

constexpr int kFullWidth = 79;
constexpr int kFullHeight = 24;
constexpr int kRuleRow = 6;
constexpr int kListHeadRow = 7;
constexpr int kListTopRow = 8;
// Rows 8 to 23, the last ones inside a window of height 24. It is also the page size of the lists.
constexpr int kListRows = 16;
constexpr int kNumberColumn = 3;
constexpr int kLocalColumn = 8;
constexpr int kRemoteColumn = 45;
constexpr int kNameLength = 30;
constexpr int kDataFileLength = 63;
// The longest script whose "#LOGIN" line the board reads whole.
constexpr std::size_t kLoginLimit = kLineLimit - 16;

struct Label {
  int row, column;
  const char* text;
};
// The places belong with those in kHeader: a field that moves there needs its label moved here.
constexpr Label kLabels[] = {{1, 3, "Node"},         {1, 40, "Region"},   {2, 2, "Phone"},
                             {2, 42, "Baud"},        {2, 55, "Protocol"}, {3, 2, "Dial Timeout"},
                             {4, 2, "Wait Timeout"}, {4, 20, "Expire"},   {4, 42, "Mail"},
                             {5, 2, "Login"}};

// One form field. The member pointer names the string in NodeSection, so the same code shows,
// edits and checks each field; `length` is what can be typed, `limit` what may be stored.
struct HeaderField {
  int row, column, length;
  std::string NodeSection::*value;
  std::size_t limit;  // the longest value nodes.vrx can keep
  const char* help;
  bool number = false;  // the board reads it as a number
};
// The order is the order of editing, and the index is what Place carries for the header screen.
// showDesired writes just below the baud and protocol fields, so those two places are tied to it.
constexpr HeaderField kHeader[] = {
    {1, 8, 31, &NodeSection::name, kWordLimit - 1,
     "The other node's name, as its #NODENAME says. Clear it to remove the node."},
    {1, 47, 31, &NodeSection::region, kWordLimit - 1, "The other node's region (#NODEREGION)."},
    {2, 8, 31, &NodeSection::phone, kWordLimit - 1, "The number the modem dials for this node."},
    {2, 47, 6, &NodeSection::baud, 6, "Speed of the call: 300, 1200, 2400, 4800 or 9600.", true},
    {2, 65, 31, &NodeSection::protocol, kWordLimit - 1,
     "The transfer protocol of the exchange; its first letter picks it."},
    {3, 15, 4, &NodeSection::dialTimeout, 4, "Seconds the dialing may take.", true},
    {4, 15, 4, &NodeSection::waitTimeout, 4, "Seconds each wait of the login script may take.",
     true},
    {4, 27, 4, &NodeSection::expire, 4, "Messages older than this many days are not taken in.",
     true},
    {4, 47, 31, &NodeSection::mailFile, kWordLimit - 1,
     "The file that collects the mail waiting for this node."},
    {5, 8, 90, &NodeSection::login, kLoginLimit,
     "Pairs of a command and its text: w waits for the text, s sends it, p pauses so many "
     "seconds, ! runs a program. Quote texts with blanks; ^M is a carriage return."},
};
constexpr int kHeaderFields = static_cast<int>(std::size(kHeader));

// What differs between the two maps, so that showList, showEntry and editList serve both. showList
// tells the maps apart by the address of these objects.
struct ListKind {
  std::vector<NameEntry> NodeSection::*entries;
  const char* localHeading;
  const char* remoteHeading;
  const char* tooMany;
  const char* help;
};
constexpr ListKind kGroupList = {
    &NodeSection::groups, "Local Group Name", "Remote's Group Name", "Too many groups!! ",
    "The group's name here; on the right the name the other node uses for it."};
constexpr ListKind kRoomList = {
    &NodeSection::rooms, "Local Room Name", "Remote's Room Name", "Too many rooms!! ",
    "The shared room's name here; on the right the name the other node uses for it."};

// The first three are screens to edit; the last two end editScreens, with true and false.
enum Screen { kHeaderScreen, kGroupScreen, kRoomScreen, kDoneScreen, kQuitScreen };
// Where editing goes on: a screen, and the field or entry in it to start from.
struct Place {
  Screen screen;
  int index;
};

enum class Answer { kNo, kYes, kQuit };

// Enter alone stores what was typed; each other way out of a field leaves the stored value alone.
bool committed(int result) {
  return result == kFieldEnter;
}

std::string tooLong(std::size_t limit) {
  return "At most " + std::to_string(limit) + " characters here! ";
}

// The index of the last entry in use, and 0 as well when none is, so the result can serve as a
// starting place.
int lastUsed(const std::vector<NameEntry>& entries) {
  int last = 0;
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!entries[i].empty()) last = i;
  return last;
}

// Fills remote names from a data file into the map: a new node takes them in
// order; an existing one gets those it lacks in its free entries.
bool takeRemoteNames(std::vector<NameEntry>& entries, const std::vector<std::string>& names) {
  bool roomLeft = true;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    // Names placed earlier in this loop count as known too, so a name given twice, in whatever
    // case, takes one entry.
    bool known = std::any_of(entries.begin(), entries.end(),
                             [&](const NameEntry& e) { return sameIgnoringCase(e.remote, name); });
    if (known) continue;
    auto free =
        std::find_if(entries.begin(), entries.end(), [](const NameEntry& e) { return e.empty(); });
    if (free == entries.end()) {
      roomLeft = false;
      continue;
    }
    // The local name is left for the sysop to give in editList.
    free->remote = name;
  }
  return roomLeft;
}

// Gives exactly `count` names, with the gaps closed and the end filled with empty ones: "A", "",
// "B" with a count of 4 becomes "A", "B", "", "".
std::vector<std::string> localNames(const std::vector<NameEntry>& entries, std::size_t count) {
  std::vector<std::string> names;
  for (const NameEntry& entry : entries)
    if (!entry.local.empty() && names.size() < count) names.push_back(entry.local);
  names.resize(count);
  return names;
}

// "nodes.vrx" gives ".", "home/nodes.vrx" gives "home", and "/nodes.vrx" keeps its slash and gives
// "/".
std::string directoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Flushing a file does not flush its name: a rename is sure to outlast a crash once its directory
// is flushed. An error is passed over, since the new table is in place by then.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Nothing is returned both for a file that is not there and for one that cannot be read; an empty
// file gives an empty string.
std::optional<std::string> readText(const std::string& name) {
  std::optional<std::string> path = findExisting(name);
  if (!path) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(*path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

class Editor {
 public:
  Editor(Console& console, Clock& clock, WindowTable& windows, std::uint32_t seed)
      : desk_(console, clock, seed), windows_(windows) {
    // The looks are addresses of entries in the caller's table, not copies, so the table must
    // outlive the editor and stay where it is.
    desk_.looks = DialogLooks{&windows_[kHelpWindow],       &windows_[kHelpWindow],
                              &windows_[kChangeHelpWindow], &windows_[kTypesWindow],
                              &windows_[kShadowsWindow],    &windows_[kChangeHelpWindow]};
  }

  int run();

 private:
  // Start
  void readConfig();
  bool chooseNode();
  bool askNodeName();
  std::optional<std::string> pickNode();
  void loadNode();
  void applyData();

  // Screens
  void drawMain();
  void showHeaderField(int index);
  void showDesired();
  void showList(const ListKind& kind, int page);
  void showEntry(const ListKind& kind, int index);
  bool editScreens();
  Place editHeader(int index);
  Place editList(const ListKind& kind, Screen screen, int index);

  // Dialogs
  int askField(const Field& field, std::string& text);
  bool confirmExit();
  Answer askYesNo(const std::string& prompt);
  int dialogWidth(WindowIndex window, int wanted) const;

  // Writing
  std::optional<std::string> sectionProblem() const;
  bool save();
  bool replaceNodes(const std::string& path, const std::string& before, const std::string& after);
  void writeDataFile();
  int leave();

  Desk desk_;
  WindowTable& windows_;
  std::string ourName_, ourRegion_;
  // The name the section is looked up by. It is kept apart from section_.name, which the sysop may
  // change, so that save still replaces the section under its old name.
  std::string lookupName_;
  NodeSection section_;
  bool existing_ = false;
  // Set when a data file was read and carried a name; loadNode then merges it into the section.
  std::optional<NodeData> data_;
  std::string dataPath_;
  // Set when the sysop agreed to create the file at dataPath_; nothing is written there until
  // nodes.vrx has been saved.
  bool createData_ = false;
  bool removing_ = false;
  // What the data file asks for where an existing node has something else. They are shown beside
  // the fields and not stored in the section.
  std::string desiredSpeed_, desiredProtocol_;
  // The list and page now on the screen, by which showList knows that it has nothing to draw.
  const ListKind* shownList_ = nullptr;
  int shownPage_ = -1;
  // Set by askYesNo when the exit is confirmed. save returns false for that as for an error, and
  // run tells the two apart by this.
  bool quit_ = false;
};

int Editor::run() {
  desk_.openWindow(windows_[kMainWindow], kFullWidth, kFullHeight);
  // This puts the form behind the opening questions; it is drawn again after loadNode, when there
  // is a section to show.
  drawMain();
  readConfig();
  if (!chooseNode()) return leave();
  loadNode();
  drawMain();
  for (;;) {
    if (!editScreens()) return leave();
    Answer ready = askYesNo("Ready to write to disk? (y/n) ");
    if (ready == Answer::kQuit) return leave();
    // A No goes back to the editing, which starts again at the first header field with the values
    // kept.
    if (ready == Answer::kNo) continue;
    if (!save()) {
      if (quit_) return leave();
      continue;
    }
    // The data file comes after a successful save, so it does not offer a link that nodes.vrx
    // lacks; a node that is removed needs none.
    if (createData_ && !removing_) writeDataFile();
    desk_.closeWindow();
    desk_.closeAll();
    return 0;
  }
}

// Nothing is written; every window goes, so that no value (the login
// script's password least of all) stays on the terminal.
int Editor::leave() {
  desk_.closeAll();
  return 0;
}

// A missing config.vrx is reported but does not stop the editor: our own name and region are used
// in writeDataFile alone and then stay empty.
void Editor::readConfig() {
  std::optional<std::string> config = readText("config.vrx");
  if (!config) {
    errorWindow(desk_, "Can't find config.vrx!");
    return;
  }
  ourName_ = normalized(settingValue(*config, "#NODENAME").value_or("")).substr(0, kNameLength);
  ourRegion_ = normalized(settingValue(*config, "#NODEREGION").value_or("")).substr(0, kNameLength);
}

// Narrows a dialog so that it ends within the 79 columns from wherever its window stands: with a
// left edge of 10, a wanted width of 76 becomes 69.
int Editor::dialogWidth(WindowIndex window, int wanted) const {
  return std::min(wanted, kFullWidth - clampSettings(windows_[window]).left);
}

// Settles lookupName_, either from the data file or through askNodeName. False means that the
// sysop confirmed the exit.
bool Editor::chooseNode() {
  for (;;) {
    std::string path;
    desk_.openWindow(windows_[kDataFileWindow], dialogWidth(kDataFileWindow, 76), 2,
                     " New Node Data file ");
    int result = askField(Field{1, 2, 0, "Filename: ", kDataFileLength,
                                "The node data file the other sysop sent, or the name of one to "
                                "write for them. Leave it empty to go without."},
                          path);
    desk_.closeWindow();
    if (result == kFieldEscape) {
      if (confirmExit()) return false;
      continue;
    }
    // Leaving the field with a key such as Up gives no answer, so the question is put again.
    if (!committed(result)) continue;
    path = normalized(path);
    // No file named: the node is edited without a data file.
    if (path.empty()) return askNodeName();
    RecordFile file;
    if (file.openRead(path)) {
      std::vector<std::uint8_t> bytes(kNodeDataSize);
      std::optional<NodeData> data;
      if (file.readAt(0, bytes)) data = decodeNodeData(bytes);
      // A data file without a name cannot say which node it is for, so it counts as unreadable.
      // The editor goes on without it and asks for the name.
      if (data && !data->name.empty()) {
        data_ = std::move(data);
        lookupName_ = data_->name;
        return true;
      }
      errorWindow(desk_, "Can't read new node data!");
      return askNodeName();
    }
    // A No falls through to the loop and asks for another file name.
    Answer create = askYesNo("Can't find new node data file! Create? (y/n) ");
    if (create == Answer::kQuit) return false;
    if (create == Answer::kYes) {
      dataPath_ = path;
      createData_ = true;
      return askNodeName();
    }
  }
}

bool Editor::askNodeName() {
  for (;;) {
    std::string name;
    desk_.openWindow(windows_[kNodeNameWindow], dialogWidth(kNodeNameWindow, 44), 2);
    int result = askField(Field{1, 2, 0, "Nodename: ", kNameLength,
                                "The name of the node to edit. Enter on an empty name lists the "
                                "nodes of nodes.vrx."},
                          name);
    desk_.closeWindow();
    if (result == kFieldEscape) {
      if (confirmExit()) return false;
      continue;
    }
    if (!committed(result)) continue;
    name = normalized(name);
    if (name.empty()) {
      std::optional<std::string> picked = pickNode();
      if (!picked) continue;
      name = *picked;
    }
    // A picked name comes from nodes.vrx and not from a field with a fixed length, so the length
    // is checked here for both ways.
    if (name.size() >= kWordLimit) {
      errorWindow(desk_, tooLong(kWordLimit - 1));
      continue;
    }
    lookupName_ = name;
    return true;
  }
}

// A missing file, an empty table and Esc all give nothing, and askNodeName then asks again.
std::optional<std::string> Editor::pickNode() {
  std::optional<std::string> file = readText("nodes.vrx");
  if (!file) return std::nullopt;
  std::vector<std::string> names = nodeNames(*file);
  int chosen = pickList(desk_, windows_[kNodeNameWindow], names, " Nodes ", 0);
  if (chosen < 0) return std::nullopt;
  return names[chosen];
}

// Needs lookupName_. Without nodes.vrx the node is treated as new and can be edited, but save will
// need the file.
void Editor::loadNode() {
  std::optional<std::string> file = readText("nodes.vrx");
  existing_ = false;
  if (!file) {
    errorWindow(desk_, "Can't find nodes.vrx!");
  } else {
    ReadNotes notes;
    existing_ = readSection(*file, lookupName_, section_, notes);
    if (notes.tooManyGroups) errorWindow(desk_, kGroupList.tooMany);
    if (notes.tooManyRooms) errorWindow(desk_, kRoomList.tooMany);
  }
  // A name that is not in the file starts from a fresh section, replacing whatever section_ held.
  if (!existing_) section_ = newNodeSection(lookupName_);
  desk_.setTitle(existing_ ? " Existing Node " : " New Node ");
  // This must follow the lookup: applyData treats new and existing nodes differently.
  if (data_) applyData();
}

void Editor::applyData() {
  const NodeData& data = *data_;
  // A new node takes the file's speed and protocol. An existing one keeps its own, and what
  // differs is only shown as desired. The region is taken over in both cases, and remote names are
  // added without displacing those already there.
  if (!existing_) {
    section_.name = data.name;
    // Without a speed in the file, the value from newNodeSection stays.
    if (!data.speed.empty()) section_.baud = data.speed;
    section_.protocol = data.protocol;
  } else {
    if (data.speed != section_.baud) desiredSpeed_ = data.speed;
    if (data.protocol != section_.protocol) desiredProtocol_ = data.protocol;
  }
  section_.region = data.region;
  if (!takeRemoteNames(section_.groups, data.groups)) errorWindow(desk_, kGroupList.tooMany);
  if (!takeRemoteNames(section_.rooms, data.rooms)) errorWindow(desk_, kRoomList.tooMany);
}

// The visible part stops at the edge of the main window while the typed length stays whole: the
// login, 90 long at column 8, gets 71 columns.
Field headerField(int index) {
  const HeaderField& h = kHeader[index];
  return Field{h.row,  h.column, std::min(h.length, kFullWidth - h.column), "", h.length,
               h.help, h.number};
}

void Editor::drawMain() {
  desk_.windowRule(kRuleRow);
  for (const Label& label : kLabels) desk_.windowText(label.row, label.column, label.text);
  for (int i = 0; i < kHeaderFields; ++i) showHeaderField(i);
  showDesired();
  // Forgetting the shown list makes showList draw; otherwise it would return at once if the first
  // group page were already noted as shown.
  shownList_ = nullptr;
  showList(kGroupList, 0);
}

void Editor::showHeaderField(int index) {
  showField(desk_, headerField(index), section_.*kHeader[index].value);
}

void Editor::showDesired() {
  if (!desiredSpeed_.empty()) {
    desk_.windowText(3, 39, "Desired");
    desk_.windowText(3, 47, desiredSpeed_);
  }
  if (!desiredProtocol_.empty()) {
    desk_.windowText(3, 56, "Desired");
    // From column 65 there are 14 columns left in the window, so the name is cut to that.
    desk_.windowText(3, 65, desiredProtocol_.substr(0, kFullWidth - 65));
  }
}

void Editor::showList(const ListKind& kind, int page) {
  // Moving within a page redraws nothing, so whoever changes an entry must call showEntry for it.
  if (shownList_ == &kind && shownPage_ == page) return;
  shownList_ = &kind;
  shownPage_ = page;
  desk_.windowClear(kListHeadRow, 1, kFullWidth - 1);
  desk_.windowText(kListHeadRow, kLocalColumn, kind.localHeading);
  desk_.windowText(kListHeadRow, kRemoteColumn, kind.remoteHeading);
  int count = static_cast<int>((section_.*kind.entries).size());
  for (int row = 0; row < kListRows; ++row) {
    // With 20 entries, page 1 shows indexes 16 to 19 in its first four rows and clears the other
    // twelve.
    int index = page * kListRows + row;
    if (index < count)
      showEntry(kind, index);
    else
      desk_.windowClear(kListTopRow + row, 1, kFullWidth - 1);
  }
}

void Editor::showEntry(const ListKind& kind, int index) {
  const NameEntry& entry = (section_.*kind.entries)[index];
  // Index 17 stands in row 9, the second row of its page, and is numbered 18.
  int row = kListTopRow + index % kListRows;
  // An empty entry gets blanks here, which wipe out the number it had while it was in use.
  char number[12] = "   ";
  if (!entry.empty()) std::snprintf(number, sizeof number, "%3d", index + 1);
  char line[80];
  // The format both pads and cuts to 30 characters, so a shorter name covers all of a longer one.
  std::snprintf(line, sizeof line, "%-30.30s", entry.local.c_str());
  desk_.windowText(row, kNumberColumn, number);
  desk_.windowText(row, kLocalColumn, line);
  std::snprintf(line, sizeof line, "%-30.30s", entry.remote.c_str());
  desk_.windowText(row, kRemoteColumn, line);
}

// Each screen runs until it is left and returns the Place to go to next. True means that the lists
// were gone through to the end, false that the exit was confirmed.
bool Editor::editScreens() {
  Place place{kHeaderScreen, 0};
  for (;;) {
    switch (place.screen) {
      case kHeaderScreen:
        place = editHeader(place.index);
        break;
      case kGroupScreen:
        place = editList(kGroupList, kGroupScreen, place.index);
        break;
      case kRoomScreen:
        place = editList(kRoomList, kRoomScreen, place.index);
        break;
      case kDoneScreen:
        return true;
      case kQuitScreen:
        return false;
    }
  }
}

// The header fields in turn. Up and Down leave a field without keeping
// what was typed into it.
Place Editor::editHeader(int index) {
  // Going back from the first field wraps round to the last room in use.
  const Place previous{kRoomScreen, lastUsed(section_.rooms)};
  const Place next{kGroupScreen, 0};
  for (;;) {
    std::string& value = section_.*kHeader[index].value;
    // The typing is done in a copy, so the section changes only when Enter is given and the length
    // fits.
    std::string text = value;
    int result = askField(headerField(index), text);
    // Shows the stored value again, over anything typed, since the field may have been left
    // without Enter.
    showHeaderField(index);
    if (committed(result)) {
      text = normalized(text);
      if (text.size() > kHeader[index].limit) {
        errorWindow(desk_, tooLong(kHeader[index].limit));
        // The same field is asked again, starting from the stored value and not from the refused
        // text.
        continue;
      }
      value = text;
      showHeaderField(index);
      if (++index == kHeaderFields) return next;
    } else if (result == kFieldUp) {
      if (index == 0) return previous;
      --index;
    } else if (result == kFieldDown) {
      if (++index == kHeaderFields) return next;
    } else if (result == kFieldPageUp) {
      return previous;
    } else if (result == kFieldPageDown) {
      return next;
    } else if (result == kFieldEscape && confirmExit()) {
      return {kQuitScreen, 0};
    }
  }
}

// The local names of a map, one entry after another. The list ends when an
// empty name is given and the entry after it is empty too.
Place Editor::editList(const ListKind& kind, Screen screen, int index) {
  std::vector<NameEntry>& entries = section_.*kind.entries;
  const int last = static_cast<int>(entries.size()) - 1;
  const Place previous = screen == kGroupScreen ? Place{kHeaderScreen, kHeaderFields - 1}
                                                : Place{kGroupScreen, lastUsed(section_.groups)};
  const Place next{screen == kGroupScreen ? kRoomScreen : kDoneScreen, 0};
  // The lists must have at least one entry: with none, last would be -1 and the clamp would have
  // no valid range.
  index = std::clamp(index, 0, last);
  for (;;) {
    showList(kind, index / kListRows);
    std::string text = entries[index].local;
    int row = kListTopRow + index % kListRows;
    int result = askField(Field{row, kLocalColumn, kNameLength, "", kNameLength, kind.help}, text);
    showEntry(kind, index);
    if (committed(result)) {
      text = normalized(text);
      if (text.size() >= kWordLimit) {
        errorWindow(desk_, tooLong(kWordLimit - 1));
        continue;
      }
      entries[index].local = text;
      showEntry(kind, index);
      // The test for the last entry has to come first, as it keeps index + 1 inside the list. An
      // empty name with a used entry after it does not end the list but moves on to that entry.
      if (index == last || (text.empty() && entries[index + 1].empty())) return next;
      ++index;
    } else if (result == kFieldUp) {
      if (index == 0) return previous;
      --index;
    } else if (result == kFieldDown) {
      if (index == last) return next;
      ++index;
    } else if (result == kFieldPageUp) {
      if (index == 0) return previous;
      // A page back from index 20 goes to 4 and from 5 to 0; from 0 itself the list is left for
      // the previous screen.
      index = std::max(0, index - kListRows);
    } else if (result == kFieldPageDown) {
      if (index == last) return next;
      index = std::min(last, index + kListRows);
    } else if (result == kFieldEscape && confirmExit()) {
      return {kQuitScreen, 0};
    }
  }
}

// editField with the window keys served. Ctrl-X has emptied the field:
// the typing goes on in it.
int Editor::askField(const Field& field, std::string& text) {
  // `text` is kept between the rounds, so a window can be moved in the middle of typing without
  // losing what is there.
  for (;;) {
    int result = editField(desk_, field, text);
    if (result == kFieldMove)
      desk_.moveWindow();
    else if (result == kFieldChange)
      desk_.changeWindow();
    else if (result != kFieldAltN && result != kFieldCancel)
      return result;
  }
}

// True means leave. Esc counts as staying here, so pressing it twice returns to the work.
bool Editor::confirmExit() {
  constexpr std::string_view kHint = "Enter Y to terminate Trevask";
  desk_.openWindow(windows_[kExitWindow], dialogWidth(kExitWindow, 32), 3);
  bool leaving = false;
  for (;;) {
    std::string answer;
    int result = askField(Field{1, 2, 0, "Exit Trevask? ", 1, kHint}, answer);
    // When the input is gone no answer can come any more; without this test the loop would go on
    // asking for ever. It counts as a yes.
    if (desk_.inputGone()) {
      leaving = true;
      break;
    }
    if (result == kFieldEscape) break;
    if (answer == "y" || answer == "Y") {
      leaving = true;
      break;
    }
    if (answer == "n" || answer == "N") break;
    desk_.windowText(2, 2, kHint);
  }
  desk_.closeWindow();
  return leaving;
}

Answer Editor::askYesNo(const std::string& prompt) {
  int width = dialogWidth(kYesNoWindow, static_cast<int>(prompt.size()) + 4);
  desk_.openWindow(windows_[kYesNoWindow], width, 2);
  Answer answer = Answer::kNo;
  for (;;) {
    desk_.windowText(1, 2, prompt);
    // A dialog narrowed by dialogWidth may be shorter than its prompt, so the cursor is held
    // inside it.
    desk_.showCursor(1, std::min(2 + static_cast<int>(prompt.size()), width - 1));
    PcKey key = desk_.getKey();
    if (key.ascii == 'y' || key.ascii == 'Y') {
      answer = Answer::kYes;
      break;
    }
    if (key.ascii == 'n' || key.ascii == 'N') break;
    // Esc asks whether to leave the whole program; if that is declined, the same question goes on.
    if (key.ascii == 27 && confirmExit()) {
      answer = Answer::kQuit;
      break;
    }
    if (key.ascii == 0 && scan::letterOfAlt(key.scan) == 'M') desk_.moveWindow();
    if (key.ascii == 0 && scan::letterOfAlt(key.scan) == 'C') desk_.changeWindow();
  }
  desk_.closeWindow();
  if (answer == Answer::kQuit) quit_ = true;
  return answer;
}

// Values the board could not read back as they were typed.
std::optional<std::string> Editor::sectionProblem() const {
  // The fields check their own input, but values from nodes.vrx or the data file reach the section
  // without passing through them, so the limits are tested again here.
  for (const HeaderField& h : kHeader)
    if ((section_.*h.value).size() > h.limit) return tooLong(h.limit);
  for (const auto* entries : {&section_.groups, &section_.rooms})
    for (const NameEntry& entry : *entries)
      if (entry.local.size() >= kWordLimit) return tooLong(kWordLimit - 1);
  // Words that fit one by one can still make a line that is too long. The message gives just the
  // line's first word, not its values.
  if (std::optional<std::string> line = overlongLine(section_)) {
    std::vector<std::string> words = splitArgs(*line);
    return "Too long for nodes.vrx: " + (words.empty() ? std::string() : words[0]) + " ";
  }
  return std::nullopt;
}

bool Editor::save() {
  // An earlier try may have set this and then failed, after which the sysop can have given the
  // node a name again.
  removing_ = false;
  // Clearing the name is how a node is removed; that needs an existing node and a Yes.
  if (section_.name.empty()) {
    if (!existing_) {
      errorWindow(desk_, "A new node needs a name! ");
      return false;
    }
    if (askYesNo("Remove node " + lookupName_ + " from nodes.vrx? (y/n) ") != Answer::kYes)
      return false;
    removing_ = true;
  } else if (std::optional<std::string> problem = sectionProblem()) {
    errorWindow(desk_, *problem);
    return false;
  }
  std::optional<std::string> path = findExisting("nodes.vrx");
  std::optional<std::vector<std::uint8_t>> bytes;
  // The file is read again here, so the rewrite starts from what it holds now and not from what
  // loadNode saw.
  if (path) bytes = readWholeFile(*path);
  if (!bytes) {
    errorWindow(desk_, "Can't find nodes.vrx!");
    return false;
  }
  std::string before(bytes->begin(), bytes->end());
  // The section is found by its old name, which also makes a rename work; a null section takes the
  // node out.
  std::string after = rewriteNodes(before, lookupName_, removing_ ? nullptr : &section_);
  return replaceNodes(*path, before, after);
}

// nodes.vrx is never missing or half written: the new table is written and
// flushed beside it, the old one kept as nodes.old, and only then is the new
// one renamed into its place.
bool Editor::replaceNodes(const std::string& path, const std::string& before,
                          const std::string& after) {
  std::string dir = directoryOf(path);
  std::string newPath = joinPath(dir, "nodes.new");
  std::string oldPath = joinPath(dir, "nodes.old");
  struct stat st {};
  // The new table gets the permissions of the old one; the mask drops the file type bits. If they
  // cannot be read, 0644 is used.
  int mode = ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
  if (!writeDurably(newPath, after, mode)) {
    ::unlink(newPath.c_str());
    errorWindow(desk_, "Can't create nodes.new!");
    return false;
  }
  ::unlink(oldPath.c_str());
  // link fails on a name that exists, which is why the last nodes.old is removed first. The link
  // is a second name for the old contents and survives the rename; where links are not possible, a
  // copy is written instead.
  if (::link(path.c_str(), oldPath.c_str()) != 0 && !writeDurably(oldPath, before, mode)) {
    ::unlink(newPath.c_str());
    errorWindow(desk_, "Can't write nodes.old!");
    return false;
  }
  // rename swaps the name in one step, but only within one file system, hence nodes.new in the
  // same directory.
  if (::rename(newPath.c_str(), path.c_str()) != 0) {
    ::unlink(newPath.c_str());
    errorWindow(desk_, "Can't replace nodes.vrx!");
    return false;
  }
  syncDirectory(dir);
  return true;
}

// Describes our side for the other sysop: our name and region with our local group and room names,
// which become remote names when applyData reads such a file there. An error is reported, but
// nodes.vrx stays saved.
void Editor::writeDataFile() {
  NodeData data;
  data.name = ourName_;
  data.region = ourRegion_;
  data.speed = section_.baud;
  data.protocol = section_.protocol;
  data.groups = localNames(section_.groups, kMaxGroups);
  data.rooms = localNames(section_.rooms, kMaxRooms);
  std::vector<std::uint8_t> bytes = encodeNodeData(data);
  RecordFile file;
  if (!file.create(dataPath_)) {
    errorWindow(desk_, "Can't create new node data file! ");
    return;
  }
  if (!file.writeAt(0, bytes) || ::fsync(file.fd()) != 0)
    errorWindow(desk_, "Can't write new node data!");
}

}  // namespace

// Returns 0 after a save and after a confirmed exit alike, so the result does not tell whether
// anything was written.
int runTrevask(Console& console, Clock& clock, WindowTable& windows, std::uint32_t seed) {
  Editor editor(console, clock, windows, seed);
  return editor.run();
}

}  // namespace varx::trevask
