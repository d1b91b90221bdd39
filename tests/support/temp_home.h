// A board home in a fresh temporary directory, removed afterwards. The
// process works inside it while it exists, as the board does in its home.
#pragma once

#include <string>

namespace varx::test {

// The files the sample board ships that the sysop's own commands made: its
// rooms, hallways and groups, and the descriptions of the files in Files].
inline constexpr const char* kSampleRoomFiles[] = {"room.dat", "hall.dat", "grp.dat",
                                                   "downloads/fileinfo.vrx"};

class TempHome {
 public:
  // With `fromSample`, the sample board's setting files and texts are copied
  // in; the board builds its record files afresh.
  explicit TempHome(bool fromSample = false);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The sample's rooms and hallways as shipped, for a board that has not
  // been configured yet.
  void addSampleRooms() const;
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Gives a keyword of config.vrx another value.
  void setKeyword(const std::string& keyword, const std::string& value) const;

 private:
  std::string path_;
  std::string previousDir_;
};

}  // namespace varx::test
