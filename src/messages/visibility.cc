/*
 * Decides from a message's header whether the reader may see it. headerVisible puts its tests in a
 * fixed order in which an earlier one can settle the answer: the read's user filter, then messages
 * with neither recipient nor hold, then login, authorship and hold, and last the mail or group
 * test. The helpers only read the board, the header and the filter, so asking changes nothing.
 */
#include "messages/visibility.h"

#include <string_view>

#include "board/board.h"
#include "board/room_access.h"
#include "messages/msg_tab.h"
#include "platform/text.h"
#include "store/file_dir.h"

namespace varx {

namespace {

// The reader belongs to a group of that name.
bool memberOfGroupNamed(const Board& board, std::string_view name) {
  for (int g = 0; g < kMaxGroups; ++g) {
    if (isGroupMember(board, g) && sameIgnoringCase(board.store.groupTable[g].name.view(), name))
      return true;
  }
  return false;
}

bool byUserMatches(const MessageBuffer& m, const ReadFilter& filter) {
  return (!m.recipient.empty() && wildMatch(m.recipient.view(), filter.userPattern)) ||
         (!m.author.empty() && wildMatch(m.author.view(), filter.userPattern));
}

// Step 6: a held message that has not been released.
bool heldVisible(const Board& board, const MessageBuffer& m) {
  if (m.hold.empty() || (m.attribute & kAttrReleased)) return true;
  const SessionSettings& s = board.caller.session;
  // Y needs an aide. M needs the sysop, or an aide while config.moderate is off. Another value
  // hides nothing.
  if (m.hold == "Y") return s.aide;
  if (m.hold == "M") return s.sysop || (s.aide && !board.settings.config.moderate);
  return true;
}

bool mailVisible(const Board& board, const MessageBuffer& m, std::string_view reader) {
  // Being the named recipient is not enough when the origin is this node itself; the forward and
  // role tests below can still admit the reader.
  if (sameIgnoringCase(m.recipient.view(), reader) &&
      (m.originNode.empty() ||
       !sameIgnoringCase(m.originNode.view(), board.settings.config.nodeName.view())))
    return true;
  if (!m.forward.empty() && sameIgnoringCase(m.forward.view(), reader)) return true;
  if (board.caller.session.sysop && sameIgnoringCase(m.recipient.view(), "Sysop")) return true;
  return board.caller.session.aide && sameIgnoringCase(m.recipient.view(), "Aide");
}

bool groupVisible(const Board& board, const MessageBuffer& m, const ReadFilter* filter) {
  // A slot outside the table, such as -1, means no narrowing. A slot inside it only narrows: the
  // reader must still belong to the message's group.
  if (filter && filter->group >= 0 && filter->group < kMaxGroups &&
      !sameIgnoringCase(m.group.view(), board.store.groupTable[filter->group].name.view()))
    return false;
  return memberOfGroupNamed(board, m.group.view());
}

}  // namespace

bool headerVisible(const Board& board, const MessageBuffer& m, bool throughCopy,
                   const ReadFilter* filter) {
  if (filter && filter->byUser && !byUserMatches(m, *filter)) return false;
  bool held = !m.hold.empty();
  if (m.recipient.empty() && !held) return true;
  if (!board.caller.flags.loggedIn) return held && throughCopy;

  std::string_view reader = board.caller.logBuf.name.view();
  bool author = !m.author.empty() && sameIgnoringCase(m.author.view(), reader);
  bool released = (m.attribute & kAttrReleased) != 0;
  // The author keeps the held message itself; everybody else sees its
  // released copy.
  if (held && throughCopy && author) return false;
  if (held && released && !throughCopy && !author) return false;
  // Authors get past the hold, mail and group tests here, so this must follow the two tests above,
  // which choose between original and copy.
  if (author) return true;
  if (!heldVisible(board, m)) return false;
  if (!m.recipient.empty()) return mailVisible(board, m, reader);
  if (!m.group.empty()) return groupVisible(board, m, filter);
  return true;
}

}  // namespace varx
