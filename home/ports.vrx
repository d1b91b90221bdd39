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
      one is told the line is busy and disconnected.
  #COMn serial DEVICE
      Port n is a serial device with a real modem, such as /dev/ttyS0 or
      /dev/ttyUSB0. DCD, RI and DTR are used when the device has them.

These settings belong to the port of the #COM line above them; written
before any #COM line, they are the defaults of every port after them:

  #TELNET on|off
      Speak telnet on the TCP modem's connections (on), or pass raw bytes
      (off) for TCP-to-serial gateways that do not speak telnet.
  #CONNECT_SPEED bits-per-second
      The speed the TCP modem reports in its CONNECT result code: 300, 1200,
      2400, 4800, 9600, 19200 or 38400. The board reads the codes of 300,
      1200, 2400 and 9600 (with #DUMB_MODEM 0).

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
#TELNET on
#CONNECT_SPEED 9600

An example of a real modem on the second port:
  #COM2 serial /dev/ttyS0

An example phone book entry for another node on this machine:
  #PHONE 5551234 127.0.0.1:2324
