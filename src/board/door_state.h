// What the program runner keeps between runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/programs.h"

namespace varx {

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
};

}  // namespace varx
