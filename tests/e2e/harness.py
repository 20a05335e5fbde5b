"""A desktop for end-to-end tests: a virtual X server with a window manager and an
accessibility bus, the real Vexa executable on it, real input through xdotool and reading
through the AT-SPI tree that Qt's accessibility bridge publishes.

Every wait is a poll with a deadline; every process started here runs in a session of its
own and is ended by its process-group id, also when a test fails.
"""

import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import tty

# Upper bounds only: a slow machine (a sanitizer build, two busy cores) waits longer, never fails
# sooner than these.
DEFAULT_TIMEOUT = 20.0
COMMAND_TIMEOUT = 15.0
POLL_INTERVAL = 0.05

REQUIRED_PROGRAMS = ["Xvfb", "openbox", "xdotool", "xprop", "xmessage", "setxkbmap", "dbus-send",
                     "import", "convert", "setpriv"]
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Started through this, a process is killed by the kernel when the test process dies, however it
# dies: nothing outlives a run that was itself killed.
DIE_WITH_US = ["setpriv", "--pdeathsig", "KILL", "--"]


class Timeout(AssertionError):
    pass


def wait_for(condition, what, timeout=DEFAULT_TIMEOUT):
    """Polls `condition` until it returns a true value, which is returned. Errors raised while the
    program changes under the reader (an object gone stale) count as "not yet"."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
        except Exception as error:  # noqa: BLE001 - reported if the deadline passes
            value, last_error = None, error
        if value:
            return value
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise Timeout(f"gave up after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL_INTERVAL)


def run(args, env=None, timeout=COMMAND_TIMEOUT, stdin=None):
    completed = subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True,
                               input=stdin)
    if completed.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({completed.returncode}): {completed.stderr.strip()}")
    return completed.stdout


def end_group(process, grace=5.0):
    """Ends a process started with start_new_session=True, and everything it started."""
    if process is None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        if process.poll() is not None:
            break
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            continue
    # Children that outlived the leader still carry its group id.
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Desktop:
    """Xvfb, openbox and the accessibility bus, for the whole run. With the bus it must run inside
    a private session bus (dbus-run-session), which is why the entry point re-executes itself
    there; programs that publish no AT-SPI tree (Wine's) are tested without it."""

    def __init__(self, accessibility=True):
        self.accessibility = accessibility
        self.processes = []
        self.selection_owners = []  # they end when another client takes the selection
        self.scratch = tempfile.mkdtemp(prefix="vexa-e2e-")
        self.env = None
        self.display = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, args, env):
        log = open(os.path.join(self.scratch, os.path.basename(args[0]) + ".log"), "wb")
        process = subprocess.Popen(DIE_WITH_US + args, env=env, stdout=log,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   start_new_session=True)
        log.close()
        self.processes.append(process)
        return process

    def _start(self):
        missing = [p for p in REQUIRED_PROGRAMS if shutil.which(p) is None]
        if self.accessibility and not os.access(BUS_LAUNCHER, os.X_OK):
            missing.append(BUS_LAUNCHER)
        if missing:
            raise RuntimeError("missing programs (scripts/install-deps.sh installs them): "
                               + ", ".join(missing))
        if self.accessibility and "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            raise RuntimeError("no session bus: run inside dbus-run-session")

        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(self.scratch, "config"),
                   LC_ALL="C.UTF-8")
        env.pop("WAYLAND_DISPLAY", None)

        # The server picks a free display itself, as other X servers may run on this machine, or
        # takes the number VEXA_X_DISPLAY gives, for runs side by side that share out their
        # numbers. Either way it tells the number once it listens. A wide screen lets the window
        # manager place new windows beside the others, not over them.
        chosen = os.environ.get("VEXA_X_DISPLAY", "").lstrip(":")
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            DIE_WITH_US + ["Xvfb"] + ([":" + chosen] if chosen else [])
            + ["-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
               "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            stdin=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(server)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        os.set_blocking(read_end, False)
        while not number.endswith(b"\n"):
            if server.poll() is not None or time.monotonic() > deadline:
                os.close(read_end)
                raise RuntimeError("Xvfb did not start" + (f" on display :{chosen}" if chosen else ""))
            try:
                chunk = os.read(read_end, 16)
            except BlockingIOError:
                chunk = b""
            if chunk:
                number += chunk
            else:
                time.sleep(POLL_INTERVAL)
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        env["DISPLAY"] = self.display
        self.env = env

        if self.accessibility:
            self._spawn([BUS_LAUNCHER, "--launch-immediately"], env)
            wait_for(lambda: "boolean true" in run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                 "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"], env),
                "the accessibility bus")

        # Without a window manager windows are never activated and typed keys go nowhere.
        window_manager = self._spawn(["openbox"], env)
        wait_for(lambda: window_manager.poll() is None and "window id" in run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env), "openbox to manage the screen")

        if self.accessibility:
            # The reader connects to the accessibility bus when it is first imported.
            os.environ.update(DISPLAY=self.display, XDG_RUNTIME_DIR=runtime)
            import pyatspi  # noqa: F401

    def check_alive(self):
        for process in self.processes:
            if process.poll() is not None:
                name = process.args[len(DIE_WITH_US)]
                raise RuntimeError(f"{name} has ended ({process.returncode})")

    def close(self):
        for process in self.selection_owners + list(reversed(self.processes)):
            end_group(process)
        self.selection_owners.clear()
        self.processes.clear()
        shutil.rmtree(self.scratch, ignore_errors=True)

    # Input -------------------------------------------------------------------------------------

    def xdotool(self, *args, stdin=None):
        return run(["xdotool", *args], self.env, stdin=stdin)

    # No --sync on mousemove: it waits for a motion that never comes when the pointer is there
    # already. The server handles the warp before the button event anyway.
    def click(self, point, button=1):
        self.xdotool("mousemove", str(point[0]), str(point[1]), "click", str(button))

    def press(self, point, button=1):
        self.xdotool("mousemove", str(point[0]), str(point[1]), "mousedown", str(button))

    def release(self, button=1):
        self.xdotool("mouseup", str(button))

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def hold(self, key, seconds):
        """Holds a key down for a while, long enough for the X server to repeat it."""
        self.xdotool("keydown", "--clearmodifiers", key)
        try:
            time.sleep(seconds)
        finally:
            self.xdotool("keyup", key)

    def type(self, text):
        if text:
            # From standard input, so that text starting with "-" is not taken for an option.
            self.xdotool("type", "--delay", "40", "--file", "-", stdin=text)

    @contextlib.contextmanager
    def keyboard_layout(self, layout, variant=""):
        """The X keyboard layout of a user of that language, for the duration of a with-block."""
        run(["setxkbmap", "-layout", layout, "-variant", variant], self.env)
        try:
            yield
        finally:
            run(["setxkbmap", "-layout", "us", "-variant", ""], self.env)

    def set_clipboard(self, text, selection="clipboard", target=None):
        """Owns the selection with text, as a copy in another program does; with a target such
        as text/html, offers the text under that type only."""
        # xclip stays to serve the selection until another client takes it; it ends with us.
        typed = ["-target", target] if target else []
        process = subprocess.Popen(DIE_WITH_US + ["xclip", "-selection", selection, "-quiet"]
                                   + typed, env=self.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.selection_owners.append(process)
        process.stdin.write(text.encode())
        process.stdin.close()
        wait_for(lambda: run(["xclip", "-selection", selection, "-o"] + typed, self.env) == text,
                 f"the {selection} selection to hold {text[:40]!r}")
        return process

    def disown_selection(self, selection):
        """Leaves the selection with no owner, as when the program that selected text quits."""
        end_group(self.set_clipboard("gone", selection))
        wait_for(lambda: subprocess.run(["xclip", "-selection", selection, "-o"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        timeout=COMMAND_TIMEOUT).returncode != 0,
                 f"the {selection} selection to have no owner")

    def clipboard(self):
        """The text the clipboard holds; fails while no program offers one."""
        return run(["xclip", "-selection", "clipboard", "-o"], self.env)

    # Another program -----------------------------------------------------------------------------

    def start_other_program(self, title="Another program"):
        """A second X client that takes the focus, as a user switching programs does. Returns its
        process and window id; it ends with the desktop, or earlier through end_group."""
        process = self._spawn(["xmessage", "-title", title, "-center", title], self.env)
        window = wait_for(lambda: self.visible_windows(title), f"{title!r} to map")[0]
        self.xdotool("windowactivate", "--sync", window)
        wait_for(lambda: self.active_window() == window, f"{title!r} to be active")
        return process, window

    def active_window(self):
        """The window the window manager names active (_NET_ACTIVE_WINDOW), in decimal."""
        completed = subprocess.run(["xdotool", "getactivewindow"], env=self.env,
                                   timeout=COMMAND_TIMEOUT, capture_output=True, text=True)
        return completed.stdout.strip() if completed.returncode == 0 else None

    def focused_window(self):
        """The window that X sends the keyboard to, in decimal."""
        return self.xdotool("getwindowfocus", "-f").strip()

    def windows_of(self, pid):
        """The mapped top-level windows of a process, in decimal."""
        completed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   env=self.env, timeout=COMMAND_TIMEOUT, capture_output=True,
                                   text=True)
        return completed.stdout.split()

    def stacking(self):
        """The managed windows from bottom to top, in decimal."""
        out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], self.env)
        return [str(int(w, 16)) for w in out.split("#", 1)[1].replace(",", " ").split()]

    def window_states(self, window):
        return run(["xprop", "-id", window, "_NET_WM_STATE"], self.env)

    def window_name(self, window):
        """A window's title as the window manager reads it: _NET_WM_NAME, else WM_NAME."""
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            # '_NET_WM_NAME = "Vexa"', '_NET_WM_NAME = ' when empty, 'WM_NAME:  not found.'
            out = run(["xprop", "-id", window, "-notype", prop], self.env).strip()
            if "=" in out:
                return out.split("=", 1)[1].strip().strip('"')
        return None

    def window_geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    # Looking -----------------------------------------------------------------------------------

    def visible_windows(self, title):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                             env=self.env, timeout=COMMAND_TIMEOUT, capture_output=True,
                             text=True).stdout
        return out.split()

    def drawn_width(self, rect):
        """How wide the drawing inside rect (x, y, width, height) is: the span of the pixels that
        differ from the most common colour there, its background."""
        from PIL import Image, ImageChops
        path = os.path.join(self.scratch, "shot.png")
        run(["import", "-window", "root", path], self.env)
        x, y, width, height = rect
        with Image.open(path) as screen:
            picture = screen.convert("RGB").crop((x, y, x + width, y + height))
        background = max(picture.getcolors(width * height))[1]
        box = ImageChops.difference(picture, Image.new("RGB", picture.size, background)).getbbox()
        return box[2] - box[0] if box else 0

    def distinct_colours(self, rect):
        """How many colours the screen shows inside rect (x, y, width, height)."""
        shot = os.path.join(self.scratch, "shot.png")
        run(["import", "-window", "root", shot], self.env)
        x, y, width, height = rect
        return int(run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                        "-format", "%k", "info:"], self.env))


