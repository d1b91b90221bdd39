#!/usr/bin/env python3
"""The attack campaign in small, against a real board in a fresh home.

Fuzz run: N sessions of telnet option floods, random bytes, long lines and
key storms, each hanging up abruptly; after each a fresh caller dials and
must be welcomed. Reports the sessions run, crashes, the longest time a fresh
caller was kept out, and the board's RSS and open descriptors at the end
(after a login, so that the password hash's memory shows).

Kill run: N trials of posting messages (every other trial: registering
callers) while the board is killed with SIGKILL at a random moment; after
the restarts every acknowledged message must be found and every acknowledged
account must log in.

Usage: bench/attack_campaign.py [--varx PATH] [--sessions N] [--kills N]
Without --varx a release varx is built. The test command runs a short form.
"""
import argparse, os, random, shutil, signal, socket, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IAC, SB, SE, WILL, DO = 255, 250, 240, 251, 253


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Board:
    def __init__(self, varx, home, port):
        self.varx, self.home, self.port = varx, home, port
        self.proc = None

    def start(self, *args):
        log = open(os.path.join(self.home, "board.out"), "ab")
        self.proc = subprocess.Popen([self.varx, *args], cwd=self.home, stdin=subprocess.DEVNULL,
                                     stdout=log, stderr=subprocess.STDOUT)

    def alive(self):
        return self.proc.poll() is None

    def stop(self, sig=signal.SIGTERM):
        if self.alive():
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()

    def status(self, field):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return -1

    def descriptors(self):
        return len(os.listdir("/proc/%d/fd" % self.proc.pid))


class Caller:
    """A telnet caller: agrees to every option, strips commands from what it reads."""

    def __init__(self, port, timeout=30):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.data = b""
        self.closed = False

    def read(self, seconds):
        self.sock.settimeout(seconds)
        try:
            chunk = self.sock.recv(65536)
        except (socket.timeout, ConnectionError):
            return
        if not chunk:
            self.closed = True
            return
        out, i = bytearray(), 0
        while i < len(chunk):
            b = chunk[i]
            if b == IAC and i + 1 < len(chunk):
                cmd = chunk[i + 1]
                if cmd in (WILL, DO, 252, 254) and i + 2 < len(chunk):
                    i += 3
                    continue
                i += 2
                continue
            out.append(b)
            i += 1
        self.data += bytes(out)

    def wait_for(self, text, seconds=30, start=0):
        end = time.time() + seconds
        while text not in self.data[start:]:
            if self.closed or time.time() > end:
                return False
            self.read(min(0.2, max(0.01, end - time.time())))
        return True

    def send(self, data):
        try:
            self.sock.sendall(data)
        except OSError:
            self.closed = True

    def close(self):
        self.sock.close()


def make_home(port, keywords):
    home = tempfile.mkdtemp(prefix="varx-campaign-")
    shutil.copytree(os.path.join(ROOT, "home"), home, dirs_exist_ok=True)
    for name in ("room.dat", "hall.dat"):
        os.remove(os.path.join(home, name))
    with open(os.path.join(home, "ports.vrx"), "w") as f:
        f.write("#COM1 tcp 127.0.0.1:%d\n" % port)
    path = os.path.join(home, "config.vrx")
    lines = open(path, encoding="latin-1").read().split("\n")
    for key, value in keywords.items():
        lines = [key + " " + value if l.split()[:1] == [key] else l for l in lines]
    open(path, "w", encoding="latin-1").write("\n".join(lines))
    return home


def welcomed(port, limit=120):
    """Seconds until a fresh caller is welcomed (a busy line is dialled again)."""
    start = time.time()
    while time.time() - start < limit:
        try:
            c = Caller(port, 10)
        except OSError:
            time.sleep(0.2)
            continue
        ok = c.wait_for(b"Welcome to", 30)
        c.close()
        if ok:
            return time.time() - start
        time.sleep(0.2)
    return None


