// What the command interpreter (main/commands.h) keeps between commands.
#pragma once

namespace varx {

struct CommandState {
  // Set by Bypass for the next room change: the room left keeps its new
  // messages.
  bool bypass = false;
};

}  // namespace varx