# The AT-SPI tree ---------------------------------------------------------------------------------

def _pyatspi():
    import pyatspi
    return pyatspi


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def has_state(accessible, name):
    pyatspi = _pyatspi()
    return accessible.getState().contains(getattr(pyatspi, "STATE_" + name))


def extents(accessible):
    pyatspi = _pyatspi()
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(accessible):
    x, y, width, height = extents(accessible)
    if width <= 0 or height <= 0:
        raise LookupError(f"{accessible.getRoleName()} {accessible.name!r} is not on screen")
    return x + width // 2, y + height // 2


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def find_all(root, predicate, skip_menus=True):
    """Every descendant of root (root excluded) that satisfies predicate, depth first. Closed
    menus are skipped unless asked for: they hold dozens of objects that are rarely wanted."""
    found = []
    stack = list(reversed(children(root)))
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if predicate(node):
            found.append(node)
        if skip_menus and has_role(node, "menu bar"):
            continue
        stack.extend(reversed(children(node)))
    return found


def find_one(root, predicate, what, skip_menus=True):
    found = find_all(root, predicate, skip_menus)
    if len(found) != 1:
        raise LookupError(f"expected one {what}, found {len(found)}")
    return found[0]


def has_role(accessible, role):
    """Whether accessible has the role of that name in pyatspi's constants ("push button" is
    ROLE_PUSH_BUTTON), compared by number: the names the AT-SPI library gives differ between
    its versions (Debian 13's calls a push button "button")."""
    return accessible.getRole() == getattr(_pyatspi(), "ROLE_" + role.upper().replace(" ", "_"))


