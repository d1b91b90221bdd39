// The TCP modem's SSH listener on its own, called by the real OpenSSH
// client and by libssh's client where a test needs requests OpenSSH does
// not make on its own.
#include <gtest/gtest.h>
#include <libssh/libssh.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/modem_rig.h"
#include "platform/ssh_listener.h"
#include "support/ssh_peer.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Host keys made once for all the tests of this program.
const std::string& keyDirectory() {
  static TempHome keys;
  return keys.path();
}

TcpModemSettings sshModem(CharsetChoice charset = CharsetChoice::kAuto) {
  TcpModemSettings settings;
  settings.listeners = {{ListenerEntry::Kind::kTelnet, "127.0.0.1:0"},
                        {ListenerEntry::Kind::kSsh, "127.0.0.1:0"}};
  settings.ssh.keyDirectory = keyDirectory();
  settings.ssh.handshakeMs = 5000;
  settings.charset = charset;
  return settings;
}

int sshPort(ModemRig& rig) {
  return rig.modem.boundPort(1);
}

// A caller by OpenSSH put through: the modem rings and answers.
void answerSsh(ModemRig& rig, SshPeer& caller) {
  ASSERT_TRUE(caller.connect(sshPort(rig)));
  ASSERT_EQ(rig.board("13\r", 10000), "2\r13\r");
  ASSERT_TRUE(rig.modem.carrier());
}

// Waits for `text` from the board, the modem working meanwhile.
bool seen(ModemRig& rig, TelnetPeer& caller, const std::string& text, int ms = 5000) {
  for (std::int64_t end = steadyMillis() + ms; steadyMillis() < end;) {
    if (caller.data.find(text) != std::string::npos) return true;
    rig.board({}, 10);
    caller.readFor(10);
  }
  return false;
}
bool hungUp(ModemRig& rig, TelnetPeer& caller, int ms = 5000) {
  for (std::int64_t end = steadyMillis() + ms; !caller.closedByFarSide && steadyMillis() < end;) {
    rig.board({}, 10);
    caller.readFor(10);
  }
  return caller.closedByFarSide;
}

// The modem at work in a thread of its own while a blocking client talks to
// it; what it sent the board comes back at the end.
class Pump {
 public:
  explicit Pump(ModemRig& rig)
      : rig_(rig), thread_([this] {
          while (!stop_) toBoard_ += rig_.board({}, 10);
        }) {}
  ~Pump() { stop(); }
  std::string stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    return toBoard_;
  }

 private:
  ModemRig& rig_;
  std::atomic<bool> stop_{false};
  std::string toBoard_;
  std::thread thread_;
};

// libssh's client, logged in, for the requests a terminal client does not
// make.
class LibsshClient {
 public:
  explicit LibsshClient(int port) : session_(::ssh_new()) {
    int quiet = SSH_LOG_NOLOG;
    long timeout = 10;
    bool no = false;
    ::ssh_options_set(session_, SSH_OPTIONS_HOST, "127.0.0.1");
    ::ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
    ::ssh_options_set(session_, SSH_OPTIONS_USER, "guest");
    ::ssh_options_set(session_, SSH_OPTIONS_LOG_VERBOSITY, &quiet);
    ::ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
    ::ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no);
    connected_ = ::ssh_connect(session_) == SSH_OK;
  }
  ~LibsshClient() {
    for (ssh_channel channel : channels_) ::ssh_channel_free(channel);
    ::ssh_disconnect(session_);
    ::ssh_free(session_);
  }
  bool connected() const { return connected_; }
  ssh_session session() { return session_; }
  // A new session channel, or nullptr when the server refuses it.
  ssh_channel openSession() {
    ssh_channel channel = ::ssh_channel_new(session_);
    channels_.push_back(channel);
    return ::ssh_channel_open_session(channel) == SSH_OK ? channel : nullptr;
  }
  ssh_channel newChannel() {
    channels_.push_back(::ssh_channel_new(session_));
    return channels_.back();
  }

 private:
  ssh_session session_;
  bool connected_ = false;
  std::vector<ssh_channel> channels_;
};

