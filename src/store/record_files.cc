/*
 * Moves room, account, hall and group records between the data files and the board's memory, and
 * derives the index entries for rooms and accounts. Rooms and accounts go one record at a time by
 * slot, the hall and group tables as one block each. All transfers pass through readRecord or
 * writeRecord, and a false result goes to fatalError. Writing a record does not update its index:
 * noteRoom and logTabEntryFor are separate steps for the caller.
 */
#include "store/record_files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "board/board.h"
#include "store/fatal.h"
#include "store/password_hash.h"

namespace varx {

namespace {

// Record `slot` of `size` bytes; a slot outside the file is a failed transfer
// (a write there would grow the file past its last record).
bool readRecord(RecordFile& file, int slot, int slots, std::span<std::uint8_t> out) {
  // The length of `out` is the record size, so slot 3 with a 100-byte span starts at byte 300. The
  // slot is widened first so that the offset is computed in 64 bits.
  return slot >= 0 && slot < slots && file.isOpen() &&
         file.readAt(static_cast<std::int64_t>(slot) * out.size(), out);
}
bool writeRecord(RecordFile& file, int slot, int slots, std::span<const std::uint8_t> data) {
  return slot >= 0 && slot < slots && file.isOpen() &&
         file.writeAt(static_cast<std::int64_t>(slot) * data.size(), data);
}

// A whole table of records read or written as one block.
template <typename Record, std::size_t N>
bool readTable(RecordFile& file, std::array<Record, N>& table) {
  std::vector<std::uint8_t> block(N * Record::kSize);
  // The block counts as record 0 of a file with one record, so it starts at offset 0. No table
  // entry changes until the whole block has been read.
  if (!readRecord(file, 0, 1, block)) return false;
  for (std::size_t i = 0; i < N; ++i)
    table[i] = Record::decode(std::span<const std::uint8_t>(block)
                                  .subspan(i * Record::kSize)
                                  .template first<Record::kSize>());
  return true;
}
template <typename Record, std::size_t N>
bool writeTable(RecordFile& file, const std::array<Record, N>& table) {
  std::vector<std::uint8_t> block(N * Record::kSize);
  for (std::size_t i = 0; i < N; ++i)
    table[i].encode(std::span(block).subspan(i * Record::kSize).template first<Record::kSize>());
  return writeRecord(file, 0, 1, block);
}

}  // namespace

// Overwrites roomBuf, so changes to the room held there must go through putRoom first.
void getRoom(Board& board, int slot) {
  RoomRecord::Bytes bytes;
  if (!readRecord(board.store.dataFiles.room, slot, kMaxRooms, bytes))
    fatalError(board, "getRoom(): read failed error or EOF!");
  board.place.roomBuf = RoomRecord::decode(bytes);
  board.place.thisRoom = slot;
}

// Leaves thisRoom as it is; the caller must see that roomBuf holds the room meant for `slot`.
void putRoom(Board& board, int slot) {
  if (!writeRecord(board.store.dataFiles.room, slot, kMaxRooms, encodeRecord(board.place.roomBuf)))
    fatalError(board, "putRoom() crash! 0 returned.");
}

void getLog(Board& board, LogRecord& buffer, int slot) {
  LogRecord::Bytes bytes;
  // The limit is the configured maxLogTab, so the configuration must be loaded before an account
  // is read or written.
  if (!readRecord(board.store.dataFiles.log, slot, board.settings.config.maxLogTab, bytes))
    fatalError(board, "getLog-read fail EOF detected!");
  buffer = LogRecord::decode(bytes);
  // The test is on the buffer's address: reading another account into a separate buffer leaves
  // thisLog with the current caller.
  if (&buffer == &board.caller.logBuf) board.caller.thisLog = slot;
}

void putLog(Board& board, const LogRecord& buffer, int slot) {
  if (!writeRecord(board.store.dataFiles.log, slot, board.settings.config.maxLogTab,
                   encodeRecord(buffer)))
    fatalError(board, "putLog-write fail");
}

void getHall(Board& board) {
  if (!readTable(board.store.dataFiles.hall, board.store.hallTable))
    fatalError(board, "getHall-read fail EOF detected!");
}

void putHall(Board& board) {
  if (!writeTable(board.store.dataFiles.hall, board.store.hallTable))
    fatalError(board, "putHall-write fail");
}

void getGroup(Board& board) {
  if (!readTable(board.store.dataFiles.group, board.store.groupTable))
    fatalError(board, "getGroup-read fail EOF detected!");
}

void putGroup(Board& board) {
  if (!writeTable(board.store.dataFiles.group, board.store.groupTable))
    fatalError(board, "putGroup-write fail");
}

void noteRoom(Board& board, int slot) {
  // A slot out of range is ignored here, while getRoom and putRoom treat it as fatal.
  if (slot < 0 || slot >= kMaxRooms) return;
  const RoomRecord& room = board.place.roomBuf;
  RoomTabEntry& entry = board.store.roomTab[slot];
  entry.gen = room.gen;
  entry.groupNumber = room.groupNumber;
  entry.groupGen = room.groupGen;
  entry.flags = room.flags;
  entry.name = room.name.view();
}

LogTabEntry logTabEntryFor(const LogRecord& record, int slot) {
  LogTabEntry entry;
  entry.slot = static_cast<std::int16_t>(slot);
  entry.callNumber = record.callNumber;
  entry.permanent = record.permanent;
  // A record not in use keeps the entry's default hashes, but its slot, call number and permanent
  // flag are still copied.
  if (record.inUse) {
    // A hashed password no longer gives its nameHash; the record keeps it.
    entry.passwordHash = passwordNameHash(record);
    entry.initialsHash = nameHash(record.initials.view());
    entry.nameHash = nameHash(record.name.view());
  }
  return entry;
}

// The sort is stable, so entries that logTabBefore ranks equal keep their relative order.
void sortLogTab(Board& board) {
  std::stable_sort(board.store.logTab.begin(), board.store.logTab.end(), logTabBefore);
}

void readHallAndGroupTables(Board& board) {
  getGroup(board);
  getHall(board);
}

void writeHallAndGroupTables(Board& board) {
  putGroup(board);
  putHall(board);
}

}  // namespace varx