def role_named(role, name=None):
    return lambda node: has_role(node, role) and (name is None or node.name == name)


def related(accessible, relation):
    """The objects of one kind of relation ("LABEL_FOR", "LABELLED_BY", ...) of accessible."""
    pyatspi = _pyatspi()
    kind = getattr(pyatspi, "RELATION_" + relation)
    return [found.getTarget(i) for found in accessible.getRelationSet()
            if found.getRelationType() == kind for i in range(found.getNTargets())]


def label_targets(label):
    """The objects a label is the label of, by its label-for relations."""
    return related(label, "LABEL_FOR")


def do_action(accessible, name):
    """Runs the named action of the Action interface, as a screen reader does."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        raise LookupError(f"{accessible.getRoleName()} {accessible.name!r} has no action {name!r}"
                          f" (it has {names})")
    if not action.doAction(names.index(name)):
        raise RuntimeError(f"the action {name!r} of {accessible.name!r} failed")


# The roles of a program's top-level windows: frames, and dialogs such as the About window, whose
# frame is a dialog's. A message box is an alert.
WINDOW_ROLES = ("frame", "dialog")


class Vexa:
    """One run of the executable on the desktop."""

    def __init__(self, desktop, executable, locale=None, env=None):
        self.desktop = desktop
        self.started = time.monotonic()
        env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   **(env or {}))
        if locale:
            env["LC_ALL"] = locale
        self.log_path = os.path.join(desktop.scratch, f"vexa-{id(self)}.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(DIE_WITH_US + [executable], env=env, stdout=log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                            start_new_session=True)

    def elapsed(self):
        return time.monotonic() - self.started

    def output(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def close(self):
        end_group(self.process)

    def faults(self):
        """The reports of a sanitizer or of the program's handler for unhandled errors."""
        markers = ("ERROR: AddressSanitizer", "runtime error:", "Unhandled error:")
        return [line for line in self.output().splitlines() if any(m in line for m in markers)]

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"Vexa did not end within {timeout:.0f} s") from None

    # The program's objects, found anew on every call so that nothing stale is kept.

    def application(self):
        pyatspi = _pyatspi()
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        if self.process.poll() is not None:
            raise RuntimeError(f"Vexa ended ({self.process.returncode}):\n{self.output()}")
        raise LookupError("Vexa is not on the accessibility bus yet")

    def windows(self, *roles):
        """The top-level windows of the roles given, by default frames and dialogs (the About
        window); a message box is an "alert"."""
        roles = roles or WINDOW_ROLES
        return [w for w in children(self.application()) if any(has_role(w, r) for r in roles)]

    def window(self, title):
        matching = [w for w in self.windows() if w.name == title]
        if len(matching) != 1:
            raise LookupError(f"expected one window titled {title!r}, found {len(matching)}")
        return matching[0]

    def shown_window(self, title):
        window = self.window(title)
        return window if has_state(window, "SHOWING") else None

    def wait_shown(self, title, active=True, timeout=DEFAULT_TIMEOUT):
        def ready():
            window = self.shown_window(title)
            return window if window and (not active or has_state(window, "ACTIVE")) else None
        state = "shown and active" if active else "shown"
        return wait_for(ready, f"the window {title!r} to be {state}", timeout)

    def wait_hidden(self, title, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not has_state(self.window(title), "SHOWING"),
                 f"the window {title!r} to be hidden", timeout)

    def control(self, window, role, name):
        return find_one(window, role_named(role, name), f"{role} {name!r}")


