// A long session of random user actions on the real windows, checking after every action what
// must always hold. The seed is printed first; VEXA_RANDOM_SEED repeats a session and
// VEXA_RANDOM_ACTIONS changes its length.

#include "VexaTest.h"
#include "app/Vexa.h"
#include "calculator/ControlWnd.h"
#include "menus/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/MenuItem.h"
#include "windows/AboutWnd.h"
#include "windows/Qwindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <cmath>
#include <functional>

using vexa::AboutWnd;
using vexa::ControlWnd;
using vexa::Qwindow;
using vexa::test::existingWindow;
using vexa::test::windowCount;

namespace {

// Seed used when VEXA_RANDOM_SEED is unset or does not parse as an unsigned number.
constexpr quint32 DefaultSeed = 20240917;
// Also the length from which the end-of-session coverage checks are enforced, so a shorter run set
// by VEXA_RANDOM_ACTIONS skips them.
constexpr int DefaultActions = 10000;
// How many notes the failure report keeps, counting step headers and their detail lines alike.
constexpr int RecentShown = 25;

// Compared for exact equality with the message box text in calculateBy, which also uses MessageA
// to decide which field must have been emptied.
const QString MessageA = QStringLiteral("Reliability for Test A must range from .0001 to .9999");
const QString MessageB = QStringLiteral("Reliability for Test B must range from .0001 to .9999");

// An unset, empty, negative or non-numeric variable makes toUInt fail and gives the fallback; for
// example "abc" gives fallback and "500" gives 500.
quint32 environmentNumber(const char* name, quint32 fallback) {
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// What the calculator should do with two field texts, worked out without the program's own
// conversion: the locale-free number parse of Qt, where a text with no number gives 0.
struct Expectation {
    QString message; // empty when a result is due
    double result = 0;
};

// A is checked first, so when both texts are out of range the message for A is expected. Both
// bounds are inclusive. For example "0.5" and "0.08" give sqrt(0.04) = 0.2, "0.5" and "2" give
// MessageB, and "." parses to 0 and gives MessageA.
Expectation expectedOutcome(const QString& a, const QString& b) {
    const double ra = a.toDouble();
    const double rb = b.toDouble();
    if (ra < 0.0001 || ra > 0.9999)
        return {MessageA};
    if (rb < 0.0001 || rb > 0.9999)
        return {MessageB};
    return {QString(), std::sqrt(ra * rb)};
}

} // namespace

class RandomSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void randomSession();

private:
    // One possible user action: applicable is asked before every step, and weight is its share of
    // the chance among the actions that apply at that moment.
    struct Action {
        const char* name;
        int weight;
        bool (RandomSessionTest::*applicable)() const;
        void (RandomSessionTest::*run)();
    };
    // The weighted pick walks this list in order, so reordering or reweighting it changes what a
    // given seed replays.
    static const QList<Action> actions;

    // Preconditions: what the user can reach at the moment.
    bool always() const { return true; }
    bool calculatorShown() const { return visible<ControlWnd>() != nullptr; }
    bool aboutShown() const { return visible<AboutWnd>() != nullptr; }
    bool formulaShown() const { return visible<Qwindow>() != nullptr; }
    bool aboutClosable() const { return aboutShown() && calculatorShown(); }
    // The QPointer goes null when that About window is deleted, so a destroyed window takes the
    // timer action out of the choice.
    bool timerPending() const { return !aboutWithPendingTimer_.isNull(); }

    // A window that exists but is hidden counts as out of the user's reach, just like a missing
    // one.
    template <class W> W* visible() const {
        W* window = existingWindow<W>();
        return window && window->isVisible() ? window : nullptr;
    }

    // The actions.
    void typeIntoField();
    void editKeyInField();
    void pasteIntoField();
    void clickCalculate();
    void clickClear();
    void pressQuestion();
    void chooseAboutCommand();
    void chooseOtherCommand();
    void chooseMenuCommand(const QStringList& names);
    void keyInAbout();
    void mouseInAbout();
    void aboutTimerFires();
    void closeFormula();
    void closeAbout();
    void activateAWindow();

    // Helpers.
    QString randomText(int maxLength);
    QLineEdit* randomField();
    void clickInto(QLineEdit* field);
    bool bringToFront(QWidget* window);
    void calculateBy(const std::function<void()>& trigger);
    void settle();
    void adoptNewAboutTimer();
    void checkInvariants();
    void note(const QString& what);

