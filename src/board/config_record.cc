/*
 * Converts the settings record to and from its fixed 2068-byte image. One layout template names
 * the offset of each field, and encode and decode run it with a Writer or a Reader, so a field
 * added there is handled in both directions. encode clears the buffer first because the switch
 * bits are or-ed into it.
 */
#include "board/config_record.h"

#include <algorithm>

#include "board/byte_codec.h"

namespace varx {

namespace {

// etc.tab: run by encode (a Writer over a zeroed buffer) and decode (a Reader).
template <class Io, class C>
void configLayout(Io& io, C& c) {
  // Offsets are absolute and independent of the member order in the struct: maxLogTab is declared
  // beside maxFiles but lies at 1994. Changing an offset or a string size makes existing images
  // decode wrongly.
  io.str(0, c.buildDate);
  io.str(20, c.buildTime);
  io.u16(40, c.messageK);
  io.u16(42, c.maxText);
  io.u16(44, c.maxFiles);
  io.u32(46, c.callCount);
  io.u32(50, c.oldestMessage);
  io.u32(54, c.newestMessage);
  io.u32(58, c.msgTabBase);
  io.str(62, c.nodeName);
  io.str(93, c.nodeRegion);
  io.str(124, c.f6Password);
  io.str(155, c.dateStamp);
  io.str(219, c.vDateStamp);
  io.str(283, c.modSetup);
  // Unread bytes are copied both ways so that they survive a load and save.
  io.bytes(347, c.reserved347);
  io.str(967, c.dialInit);
  io.str(1031, c.dialPref);
  io.bytes(1052, c.reserved1052);
  io.u16(1062, c.idleWait);
  io.u16(1064, c.screenSave);
  io.u16(1066, c.mData);
  io.u8(1068, c.dumbModem);
  io.u8(1069, c.initBaud);
  io.str(1070, c.homePath);
  io.str(1134, c.msgPath);
  io.str(1198, c.mailPath);
  io.str(1262, c.helpPath);
  io.str(1326, c.helpPath2);
  io.str(1390, c.tempPath);
  io.str(1454, c.roomPath);
  io.str(1518, c.trapFile);
  io.str(1582, c.application);
  io.bytes(1646, c.reserved1646);
  io.str(1710, c.printer);
  io.str(1774, c.sysop);
  io.str(1838, c.creditName);
  io.str(1902, c.swapFile);
  io.str(1966, c.newUserApp);
  io.u8(1979, c.width);
  io.u8(1980, c.nulls);
  io.u8(1981, c.unlogTimeout);
  io.u8(1982, c.timeout);
  // Fields are packed without padding, so this one starts at an odd offset; the codec works byte
  // by byte and needs no alignment.
  io.u16(1983, c.oldCount);
  io.u8(1985, c.attr);
  io.u8(1986, c.wAttr);
  io.u8(1987, c.cAttr);
  io.u8(1988, c.bAttr);
  io.u8(1989, c.uAttr);
  io.u32(1990, c.writePosition);
  io.u16(1994, c.maxLogTab);
  io.u16(1996, c.nMessages);
  io.u8(1998, c.maxWarn);
  io.f32(1999, c.unloggedBalance);
  io.f32(2003, c.newBal);
  io.f32(2007, c.maxBalance);
  // One byte for each category: index 3 is stored at 2014.
  for (int i = 0; i < 16; ++i) io.u8(2011 + i, c.trap[i]);
  for (int i = 0; i < 5; ++i) io.u8(2027 + i, c.user[i]);
  io.u8(2032, c.messageRoom);
  io.u8(2033, c.noPwEcho);
  io.bytes(2034, c.reserved2034);
  io.u16(2054, c.adChance);
  io.u16(2056, c.adTime);
  // Switches 1.
  io.bitField(2058, 0, 2, c.subHubs);
  // Bits 0 and 1 of this byte belong to subHubs, so the single flags start at bit 2.
  io.flag(2058, 2, c.kill);
  io.flag(2058, 3, c.offHook);
  io.flag(2058, 4, c.bios);
  io.flag(2058, 5, c.consoleSwitches[0]);
  io.flag(2058, 6, c.consoleSwitches[1]);
  io.flag(2058, 7, c.roomTell);
  // Switches 2.
  io.flag(2059, 0, c.loginStats);
  io.flag(2059, 1, c.moderate);
  io.flag(2059, 2, c.enterOk);
  io.flag(2059, 3, c.readOk);
  io.flag(2059, 4, c.roomOk);
  io.flag(2059, 5, c.upperCase);
  io.flag(2059, 6, c.linefeeds);
  io.flag(2059, 7, c.tabs);
  // Switches 3.
  io.flag(2060, 0, c.forceLogin);
  io.flag(2060, 1, c.accounting);
  io.flag(2060, 2, c.surnames);
  io.flag(2060, 3, c.aideHall);
  io.flag(2060, 4, c.readLLog);
  io.flag(2060, 5, c.readLog);
  io.flag(2060, 6, c.aideReadLog);
  io.flag(2060, 7, c.enterSur);
  // Switches 4.
  io.flag(2061, 0, c.surnamesTwo);
  // Occupies bits 1 to 5. A mode of 5 with surnamesTwo set gives 10 + 1 = 0x0B, and reading shifts
  // right by one and masks with 31 to get 5 again. A mode above 31 would lose its high bits.
  io.bitField(2061, 1, 5, c.privateMode);
  // Switches 5.
  io.flag(2062, 0, c.ibmRoom);
  io.flag(2062, 1, c.wideRoom);
  io.flag(2062, 2, c.lan);
  io.flag(2062, 3, c.startSwitch);
  io.u16(2063, c.maxSound);
  io.bytes(2065, c.reserved2065);
}

// Ties the end of the last field to the record size. It does not notice a gap or an overlap
// between earlier fields.
static_assert(2065 + 3 == ConfigRecord::kSize);

}  // namespace

void ConfigRecord::encode(std::span<std::uint8_t, kSize> out) const {
  // Without this, bits already set in the caller's buffer would stay set in the switch bytes.
  std::fill(out.begin(), out.end(), 0);
  codec::Writer io(out);
  configLayout(io, *this);
}

// Takes the bytes as they are, with no range checks; string fields get a zero in their last byte.
ConfigRecord ConfigRecord::decode(std::span<const std::uint8_t, kSize> in) {
  ConfigRecord c;
  codec::Reader io(in);
  configLayout(io, c);
  return c;
}

}  // namespace varx
