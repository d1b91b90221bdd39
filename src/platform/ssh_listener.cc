/*
 * Takes callers over SSH from a bare socket to a started shell, then carries their bytes. The
 * listener puts accepted connections in a list of handshakes; each pass moves them through key
 * exchange and then event polling, in which libssh runs the callbacks that open the channel and
 * collect terminal, window and locale. The shell request settles the character set and lets the
 * call leave the list. From then on input is read into the call's data, and output is queued and
 * written as the client's window allows. Sessions are non-blocking, so a call advances only when
 * its methods are called.
 */
#include "platform/ssh_listener.h"

#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace varx {

namespace {

// Connections in their handshake at once; more are closed at once.
constexpr std::size_t kMaxHandshakes = 8;
// The board's output handed to libssh at a time.
constexpr std::size_t kWriteChunk = 32 * 1024;
constexpr int kRsaBits = 3072;

// A key to make when the settings name none. `bits` is 0 for ed25519, whose size is fixed by the
// algorithm.
struct MadeKey {
  const char* file;
  ssh_keytypes_e type;
  int bits;
};
constexpr MadeKey kMadeKeys[] = {
    {"ssh_host_ed25519_key", SSH_KEYTYPE_ED25519, 0},
    {"ssh_host_rsa_key", SSH_KEYTYPE_RSA, kRsaBits},
};

// Finds the encoding anywhere in a locale name, so "en_US.UTF-8" and "de_DE.utf8" both count. The
// cast to unsigned char is needed because tolower is undefined for negative values.
bool utf8Locale(std::string_view value) {
  std::string lower;
  for (char c : value) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// Terminals of BBS callers that draw CP437 themselves.
bool cp437Terminal(std::string_view terminal) {
  return sameIgnoringCase(terminal.substr(0, 8), "syncterm") ||
         sameIgnoringCase(terminal, "ansi-bbs") || sameIgnoringCase(terminal, "ansi");
}

bool makeKey(const std::string& path, const MadeKey& kind, std::string& error) {
  ssh_key key = nullptr;
  char* text = nullptr;
  bool ok = ::ssh_pki_generate(kind.type, kind.bits, &key) == SSH_OK &&
            ::ssh_pki_export_privkey_base64(key, nullptr, nullptr, nullptr, &text) == SSH_OK;
  int fd = ok ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  std::size_t length = ok ? std::strlen(text) : 0;
  // A short write fails like an error does, and the sync must succeed too: a key counts as made
  // only when all of it has been written out.
  ok = fd >= 0 && ::write(fd, text, length) == static_cast<ssize_t>(length) && ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (text != nullptr) ::ssh_string_free_char(text);
  ::ssh_key_free(key);
  if (!ok) {
    error = "cannot make the SSH host key " + path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
  }
  return ok;
}

bool usableKey(const std::string& path, std::string& error) {
  struct stat about {};
  if (::stat(path.c_str(), &about) != 0) {
    error = "no SSH host key " + path;
    return false;
  }
  // The mask covers every group and other bit, not just reading: 0600 leaves 0 and passes, 0640
  // leaves 040 and is refused. Keys named in the settings go through this test as well.
  if ((about.st_mode & 077) != 0) {
    error = "the SSH host key " + path + " may be read by others (it must be mode 0600)";
    return false;
  }
  ssh_key key = nullptr;
  bool ok = ::ssh_pki_import_privkey_file(path.c_str(), nullptr, nullptr, nullptr, &key) == SSH_OK;
  ::ssh_key_free(key);
  if (!ok) error = "the SSH host key " + path + " cannot be read";
  return ok;
}

}  // namespace

bool sshHostKeys(const SshSettings& settings, std::vector<std::string>& files, std::string& error) {
  files = settings.hostKeys;
  if (files.empty()) {
    for (const MadeKey& kind : kMadeKeys) {
      std::string path = settings.keyDirectory + "/" + kind.file;
      // A key file that exists is kept as it is. Clients remember a host by its key, and a fresh
      // one at each start would make them warn of a changed host.
      if (::access(path.c_str(), F_OK) != 0 && !makeKey(path, kind, error)) return false;
      files.push_back(path);
    }
  }
  // Stops at the first key that fails, so `error` speaks of that one. One bad key is enough to
  // refuse the whole set.
  return std::all_of(files.begin(), files.end(),
                     [&](const std::string& path) { return usableKey(path, error); });
}

// One SSH connection, from its handshake to its end.
class SshCall final : public Call {
 public:
  SshCall(ssh_session session, std::int64_t deadline, CharsetChoice charset)
      : session_(session), deadline_(deadline), charset_(charset) {
    facts.kind = CallKind::kSsh;
    // Zeroed first, so that callbacks not set below are null and libssh treats them as absent.
    std::memset(&serverCallbacks_, 0, sizeof serverCallbacks_);
    serverCallbacks_.userdata = this;
    serverCallbacks_.auth_none_function = &SshCall::letIn;
    serverCallbacks_.auth_password_function = &SshCall::letInWithPassword;
    serverCallbacks_.channel_open_request_session_function = &SshCall::openChannel;
    ssh_callbacks_init(&serverCallbacks_);
    ::ssh_set_server_callbacks(session_, &serverCallbacks_);
    ::ssh_set_message_callback(session_, &SshCall::otherMessage, this);
    ::ssh_set_auth_methods(
        session_, SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE);

    std::memset(&channelCallbacks_, 0, sizeof channelCallbacks_);
    channelCallbacks_.userdata = this;
    channelCallbacks_.channel_pty_request_function = &SshCall::ptyRequest;
    channelCallbacks_.channel_pty_window_change_function = &SshCall::windowChange;
    channelCallbacks_.channel_env_request_function = &SshCall::environment;
    channelCallbacks_.channel_shell_request_function = &SshCall::shellRequest;
    channelCallbacks_.channel_exec_request_function = &SshCall::refuseCommand;
    channelCallbacks_.channel_subsystem_request_function = &SshCall::refuseCommand;
    ssh_callbacks_init(&channelCallbacks_);
  }

