// What a telnet caller's client tells the TCP modem: its window size
// (NAWS) and its character set (CHARSET, RFC 2066); and that a CP437 caller
// gets every byte as before.
#include <gtest/gtest.h>

#include <string>

#include "device/modem_rig.h"

namespace varx::test {
namespace {

constexpr char kNaws = 31, kCharset = 42;

std::string iac(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}
std::string subnegotiation(char option, const std::string& body) {
  std::string escaped;
  for (char c : body) {
    escaped += c;
    if (static_cast<std::uint8_t>(c) == kIac) escaped += c;
  }
  return iac({kIac, kSb, option}) + escaped + iac({kIac, kSe});
}

// Lets the modem work until `done` holds, at most `ms`.
template <class Done>
bool until(ModemRig& rig, TelnetPeer& caller, Done done, int ms = 3000) {
  for (std::int64_t end = steadyMillis() + ms; steadyMillis() < end;) {
    if (done()) return true;
    rig.board({}, 10);
    caller.readFor(10);
  }
  return done();
}

TEST(TelnetOptions, NawsGivesTheWindowSizeAndOddSizesAreIgnored) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  EXPECT_TRUE(until(rig, caller, [&] { return caller.negotiations.count({kDo, kNaws}) > 0; }));
  caller.sendRaw(iac({kIac, kWill, kNaws}) + subnegotiation(kNaws, iac({0, 100, 0, 40})));
  EXPECT_TRUE(until(rig, caller, [&] { return rig.modem.callFacts().columns == 100; }));
  EXPECT_EQ(rig.modem.callFacts().rows, 40);
  unsigned changes = rig.modem.callFacts().windowChanges;
  // Five bytes, three bytes: no window size; 255 travels doubled.
  caller.sendRaw(subnegotiation(kNaws, iac({0, 90, 0, 30, 1})) + subnegotiation(kNaws, "abc") +
                 subnegotiation(kNaws, iac({0, 255, 0, 50})));
  EXPECT_TRUE(until(rig, caller, [&] { return rig.modem.callFacts().rows == 50; }));
  EXPECT_EQ(rig.modem.callFacts().columns, 255);
  EXPECT_EQ(rig.modem.callFacts().windowChanges, changes + 1);
}

TEST(TelnetOptions, CharsetUtf8IsAcceptedOnlyWhenTheClientTakesIt) {
  struct Case {
    const char* name;
    std::string answer;
    Charset charset;
  };
  const Case cases[] = {
      {"accepted", iac({2}) + "UTF-8", Charset::kUtf8},
      {"accepted in small letters", iac({2}) + "utf-8", Charset::kUtf8},
      {"IBM437 chosen", iac({2}) + "IBM437", Charset::kCp437},
      {"rejected", iac({3}), Charset::kCp437},
      {"no answer", "", Charset::kCp437},
  };
  for (const Case& c : cases) {
    ModemRig rig;
    TelnetPeer caller;  // agrees to every option, so DO CHARSET goes back
    rig.answerCaller(caller);
    const std::string request = subnegotiation(kCharset, iac({1}) + ";UTF-8;IBM437");
    ASSERT_TRUE(until(rig, caller, [&] { return caller.wire.find(request) != std::string::npos; }))
        << c.name;
    if (!c.answer.empty()) caller.sendRaw(subnegotiation(kCharset, c.answer));
    rig.board({}, 100);
    EXPECT_EQ(rig.modem.callFacts().charset, c.charset) << c.name;
  }
}

TEST(TelnetOptions, TheClientsOwnRequestIsAnswered) {
  ModemRig rig;
  TelnetPeer caller;
  caller.agree = false;  // refuses the board's WILL CHARSET, asks itself
  rig.answerCaller(caller);
  rig.board({}, 100);
  caller.sendRaw(iac({kIac, kWill, kCharset}));
  rig.board({}, 100);
  caller.sendRaw(subnegotiation(kCharset, iac({1}) + "[TTABLE ]" + iac({1}) + " ISO-8859-1 UTF-8"));
  const std::string accepted = subnegotiation(kCharset, iac({2}) + "UTF-8");
  EXPECT_TRUE(until(rig, caller, [&] { return caller.wire.find(accepted) != std::string::npos; }));
  EXPECT_EQ(rig.modem.callFacts().charset, Charset::kUtf8);
  rig.say("\xE1\r\n");
  EXPECT_TRUE(
      until(rig, caller, [&] { return caller.data.find("\xC3\x9F\r\n") != std::string::npos; }));
}

TEST(TelnetOptions, ACharsetSettingOfTheirOwnIsNotOffered) {
  for (CharsetChoice choice : {CharsetChoice::kCp437, CharsetChoice::kUtf8}) {
    TcpModemSettings settings = loopback();
    settings.charset = choice;
    ModemRig rig(settings);
    TelnetPeer caller;
    rig.answerCaller(caller);
    rig.board({}, 200);
    caller.readFor(50);
    EXPECT_EQ(caller.negotiations.count({kWill, kCharset}), 0u);
    EXPECT_EQ(rig.modem.callFacts().charset,
              choice == CharsetChoice::kUtf8 ? Charset::kUtf8 : Charset::kCp437);
  }
}

// A caller whose client never takes up CHARSET gets each of the 256 bytes
// as the board sends it, and the board gets each byte as typed.
TEST(TelnetOptions, ACp437CallerSeesEveryByteUnchanged) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  // Binary mode both ways first: until then a CR alone travels as CR NUL.
  until(
      rig, caller, [] { return false; }, 200);
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  rig.say(all);
  EXPECT_TRUE(until(rig, caller, [&] { return caller.data.size() >= all.size(); }));
  EXPECT_EQ(caller.data.substr(caller.data.size() - all.size()), all);
  std::string typed;
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\n') typed += static_cast<char>(c);
  caller.type(typed);
  EXPECT_EQ(rig.board(std::string(1, '\xff')), typed);
}

TEST(TelnetOptions, ASubnegotiationThatNeverEndsDoesNoHarm) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  caller.sendRaw(iac({kIac, kSb, kCharset, 1}) + std::string(40000, ';'));
  rig.board({}, 300);
  caller.sendRaw(iac({kIac, kSe}) + "ok");
  rig.say("still here\r\n");
  EXPECT_TRUE(
      until(rig, caller, [&] { return caller.data.find("still here") != std::string::npos; }));
  EXPECT_EQ(rig.modem.callFacts().charset, Charset::kCp437);
}

}  // namespace
}  // namespace varx::test
