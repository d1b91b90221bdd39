#include "store/data_file_checks.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "board/board.h"
#include "platform/printf_format.h"
#include "store/data_files.h"
#include "store/record_files.h"

namespace varx {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Calls `check` with the number and bytes of each of the first `count`
// records, a few at a time, until it returns false. False then, or when
// the file could not be read.
template <typename Check>
bool eachRecord(RecordFile& file, std::size_t size, long count, Check check) {
  const long perRead = static_cast<long>(std::max<std::size_t>(1, (std::size_t{1} << 16) / size));
  std::vector<std::uint8_t> chunk;
  for (long first = 0; first < count; first += perRead) {
    long n = std::min(perRead, count - first);
    chunk.resize(static_cast<std::size_t>(n) * size);
    if (!file.readAt(static_cast<std::int64_t>(first) * static_cast<std::int64_t>(size), chunk))
      return false;
    for (long i = 0; i < n; ++i) {
      if (!check(first + i, Bytes(chunk).subspan(static_cast<std::size_t>(i) * size, size)))
        return false;
    }
  }
  return true;
}

// A text field as the board writes one: its characters end in a NUL inside
// the field. (Any other byte may be a character: names are not filtered
// everywhere they come from.)
bool soundText(Bytes record, std::size_t offset, std::size_t width) {
  return std::find(record.begin() + static_cast<std::ptrdiff_t>(offset),
                   record.begin() + static_cast<std::ptrdiff_t>(offset + width),
                   0) != record.begin() + static_cast<std::ptrdiff_t>(offset + width);
}

bool soundGen(std::uint8_t gen) {
  return gen <= 0x7F;
}

// The bits of `mask` are the ones the board always leaves clear.
bool clear(std::uint8_t byte, std::uint8_t mask) {
  return (byte & mask) == 0;
}

bool soundRoom(Bytes r) {
  return soundGen(r[0]) && clear(r[2], 0xD4) && soundText(r, 3, 31) && soundText(r, 34, 64) &&
         soundText(r, 98, 13) && soundText(r, 111, 13) && soundGen(r[124]) && r[125] < kMaxGroups &&
         soundText(r, 134, 81);
}

bool soundHall(Bytes h) {
  if (!soundText(h, 0, 31) || h[31] >= kMaxGroups || !clear(h[32], 0xF8) || !soundText(h, 535, 13))
    return false;
  for (int room = 0; room < kMaxRooms; ++room) {
    std::size_t at = 34 + static_cast<std::size_t>(room) * HallRoomEntry::kSize;
    if (!clear(h[at], 0xFC) || h[at + 1] != 0) return false;
  }
  return true;
}

bool soundGroup(Bytes g) {
  return soundText(g, 0, 31) && soundGen(g[31]) && soundText(g, 32, 80) && clear(g[112], 0xF0);
}

// The password field holds a hash and is not text.
bool soundAccount(Bytes a) {
  for (std::size_t text : {0, 31, 93, 124, 155}) {
    if (!soundText(a, text, 31)) return false;
  }
  if (!soundText(a, 1083, 10) || !clear(a[1095], 0x34) || !clear(a[1096], 0xE0)) return false;
  for (int group = 0; group < kMaxGroups; ++group) {
    if (!soundGen(a[202 + static_cast<std::size_t>(group)])) return false;
  }
  for (int room = 0; room < kMaxRooms; ++room) {
    std::size_t at = 266 + static_cast<std::size_t>(room) * LogRoomEntry::kSize;
    if (!soundGen(a[at]) || !clear(a[at + 1], 0x80) || a[at + 2] != 0) return false;
  }
  return true;
}

struct RecordKind {
  std::size_t size;
  const char* word;  // what one record is called
  bool (*sound)(Bytes);
  // What removing the file and configuring again makes of it.
  const char* rebuilt;
};

RecordKind kindOf(DataFileId id) {
  switch (id) {
    case kGroupFile:
      return {GroupRecord::kSize, "group", soundGroup, "for new groups"};
    case kHallFile:
      return {HallRecord::kSize, "hall", soundHall, "to rebuild the halls from the rooms"};
    case kLogFile:
      return {LogRecord::kSize, "account slot", soundAccount, "for an empty user log"};
    case kMsgFile:
      return {1024, "", nullptr, "for an empty message base"};
    default:
      return {RoomRecord::kSize, "room", soundRoom, "to rebuild the rooms from the messages"};
  }
}

long recordCount(const Board& board, DataFileId id) {
  switch (id) {
    case kGroupFile:
      return kMaxGroups;
    case kHallFile:
      return kMaxHalls;
    case kLogFile:
      return board.settings.config.maxLogTab;
    case kMsgFile:
      return board.settings.config.messageK;
    default:
      return kMaxRooms;
  }
}

// A log.dat or msg.dat of whole records, only not as many as the settings
// say, is most likely the file of other settings: the sysop either makes
// the settings say what the file holds, or the file what they say.
std::string resizeFix(DataFileId id, long long whole) {
  if (id == kLogFile) {
    return formatted(
        "resize it with rostrim, or set #MAXLOGTAB %lld in config.vrx and start varx with -c",
        whole);
  }
  return formatted(
      "set #MESSAGEK %lld in config.vrx and start varx with -c (bulkfit resizes it then)", whole);
}

std::string sizeProblem(const Board& board, DataFileId id, long long found) {
  const char* name = dataFileName(id);
  const long long expected = expectedDataFileSize(board, id);
  const RecordKind kind = kindOf(id);
  std::string fix =
      formatted("put back a copy, or remove it and start varx with -c %s", kind.rebuilt);
  if (id == kLogFile || id == kMsgFile) {
    const long long whole = found / static_cast<long long>(kind.size);
    if (found > 0 && found % static_cast<long long>(kind.size) == 0)
      fix = resizeFix(id, whole);
    else if (id == kLogFile)
      fix = "put back a copy, or resize it with rostrim";
    const char* setting = id == kLogFile ? "#MAXLOGTAB" : "#MESSAGEK";
    return formatted("%s is %lld bytes, %s %ld needs %lld: %s", name, found, setting,
                     recordCount(board, id), expected, fix.c_str());
  }
  return formatted("%s is %lld bytes, not %lld: %s", name, found, expected, fix.c_str());
}

}  // namespace

