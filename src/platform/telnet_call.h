// One TCP connection of the TCP modem, with its telnet state: the bytes
// the caller sent, decoded, and the board's bytes encoded for the wire. An
// answered call asks for the caller's window size (NAWS) and, when the port
// leaves the character set to the caller, offers CHARSET (RFC 2066).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/call.h"

struct telnet_t;

namespace varx {

class TelnetCall final : public Call {
 public:
  // `answering`: the caller dialled in, and the call offers the options an
  // answering board does; otherwise the modem dialled out.
  TelnetCall(int socket, bool useTelnet, bool answering, CharsetChoice charset);
  ~TelnetCall() override;
  TelnetCall(const TelnetCall&) = delete;
  TelnetCall& operator=(const TelnetCall&) = delete;

  // Offers the options an answering board offers.
  void begin() override;

  int fd() const override { return fd_; }
  Read receive(std::size_t limit) override;
  void send(std::string_view bytes) override;
  std::size_t waiting() const override { return wire.size() - wireAt; }
  bool writeOut() override;
  void setTransparent(bool on) override;
  void startClosing(std::string_view farewell) override;
  bool drainClosing() override;

  // Takes the bytes of one read as libtelnet would (for the fuzz target).
  void takeWire(const char* bytes, std::size_t size);

  // Enter arrives as CR, CR LF or CR NUL; the board gets one CR. A
  // transparent line, and a call the modem dialled (a board at the far end
  // sends CR LF line ends, not a caller's Enter), keep every byte, except
  // the NUL that telnet puts after a CR outside binary mode.
  void takeData(const char* bytes, std::size_t size);
  void takeSubnegotiation(unsigned char option, std::string_view bytes);
  void optionAgreed(unsigned char option);

  telnet_t* telnet = nullptr;
  std::string wire;
  std::size_t wireAt = 0;
  bool lastWasCr = false;
  bool sendBinary = false;
  bool receiveBinary = false;
  bool transparent = false;
  int warnings = 0;

 private:
  void sendData(std::string_view bytes);
  void takeWindowSize(std::string_view bytes);
  void takeCharset(std::string_view bytes);
  void answerCharsetRequest(std::string_view offer);

  int fd_;
  bool answering_;
  CharsetChoice charsetChoice_;
  bool charsetAsked_ = false;
};

}  // namespace varx
