/*
 * Finds, opens and closes the five data files and reads the two side setting files. A DataFileId
 * picks the file. msg.dat goes its own way, with its directory taken from the message path setting
 * and its handle kept in the message ring, while the others sit in the home directory.
 * openDataFiles walks the ids through dataFilePath and openDataFile, and closeDataFiles walks the
 * same ids.
 */
#include "store/data_files.h"

#include <algorithm>

#include "board/board.h"
#include "board/group_lookup.h"
#include "board/setting_path.h"
#include "store/config_reader.h"
#include "store/configure.h"
#include "store/external_files.h"

namespace varx {

RecordFile& dataFile(Board& board, DataFileId id) {
  switch (id) {
    case kGroupFile:
      return board.store.dataFiles.group;
    case kHallFile:
      return board.store.dataFiles.hall;
    case kLogFile:
      return board.store.dataFiles.log;
    case kMsgFile:
      return board.messages.msgFile.file;
    default:
      return board.store.dataFiles.room;
  }
}

const char* dataFileName(DataFileId id) {
  // Indexed by the id's value, so the order here must follow the numbering of DataFileId.
  static constexpr const char* kNames[kDataFileCount] = {"grp.dat", "hall.dat", "log.dat",
                                                         "msg.dat", "room.dat"};
  return kNames[id];
}

std::string homeDirectory(const Board& board) {
  return settingPath(board, board.settings.config.homePath.view());
}

std::string fileIn(const std::string& dir, std::string_view name) {
  std::string path = joinPath(dir, name);
  return findExisting(path).value_or(path);
}

std::string messageFilePath(const Board& board) {
  return settingFile(board, board.settings.config.msgPath.view(), "msg.dat");
}

bool openMessageFile(Board& board, const std::string& path) {
  MessageRing& ring = board.messages.msgFile;
  if (!ring.file.openUpdate(path)) return false;
  // A negative size counts as an empty ring, so the length set here is not below zero.
  ring.length = std::max<std::int64_t>(ring.file.size(), 0);
  ring.position = 0;
  return true;
}

void closeMessageFile(Board& board) {
  board.messages.msgFile.file.close();
}

std::string dataFilePath(const Board& board, DataFileId id) {
  if (id == kMsgFile) return messageFilePath(board);
  return fileIn(homeDirectory(board), dataFileName(id));
}

bool openDataFile(Board& board, DataFileId id, const std::string& path) {
  if (id == kMsgFile) return openMessageFile(board, path);
  return dataFile(board, id).openUpdate(path);
}

bool openDataFiles(Board& board) {
  for (int id = 0; id < kDataFileCount; ++id) {
    auto which = static_cast<DataFileId>(id);
    // The files opened before the failing one stay open.
    if (!openDataFile(board, which, dataFilePath(board, which))) return false;
  }
  return true;
}

void closeDataFiles(Board& board) {
  for (int id = 0; id < kDataFileCount; ++id) dataFile(board, static_cast<DataFileId>(id)).close();
}

void readSideSettingFiles(Board& board) {
  if (board.settings.config.accounting) {
    // Binds the board, so that readGrpdataFile can turn a #GROUP name into a slot by name alone.
    auto byName = [&board](std::string_view name) { return findGroup(board, name); };
    stopOnSettingsFailure(board, readGrpdataFile(board, byName), 1);
  }
  stopOnSettingsFailure(board, readExternalFile(board), 1);
}

}  // namespace varx
