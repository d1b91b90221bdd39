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
#include "cron/cron_files.h"
#include "device/console_writer.h"
#include "store/configure.h"
#include "store/data_files.h"

namespace varx {

namespace {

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

// A table file that must be whole: exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> readExactly(const std::string& path, std::size_t size) {
  auto bytes = readWholeFile(path);
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

std::optional<ConfigRecord> loadEtcTab() {
  auto path = findExisting(kEtcTab);
  if (!path) return std::nullopt;
  auto bytes = readExactly(*path, ConfigRecord::kSize);
  // Read or not, it no longer describes the files once the board runs.
  if (std::remove(path->c_str()) != 0) return std::nullopt;
  if (!bytes) return std::nullopt;
  ConfigRecord config = ConfigRecord::decode(
      std::span<const std::uint8_t, ConfigRecord::kSize>(bytes->data(), ConfigRecord::kSize));
  if (!sameStamp(config) || !consistent(config)) return std::nullopt;
  return config;
}

bool loadLogTab(Board& board, const std::string& dir) {
  auto bytes = readExactly(fileIn(dir, kLogTab), board.store.logTab.size() * LogTabEntry::kSize);
  if (!bytes) return false;
  decodeEntries(std::span<const std::uint8_t>(*bytes), std::span(board.store.logTab));
  return true;
}

bool loadMsgTab(Board& board, const std::string& dir) {
  RecordFile file;
  std::size_t entries = board.settings.config.nMessages;
  if (!file.openRead(fileIn(dir, kMsgTab)) ||
      file.size() != static_cast<std::int64_t>(entries * MsgTabEntry::kSize))
    return false;
  std::vector<std::uint8_t> block;
  for (std::size_t first = 0; first < entries; first += kMsgTabBlock) {
    std::size_t count = std::min(kMsgTabBlock, entries - first);
    block.resize(count * MsgTabEntry::kSize);
    if (!file.readAt(static_cast<std::int64_t>(first * MsgTabEntry::kSize), block)) return false;
    decodeEntries(std::span<const std::uint8_t>(block),
                  std::span(board.messages.msgTab.entries).subspan(first, count));
  }
  return true;
}

bool loadRoomTab(Board& board, const std::string& dir) {
  auto bytes = readExactly(fileIn(dir, kRoomTab), kMaxRooms * RoomTabEntry::kSize);
  if (!bytes) return false;
  decodeEntries(std::span<const std::uint8_t>(*bytes),
                std::span<RoomTabEntry>(board.store.roomTab));
  return true;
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

bool loadTables(Board& board) {
  auto config = loadEtcTab();
  if (!config) return false;
  board.settings.config = *config;
  board.store.logTab.assign(board.settings.config.maxLogTab, LogTabEntry{});
  board.messages.msgTab.allocate(board.settings.config.nMessages);
  std::string dir = homeDirectory(board);
  if (!loadLogTab(board, dir) || !loadMsgTab(board, dir) || !loadRoomTab(board, dir)) {
    board.settings.config = ConfigRecord{};
    board.store.logTab.clear();
    board.messages.msgTab.entries.clear();
    board.store.roomTab.fill(RoomTabEntry{});
    return false;
  }
  board.store.tablesReady = true;
  return true;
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

}  // namespace varx
