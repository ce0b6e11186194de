#!/usr/bin/env python3
"""What a screen reader learns about the windows, read through AT-SPI.

Starts the program under its own Xvfb and D-Bus session (so it needs no
display and no desktop), walks the accessibility tree of the main window,
prints the role, name and description of every control, then opens the
About window through its button's accessible action and does the same there.
Fails when a control of a layout has no accessible name (or, for anything
that is not a plain label, no description), when the tree does not follow
the layout, or when a tab's name is not its page's caption.

    atspi_names.py PROGRAM MAIN_UI [ABOUT_UI]

Run from the folder that holds data.xls and data2.xls. Needs Debian's
at-spi2-core, python3-pyatspi, dbus-daemon, xvfb and xauth.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

INSIDE = "VELMARIS_ATSPI_SESSION"
CONNECT_SECONDS = 15.0

# Layout class -> the AT-SPI roles Qt gives it.
ROLES = {
    "QLineEdit": {"text"},
    "QPushButton": {"push button"},
    "QCheckBox": {"check box"},
    "QLabel": {"label"},
    "TableGrid": {"table"},
    "PictureBox": {"image"},
    "PageControl": {"filler", "page tab list"},
    "QWidget": {"filler", "panel"},
    "QStackedWidget": {"layered pane"},
    "QDialog": {"dialog"},
}
# Labels speak their own text, and the page stack only groups the pages;
# everything else also needs a description.
NAME_ONLY = {"QLabel", "QStackedWidget"}


class Widget:
    def __init__(self, element, depth):
        self.cls = element.get("class")
        self.name = element.get("name")
        self.depth = depth
        title = element.find("attribute[@name='title']/string")
        self.title = title.text if title is not None else None
        self.children = [Widget(c, depth + 1) for c in element.findall("widget")]


def load_layout(path):
    root = ET.parse(path).getroot().find("widget")
    return Widget(root, 0)


def reexec_inside_session():
    missing = [t for t in ("dbus-run-session", "xvfb-run") if not shutil.which(t)]
    if missing:
        sys.exit("atspi_names: missing " + ", ".join(missing) + " (scripts/setup installs them)")
    # A runtime folder of its own: the accessibility bus launcher puts its
    # socket there, and another session's launcher (another test running at
    # the same time) would otherwise take over the same path.
    with tempfile.TemporaryDirectory(prefix="velmaris-atspi-") as runtime:
        env = dict(os.environ, **{INSIDE: "1"}, XDG_RUNTIME_DIR=runtime)
        command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -dpi 96",
                   sys.executable, os.path.abspath(__file__)] + sys.argv[1:]
        # The accessibility bus launcher and registry are started by the D-Bus
        # session on first use and end with it.
        code = subprocess.call(command, env=env)
    sys.exit(code)


def wait_for(what, probe, deadline):
    """Polls probe() until it gives something truthy; the AT-SPI registry and
    the program's bridge come up within a second or two."""
    last_error = None
    while time.monotonic() < deadline:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # the registry may not answer yet
            last_error = error
        time.sleep(0.1)
    raise SystemExit(f"atspi_names: no {what} within {CONNECT_SECONDS:.0f} s"
                     + (f" (last error: {last_error})" if last_error else ""))


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