    // Every choice in the session draws from this generator, so adding, removing or reordering any
    // draw changes all later steps for the same seed.
    QRandomGenerator random_;
    // The About window whose timer has started and not yet fired: the session fires it.
    QPointer<AboutWnd> aboutWithPendingTimer_;
    // The model of whether the result part must be showing: set when calculateBy sees a result,
    // cleared by Clear, and checked against the widgets by checkInvariants.
    bool resultShown_ = false;
    // The result text seen when it was shown; every later step must leave it unchanged until the
    // result part is hidden.
    QString resultText_;
    QStringList recent_;
    // Keyed by action name; being a QMap, the closing summary comes out sorted by name.
    QMap<QString, int> counts_;
    // Counts of calculations that ended in a message or in a result; a full-length session must
    // reach both.
    int messageBoxes_ = 0;
    int results_ = 0;
};

// The names double as keys of counts_ and lines in the failure log, so they must be distinct. All
// weights add up to 104; when only the three always-applicable actions apply, the total is 6 + 4 +
// 6 = 16.
const QList<RandomSessionTest::Action> RandomSessionTest::actions = {
    {"type into a field", 20, &RandomSessionTest::calculatorShown,
     &RandomSessionTest::typeIntoField},
    {"edit key in a field", 14, &RandomSessionTest::calculatorShown,
     &RandomSessionTest::editKeyInField},
    {"paste into a field", 4, &RandomSessionTest::calculatorShown,
     &RandomSessionTest::pasteIntoField},
    {"click Calculate", 12, &RandomSessionTest::calculatorShown,
     &RandomSessionTest::clickCalculate},
    {"click Clear", 5, &RandomSessionTest::calculatorShown, &RandomSessionTest::clickClear},
    {"press ?", 5, &RandomSessionTest::calculatorShown, &RandomSessionTest::pressQuestion},
    {"About command", 6, &RandomSessionTest::always, &RandomSessionTest::chooseAboutCommand},
    {"other menu command", 4, &RandomSessionTest::always, &RandomSessionTest::chooseOtherCommand},
    {"key in About", 8, &RandomSessionTest::aboutShown, &RandomSessionTest::keyInAbout},
    {"mouse in About", 8, &RandomSessionTest::aboutShown, &RandomSessionTest::mouseInAbout},
    {"About window's timer fires", 3, &RandomSessionTest::timerPending,
     &RandomSessionTest::aboutTimerFires},
    {"close formula window", 3, &RandomSessionTest::formulaShown, &RandomSessionTest::closeFormula},
    {"close About window", 6, &RandomSessionTest::aboutClosable, &RandomSessionTest::closeAbout},
    {"activate a window", 6, &RandomSessionTest::always, &RandomSessionTest::activateAWindow},
};

namespace {
// The handler that was installed before this test's own, saved so that every message not filtered
// out still reaches it.
QtMessageHandler testHandler = nullptr;

// The offscreen platform says so at every window raise; thousands of lines would hide the rest.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only messages beginning with this prefix are dropped; everything else is passed on
    // unchanged.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testHandler(type, context, message);
}
} // namespace

void RandomSessionTest::initTestCase() {
    // qInstallMessageHandler returns the previous handler, which the filter forwards to and
    // cleanupTestCase puts back.
    testHandler = qInstallMessageHandler(dropPlatformNoise);
}

void RandomSessionTest::cleanupTestCase() {
    qInstallMessageHandler(testHandler);
}

void RandomSessionTest::cleanup() {
    // Runs after randomSession even when it fails, so no window outlives the test.
    vexa::test::destroyAllWindows();
}

