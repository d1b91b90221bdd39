"""A caller in a real browser: headless Chromium loads the board's page,
logs in, reads a message drawn with CP437 box characters, logs out, calls
again, finds a second tab told the line is busy, and closes the tab on line.

Usage: browser_call.py PORT INITIALS PASSWORD SCREENSHOT
Exits 0 when every step went as it should."""

import sys
import time

from PIL import Image

import cdp

# The message's box as the browser must show it.
BOX_TOP = "\u2554\u2550\u2550\u2550\u2550\u2557"
BOX_SIDE = "\u2551 Box \u2551"
MORE = "<[Enter], J, N, R, or S>"


class Failed(Exception):
    pass


def check(ok, what, page=None):
    if not ok:
        screen = page.screen() if page else ""
        raise Failed("%s\n--- the terminal ---\n%s" % (what, screen))
    print("ok: " + what, flush=True)


def at_room_prompt(page, seconds=30):
    """The Lobby's prompt is the last thing on the terminal, every More
    prompt on the way answered."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        lines = [line for line in page.screen().split("\n") if line.strip()]
        last = lines[-1] if lines else ""
        if MORE in last:
            page.type("\r")
        elif "Lobby>" in last:
            return True
        time.sleep(0.1)
    return False


def call_again_until_answered(page, seconds=40):
    """Calls again until the board answers: after a call the line rests a
    moment, and a caller meanwhile is told it is busy."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        page.click("#again")
        end = min(deadline, time.time() + 10)
        while time.time() < end and page.status() in ("calling", "connected"):
            if "your initials" in page.screen():
                return True
            time.sleep(0.1)
        time.sleep(0.5)
    return False


def not_blank(path):
    """The screenshot has the terminal's text in it, not one flat colour."""
    with Image.open(path) as picture:
        colours = picture.convert("RGB").getcolors(1 << 20) or []
    lit = sum(count for count, rgb in colours if sum(rgb) > 300)
    return len(colours) > 8 and lit > 500


def main():
    port, initials, password, screenshot = sys.argv[1:5]
    url = "http://127.0.0.1:%s/" % port
    browser = cdp.Browser()
    try:
        page = browser.open(url)
        check(page.wait_for("Welcome to", 30), "the welcome shows", page)
        check(page.wait_for("your initials"), "the first prompt shows", page)
        check(page.status() == "connected", "the status line says connected", page)

        page.focus()
        page.type("%s;%s\r" % (initials, password))
        check(page.wait_for("Welcome back", 30), "the login is taken", page)
        check(page.wait_for(BOX_TOP) and page.wait_for(BOX_SIDE),
              "the message's CP437 box shows as Unicode box drawing", page)
        page.screenshot(screenshot)
        check(not_blank(screenshot), "the screenshot is not blank")
        check(at_room_prompt(page), "the room prompt shows", page)

        page.type("T")
        check(page.wait_for("(Y/N)"), "Terminate asks", page)
        page.type("Y")
        check(page.wait_for("logged out"), "the caller is logged out", page)
        check(page.wait_status("ended"), "the board's hang-up ends the call in the page", page)

        page.click("#again")
        check(page.wait_for("your initials", 40), "call again reaches the board", page)
        check(page.status() == "connected", "the new call is connected", page)

        second = browser.open(url)
        check(second.wait_status("busy", 30), "a second tab is told the line is busy", second)
        check(second.wait_for("busy"), "the busy text shows in the second tab", second)

        page.close()
        check(call_again_until_answered(second),
              "after the first tab closed, the line takes the next call", second)
        second.close()
    except Failed as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    finally:
        browser.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
