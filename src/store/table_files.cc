#include "store/table_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board.h"
#include "device/console_writer.h"
#include "store/config_reader.h"
#include "store/configure.h"
#include "store/data_files.h"

namespace varx {

namespace {

std::string cronTabPath(const BoardSettings& settings) {
  return joinPath(settings.homeDir, "cron.tab");
}

constexpr const char* kEtcTab = "etc.tab";
constexpr const char* kLogTab = "log.tab";
constexpr const char* kMsgTab = "msg.tab";
constexpr const char* kRoomTab = "room.tab";
// msg.tab goes in blocks of this many entries.
constexpr std::size_t kMsgTabBlock = 3000;

template <typename Entry>
std::vector<std::uint8_t> encodeEntries(std::span<const Entry> entries) {
  std::vector<std::uint8_t> bytes(entries.size() * Entry::kSize);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].encode(std::span(bytes).subspan(i * Entry::kSize).template first<Entry::kSize>());
  return bytes;
}

// As many entries as `bytes` holds.
template <typename Entry>
void decodeEntries(std::span<const std::uint8_t> bytes, std::span<Entry> entries) {
  for (std::size_t i = 0; i < bytes.size() / Entry::kSize; ++i)
    entries[i] = Entry::decode(bytes.subspan(i * Entry::kSize).template first<Entry::kSize>());
}

bool sameStamp(const ConfigRecord& config) {
  return config.buildDate == buildDate() && config.buildTime == buildTime();
}

// A build stamp as every build writes one: a date and a time of the
// lengths of ours, in plain characters. Another build's etc.tab has one;
// a damaged file seldom does.
bool stampFormed(const ConfigRecord& config) {
  auto plain = [](std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  };
  return plain(config.buildDate.view(), std::strlen(buildDate())) &&
         plain(config.buildTime.view(), std::strlen(buildTime()));
}

// The counters that index msgTab must fit the table they index; a record
// that fails this was not written by an orderly save.
bool consistent(const ConfigRecord& c) {
  return c.maxLogTab > 0 && c.nMessages > 0 && c.messageK > 0 && c.msgTabBase <= c.newestMessage &&
         c.newestMessage - c.msgTabBase < c.nMessages && c.writePosition < c.messageK * 1024u;
}

bool indexesMatchSettings(const Board& board) {
  return board.store.tablesReady && board.store.logTab.size() == board.settings.config.maxLogTab &&
         board.messages.msgTab.size() >= board.settings.config.nMessages;
}

// What reading one table file came to.
enum class Read { kDone, kMissing, kDamaged };

// A table file that must be whole: exactly `size` bytes.
Read readExactly(const std::string& path, std::size_t size, std::vector<std::uint8_t>& out) {
  auto bytes = readWholeFile(path);
  if (!bytes) return findExisting(path) ? Read::kDamaged : Read::kMissing;
  if (bytes->size() != size) return Read::kDamaged;
  out = std::move(*bytes);
  return Read::kDone;
}

Read loadEtcTab(ConfigRecord& config) {
  auto path = findExisting(kEtcTab);
  if (!path) return Read::kMissing;
  std::vector<std::uint8_t> bytes;
  Read read = readExactly(*path, ConfigRecord::kSize, bytes);
  // Read or not, it no longer describes the files once the board runs.
  if (std::remove(path->c_str()) != 0) return Read::kMissing;
  if (read != Read::kDone) return read;
  config = ConfigRecord::decode(
      std::span<const std::uint8_t, ConfigRecord::kSize>(bytes.data(), ConfigRecord::kSize));
  if (!stampFormed(config)) return Read::kDamaged;
  // Another build's tables are built again as a matter of course.
  if (!sameStamp(config)) return Read::kMissing;
  if (!consistent(config) || unusableSetting(config)) return Read::kDamaged;
  return Read::kDone;
}

Read loadLogTab(Board& board, const std::string& dir) {
  std::vector<std::uint8_t> bytes;
  Read read =
      readExactly(fileIn(dir, kLogTab), board.store.logTab.size() * LogTabEntry::kSize, bytes);
  if (read == Read::kDone)
    decodeEntries(std::span<const std::uint8_t>(bytes), std::span(board.store.logTab));
  return read;
}

Read loadMsgTab(Board& board, const std::string& dir) {
  RecordFile file;
  std::size_t entries = board.settings.config.nMessages;
  std::string path = fileIn(dir, kMsgTab);
  if (!file.openRead(path)) return findExisting(path) ? Read::kDamaged : Read::kMissing;
  if (file.size() != static_cast<std::int64_t>(entries * MsgTabEntry::kSize)) return Read::kDamaged;
  std::vector<std::uint8_t> block;
  for (std::size_t first = 0; first < entries; first += kMsgTabBlock) {
    std::size_t count = std::min(kMsgTabBlock, entries - first);
    block.resize(count * MsgTabEntry::kSize);
    if (!file.readAt(static_cast<std::int64_t>(first * MsgTabEntry::kSize), block))
      return Read::kDamaged;
    decodeEntries(std::span<const std::uint8_t>(block),
                  std::span(board.messages.msgTab.entries).subspan(first, count));
  }
  return Read::kDone;
}

Read loadRoomTab(Board& board, const std::string& dir) {
  std::vector<std::uint8_t> bytes;
  Read read = readExactly(fileIn(dir, kRoomTab), kMaxRooms * RoomTabEntry::kSize, bytes);
  if (read == Read::kDone)
    decodeEntries(std::span<const std::uint8_t>(bytes),
                  std::span<RoomTabEntry>(board.store.roomTab));
  return read;
}

// The three indexes, in turn; the name of the first that failed.
const char* loadIndexes(Board& board, bool& damaged) {
  std::string dir = homeDirectory(board);
  struct Index {
    const char* name;
    Read (*load)(Board&, const std::string&);
  };
  for (Index index :
       {Index{kLogTab, loadLogTab}, Index{kMsgTab, loadMsgTab}, Index{kRoomTab, loadRoomTab}}) {
    Read read = index.load(board, dir);
    if (read == Read::kDone) continue;
    damaged = read == Read::kDamaged;
    return index.name;
  }
  return nullptr;
}

// Writes one table file whole. The first that cannot be written is told to
// the sysop: the board goes on stopping, and the next start rebuilds the
// indexes from the data files, which hold everything.
bool saveTable(Board& board, const std::string& path, std::span<const std::uint8_t> bytes,
               const char* failure) {
  if (writeWholeFile(path, bytes)) return true;
  sysopNotice(board, "%s: %s; the next start rebuilds the tables.", failure, std::strerror(errno));
  return false;
}

// msg.tab goes in blocks of kMsgTabBlock entries.
bool saveMsgTab(Board& board, const std::string& path) {
  std::size_t entries = board.settings.config.nMessages;
  RecordFile file;
  bool whole = file.create(path);
  for (std::size_t first = 0; whole && first < entries; first += kMsgTabBlock) {
    std::size_t count = std::min(kMsgTabBlock, entries - first);
    std::span<const MsgTabEntry> block(board.messages.msgTab.entries.data() + first, count);
    whole =
        file.writeAt(static_cast<std::int64_t>(first * MsgTabEntry::kSize), encodeEntries(block));
  }
  if (whole) return true;
  sysopNotice(board, "Can't make Msg.tab: %s; the next start rebuilds the tables.",
              std::strerror(errno));
  return false;
}

}  // namespace

