// One caller's connection to the TCP modem, whatever listener it came by:
// the caller's bytes as the board reads them, the board's bytes on their way
// out, and what the caller's client told about itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/call_charset.h"

namespace varx {

// How a call reached the line.
enum class CallKind { kTelnet, kSsh, kWeb, kSerial };

const char* callKindName(CallKind kind);

// What is known of the caller's client. Width and height are 0 while the
// client has not told them.
struct CallFacts {
  CallKind kind = CallKind::kTelnet;
  Charset charset = Charset::kCp437;
  int columns = 0;
  int rows = 0;
  // The terminal type the client named, if any.
  std::string terminal;
  // The caller's address, as host:port.
  std::string peer;
  // Counts the changes of the window size, so that the board sees a new one.
  unsigned windowChanges = 0;
};

class Call {
 public:
  virtual ~Call() = default;

  // The line has taken the call (it rings now): what an answering board
  // says first goes out.
  virtual void begin() {}

  // The descriptor to wait on, and what to wait for besides reading.
  virtual int fd() const = 0;
  virtual bool wantsWrite() const { return waiting() > 0; }

  // kAll: data, and the connection had no more than that.
  enum class Read { kData, kAll, kNothing, kGone };
  // Reads up to `limit` bytes; the caller's data is added to `data`.
  virtual Read receive(std::size_t limit) = 0;
  // Queues the board's bytes for the caller.
  virtual void send(std::string_view bytes) = 0;
  // Bytes queued and not yet written.
  virtual std::size_t waiting() const = 0;
  // Writes what is queued, as far as the connection takes it; false when
  // it failed.
  virtual bool writeOut() = 0;
  // While a transfer program has the line, the caller's bytes come through
  // as they were sent.
  virtual void setTransparent(bool on) = 0;

  // The far side has closed its end, whatever it sent before is unread.
  virtual bool hungUp() const;

  // Ends the call: `farewell` goes out, then the sending side closes.
  virtual void startClosing(std::string_view farewell) = 0;
  // Reads and drops what the caller still sends; true once the connection
  // is closed for good.
  virtual bool drainClosing() = 0;

  std::string data;
  bool failed = false;
  CallFacts facts;
};

}  // namespace varx
