#!/usr/bin/python3
"""End-to-end tests: the real executable on a virtual desktop, driven with real keyboard and
mouse input and read through its accessibility tree.

    /usr/bin/python3 tests/e2e/test_user_day.py path/to/bin/Vexa [unittest options and names]

It re-executes itself inside a private session bus (dbus-run-session) with Debian's Python,
which is the one that has the AT-SPI bindings.
"""

import os
import random
import re
import signal
import subprocess
import sys
import time
import unittest
import warnings

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
from harness import (centre, children, extents, find_all, find_one, has_role,  # noqa: E402
                     has_state, role_named, text_of, wait_for)

NOTICE = "©2024-2026 by Elena M. Varga. All rights reserved."
MESSAGE_A = "Reliability for Test A must range from .0001 to .9999"
MESSAGE_B = "Reliability for Test B must range from .0001 to .9999"
FIELD_A = "Reliability of Test A"
FIELD_B = "Reliability of Test B"
RESULT = "Maximum Validity"
SPLASH = "About Vexa"  # the splash's name for screen readers; its title is empty
CALCULATOR = "Vexa"
FORMULA = "Formula"

# The whole of one test, as a last resort against a hang outside any poll.
TEST_LIMIT_SECONDS = 90

DESKTOP = None
EXECUTABLE = None


def setUpModule():
    global DESKTOP
    DESKTOP = harness.Desktop().__enter__()


def tearDownModule():
    if DESKTOP is not None:
        DESKTOP.close()


def on_alarm(signum, frame):
    raise harness.Timeout(f"the test ran longer than {TEST_LIMIT_SECONDS} s")


