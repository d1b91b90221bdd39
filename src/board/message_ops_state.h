// What the message editor (messages/editor.h) and the message operations
// (messages/message_ops.h) keep between commands.
#pragma once

#include <cstdint>

namespace varx {

struct EditorState {
  // The second message buffer holds the whole working buffer of the last
  // entry that was aborted, for a later Old-message entry.
  bool abortedSaved = false;
};

// What the message operations keep between commands.
struct MessageOpsState {
  EditorState editor;
  // The message Mark remembered, for Insert; 0 for none.
  std::uint32_t markedMessage = 0;
};

}  // namespace varx