class Check:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)
        print("  !! " + text)

    def report(self, widget, node):
        role, name, desc = node.getRoleName(), node.name or "", node.description or ""
        line = f"{'  ' * widget.depth}{widget.name:<16} {role:<14} {name!r}"
        if desc:
            line += f" — {desc!r}"
        print(line)
        expected = {"frame"} if widget.depth == 0 and widget.cls == "QWidget" else ROLES.get(widget.cls, {role})
        if role not in expected:
            self.fail(f"{widget.name}: role {role!r}, expected one of {sorted(expected)}")
        if not name.strip():
            self.fail(f"{widget.name}: no accessible name")
        if widget.cls not in NAME_ONLY and not desc.strip():
            self.fail(f"{widget.name}: no accessible description")

    def match(self, widget, node):
        """Checks `widget` and its layout children against `node` and its
        accessibility children. Qt lists a widget's children in creation
        order, which is the layout's order, so they pair up one to one."""
        self.report(widget, node)
        if widget.cls == "PageControl":
            self.match_pages(widget, node)
            return
        if widget.cls in ("TableGrid",):
            return  # its children are the cells
        nodes = children(node)
        if len(nodes) != len(widget.children):
            self.fail(f"{widget.name}: {len(nodes)} accessible children, "
                      f"the layout has {len(widget.children)}")
            return
        for child, child_node in zip(widget.children, nodes):
            self.match(child, child_node)

    def match_pages(self, widget, node):
        parts = {n.getRoleName(): n for n in children(node)}
        stack, strip = parts.get("layered pane"), parts.get("page tab list")
        if stack is None or strip is None:
            self.fail(f"{widget.name}: no page stack or tab strip among {sorted(parts)}")
            return
        self.report(Widget(ET.Element("widget", {"class": "QStackedWidget", "name": "(pages)"}),
                           widget.depth + 1), stack)
        pages = children(stack)
        if len(pages) != len(widget.children):
            self.fail(f"{widget.name}: {len(pages)} pages, the layout has {len(widget.children)}")
            return
        for page, page_node in zip(widget.children, pages):
            self.match(page, page_node)
        print(f"{'  ' * (widget.depth + 1)}{'(tabs)':<16} {strip.getRoleName():<14} {strip.name!r}")
        tabs = [t for t in children(strip) if t.getRoleName() == "page tab"]
        captions = [p.title for p in widget.children]
        for tab in tabs:
            print(f"{'  ' * (widget.depth + 2)}{'':<16} {tab.getRoleName():<14} {tab.name!r}")
        if [t.name for t in tabs] != captions:
            self.fail(f"{widget.name}: tabs {[t.name for t in tabs]}, captions {captions}")
        for extra in children(strip):
            if extra.getRoleName() != "page tab" and not (extra.name or "").strip():
                self.fail(f"{widget.name}: an unnamed {extra.getRoleName()} in the tab strip")


def top_window(app, role, deadline):
    def probe():
        for node in children(app):
            if node is not None and node.getRoleName() == role and node.childCount:
                return node
        return None
    return wait_for(f"{role} of the program", probe, deadline)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def run_inside(program, main_ui, about_ui):
    import pyatspi  # only inside the session: it connects on import

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env)
    check = Check()
    try:
        deadline = time.monotonic() + CONNECT_SECONDS

        def find_app():
            for app in children(pyatspi.Registry.getDesktop(0)):
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        app = wait_for("accessible application", find_app, deadline)
        layout = load_layout(main_ui)
        window = top_window(app, "frame", deadline)
        print(f"Main window ({main_ui}):")
        check.match(layout, window)

        if about_ui:
            button = next((n for n in children(window) if n.name == "За програмата"), None)
            if button is None:
                check.fail("no button 'За програмата' to open the About window")
            else:
                press(button)
                dialog = top_window(app, "dialog", time.monotonic() + CONNECT_SECONDS)
                print(f"About window ({about_ui}):")
                check.match(load_layout(about_ui), dialog)
                close = next((n for n in children(dialog) if n.name == "Затвори"), None)
                if close is not None:
                    press(close)
    finally:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    if check.failures:
        print(f"FAILED: {len(check.failures)} problem(s)")
        for failure in check.failures:
            print("  " + failure)
        return 1
    print("OK: every control has an accessible name")
    return 0


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    if not os.environ.get(INSIDE):
        reexec_inside_session()
    program, main_ui = sys.argv[1], sys.argv[2]
    about_ui = sys.argv[3] if len(sys.argv) == 4 else None
    sys.exit(run_inside(program, main_ui, about_ui))


if __name__ == "__main__":
    main()