class VexaTestCase(unittest.TestCase):
    def setUp(self):
        DESKTOP.check_alive()
        signal.signal(signal.SIGALRM, on_alarm)
        signal.alarm(TEST_LIMIT_SECONDS)
        self.addCleanup(signal.alarm, 0)
        self.vexa = None

    def start(self, locale=None, env=None):
        vexa = harness.Vexa(DESKTOP, EXECUTABLE, locale, env)
        self.addCleanup(self.stop, vexa)
        self.vexa = vexa
        return vexa

    def stop(self, vexa):
        vexa.close()
        outcome = getattr(self, "_outcome", None)
        failed = outcome is not None and not outcome.success
        if (failed or vexa.faults()) and vexa.output().strip():
            sys.stderr.write(f"\n--- Vexa's output ---\n{vexa.output()}\n")
        # A fault reported in the program's output fails the test even if all it showed was right.
        self.assertEqual(vexa.faults(), [])

    def start_calculator(self, locale=None, press_splash=True):
        """Starts the program and reaches the calculator: by a click in the splash, as a user in
        a hurry does, or by the splash's own timer. After a click the timer still runs, and 4 s
        after the splash came up it brings the calculator to the front again, over any window
        opened meanwhile: a test that goes on to another window lets the timer hand over."""
        vexa = self.start(locale)
        splash = vexa.wait_shown(SPLASH)
        if not press_splash:
            return vexa.wait_shown(CALCULATOR, timeout=harness.DEFAULT_TIMEOUT + 4)
        DESKTOP.click(self.blank_point_of_splash(splash))
        return vexa.wait_shown(CALCULATOR)

    @staticmethod
    def content(window):
        areas = [c for c in children(window) if has_role(c, "filler")]
        if len(areas) != 1:
            raise LookupError(f"expected one content area in {window.name!r}, found {len(areas)}")
        return areas[0]

    def blank_point_of_splash(self, splash):
        # Beside the logo and above the notice: a press there reaches the window itself.
        x, y, _, _ = extents(self.content(splash))
        return x + 10, y + 10

    def free_point_of(self, window):
        """A point of the window's content that no other shown window covers."""
        x, y, width, height = extents(self.content(window))
        others = [extents(w) for w in self.vexa.windows()
                  if w.name != window.name and has_state(w, "SHOWING")]
        for dx, dy in ((5, 5), (width - 5, 5), (5, height - 60), (width - 5, height - 60),
                       (width // 2, height - 60)):
            px, py = x + dx, y + dy
            if not any(ox <= px < ox + ow and oy <= py < oy + oh for ox, oy, ow, oh in others):
                return px, py
        self.fail(f"every point of {window.name!r} is covered by another window")

    def field(self, name):
        return self.vexa.control(self.vexa.window(CALCULATOR), "text", name)

    def type_into(self, name, text):
        field = self.field(name)
        DESKTOP.click(centre(field))
        wait_for(lambda: has_state(self.field(name), "FOCUSED"), f"{name!r} to have the focus")
        DESKTOP.type(text)

    def paste_into(self, name, text):
        DESKTOP.set_clipboard(text)
        self.type_into(name, "")
        # Paste as every keyboard layout has it (Ctrl+V lacks a V on some).
        DESKTOP.key("shift+Insert")

    def wait_text(self, name, expected):
        wait_for(lambda: text_of(self.field(name)) == expected,
                 f"{name!r} to read {expected!r}")

    def click_button(self, window_title, caption):
        window = self.vexa.window(window_title)
        DESKTOP.click(centre(self.vexa.control(window, "push button", caption)))

    def frames_titled(self, title):
        return [w for w in self.vexa.windows() if w.name == title]

    def choose_about(self):
        """Chooses About Vexa from the calculator's Window menu."""
        calculator = self.vexa.wait_shown(CALCULATOR)
        window_menu = find_one(calculator, role_named("menu", "Window"), "Window menu",
                               skip_menus=False)
        DESKTOP.click(centre(window_menu))
        item = wait_for(lambda: [i for i in find_all(window_menu, role_named(
            "menu item", "About Vexa"), skip_menus=False) if has_state(i, "SHOWING")],
            "the About entries of the open Window menu")[0]
        DESKTOP.click(centre(item))


class SplashTest(VexaTestCase):
    def test_splash_shows_logo_and_notice_then_hands_over_after_four_seconds(self):
        vexa = self.start()
        splash = vexa.wait_shown(SPLASH)
        calculators = self.frames_titled(CALCULATOR)
        if vexa.elapsed() < 4.0:  # else the timer may have fired meanwhile
            self.assertEqual(calculators, [])

        content = self.content(splash)
        self.assertEqual(extents(content)[2:], (400, 350))
        notice = vexa.control(splash, "label", NOTICE)
        self.assertTrue(has_state(notice, "SHOWING"))
        logo = find_one(content, lambda n: has_role(n, "filler")
                        and extents(n)[2:] == (262, 266), "logo canvas")
        # A canvas without its picture shows the white window behind it: one colour.
        self.assertGreater(DESKTOP.distinct_colours(extents(logo)), 50)

        vexa.wait_shown(CALCULATOR, timeout=harness.DEFAULT_TIMEOUT + 4)
        handed_over = vexa.elapsed()
        # The timer starts after the process does, so this bound holds on any machine.
        self.assertGreaterEqual(handed_over, 4.0)
        vexa.wait_hidden(SPLASH)
        # Hidden, not closed: the same window serves as the About box later.
        self.assertEqual(len(self.frames_titled(SPLASH)), 1)

    def test_splash_title_is_empty_for_the_window_manager_too(self):
        vexa = self.start()
        vexa.wait_shown(SPLASH)
        windows = wait_for(lambda: DESKTOP.windows_of(vexa.process.pid), "the splash to map")
        self.assertEqual([DESKTOP.window_name(w) for w in windows], [""])

    def test_press_in_splash_hands_over_at_once(self):
        presses = {
            "mouse press": lambda splash: DESKTOP.click(self.blank_point_of_splash(splash)),
            "key press": lambda splash: DESKTOP.key("space"),
        }
        for name, press in presses.items():
            with self.subTest(name):
                self.check_press_hands_over(press)

    def check_press_hands_over(self, press):
        # Only a hand-over seen before the timer could fire proves that the press caused it; a
        # machine too slow to show that gets a fresh start.
        for attempt in range(3):
            vexa = self.start()
            splash = vexa.wait_shown(SPLASH)
            if vexa.elapsed() > 2.5:
                vexa.close()
                continue
            press(splash)
            vexa.wait_shown(CALCULATOR)
            if vexa.elapsed() < 4.0:
                break
            vexa.close()
        else:
            self.fail("the hand-over was never seen before the splash timer's 4 s")
        vexa.wait_hidden(SPLASH)

        # The timer still fires once later: the splash must stay hidden, the calculator single.
        time.sleep(max(0.0, 5.0 - vexa.elapsed()))
        self.assertFalse(has_state(vexa.window(SPLASH), "SHOWING"))
        calculator = vexa.window(CALCULATOR)
        self.assertTrue(has_state(calculator, "SHOWING"))
        wait_for(lambda: has_state(vexa.window(CALCULATOR), "ACTIVE"), "the calculator active")
        vexa.close()


    def test_timer_leaves_the_keyboard_with_another_program(self):
        # The user moves on to another program before the 4 s are up: at 4 s the calculator
        # comes forward (or asks for attention, as the window manager decides) without the focus.
        for early_press in (False, True):
            with self.subTest(early_press=early_press):
                vexa, program, other = self.start_then_switch_away(early_press)
                time.sleep(max(0.0, 4.5 - vexa.elapsed()))
                calculator = wait_for(lambda: vexa.shown_window(CALCULATOR), "the calculator")
                self.assertFalse(has_state(calculator, "ACTIVE"))
                self.assertEqual(DESKTOP.active_window(), other)
                self.assertEqual(DESKTOP.focused_window(), other)
                window = DESKTOP.windows_of(vexa.process.pid)
                self.assertEqual(len(window), 1)
                on_top = DESKTOP.stacking()[-1] == window[0]
                self.assertTrue(on_top or "_NET_WM_STATE_DEMANDS_ATTENTION"
                                in DESKTOP.window_states(window[0]))
                vexa.close()
                harness.end_group(program)

    def start_then_switch_away(self, early_press):
        """Starts Vexa, presses the splash away if asked, and activates another program, all
        well before the splash timer; a machine too slow for that gets a fresh start."""
        for attempt in range(3):
            vexa = self.start()
            vexa.wait_shown(SPLASH)
            if early_press:
                DESKTOP.key("space")
                vexa.wait_shown(CALCULATOR)
            program, other = DESKTOP.start_other_program(f"Another program {attempt}")
            if vexa.elapsed() < 3.5:
                return vexa, program, other
            vexa.close()
            harness.end_group(program)
        self.fail("never switched to another program before the splash timer's 4 s")


class CalculationTest(VexaTestCase):
    def test_calculate_shows_the_maximum_validity(self):
        rows = [
            ("example", ".86", ".40", ".587"),
            ("highest", ".9999", ".9999", "1.000"),
            ("lowest", ".0001", ".0001", ".000"),
        ]
        self.start_calculator()
        for name, a, b, expected in rows:
            with self.subTest(name):
                self.type_into(FIELD_A, a)
                self.type_into(FIELD_B, b)
                self.wait_text(FIELD_A, a)
                self.wait_text(FIELD_B, b)
                self.click_button(CALCULATOR, "Calculate")
                wait_for(lambda: text_of(self.field(RESULT)) == expected
                         and has_state(self.field(RESULT), "SHOWING"),
                         f"the result {expected!r}")
                result = self.field(RESULT)
                self.assertTrue(has_state(result, "READ_ONLY"))
                # Each caption is read as the label of its field, and each field as labelled
                # by its caption.
                for name in (FIELD_A, FIELD_B, RESULT):
                    caption = self.vexa.control(self.vexa.window(CALCULATOR), "label", name)
                    self.assertTrue(has_state(caption, "SHOWING"))
                    self.assertEqual([(has_role(target, "text"), target.name) for target
                                      in harness.label_targets(caption)], [(True, name)])
                    self.assertEqual([(has_role(source, "label"), source.name) for source
                                      in harness.related(self.field(name), "LABELLED_BY")],
                                     [(True, name)])

                self.click_button(CALCULATOR, "Clear")
                wait_for(lambda: not has_state(self.field(RESULT), "SHOWING"),
                         "Clear to hide the result")
                self.wait_text(FIELD_A, "")
                self.wait_text(FIELD_B, "")

    def test_tab_moves_between_a_and_b_alone_and_escape_empties_nothing(self):
        self.start_calculator()
        wait_for(lambda: has_state(self.field(FIELD_A), "FOCUSED"), "A to have the focus")
        DESKTOP.type(".86")
        DESKTOP.key("Tab")
        DESKTOP.type(".40")
        DESKTOP.key("Return")
        wait_for(lambda: text_of(self.field(RESULT)) == ".587"
                 and has_state(self.field(RESULT), "SHOWING"), "the result")
        self.assertTrue(has_state(self.field(FIELD_B), "FOCUSED"))  # where Enter left it

        # With the result shown, Tab from B goes back to A and Shift+Tab from A to B.
        for key, field in (("Tab", FIELD_A), ("shift+Tab", FIELD_B), ("Tab", FIELD_A)):
            DESKTOP.key(key)
            wait_for(lambda: has_state(self.field(field), "FOCUSED"), f"{key} to reach {field!r}")
            self.assertFalse(has_state(self.field(RESULT), "FOCUSED"))

        # Escape in either field leaves both texts and the result as they are. Keys arrive in
        # order: once the typed 5 is in, both presses of Escape have been handled.
        DESKTOP.key("Escape", "Tab", "Escape", "End", "5")
        wait_for(lambda: text_of(self.field(FIELD_B)) != ".40", "the 5 typed into B")
        self.assertEqual(text_of(self.field(FIELD_B)), ".405")
        self.assertEqual(text_of(self.field(FIELD_A)), ".86")
        self.assertEqual(text_of(self.field(RESULT)), ".587")
        self.assertTrue(has_state(self.field(RESULT), "SHOWING"))

    def test_mouse_selects_the_result_and_copies_it_from_its_context_menu(self):
        self.start_calculator()
        self.type_into(FIELD_A, ".86")
        self.type_into(FIELD_B, ".40")
        DESKTOP.key("Return")
        wait_for(lambda: text_of(self.field(RESULT)) == ".587"
                 and has_state(self.field(RESULT), "SHOWING"), "the result")

        x, y, width, height = extents(self.field(RESULT))
        DESKTOP.press((x + 2, y + height // 2))
        DESKTOP.xdotool("mousemove", str(x + width - 2), str(y + height // 2))
        DESKTOP.release()
        wait_for(lambda: self.field(RESULT).queryText().getNSelections() == 1
                 and self.field(RESULT).queryText().getSelection(0) == (0, 4), "the selection")
        self.assertFalse(has_state(self.field(RESULT), "FOCUSED"))
        self.assertTrue(has_state(self.field(FIELD_B), "FOCUSED"))

        # The context menu, a popup that screen readers do not list, is found as a new window;
        # C is its Copy entry's key.
        DESKTOP.set_clipboard("not yet copied")
        shown = set(DESKTOP.windows_of(self.vexa.process.pid))
        DESKTOP.click(centre(self.field(RESULT)), button=3)
        wait_for(lambda: set(DESKTOP.windows_of(self.vexa.process.pid)) - shown,
                 "the result's context menu")
        DESKTOP.key("c")
        wait_for(lambda: DESKTOP.clipboard() == ".587", "the clipboard to hold '.587'")

    def test_holding_escape_to_close_a_message_keeps_the_fields(self):
        self.start_calculator()
        self.type_into(FIELD_B, ".40")
        self.wait_text(FIELD_B, ".40")
        DESKTOP.key("Return")  # A is empty: a message
        wait_for(lambda: [w for w in self.vexa.windows("alert") if has_state(w, "SHOWING")],
                 "a message box")
        # Held past the key-repeat delay: the press closes the box, the repeats reach the
        # calculator.
        DESKTOP.hold("Escape", 1.5)
        wait_for(lambda: has_state(self.field(FIELD_A), "FOCUSED"), "A to have the focus")
        # Keys arrive in order: once the 5 is in, every repeat of Escape has been handled.
        DESKTOP.type("5")
        wait_for(lambda: text_of(self.field(FIELD_A)) == ".5"
                 or text_of(self.field(FIELD_B)) != ".40", "the 5 in A, or B emptied")
        self.assertEqual(text_of(self.field(FIELD_B)), ".40")
        self.assertEqual(text_of(self.field(FIELD_A)), ".5")

    def test_fields_take_a_point_and_four_digits(self):
        rows = [
            ("four digits", ".8600", ".8600"),
            ("fifth digit refused", ".12345", ".1234"),
            ("letters refused", "a.b5c", ".5"),
            ("signs refused", "-.5+", ".5"),
        ]
        self.start_calculator()
        for name, typed, shown in rows:
            with self.subTest(name):
                for field in (FIELD_A, FIELD_B):
                    self.type_into(field, typed)
                    self.wait_text(field, shown)
                self.click_button(CALCULATOR, "Clear")
                self.wait_text(FIELD_A, "")
                self.wait_text(FIELD_B, "")

    def test_typed_and_pasted_input_means_the_same_number_in_every_locale(self):
        # Each locale with its users' keyboard; the field's text, and the result with .40 for B.
        typed = {
            ("C.UTF-8", "us", ""): [("point", "0.86", ".86", ".587"),
                                    ("comma", "0,86", ".86", ".587")],
            ("de_DE.UTF-8", "de", ""): [("comma", "0,86", ".86", ".587"),
                                        ("point", ".86", ".86", ".587")],
            ("ar_EG.UTF-8", "ara", "digits"): [("Arabic separator", "\u0660\u066B\u0668\u0666",
                                                ".86", ".587"),
                                               ("Arabic digits", "\u0668\u0666", ".86", ".587")],
        }
        pasted = [
            ("pasted fifth decimal dropped", "0.86257", ".8625", ".587"),
            ("pasted with a blank", " .5", ".5", ".447"),
            ("pasted comma", ",86", ".86", ".587"),
        ]
        for (locale, layout, variant), rows in typed.items():
            self.start_calculator(locale)
            with DESKTOP.keyboard_layout(layout, variant):
                for name, text, shown, result in rows + pasted:
                    with self.subTest(locale=locale, row=name):
                        self.click_button(CALCULATOR, "Clear")
                        self.wait_text(FIELD_A, "")
                        self.wait_text(FIELD_B, "")
                        if name.startswith("pasted"):
                            self.paste_into(FIELD_A, text)
                        else:
                            self.type_into(FIELD_A, text)
                        self.wait_text(FIELD_A, shown)
                        self.paste_into(FIELD_B, ".40")
                        self.wait_text(FIELD_B, ".40")
                        self.click_button(CALCULATOR, "Calculate")
                        wait_for(lambda: text_of(self.field(RESULT)) == result
                                 and has_state(self.field(RESULT), "SHOWING"),
                                 f"the result {result!r}")
            self.vexa.close()

    def test_out_of_range_value_is_reported_then_emptied_and_focused(self):
        rows = [
            ("A empty", "", ".5", MESSAGE_A, FIELD_A, FIELD_B),
            ("A zeros", ".0000", ".5", MESSAGE_A, FIELD_A, FIELD_B),
            ("B empty", ".5", "", MESSAGE_B, FIELD_B, FIELD_A),
        ]
        self.start_calculator()
        for name, a, b, message, emptied, kept in rows:
            with self.subTest(name):
                self.click_button(CALCULATOR, "Clear")
                self.wait_text(FIELD_A, "")
                self.wait_text(FIELD_B, "")
                self.type_into(FIELD_A, a)
                self.type_into(FIELD_B, b)
                self.wait_text(FIELD_A, a)
                self.wait_text(FIELD_B, b)
                kept_text = text_of(self.field(kept))
                self.click_button(CALCULATOR, "Calculate")

                box = wait_for(lambda: [w for w in self.vexa.windows("alert")
                                        if has_state(w, "SHOWING")], "a message box")
                self.assertEqual(len(box), 1)
                labels = find_all(box[0], role_named("label"))
                self.assertEqual([label.name for label in labels], [message])
                # The field is emptied only after the message has been answered.
                self.assertEqual(text_of(self.field(emptied)), a if emptied == FIELD_A else b)
                DESKTOP.click(centre(find_one(box[0], role_named("push button", "OK"), "OK")))

                wait_for(lambda: not [w for w in self.vexa.windows("alert")
                                      if has_state(w, "SHOWING")], "the message box to close")
                wait_for(lambda: has_state(self.field(emptied), "FOCUSED"),
                         f"{emptied!r} to have the focus")
                self.assertEqual(text_of(self.field(emptied)), "")
                self.assertEqual(text_of(self.field(kept)), kept_text)
                self.assertFalse(has_state(self.field(RESULT), "SHOWING"))


class WindowsTest(VexaTestCase):
    def test_formula_help_acts_on_press_and_opens_one_window(self):
        calculator = self.start_calculator(press_splash=False)
        question = self.vexa.control(calculator, "push button", "Formula help")
        DESKTOP.press(centre(question))
        try:
            self.vexa.wait_shown(FORMULA, active=False)
        finally:
            DESKTOP.release()
        formula = self.vexa.wait_shown(FORMULA)
        self.assertEqual(len(self.frames_titled(FORMULA)), 1)
        self.assertTrue(find_all(formula, lambda n: has_role(n, "text")
                                 and ".587" in text_of(n)))

        # Back to the calculator, then "?" again: the same window comes forward.
        DESKTOP.click(self.free_point_of(self.vexa.window(CALCULATOR)))
        self.vexa.wait_shown(CALCULATOR)
        DESKTOP.click(centre(self.vexa.control(self.vexa.window(CALCULATOR), "push button",
                                               "Formula help")))
        self.vexa.wait_shown(FORMULA)
        self.assertEqual(len(self.frames_titled(FORMULA)), 1)
        self.assertEqual(len(DESKTOP.visible_windows(FORMULA)), 1)

    def test_screen_reader_and_keyboard_reach_every_command(self):
        ways = {
            "screen reader": lambda caption, key: harness.do_action(
                self.vexa.control(self.vexa.window(CALCULATOR), "push button", caption), "Press"),
            "keyboard": lambda caption, key: DESKTOP.key(key),
        }
        for way, press in ways.items():
            with self.subTest(way):
                self.start_calculator(press_splash=False)
                self.type_into(FIELD_A, ".86")
                self.type_into(FIELD_B, ".40")
                press("Calculate", "Return")
                wait_for(lambda: text_of(self.field(RESULT)) == ".587"
                         and has_state(self.field(RESULT), "SHOWING"), "the result")

                press("Formula help", "F1")
                self.vexa.wait_shown(FORMULA)
                DESKTOP.click(self.free_point_of(self.vexa.window(CALCULATOR)))
                self.vexa.wait_shown(CALCULATOR)

                if way == "keyboard":  # Clear has no key: Escape is no cancel key
                    self.click_button(CALCULATOR, "Clear")
                else:
                    press("Clear", None)
                wait_for(lambda: not has_state(self.field(RESULT), "SHOWING"), "the result hidden")
                self.wait_text(FIELD_A, "")
                self.wait_text(FIELD_B, "")

                DESKTOP.key("F10")
                calculator = self.vexa.window(CALCULATOR)
                wait_for(lambda: [item for item in find_all(calculator, role_named(
                    "menu item", "Quit"), skip_menus=False) if has_state(item, "SHOWING")],
                    "F10 to open the File menu")
                DESKTOP.key("Escape")
                self.vexa.close()

    def test_about_from_the_window_menu_shows_the_about_window(self):
        # Both "About Vexa" entries of the Window menu; each way back to the calculator.
        rows = [
            ("first entry, press in About", 0, "press in About"),
            ("second entry, click in calculator", 1, "click in calculator"),
        ]
        self.start_calculator(press_splash=False)
        for name, entry, way_back in rows:
            with self.subTest(name):
                calculator = self.vexa.wait_shown(CALCULATOR)
                self.vexa.wait_hidden(SPLASH)
                window_menu = find_one(calculator, role_named("menu", "Window"),
                                       "Window menu", skip_menus=False)
                DESKTOP.click(centre(window_menu))
                items = wait_for(lambda: [
                    item for item in find_all(window_menu, role_named("menu item", "About Vexa"),
                                              skip_menus=False)
                    if has_state(item, "SHOWING") and has_state(item, "ENABLED")],
                    "the enabled About entries of the open Window menu")
                self.assertEqual(len(items), 2)
                DESKTOP.click(centre(items[entry]))

                about = self.vexa.wait_shown(SPLASH)
                self.assertEqual(len(self.frames_titled(SPLASH)), 1)
                self.assertTrue(has_state(self.vexa.control(about, "label", NOTICE), "SHOWING"))

                if way_back == "press in About":
                    DESKTOP.click(self.blank_point_of_splash(about))
                else:
                    DESKTOP.click(self.free_point_of(self.vexa.window(CALCULATOR)))
                self.vexa.wait_shown(CALCULATOR)
                self.vexa.wait_hidden(SPLASH)

    def test_about_after_closing_the_about_box_hides_itself(self):
        # Closed with its frame, the About window is gone; the next About command shows one
        # with a timer of its own, which hides it within 4 s and brings the calculator back.
        self.start_calculator(press_splash=False)
        self.choose_about()
        self.vexa.wait_shown(SPLASH)
        DESKTOP.key("alt+F4")
        self.vexa.wait_shown(CALCULATOR)
        self.assertFalse([w for w in self.frames_titled(SPLASH) if has_state(w, "SHOWING")])
        self.choose_about()
        self.vexa.wait_shown(SPLASH)
        self.vexa.wait_hidden(SPLASH, timeout=4.0 + 2.0)
        self.vexa.wait_shown(CALCULATOR)
        self.assertIsNone(self.vexa.process.poll(), "Vexa ended")


class PasteTest(VexaTestCase):
    """Whatever another program leaves to paste, Vexa neither crashes nor hangs on it."""

    def formula_text(self):
        return find_one(self.vexa.window(FORMULA), lambda n: has_role(n, "text"),
                        "the formula text")

    def open_formula_text(self):
        self.start_calculator(press_splash=False)
        DESKTOP.key("F1")
        self.vexa.wait_shown(FORMULA)
        text = self.formula_text()
        DESKTOP.click(centre(text))
        wait_for(lambda: has_state(self.formula_text(), "FOCUSED"), "the formula text's focus")
        DESKTOP.key("ctrl+Home")
        return text_of(text)

    def assert_still_serving(self, before, pasted=""):
        wait_for(lambda: text_of(self.formula_text()) == pasted + before,
                 f"the formula text to read {pasted!r} and then what it read before")
        self.assertIsNone(self.vexa.process.poll(), "Vexa ended")

    def test_pasting_the_x_selection_when_nobody_owns_it(self):
        before = self.open_formula_text()
        DESKTOP.disown_selection("primary")
        DESKTOP.click(centre(self.formula_text()), button=2)
        DESKTOP.key("ctrl+shift+Insert")
        self.assert_still_serving(before)

        # Owned again, the selection is pasted by both gestures.
        DESKTOP.set_clipboard("Selected. ", selection="primary")
        DESKTOP.key("ctrl+Home", "ctrl+shift+Insert")
        self.assert_still_serving(before, "Selected. ")

    def test_rich_text_is_neither_laid_out_nor_read_from_files(self):
        before = self.open_formula_text()
        fifo = os.path.join(DESKTOP.scratch, "never-written")
        os.mkfifo(fifo)
        payloads = {
            "tables nested 3000 deep": "<table><tr><td>" * 3000 + "x" + "</td></tr></table>" * 3000,
            "a picture read from a pipe": f'<img src="file://{fifo}">',
            "a picture read from the zero device": '<img src="file:///dev/zero">',
        }
        for name, html in payloads.items():
            with self.subTest(name):
                for selection, keys in (("clipboard", "shift+Insert"), ("primary", None)):
                    DESKTOP.set_clipboard(html, selection=selection, target="text/html")
                    if keys:
                        DESKTOP.key("ctrl+Home", keys)
                    else:
                        DESKTOP.click(centre(self.formula_text()), button=2)
                    self.assert_still_serving(before)


    def test_a_word_dragged_onto_a_field_that_refuses_it_stays(self):
        calculator = self.start_calculator(press_splash=False)
        field = self.vexa.control(calculator, "text", FIELD_A)
        DESKTOP.click(centre(field))
        DESKTOP.type(".5")
        wait_for(lambda: text_of(self.vexa.control(calculator, "text", FIELD_A)) == ".5",
                 "field A to read .5")
        DESKTOP.key("F1")
        self.vexa.wait_shown(FORMULA)
        # The formula window beside the calculator, so that the field shows.
        left, _, width, _ = extents(calculator)
        for window in DESKTOP.visible_windows(FORMULA):
            DESKTOP.xdotool("windowmove", window, str(left + width + 20), "0")
        text = self.formula_text()
        before = text_of(text)
        self.assertTrue(before.startswith("Score "))
        wait_for(lambda: extents(self.formula_text())[0] > left + width,
                 "the formula window to move beside the calculator")

        # Double-click the first word, "Score", and drag it onto field A, moving it.
        x, y, w, h = self.formula_text().queryText().getCharacterExtents(2, 0)
        word = (x + w // 2, y + h // 2)
        DESKTOP.xdotool("mousemove", str(word[0]), str(word[1]), "click", "--repeat", "2", "1")
        wait_for(lambda: self.formula_text().queryText().getSelection(0) == (0, 5),
                 "the word Score to be selected")
        time.sleep(1)  # past the double-click time: the next press is no third click
        DESKTOP.press(word)
        target = centre(self.vexa.control(calculator, "text", FIELD_A))
        for step in range(1, 11):
            DESKTOP.xdotool("mousemove", str(word[0] + (target[0] - word[0]) * step // 10),
                            str(word[1] + (target[1] - word[1]) * step // 10))
            time.sleep(0.05)  # each motion reaches the drag before the next
        DESKTOP.release()

        self.assertEqual(text_of(self.vexa.control(calculator, "text", FIELD_A)), ".5")
        wait_for(lambda: text_of(self.formula_text()) == before,
                 "the formula text to keep the word")


    def drag(self, start, end):
        """Presses at start and drags to end in steps, as a hand does, then lets go."""
        DESKTOP.press(start)
        for step in range(1, 11):
            DESKTOP.xdotool("mousemove", str(start[0] + (end[0] - start[0]) * step // 10),
                            str(start[1] + (end[1] - start[1]) * step // 10))
            time.sleep(0.05)  # each motion reaches the drag before the next
        DESKTOP.release()

    def test_a_blank_whose_removal_would_join_two_longest_stretches_is_dragged_as_a_copy(self):
        self.open_formula_text()
        calculator = self.vexa.window(CALCULATOR)
        # Two stretches of the longest length without a break chance, kept apart by one blank.
        stretch = "a" * 128
        DESKTOP.set_clipboard(stretch + " " + stretch)
        DESKTOP.key("ctrl+a", "ctrl+v")
        wait_for(lambda: text_of(self.formula_text()) == stretch + " " + stretch,
                 "the formula text to hold the two stretches")
        left, _, width, _ = extents(calculator)
        for window in DESKTOP.visible_windows(FORMULA):
            DESKTOP.xdotool("windowmove", window, str(left + width + 20), "0")
        wait_for(lambda: extents(self.formula_text())[0] > left + width,
                 "the formula window to move beside the calculator")

        # The blank selected and dragged onto field B, which takes a blank: offered as a move, the
        # formula text would lose it and hold one stretch twice the longest.
        DESKTOP.key("ctrl+Home", "ctrl+Right", "shift+Left")  # the view follows the caret to it
        wait_for(lambda: self.formula_text().queryText().getSelection(0) == (128, 129),
                 "the blank to be selected")
        x, y, w, h = self.formula_text().queryText().getCharacterExtents(128, 0)
        self.drag((x + max(w, 2) // 2, y + h // 2),
                  centre(self.vexa.control(calculator, "text", FIELD_B)))
        DESKTOP.key("ctrl+Home")  # answered once the drop is done
        wait_for(lambda: self.formula_text().queryText().caretOffset == 0,
                 "the formula text to answer again")
        self.assertEqual(text_of(self.formula_text()), stretch + " " + stretch)

    def test_a_long_selection_moved_inside_the_formula_text_stays(self):
        self.open_formula_text()
        # Two pastes of 150 Ki characters of prose, a long text within every bound.
        prose = ("Notes on reliability and validity. " * 30 + "\n") * 146
        DESKTOP.set_clipboard(prose)
        DESKTOP.key("ctrl+End", "ctrl+v", "ctrl+v")
        wait_for(lambda: text_of(self.formula_text()).endswith(prose + prose),
                 "the formula text to hold both pastes")
        whole = text_of(self.formula_text())

        # All of it selected and dragged within itself, moving it.
        DESKTOP.key("ctrl+a")
        x, y, width, height = extents(self.formula_text())
        self.drag((x + 60, y + 40), (x + width // 2, y + height // 2))
        DESKTOP.key("ctrl+Home")  # answered once the drop is done
        wait_for(lambda: self.formula_text().queryText().caretOffset == 0,
                 "the formula text to answer again")
        self.assertEqual(text_of(self.formula_text()), whole)


class ScreenReaderTest(VexaTestCase):
    """What Orca, Debian's screen reader, says to a user who cannot see the screen."""

    @classmethod
    def setUpClass(cls):
        # Orca comes with the tests' packages: where it cannot start, these tests fail, as
        # nothing else hears what a user who cannot see the screen hears.
        cls.reader = harness.ScreenReader(DESKTOP)

    @classmethod
    def tearDownClass(cls):
        cls.reader.close()

    def start(self, locale=None):
        return super().start(locale, self.reader.program_env)

    @staticmethod
    def names(line, name):
        """Whether Orca's line names the text field: Orca 43 says its name and role ("... text."),
        Orca 48 at times its name alone. The name is what tells a listener where they are."""
        return line.rstrip(".") in (name, name + " text")

    def said(self, expected, since, what):
        """Waits for a line with `expected` said after `since`; fails with what was said."""
        try:
            return self.reader.wait_said(expected, since, what)
        except harness.Timeout as error:
            self.fail(f"{error}; Orca said: {self.reader.said_since(since)}")

    def start_heard_in_a(self):
        """Starts Vexa, lets the splash hand over and waits until Orca has said where the focus
        is; returns the program and the mark before it started."""
        said = self.reader.mark()
        self.start_calculator(press_splash=False)
        self.said(FIELD_A, said, "the calculator with the focus in A")
        return self.vexa, said

    def press_heard(self, key, expected, what):
        """Presses a key and waits until Orca has said `expected` after it; returns the mark from
        before the key, for what else was said since."""
        said = self.reader.mark()
        DESKTOP.key(key)
        self.said(expected, said, what)
        return said

    def type_a_then_b(self, a, b):
        """Types into A, then Tab, then into B once B has been heard, as a listener does. Typed
        on at once beside the reader on a machine under load, B was once found out of range
        (one run in five; the cause is not found)."""
        DESKTOP.type(a)
        self.press_heard("Tab", FIELD_B, "B reached")
        DESKTOP.type(b)

    def test_a_session_as_heard(self):
        vexa, said = self.start_heard_in_a()
        # The splash: a dialog, whose notice is read with its name.
        self.said(NOTICE, said, "the splash announced with its rights notice")
        self.assertTrue(any(line.startswith("About Vexa dialog") for line in
                            self.reader.said_since(said)), self.reader.said_since(said))

        # Typed, and Enter: the result is said once, the focus staying in B.
        said = self.reader.mark()
        self.type_a_then_b(".86", ".40")
        DESKTOP.key("Return")
        self.said("Maximum Validity .587", said, "the result")
        self.assertTrue(has_state(self.field(FIELD_B), "FOCUSED"))
        # The same result again is said again.
        DESKTOP.key("Return")
        wait_for(lambda: sum("Maximum Validity .587" in line
                             for line in self.reader.said_since(said)) == 2,
                 "the result said a second time")

        # The Formula window and its text, by name. Orca speaks in the order things happen:
        # once this is said, no third saying of the result is on its way.
        DESKTOP.key("F1")
        vexa.wait_shown(FORMULA)
        self.said("Explanation of the formula", said, "the Formula text by its name")
        self.assertEqual(sum("Maximum Validity .587" in line
                             for line in self.reader.said_since(said)), 2,
                         self.reader.said_since(said))

        # A value out of range: the message, read out by the alert. Orca handles window events
        # in the order they came but looks at the program as it is by then, and lags behind on
        # a busy machine: a calculator activation it reaches only once the box is up makes it
        # take the box for a window it has announced already, and it says "OK push button."
        # alone. So, as a user listens before going on, wait until the calculator is announced.
        said = self.reader.mark()
        DESKTOP.click(self.free_point_of(vexa.window(CALCULATOR)))
        vexa.wait_shown(CALCULATOR)
        self.said("Vexa frame", said, "the calculator announced")
        DESKTOP.key("shift+Tab", "ctrl+a", "BackSpace")
        wait_for(lambda: text_of(self.field(FIELD_A)) == "", "A emptied")
        said = self.press_heard("Return", MESSAGE_A, "the message of the alert")
        lines = self.reader.said_since(said)
        self.assertIn("alert Vexa.", lines)


    def review_lines(self, count):
        """What flat review reads from the line of the focus down, `count` lines below it too
        (desktop keypad: KP_8 the line, KP_9 the next one)."""
        lines = []
        for key in ["KP_Up"] + ["KP_Page_Up"] * count:
            said = self.reader.mark()
            DESKTOP.key(key)
            lines.append(wait_for(lambda: self.reader.said_since(said), f"Orca to read {key}")[0])
        return lines

    def test_the_result_found_again_and_each_thing_heard_once(self):
        vexa, said = self.start_heard_in_a()
        self.type_a_then_b(".86", ".40")
        self.press_heard("Return", "Maximum Validity .587", "the result")

        # Flat review finds the result row as it is on screen, shown after the review began.
        lines = self.review_lines(1)
        self.assertEqual(lines, ["Reliability of Test B .40", "Maximum Validity .587"])
        # And not once Clear has hidden it.
        said = self.reader.mark()
        self.click_button(CALCULATOR, "Clear")
        wait_for(lambda: not has_state(self.field(RESULT), "SHOWING"), "the result hidden")
        self.said(FIELD_A, said, "A named after Clear")
        lines = self.review_lines(2)
        # The empty fields read as their names.
        self.assertTrue(lines[0].startswith(FIELD_A) and lines[1].startswith(FIELD_B), lines)
        self.assertFalse([line for line in lines if ".587" in line], lines)

        # Back into a filled field: its name, then its value, once. As a listener does, only
        # once B has been heard.
        DESKTOP.type(".86")
        self.press_heard("Tab", FIELD_B, "B reached")
        said = self.press_heard("shift+Tab", ".86 selected.", "A's value after its name")
        lines = self.reader.said_since(said)
        named = next(i for i, line in enumerate(lines) if self.names(line, FIELD_A))
        self.assertEqual([line for line in lines if ".86" in line], [".86 selected."], lines)
        self.assertGreater(lines.index(".86 selected."), named, lines)

        # The menus, all of whose items may be disabled: each menu is heard as one, by name,
        # then each item with its state, and nothing else: the window the menus belong to
        # never stopped being the active one.
        opened = self.press_heard("F10", "File menu", "the first menu")
        self.press_heard("Down", "Print grayed", "the disabled Print item")
        # On to the Edit menu, whose items are all disabled: the menu, its first item, the next.
        said = self.press_heard("Right", "Undo grayed", "the Edit menu's first item")
        self.assertEqual(self.reader.said_since(said)[0].rstrip("."), "Edit menu",
                         self.reader.said_since(said))
        self.press_heard("Down", "Cut grayed", "the Edit menu's next item")
        lines = self.reader.said_since(opened)
        self.assertFalse([line for line in lines if "frame" in line], lines)
        DESKTOP.key("Escape", "Escape")

        # A typed number with an integer part is refused whole, not read as another.
        self.type_into(FIELD_A, "")
        DESKTOP.key("ctrl+a", "BackSpace")
        self.wait_text(FIELD_A, "")
        DESKTOP.type("1.5")
        self.wait_text(FIELD_A, "")

        # From the end of the Formula text, Ctrl+Left reads the last word.
        said = self.reader.mark()
        DESKTOP.key("F1")
        vexa.wait_shown(FORMULA)
        self.said("Explanation of the formula", said, "the Formula text by its name")
        DESKTOP.key("ctrl+End")
        said = self.reader.mark()
        # As a person types it: Ctrl held until the move is heard, so that Orca, which learns of
        # the keys apart from the caret's move, takes it for a word move.
        DESKTOP.xdotool("keydown", "ctrl")
        try:
            DESKTOP.xdotool("key", "Left")
            self.said("misuse", said, "the last word")
        finally:
            DESKTOP.xdotool("keyup", "ctrl")

        DESKTOP.key("ctrl+q")
        self.assertEqual(vexa.wait_exit(), 0, vexa.output())

    def assert_answers_as_a_reader_asks(self, text_object):
        """Asks what a screen reader asks of a text, where Qt's own answers never came: a
        program that stopped answering fails the call (the bus gives up after 25 s)."""
        pyatspi = harness._pyatspi()
        text = text_object.queryText()
        count = text.characterCount
        for offset in (0, max(count - 1, 0), count):
            for boundary in (pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                             pyatspi.TEXT_BOUNDARY_LINE_START):
                piece, start, end = text.getTextAtOffset(offset, boundary)
                self.assertTrue(0 <= start <= end <= count, (offset, boundary, start, end))
            _, start, end = text.getAttributeRun(offset, False)
            self.assertTrue(start <= offset <= end, (offset, start, end))

    def test_numbers_read_whole_and_no_question_freezes_vexa(self):
        vexa, said = self.start_heard_in_a()
        DESKTOP.type(".86")
        self.wait_text(FIELD_A, ".86")

        # The first Tab into the empty B names it, although it has never had the focus.
        self.press_heard("Tab", FIELD_B, "B named on its first focus")

        # Back in A, the whole number is read, not one character short.
        said = self.press_heard("shift+Tab", ".86 selected.", "A's number read whole")
        self.assertNotIn(".8 selected.", self.reader.said_since(said))

        # A word move from the end of the number: Orca asks for the word there, and Vexa
        # answers (Qt's own answer never came).
        said = self.reader.mark()
        DESKTOP.key("End")
        DESKTOP.key("ctrl+Left")
        self.said("8", said, "the word Ctrl+Left moved over")
        self.assert_answers_as_a_reader_asks(self.field(FIELD_A))

        # The result, read whole wherever a reader looks into it.
        DESKTOP.key("Tab")
        DESKTOP.type(".40")
        self.press_heard("Return", "Maximum Validity .587", "the result")
        result = self.field(RESULT).queryText()
        pyatspi = harness._pyatspi()
        for offset in range(result.characterCount + 1):
            self.assertEqual(result.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                             ".587")
            _, start, end = result.getAttributeRun(offset, False)
            self.assertEqual((start, end), (0, 4))
        self.assert_answers_as_a_reader_asks(self.field(RESULT))

        # Clear with the focus in B: Orca says where the focus went.
        said = self.reader.mark()
        self.click_button(CALCULATOR, "Clear")
        self.said(FIELD_A, said, "A named after Clear")

        # The Formula text, from its end a word back.
        said = self.reader.mark()
        DESKTOP.key("F1")
        formula = vexa.wait_shown(FORMULA)
        self.said("Explanation of the formula", said, "the Formula text by its name")
        DESKTOP.key("ctrl+End")
        DESKTOP.key("ctrl+Left")
        text = find_one(formula, role_named("text", "Explanation of the formula"), "Formula text")
        wait_for(lambda: 0 < text.queryText().caretOffset < text.queryText().characterCount,
                 "the caret a word back from the end")
        self.assert_answers_as_a_reader_asks(text)

        DESKTOP.key("ctrl+q")
        self.assertEqual(vexa.wait_exit(), 0, vexa.output())


class AssistiveTechnologyTest(VexaTestCase):
    """Assistive technology as any client on the accessibility bus can call it (a screen reader,
    a testing tool, a buggy script): random calls of the Text and EditableText interfaces on
    every text, with odd, negative and huge offsets and lengths."""

    SEED = 29
    CALLS = 10000
    # An answer within this is an answer; none in it, the program has stopped answering. A
    # keystroke's work in the Formula text at its bounds takes 0.6 s on a busy machine.
    CALL_TIMEOUT = 5.0
    RUN_LIMIT_SECONDS = 200
    INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
    UINT_MAX = 2 ** 32 - 1
    FIELD_TEXT = re.compile(r"(\.[0-9]{0,4})?")
    # Texts sent for insertion: numbers as the fields take them and refuse them, prose, breaks,
    # a cluster past the Formula text's bound, and a stretch with no break past it.
    TEXTS = ["", "5", ".86", "0,86", "٫٣", "０．８６", "-1", "x", " ", "\n", "a b", "e\u0301",
             "\u0301" * 70, "x" * 9000, "word " * 50, "\ud7ff\ue000", "line\nline\n" * 20]

    def setUp(self):
        super().setUp()
        signal.alarm(self.RUN_LIMIT_SECONDS)

    def test_the_calls_that_crashed_or_froze_vexa(self):
        calculator = self.start_calculator(press_splash=False)
        self.type_into(FIELD_A, ".86")
        self.wait_text(FIELD_A, ".86")
        DESKTOP.key("F1")
        formula = find_one(self.vexa.wait_shown(FORMULA),
                           role_named("text", "Explanation of the formula"), "Formula text")
        calculator = self.vexa.window(CALCULATOR)
        caption = self.vexa.control(calculator, "label", FIELD_A)
        bus = harness.BusCaller(self.vexa.application())
        self.addCleanup(bus.close)

        def call(accessible, interface, method, signature, *arguments):
            return bus.call(accessible, interface, method, signature, arguments, self.CALL_TIMEOUT)

        # A caption's text was edited by Qt's bridge itself: a crash, and 9 s and more padding.
        call(caption, "EditableText", "DeleteText", "ii", 1, -100000)
        call(caption, "EditableText", "InsertText", "isi", 300000000, "x", 1)
        self.assertEqual(text_of(caption), FIELD_A)
        # A huge range's extents: every offset visited, no answer for minutes. A field's whole
        # range is where it is drawn.
        field = self.field(FIELD_A)
        self.assertEqual(call(field, "Text", "GetRangeExtents", "iiu", 0, self.INT_MAX, 0),
                         call(field, "Text", "GetRangeExtents", "iiu", 0, 3, 0))
        # An inserted text is what was sent, not padded to the length stated beside it.
        before = text_of(formula)
        call(formula, "EditableText", "InsertText", "isi", 0, "ab", 40)
        self.assertEqual(text_of(formula), "ab" + before)
        # A selection ending at INT_MIN left the caret there, and the next typed digit was lost.
        call(field, "Text", "AddSelection", "ii", 1, self.INT_MIN)
        self.assertEqual(call(field, "Text", "SetCaretOffset", "i", self.INT_MAX), (True,))
        self.assertEqual(field.queryText().caretOffset, 3)
        DESKTOP.click(self.free_point_of(calculator))
        wait_for(lambda: has_state(self.field(FIELD_A), "FOCUSED"), "A to have the focus back")
        DESKTOP.type("5")
        self.wait_text(FIELD_A, ".865")
        # Bounded ranges: none, as Qt's bridge means to answer and never did.
        self.assertEqual(call(field, "Text", "GetBoundedRanges", "iiiiuuu", 0, 0, 2000, 2000,
                              0, 0, 0), ([],))
        # Calls short of their arguments made the bridge read past them, and crash.
        for accessible, interface, method in ((field, "Text", "GetText"),
                                              (caption, "Accessible", "GetChildAtIndex")):
            self.assertIn("InvalidArgs", call(accessible, interface, method, ""))
        self.assertEqual(text_of(self.field(FIELD_A)), ".865")

    def test_random_calls_never_crash_freeze_or_change_a_number(self):
        calculator = self.start_calculator(press_splash=False)
        self.type_into(FIELD_A, ".86")
        self.type_into(FIELD_B, ".40")
        DESKTOP.key("Return")
        wait_for(lambda: text_of(self.field(RESULT)) == ".587", "the result")
        DESKTOP.key("F1")
        formula = self.vexa.wait_shown(FORMULA)
        calculator = self.vexa.window(CALCULATOR)
        objects = {
            "A": self.field(FIELD_A), "B": self.field(FIELD_B), "result": self.field(RESULT),
            "Formula": find_one(formula, role_named("text", "Explanation of the formula"),
                                "Formula text"),
        }
        for name in (FIELD_A, FIELD_B, RESULT):
            objects["caption " + name] = self.vexa.control(calculator, "label", name)
        fixed = {name: text_of(objects[name]) for name in objects
                 if name == "result" or name.startswith("caption")}
        bus = harness.BusCaller(self.vexa.application())
        self.addCleanup(bus.close)

        rng = random.Random(self.SEED)
        counts = {name: len(text_of(accessible)) for name, accessible in objects.items()}

        def offset(name):
            count = counts[name]
            return rng.choice([self.INT_MIN, self.INT_MIN + 1, -100000, -2, -1, 0, 1, count - 1,
                               count, count + 1, rng.randint(0, max(count, 0)), 300000000,
                               2067829206, self.INT_MAX - 1, self.INT_MAX])

        def kind():  # coordinate or boundary types, known and not
            return rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 100, self.UINT_MAX])

        def text():
            return rng.choice(self.TEXTS)

        calls = [
            ("Text", "GetText", "ii", lambda n: [offset(n), offset(n)]),
            ("Text", "GetTextAtOffset", "iu", lambda n: [offset(n), kind()]),
            ("Text", "GetTextBeforeOffset", "iu", lambda n: [offset(n), kind()]),
            ("Text", "GetTextAfterOffset", "iu", lambda n: [offset(n), kind()]),
            ("Text", "GetCharacterExtents", "iu", lambda n: [offset(n), kind()]),
            ("Text", "GetRangeExtents", "iiu", lambda n: [offset(n), offset(n), kind()]),
            ("Text", "GetOffsetAtPoint", "iiu", lambda n: [offset(n), offset(n), kind()]),
            ("Text", "GetBoundedRanges", "iiiiuuu",
             lambda n: [offset(n), offset(n), offset(n), offset(n), kind(), kind(), kind()]),
            ("Text", "GetAttributeRun", "ib", lambda n: [offset(n), rng.random() < 0.5]),
            ("Text", "AddSelection", "ii", lambda n: [offset(n), offset(n)]),
            ("Text", "SetSelection", "iii", lambda n: [offset(n), offset(n), offset(n)]),
            ("Text", "RemoveSelection", "i", lambda n: [offset(n)]),
            ("Text", "SetCaretOffset", "i", lambda n: [offset(n)]),
            ("EditableText", "InsertText", "isi", lambda n: [offset(n), text(), offset(n)]),
            ("EditableText", "DeleteText", "ii", lambda n: [offset(n), offset(n)]),
            ("EditableText", "SetTextContents", "s", lambda n: [text()]),
            ("EditableText", "CopyText", "ii", lambda n: [offset(n), offset(n)]),
            ("EditableText", "CutText", "ii", lambda n: [offset(n), offset(n)]),
            ("EditableText", "PasteText", "i", lambda n: [offset(n)]),
        ]

        texts = {name: text_of(accessible) for name, accessible in objects.items()}
        changes = 0

        def check(name):
            nonlocal changes
            held = text_of(objects[name])
            changes += held != texts[name]
            texts[name] = held
            counts[name] = len(held)
            if name in fixed:
                self.assertEqual(held, fixed[name], f"{name} changed")
            elif name in ("A", "B"):
                self.assertTrue(self.FIELD_TEXT.fullmatch(held), f"{name} holds {held!r}")
            else:
                self.assert_within_formula_bounds(held)

        worst = (0.0, None)
        started = time.monotonic()
        for number in range(self.CALLS):
            name = rng.choice(list(objects))
            interface, method, signature, arguments = rng.choice(calls)
            sent = arguments(name)
            began = time.monotonic()
            try:
                bus.call(objects[name], interface, method, signature, sent, self.CALL_TIMEOUT)
            except (harness.Timeout, RuntimeError) as error:
                self.fail(f"call {number} on {name}: {error}")
            took = time.monotonic() - began
            worst = max(worst, (took, f"{name} {interface}.{method}{tuple(sent)!r:.120}"))
            if interface == "EditableText" or number % 100 == 0:
                check(name)
        for name in objects:
            check(name)
        sys.stderr.write(f"\n{self.CALLS} calls in {time.monotonic() - started:.1f} s, {changes}"
                         f" of them seen to change a text; the slowest took"
                         f" {worst[0] * 1000:.0f} ms: {worst[1]}\n")

    def assert_within_formula_bounds(self, held):
        """The Formula text's bounds, as far as they can be told without its line breaker: no
        break falls inside a run of letters, digits, points and commas."""
        self.assertLessEqual(len(held), 512 * 1024)
        paragraphs = held.split("\n")
        self.assertLessEqual(len(paragraphs), 64 * 1024)
        self.assertLessEqual(max(map(len, paragraphs)), 64 * 1024)
        unbroken = max((len(run) for run in re.findall(r"[A-Za-z0-9.,]+", held)), default=0)
        self.assertLessEqual(unbroken, 8 * 1024)
        marks = max((len(run) for run in re.findall(r"[\u0300-\u036f]+", held)), default=0)
        self.assertLess(marks, 64)


class InputMethodTest(VexaTestCase):
    """Text from a real input method, as a Japanese user types: ibus with Anthy, committing what
    is typed a character at a time, half or full width, or composing it in a preedit first."""

    HIRAGANA = harness.InputMethod.HIRAGANA
    WIDE_LATIN = harness.InputMethod.WIDE_LATIN

    @classmethod
    def setUpClass(cls):
        cls.ime = harness.InputMethod(DESKTOP)

    @classmethod
    def tearDownClass(cls):
        cls.ime.close()

    def start(self, locale=None, env=None):
        return super().start(locale, dict(self.ime.program_env, **(env or {})))

    def enter(self, mode, keys):
        """Types keys in one of Anthy's modes, so that each is committed on its own: composed
        and committed with Return in Hiragana mode, committed as typed in Wide Latin mode."""
        DESKTOP.key(mode)
        for key in keys:
            DESKTOP.type(key)
            if mode == self.HIRAGANA:
                DESKTOP.key("Return")

    def formula_text(self):
        return self.vexa.control(self.vexa.window(FORMULA), "text", "Explanation of the formula")

    def open_formula(self):
        self.start_calculator(press_splash=False)
        DESKTOP.key("F1")
        self.vexa.wait_shown(FORMULA)

    def focus_formula_text(self):
        """Puts the caret at the end of the Formula text; returns the text."""
        DESKTOP.click(centre(self.formula_text()))
        wait_for(lambda: has_state(self.formula_text(), "FOCUSED"), "the Formula text's focus")
        DESKTOP.key("ctrl+End")
        text = text_of(self.formula_text())
        wait_for(lambda: self.formula_text().queryText().caretOffset == len(text),
                 "the caret at the end of the Formula text")
        return text

    def test_numbers_committed_a_character_at_a_time(self):
        rows = [
            # Anthy's mode, the keys, what Anthy commits for them, and what A reads then.
            ("half-width", self.HIRAGANA, "0.86", "0.86", ".86"),
            ("full-width", self.WIDE_LATIN, "0.86", "\uff10\uff0e\uff18\uff16", ".86"),
            ("half-width with an integer part", self.HIRAGANA, "1.5", "1.5", ""),
            ("full-width with an integer part", self.WIDE_LATIN, "1.5",
             "\uff11\uff0e\uff15", ""),
        ]
        self.open_formula()
        for name, mode, keys, committed, shown in rows:
            with self.subTest(name):
                # What Anthy commits, kept as it comes by the Formula text: the keys reach A
                # through the engine, in the mode the row names.
                before = self.focus_formula_text()
                self.enter(mode, keys)
                wait_for(lambda: text_of(self.formula_text()) == before + committed,
                         f"the Formula text to end with {committed!r}")

                self.click_button(CALCULATOR, "Clear")
                self.wait_text(FIELD_A, "")
                self.type_into(FIELD_A, "")
                self.enter(mode, keys)
                # Tab comes back from Anthy as a key after it has handed over the commits of
                # every key before it: once B has the focus, A has had them all.
                DESKTOP.key("Tab")
                wait_for(lambda: has_state(self.field(FIELD_B), "FOCUSED"), "B to have the focus")
                self.assertEqual(text_of(self.field(FIELD_A)), shown)

    def test_text_composed_in_a_preedit_is_committed_into_the_formula_text(self):
        self.open_formula()
        self.focus_formula_text()
        DESKTOP.key("ctrl+a", "Delete")
        wait_for(lambda: text_of(self.formula_text()) == "", "the Formula text to be empty")
        # Inside the text's frame, an empty text shows the caret alone, a line at most 2 pixels
        # wide; the preedit of four characters is wider than 5 pixels a character.
        x, y, width, height = extents(self.formula_text())
        inside = (x + 2, y + 2, width - 4, height - 4)
        wait_for(lambda: DESKTOP.drawn_width(inside) <= 2, "the empty Formula text on screen")

        DESKTOP.key(self.HIRAGANA)
        DESKTOP.type("nihongo")
        wait_for(lambda: DESKTOP.drawn_width(inside) > 4 * 5, "the preedit on screen")
        self.assertEqual(text_of(self.formula_text()), "", "the preedit was taken for text")
        DESKTOP.key("Return")
        wait_for(lambda: text_of(self.formula_text()) == "\u306b\u307b\u3093\u3054",
                 "the composed text committed into the Formula text")


class EndingTest(VexaTestCase):
    def test_quit_ends_with_status_zero(self):
        def menu_quit(calculator):
            file_menu = find_one(calculator, role_named("menu", "File"), "File menu",
                                 skip_menus=False)
            DESKTOP.click(centre(file_menu))
            quit_item = wait_for(lambda: [
                item for item in find_all(file_menu, role_named("menu item", "Quit"),
                                          skip_menus=False) if has_state(item, "SHOWING")],
                "the Quit entry of the open File menu")
            DESKTOP.click(centre(quit_item[0]))

        ways = {
            "Ctrl+Q": lambda calculator: DESKTOP.key("ctrl+q"),
            "File menu Quit": menu_quit,
        }
        for name, choose_quit in ways.items():
            with self.subTest(name):
                calculator = self.start_calculator()
                choose_quit(calculator)
                self.assertEqual(self.vexa.wait_exit(), 0, self.vexa.output())

    def test_ctrl_q_quits_from_every_window(self):
        def about():
            self.start_calculator(press_splash=False)
            self.choose_about()
            self.vexa.wait_shown(SPLASH)

        def formula():
            calculator = self.start_calculator(press_splash=False)
            DESKTOP.click(centre(self.vexa.control(calculator, "push button", "Formula help")))
            self.vexa.wait_shown(FORMULA)

        def splash():
            # The key must reach the splash before its timer: a start whose splash came up too
            # late for that, on a loaded machine, is made again, and three such fail.
            for _ in range(3):
                self.start()
                self.vexa.wait_shown(SPLASH)
                if self.vexa.elapsed() <= 3.0:
                    return
                self.vexa.close()
            self.fail("the splash came up too late to press a key before its timer, three times")

        for name, reach in (("splash", splash), ("About", about),
                            ("calculator", self.start_calculator), ("Formula", formula)):
            with self.subTest(name):
                reach()
                DESKTOP.key("ctrl+q")
                self.assertEqual(self.vexa.wait_exit(), 0, self.vexa.output())

    def test_closing_the_calculator_ends_with_status_zero(self):
        for formula_open in (False, True):
            with self.subTest(formula_open=formula_open):
                calculator = self.start_calculator()
                if formula_open:
                    DESKTOP.click(centre(self.vexa.control(calculator, "push button",
                                                           "Formula help")))
                    self.vexa.wait_shown(FORMULA)
                    DESKTOP.click(self.free_point_of(self.vexa.window(CALCULATOR)))
                    self.vexa.wait_shown(CALCULATOR)
                    self.assertTrue(self.vexa.shown_window(FORMULA))
                # The window manager's close command, as the title bar's close box sends it.
                DESKTOP.key("alt+F4")
                self.assertEqual(self.vexa.wait_exit(), 0, self.vexa.output())


class NoDisplayTest(unittest.TestCase):
    def test_without_a_display_it_says_so_and_ends_with_status_one(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        completed = subprocess.run([EXECUTABLE], env=env, capture_output=True, text=True,
                                   timeout=harness.COMMAND_TIMEOUT)
        self.assertEqual(completed.returncode, 1, completed.stderr)
        self.assertIn("Vexa cannot start: no display was found", completed.stderr)
        self.assertNotIn("Reinstalling", completed.stderr)


def main():
    global EXECUTABLE
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if os.environ.get("VEXA_E2E_BUS") != "private":
        env = dict(os.environ, VEXA_E2E_BUS="private")
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", "/usr/bin/python3",
                                        os.path.abspath(__file__), *sys.argv[1:]], env)
    # A stop request ends the run like Ctrl+C; the processes it started die with it.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    EXECUTABLE = os.path.abspath(sys.argv[1])
    if not os.access(EXECUTABLE, os.X_OK):
        sys.exit(f"not an executable: {EXECUTABLE}")
    # The AT-SPI bindings warn about their own use of deprecated calls, at every call.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    warnings.filterwarnings("ignore", category=ImportWarning)
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]], warnings=False)


if __name__ == "__main__":
    main()
