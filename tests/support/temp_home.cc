/*
 * Gives a test a new directory and makes it the process's working directory, so relative file
 * names land there. The constructor can fill it from the sample home, leaving out the room files,
 * which addSampleRooms puts back. The destructor returns to the earlier directory and deletes the
 * new one.
 */
#include "support/temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace varx::test {

namespace fs = std::filesystem;

TempHome::TempHome(bool fromSample) {
  std::string pattern = (fs::temp_directory_path() / "varx-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (fromSample) {
    fs::copy(VARX_SAMPLE_HOME, path_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : kSampleRoomFiles) fs::remove(file(name));
    // The shipped user log holds the partner's node account; tests start
    // from an empty one.
    fs::remove(file("log.dat"));
  }
  previousDir_ = fs::current_path().string();
  fs::current_path(path_);
}

TempHome::~TempHome() {
  std::error_code ignored;
  // Errors are swallowed because an exception leaving a destructor would end the process.
  fs::current_path(previousDir_, ignored);
  fs::remove_all(path_, ignored);
}

void TempHome::addSampleRooms() const {
  for (const char* name : kSampleRoomFiles)
    fs::copy_file(fs::path(VARX_SAMPLE_HOME) / name, file(name),
                  fs::copy_options::overwrite_existing);
}

void TempHome::write(const std::string& name, const std::string& text) const {
  std::ofstream(file(name), std::ios::binary) << text;
}

std::string TempHome::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempHome::setKeyword(const std::string& keyword, const std::string& value) const {
  std::istringstream in(read("config.vrx"));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // The keyword must be a whole word: "PORT" matches "PORT 5" but not "PORTS 5". A '\r' also
    // ends it, for files with CRLF lines.
    bool match = line.rfind(keyword, 0) == 0 &&
                 (line.size() == keyword.size() || line[keyword.size()] == ' ' ||
                  line[keyword.size()] == '\t' || line[keyword.size()] == '\r');
    out += (match ? keyword + " " + value : line) + "\n";
  }
  write("config.vrx", out);
}

bool TempHome::exists(const std::string& name) const {
  return fs::exists(file(name));
}

}  // namespace varx::test
