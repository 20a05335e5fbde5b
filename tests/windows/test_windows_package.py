#!/usr/bin/python3
"""The Windows package as a user gets it: the ZIP that CPack makes of a cross build, unpacked and
checked file by file, then Vexa.exe from it run under Wine on a virtual X desktop and driven with
real input. Wine publishes no accessibility tree, so the screen is read back with OCR.

    /usr/bin/python3 tests/windows/test_windows_package.py BUILD_DIR SHOT_DIR [unittest options]

BUILD_DIR is a build of the windows preset; screenshots of each window go to SHOT_DIR.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # keep the source tree clean
TESTS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS / "e2e"))

import harness  # noqa: E402
import pefile  # noqa: E402
from harness import wait_for  # noqa: E402

WINE_RUN = TESTS / "windows" / "wine-run.sh"
CHECK_RESOURCES = TESTS / "packaging" / "check_windows_resources.py"
# Wine's own builds of the Windows system DLLs: what a clean Windows has without our package.
WINE_SYSTEM_DLLS = Path("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows")

SPLASH_WIDTH = 400
CONTENT_WIDTH = 500  # of the calculator and the Formula window
CONTENT_HEIGHT = 400  # of the calculator, under its menu bar
FORMULA_HEIGHT = 460
# Centres of the calculator's controls in its content area.
CONTROL_CENTRES = {"AFld": (410, 208), "BFld": (410, 244), "QBtn": (251, 365), "CalcBtn": (60, 365)}
MESSAGE_B = "Reliability for Test B must range from .0001 to .9999"
HAND_OVER_SECONDS = 4.0

BUILD_DIR = None
SHOT_DIR = None
PACKAGE = None  # the unpacked ZIP's top folder
SCRATCH = None


def setUpModule():
    global PACKAGE, SCRATCH
    SCRATCH = Path(tempfile.mkdtemp(prefix="vexa-windows-"))
    subprocess.run(["cpack", "-G", "ZIP", "-B", str(SCRATCH), "--config",
                    str(BUILD_DIR / "CPackConfig.cmake")], check=True, capture_output=True)
    (archive,) = SCRATCH.glob("*.zip")
    with zipfile.ZipFile(archive) as package:
        package.extractall(SCRATCH / "unpacked")
    (PACKAGE,) = (SCRATCH / "unpacked").iterdir()


def tearDownModule():
    if SCRATCH is not None:
        shutil.rmtree(SCRATCH, ignore_errors=True)


def imported_dlls(path):
    pe = pefile.PE(str(path), fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    return {entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}


class PackageTest(unittest.TestCase):
    def test_every_imported_dll_is_in_the_package_or_windows(self):
        """A DLL that is neither beside the program nor part of Windows stops it at start."""
        shipped = {p.name.lower(): p for p in PACKAGE.rglob("*") if p.suffix.lower() in (".dll", ".exe")}
        system = {p.name.lower() for p in WINE_SYSTEM_DLLS.glob("*.dll")}
        for name in ("vexa.exe", "qwindows.dll", "qwindowsvistastyle.dll", "qjpeg.dll"):
            self.assertIn(name, shipped)
        for name, path in shipped.items():
            for dll in imported_dlls(path):
                with self.subTest(binary=name, imports=dll):
                    self.assertTrue(dll in shipped or dll in system or dll.startswith("api-ms-win-"),
                                    f"{name} needs {dll}, which is neither shipped nor Windows'")

    def test_binaries_carry_no_symbols(self):
        """Symbols double the download and help nobody who runs the program."""
        for path in PACKAGE.rglob("*"):
            if path.suffix.lower() in (".dll", ".exe"):
                with self.subTest(binary=path.name):
                    pe = pefile.PE(str(path), fast_load=True)
                    self.assertEqual(pe.FILE_HEADER.NumberOfSymbols, 0)

    def test_layout(self):
        """Qt finds its plugins beside the program without a qt.conf, and the picture lookup
        finds the logos in ../share/vexa."""
        files = sorted(str(p.relative_to(PACKAGE)) for p in PACKAGE.rglob("*") if p.is_file())
        for expected in ("bin/Vexa.exe", "bin/Qt6Core.dll", "bin/Qt6Gui.dll", "bin/Qt6Widgets.dll",
                         "bin/platforms/qwindows.dll", "bin/styles/qwindowsvistastyle.dll",
                         "bin/imageformats/qjpeg.dll", "bin/libstdc++-6.dll",
                         "bin/libgcc_s_seh-1.dll", "bin/libwinpthread-1.dll",
                         "share/vexa/Vexa32.jpg", "share/vexa/Vexa64.jpg"):
            self.assertIn(expected, files)
        # An external manifest would compete with the embedded one.
        self.assertEqual([f for f in files if f.endswith(".manifest")], [])

    def test_executable_metadata(self):
        """Version block, the one manifest and the icon group, read from the shipped Vexa.exe."""
        checked = subprocess.run(["/usr/bin/python3", str(CHECK_RESOURCES), "--executable",
                                  str(PACKAGE / "bin" / "Vexa.exe")], capture_output=True, text=True)
        print(checked.stdout, end="")
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertRegex(checked.stdout, r": \d+ checks passed, 0 failed")


def ocr(image, box, scale, *options):
    """The text in a box (x, y, width, height) of a screenshot, enlarged and framed in white
    for tesseract."""
    enlarged = SCRATCH / "ocr.png"
    x, y, width, height = box
    subprocess.run(["convert", str(image), "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    "-colorspace", "Gray", "-resize", f"{scale}%", "-bordercolor", "white",
                    "-border", "30", str(enlarged)], check=True)
    return subprocess.run(["tesseract", str(enlarged), "-", *(options or ("--psm", "6"))],
                          capture_output=True, text=True, check=True).stdout


class WineSessionTest(unittest.TestCase):
    """One user's session with the packaged Vexa.exe, as on a clean Windows: nothing on the DLL
    search path but what the package holds."""

    def setUp(self):
        self.desktop = harness.Desktop(accessibility=False).__enter__()
        self.addCleanup(self.desktop.close)

    def shoot(self, name):
        path = SHOT_DIR / f"{name}.png"
        harness.run(["import", "-window", "root", str(path)], self.desktop.env)
        return path

    def windows(self):
        """{kind: (window id, (x, y, width, height))} of Vexa.exe's visible windows, told apart
        by their content sizes: Wine names its X windows after the title, and both the splash
        and the calculator may read "Vexa"."""
        found = {}
        listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", r"^vexa\.exe$"],
                                env=self.desktop.env, capture_output=True, text=True).stdout
        for window in listed.split():
            box = self.geometry(window)
            width, height = box[2:]
            if width == SPLASH_WIDTH:
                found["splash"] = (window, box)
            elif width == CONTENT_WIDTH:
                found["formula" if height >= FORMULA_HEIGHT else "calculator"] = (window, box)
            elif width > 100:
                found["message"] = (window, box)
        return found

    def geometry(self, window):
        """The window's content on the screen. xdotool's position of a window that the window
        manager has framed is off by the frame; xwininfo's absolute one is not."""
        out = harness.run(["xwininfo", "-id", window], self.desktop.env)
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(values[k].split()[0]) for k in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def wait_window(self, kind, timeout=30):
        return wait_for(lambda: self.windows().get(kind), f"the {kind} window", timeout)

    def read(self, shot, box, scale=400, *options):
        text = ocr(shot, box, scale, *options)
        print(f"read {box}: {text.strip()!r}")
        return text

    def test_user_session(self):
        log_path = SCRATCH / "vexa-wine.log"
        with open(log_path, "wb") as log:
            started = time.monotonic()
            vexa = subprocess.Popen(harness.DIE_WITH_US + [str(WINE_RUN), str(PACKAGE / "bin" / "Vexa.exe")],
                                    env=self.desktop.env, stdout=log, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(harness.end_group, vexa)

        # The splash, with the logo drawn on it (a photograph has many colours; a blank one few).
        _, splash = self.wait_window("splash", timeout=60)
        wait_for(lambda: self.desktop.distinct_colours(splash) > 64, "the splash's logo", timeout=20)
        drawn_at = time.monotonic() - started
        self.shoot("splash")

        calculator, (x, y, width, height) = self.wait_window("calculator")
        handed_over_at = time.monotonic() - started
        print(f"splash drawn {drawn_at:.1f} s after the start, calculator shown at {handed_over_at:.1f} s")
        self.assertNotIn("splash", self.windows())
        self.assertGreaterEqual(handed_over_at - drawn_at, HAND_OVER_SECONDS - 1.0)
        top = y + height - CONTENT_HEIGHT  # the content area lies under the menu bar

        def click(control):
            cx, cy = CONTROL_CENTRES[control]
            self.desktop.click((x + cx, top + cy))

        # .86 and .40, then Enter. The result field takes no focus, so it is read off the screen.
        click("AFld")
        self.desktop.type("86")
        click("BFld")
        self.desktop.type("40")
        self.desktop.key("Return")
        # Inside the field's border. tesseract drops a lone leading point, so what it can show is
        # that the digits are 587 with nothing before them (no 0.587, no 1.587).
        result = (x + 376, top + 283, 62, 20)
        digits = ("--psm", "7", "-c", "tessedit_char_whitelist=.0123456789")
        wait_for(lambda: self.read(self.shoot("calculator"), result, 400, *digits).strip(". \n") == "587",
                 "the result .587", timeout=20)
        caption = self.read(SHOT_DIR / "calculator.png", (x + 40, top + 275, 240, 32))
        self.assertIn("Maximum Validity", caption)

        # A value out of range: the message names the test, and Enter dismisses it.
        click("BFld")
        self.desktop.key("ctrl+a")
        self.desktop.type("0")
        self.desktop.key("Return")
        _, box = self.wait_window("message")
        message = self.read(self.shoot("message"), box, 300)
        self.assertIn(MESSAGE_B, " ".join(message.split()))
        self.desktop.key("Return")
        wait_for(lambda: "message" not in self.windows(), "the message to go", timeout=20)

        # "?" opens the Formula window.
        click("QBtn")
        _, box = self.wait_window("formula")
        self.assertIn("validity", self.read(self.shoot("formula"), box, 200).lower())

        # Ctrl+Q from the calculator ends the program with status 0.
        click("CalcBtn")  # brings the calculator forward: the fields are valid again
        self.desktop.key("ctrl+q")
        self.assertEqual(vexa.wait(timeout=30), 0, log_path.read_text(errors="replace"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BUILD_DIR = Path(sys.argv[1]).resolve()
    SHOT_DIR = Path(sys.argv[2]).resolve()
    SHOT_DIR.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
