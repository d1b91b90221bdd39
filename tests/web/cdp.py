"""Headless Chromium for the web page's tests, driven through the DevTools
protocol over its WebSocket (python3-websocket)."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket


class Browser:
    """One headless Chromium with an empty profile of its own."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="varx-chromium-")
        args = [
            shutil.which("chromium") or "chromium",
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--user-data-dir=" + self.profile,
            "--remote-debugging-port=0", "--window-size=1000,700",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port = self._devtools_port()
        with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port) as answer:
            url = json.load(answer)["webSocketDebuggerUrl"]
        self.socket = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def _devtools_port(self):
        path = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start, status %d" % self.process.returncode)
            try:
                with open(path) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except OSError:
                pass
            time.sleep(0.1)
        raise RuntimeError("chromium did not open its DevTools port")

    def command(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def open(self, url):
        target = self.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.command("Target.attachToTarget",
                               {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.command("Page.enable")
        page.command("Page.navigate", {"url": url})
        return page

    def close(self):
        try:
            self.command("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def command(self, method, params=None):
        return self.browser.command(method, params, self.session)

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate",
                              {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def screen(self):
        """The terminal's lines, read from its buffer."""
        lines = self.evaluate("window.varxPage ? varxPage.screen() : null")
        return "\n".join(lines) if lines else ""

    def status(self):
        return self.evaluate("window.varxPage ? varxPage.status() : ''") or ""

    def wait_for(self, text, seconds=20):
        """True once `text` shows on the terminal."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if text in self.screen():
                return True
            time.sleep(0.05)
        return False

    def wait_status(self, status, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.status() == status:
                return True
            time.sleep(0.05)
        return False

    def focus(self):
        self.command("Page.bringToFront")
        self.evaluate("document.querySelector('.xterm-helper-textarea').focus()")

    # Keys that are not characters, with their virtual key codes.
    SPECIAL = {"\r": ("Enter", 13), "\x1b": ("Escape", 27), "\x7f": ("Backspace", 8)}

    def type(self, keys):
        """Types `keys` as key presses; "\\r" is Enter, "\\x1b" ESC,
        "\\x7f" Backspace."""
        for key in keys:
            if key in self.SPECIAL:
                name, code = self.SPECIAL[key]
                down = {"type": "rawKeyDown", "key": name, "code": name,
                        "windowsVirtualKeyCode": code}
                if key == "\r":
                    down = dict(down, type="keyDown", text="\r")
            else:
                down = {"type": "keyDown", "key": key, "text": key, "unmodifiedText": key,
                        "windowsVirtualKeyCode": ord(key.upper()) if key.isalnum() else 0}
            self.command("Input.dispatchKeyEvent", down)
            self.command("Input.dispatchKeyEvent", {"type": "keyUp", "key": down["key"]})

    def click(self, selector):
        self.evaluate("document.querySelector(%s).click()" % json.dumps(selector))

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.browser.command("Target.closeTarget", {"targetId": self.target})
