// The console of a board that runs without a terminal, as a service: a
// sysop's terminal attaches to it through a UNIX socket in the board's home
// (varx-console). While nobody is attached it is headless; while somebody
// is, that terminal shows the screen and its keys are the console keyboard,
// exactly as on the terminal console. One terminal at a time: a second one
// is told so and closed. The socket is the board user's alone: mode 0600,
// and each peer's user id is checked as well.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace varx {

// The socket's name in the board's home.
inline constexpr const char* kConsoleSocketName = "console.sock";

// The line a terminal gets when another one has the console.
inline constexpr std::string_view kConsoleInUse =
    "The console is attached to another terminal; detach that one first.\r\n";

// Listens on `socketPath` (a stale socket there is replaced); nullptr with
// `error` set when the socket cannot be made.
std::unique_ptr<Console> makeAttachableConsole(const std::string& socketPath, std::string& error);

}  // namespace varx
