// A board home for benchmarks: the sample home in a directory of its own
// that the benchmark works in, with some config.vrx keywords changed, and a
// board on fakes as the tests build it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "board/board.h"

namespace varx::bench {

class BenchHome {
 public:
  explicit BenchHome(const std::map<std::string, std::string>& keywords) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "varx-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::path sample = fs::path(__FILE__).parent_path().parent_path() / "home";
    fs::copy(sample, path_, fs::copy_options::recursive);
    fs::current_path(path_);
    std::ifstream in("config.vrx");
    std::stringstream text;
    text << in.rdbuf();
    std::string config = text.str();
    for (const auto& [keyword, value] : keywords)
      config =
          std::regex_replace(config, std::regex(keyword + "[ \t][^\n]*"), keyword + " " + value);
    std::ofstream("config.vrx") << config;
  }
  ~BenchHome() {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct BenchBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board;
  explicit BenchBoard(const std::string& home)
      : board(Platform{clock, console, line, speaker}, home) {}
};

}  // namespace varx::bench