def attack(rng):
    kind = rng.choice(["options", "random", "long line", "key storm", "subnegotiation"])
    if kind == "options":
        data = bytes(b for _ in range(4000) for b in (IAC, rng.choice([WILL, DO, 252, 254]), rng.randrange(256)))
    elif kind == "random":
        data = bytes(rng.randrange(256) for _ in range(rng.choice([1000, 4096, 20000])))
    elif kind == "long line":
        data = b"A" * 20000 + b"\r"
    elif kind == "key storm":
        data = bytes(rng.choice(b"GNRSEKTP?.\r ") for _ in range(5000))
    else:
        data = bytes([IAC, SB, 24, 0]) + b"x" * 20000
    return kind, data


def fuzz_run(varx, sessions, rng):
    port = free_port()
    home = make_home(port, {"#FORCELOGIN": "0", "#ENTEROK": "1", "#READOK": "1"})
    board = Board(varx, home, port)
    board.start()
    crashes, longest = 0, 0.0
    try:
        first = welcomed(port)
        if first is None:
            print("the board never answered")
            return 1
        for n in range(sessions):
            kind, data = attack(rng)
            try:
                c = Caller(port, 10)
                c.wait_for(b"Lobby>", 20)
                for at in range(0, len(data), 4096):
                    c.send(data[at:at + 4096])
                c.close()
            except OSError:
                pass
            if not board.alive():
                crashes += 1
                board.start()
            kept_out = welcomed(port)
            if kept_out is None:
                print("session %d (%s): no fresh caller was welcomed within 120 s" % (n + 1, kind))
                return 1
            longest = max(longest, kept_out)
        # One real login: a registered account, so that a password is hashed.
        rss_before = board.status("VmRSS")
        login_rss = login_once(port)
        time.sleep(3)
        rss = board.status("VmRSS")
        print("fuzz: %d sessions, %d crashes, a fresh caller kept out at most %.1f s" %
              (sessions, crashes, longest))
        print("board at the end: RSS %d kB (%d kB before the login), %d open descriptors%s" %
              (rss, rss_before, board.descriptors(), "" if login_rss else " (the login failed)"))
        return 1 if crashes else 0
    finally:
        board.stop()
        shutil.rmtree(home, ignore_errors=True)


def login_once(port):
    """A login with a password the board does not know: it hashes the password exactly as a
    good login does (every login costs the same), without a registration first."""
    try:
        c = Caller(port, 10)
        if not c.wait_for(b"Lobby>", 20):
            return False
        c.send(b"L")
        c.wait_for(b"initials", 10)
        c.send(b"zz;not-a-password\r")
        c.wait_for(b"(Y/N)", 20)
        c.send(b"N")
        time.sleep(1)
        c.close()
        return True
    except OSError:
        return False


def post(c, text):
    """Posts one message; True once the board has said it is saved (the room prompt after Save)."""
    return steps(c, [(b"E", b"Use an empty line to end."), (text + b"\r\r", b"Entry command:"),
                     (b"S", b"Lobby>")])


def steps(c, pairs):
    """Sends each keys and waits for its reply; False at the first reply that does not come."""
    for keys, reply in pairs:
        mark = len(c.data)
        c.send(keys)
        if not c.wait_for(reply, 20, mark):
            return False
    return True


def to_room_prompt(c, mark, seconds=20):
    """Waits for the room prompt after `mark`, stopping any reading the board starts on its own
    (a new account is shown the messages it has not seen)."""
    end = time.time() + seconds
    while time.time() < end:
        if b"Lobby>" in c.data[mark:]:
            return True
        if c.data.endswith(b"<[Enter], J, N, R, or S> "):
            c.send(b"S")
        c.read(0.2)
    return False


def register(c, initials, password, name):
    """Registers a new account from the room prompt; True once the board has taken it (the room
    prompt after the last answer), and then logs it out again, staying on line."""
    if not steps(c, [(b"L", b"initials"), (b"%s;%s\r" % (initials, password), b"Enter as new user"),
                     (b"Y", b"Is this OK"), (b"Y", b"your 'nym"), (name + b"\r", b"(Y/N/A)[A]:")]):
        return False
    mark = len(c.data)
    c.send(b"Y")
    return to_room_prompt(c, mark) and steps(c, [(b".TS", b"Lobby>")])


