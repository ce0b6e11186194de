#!/usr/bin/env python3
"""The program on a real X desktop: real key events and a real window manager.

Starts its own Xvfb, an Openbox window manager and a D-Bus session, runs the
program, types with xdotool (XTEST: key events with the native key data a
keyboard gives, unlike synthesised Qt events) and reads what the program
shows through AT-SPI. Checks:

  * the framed main window is centred in the work area from its first
    showing, and so is the About window at its first and second opening;
  * Tab visits "За програмата", "Изход", the tab strip, the first page's
    controls in their order, "Отгоре", and wraps;
  * Enter in an edit box runs the page's calculation;
  * Ctrl+Tab and Ctrl+Shift+Tab change the page and wrap, from an edit box,
    a button in a page and the tab strip; Esc changes nothing;
  * the About window, the error box and the exit question offer no minimise
    or maximise, and asking the window manager to minimise the About window
    does not take the main window with it;
  * the exit question's N key leaves the program running, its Y key ends it
    with exit code 0;
  * at 2x scaling on a 1280 x 900 screen, where the framed window is taller
    than the work area, its title bar is at the top of the work area.

    x11_desktop.py PROGRAM MAIN_UI [SCREEN_GRAB]

With SCREEN_GRAB (the screen_grab tool built next to the tests) and
VELMARIS_SCREENSHOT_DIR set, the whole screen is saved there with the About
window open (desktop-about.png) and in the 2x run
(desktop-scale2-1280x900.png).

Run from the folder that holds data.xls and data2.xls. Needs Xvfb, openbox,
xdotool, xprop (x11-utils), dbus-daemon, at-spi2-core and python3-pyatspi;
exits with 77 (skipped) and says what is missing when one is absent.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

INSIDE = "VELMARIS_X11_SESSION"
SKIP = 77
WAIT = 10.0  # seconds for anything to happen; most take a few milliseconds

TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "dbus-run-session")


class Failure(Exception):
    pass


def wait_for(what, probe, seconds=WAIT):
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            found = probe()
            if found:
                return found
            last = found
        except Failure:
            raise
        except Exception as error:  # the bus or the window may not answer yet
            last = error
        time.sleep(0.02)
    raise Failure(f"{what}: not within {seconds:.0f} s (last seen: {last!r})")


# ---- the X server and the window manager ----------------------------------

class Desktop:
    """An Xvfb screen with Openbox managing it."""

    def __init__(self, size):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-dpi", "96",
             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The server reports its number once it listens; on a loaded machine a
        # client can still be turned away for a moment, so ask it first. It
        # must not reset when that first client leaves (Xvfb's default): a
        # client connecting during the reset is turned away.
        try:
            wait_for("the X server answering", lambda: subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                capture_output=True).returncode == 0, 30)
        except BaseException:
            self.server.kill()
            self.server.wait()
            raise
        self.wm_log = tempfile.TemporaryFile(mode="w+")
        self.wm = None
        starts = 0

        def managing():
            # Openbox turned away by a busy server is started again, twice at most.
            nonlocal starts
            if self.wm is None or (self.wm.poll() is not None and starts < 3):
                starts += 1
                self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                           stdout=self.wm_log, stderr=self.wm_log)
            if self.wm.poll() is not None:
                self.wm_log.seek(0)
                raise Failure(f"openbox ended with {self.wm.returncode}: {self.wm_log.read().strip()}")
            return "window id" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK")
        try:
            # Openbox reads its fonts and theme first: slow on a busy machine.
            wait_for("Openbox managing the screen", managing, 60)
        except BaseException:
            self.close()
            raise

    def xprop(self, *args):
        return subprocess.run(["xprop", *args], env=self.env, capture_output=True,
                              text=True).stdout

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def numbers(self, window, prop):
        out = self.xprop("-id", str(window), prop) if window else self.xprop("-root", prop)
        return [int(n) for n in re.findall(r"-?\d+", out.partition("=")[2])]

    def work_area(self):
        x, y, w, h = self.numbers(None, "_NET_WORKAREA")[:4]
        return x, y, w, h

    def frame(self, window):
        """The framed window's rectangle: the client's place and size widened by
        the frame extents the window manager reports."""
        info = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, check=True,
                              capture_output=True, text=True).stdout
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        w = int(re.search(r"Width:\s+(\d+)", info).group(1))
        h = int(re.search(r"Height:\s+(\d+)", info).group(1))
        extents = self.numbers(window, "_NET_FRAME_EXTENTS")
        if len(extents) != 4:
            raise Failure(f"window {window}: no _NET_FRAME_EXTENTS")
        left, right, top, bottom = extents
        return x - left, y - top, w + left + right, h + top + bottom

    def shown(self, title):
        """The id of the shown window captioned `title`, or None."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                             env=self.env, capture_output=True, text=True).stdout.split()
        return int(out[0]) if out else None

    def window(self, title):
        return wait_for(f"window {title!r} mapped", lambda: self.shown(title))

    def gone(self, title):
        wait_for(f"window {title!r} gone", lambda: self.shown(title) is None)

    def allowed(self, window):
        out = self.xprop("-id", str(window), "_NET_WM_ALLOWED_ACTIONS")
        return set(re.findall(r"_NET_WM_ACTION_\w+", out))

    def state(self, window):
        return set(re.findall(r"_NET_WM_STATE_\w+", self.xprop("-id", str(window), "_NET_WM_STATE")))

    def close(self):
        for process in (self.wm, self.server):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


