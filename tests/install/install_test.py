#!/usr/bin/env python3
"""The installed board: `cmake --install` into a temporary prefix, a home
made from the installed sample, the installed varx answering a telnet
caller there, the manual pages, the service unit and the log rotation.

Usage: install_test.py BUILD_DIR CASE   (CASE: board, manuals, unit, logrotate)
Exit status 77 means the case was skipped (ctest's SKIP_RETURN_CODE)."""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def install(build, work):
    prefix = os.path.join(work, "prefix")
    env = dict(os.environ, VARX_HOMES_DIR=os.path.join(work, "homes"))
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, env=env,
                   stdout=subprocess.DEVNULL)
    return prefix


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def new_home(prefix, work):
    home = os.path.join(work, "homes", "main")
    subprocess.run([os.path.join(prefix, "bin", "varx-newhome"), home], check=True,
                   stdout=subprocess.DEVNULL)
    # Every listener of the sample moves to a port of its own, so that
    # boards of parallel tests never meet.
    ports = os.path.join(home, "ports.vrx")
    text = open(ports, encoding="latin-1").read()
    text = re.sub(r"^(#COM\d\s+\w+\s+)127\.0\.0\.1:\d+",
                  lambda m: "%s127.0.0.1:%d" % (m.group(1), free_port()), text, flags=re.M)
    open(ports, "w", encoding="latin-1").write(text)
    telnet = re.search(r"^#COM1\s+tcp\s+127\.0\.0\.1:(\d+)", text, re.M)
    return home, int(telnet.group(1))


def start_board(prefix, home):
    return subprocess.Popen([os.path.join(prefix, "bin", "varx")], cwd=home,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def connect(port, timeout=20):
    """The board's port, once the board listens on it."""
    deadline = time.time() + timeout
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=1)
        except OSError:
            if time.time() > deadline:
                fail("nobody answers on port %d" % port)
            time.sleep(0.1)


def call(port, expect, timeout=20):
    """Connects as a caller, answers nothing, and returns what arrived once
    `expect` has (or the time is up)."""
    deadline = time.time() + timeout
    received = b""
    with connect(port, timeout) as conn:
        conn.settimeout(0.5)
        while expect not in received and time.time() < deadline:
            try:
                chunk = conn.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                break
            received += chunk
    return received


def stop_board(board):
    board.send_signal(signal.SIGTERM)
    try:
        status = board.wait(30)
    except subprocess.TimeoutExpired:
        board.kill()
        fail("the board did not stop on SIGTERM")
    errors = board.stderr.read().decode("latin-1")
    if status != 0:
        fail("the board stopped with status %d: %s" % (status, errors))


def case_board(build, work):
    prefix = install(build, work)
    for program in ("varx", "varx-console", "Trevask", "bulkfit", "rostrim", "varx-newhome"):
        if not os.access(os.path.join(prefix, "bin", program), os.X_OK):
            fail("bin/%s is not installed" % program)
    home, port = new_home(prefix, work)
    if subprocess.run([os.path.join(prefix, "bin", "varx-newhome"), home],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        fail("varx-newhome made a home over an existing one")
    board = start_board(prefix, home)
    seen = call(port, b"initials:")
    stop_board(board)
    if b"initials:" not in seen:
        fail("the installed board did not greet the caller: %r" % seen[-300:])
    log = open(os.path.join(home, "trap.log"), encoding="latin-1").read()
    if "Started" not in log or "Terminated" not in log:
        fail("the trap log lacks the start or the orderly stop:\n" + log)


def case_manuals(build, work):
    prefix = install(build, work)
    pages = []
    for root, _, files in os.walk(os.path.join(prefix, "share", "man")):
        pages += [os.path.join(root, f) for f in files]
    names = sorted(os.path.basename(p) for p in pages)
    wanted = ["Trevask.8", "bulkfit.8", "rostrim.8", "varx-console.8", "varx-files.5",
              "varx-newhome.8", "varx.8"]
    missing = [w for w in wanted if w not in names]
    if missing:
        fail("manual pages not installed: %s" % missing)
    for page in pages:
        text = open(page, encoding="latin-1").read()
        if "@VARX_" in text:
            fail("%s keeps a placeholder" % page)
        lint = subprocess.run(["groff", "-ww", "-man", "-z", page], capture_output=True, text=True)
        if lint.returncode != 0 or lint.stderr:
            fail("groff warns about %s:\n%s" % (page, lint.stderr))
        if shutil.which("man"):
            shown = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                                   env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
            if shown.returncode != 0 or shown.stderr.strip():
                fail("man -l %s: %s" % (page, shown.stderr))


def case_unit(build, work):
    analyze = shutil.which("systemd-analyze")
    if not analyze:
        print("SKIP: systemd-analyze is not installed")
        return SKIP
    prefix = install(build, work)
    unit = os.path.join(prefix, "lib", "systemd", "system", "varx@.service")
    text = open(unit).read()
    for wanted in ("ExecStart=%s/bin/varx" % prefix, "NoNewPrivileges=yes", "ProtectSystem=strict",
                   "PrivateTmp=yes", "ReadWritePaths=%s/homes/%%i" % work, "Restart=on-failure",
                   "KillSignal=SIGTERM", "User=varx"):
        if wanted not in text:
            fail("the unit lacks %s" % wanted)
    # An instance of the template, as systemctl would see varx@main.
    instance = os.path.join(work, "varx@main.service")
    shutil.copy(unit, instance)
    check = subprocess.run([analyze, "verify", "--man=no", instance], capture_output=True,
                           text=True)
    complaints = [line for line in (check.stdout + check.stderr).splitlines()
                  if "varx@" in line]
    if check.returncode != 0 or complaints:
        fail("systemd-analyze verify:\n" + check.stdout + check.stderr)


def case_logrotate(build, work):
    rotate = shutil.which("logrotate") or "/usr/sbin/logrotate"
    if not os.access(rotate, os.X_OK):
        print("SKIP: logrotate is not installed")
        return SKIP
    prefix = install(build, work)
    home, port = new_home(prefix, work)
    board = start_board(prefix, home)
    log = os.path.join(home, "trap.log")
    conf = os.path.join(prefix, "etc", "logrotate.d", "varx")
    # Rotated while a caller is on: the hang-up and the stop that follow
    # must land at the start of the emptied file.
    with connect(port):
        wait_for(log, b"Carrier-Detect")
        before = open(log, "rb").read()
        subprocess.run([rotate, "-f", "-s", os.path.join(work, "logrotate.state"), conf],
                       check=True)
    wait_for(log, b"Carrier-Loss")
    stop_board(board)
    rotated = open(log + ".1", "rb").read()
    after = open(log, "rb").read()
    if not rotated.startswith(before):
        fail("the rotated log lost lines")
    if b"\0" in after or b"Started" in after \
            or b"Carrier-Loss" not in after or b"Terminated" not in after:
        fail("the log after rotation is not the board's new lines: %r" % after[:200])


def wait_for(path, text, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and text in open(path, "rb").read():
            return
        time.sleep(0.1)
    fail("%s never showed %r" % (path, text))


def main():
    build, case = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="varx-install-")
    try:
        result = globals()["case_" + case](build, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(result or 0)


if __name__ == "__main__":
    main()