long long expectedDataFileSize(const Board& board, DataFileId id) {
  return static_cast<long long>(recordCount(board, id)) * static_cast<long long>(kindOf(id).size);
}

std::optional<std::string> dataFileProblem(Board& board, DataFileId id) {
  RecordFile& file = dataFile(board, id);
  const long long found = file.size();
  if (found != expectedDataFileSize(board, id)) return sizeProblem(board, id, found);
  const RecordKind kind = kindOf(id);
  if (kind.sound == nullptr) return std::nullopt;
  long damaged = -1;
  bool read = eachRecord(file, kind.size, recordCount(board, id), [&](long n, Bytes record) {
    if (kind.sound(record)) return true;
    damaged = n;
    return false;
  });
  if (read) return std::nullopt;
  if (damaged < 0) return formatted("%s cannot be read", dataFileName(id));
  return formatted(
      "%s is damaged (%s %ld): put back a copy, or remove it and start varx with -c %s",
      dataFileName(id), kind.word, damaged, kind.rebuilt);
}

bool logTabAgrees(Board& board) {
  const long slots = board.settings.config.maxLogTab;
  if (static_cast<long>(board.store.logTab.size()) != slots) return false;
  // Where each slot's entry is in logTab; every slot has exactly one.
  std::vector<long> position(static_cast<std::size_t>(slots), -1);
  for (long i = 0; i < slots; ++i) {
    auto slot = static_cast<std::uint16_t>(board.store.logTab[static_cast<std::size_t>(i)].slot);
    if (slot >= slots || position[slot] >= 0) return false;
    position[slot] = i;
  }
  return eachRecord(
      board.store.dataFiles.log, LogRecord::kSize, slots, [&](long slot, Bytes bytes) {
        LogTabEntry want = logTabEntryFor(LogRecord::decode(bytes.first<LogRecord::kSize>()),
                                          static_cast<int>(slot));
        const LogTabEntry& have = board.store.logTab[static_cast<std::size_t>(position[slot])];
        return have.passwordHash == want.passwordHash && have.initialsHash == want.initialsHash &&
               have.nameHash == want.nameHash && have.callNumber == want.callNumber &&
               have.permanent == want.permanent;
      });
}

bool roomTabAgrees(Board& board) {
  return eachRecord(
      board.store.dataFiles.room, RoomRecord::kSize, kMaxRooms, [&](long slot, Bytes bytes) {
        RoomRecord room = RoomRecord::decode(bytes.first<RoomRecord::kSize>());
        const RoomTabEntry& entry = board.store.roomTab[static_cast<std::size_t>(slot)];
        return entry.gen == room.gen && entry.groupNumber == room.groupNumber &&
               entry.groupGen == room.groupGen && entry.flags == room.flags &&
               entry.name.view() == room.name.view();
      });
}

}  // namespace varx
