// ports.vrx and the lines it makes.
#include "device/ports.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/line_support.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// A setting ahead of the first port becomes the default for later ports; one after a port belongs
// to that port alone. Lines without # are skipped, keywords may be in either case, and a return
// before the line feed does no harm.
TEST(PortsVrx, ReadsPortsSettingsAndThePhoneBook) {
  PortSettings settings = parsePortSettings(
      "A comment line.\n"
      "#TELNET off\n"
      "#com1 TCP 0.0.0.0:2323\n"
      "#CONNECT_SPEED 2400\n"
      "#COM2 serial /dev/ttyS1\n"
      "#TELNET on\n"
      "#COM4 tcp [::1]:2424\r\n"
      "#PHONE 555-1234 127.0.0.1:2324\n"
      "#PHONE node2 \"bbs.example.org:23\" raw\n");
  EXPECT_EQ(settings.warnings, "");
  // The array counts from 0, so COM1 is ports[0] and COM4 is ports[3].
  const PortEntry& com1 = settings.ports[0];
  EXPECT_EQ(com1.kind, PortEntry::Kind::kTcp);
  EXPECT_EQ(com1.address, "0.0.0.0:2323");
  EXPECT_FALSE(com1.telnet);  // the default set before it
  EXPECT_EQ(com1.connectSpeed, 2400);
  EXPECT_EQ(settings.ports[1].kind, PortEntry::Kind::kSerial);
  EXPECT_EQ(settings.ports[1].address, "/dev/ttyS1");
  // The second #TELNET follows COM2, so it turns telnet on for that port and leaves the default
  // off, as COM4 shows below.
  EXPECT_TRUE(settings.ports[1].telnet);
  EXPECT_EQ(settings.ports[2].kind, PortEntry::Kind::kNone);
  EXPECT_EQ(settings.ports[3].address, "[::1]:2424");
  EXPECT_FALSE(settings.ports[3].telnet);
  // The 2400 was given to COM1, so COM4 falls back to the built-in 9600.
  EXPECT_EQ(settings.ports[3].connectSpeed, 9600);
  ASSERT_EQ(settings.phoneBook.size(), 2u);
  EXPECT_EQ(settings.phoneBook[0].number, "555-1234");
  // Phone book entries do not take the #TELNET default, which is off here; they use telnet unless
  // the line ends in raw.
  EXPECT_TRUE(settings.phoneBook[0].telnet);
  EXPECT_EQ(settings.phoneBook[1].address, "bbs.example.org:23");
  EXPECT_FALSE(settings.phoneBook[1].telnet);
}

// Each #COMn tcp or ssh line adds a way into the same line; the settings
// after them are the port's.
TEST(PortsVrx, APortHasSeveralListeners) {
  PortSettings settings = parsePortSettings(
      "#CHARSET cp437\n"
      "#COM1 tcp 127.0.0.1:2323\n"
      "#COM1 ssh 127.0.0.1:2222\n"
      "#CHARSET utf8\n"
      "#SSH_HOSTKEY keys/one\n"
      "#SSH_HOSTKEY /etc/board/two\n"
      "#COM2 ssh [::1]:2200\n"
      "#COM1 ssh 127.0.0.1:2222\n"
      "#CHARSET latin1\n");
  EXPECT_EQ(settings.warnings,
            "Ports.vrx (8) Warning: COM1 multiply defined!\n"
            "Ports.vrx (9) Warning: #CHARSET wants auto, cp437 or utf8, not latin1\n");
  const PortEntry& com1 = settings.ports[0];
  ASSERT_EQ(com1.listeners.size(), 2u);
  EXPECT_EQ(com1.listeners[0].kind, ListenerEntry::Kind::kTelnet);
  EXPECT_EQ(com1.listeners[1].kind, ListenerEntry::Kind::kSsh);
  EXPECT_EQ(com1.listeners[1].address, "127.0.0.1:2222");
  EXPECT_EQ(com1.charset, CharsetChoice::kUtf8);
  EXPECT_EQ(com1.hostKeys, (std::vector<std::string>{"keys/one", "/etc/board/two"}));
  const PortEntry& com2 = settings.ports[1];
  // The port counts as TCP even though ssh is its one way in; the kind of access is kept with each
  // listener.
  EXPECT_EQ(com2.kind, PortEntry::Kind::kTcp);
  ASSERT_EQ(com2.listeners.size(), 1u);
  EXPECT_EQ(com2.listeners[0].kind, ListenerEntry::Kind::kSsh);
  EXPECT_EQ(com2.charset, CharsetChoice::kCp437);  // the default set before the ports
  EXPECT_TRUE(com2.hostKeys.empty());
}