void RandomSessionTest::randomSession() {
    const quint32 seed = environmentNumber("VEXA_RANDOM_SEED", DefaultSeed);
    // Read as unsigned and cast to int, so the usual case is a positive count; zero skips the loop
    // entirely.
    const int steps = static_cast<int>(environmentNumber("VEXA_RANDOM_ACTIONS", DefaultActions));
    qInfo("random session: seed %u, %d actions (VEXA_RANDOM_SEED=%u repeats it)", seed, steps,
          seed);
    // Seeded before any draw, so the first random choice already depends only on the seed.
    random_.seed(seed);

    // As at start-up: the splash opens first. The About window's timers are fired by the
    // session, not by the clock, so that a seed always replays the same session.
    vexa::instance::AboutWnd();
    settle();
    checkInvariants();
    // A QVERIFY inside a helper returns only from that helper, so the failure state must be
    // checked here before the loop starts.
    if (QTest::currentTestFailed())
        return;

    for (int step = 0; step < steps; ++step) {
        // The applicable set is rebuilt every step, because each action can open or close windows
        // and so change what the user can reach.
        int total = 0;
        QList<const Action*> open;
        for (const Action& action : actions) {
            if ((this->*action.applicable)()) {
                open << &action;
                total += action.weight;
            }
        }
        // The three actions guarded by always() apply at every step, so this holds as long as the
        // table keeps them.
        QVERIFY(!open.isEmpty());
        // Weighted pick: with open weights 20, 14 and 4 the total is 38; a pick of 25 passes the
        // first action (25 - 20 = 5) and lands on the second, since 5 < 14.
        int pick = random_.bounded(total);
        // pick is below total, so the loop always chooses; this initial value only keeps chosen
        // non-null.
        const Action* chosen = open.constFirst();
        for (const Action* action : open) {
            if (pick < action->weight) {
                chosen = action;
                break;
            }
            pick -= action->weight;
        }
        ++counts_[QString::fromLatin1(chosen->name)];
        note(QStringLiteral("step %1: %2").arg(step).arg(QString::fromLatin1(chosen->name)));
        (this->*chosen->run)();
        // Settling and checking after a failed action would only pile more failures on top of the
        // first.
        if (!QTest::currentTestFailed()) {
            settle();
            checkInvariants();
        }
        // Reports the seed and the recent notes, enough to rerun the same session with
        // VEXA_RANDOM_SEED and read the steps that led to the failure.
        if (QTest::currentTestFailed()) {
            qWarning("seed %u failed at step %d; the last actions:\n%s", seed, step,
                     qPrintable(recent_.join('\n')));
            return;
        }
    }

    QStringList summary;
    for (auto count = counts_.cbegin(); count != counts_.cend(); ++count)
        summary << QStringLiteral("%1 %2").arg(count.value()).arg(count.key());
    qInfo("%d actions: %s; %d message boxes, %d results shown", steps,
          qPrintable(summary.join(", ")), messageBoxes_, results_);
    // A full-length session that never reached the interesting states has proven little.
    if (steps >= DefaultActions) {
        QVERIFY(messageBoxes_ > 0);
        QVERIFY(results_ > 0);
        for (const Action& action : actions)
            QVERIFY2(counts_.value(QString::fromLatin1(action.name)) > 0, action.name);
    }
}

// ---- actions ----------------------------------------------------------------------------------

void RandomSessionTest::typeIntoField() {
    QLineEdit* field = randomField();
    clickInto(field);
    const QString text = randomText(6);
    note("  typed " + text + " into " + field->objectName());
    // Typed characters go through the field's own input rules; checkInvariants later requires both
    // fields to still match the allowed input pattern.
    QTest::keyClicks(field, text);
}

void RandomSessionTest::editKeyInField() {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Return and Enter may set off a calculation and Escape carries its own checks; every other
    // key is checked only by the invariants after the step.
    static const QList<Key> keys = {
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_Left, Qt::ShiftModifier},   {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::NoModifier},   {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Escape, Qt::NoModifier},    {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
    };
    QLineEdit* field = randomField();
    clickInto(field);
    // Uniform pick among the keys.
    const Key key = keys.at(random_.bounded(static_cast<int>(keys.size())));
    note(QStringLiteral("  key %1 (modifiers %2) in %3")
             .arg(QKeySequence(key.key).toString())
             .arg(key.modifiers.toInt())
             .arg(field->objectName()));
    // Return or Enter may reach Calculate or Clear, or neither; calculateBy handles all three
    // outcomes.
    if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
        calculateBy([&] { QTest::keyClick(field, key.key, key.modifiers); });
        return;
    }
    if (key.key == Qt::Key_Escape) { // no cancel key: it empties and hides nothing
        ControlWnd* calculator = existingWindow<ControlWnd>();
        const QString a = calculator->AFld()->text();
        const QString b = calculator->BFld()->text();
        // Spying on pressed rather than clicked, so even a press of Clear without release would be
        // counted.
        QSignalSpy clearPresses(calculator->ClearBtn(), &QAbstractButton::pressed);
        QTest::keyClick(field, key.key, key.modifiers);
        QCOMPARE(clearPresses.count(), 0);
        QCOMPARE(calculator->AFld()->text(), a);
        QCOMPARE(calculator->BFld()->text(), b);
        return;
    }
    QTest::keyClick(field, key.key, key.modifiers);
}

