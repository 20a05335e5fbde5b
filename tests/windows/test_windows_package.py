#!/usr/bin/python3
"""The Windows packages as a user gets them: the ZIP that CPack makes of a cross build, unpacked and
checked file by file, then Vexa.exe from it run under Wine on a virtual X desktop and driven with
real input; and the installer, run as an administrator deploys it on a Windows of its own (a new
Wine prefix): installed, read back, used, installed over and uninstalled. Wine publishes no
accessibility tree, so the screen is read back with OCR.

    /usr/bin/python3 tests/windows/test_windows_package.py BUILD_DIR SHOT_DIR [unittest options]

BUILD_DIR is a build of the windows preset; screenshots of each window go to SHOT_DIR.
"""

import os
import re
import shutil
import struct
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
WINESERVER = "/usr/lib/wine/wineserver"
ICON = TESTS.parent / "resources" / "icons" / "Vexa.ico"
RT_ICON = 3
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\org.vexacalc.Vexa"
SHORTCUT = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vexa.lnk"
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
    global SCRATCH
    SCRATCH = Path(tempfile.mkdtemp(prefix="vexa-windows-"))


def pack(generator):
    """The package that CPack makes with the generator, in a folder of its own."""
    folder = SCRATCH / generator
    subprocess.run(["cpack", "-G", generator, "-B", str(folder), "--config",
                    str(BUILD_DIR / "CPackConfig.cmake")], check=True, capture_output=True)
    (package,) = (p for p in folder.iterdir() if p.is_file())
    return package


def unpack_zip():
    global PACKAGE
    if PACKAGE is None:
        with zipfile.ZipFile(pack("ZIP")) as package:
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
    @classmethod
    def setUpClass(cls):
        unpack_zip()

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


