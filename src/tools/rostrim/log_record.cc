/*
 * Turns the raw bytes of a record into the few facts the trimming needs, and makes blank slots out
 * of an existing record, both through the offsets and masks of the header.
 */
#include "tools/rostrim/log_record.h"

#include <algorithm>
#include <cstring>

namespace varx::rostrim {

namespace {

std::string text(const RecordBytes& record, TextField field) {
  const char* start = reinterpret_cast<const char*>(record.data() + field.offset);
  // The search stops at width - 1, so a field with no NUL gives at most 30 characters.
  return std::string(start, ::strnlen(start, field.width - 1));
}

std::uint32_t u32(const RecordBytes& record, std::size_t offset) {
  // Put together bytewise, so the host's byte order does not matter: 01 02 00 00 gives 513.
  return static_cast<std::uint32_t>(record[offset]) |
         static_cast<std::uint32_t>(record[offset + 1]) << 8 |
         static_cast<std::uint32_t>(record[offset + 2]) << 16 |
         static_cast<std::uint32_t>(record[offset + 3]) << 24;
}

void clear(RecordBytes& record, TextField field) {
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(field.offset), field.width, 0);
}

}  // namespace

Account Account::decode(const RecordBytes& record) {
  Account a;
  a.name = text(record, kName);
  a.callNumber = u32(record, kCallNumber);
  a.inUse = (record[kFlagsA] & kInUse) != 0;
  a.aide = (record[kFlagsA] & kAide) != 0;
  a.unlisted = (record[kFlagsB] & kUnlisted) != 0;
  a.permanent = (record[kFlagsB] & kPermanent) != 0;
  a.sysop = (record[kFlagsB] & kSysop) != 0;
  a.node = (record[kFlagsB] & kNode) != 0;
  return a;
}

RecordBytes emptySlotFrom(const RecordBytes& model) {
  RecordBytes out = model;
  for (TextField field : {kName, kInitials, kPassword, kForwardTo, kSurname, kTitle})
    clear(out, field);
  // The masks drop just the named bits; the others stay as in the model.
  out[kFlagsA] &= static_cast<std::uint8_t>(~(kInUse | kAide));
  out[kFlagsB] &= static_cast<std::uint8_t>(~(kSysop | kPermanent | kNode));
  return out;
}

}  // namespace varx::rostrim
