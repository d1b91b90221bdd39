// A data file rewritten by a tool: the new file is written beside the old
// one and put in its place only once it is whole and on disk; until then
// the old file is untouched, and afterwards it is kept under another name.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace varx {

class Replacement {
 public:
  explicit Replacement(std::string path) : path_(std::move(path)) {}
  // The new file is removed unless it was installed.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool create();
  RecordFile& file() { return file_; }
  // Flushes the new file to the disk and closes it.
  bool finish();
  // Keeps `current` under the name `saved` and puts the new file in its
  // place. On failure `current` is as it was.
  bool install(const std::string& current, const std::string& saved);

 private:
  std::string path_;
  RecordFile file_;
  bool created_ = false;
  bool installed_ = false;
};

// Deletes the board's saved tables in the current directory (etc.tab,
// log.tab, msg.tab, room.tab, and etc.dat of older versions), whatever the
// case of their names, so the board rebuilds its indexes from the new file.
// cron.tab holds the timed events' state, not an index, and stays. Returns
// the name of a file that would not go.
std::optional<std::string> removeTables();

}  // namespace varx
