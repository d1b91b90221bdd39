/*
 * Builds the text from roomBuf, so during an edit it shows changes that are not saved yet.
 * Everyone sees the name, group, attributes and info-line, while file details depend on the
 * reader's rights.
 */
#include "rooms/room_info.h"

#include "board/board.h"

namespace varx {

std::string roomInfoText(Board& board) {
  const RoomRecord& room = board.place.roomBuf;
  const RoomFlags& f = room.flags;
  std::string text = " Room " + room.name.str();
  // The number indexes groupTable, so one outside the table leaves the owner out.
  if (f.groupOnly && room.groupNumber < kMaxGroups)
    text += ", owned by group " + board.store.groupTable[room.groupNumber].name.str();
  const std::pair<bool, const char*> attributes[] = {
      {!f.publicRoom, ", hidden"},         {f.moderated, ", moderated"},
      {f.anonymous, ", anonymous"},        {f.readOnly, ", read-only"},
      {f.downloadOnly, ", download only"}, {f.uploadOnly, ", upload only"},
      {f.shared, ", networked/shared"},    {f.application, ", application"},
      {f.permanent, ", permanent room"},
  };
  // Words are joined in table order: a hidden, read-only room adds ", hidden, read-only".
  for (const auto& [on, words] : attributes)
    if (on) text += words;
  // Aides see the path; the file names below are for the sysop.
  if (board.caller.session.aide && f.directory)
    text += "\n Directory room:  path is " + room.dirPath.str();
  if (board.caller.session.sysop && f.application) text += "\n Application is " + room.applic.str();
  if (board.caller.session.sysop && board.settings.config.roomTell && !room.descFile.empty())
    text += "\n Room description file is " + room.descFile.str();
  if (!room.infoLine.empty()) text += "\n Room Info-line is: " + room.infoLine.str();
  return text;
}

}  // namespace varx