# A screen reader ---------------------------------------------------------------------------------

ORCA = "/usr/bin/orca"
# Orca writes every line it would speak into its debug log, spoken or not, followed by the voice
# it would use or, for flat review, the list of its settings.
SPOKEN_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?(?:\{.*\}|\[.*\]|None)?$")

# While a screen reader listens, Qt's accessibility bridge keeps a copy of each key event until the
# reader has answered for it, and frees neither a copy still waiting when the program ends nor one
# whose target is gone by then. LeakSanitizer reports it as 88 bytes from QtGui, and since QtGui
# keeps no frame pointers the report names nothing else to tell it by. Only programs run beside the
# reader leave it out: every other run still reports leaks through QtGui.
LEAK_BESIDE_READER = "leak:libQt6Gui.so"


class ScreenReaderUnavailable(RuntimeError):
    pass


class ScreenReader:
    """Orca on the desktop's accessibility bus, with empty preferences and no braille, read back
    from its debug log. Orca ends every other Orca of the user it sees (--replace), and refuses
    to start beside one without it: it is run in a process namespace of its own, where it sees
    no other, so that neither a screen reader the user relies on nor another test run's is hit.
    """

    def __init__(self, desktop):
        prefs = tempfile.mkdtemp(prefix="orca-prefs-", dir=desktop.scratch)
        self.log_path = os.path.join(desktop.scratch, "orca-speech.log")
        self.program_env = self._leak_options(desktop)
        if not os.access(ORCA, os.X_OK):
            raise ScreenReaderUnavailable(f"{ORCA} is not installed (scripts/install-deps.sh test"
                                          " installs it)")
        private = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if os.geteuid() != 0:
            private[1:1] = ["--user", "--map-root-user"]
        try:
            probe = subprocess.run(private + ["true"], capture_output=True, text=True,
                                   timeout=COMMAND_TIMEOUT)
            refusal = probe.stderr.strip() if probe.returncode != 0 else None
        except OSError as error:
            refusal = str(error)
        if refusal is not None:
            raise ScreenReaderUnavailable(f"no process namespace of its own for Orca ({refusal})")
        # Orca's log is block-buffered in a file, so its last lines would wait for more to come;
        # written to a terminal, each line arrives as it is written, and is copied to the file.
        self._terminal, terminal = os.openpty()
        tty.setraw(terminal)
        self._stop = threading.Event()
        self._copier = threading.Thread(target=self._copy_log, args=(terminal,), daemon=True)
        self._copier.start()
        self.process = desktop._spawn(private + [ORCA, "--replace", "-d", "braille", "-u", prefs,
                                                 "--debug-file", os.ttyname(terminal)],
                                      desktop.env)
        try:
            wait_for(lambda: self.process.poll() is None and self.lines(), "Orca to speak",
                     timeout=DEFAULT_TIMEOUT * 2)
        except Timeout as error:
            self.close()
            raise ScreenReaderUnavailable(f"Orca did not start ({error})") from None

    @staticmethod
    def _leak_options(desktop):
        """The environment of a program run beside the reader: in a sanitizer run, the run's leak
        suppressions and the one for the bridge's key event copies."""
        options = desktop.env.get("LSAN_OPTIONS")
        if options is None:
            return {}
        fields = options.split(":")
        listed = [f.split("=", 1)[1] for f in fields if f.startswith("suppressions=")]
        path = os.path.join(desktop.scratch, "lsan-beside-reader.supp")
        with open(path, "w") as suppressions:
            for other in listed:
                with open(other) as entries:
                    suppressions.write(entries.read() + "\n")
            suppressions.write(LEAK_BESIDE_READER + "\n")
        kept = [f for f in fields if not f.startswith("suppressions=")]
        return {"LSAN_OPTIONS": ":".join(kept + [f"suppressions={path}"])}

    def _copy_log(self, terminal):
        # The terminal stays open here: with no end open, reading would fail before Orca opens it.
        with open(self.log_path, "ab") as log:
            while not self._stop.is_set():
                if select.select([self._terminal], [], [], POLL_INTERVAL)[0]:
                    log.write(os.read(self._terminal, 65536))
                    log.flush()
        os.close(terminal)
        os.close(self._terminal)

    def lines(self):
        """Everything said so far, one utterance a line."""
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return [m.group(1) for m in map(SPOKEN_LINE.search, log) if m]
        except OSError:
            return []

    def mark(self):
        return len(self.lines())

    def said_since(self, mark):
        return self.lines()[mark:]

    def wait_said(self, expected, since, what=None, timeout=DEFAULT_TIMEOUT):
        """Waits until a line said after `since` contains `expected`; returns those lines."""
        def said():
            lines = self.said_since(since)
            return lines if any(expected in line for line in lines) else None
        return wait_for(said, what or f"Orca to say {expected!r}", timeout)

    def close(self):
        end_group(self.process)
        self._stop.set()
        self._copier.join()