// The clipboard text is drawn before clickInto draws its click point; that order is part of what a
// seed replays.
void RandomSessionTest::pasteIntoField() {
    QLineEdit* field = randomField();
    const QString text = randomText(8);
    QGuiApplication::clipboard()->setText(text);
    clickInto(field);
    note("  pasted " + text + " into " + field->objectName());
    // Up to eight pasted characters face the same field limits that checkInvariants checks after
    // the step.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void RandomSessionTest::clickCalculate() {
    ControlWnd* calculator = existingWindow<ControlWnd>();
    QVERIFY(bringToFront(calculator));
    calculateBy([&] { QTest::mouseClick(calculator->CalcBtn(), Qt::LeftButton); });
}

void RandomSessionTest::clickClear() {
    ControlWnd* calculator = existingWindow<ControlWnd>();
    QVERIFY(bringToFront(calculator));
    QTest::mouseClick(calculator->ClearBtn(), Qt::LeftButton);
    // Cleared before the checks so that checkInvariants expects the result part hidden.
    resultShown_ = false;
    QCOMPARE(calculator->AFld()->text(), QString());
    QCOMPARE(calculator->BFld()->text(), QString());
    // Clear must leave the keyboard in field A.
    QCOMPARE(calculator->focusWidget(), calculator->AFld());
}

void RandomSessionTest::pressQuestion() {
    ControlWnd* calculator = existingWindow<ControlWnd>();
    QVERIFY(bringToFront(calculator));
    Qwindow* before = existingWindow<Qwindow>();
    // The checks run between press and release, because the press by itself must open or raise the
    // window.
    QTest::mousePress(calculator->QBtn(), Qt::LeftButton);
    // The press alone opens the window, or brings the open one forward.
    QCOMPARE(windowCount<Qwindow>(), 1);
    Qwindow* formula = existingWindow<Qwindow>();
    QVERIFY(formula->isVisible());
    // An already open window must be reused, not replaced by a second one.
    if (before)
        QCOMPARE(formula, before);
    QTest::mouseRelease(calculator->QBtn(), Qt::LeftButton);
}

void RandomSessionTest::chooseAboutCommand() {
    chooseMenuCommand({"AboutMenuItem", "AboutVexa"});
}

void RandomSessionTest::chooseOtherCommand() {
    // Every other command but Quit, which would end the session.
    chooseMenuCommand({"ControlMenuItem", "FilePrint", "EditUndo", "EditCut", "EditCopy",
                       "EditPaste", "EditClear"});
}

void RandomSessionTest::chooseMenuCommand(const QStringList& names) {
    // Uniform pick among the given command names.
    const QString name = names.at(random_.bounded(static_cast<int>(names.size())));
    vexa::toolkit::MenuBar* bar = vexa::instance::App()->menuBar();
    vexa::toolkit::MenuItem* item = vexa::test::menuItem(name);
    QVERIFY2(item, qPrintable(name));

    // Opening a menu brings the items up to date; only then can the user choose one.
    bar->updateEnabling();
    const bool calculatorInFront = qobject_cast<ControlWnd*>(QApplication::activeWindow());
    QCOMPARE(vexa::instance::AboutMenuItem()->isEnabled(), calculatorInFront);
    QCOMPARE(vexa::instance::AboutVexa()->isEnabled(), calculatorInFront);
    QVERIFY(!vexa::instance::ControlMenuItem()->isEnabled());
    QVERIFY(vexa::test::menuItem("FileQuit")->isEnabled());
    // These commands must always be disabled when the menu opens.
    for (const char* inert : {"FilePrint", "EditUndo", "EditCut", "EditCopy", "EditPaste"})
        QVERIFY2(!vexa::test::menuItem(inert)->isEnabled(), inert);

    const bool enabled = item->isEnabled();
    note(QStringLiteral("  %1 (%2)").arg(name, enabled ? "enabled" : "disabled"));
    // Triggered even when disabled, as a user might try; a disabled item must change nothing that
    // the invariants check.
    item->trigger();
    // Only an enabled About command has to leave exactly one visible About window.
    if (enabled && (name == "AboutMenuItem" || name == "AboutVexa")) {
        QCOMPARE(windowCount<AboutWnd>(), 1);
        QVERIFY(existingWindow<AboutWnd>()->isVisible());
    }
}

