// Callers by SSH, through libssh. The SSH layer asks for no password of its
// own: any user name is let in with "none", "password" or
// "keyboard-interactive" (whatever was sent is neither kept nor logged), and
// the board's own login follows, as on telnet. One session channel with a
// shell is a call; its pty request gives the terminal type and window size.
// Commands, subsystems, forwarding and further channels are refused, and a
// caller who has not asked for the shell within the time limit is cut off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/listener.h"
#include "platform/tcp_listener.h"
#include "platform/tcp_modem.h"

struct ssh_bind_struct;

namespace varx {

class SshCall;

// The host key files of a listener: the ones named, or the ed25519 and RSA
// keys in `settings.keyDirectory`, made there (mode 0600) when missing.
// False, with `error` saying why, for a key that cannot be had or that
// others may read.
bool sshHostKeys(const SshSettings& settings, std::vector<std::string>& files, std::string& error);

class SshListener final : public Listener {
 public:
  SshListener(std::string address, CharsetChoice charset, SshSettings settings);
  ~SshListener() override;
  SshListener(const SshListener&) = delete;
  SshListener& operator=(const SshListener&) = delete;

  bool prepare(std::string& error) override;
  bool listen(std::string& error) override { return socket_.listen(address_, error); }
  bool isOpen() const override { return socket_.isOpen(); }
  int fd() const override { return socket_.fd(); }
  int boundPort() const override { return socket_.boundPort(); }
  std::string describe() const override { return address_ + ", SSH"; }

  bool accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) override;
  std::unique_ptr<Call> nextReady(std::int64_t nowMs) override;
  void addPollFds(std::vector<pollfd>& fds) const override;
  std::int64_t nextDeadline() const override;

  // Connections still in their handshake.
  std::size_t handshakes() const { return handshakes_.size(); }

 private:
  std::string address_;
  CharsetChoice charset_;
  SshSettings settings_;
  TcpListener socket_;
  ssh_bind_struct* bind_ = nullptr;
  std::vector<std::unique_ptr<SshCall>> handshakes_;
};

}  // namespace varx
