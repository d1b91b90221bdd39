#include "store/data_files.h"

#include <cstdlib>

#include "main/board.h"
#include "main/fatal.h"
#include "messages/message_base.h"
#include "store/config_reader.h"
#include "store/record_files.h"

namespace varx {

RecordFile& dataFile(Board& board, DataFileId id) {
  switch (id) {
    case kGroupFile:
      return board.dataFiles.group;
    case kHallFile:
      return board.dataFiles.hall;
    case kLogFile:
      return board.dataFiles.log;
    case kMsgFile:
      return board.msgFile.file;
    default:
      return board.dataFiles.room;
  }
}

const char* dataFileName(DataFileId id) {
  static constexpr const char* kNames[kDataFileCount] = {"grp.dat", "hall.dat", "log.dat",
                                                         "msg.dat", "room.dat"};
  return kNames[id];
}

namespace {

// A directory named in a setting file: mapped through the drive table and
// taken relative to the start directory. A path on a drive that is not in
// the table stays as written, a directory that does not exist here.
std::string settingDirectory(Board& board, std::string_view path) {
  if (path.empty()) return board.homeDir;
  std::string mapped = mapDosPath(path, board.drives).value_or(std::string(path));
  if (mapped[0] != '/') mapped = joinPath(board.homeDir, mapped);
  return findExisting(mapped).value_or(mapped);
}

}  // namespace

std::string homeDirectory(Board& board) {
  return settingDirectory(board, board.config.homePath.view());
}

std::string fileIn(const std::string& dir, std::string_view name) {
  std::string path = joinPath(dir, name);
  return findExisting(path).value_or(path);
}

std::string dataFilePath(Board& board, DataFileId id) {
  if (id == kMsgFile) return messageFilePath(board);
  return fileIn(homeDirectory(board), dataFileName(id));
}

bool openDataFile(Board& board, DataFileId id, const std::string& path) {
  if (id == kMsgFile) return openMessageFile(board, path);
  return dataFile(board, id).openUpdate(path);
}

void openDataFiles(Board& board) {
  for (int id = 0; id < kDataFileCount; ++id) {
    auto which = static_cast<DataFileId>(id);
    if (!openDataFile(board, which, dataFilePath(board, which)))
      fatalError(board, ".DAT file missing!");
  }
}

void closeDataFiles(Board& board) {
  for (int id = 0; id < kDataFileCount; ++id) dataFile(board, static_cast<DataFileId>(id)).close();
}

void readHallAndGroupTables(Board& board) {
  getGroup(board);
  getHall(board);
}

void writeHallAndGroupTables(Board& board) {
  putGroup(board);
  putHall(board);
}

void readSideSettingFiles(Board& board) {
  if (board.config.accounting) {
    auto findGroup = [&board](std::string_view name) {
      for (int g = 0; g < kMaxGroups; ++g)
        if (board.groupTable[g].inUse && sameWord(board.groupTable[g].name.view(), name)) return g;
      return -1;
    };
    if (readGrpdataFile(board, findGroup) != SettingsResult::kOk) std::exit(1);
  }
  SettingsResult external = readExternalFile(board);
  if (external == SettingsResult::kAbort) std::exit(kConfigAbortStatus);
  if (external == SettingsResult::kMissing) std::exit(1);
}

}  // namespace varx
