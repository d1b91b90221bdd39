// One TCP connection of the TCP modem, with its telnet state: the bytes
// the caller sent, decoded, and the board's bytes encoded for the wire.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct telnet_t;

namespace varx {

class TelnetCall {
 public:
  // `answering`: the caller dialled in, and the call offers the options an
  // answering board does; otherwise the modem dialled out.
  TelnetCall(int socket, bool useTelnet, bool answering);
  ~TelnetCall();
  TelnetCall(const TelnetCall&) = delete;
  TelnetCall& operator=(const TelnetCall&) = delete;

  // Gives up the socket: the call no longer closes it.
  int release();

  // kAll: data, and the socket had no more than that.
  enum class Read { kData, kAll, kNothing, kGone };
  // Reads up to `limit` bytes off the socket; the caller's data is added to
  // `data`.
  Read receive(std::size_t limit);

  // Encodes the board's bytes for the far side.
  void send(std::string_view bytes);

  std::size_t waiting() const { return wire.size() - wireAt; }

  // False when the socket failed.
  bool writeOut();

  // Enter arrives as CR, CR LF or CR NUL; the board gets one CR. A
  // transparent line keeps every byte, except the NUL that telnet puts
  // after a CR outside binary mode.
  void takeData(const char* bytes, std::size_t size);

  int fd;
  telnet_t* telnet = nullptr;
  std::string wire;
  std::size_t wireAt = 0;
  std::string data;
  bool lastWasCr = false;
  bool sendBinary = false;
  bool receiveBinary = false;
  bool transparent = false;
  bool failed = false;
  int warnings = 0;
};

}  // namespace varx
