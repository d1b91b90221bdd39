// What the program runner keeps between runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/programs.h"

namespace varx {

class Board;

inline constexpr std::size_t kUserDataSize = 278;
using UserDataRecord = std::array<std::uint8_t, kUserDataSize>;

struct DoorState {
  // Set by the message editor before it runs its program, cleared when the
  // results have been read.
  bool editorRunning = false;
  // The port number last written to userdato.apl: it names the door file
  // that is deleted afterwards.
  int doorPort = 0;
  // The userdato.apl / userdati.apl record. Its last 48 bytes are not
  // written by the board and keep what a door left there.
  UserDataRecord userData{};
  // Starts the programs; tests put a fake here.
  std::unique_ptr<Programs> programs = std::make_unique<RealPrograms>();
  // The program runner for the layers below it (the editor, registration),
  // filled in at start-up: a command line with its prefixes, and an
  // #EXTERNAL-style template with `file` as its file argument.
  void (*runCommandLine)(Board& board, std::string_view line) = nullptr;
  void (*runTemplate)(Board& board, std::string_view templ, std::string_view file) = nullptr;
};

}  // namespace varx