TEST(SshCall, HostKeysAreMadeOncePrivateAndAKeyOthersCanReadIsRefused) {
  TempHome home;
  SshSettings settings;
  settings.keyDirectory = home.path();
  std::vector<std::string> files;
  std::string error;
  ASSERT_TRUE(sshHostKeys(settings, files, error)) << error;
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> made;
  for (const std::string& file : files) {
    struct stat about {};
    ASSERT_EQ(::stat(file.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0600u) << file;
    made.push_back(fileText(file));
  }
  // The second start keeps them.
  ASSERT_TRUE(sshHostKeys(settings, files, error)) << error;
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(fileText(files[i]), made[i]);

  ::chmod(files[1].c_str(), 0644);
  EXPECT_FALSE(sshHostKeys(settings, files, error));
  EXPECT_NE(error.find("may be read by others"), std::string::npos) << error;
  // A port whose key is refused does not open.
  TcpModemSettings modem = sshModem();
  modem.ssh.hostKeys = {files[1]};
  FakeClock clock;
  TcpModem refused(clock, modem);
  EXPECT_EQ(refused.open(), 2);
  EXPECT_NE(refused.error().find(files[1]), std::string::npos) << refused.error();
}

TEST(SshCall, BothKindsOfHostKeyServe) {
  for (const char* algorithm : {"ssh-ed25519", "rsa-sha2-256", "rsa-sha2-512"}) {
    ModemRig rig(sshModem());
    SshPeer caller({.extra = {"-o", std::string("HostKeyAlgorithms=") + algorithm}});
    answerSsh(rig, caller);
    rig.say("Hello\r\n");
    EXPECT_TRUE(seen(rig, caller, "Hello")) << algorithm << ": " << caller.data;
  }
}

// The terminal type, window size and locale of the client choose the call's
// character set and size; a window change follows.
TEST(SshCall, ThePtyRequestGivesTerminalWindowAndCharacterSet) {
  struct Case {
    std::string term;
    std::string lang;
    CharsetChoice choice;
    Charset charset;
  };
  const Case cases[] = {
      {"ansi-bbs", "", CharsetChoice::kAuto, Charset::kCp437},
      {"syncterm", "", CharsetChoice::kAuto, Charset::kCp437},
      {"ansi", "C.UTF-8", CharsetChoice::kAuto, Charset::kUtf8},
      {"xterm-256color", "", CharsetChoice::kAuto, Charset::kUtf8},
      {"xterm", "C.UTF-8", CharsetChoice::kCp437, Charset::kCp437},
      {"ansi", "", CharsetChoice::kUtf8, Charset::kUtf8},
  };
  for (const Case& c : cases) {
    ModemRig rig(sshModem(c.choice));
    SshPeer caller({.term = c.term, .lang = c.lang, .columns = 100, .rows = 40});
    answerSsh(rig, caller);
    CallFacts facts = rig.modem.callFacts();
    EXPECT_EQ(facts.kind, CallKind::kSsh);
    EXPECT_EQ(facts.terminal, c.term);
    EXPECT_EQ(facts.charset, c.charset) << c.term << " " << c.lang;
    EXPECT_EQ(facts.columns, 100);
    EXPECT_EQ(facts.rows, 40);
    caller.resize(132, 50);
    for (std::int64_t end = steadyMillis() + 5000;
         rig.modem.callFacts().columns != 132 && steadyMillis() < end;)
      rig.board({}, 20);
    EXPECT_EQ(rig.modem.callFacts().rows, 50);
    EXPECT_GT(rig.modem.callFacts().windowChanges, facts.windowChanges);
  }
}

TEST(SshCall, AUtf8CallerIsTranslatedExceptWhileATransferHasTheLine) {
  ModemRig rig(sshModem());
  SshPeer caller({.term = "xterm", .lang = "C.UTF-8"});
  answerSsh(rig, caller);
  rig.say("\xC9\xCD\xBB caf\x82\r\n");
  EXPECT_TRUE(seen(rig, caller, "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9\r\n"))
      << caller.data;
  caller.type("\xC3\xBC\xE2\x82\xAC!");
  EXPECT_EQ(rig.board("!"), "\x81?!");

  rig.modem.setTransparent(true);
  rig.say("\xC9\xFF");
  EXPECT_TRUE(seen(rig, caller, "\xC9\xFF"));
  caller.type("\xC3\xBC");
  EXPECT_EQ(rig.board("\xBC"), "\xC3\xBC");
}

// A closed channel is a carrier loss, and dropping DTR hangs up the client.
TEST(SshCall, HangingUpEitherWay) {
  {
    ModemRig rig(sshModem());
    SshPeer caller;
    answerSsh(rig, caller);
    caller.close();
    EXPECT_EQ(rig.board("3\r", 5000), "3\r");
    EXPECT_FALSE(rig.modem.carrier());
  }
  ModemRig rig(sshModem());
  SshPeer caller;
  answerSsh(rig, caller);
  rig.say("Good-bye\r\n");
  rig.modem.setDtr(false);
  EXPECT_TRUE(hungUp(rig, caller));
  EXPECT_NE(caller.data.find("Good-bye"), std::string::npos) << caller.data;
}

// The SSH layer asks nothing: any user is let in by "none", "password" or
// "keyboard-interactive", and the board's own login follows.
TEST(SshCall, AnyAuthenticationIsLetIn) {
  ModemRig rig(sshModem());
  rig.board({}, 50);
  Pump pump(rig);
  {
    LibsshClient client(sshPort(rig));
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(::ssh_userauth_password(client.session(), nullptr, "anything"), SSH_AUTH_SUCCESS);
  }
  LibsshClient client(sshPort(rig));
  ASSERT_TRUE(client.connected());
  EXPECT_EQ(::ssh_userauth_kbdint(client.session(), nullptr, nullptr), SSH_AUTH_SUCCESS);
  ssh_channel channel = client.openSession();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(::ssh_channel_request_pty_size(channel, "ansi", 80, 25), SSH_OK);
  EXPECT_EQ(::ssh_channel_request_shell(channel), SSH_OK);
  ::poll(nullptr, 0, 200);
  EXPECT_EQ(pump.stop(), "2\r13\r");
}

// Commands, subsystems, forwarding and a second channel are
// refused, and a caller who asks only for them never holds the line.
TEST(SshCall, EverythingButOneShellIsRefused) {
  ModemRig rig(sshModem());
  rig.board({}, 50);
  {
    auto pump = std::make_unique<Pump>(rig);
    LibsshClient client(sshPort(rig));
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(::ssh_userauth_none(client.session(), nullptr), SSH_AUTH_SUCCESS);
    ssh_channel channel = client.openSession();
    ASSERT_NE(channel, nullptr);
    EXPECT_NE(::ssh_channel_request_exec(channel, "cat /etc/passwd"), SSH_OK);
    EXPECT_NE(::ssh_channel_request_subsystem(channel, "sftp"), SSH_OK);
    EXPECT_NE(::ssh_channel_open_forward(client.newChannel(), "127.0.0.1", 22, "127.0.0.1", 5555),
              SSH_OK);
    int bound = 0;
    EXPECT_NE(::ssh_channel_listen_forward(client.session(), "127.0.0.1", 0, &bound), SSH_OK);
    EXPECT_EQ(pump->stop(), "");  // no shell: no ring
    pump = std::make_unique<Pump>(rig);
    ASSERT_EQ(::ssh_channel_request_shell(channel), SSH_OK);
    EXPECT_EQ(client.openSession(), nullptr);  // a second channel
    EXPECT_EQ(pump->stop(), "2\r13\r");
  }
  EXPECT_EQ(rig.board("3\r", 5000), "3\r");
  // OpenSSH asking for a command gets nothing, and the line is free once
  // the board is back at its prompt.
  rig.modem.readyForCall();
  rig.board({}, 100);
  SshPeer command({.command = "ls"});
  ASSERT_TRUE(command.connect(sshPort(rig)));
  EXPECT_TRUE(hungUp(rig, command, 10000));
  EXPECT_EQ(rig.board({}, 100), "");
  SshPeer next;
  answerSsh(rig, next);
}

// A caller who stalls the handshake is cut off at the time limit; the line
// rings for the next caller meanwhile.
TEST(SshCall, AStalledHandshakeIsCutOffAndDoesNotHoldTheLine) {
  ModemRig rig(sshModem());
  rig.board({}, 50);
  TelnetPeer staller;
  ASSERT_TRUE(staller.connect(sshPort(rig)));
  ASSERT_TRUE(seen(rig, staller, "SSH-2.0-"));
  TelnetPeer telnet;
  rig.answerCaller(telnet);
  rig.clock.advance(6000);
  EXPECT_TRUE(hungUp(rig, staller));
  EXPECT_TRUE(rig.modem.carrier());
}

}  // namespace
}  // namespace varx::test