void RandomSessionTest::keyInAbout() {
    static const QList<Qt::Key> keys = {Qt::Key_A,      Qt::Key_Space, Qt::Key_Return,
                                        Qt::Key_Escape, Qt::Key_Tab,   Qt::Key_1,
                                        Qt::Key_Period, Qt::Key_F1,    Qt::Key_Shift};
    AboutWnd* about = existingWindow<AboutWnd>();
    QVERIFY(bringToFront(about));
    const Qt::Key key = keys.at(random_.bounded(static_cast<int>(keys.size())));
    note("  key " + QKeySequence(key).toString());
    // Any key other than the lone Shift must hide the About window and leave the calculator
    // showing.
    QTest::keyClick(about, key);
    if (key == Qt::Key_Shift) { // a modifier on its own is no key press
        QVERIFY(about->isVisible());
        return;
    }
    QVERIFY(!about->isVisible());
    QVERIFY(calculatorShown());
}

void RandomSessionTest::mouseInAbout() {
    AboutWnd* about = existingWindow<AboutWnd>();
    QVERIFY(bringToFront(about));
    QWidget* area = about->content();
    // Any point in the content area, pressed with the right button one time in four.
    const QPoint at(random_.bounded(area->width()), random_.bounded(area->height()));
    const Qt::MouseButton button = random_.bounded(4) == 0 ? Qt::RightButton : Qt::LeftButton;
    note(QStringLiteral("  button %1 at %2,%3").arg(button).arg(at.x()).arg(at.y()));
    // The press alone must hide the About window; the release is still sent, to the now hidden
    // area, as a real mouse would.
    QTest::mousePress(area, button, {}, at);
    QVERIFY(!about->isVisible());
    QVERIFY(calculatorShown());
    QTest::mouseRelease(area, button, {}, at);
}

void RandomSessionTest::aboutTimerFires() {
    AboutWnd* about = aboutWithPendingTimer_;
    // Cleared before firing, so that any timer the firing starts is picked up anew by
    // adoptNewAboutTimer during settle.
    aboutWithPendingTimer_.clear();
    about->Timer1_Action();
    QVERIFY(!about->isVisible());
    QVERIFY(calculatorShown());
}

void RandomSessionTest::closeFormula() {
    Qwindow* formula = existingWindow<Qwindow>();
    QVERIFY(bringToFront(formula));
    // close returns true only when the window accepts closing; settle then runs the deferred
    // deletion, after which no formula window may exist.
    QVERIFY(formula->close());
    settle();
    QCOMPARE(windowCount<Qwindow>(), 0);
}

void RandomSessionTest::closeAbout() {
    AboutWnd* about = existingWindow<AboutWnd>();
    QVERIFY(bringToFront(about));
    // As with the formula window, the About window must be gone after settle, and the calculator
    // must be showing.
    QVERIFY(about->close());
    settle();
    QCOMPARE(windowCount<AboutWnd>(), 0);
    QVERIFY(calculatorShown());
}

void RandomSessionTest::activateAWindow() {
    QList<QWidget*> shown;
    for (QWidget* window :
         QList<QWidget*>{visible<ControlWnd>(), visible<AboutWnd>(), visible<Qwindow>()}) {
        if (window)
            shown << window;
    }
    QVERIFY(!shown.isEmpty());
    // Uniform pick among the visible windows; the three always-applicable actions guarantee that
    // at least one exists.
    QWidget* window = shown.at(random_.bounded(static_cast<int>(shown.size())));
    note("  " + QString::fromLatin1(window->metaObject()->className()));
    QVERIFY(bringToFront(window));
    // The calculator in front puts the About window away, and makes one, hidden, when there
    // was none: its timer will show the calculator again.
    if (qobject_cast<ControlWnd*>(window)) {
        QVERIFY(!aboutShown());
        QVERIFY(existingWindow<AboutWnd>());
    }
}

// ---- helpers ----------------------------------------------------------------------------------

