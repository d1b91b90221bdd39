"""What no browser on the board's page sends, against the web listener:
other sites' pages, oversized and flooding frames, upgrades that stall,
and paths outside the page.

Usage: edge_cases.py PORT   (the board has #WEB_ORIGIN https://friend.example)
Exits 0 when every case was answered as it should be."""

import http.client
import socket
import struct
import sys
import time

import websocket

PORT = int(sys.argv[1])
HOST = "127.0.0.1:%d" % PORT
OWN = "http://" + HOST
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def upgrade_status(origin, path="/ws"):
    """The HTTP status the upgrade is answered with."""
    try:
        ws = websocket.create_connection("ws://%s%s" % (HOST, path), timeout=10,
                                         origin=origin, suppress_origin=origin is None)
    except websocket.WebSocketBadStatusException as refused:
        return refused.status_code
    ws.close()
    return 101


def close_code(ws, seconds=10):
    """The status of the close frame the board ends the connection with."""
    ws.settimeout(seconds)
    try:
        while True:
            opcode, data = ws.recv_data(control_frame=True)
            if opcode == websocket.ABNF.OPCODE_CLOSE:
                return struct.unpack("!H", data[:2])[0] if len(data) >= 2 else 1005
    except websocket.WebSocketConnectionClosedException:
        return "closed without a close frame"
    except (socket.timeout, websocket.WebSocketTimeoutException):
        return "still open"


def call(origin=OWN, seconds=40):
    """A WebSocket that the board took as its call (the line may be resting
    after the previous one)."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        ws = websocket.create_connection("ws://%s/ws" % HOST, timeout=10, origin=origin)
        ws.settimeout(5)
        seen = b""
        try:
            while b"initials" not in seen:
                opcode, data = ws.recv_data(control_frame=True)
                if opcode == websocket.ABNF.OPCODE_CLOSE:
                    break
                seen += data
        except Exception:
            pass
        if b"initials" in seen:
            return ws
        ws.close()
        time.sleep(0.5)
    return None


def http_status(method, path):
    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=10)
    connection.request(method, path)
    status = connection.getresponse().status
    connection.close()
    return status


def stalls_dropped(send, seconds=15):
    """A connection that sends `send` and then nothing is closed by the
    board within `seconds`."""
    raw = socket.create_connection(("127.0.0.1", PORT), timeout=seconds)
    raw.sendall(send)
    start = time.time()
    try:
        while raw.recv(4096):
            pass
    except socket.timeout:
        return False
    except ConnectionResetError:
        pass
    raw.close()
    return time.time() - start < seconds


def wait_listening(seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", PORT), timeout=5).close()
            return True
        except OSError:
            time.sleep(0.2)
    return False


def main():
    check(wait_listening(), "the board listens")
    check(upgrade_status("http://evil.example") == 403, "another site's page is refused (403)")
    check(upgrade_status(None) == 403, "an upgrade without an Origin is refused (403)")
    check(upgrade_status(OWN, "/other") == 404, "an upgrade anywhere but /ws is answered 404")

    friend = call("https://friend.example")
    check(friend is not None, "a page that #WEB_ORIGIN names gets the call")
    if friend:
        friend.close()

    big = call()
    check(big is not None, "the page's own origin gets the call")
    if big:
        big.send_binary(b"x" * (100 * 1024))
        check(close_code(big) == 1009, "a frame over 64 KB is cut off (1009)")

    flood = call()
    check(flood is not None, "the next call is taken")
    if flood:
        try:
            for _ in range(5000):
                flood.send("a")
        except (websocket.WebSocketConnectionClosedException, BrokenPipeError,
                ConnectionResetError):
            pass
        check(close_code(flood) in (1008, "closed without a close frame"),
              "a flood of tiny frames is cut off")

    check(stalls_dropped(b"GET /ws HTTP/1.1\r\nHost: " + HOST.encode() + b"\r\nUpgrade: web"),
          "an upgrade that stalls half way is dropped")
    check(stalls_dropped(b""), "a connection that says nothing is dropped")

    for path in ["/../config.vrx", "/config.vrx", "/%2e%2e/config.vrx", "/varx.js/../config.vrx",
                 "/index.html", "/ws", "/web/varx.js", "/..%2fconfig.vrx", "//etc/passwd",
                 "/xterm.js?x=1/../../config.vrx"]:
        status = http_status("GET", path)
        check(status == 404 or (path.startswith("/xterm.js?") and status == 200),
              "GET %s is answered %d" % (path, status))
    check(http_status("POST", "/") == 404, "POST / is answered 404")
    for path in ["/", "/varx.js", "/varx.css", "/xterm.js", "/xterm.css"]:
        check(http_status("GET", path) == 200, "GET %s serves the page's file" % path)

    last = call()
    check(last is not None, "after all that the board still takes a call")
    if last:
        last.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