# An input method ---------------------------------------------------------------------------------

IBUS_DAEMON = "/usr/bin/ibus-daemon"
IBUS = "/usr/bin/ibus"
ANTHY = "/usr/libexec/ibus-engine-anthy"
ANTHY_SETTINGS = "org.freedesktop.ibus.engine.anthy"


class InputMethod:
    """ibus on the desktop with Anthy, its Japanese engine, as the engine of every program started
    with program_env. Anthy starts in Hiragana mode, where keys compose a preedit that Return
    commits; set up here to compose digits and symbols half-width, the point as ".". Two keys
    choose its mode: HIRAGANA, and WIDE_LATIN, where each key is committed at once, full width.
    (In its Latin mode Anthy hands every key back, and the program gets plain key events.)

    Its settings are in a key file of the desktop's (GSettings' keyfile backend) and the programs
    find the daemon through an address file of the desktop's (IBUS_ADDRESS_FILE): neither dconf,
    nor the machine id, nor the user's own ibus is involved."""

    HIRAGANA = "F2"
    WIDE_LATIN = "F3"

    def __init__(self, desktop):
        missing = [p for p in (IBUS_DAEMON, IBUS, ANTHY) if not os.access(p, os.X_OK)]
        if missing:
            raise RuntimeError("missing programs (scripts/install-deps.sh test installs them): "
                               + ", ".join(missing))
        address_file = os.path.join(desktop.scratch, "ibus-address")
        # Anthy's engine is a script run by the python3 it finds first: Debian's, with its ibus
        # bindings, not one that a version manager put ahead of it.
        self.env = dict(desktop.env, GSETTINGS_BACKEND="keyfile", IBUS_ADDRESS_FILE=address_file,
                        XDG_CACHE_HOME=os.path.join(desktop.scratch, "cache"), PATH="/usr/bin:/bin")
        self._write_settings(os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings"))
        # Neither a panel nor a config component nor the emoji picker: Anthy reads its settings
        # itself, and its mode is chosen with keys.
        self.process = desktop._spawn([IBUS_DAEMON, "--single", "--emoji-extension=disable"],
                                      self.env)
        self.program_env = {"QT_IM_MODULE": "ibus", "IBUS_ADDRESS_FILE": address_file}

        def take_anthy():
            # It sets Anthy and still exits with 1 (Anthy keeps the keyboard's own layout, and
            # no setxkbmap is run): reading the engine back tells.
            subprocess.run([IBUS, "engine", "anthy"], env=self.env, capture_output=True,
                           timeout=COMMAND_TIMEOUT)
            return self.engine() == "anthy"
        try:
            wait_for(take_anthy, "ibus to take Anthy as its engine")
        except Timeout as error:
            self.close()
            with open(os.path.join(desktop.scratch, "ibus-daemon.log"), encoding="utf-8",
                      errors="replace") as log:
                raise RuntimeError(f"{error}; ibus said:\n{log.read().strip()}") from None

    @staticmethod
    def _write_settings(folder):
        from gi.repository import Gio, GLib
        source = Gio.SettingsSchemaSource.get_default()
        schema = source.lookup(ANTHY_SETTINGS + ".shortcut", True) if source else None
        if schema is None:
            raise RuntimeError(f"no settings {ANTHY_SETTINGS} (scripts/install-deps.sh test"
                               " installs ibus-anthy)")
        # Anthy's own keys, and the two that choose a mode at once wherever it is.
        default = schema.get_key("default").get_default_value()
        keys = {default.get_child_value(i).get_child_value(0).get_string():
                default.get_child_value(i).get_child_value(1).get_variant()
                for i in range(default.n_children())}
        keys["hiragana_mode"] = GLib.Variant("as", [InputMethod.HIRAGANA])
        keys["wide_latin_mode"] = GLib.Variant("as", [InputMethod.WIDE_LATIN])
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "keyfile"), "w", encoding="utf-8") as settings:
            # Mode 0 is Hiragana; period style 1 composes a full-width point, which the
            # half-width symbols make ".".
            settings.write("[org/freedesktop/ibus/engine/anthy/common]\n"
                           "input-mode=0\nperiod-style=1\n"
                           "half-width-number=true\nhalf-width-symbol=true\n\n"
                           "[org/freedesktop/ibus/engine/anthy/shortcut]\n"
                           f"default={GLib.Variant('a{sv}', keys).print_(False)}\n")

    def engine(self):
        completed = subprocess.run([IBUS, "engine"], env=self.env, capture_output=True, text=True,
                                   timeout=COMMAND_TIMEOUT)
        return completed.stdout.strip() if completed.returncode == 0 else None

    def close(self):
        end_group(self.process)