QString RandomSessionTest::randomText(int maxLength) {
    // Mostly what the fields want, with some of what users slip in.
    static const QString wanted = QStringLiteral("0123456789012345.");
    // The wanted set holds 0 to 5 twice and 6 to 9 once, so the low digits come up more often.
    static const QString unwanted = QStringLiteral("abzAZ,-+e :;/");
    // Length runs from 1 to maxLength; for maxLength 6, bounded(6) gives 0 to 5, so the text is 1
    // to 6 characters long.
    const int length = 1 + random_.bounded(maxLength);
    QString text;
    for (int i = 0; i < length; ++i) {
        // About one character in six comes from the unwanted set.
        const QString& from = random_.bounded(6) == 0 ? unwanted : wanted;
        text += from.at(random_.bounded(static_cast<int>(from.size())));
    }
    return text;
}

QLineEdit* RandomSessionTest::randomField() {
    ControlWnd* calculator = existingWindow<ControlWnd>();
    return random_.bounded(2) == 0 ? calculator->AFld() : calculator->BFld();
}

void RandomSessionTest::clickInto(QLineEdit* field) {
    QVERIFY(bringToFront(field->window()));
    // The x coordinate lies from 1 to width - 2, clear of the frame, and the click is placed at
    // half height; the field must be wider than two pixels.
    const QPoint at(1 + random_.bounded(field->width() - 2), field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, {}, at);
    // A click anywhere in the field must give it the keyboard.
    QCOMPARE(QApplication::focusWidget(), field);
}

// At most three attempts, each waiting up to 200 ms and polling every millisecond; it returns
// false for a null or hidden window. Activation can create an About window with a running timer,
// so that timer is adopted after every attempt.
bool RandomSessionTest::bringToFront(QWidget* window) {
    // The user clicks the window; with no window manager here, activation can take a moment,
    // and a click that did not take is repeated.
    for (int click = 0; click < 3 && window && window->isVisible(); ++click) {
        if (window->isActiveWindow())
            return true;
        window->activateWindow();
        QDeadlineTimer deadline(200);
        while (!window->isActiveWindow() && !deadline.hasExpired())
            QTest::qWait(1);
        adoptNewAboutTimer();
    }
    return window && window->isActiveWindow();
}

// The expectation comes from the field texts before the trigger, because a message may empty a
// field.
void RandomSessionTest::calculateBy(const std::function<void()>& trigger) {
    ControlWnd* calculator = existingWindow<ControlWnd>();
    const QString a = calculator->AFld()->text();
    const QString b = calculator->BFld()->text();
    const Expectation expected = expectedOutcome(a, b);
    note(QStringLiteral("  A %1, B %2").arg(a, b));

    // Clicked counts show which button the trigger actually reached.
    QSignalSpy calculations(calculator->CalcBtn(), &QAbstractButton::clicked);
    QSignalSpy clears(calculator->ClearBtn(), &QAbstractButton::clicked);
    QString textsWhileShown;
    // The About window's timer may run out while a message is up; sometimes let it.
    const bool timerDuringMessage = timerPending() && random_.bounded(3) == 0;
    // The callback runs while the message is up and records both field texts at that moment.
    vexa::test::MessageBoxAnswerer answerer([&] {
        textsWhileShown = calculator->AFld()->text() + '|' + calculator->BFld()->text();
        // Checked again because the pending window may have been deleted, or its timer already
        // fired, since the decision was made.
        if (timerDuringMessage && aboutWithPendingTimer_) {
            note("  About window's timer fires during the message");
            AboutWnd* about = aboutWithPendingTimer_;
            aboutWithPendingTimer_.clear();
            about->Timer1_Action();
        }
    });
    trigger();

    if (clears.count() > 0) { // Enter may have been given to Clear instead
        QCOMPARE(calculations.count(), 0);
        resultShown_ = false;
        return;
    }
    if (calculations.count() == 0) { // nor did Enter reach Calculate
        QCOMPARE(answerer.answered(), 0);
        return;
    }
    // A single trigger must calculate once at most.
    QCOMPARE(calculations.count(), 1);
    if (!expected.message.isEmpty()) {
        ++messageBoxes_;
        QCOMPARE(answerer.answered(), 1);
        QCOMPARE(answerer.text(), expected.message);
        QCOMPARE(textsWhileShown, a + '|' + b); // cleared only once answered
        // The message for A empties A and keeps B; the message for B does the opposite. The
        // keyboard goes to the emptied field.
        const bool forA = expected.message == MessageA;
        QCOMPARE(calculator->AFld()->text(), forA ? QString() : a);
        QCOMPARE(calculator->BFld()->text(), forA ? b : QString());
        QCOMPARE(calculator->focusWidget(), forA ? calculator->AFld() : calculator->BFld());
        return; // the result part keeps its state and text
    }
    ++results_;
    QCOMPARE(answerer.answered(), 0);
    const QString shown = calculator->DiffFld()->text();
    // The result may differ from the expectation by half a unit in the third decimal, plus a small
    // margin for rounding; for example ".5" and ".08" expect 0.2, and ".200" passes.
    QVERIFY2(std::abs(shown.toDouble() - expected.result) <= 0.0005 + 1e-9,
             qPrintable(QStringLiteral("%1 and %2 gave %3").arg(a, b, shown)));
    resultShown_ = true;
    resultText_ = shown;
}