def logs_in(c, initials, password):
    """Whether the account logs in (it is logged out again); a caller unknown to the board is
    asked to register, and declines."""
    if not steps(c, [(b"L", b"initials")]):
        return False
    mark = len(c.data)
    c.send(b"%s;%s\r" % (initials, password))
    end = time.time() + 20
    while time.time() < end:
        if b"Enter as new user" in c.data[mark:]:
            c.send(b"N")
            c.wait_for(b"Lobby>", 20, mark)
            return False
        if b"Lobby>" in c.data[mark:] or c.data.endswith(b"<[Enter], J, N, R, or S> "):
            return to_room_prompt(c, mark) and steps(c, [(b".TS", b"Lobby>")])
        c.read(0.2)
    return False


def kill_run(varx, trials, rng):
    port = free_port()
    # #MESSAGE_ROOM as high as it goes: with the sample's 25 a call stops
    # posting after 25 messages, and the kill would meet no write at all. A
    # ring and index large enough that no acknowledged message is pushed out.
    home = make_home(port, {"#FORCELOGIN": "0", "#ENTEROK": "1", "#READOK": "1",
                            "#MESSAGE_ROOM": "255", "#MESSAGEK": "4096", "#NMESSAGES": "20000"})
    board = Board(varx, home, port)
    acknowledged, accounts, lost = [], [], 0
    try:
        for trial in range(trials):
            board.start()
            if welcomed(port) is None:
                print("trial %d: the board did not come up" % (trial + 1))
                return 1
            c = Caller(port, 10)
            c.wait_for(b"Lobby>", 20)
            # Every other trial registers callers. The kill comes from a
            # timer while the writing goes on: a message is posted in well
            # under a millisecond here, a registration (two password hashes)
            # takes a tenth of a second or so. The sample's user log has 200
            # slots; registrations stop well before they would reuse one.
            registering = trial % 2 == 1 and len(accounts) < 120
            delay = rng.uniform(0.1, 1.2) if registering else rng.uniform(0.005, 0.06)
            killer = threading.Timer(delay, board.proc.kill)
            killer.start()
            n = 0
            while True:
                if registering:
                    account = (b"k%dn%d" % (trial, n), b"pass%d-%d" % (trial, n), b"Killed %d %d" % (trial, n))
                    if not register(c, *account):
                        break
                    accounts.append(account)
                else:
                    text = b"campaign-%d-%d" % (trial, n)
                    if not post(c, text):
                        break
                    acknowledged.append(text)
                n += 1
            killer.join()
            board.stop(signal.SIGKILL)
            c.close()
        board.start()
        if welcomed(port) is None:
            print("the board did not come up after the last kill")
            return 1
        c = Caller(port, 10)
        c.wait_for(b"Lobby>", 60)
        c.send(b"F")
        end = time.time() + 60 + 0.05 * len(acknowledged)
        while time.time() < end and not all(m in c.data for m in acknowledged):
            if b"<[Enter]" in c.data[-80:]:
                c.send(b"\r")
            c.read(0.5)
        lost = sum(1 for m in acknowledged if m not in c.data)
        c.wait_for(b"Lobby>", 20, len(c.data) - 200)
        missing = sum(1 for initials, password, _ in accounts if not logs_in(c, initials, password))
        c.close()
        print("kill -9: %d trials, %d messages acknowledged, %d found after the restarts, %d lost; "
              "%d registrations acknowledged, %d log in after the restarts, %d lost" %
              (trials, len(acknowledged), len(acknowledged) - lost, lost,
               len(accounts), len(accounts) - missing, missing))
        return 1 if lost or missing else 0
    finally:
        board.stop()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--varx")
    parser.add_argument("--sessions", type=int, default=200)
    parser.add_argument("--kills", type=int, default=20)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    varx = args.varx
    if not varx:
        subprocess.run(["cmake", "-S", ROOT, "-B", ROOT + "/build/release", "-DCMAKE_BUILD_TYPE=Release",
                        "-DVARX_TESTS=OFF", "-DVARX_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", ROOT + "/build/release", "-j%d" % os.cpu_count(),
                        "--target", "varx"], check=True, stdout=subprocess.DEVNULL)
        varx = ROOT + "/build/release/src/varx"
    rng = random.Random(args.seed)
    print("seed %d" % args.seed)
    status = fuzz_run(varx, args.sessions, rng)
    status |= kill_run(varx, args.kills, rng)
    sys.exit(status)


if __name__ == "__main__":
    main()
