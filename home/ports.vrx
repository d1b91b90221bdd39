ports.vrx - what the serial ports of this board are on this machine.

Like the other .vrx files, only lines that begin with "#" count; every other
line (such as this one) is a comment. Keywords may be written in any case;
a word with blanks in it goes in double or single quotes. A line that is not
understood is reported on the console with its line number and skipped.
When this file is missing, or names no port, COM1 is a TCP modem listening
on 127.0.0.1:2323. #MDATA in config.vrx says which port the board uses.

  #COMn tcp HOST:PORT
      Port n (1 to 4) is a Hayes-compatible modem whose telephone line is
      TCP: callers connect to HOST:PORT with a telnet client. Use
      0.0.0.0:PORT (or [::]:PORT) to take callers from other machines.
      It answers AT commands (ATZ, AT&F, ATE, ATV, ATQ, ATX, ATS, ATA, ATD,
      ATH, ATO, ATI, AT&C, AT&D, AT&W, +++), rings with result code 2 and
      answers by S0 (1 as it comes) or ATA. While a caller is on, a second
      one is told the line is busy and disconnected. The +++ escape works
      only on calls the modem dialled: on an answered call it is off, as on
      a Hayes modem with S2 above 127, so that nothing a caller types can
      reach the modem's commands (the board hangs up by dropping DTR).
  #COMn ssh HOST:PORT
      Callers reach the same modem by SSH (SyncTERM, NetRunner, PuTTY,
      "ssh -p PORT bbs@HOST"). The SSH layer asks for no password: any
      name is let in, with or without a password (what the client sends
      there is neither kept nor logged), and the board's own login follows
      as on telnet. Commands, file copying and forwarding are refused, and
      a caller who has not started a session within 15 seconds is cut off.
  #COMn web HOST:PORT
      Another way into the same TCP modem: the board serves its own web
      page on HOST:PORT, with a terminal in it (80x25, the PC's colours and
      characters as UTF-8). Open http://HOST:PORT/ in a browser; the page
      calls the board over a WebSocket at /ws, which rings like a telnet
      call, and closing the tab hangs up. Only the page at /, its script
      and style files and /ws are served; anything else is "not found".
      File transfers are refused for web callers (no protocol program can
      reach a browser).
  #COMn serial DEVICE
      Port n is a serial device with a real modem, such as /dev/ttyS0 or
      /dev/ttyUSB0. DCD, RI and DTR are used when the device has them.

A port may have several tcp and ssh lines: each adds a way into the same
line, one call at a time across all of them (the others get the busy text).
A serial line is the whole port.

These settings belong to the port of the #COM line above them; written
before any #COM line, they are the defaults of every port after them:

  #TELNET on|off
      Speak telnet on the TCP modem's connections (on), or pass raw bytes
      (off) for TCP-to-serial gateways that do not speak telnet.
  #CONNECT_SPEED bits-per-second
      The speed the TCP modem reports in its CONNECT result code: 300, 1200,
      2400, 4800, 9600, 19200 or 38400. The board reads the codes of 300,
      1200, 2400 and 9600 (with #DUMB_MODEM 0).
  #CHARSET auto|cp437|utf8
      What crosses the line. The board's text is the PC's character set
      (CP437); a caller whose terminal speaks UTF-8 gets its IBM graphics
      and accented letters as Unicode, and what they type comes back as
      CP437 ("?" for a character the PC does not have). auto (the default)
      lets the caller's client choose: telnet's CHARSET option, or over SSH
      a UTF-8 locale (LANG, LC_ALL, LC_CTYPE) or a terminal type other than
      SyncTERM, ansi-bbs or ansi; every other caller gets CP437. cp437 and
      utf8 choose for every caller. Transfers are never translated.
  #SSH_HOSTKEY FILE
      A host key for the SSH lines (one line for each key; an OpenSSH
      private key file without a passphrase, mode 0600). Without any, the
      board makes ssh_host_ed25519_key and ssh_host_rsa_key in its home at
      the first start and keeps them; it will not use a key file that
      others may read.

The web page (for the port of the #COM line above them):

  #WEB_ORIGIN ORIGIN...
      Pages elsewhere that may open the call, as scheme://host[:port]
      (such as https://bbs.example.org when a proxy serves the page under
      that name with another Host). The page's own host always may; a page
      of any other site is refused, so that it cannot call the board
      through a visitor's browser.
  #WEB_TLS CERTFILE KEYFILE
      Serve the page by https and the call by wss with this certificate and
      key (PEM files). For a board on the internet it is better to leave
      the listener on 127.0.0.1 and put a reverse proxy (nginx, Apache,
      Caddy) in front of it for TLS, passing the WebSocket upgrade of /ws
      through.
  #WEB_PAGE DIRECTORY
      Serve the page from another folder (index.html, varx.js, varx.css,
      xterm.js, xterm.css), for a sysop who changes its looks.
Limits per caller's address, for the tcp and ssh lines (decided before the
board sees a ring; a refused caller reads one line and is disconnected, and
the trap log says so under CARRIER, as it shows each failed login, without
its password, under LOGIN):

  #CALLS_PER_MINUTE n
      Calls from one address within a minute (6 when not given; 0 for no
      limit); more are refused until the minute is over.
  #FAILED_LOGINS n
      Failed logins from one address before it is refused (5 when not
      given; 0 for no limit). The board's own rule still ends a call after
      four failed tries.
  #REFUSE_MINUTES n
      How long such an address is refused (15 when not given).
  #DENY ADDRESS...
      Addresses never let in: a.b.c.d or an IPv6 address, either with
      /bits for a whole network. Several #DENY lines add up.
  #LIMIT_LOCAL on|off
      Callers from this machine (127.0.0.1, ::1) are not limited (off, the
      default), since a gateway on the same machine brings every caller
      from there; on limits them too.

The TCP modem's phone book, for ATD (the network exchange dials with it):

  #PHONE NUMBER HOST:PORT [raw]
      ATD NUMBER (or ATDT NUMBER) connects to HOST:PORT, with telnet unless
      "raw" follows. ATD HOST:PORT dials an address without an entry.

The speaker, which sounds the console bell, the alerts, the chat bell and
the music and sound effects of messages (while F7 leaves them on):

  #SPEAKER none
      No sound at all (also when this line is missing).
  #SPEAKER wav FILE
      Every tone is written into the WAV file FILE (44.1 kHz, 16-bit mono;
      a name without a leading "/" is in the board's home directory), which
      is emptied each time the board starts. Pauses are silence in the file,
      tones above hearing too, so a tune can be played back or measured.
  #SPEAKER console
      The PC speaker of the Linux console the board runs on: the virtual
      terminal's tone ioctls (the board must run on that console, or as
      root) or the PC-speaker input device (write access to it). When
      neither may be used, a warning is shown and the speaker is silent.

#SPEAKER none

#COM1 tcp 127.0.0.1:2323
#COM1 ssh 127.0.0.1:2222
#COM1 web 127.0.0.1:8023
#TELNET on
#CONNECT_SPEED 9600
#CHARSET auto

An example of a real modem on the second port:
  #COM2 serial /dev/ttyS0

The number of Harbor, the sample partner board on this machine
(home-partner/, which nodes.vrx dials):
#PHONE 5551234 127.0.0.1:2324
