#include "platform/call.h"

namespace varx {

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::kSsh:
      return "SSH";
    case CallKind::kSerial:
      return "serial";
    default:
      return "telnet";
  }
}

}  // namespace varx