const char* buildDate() {
  return __DATE__;
}
const char* buildTime() {
  return __TIME__;
}

TableLoad loadTables(Board& board) {
  ConfigRecord config;
  Read etc = loadEtcTab(config);
  if (etc != Read::kDone) return {false, etc == Read::kDamaged ? kEtcTab : nullptr};
  board.settings.config = config;
  board.store.logTab.assign(board.settings.config.maxLogTab, LogTabEntry{});
  board.messages.msgTab.allocate(board.settings.config.nMessages);
  bool damaged = false;
  if (const char* failed = loadIndexes(board, damaged)) {
    board.settings.config = ConfigRecord{};
    board.store.logTab.clear();
    board.messages.msgTab.entries.clear();
    board.store.roomTab.fill(RoomTabEntry{});
    return {false, damaged ? failed : nullptr};
  }
  board.store.tablesReady = true;
  return {true, nullptr};
}

bool saveTables(Board& board) {
  if (!indexesMatchSettings(board)) return true;
  std::string dir = homeDirectory(board);
  ConfigRecord& config = board.settings.config;
  config.buildDate = buildDate();
  config.buildTime = buildTime();

  // A fatal error on the way must not come back here to save again.
  board.store.tablesReady = false;
  // The timed events' state first, whatever becomes of the indexes.
  bool events = saveCronTable(board);
  // etc.tab comes last: while it is missing the others count for nothing, so
  // a stop in the middle of saving, or a table that could not be written,
  // leaves no half-saved set that loads.
  std::string etcTab = fileIn(dir, kEtcTab);
  std::remove(etcTab.c_str());
  bool whole = saveTable(board, fileIn(dir, kLogTab),
                         encodeEntries(std::span<const LogTabEntry>(board.store.logTab)),
                         "Can't make Log.tab") &&
               saveMsgTab(board, fileIn(dir, kMsgTab)) &&
               saveTable(board, fileIn(dir, kRoomTab),
                         encodeEntries(std::span<const RoomTabEntry>(board.store.roomTab)),
                         "Can't make Room.tab");
  if (whole) {
    ConfigRecord::Bytes etc{};
    config.encode(etc);
    whole = saveTable(board, etcTab, etc, "Can't make Etc.tab");
    if (!whole) std::remove(etcTab.c_str());
  }
  board.store.tablesReady = true;
  return whole && events;
}

bool saveCronTable(Board& board) {
  if (writeWholeFile(cronTabPath(board.settings), board.settings.cron.encode())) return true;
  sysopNotice(board, "Can't make Cron.tab: %s; the next start takes the events from Cron.vrx.",
              std::strerror(errno));
  return false;
}

bool loadCronTable(Board& board) {
  std::string path = cronTabPath(board.settings);
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  if (!bytes) return false;
  std::remove(path.c_str());
  if (board.settings.cron.decodeSlots(*bytes)) return true;
  settingsWarning(board, "Cron.tab is damaged; the events of Cron.vrx are used.\n");
  return false;
}

}  // namespace varx