void RandomSessionTest::settle() {
    QTest::qWait(0); // posted events and deferred deletions, as the event loop would run them
    adoptNewAboutTimer();
}

void RandomSessionTest::adoptNewAboutTimer() {
    // Every About window the accessor makes starts its timer, the splash at its first frame;
    // the session fires it when it chooses.
    AboutWnd* about = existingWindow<AboutWnd>();
    // Stopping the timer keeps the clock out of the session, so a seed replays the same session;
    // the session fires the timer through aboutTimerFires or during a message.
    if (about && about->Timer1()->isActive()) {
        about->Timer1()->stop();
        aboutWithPendingTimer_ = about;
    }
}

void RandomSessionTest::checkInvariants() {
    // No modal dialog may be left open; at most one window of each kind may exist, and the
    // calculator or the About window must exist.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(windowCount<ControlWnd>() <= 1);
    QVERIFY(windowCount<AboutWnd>() <= 1);
    QVERIFY(windowCount<Qwindow>() <= 1);
    QVERIFY(windowCount<ControlWnd>() + windowCount<AboutWnd>() >= 1);

    if (ControlWnd* calculator = existingWindow<ControlWnd>()) {
        QVERIFY(calculator->isVisible());
        if (calculator->isActiveWindow())
            QVERIFY(!aboutShown());
        // Each field holds at most one leading dot followed by up to four digits: ".1234", "12"
        // and the empty text match, "1.2" does not.
        static const QRegularExpression input(QStringLiteral("^\\.?\\d{0,4}$"));
        for (QLineEdit* field : {static_cast<QLineEdit*>(calculator->AFld()),
                                 static_cast<QLineEdit*>(calculator->BFld())}) {
            QVERIFY2(input.match(field->text()).hasMatch(),
                     qPrintable(field->objectName() + " holds " + field->text()));
        }
        QLineEdit* result = calculator->DiffFld();
        QVERIFY(!result->hasFocus()); // the keyboard never reaches the result
        // isHidden reads the widget's own hidden flag, so these checks follow show and hide calls
        // on the result parts alone.
        QCOMPARE(!result->isHidden(), resultShown_);
        QCOMPARE(!calculator->MaxFld()->isHidden(), resultShown_);
        if (resultShown_) {
            // A result is a dot with three digits or exactly 1.000, and must be the same text seen
            // when it was shown.
            static const QRegularExpression valid(QStringLiteral("^(\\.\\d{3}|1\\.000)$"));
            QVERIFY2(valid.match(result->text()).hasMatch(), qPrintable(result->text()));
            QCOMPARE(result->text(), resultText_);
            QVERIFY(result->isEnabled());
        }
    }

    // Still responsive: a posted event is delivered.
    bool delivered = false;
    // A queued call on the application must run within five seconds; otherwise the event loop
    // counts as stuck.
    const auto deliver = [&delivered] {
        delivered = true;
    };
    QMetaObject::invokeMethod(qApp, deliver, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(delivered, 5000);
}

void RandomSessionTest::note(const QString& what) {
    recent_ << what;
    // Keeps only the newest RecentShown notes, the oldest dropped first.
    while (recent_.size() > RecentShown)
        recent_.removeFirst();
}

VEXA_TEST_MAIN(RandomSessionTest)
#include "tst_random_session.moc"