  // The channel and the event refer to the session, so both go before it is freed.
  ~SshCall() override {
    if (channel_ != nullptr) ::ssh_channel_free(channel_);
    if (event_ != nullptr) ::ssh_event_free(event_);
    ::ssh_disconnect(session_);
    ::ssh_free(session_);
  }
  // The callback structs hold `this` as their userdata; a copy would leave libssh calling into the
  // first object.
  SshCall(const SshCall&) = delete;
  SshCall& operator=(const SshCall&) = delete;

  std::int64_t deadline() const { return deadline_; }
  bool shellStarted() const { return shell_; }

  // Moves the handshake forward; false when the connection failed.
  bool handshake() {
    // The client's next small packet waits for our acknowledgement of its
    // last (Nagle's rule, before it turns that off for the terminal): an
    // acknowledgement held back for 40 ms would hold every caller as long.
    int on = 1;
    ::setsockopt(fd(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    if (!keysExchanged_) {
      int rc = ::ssh_handle_key_exchange(session_);
      // Key exchange needs several round trips. SSH_AGAIN keeps the call in the list, and the next
      // pass continues from here.
      if (rc == SSH_AGAIN) return true;
      if (rc != SSH_OK) return false;
      keysExchanged_ = true;
      // The event is made only once the keys are agreed. Until then process() has nothing to poll
      // and returns false.
      event_ = ::ssh_event_new();
      if (event_ == nullptr || ::ssh_event_add_session(event_, session_) != SSH_OK) return false;
    }
    return process();
  }

  int fd() const override { return ::ssh_get_fd(session_); }
  bool wantsWrite() const override { return writePending(); }

  Read receive(std::size_t limit) override {
    // Polling comes first because it is what moves packets from the socket into the channel; the
    // read below only takes what is already there.
    if (!process()) return Read::kGone;
    char buffer[4096];
    std::size_t wanted = std::min(limit, sizeof buffer);
    int n = ::ssh_channel_read_nonblocking(channel_, buffer, static_cast<std::uint32_t>(wanted), 0);
    if (n == SSH_ERROR) return Read::kGone;
    if (n > 0) takeData(buffer, static_cast<std::size_t>(n));
    // The end of the channel is looked at only when the read gave nothing, so text that came
    // before the close is still delivered.
    if (n == 0 && channelGone()) return Read::kGone;
    if (n <= 0) return Read::kNothing;
    // Less than was asked for means the channel is drained; a full buffer means there may be more,
    // and the caller can ask again.
    return static_cast<std::size_t>(n) < wanted ? Read::kAll : Read::kData;
  }

  void send(std::string_view bytes) override { out_.append(bytes); }

  // The extra 1 stands for bytes that have left the queue but that libssh has not yet written to
  // the socket. Without it the count would reach 0 too early, and drainClosing() would close over
  // unsent text.
  std::size_t waiting() const override { return out_.size() - outAt_ + (writePending() ? 1 : 0); }

  bool writeOut() override {
    if (channel_ == nullptr) return false;
    if (writePending() && ::ssh_blocking_flush(session_, 0) == SSH_ERROR) return false;
    // Stops as soon as the socket takes no more, which keeps the backlog in this queue and not in
    // libssh's buffers.
    while (outAt_ < out_.size() && !writePending()) {
      std::uint32_t window = ::ssh_channel_window_size(channel_);
      // With 100000 bytes queued and a window of 20000, 20000 are written. A window of 0 ends the
      // loop, and the rest waits until the client opens it again.
      std::size_t size = std::min({out_.size() - outAt_, kWriteChunk, std::size_t{window}});
      if (size == 0) break;
      int n = ::ssh_channel_write(channel_, out_.data() + outAt_, static_cast<std::uint32_t>(size));
      if (n == SSH_ERROR) return false;
      if (n == 0) break;
      outAt_ += static_cast<std::size_t>(n);
    }
    if (outAt_ == out_.size()) {
      out_.clear();
      outAt_ = 0;
    }
    // A channel that has gone is a failure only while output is still undelivered.
    return !channelGone() || waiting() == 0;
  }

  void setTransparent(bool on) override {
    transparent_ = on;
    // A CR from before the switch must not swallow a line feed that arrives after the line has
    // gone back to folding.
    lastWasCr_ = false;
  }

  void startClosing(std::string_view farewell) override {
    out_.append(farewell);
    closing_ = true;
  }

  // True means the call can be dropped, because the connection has failed or ended. The closing
  // messages go out once, after the queue is empty, and later passes return false until the client
  // has gone.
  bool drainClosing() override {
    if (!process() || channel_ == nullptr || !writeOut()) return true;
    if (waiting() > 0) return false;
    if (!closeSent_) {
      closeSent_ = true;
      ::ssh_channel_request_send_exit_status(channel_, 0);
      ::ssh_channel_send_eof(channel_);
      ::ssh_channel_close(channel_);
    }
    // The client shows what came before and goes; a disconnect of ours now
    // could overtake the last of the text.
    ::ssh_blocking_flush(session_, 0);
    return false;
  }

 private:
  bool writePending() const { return (::ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0; }
  bool channelGone() const {
    return channel_ == nullptr || ::ssh_channel_is_eof(channel_) ||
           ::ssh_channel_is_closed(channel_);
  }

  // Reads what has come in; the callbacks below take it.
  bool process() {
    if (event_ == nullptr) return false;
    ::ssh_event_dopoll(event_, 0);
    int status = ::ssh_get_status(session_);
    return (status & (SSH_CLOSED | SSH_CLOSED_ERROR)) == 0 &&
           ::ssh_get_error_code(session_) != SSH_FATAL;
  }

  // Enter arrives as CR (a terminal in raw mode sends no more); a CR LF is
  // folded as on telnet. A transparent line keeps every byte.
  void takeData(const char* bytes, std::size_t size) {
    if (transparent_) {
      data.append(bytes, size);
      return;
    }
    for (std::size_t i = 0; i < size; ++i) {
      char c = bytes[i];
      // The flag outlives the call, so a CR at the end of one read still swallows the LF or NUL
      // that opens the next. "a\r\nb" becomes "a\rb".
      if (lastWasCr_ && (c == '\n' || c == '\0')) {
        lastWasCr_ = false;
        continue;
      }
      lastWasCr_ = c == '\r';
      data += c;
    }
  }

  // A fixed choice wins. Otherwise a UTF-8 locale decides, even for a terminal that draws CP437;
  // without one, "xterm" gives UTF-8, while "ansi-bbs" or no terminal name gives CP437. It runs at
  // the shell request, so what the client sends later no longer changes the result.
  void chooseCharset() {
    if (charset_ != CharsetChoice::kAuto) {
      facts.charset = charset_ == CharsetChoice::kUtf8 ? Charset::kUtf8 : Charset::kCp437;
      return;
    }
    bool unicodeTerminal = !facts.terminal.empty() && !cp437Terminal(facts.terminal);
    facts.charset = utf8Locale_ || unicodeTerminal ? Charset::kUtf8 : Charset::kCp437;
  }

  static SshCall* self(void* userdata) { return static_cast<SshCall*>(userdata); }

  // Whatever the client sent is let through and forgotten at once.
  static int letIn(ssh_session, const char*, void*) { return SSH_AUTH_SUCCESS; }
  static int letInWithPassword(ssh_session, const char*, const char*, void*) {
    return SSH_AUTH_SUCCESS;
  }
  // Keyboard-interactive is let in without a question; every other request
  // libssh does not hand to a callback (forwarding among them) is refused.
  static int otherMessage(ssh_session, ssh_message message, void*) {
    if (::ssh_message_type(message) == SSH_REQUEST_AUTH &&
        ::ssh_message_subtype(message) == SSH_AUTH_METHOD_INTERACTIVE) {
      ::ssh_message_auth_reply_success(message, 0);
      return 0;
    }
    return 1;
  }

  // One session channel per call.
  static ssh_channel openChannel(ssh_session session, void* userdata) {
    SshCall* call = self(userdata);
    // A null channel tells libssh to refuse the request. While closing, a new channel is refused
    // as well.
    if (call->channel_ != nullptr || call->closing_) return nullptr;
    call->channel_ = ::ssh_channel_new(session);
    if (call->channel_ != nullptr)
      ::ssh_set_channel_callbacks(call->channel_, &call->channelCallbacks_);
    return call->channel_;
  }

  static int ptyRequest(ssh_session, ssh_channel, const char* terminal, int columns, int rows, int,
                        int, void* userdata) {
    SshCall* call = self(userdata);
    call->facts.terminal = terminal != nullptr ? terminal : "";
    call->takeWindow(columns, rows);
    return 0;
  }

  static int windowChange(ssh_session, ssh_channel, int columns, int rows, int, int,
                          void* userdata) {
    self(userdata)->takeWindow(columns, rows);
    return 0;
  }

  void takeWindow(int columns, int rows) {
    facts.columns = columns;
    facts.rows = rows;
    // The count also rises for the first size, from the pty request, so a reader can notice any
    // new size by comparing counts.
    ++facts.windowChanges;
  }

  static int environment(ssh_session, ssh_channel, const char* name, const char* value,
                         void* userdata) {
    SshCall* call = self(userdata);
    std::string_view variable = name != nullptr ? name : "";
    // One UTF-8 value is enough, whatever the order: a later LC_ALL=C does not take it back.
    if ((variable == "LANG" || variable == "LC_ALL" || variable == "LC_CTYPE") && value != nullptr)
      call->utf8Locale_ = call->utf8Locale_ || utf8Locale(value);
    return 0;
  }

  static int shellRequest(ssh_session, ssh_channel, void* userdata) {
    SshCall* call = self(userdata);
    if (call->shell_) return 1;
    call->shell_ = true;
    call->chooseCharset();
    return 0;
  }

  static int refuseCommand(ssh_session, ssh_channel, const char*, void*) { return 1; }

  ssh_session session_;
  ssh_event event_ = nullptr;
  ssh_channel channel_ = nullptr;
  std::int64_t deadline_;
  CharsetChoice charset_;
  // libssh keeps pointers to these two structs and does not copy them, so they must live as long
  // as the session and channel.
  ssh_server_callbacks_struct serverCallbacks_;
  ssh_channel_callbacks_struct channelCallbacks_;
  bool keysExchanged_ = false;
  bool shell_ = false;
  bool utf8Locale_ = false;
  bool transparent_ = false;
  bool lastWasCr_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  std::string out_;
  // Start of the unsent part of out_. Moving it spares shifting the string after each write.
  std::size_t outAt_ = 0;
};

SshListener::SshListener(std::string address, CharsetChoice charset, SshSettings settings)
    : address_(std::move(address)), charset_(charset), settings_(std::move(settings)) {}

SshListener::~SshListener() {
  // Unfinished calls end their sessions before the bind that accepted them is freed.
  handshakes_.clear();
  if (bind_ != nullptr) ::ssh_bind_free(bind_);
}

bool SshListener::prepare(std::string& error) {
  if (bind_ != nullptr) return true;
  std::vector<std::string> keys;
  if (!sshHostKeys(settings_, keys, error)) return false;
  bind_ = ::ssh_bind_new();
  int quiet = SSH_LOG_NOLOG;
  ::ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_LOG_VERBOSITY, &quiet);
  for (const std::string& key : keys)
    ::ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_HOSTKEY, key.c_str());
  return true;
}

// False means only that no connection was waiting; one that is turned away still returns true.
// `ready` may receive an older call than the one just accepted.
bool SshListener::accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) {
  std::string peer;
  int fd = socket_.accept(&peer);
  if (fd < 0) return false;
  ssh_session session = ::ssh_new();
  if (handshakes_.size() >= kMaxHandshakes || session == nullptr ||
      ::ssh_bind_accept_fd(bind_, session, fd) != SSH_OK) {
    if (session != nullptr) ::ssh_free(session);
    ::close(fd);
    return true;
  }
  ::ssh_set_blocking(session, 0);
  auto call = std::make_unique<SshCall>(session, nowMs + settings_.handshakeMs, charset_);
  call->facts.peer = std::move(peer);
  handshakes_.push_back(std::move(call));
  ready = nextReady(nowMs);
  return true;
}

// Hands out at most one call per pass; once it is found, the remaining handshakes are left
// untouched until the next. Failed and overdue ones met before it are erased, which closes them.
std::unique_ptr<Call> SshListener::nextReady(std::int64_t nowMs) {
  std::unique_ptr<Call> ready;
  std::erase_if(handshakes_, [&](std::unique_ptr<SshCall>& call) {
    if (ready) return false;
    if (!call->handshake() || nowMs >= call->deadline()) return true;
    if (!call->shellStarted()) return false;
    ready = std::move(call);
    return true;
  });
  return ready;
}

void SshListener::addPollFds(std::vector<pollfd>& fds) const {
  for (const auto& call : handshakes_) {
    short events = POLLIN;
    // Asked for only with output pending, since an idle socket is nearly always writable and would
    // wake the poll at once.
    if (call->wantsWrite()) events |= POLLOUT;
    fds.push_back({call->fd(), events, 0});
  }
}

// The earliest time at which a handshake runs out, or -1 with none open: 9000 and 7000 give 7000.
std::int64_t SshListener::nextDeadline() const {
  std::int64_t soonest = -1;
  for (const auto& call : handshakes_)
    if (soonest < 0 || call->deadline() < soonest) soonest = call->deadline();
  return soonest;
}

}  // namespace varx
