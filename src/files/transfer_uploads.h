// Where uploads arrive before they join a directory room's files. A transfer
// program writes into a fresh directory of its own inside the room's (its
// dot name keeps it out of the listings); afterwards only whole plain files
// whose names the room can take move into the room, never over a file that
// is there, and whatever else the program left goes with the directory. So
// a broken or aborted transfer leaves nothing behind, and a sender cannot
// reach outside the room or replace what it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varx {

class Board;

class UploadArea {
 public:
  UploadArea() = default;
  UploadArea(const UploadArea&) = delete;
  UploadArea& operator=(const UploadArea&) = delete;
  // Whatever is still in the area goes.
  ~UploadArea();

  // A new empty area inside `roomDir`; false when it cannot be made.
  bool create(const std::string& roomDir);
  const std::string& path() const { return path_; }

  // Moves what may join the room into it and tells the caller of each file
  // that may not. With `only`, the single file of that name (in any case)
  // is all that is wanted. The names kept.
  std::vector<std::string> keep(Board& board, std::string_view only);
  // Empties and removes the area.
  void clear();

 private:
  std::string roomDir_;
  std::string path_;
};

// The room's directory `dir` holds something called `name` in any letter
// case.
bool nameTaken(const std::string& dir, std::string_view name);
// Puts the finished file `from` into `dir` as `name`, readable by all and
// runnable by none, unless the name is taken; false then.
bool placeUpload(const std::string& from, const std::string& dir, const std::string& name);

// `text` as a message of this node in the current room.
void postRoomNotice(Board& board, const std::string& text);
// The record of the file `name` just uploaded to the current directory by
// the caller, and the notice of it in the room, which begins with `lead`.
void recordUpload(Board& board, const std::string& name, const std::string& comments,
                  const char* lead);

}  // namespace varx
