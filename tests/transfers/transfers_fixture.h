// A directory room (Files] in slot 5, the folder "files" of the home) with
// the transfer programs played by the test: each run is recorded, and the
// test's `program` does what the protocol program would, in the directory
// the board runs it in.
#pragma once

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/transfers.h"
#include "support/door_fixture.h"
#include "support/files_fixture.h"

namespace varx::test {

class TransferTest : public FilesRoom {
 protected:
  TransferTest() {
    auto fake = std::make_unique<FakePrograms>();
    programs = fake.get();
    programs->door = [this](const ProgramRequest& request, ProgramLinks&, ProgramResult& result) {
      ranIn = currentDir();
      if (program) program(request, result);
    };
    s.board().outside.doors.programs = std::move(fake);
  }

  // Bob in Files], which holds README (1800 bytes, with a record) and
  // notes.txt (100 bytes, none).
  void prepare(Board& b, const std::string& who = "Bob") {
    makeDirectoryRoom(b);
    addFile("README", 1800);
    addFile("notes.txt", 100);
    ASSERT_TRUE(putFileInfo(roomDir(), infoRecord("readme", "Alice", "Read me first")));
    loginAs(who);
    getRoom(b, 5);
  }

  // Runs `command` with the answers; what the caller saw.
  std::string command(void (*run)(Board&), const std::vector<std::string>& answers) {
    keys(answers);
    run(s.board());
    return sent();
  }

  // The words of the program runs so far.
  std::vector<std::vector<std::string>> runs() const {
    std::vector<std::vector<std::string>> out;
    for (const ProgramRequest& request : programs->requests) out.push_back(request.argv);
    return out;
  }

  static std::string currentDir() {
    char here[4096];
    return ::getcwd(here, sizeof here) != nullptr ? here : "";
  }
  // The file the program writes, in the directory it runs in.
  static void writeHere(const std::string& name, const std::string& bytes) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }

  std::uint32_t newestMessage() { return s.board().settings.config.newestMessage; }

  FakePrograms* programs = nullptr;
  std::function<void(const ProgramRequest&, ProgramResult&)> program;
  std::string ranIn;
};

}  // namespace varx::test
