// State of the modem layer (device/modem.h), kept in the board for the whole run.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace varx {

struct ModemState {
  // Set when a call connects (the result code, or #DUMB_MODEM's way of
  // learning it) and to #INIT_BAUD again at every reset, so during a call
  // it is that call's speed.
  int speedIndex = 0;
  std::uint16_t writeCheck = 1;
  // The divisor last given to the port.
  std::uint16_t divisor = 0;
  // Characters written to the modem.
  std::uint32_t written = 0;
  // Set whenever DTR is dropped, cleared by a modem reset.
  bool dtrDropped = false;
  // In the sysop's dial-out terminal: modem writes pass whatever the
  // routing says.
  bool terminalMode = false;
  // Set for the length of a modem command.
  bool forceOutput = false;
  // Set while "Modem write failed!" is shown, so that showing it cannot
  // write to the modem again.
  bool reportingFailure = false;
  std::time_t connectTime = 0;
  // The last port failure shown on the console, so that retries at every
  // modem reset do not repeat it.
  std::string shownOpenError;
  // The caller's window size the session last took, by the call's count of
  // window changes; whether the session has it.
  unsigned windowChangesTaken = 0;
  bool windowTaken = false;
};

}  // namespace varx