# ---- what the program shows, read through AT-SPI ----------------------------

def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


class Program:
    def __init__(self, desktop, program, extra_env=None, accessible=True):
        import pyatspi
        self.pyatspi = pyatspi
        self.desktop = desktop
        env = dict(desktop.env, QT_QPA_PLATFORM="xcb", **(extra_env or {}))
        if accessible:
            env.update(QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([program], env=env)
        self.app = None
        if accessible:
            try:
                self.app = wait_for("the program on the accessibility bus", self._find_app)
            except BaseException:
                self.end()
                raise

    def _find_app(self):
        for app in children(self.pyatspi.Registry.getDesktop(0)):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def walk(self, node):
        yield node
        if node.getRoleName() == "table":
            return  # its children are the cells
        for child in children(node):
            if child is not None:
                yield from self.walk(child)

    def focused(self):
        """The accessible name of the control with the keyboard focus (the
        page tab list when the tab strip has it)."""
        for top in children(self.app):
            if top is None:
                continue
            for node in self.walk(top):
                state = node.getState()
                if state.contains(self.pyatspi.STATE_FOCUSED) and node.getRoleName() != "page tab":
                    if node.getRoleName() in ("frame", "dialog"):
                        continue
                    return node.name
        return None

    def find(self, name, role=None, top=None):
        tops = [top] if top else [t for t in children(self.app) if t is not None]
        for t in tops:
            for node in self.walk(t):
                if node.name == name and (role is None or node.getRoleName() == role):
                    return node
        return None

    def current_page(self):
        strip = self.find("Страници", "page tab list")
        for i, tab in enumerate(children(strip)):
            if tab.getRoleName() == "page tab" and tab.getState().contains(self.pyatspi.STATE_SELECTED):
                return i
        return None

    def text(self, node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# ---- the checks --------------------------------------------------------------

class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, what, condition, detail=""):
        print(("  ok  " if condition else "  !!  ") + what + (f" ({detail})" if detail else ""))
        if not condition:
            self.failures.append(what + (f": {detail}" if detail else ""))


def centred(frame, area):
    fx, fy, fw, fh = frame
    ax, ay, aw, ah = area
    return abs((fx + fw / 2) - (ax + aw / 2)) <= 1 and abs((fy + fh / 2) - (ay + ah / 2)) <= 1


def layout_names(main_ui):
    """objectName -> accessible name, from the window layout."""
    names = {}
    for widget in ET.parse(main_ui).getroot().iter("widget"):
        prop = widget.find("property[@name='accessibleName']/string")
        if prop is not None:
            names[widget.get("name")] = prop.text
    return names


def save_screen(desktop, grab, name):
    folder = os.environ.get("VELMARIS_SCREENSHOT_DIR")
    if grab and folder:
        path = os.path.join(folder, name)
        subprocess.run([grab, path], env=dict(desktop.env, QT_QPA_PLATFORM="xcb"), check=True)
        print(f"  saved {path}")


def keys_and_windows(program, main_ui, check, grab=None):
    names = layout_names(main_ui)
    desktop = Desktop("1280x1024")
    app = None
    try:
        app = Program(desktop, program)
        main = desktop.window("Велмарис+")
        wait_for("the main window active", lambda: int(desktop.xdotool("getactivewindow")) == main)
        # The frame is known once the window manager has framed the window.
        area = desktop.work_area()
        frame = desktop.frame(main)
        check.expect("main window: the framed window is centred in the work area at its first showing",
                     centred(frame, area), f"frame {frame}, work area {area}")

        def key(*keys):
            desktop.xdotool("key", "--clearmodifiers", *keys)

        def soon(what, probe, seen):
            """Checks that probe() comes true within 3 s; `seen` says what
            there was instead."""
            try:
                wait_for(what, probe, 3)
                check.expect(what, True)
            except Failure:
                check.expect(what, False, seen())

        def focus_is(name, what):
            soon(what, lambda: app.focused() == name,
                 lambda: f"focus on {app.focused()!r}, expected {name!r}")

        def page_is(index, what):
            soon(what, lambda: app.current_page() == index,
                 lambda: f"page {app.current_page()}, expected {index}")

        def tab_to(name):
            """Tabs on until `name` has the focus (a full round at most)."""
            for _ in range(len(order) + 2):
                if app.focused() == name:
                    return
                key("Tab")
                time.sleep(0.05)
            raise Failure(f"Tab never reaches {name!r}")

        # Tab order: the three controls below the pages, the strip, page 1.
        order = ["BitBtn10", "BitBtn11", None, "y1_Edit", "y4_Edit", "y2_Edit", "out1_Edit",
                 "y3_Edit", "y5_Edit", "Run1_BitBtn", "CheckBox3", "BitBtn10"]
        for control in order:
            key("Tab")
            name = names[control] if control else "Страници"
            focus_is(name, f"Tab reaches {control or 'the tab strip'}")

        # Enter in an edit box runs the page's calculation.
        out1 = app.find(names["out1_Edit"], "text")
        key("shift+Tab")  # Отгоре
        for _ in range(6):
            key("shift+Tab")  # back to y4_Edit
        focus_is(names["y4_Edit"], "Shift+Tab goes back through the page")
        key("Return")
        soon("Enter in an edit box runs the page's calculation", lambda: app.text(out1) == "10",
             lambda: f"out1_Edit reads {app.text(out1)!r}")

        # Ctrl+Tab and Ctrl+Shift+Tab, from an edit box: wrap both ways.
        key("ctrl+shift+Tab")
        page_is(11, "Ctrl+Shift+Tab from an edit box wraps to the last page")
        key("ctrl+Tab")
        page_is(0, "Ctrl+Tab from the last page wraps to the first")
        # ... from a button inside a page, and from the tab strip.
        tab_to(names["Run1_BitBtn"])
        key("ctrl+Tab")
        page_is(1, "Ctrl+Tab from a button in a page shows the next page")
        key("ctrl+shift+Tab")
        page_is(0, "Ctrl+Shift+Tab shows the previous page")
        tab_to("Страници")
        for keys, expected in (("ctrl+shift+Tab", 11), ("ctrl+shift+Tab", 10), ("ctrl+Tab", 11),
                               ("ctrl+Tab", 0), ("ctrl+Tab", 1), ("ctrl+shift+Tab", 0)):
            key(keys)
            page_is(expected, f"{keys} on the tab strip shows page {expected + 1}")

        # Esc changes nothing.
        before = (app.current_page(), app.focused(), app.text(out1))
        key("Escape")
        time.sleep(0.2)
        after = (app.current_page(), app.focused(), app.text(out1))
        check.expect("Esc changes neither the page, the focus nor a text", before == after,
                     f"{before} -> {after}")

        # The About window: centred at every opening, no minimise or maximise,
        # and the window manager's minimise does not take the main window.
        tab_to(names["BitBtn10"])
        placements = []
        for opening in (1, 2):
            key("Return")
            about = desktop.window("За програмата")
            frame = wait_for("About framed", lambda: desktop.frame(about))
            placements.append(frame)
            check.expect(f"About window: framed and centred at opening {opening}",
                         centred(frame, area), f"frame {frame}, work area {area}")
            allowed = desktop.allowed(about)
            # Openbox still lists minimise and close whatever the window asks
            # for; maximise and resize it drops for a window of fixed size.
            check.expect(f"About window cannot be maximised or resized (opening {opening})",
                         not allowed & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE",
                                        "_NET_WM_ACTION_MAXIMIZE_VERT"},
                         " ".join(sorted(allowed)))
            if opening == 1:
                save_screen(desktop, grab, "desktop-about.png")
                desktop.xdotool("windowminimize", str(about))
                for window, what in ((main, "the main window"), (about, "the About window")):
                    soon(f"minimising the About window leaves {what} shown",
                         lambda: "_NET_WM_STATE_HIDDEN" not in desktop.state(window),
                         lambda: " ".join(sorted(desktop.state(window))))
                desktop.xdotool("windowmove", str(about), "10", "10")
                time.sleep(0.2)
            focus_is("Затвори", "the About window's focus is on 'Затвори'")
            key("Return")
            desktop.gone("За програмата")
        check.expect("About window: the same place at both openings (moved in between)",
                     placements[0] == placements[1], f"{placements}")

        # The error box: no minimise or maximise.
        tab_to(names["y1_Edit"])
        key("ctrl+a")
        desktop.xdotool("type", "x")
        key("Return")
        error = desktop.window(os.path.basename(program).split(".")[0].capitalize())
        allowed = desktop.allowed(error)
        check.expect("error box cannot be maximised",
                     not allowed & {"_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"}, " ".join(sorted(allowed)))
        key("Return")
        focus_is(names["y1_Edit"], "after the error box the focus is back in y1_Edit")
        key("ctrl+a")
        desktop.xdotool("type", "10")

        # The exit question: N keeps the program, Y ends it with 0.
        tab_to(names["BitBtn11"])
        key("Return")
        question = desktop.window("Confirm")
        allowed = desktop.allowed(question)
        check.expect("exit question cannot be maximised",
                     not allowed & {"_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"}, " ".join(sorted(allowed)))
        desktop.xdotool("windowminimize", str(question))
        soon("minimising the exit question leaves the main window shown",
             lambda: "_NET_WM_STATE_HIDDEN" not in desktop.state(main),
             lambda: " ".join(sorted(desktop.state(main))))
        wait_for("the question active", lambda: int(desktop.xdotool("getactivewindow")) == question, 3)
        key("n")
        desktop.gone("Confirm")
        time.sleep(0.2)
        check.expect("N answers No: the program goes on", app.process.poll() is None)
        key("Return")
        desktop.window("Confirm")
        key("y")
        try:
            code = app.process.wait(timeout=WAIT)
            check.expect("Y answers Yes: the program ends with exit code 0", code == 0, f"code {code}")
        except subprocess.TimeoutExpired:
            check.expect("Y answers Yes: the program ends", False, "still running")
    finally:
        if app:
            app.end()
        desktop.close()


