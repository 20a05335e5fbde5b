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

CALCULATOR_TITLE = "Vexa"
FORMULA_TITLE = "Formula"
CONTENT_HEIGHT = 400  # of the calculator, under its menu bar
CONTENT_POINTS = {"AFld": (410, 208), "BFld": (410, 244), "QBtn": (251, 365)}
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


def ocr(image, crop=None):
    """The text in a screenshot (or a crop of it: x, y, width, height), enlarged for tesseract."""
    enlarged = image.with_suffix(".ocr.png")
    args = ["convert", str(image)]
    if crop:
        x, y, width, height = crop
        args += ["-crop", f"{width}x{height}+{x}+{y}", "+repage"]
    subprocess.run(args + ["-colorspace", "Gray", "-resize", "300%", str(enlarged)], check=True)
    return subprocess.run(["tesseract", str(enlarged), "-", "--psm", "6"], capture_output=True,
                          text=True, check=True).stdout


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

    def window(self, title):
        """(x, y, width, height) of the one visible window with this title."""
        (window,) = wait_for(lambda: self.desktop.visible_windows(title) or None,
                             f"a window titled {title!r}", timeout=60)
        out = self.desktop.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in out.split())
        return window, tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def test_user_session(self):
        log = open(SCRATCH / "vexa-wine.log", "wb")
        started = time.monotonic()
        vexa = subprocess.Popen(harness.DIE_WITH_US + [str(WINE_RUN), str(PACKAGE / "bin" / "Vexa.exe")],
                                env=self.desktop.env, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        self.addCleanup(harness.end_group, vexa)

        # The splash: a window with an empty title and the logo on it.
        splash = wait_for(lambda: self.desktop.visible_windows("") or None, "the splash", timeout=60)
        wait_for(lambda: self.desktop.distinct_colours(self.geometry(splash[0])) > 64,
                 "the splash's logo to be drawn", timeout=30)
        self.shoot("splash")
        shown_at = time.monotonic() - started

        calculator, (x, y, width, height) = self.window(CALCULATOR_TITLE)
        handed_over = time.monotonic() - started
        print(f"splash drawn at {shown_at:.1f} s, calculator at {handed_over:.1f} s")
        self.assertEqual(self.desktop.visible_windows(""), [], "the splash is still shown")
        self.assertGreaterEqual(handed_over, HAND_OVER_SECONDS - 0.5)
        content_top = y + height - CONTENT_HEIGHT

        def click(control):
            cx, cy = CONTENT_POINTS[control]
            self.desktop.click((x + cx, y + content_top - y + cy))

        # .86 and .40 then Enter: the result field takes no focus, so it is read off the screen.
        click("AFld")
        self.desktop.type("86")
        click("BFld")
        self.desktop.type("40")
        self.desktop.key("Return")
        result_box = (x + 360, content_top + 271, 100, 44)
        text = wait_for(lambda: (lambda t: t if ".587" in t else None)(ocr(self.shoot("calculator"), result_box)),
                        "the result .587", timeout=20)
        self.assertIn("Maximum Validity", ocr(SHOT_DIR / "calculator.png", (x, content_top + 270, width, 40)))
        del text

        # A value out of range: the message names the test.
        click("BFld")
        self.desktop.key("ctrl+a")
        self.desktop.type("0")
        self.desktop.key("Return")
        wait_for(lambda: MESSAGE_B in " ".join(ocr(self.shoot("message")).split()),
                 "the message for test B", timeout=20)
        self.desktop.key("Return")

        # The formula window from "?".
        click("QBtn")
        self.window(FORMULA_TITLE)
        formula = self.shoot("formula")
        self.assertIn("validity", ocr(formula).lower())

        # Ctrl+Q from the calculator ends the program with status 0.
        self.desktop.xdotool("windowactivate", "--sync", calculator)
        self.desktop.key("ctrl+q")
        self.assertEqual(vexa.wait(timeout=30), 0)

    def geometry(self, window):
        out = self.desktop.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BUILD_DIR = Path(sys.argv[1]).resolve()
    SHOT_DIR = Path(sys.argv[2]).resolve()
    SHOT_DIR.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