class Session:
    """One user's session with a Vexa.exe under Wine, as on a clean Windows: nothing on the DLL
    search path but what the package holds. Screenshots are named after shot_prefix."""

    shot_prefix = ""

    def setUp(self):
        self.desktop = harness.Desktop(accessibility=False).__enter__()
        self.addCleanup(self.desktop.close)

    def shoot(self, name):
        path = SHOT_DIR / f"{self.shot_prefix}{name}.png"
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

    def use_vexa(self, program, environment=None, folder=None):
        """Starts the program (its path on the host or under Wine) in the folder, with the
        environment added to the desktop's, and uses it as a user would."""
        log_path = SCRATCH / f"{self.shot_prefix}vexa-wine.log"
        with open(log_path, "wb") as log:
            started = time.monotonic()
            vexa = subprocess.Popen(harness.DIE_WITH_US + [str(WINE_RUN), str(program)],
                                    env={**self.desktop.env, **(environment or {})}, cwd=folder,
                                    stdout=log, stderr=subprocess.STDOUT,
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
        caption = self.read(SHOT_DIR / f"{self.shot_prefix}calculator.png", (x + 40, top + 275, 240, 32))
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


class WineSessionTest(Session, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        unpack_zip()

    def test_user_session(self):
        self.use_vexa(PACKAGE / "bin" / "Vexa.exe")


def icon_images(pe):
    """The images of every icon an executable carries."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == RT_ICON:
            leaves = (leaf.data.struct for name in entry.directory.entries for leaf in name.directory.entries)
            return sorted(pe.get_data(leaf.OffsetToData, leaf.Size) for leaf in leaves)
    return []


def ico_images(path):
    """The images of an .ico file, from its directory."""
    data = path.read_bytes()
    _, _, count = struct.unpack("<HHH", data[:6])
    entries = (struct.unpack("<8xII", data[6 + 16 * i : 22 + 16 * i]) for i in range(count))
    return sorted(data[offset : offset + size] for size, offset in entries)


class InstallerTest(Session, unittest.TestCase):
    """The installer as an administrator deploys it, silently, on a Windows of its own (a new Wine
    prefix): installed, read back, used from its Start menu shortcut, installed over by the same
    version and, from an older one, into another folder; refused over a newer one; uninstalled,
    with nothing of it left."""

    shot_prefix = "installed-"

    @classmethod
    def setUpClass(cls):
        cls.installer = pack("NSIS")
        # The install tree that CPack made the installer of: what must land on the machine.
        cls.tree = next((SCRATCH / "NSIS" / "_CPack_Packages").glob("*/NSIS/*/"))
        cls.prefix = SCRATCH / "wine-prefix"
        # Wine reads the command line in the locale's encoding.
        cls.environment = {**os.environ, "VEXA_WINE_PREFIX": str(cls.prefix), "LC_ALL": "C.UTF-8"}

    def wine(self, *arguments, settle=False, encoding="cp437"):
        """Runs a Windows program in the prefix and gives its exit status and output; settled,
        once every process it started has ended and the registry is on disk. Wine's console
        programs write to a pipe in the OEM code page, 437 in this locale."""
        done = subprocess.run([str(WINE_RUN), *arguments], env=self.environment,
                              capture_output=True, timeout=120)
        if settle:
            subprocess.run([WINESERVER, "--wait"], env={**self.environment, "WINEPREFIX": str(self.prefix)},
                           check=True, timeout=120)
        return done.returncode, done.stdout.decode(encoding)

    def host_path(self, windows_path):
        drive, rest = windows_path.split(":\\", 1)
        self.assertEqual(drive, "C")
        return self.prefix / "drive_c" / rest.replace("\\", "/")

    def uninstall_values(self):
        """{name: (type, data)} of the Uninstall key, read with reg query; {} without the key."""
        status, out = self.wine("reg", "query", f"HKLM\\{UNINSTALL_KEY}")
        values = {}
        for line in out.splitlines():
            match = re.fullmatch(r"    (\S+)    (REG_\w+)    (.*)", line.rstrip("\r"))
            if match:
                values[match[1]] = (match[2], match[3])
        return values if status == 0 else {}

    def set_installed_version(self, version):
        status, out = self.wine("reg", "add", f"HKLM\\{UNINSTALL_KEY}", "/v", "DisplayVersion",
                                "/d", version, "/f")  # fmt: skip
        self.assertEqual(status, 0, out)

    def install(self, folder=None):
        """A silent install, into the folder if one is given, as an administrator types it: the
        folder unquoted at the end of the command line, spaces and all. Wine quotes an argument
        with spaces, so the words go one by one."""
        words = f"/D={folder}".split(" ") if folder else []
        return self.wine(str(self.installer), "/S", *words)[0]

    def snapshot(self):
        """The prefix's files, and its registry keys and the lines of every value."""
        files = {str(p.relative_to(self.prefix)) for p in (self.prefix / "drive_c").rglob("*")}
        keys, lines = set(), []
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            key = None
            for line in (self.prefix / hive).read_text(errors="replace").splitlines():
                if line.startswith("["):
                    key = hive + re.sub(r"\]\s+\d+$", "]", line)  # without its time of change
                    keys.add(key)
                elif key and line and not line.startswith("#"):
                    lines.append(f"{key} {line}")
        return files, keys, lines

    def check_installed(self, folder):
        """What the installation in the folder (a Windows path) must be, read back."""
        root = self.host_path(folder)
        expected = {str(p.relative_to(self.tree)) for p in self.tree.rglob("*") if p.is_file()}
        installed = {str(p.relative_to(root)) for p in root.rglob("*") if p.is_file()}
        self.assertEqual(installed, expected | {"Uninstall.exe"})
        for name in expected:
            self.assertEqual((root / name).read_bytes(), (self.tree / name).read_bytes(), name)

        values = self.uninstall_values()
        print("Uninstall values:", *(f"  {k} = {t} {d}" for k, (t, d) in sorted(values.items())), sep="\n")
        size = int(values.pop("EstimatedSize", ("", "0"))[1], 16)
        on_disk = sum(p.stat().st_size for p in root.rglob("*") if p.is_file()) / 1024
        self.assertLess(abs(size - on_disk), len(installed) + 1)  # KiB, rounded per file
        self.assertEqual(values, {
            "DisplayName": ("REG_SZ", "Vexa"),
            "DisplayVersion": ("REG_SZ", "2.0.0.0"),
            "Publisher": ("REG_SZ", "vexacalc.org"),
            "DisplayIcon": ("REG_SZ", f"{folder}\\bin\\Vexa.exe"),
            "InstallLocation": ("REG_SZ", folder),
            "UninstallString": ("REG_SZ", f'"{folder}\\Uninstall.exe"'),
            "QuietUninstallString": ("REG_SZ", f'"{folder}\\Uninstall.exe" /S'),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        })  # fmt: skip

        shortcut = self.host_path(SHORTCUT)
        read = subprocess.run(["lnkinfo", str(shortcut)], capture_output=True, text=True, check=True).stdout
        fields = dict(re.findall(r"^\t(Local path|Working directory|Icon location)\s*: (.*)$", read, re.M))
        self.assertEqual(fields, {"Local path": f"{folder}\\bin\\Vexa.exe",
                                  "Working directory": f"{folder}\\bin",
                                  "Icon location": f"{folder}\\bin\\Vexa.exe"})  # fmt: skip
        return fields

    def test_file_properties(self):
        """The installer's Details read like Vexa.exe's, as Windows reads them, and it carries
        the program's icon."""
        properties = {}
        for name, path in (("installer", self.installer), ("program", self.tree / "bin" / "Vexa.exe")):
            status, out = self.wine(str(BUILD_DIR / "bin" / "file_properties.exe"), str(path),
                                    encoding="utf-8")  # fmt: skip
            self.assertEqual(status, 0, out)
            print(f"{name} {path.name}:", out.replace("\r", ""), sep="\n")
            properties[name] = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
        installer, program = properties["installer"], properties["program"]
        self.assertEqual(installer.pop("FileDescription"), "Vexa Setup")
        self.assertEqual(installer.pop("InternalName"), "Vexa Setup")
        self.assertEqual(installer.pop("OriginalFilename"), self.installer.name)
        for name in ("FileDescription", "InternalName", "OriginalFilename"):
            del program[name]
        self.assertEqual(installer, program)
        self.assertEqual(installer["FileVersion"], "2.0.0.0")
        self.assertEqual(icon_images(pefile.PE(str(self.installer))), ico_images(ICON))

    def test_lifecycle(self):
        default = "C:\\Program Files\\Vexa"
        elsewhere = "C:\\Vexa für alle"
        self.wine("wineboot", "--init", settle=True)
        before = self.snapshot()

        # A silent install: the default folder, one shortcut, the Uninstall key.
        self.assertEqual(self.install(), 0)
        shortcut = self.check_installed(default)

        # Started where the shortcut points, in its folder, the program works as from the ZIP.
        self.use_vexa(shortcut["Local path"], {"VEXA_WINE_PREFIX": str(self.prefix)},
                      self.host_path(shortcut["Working directory"]))

        # The same version over it, and then over an older one into another folder: one
        # installation each time, and nothing left in the folder it left.
        self.assertEqual(self.install(), 0)
        self.check_installed(default)
        self.set_installed_version("1.9.0.0")
        self.assertEqual(self.install(elsewhere), 0)
        self.check_installed(elsewhere)
        self.assertFalse(self.host_path(default).exists())

        # Over a newer version it does nothing: a silent install ends with status 2 (aborted).
        self.set_installed_version("2.1.0.0")
        self.assertEqual(self.install(), 2)
        self.assertEqual(self.uninstall_values()["DisplayVersion"], ("REG_SZ", "2.1.0.0"))
        self.set_installed_version("2.0.0.0")
        self.check_installed(elsewhere)

        # The silent uninstall an administrator runs, then a restart: the uninstaller's copy of
        # itself in the temporary folder, which it cannot delete while it runs, goes at the
        # restart (on Windows too).
        command = self.uninstall_values()["QuietUninstallString"][1]
        program, switch = re.fullmatch(r'"(.*)" (/S)', command).groups()
        self.assertEqual(self.wine(program, switch, settle=True)[0], 0)
        self.wine("wineboot", "--restart", settle=True)
        files, keys, lines = self.snapshot()
        print("after the uninstall, new in the prefix:", sorted(files - before[0]), sorted(keys - before[1]))
        # What stays is an empty folder that the restart could not remove before its file.
        left = files - before[0]
        self.assertTrue(all(re.fullmatch(r"drive_c/users/[^/]+/Temp/~nsu[^/]*\.tmp", f) for f in left), left)
        self.assertTrue(all(not any((self.prefix / f).iterdir()) for f in left))
        self.assertEqual(before[0] - files, set())
        self.assertEqual(keys - before[1], set())
        self.assertEqual([line for line in lines if re.search("vexa", line, re.I)], [])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BUILD_DIR = Path(sys.argv[1]).resolve()
    SHOT_DIR = Path(sys.argv[2]).resolve()
    SHOT_DIR.mkdir(parents=True, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