def scaled_on_a_small_screen(program, check, grab=None):
    desktop = Desktop("1280x900")
    app = None
    try:
        app = Program(desktop, program, {"QT_SCALE_FACTOR": "2"}, accessible=False)
        main = desktop.window("Велмарис+")
        area = desktop.work_area()
        frame = wait_for("main window framed", lambda: desktop.frame(main))
        fx, fy, fw, fh = frame
        ax, ay, aw, ah = area
        check.expect("2x on 1280 x 900: the framed window is taller than the work area", fh > ah,
                     f"frame {frame}, work area {area}")
        check.expect("2x on 1280 x 900: its title bar is at the top of the work area", fy == ay,
                     f"frame top {fy}, work area top {ay}")
        check.expect("2x on 1280 x 900: centred across", abs((fx + fw / 2) - (ax + aw / 2)) <= 1,
                     f"frame {frame}")
        if grab and os.environ.get("VELMARIS_SCREENSHOT_DIR"):
            time.sleep(1.5)  # the splash gone
            save_screen(desktop, grab, "desktop-scale2-1280x900.png")
    finally:
        if app:
            app.end()
        desktop.close()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    missing = [t for t in TOOLS if not shutil.which(t)]
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None:  # it connects to the bus on import
        missing.append("python3-pyatspi")
    if missing:
        print("SKIP: missing " + ", ".join(missing) + " (scripts/setup installs them)")
        sys.exit(SKIP)
    if not os.environ.get(INSIDE):
        # A runtime folder of its own: the accessibility bus launcher puts its
        # socket there, where another session's launcher would take it over.
        with tempfile.TemporaryDirectory(prefix="velmaris-x11-") as runtime:
            env = dict(os.environ, **{INSIDE: "1"}, XDG_RUNTIME_DIR=runtime)
            env.pop("DISPLAY", None)
            code = subprocess.call(["dbus-run-session", "--", sys.executable,
                                    os.path.abspath(__file__)] + sys.argv[1:], env=env)
        sys.exit(code)
    program, main_ui = os.path.abspath(sys.argv[1]), sys.argv[2]
    grab = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    check = Checks()
    try:
        print("Keys and windows (Xvfb 1280 x 1024, Openbox):")
        keys_and_windows(program, main_ui, check, grab)
        print("At 2x scaling (Xvfb 1280 x 900, Openbox):")
        scaled_on_a_small_screen(program, check, grab)
    except Failure as failure:
        check.expect("the run went through", False, str(failure))
    if check.failures:
        print(f"FAILED: {len(check.failures)} check(s)")
        for failure in check.failures:
            print("  " + failure)
        sys.exit(1)
    print("OK")


if __name__ == "__main__":
    main()
