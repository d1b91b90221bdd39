// The board's terminal page: an 80x25 terminal whose call is a WebSocket to
// the board. The board sends UTF-8 in binary frames; keys go back as text.
(function () {
  "use strict";

  // The PC's sixteen colours.
  const theme = {
    foreground: "#aaaaaa", background: "#000000", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55",
    brightYellow: "#ffff55", brightBlue: "#5555ff", brightMagenta: "#ff55ff",
    brightCyan: "#55ffff", brightWhite: "#ffffff",
  };

  const term = new Terminal({
    cols: 80, rows: 25, theme: theme, scrollback: 500,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace", fontSize: 16,
  });
  term.open(document.getElementById("terminal"));

  const status = document.getElementById("status");
  const again = document.getElementById("again");
  let socket = null;

  function show(text, kind) {
    status.textContent = text;
    status.className = kind;
    again.hidden = kind !== "busy" && kind !== "ended";
  }

  function call() {
    term.reset();
    show("Calling...", "calling");
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const ws = new WebSocket(scheme + location.host + "/ws");
    ws.binaryType = "arraybuffer";
    socket = ws;
    ws.onopen = function () { show("Connected", "connected"); term.focus(); };
    ws.onmessage = function (event) {
      term.write(typeof event.data === "string" ? event.data : new Uint8Array(event.data));
    };
    ws.onclose = function (event) {
      if (socket !== ws) return;
      socket = null;
      // 1013 (try again later): the board's line was taken.
      if (event.code === 1013) show("Busy: the line is taken, call again later", "busy");
      else show("The call ended", "ended");
    };
  }

  term.onData(function (keys) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(keys);
  });
  again.addEventListener("click", call);

  // What a test reads: the screen's lines and the status.
  window.varxPage = {
    screen: function () {
      const buffer = term.buffer.active;
      const lines = [];
      for (let y = 0; y < term.rows; y++) {
        const line = buffer.getLine(buffer.viewportY + y);
        lines.push(line ? line.translateToString(true) : "");
      }
      return lines;
    },
    status: function () { return status.className; },
  };

  call();
})();