TEST(PortsVrx, BadLinesAreReportedWithTheirLineNumbers) {
  PortSettings settings = parsePortSettings(
      "#COM1 tcp 127.0.0.1:2323\n"
      "#COM5 tcp 127.0.0.1:2324\n"
      "#COM2 modem /dev/ttyS0\n"
      "#COM3 tcp localhost\n"
      "#COM3 tcp host:99999\n"
      "#COM1 serial\n"
      "#CONNECT_SPEED 14400\n"
      "#TELNET maybe\n"
      "#PHONE 5551234\n"
      "#PHONE 5551234 host:23 zmodem\n"
      "#SPEAKER on\n"
      "#COM1 serial /dev/ttyS9\n");
  EXPECT_EQ(settings.warnings,
            "Ports.vrx (2) Warning: no such port COM5\n"
            "Ports.vrx (3) Warning: unknown kind of port modem (tcp, ssh, web or serial)\n"
            "Ports.vrx (5) Warning: \"host:99999\" is not a HOST:PORT address\n"
            "Ports.vrx (6) Warning: #COM1 wants tcp HOST:PORT, ssh HOST:PORT, web HOST:PORT or "
            "serial DEVICE\n"
            "Ports.vrx (7) Warning: #CONNECT_SPEED 14400 is not 300, 1200, 2400, 4800, 9600, "
            "19200 or 38400\n"
            "Ports.vrx (8) Warning: #TELNET wants on or off, not maybe\n"
            "Ports.vrx (9) Warning: #PHONE wants NUMBER HOST:PORT [raw]\n"
            "Ports.vrx (10) Warning: #PHONE ends in raw or telnet, not zmodem\n"
            "Ports.vrx (11) Warning: #SPEAKER wants none, wav FILE or console\n"
            "Ports.vrx (12) Warning: COM1 multiply defined!\n");
  // The serial line clashes with the tcp line above it and is reported, but it still replaces it,
  // unlike a repeated listener, which is dropped.
  EXPECT_EQ(settings.ports[0].address, "/dev/ttyS9");  // a serial line takes the whole port
  EXPECT_EQ(settings.ports[2].address, "localhost");   // port 23
  // An unknown last word drops the whole entry, just as a missing address does.
  EXPECT_TRUE(settings.phoneBook.empty());
}

TEST(PortsVrx, WithoutPortsComOneIsTheTcpModem) {
  // Neither a phone book entry nor a port number that does not exist counts as setting up a port,
  // so these texts all end with the default COM1.
  for (const char* text : {"", "#PHONE 1 127.0.0.1:2\n", "#COM9 tcp 127.0.0.1:2\n"}) {
    PortSettings settings = parsePortSettings(text);
    EXPECT_EQ(settings.ports[0].kind, PortEntry::Kind::kTcp) << text;
    EXPECT_EQ(settings.ports[0].address, "127.0.0.1:2323") << text;
    EXPECT_TRUE(settings.ports[0].telnet);
    EXPECT_EQ(settings.ports[1].kind, PortEntry::Kind::kNone);
  }
  EXPECT_EQ(parsePortSettings("#PHONE 1 127.0.0.1:2\n").phoneBook.size(), 1u);
  TempHome home;
  // A file that is not there is read like an empty one and gives the same default.
  EXPECT_EQ(readPortSettings(home.file("ports.vrx")).ports[0].address, "127.0.0.1:2323");
}

TEST(PortsVrx, SampleFileIsClean) {
  // The macro names the sample directory at build time. A single warning fails the test, so the
  // sample must be kept in step with what the parser accepts.
  PortSettings settings = readPortSettings(std::string(VARX_SAMPLE_HOME) + "/ports.vrx");
  EXPECT_EQ(settings.warnings, "");
  EXPECT_EQ(settings.ports[0].kind, PortEntry::Kind::kTcp);
  EXPECT_EQ(settings.ports[0].address, "127.0.0.1:2323");
  EXPECT_EQ(settings.ports[1].kind, PortEntry::Kind::kNone);
}

TEST(PortLine, OpensTheLineOfTheSelectedPort) {
  // The listener needs a port number known in advance, because the caller further down connects to
  // the same one.
  int free = quietPort();
  PortSettings settings = parsePortSettings("#COM1 tcp 127.0.0.1:" + std::to_string(free) +
                                            "\n#COM2 serial /nonexistent/tty\n#FOO\n");
  FakeClock clock;
  PortLine line(settings, clock);
  // Warnings from the parser are handed over once: taking them empties the store, so the second
  // call returns nothing.
  EXPECT_EQ(line.takeNotices(), "Ports.vrx (3) Warning: Unknown variable #FOO\n");
  EXPECT_EQ(line.takeNotices(), "");

  line.selectPort(3);
  // A port that the file does not mention fails with the same code as a device that can not be
  // opened; only the error text tells them apart.
  EXPECT_EQ(line.open(), 2);
  EXPECT_EQ(line.error(), "it is not set up in ports.vrx");
  EXPECT_FALSE(line.carrier());
  EXPECT_TRUE(line.sent());  // a closed port swallows output

  line.selectPort(2);
  EXPECT_EQ(line.open(), 2);
  EXPECT_EQ(line.error(), "/nonexistent/tty: No such file or directory");

  line.selectPort(1);
  ASSERT_EQ(line.open(), 0) << line.error();
  // DTR is raised before the caller connects, so the modem is ready to answer when the call
  // arrives.
  line.setDtr(true);
  line.selectPort(2);  // no effect while open
  TelnetPeer caller;
  ASSERT_TRUE(caller.connect(free));
  std::string fromModem;
  // The sockets are real, so the limit is measured in real time and not by the fake clock.
  std::int64_t deadline = steadyMillis() + 2000;
  // Each round first empties what the modem has for the board, then waits up to 10 ms on the
  // line's own descriptors. It ends at the connect code or after 2 seconds, and the exact
  // comparison below then reports what is lacking.
  while (fromModem.find("13\r") == std::string::npos && steadyMillis() < deadline) {
    while (line.received()) fromModem += static_cast<char>(line.get());
    std::vector<pollfd> fds;
    line.addPollFds(fds);
    ::poll(fds.data(), fds.size(), 10);
  }
  // One ring and then the connect code, with nothing in between, shows that the line answered at
  // the first ring. It also shows that selecting port 2 did not move the open line.
  EXPECT_EQ(fromModem, "2\r13\r");
  EXPECT_TRUE(line.carrier());
  EXPECT_EQ(line.descriptors().size(), 1u);
}

}  // namespace
}  // namespace varx::test