# Calls as any client on the accessibility bus makes them -------------------------------------------

class BusCaller:
    """Calls the AT-SPI objects of a program on the accessibility bus with arguments exactly as
    given, where the AT-SPI bindings would check and convert them first, and with a deadline on
    every call."""

    def __init__(self, application):
        from gi.repository import Gio, GLib
        self._gio, self._glib = Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                                    int(COMMAND_TIMEOUT * 1000), None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.bus_name = application.app.bus_name

    def close(self):
        self.connection.close_sync(None)

    def call(self, accessible, interface, method, signature, arguments, timeout):
        """Returns the reply's values, or the D-Bus error the program answered with as a string.
        Raises Timeout when no answer comes within `timeout` seconds, and RuntimeError when the
        program left the bus instead of answering."""
        Gio = self._gio
        value = self._glib.Variant(f"({signature})", tuple(arguments))
        try:
            reply = self.connection.call_sync(self.bus_name, accessible.path,
                                              "org.a11y.atspi." + interface, method, value, None,
                                              Gio.DBusCallFlags.NONE, int(timeout * 1000), None)
        except self._glib.Error as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                raise Timeout(f"no answer to {interface}.{method}{tuple(arguments)!r:.200}"
                              f" within {timeout:.0f} s") from None
            if "NoReply" in error.message or "ServiceUnknown" in error.message:
                raise RuntimeError(f"{interface}.{method}{tuple(arguments)!r:.200}: "
                                   f"{error.message}") from None
            return error.message
        return reply.unpack()
