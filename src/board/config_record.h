// The settings record: every config.vrx keyword, plus the counters that the
// system keeps with them between runs (saved as etc.tab).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "board/fixed_string.h"

namespace varx {

// Trap categories, the index into ConfigRecord::trap.
enum TrapCategory : int {
  kTrapAll = 0,
  kTrapCarrier,
  kTrapLogin,
  kTrapNewRoom,
  kTrapProblemUser,
  kTrapChat,
  kTrapPassword,
  kTrapAide,
  kTrapSysop,
  kTrapUpload,
  kTrapDownload,
  kTrapError,
  kTrapNetwork,
  kTrapAccount,
  kTrapApplic,
};

// The new-user switches of #USER, the index into ConfigRecord::user.
enum NewUserSwitch : int {
  kUserProblemUser = 0,
  kUserPermanent,
  kUserNoAccounting,
  kUserNetwork,
  kUserNoMail,
};

struct ConfigRecord {
  static constexpr std::size_t kSize = 2068;
  using Bytes = std::array<std::uint8_t, kSize>;

  FixedString<20> buildDate;
  FixedString<20> buildTime;

  // Sizes of the data files and tables.
  std::uint16_t messageK = 0;
  std::uint16_t maxText = 0;
  std::uint16_t maxFiles = 0;
  std::uint16_t maxLogTab = 0;
  std::uint16_t nMessages = 0;

  // Counters kept between runs.
  std::uint32_t callCount = 0;
  std::uint32_t oldestMessage = 0;
  std::uint32_t newestMessage = 0;
  std::uint32_t msgTabBase = 0;
  std::uint32_t writePosition = 0;

  FixedString<31> nodeName;
  FixedString<31> nodeRegion;
  FixedString<31> f6Password;
  FixedString<64> dateStamp;
  FixedString<64> vDateStamp;
  FixedString<64> modSetup;
  FixedString<64> dialInit;
  FixedString<21> dialPref;

  std::uint16_t idleWait = 0;
  std::uint16_t screenSave = 0;
  std::uint16_t mData = 1;
  std::uint8_t dumbModem = 0;
  std::uint8_t initBaud = 0;

  FixedString<64> homePath;
  FixedString<64> msgPath;
  FixedString<64> mailPath;
  FixedString<64> helpPath;
  FixedString<64> helpPath2;
  FixedString<64> tempPath;
  FixedString<64> roomPath;
  FixedString<64> trapFile;
  FixedString<64> application;
  FixedString<64> printer;
  FixedString<64> sysop;
  FixedString<64> creditName;
  FixedString<64> swapFile;
  FixedString<13> newUserApp;

  std::uint8_t width = 80;
  std::uint8_t nulls = 0;
  std::uint8_t unlogTimeout = 0;
  std::uint8_t timeout = 0;
  std::uint16_t oldCount = 0;

  // Console colour attributes.
  std::uint8_t attr = 0x07;
  std::uint8_t wAttr = 0x70;
  std::uint8_t cAttr = 0x0F;
  std::uint8_t bAttr = 0x00;
  std::uint8_t uAttr = 0x01;

  std::uint8_t maxWarn = 0;
  float unloggedBalance = 0;
  float newBal = 0;
  float maxBalance = 0;

  std::array<std::uint8_t, 16> trap{};
  std::array<std::uint8_t, 5> user{};
  std::uint8_t messageRoom = 0;
  std::uint8_t noPwEcho = 0;

  // From external.vrx.
  std::uint16_t adChance = 0;
  std::uint16_t adTime = 0;

  // Switches (the packed switch bytes of etc.tab).
  std::uint8_t subHubs = 0;  // 0..3
  bool kill = false;
  bool offHook = false;
  bool bios = false;
  bool roomTell = false;
  std::array<bool, 2> consoleSwitches{};  // toggled from the sysop console
  bool loginStats = false;
  bool moderate = false;
  bool enterOk = false;
  bool readOk = false;
  bool roomOk = false;
  bool upperCase = false;
  bool linefeeds = false;
  bool tabs = false;
  bool forceLogin = false;
  bool accounting = false;
  bool surnames = false;     // #SURNAMES non-zero
  bool surnamesTwo = false;  // #SURNAMES equal to 2
  bool aideHall = false;
  bool readLLog = false;
  bool readLog = false;
  bool aideReadLog = false;
  bool enterSur = false;
  std::uint8_t privateMode = 0;  // #PRIVATE, 0..31
  bool ibmRoom = false;
  bool wideRoom = false;
  bool lan = false;
  bool startSwitch = false;  // set at every start, toggled from the console

  std::uint16_t maxSound = 0;

  // Bytes of etc.tab that are carried along unread.
  std::array<std::uint8_t, 620> reserved347{};
  std::array<std::uint8_t, 10> reserved1052{};
  std::array<std::uint8_t, 64> reserved1646{};
  std::array<std::uint8_t, 20> reserved2034{};
  std::array<std::uint8_t, 3> reserved2065{};

  // etc.tab, byte for byte.
  void encode(std::span<std::uint8_t, kSize> out) const;
  static ConfigRecord decode(std::span<const std::uint8_t, kSize> in);
};

}  // namespace varx
