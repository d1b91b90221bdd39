// The record files the board holds open from start-up to close-down
// (store/data_files.h opens and reads them).
#pragma once

#include "platform/files.h"

namespace varx {

enum DataFileId { kGroupFile, kHallFile, kLogFile, kMsgFile, kRoomFile, kDataFileCount };

// The record files; msg.dat is held by the message base (board.messages.msgFile).
struct DataFiles {
  RecordFile group;  // grp.dat
  RecordFile hall;   // hall.dat
  RecordFile log;    // log.dat
  RecordFile room;   // room.dat
};

}  // namespace varx
