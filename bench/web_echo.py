#!/usr/bin/python3
"""Key echo through the web page's WebSocket against telnet, on one real
board in one run: at the login prompt each key typed comes back as its echo
("*" for a letter, backspace-blank-backspace for a backspace); the time from
sending a key to having its whole echo is measured for every key.

Usage: bench/web_echo.py [VARX_BINARY] [KEYS]
(default build/release/src/varx, 400 keys a caller) starts a board of its
own from the sample home; bench/web_echo.py --running TELNET_PORT WEB_PORT
[KEYS] measures a board that runs already (the benchmark table's). Prints
one line per way in: median, 90th and 99th percentile in microseconds."""

import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNNING = len(sys.argv) > 3 and sys.argv[1] == "--running"
ARGS = sys.argv[4:] if RUNNING else sys.argv[1:]
BINARY = os.path.abspath(ARGS[0] if ARGS and not RUNNING else
                         os.path.join(ROOT, "build/release/src/varx"))
KEYS = int(ARGS[-1]) if (RUNNING and ARGS) or len(ARGS) > 1 else 400
# Keys are paced, as a person types, and below the web listener's flood limit.
PACE = 0.002
ECHO = {b"a": b"*", b"\x7f": b"\x08 \x08"}


def free_port():
    while True:
        port = random.randint(20000, 31999)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                pass


class TelnetCaller:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.seen = b""

    def send(self, key):
        self.sock.sendall(key)

    def receive(self):
        data = self.sock.recv(4096)
        if not data:
            raise EOFError
        # The board's telnet options come before anything else; the echoes
        # never hold IAC.
        return data

    def close(self):
        self.sock.close()


class WebCaller:
    def __init__(self, port):
        self.ws = websocket.create_connection("ws://127.0.0.1:%d/ws" % port, timeout=10,
                                              origin="http://127.0.0.1:%d" % port)
        self.ws.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def send(self, key):
        self.ws.send(key.decode())

    def receive(self):
        opcode, data = self.ws.recv_data(control_frame=True)
        if opcode == websocket.ABNF.OPCODE_CLOSE:
            raise EOFError
        return data

    def close(self):
        self.ws.close()


def until(caller, text, seconds=20):
    seen = b""
    deadline = time.time() + seconds
    while text not in seen and time.time() < deadline:
        seen += caller.receive()
    return text in seen


def call(make, port):
    """A caller at the login prompt (the line rests a moment between calls)."""
    deadline = time.time() + 40
    while time.time() < deadline:
        try:
            caller = make(port)
            if until(caller, b"your initials", 10):
                time.sleep(0.3)
                return caller
            caller.close()
        except (EOFError, OSError, websocket.WebSocketException):
            pass
        time.sleep(0.5)
    raise RuntimeError("the board did not answer")


def measure(caller):
    samples = []
    for i in range(KEYS):
        key = b"a" if i % 2 == 0 else b"\x7f"
        want = ECHO[key]
        start = time.perf_counter()
        caller.send(key)
        got = b""
        while not got.endswith(want):
            got += caller.receive()
        samples.append((time.perf_counter() - start) * 1e6)
        time.sleep(PACE)
    samples.sort()
    return [samples[len(samples) * p // 100] for p in (50, 90, 99)]


def measure_board(telnet_port, web_port):
    results = []
    for name, make, port in (("telnet", TelnetCaller, telnet_port),
                             ("WebSocket", WebCaller, web_port)):
        caller = call(make, port)
        results.append((name, measure(caller)))
        caller.close()
    print("key echo at the login prompt, %d keys a caller, microseconds" % KEYS)
    print("%-10s %8s %8s %8s" % ("", "median", "p90", "p99"))
    for name, (median, p90, p99) in results:
        print("%-10s %8.0f %8.0f %8.0f" % (name, median, p90, p99))


def main():
    if RUNNING:
        measure_board(int(sys.argv[2]), int(sys.argv[3]))
        return
    home = tempfile.mkdtemp(prefix="varx-bench-web-")
    shutil.rmtree(home)
    shutil.copytree(os.path.join(ROOT, "home"), home)
    telnet_port, web_port = free_port(), free_port()
    with open(os.path.join(home, "ports.vrx"), "w") as f:
        f.write("#COM1 tcp 127.0.0.1:%d\n#COM1 web 127.0.0.1:%d\n" % (telnet_port, web_port))
    board = subprocess.Popen([BINARY], cwd=home, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        measure_board(telnet_port, web_port)
    finally:
        board.send_signal(signal.SIGTERM)
        board.wait(20)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
