// A caller on the real board over loopback telnet: dials, waits for texts,
// answers More prompts, types; and a loopback port for the board to listen on.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ssh_peer.h"
#include "support/telnet_peer.h"

namespace varx::test {

inline constexpr int kWaitMs = 15000;
inline const std::string kMore = "<[Enter], J, N, R, or S>";

// One caller's side of a call: what came in, and how far it has been read.
class Caller {
 public:
  // A new connection; whatever came before is forgotten.
  bool dial(int port) {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end;) {
      peer_ = std::make_unique<TelnetPeer>();
      mark_ = 0;
      if (peer_->connect(port) && !selfConnected()) return true;
      ::poll(nullptr, 0, 50);
    }
    return false;
  }
  // A new call by SSH, with the real OpenSSH client.
  bool dialSsh(int port, SshOptions options = {}) {
    peer_ = std::make_unique<SshPeer>(std::move(options));
    mark_ = 0;
    return peer_->connect(port);
  }
  TelnetPeer& peer() { return *peer_; }
  // Waits for `text` after what was seen before.
  bool sees(const std::string& text, int ms = kWaitMs) {
    if (!peer_->waitFor(text, ms, mark_)) return false;
    mark_ = peer_->data.find(text, mark_) + text.size();
    return true;
  }
  // Waits for whichever of `texts` comes first; its index, or -1. With
  // `quietMs`, also -1 once nothing has come for that long.
  int seesOneOf(const std::vector<std::string>& texts, int quietMs = kWaitMs) {
    std::int64_t end = steadyMillis() + kWaitMs;
    std::int64_t quietSince = steadyMillis();
    std::size_t size = peer_->data.size();
    while (steadyMillis() < end) {
      std::size_t best = std::string::npos;
      int which = -1;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::size_t at = peer_->data.find(texts[i], mark_);
        if (at < best) best = at, which = static_cast<int>(i);
      }
      if (which >= 0) {
        mark_ = best + texts[which].size();
        return which;
      }
      if (peer_->closedByFarSide) return -1;
      peer_->readFor(50);
      if (peer_->data.size() != size) size = peer_->data.size(), quietSince = steadyMillis();
      if (steadyMillis() - quietSince >= quietMs) return -1;
    }
    return -1;
  }
  // The board has gone quiet at the Lobby's prompt, every More prompt on
  // the way answered. Quiet elsewhere is waited out: the board may be busy
  // (hashing a password, say).
  bool atRoomPrompt() {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end;) {
      while (seesOneOf({kMore}, 700) == 0) type("\r");
      if (peer_->closedByFarSide) return false;
      mark_ = peer_->data.size();
      std::string tail = peer_->data.substr(mark_ > 24 ? mark_ - 24 : 0);
      if (tail.find("Lobby>") != std::string::npos) return true;
    }
    return false;
  }
  // Waits for `text`, going on at every More prompt on the way.
  bool seesPaging(const std::string& text) {
    for (;;) {
      int what = seesOneOf({text, kMore});
      if (what != 1) return what == 0;
      type("\r");
    }
  }
  // Types `keys` once `prompt` has been shown (prompts drop keys typed
  // ahead of them).
  bool answers(const std::string& prompt, const std::string& keys) {
    if (!seesPaging(prompt)) return false;
    type(keys);
    return true;
  }
  void type(const std::string& keys) { peer_->type(keys); }

  // Steps of the board's dialogues, each true when the board answered as
  // it should.
  //
  // Dials `port` and logs in with `login` ("initials;password"). A caller
  // hung up before the board asks for the initials (the line was being
  // reset, or the last call is still being ended: the line is busy) dials
  // again a little later.
  bool logsIn(int port, const std::string& login) {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end;) {
      if (!dial(port)) return false;
      if (sees("initials")) {
        type(login + "\r");
        return true;
      }
      ::poll(nullptr, 0, 200);
    }
    return false;
  }
  // .Goto from the room prompt, up to the room's own `prompt`.
  bool goesTo(const std::string& room, const std::string& prompt) {
    type(".G");
    if (!sees(": ")) return false;
    type(room + "\r");
    return seesPaging(prompt);
  }
  // A message started by `command` at the room prompt: the text is typed
  // when the editor asks for it, saved, and the room prompt is back.
  bool entersMessage(const std::string& command, const std::string& text) {
    type(command);
    return writesAndSaves(text);
  }
  // Private mail to `name` with .Enter E from the room prompt.
  bool entersMailTo(const std::string& name, const std::string& text) {
    type(".");
    type("E");
    if (!sees("Enter")) return false;
    type("E");
    if (!sees("recipient")) return false;
    type(name + "\r");
    return writesAndSaves(text);
  }
  // Terminate from the room prompt, answered Yes; the board hangs up.
  bool logsOut() {
    type("T");
    if (!sees("(Y/N)[N]:")) return false;
    type("Y");
    return hungUp();
  }

  bool hungUp() { return peer_->waitClosed(kWaitMs); }
  void hangUp() { peer_->close(); }
  const std::string& all() const { return peer_->data; }
  std::string since(std::size_t from) const { return peer_->data.substr(from); }
  std::size_t mark() const { return mark_; }

 protected:
  // Dialling a loopback port that nobody listens on yet can connect the
  // socket to itself.
  bool selfConnected() const {
    sockaddr_in local{}, remote{};
    socklen_t size = sizeof local;
    ::getsockname(peer_->fd(), reinterpret_cast<sockaddr*>(&local), &size);
    size = sizeof remote;
    ::getpeername(peer_->fd(), reinterpret_cast<sockaddr*>(&remote), &size);
    return local.sin_port == remote.sin_port;
  }

  // The editor's text, once it asks for it, and Save.
  bool writesAndSaves(const std::string& text) {
    if (!sees("Use an empty line to end.")) return false;
    type(text + "\r\r");
    if (!sees("Entry command:")) return false;
    type("S");
    return atRoomPrompt();
  }

  std::unique_ptr<TelnetPeer> peer_ = std::make_unique<TelnetPeer>();
  std::size_t mark_ = 0;
};

}  // namespace varx::test
