/*
 * Tests the About window in both its roles: the splash shown at start-up that hands over to the
 * calculator, and the About box the calculator opens. It also tests the lookup and caching of logo
 * pictures. init makes every test start from the start-up's splash, and cleanup restores the
 * resource folders and destroys all windows, so no test sees another's windows or folders. The
 * state table reaches each state by replaying a comma-separated list of events through play, then
 * checks the state that aboutState reads off the live objects, plays one more event, and checks
 * the new state and the calculator. The picture tests write small images into temporary folders
 * and point the lookup at them.
 */
#include "VexaTest.h"
#include "menus/Menu.h"
#include "windows/LogoPictures.h"
#include "windows/Qwindow.h"

#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

using vexa::AboutWnd;
using vexa::ControlWnd;

namespace {

// The About window's state as the design names it, read off the live objects: none, or one
// visible or hidden with its timer pending or done; shown with a timer pending, it is the splash
// until the calculator has been made.
QString aboutState() {
    // A closed window may still be waiting for deferred deletion, and it would then still be
    // listed among the top-level widgets. Deleting such windows first lets a closed window read as
    // absent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* about = vexa::test::existingWindow<AboutWnd>();
    if (!about)
        return "absent";
    // A hidden window reads as hidden or hidden-pending whether or not a calculator exists; only a
    // shown window with a pending timer depends on the calculator.
    const bool pending = about->Timer1()->isActive();
    if (about->isHidden())
        return pending ? "hidden-pending" : "hidden";
    if (!pending)
        return "shown";
    // For example, after the events key and about, the window is shown again with its timer still
    // pending and a calculator exists, so it reads as shown-pending rather than splash.
    return vexa::test::existingWindow<ControlWnd>() ? "shown-pending" : "splash";
}

// Lets the About window's timer fire now, through its real connection, instead of after 4 s.
void fireTimer() {
    QTimer* timer = vexa::instance::AboutWnd()->Timer1();
    QVERIFY(timer->isActive());
    // Restarting with a zero interval keeps the timer's connection, so the window's own handler
    // runs on the next pass of the event loop. QTRY_VERIFY spins the loop until the single shot
    // has fired and stopped.
    timer->start(0);
    QTRY_VERIFY(!timer->isActive());
}

// Each event either acts as the user or the system would, or calls a handler directly, and most
// then wait for the window expected in front so that the next event meets a settled state. A
// failed check only returns from this function, which is why callers test currentTestFailed
// afterwards.
void play(const QString& event) {
    if (event == "timer") {
        fireTimer();
    } else if (event == "key") {
        QTest::keyClick(vexa::instance::AboutWnd(), Qt::Key_Space);
        QVERIFY(QTest::qWaitForWindowActive(vexa::instance::ControlWnd()));
    } else if (event == "mouse") {
        // The click lands on the content area, outside both the logo canvas and the notice.
        QTest::mouseClick(vexa::instance::AboutWnd()->content(), Qt::LeftButton, {}, {5, 5});
        QVERIFY(QTest::qWaitForWindowActive(vexa::instance::ControlWnd()));
    } else if (event == "about") { // the calculator's About command
        vexa::instance::ControlWnd()->AboutMenuItem_Action();
        QVERIFY(QTest::qWaitForWindowActive(vexa::instance::AboutWnd()));
    } else if (event == "about in About") { // the command reaches the About window in front
        AboutWnd* about = vexa::instance::AboutWnd();
        QVERIFY(about->isActiveWindow());
        // The About window's own handler returns false for the command, and the row then expects
        // the state and the calculator as they were.
        QVERIFY(!about->AboutMenuItem_Action());
    } else if (event == "activate") {
        ControlWnd* calculator = vexa::instance::ControlWnd();
        calculator->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator));
    } else if (event == "formula") {
        vexa::instance::ControlWnd()->QBtn_MouseDown();
        QVERIFY(QTest::qWaitForWindowActive(vexa::instance::Qwindow()));
    } else if (event == "close") { // the user's close destroys the window
        QPointer<AboutWnd> closed = vexa::instance::AboutWnd();
        closed->close();
        // The QPointer becomes null once the window is destroyed, and QTRY_VERIFY keeps the event
        // loop running until Qt has deleted it.
        QTRY_VERIFY(!closed);
    } else if (event == "close, activation meanwhile") { // before Qt has deleted the window
        ControlWnd* calculator = vexa::instance::ControlWnd();
        vexa::instance::AboutWnd()->close();
        // The signal is emitted directly and at once, so the calculator's handler runs while the
        // closed About window still exists; the row expects the window to read as hidden-pending
        // afterwards.
        emit calculator->activated(); // as a window manager's activation can arrive
    } else if (event == "start-up") { // the start-up's call of the accessor
        // The accessor makes the window when none exists, as after destroyAllWindows.
        QVERIFY(QTest::qWaitForWindowExposed(vexa::instance::AboutWnd()));
    } else {
        QFAIL(qPrintable("unknown event " + event));
    }
}

void playAll(const QString& events) {
    // An empty list, as for the splash row, plays nothing. The list is split at every comma, so an
    // event whose name holds a comma, such as close, activation meanwhile, can only be a row's own
    // event and never part of its reach.
    for (const QString& event : events.split(',', Qt::SkipEmptyParts)) {
        play(event);
        // Playing stops at the first failed event, so later events do not run against a state the
        // row never reached.
        if (QTest::currentTestFailed())
            return;
    }
}

void writeJpeg(const QString& path, Qt::GlobalColor colour, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // QVERIFY fails the calling test when the image cannot be written as JPEG.
    QVERIFY(image.save(path, "JPG"));
}

void writeGarbage(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Plain text under a picture's name; the tests use it as an undecodable picture.
    file.write("this is not a picture");
}

} // namespace

class AboutWndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettingsAndControls();
    void controlsStretchWithTheWindow_data();
    void controlsStretchWithTheWindow();
    void controlsKeepTheirPlacesWhenOneGoes_data();
    void controlsKeepTheirPlacesWhenOneGoes();
    void stateTable_data();
    void stateTable();
    void modifiersAndMenuShortcutsAreNoKeyPresses_data();
    void modifiersAndMenuShortcutsAreNoKeyPresses();
    void repeatedAboutGivesOneWindowWithTheSamePicture();
    void splashHandsOverAfterFourRealSeconds();
    void splashCountsFromItsFirstFrame();
    void splashNeverDrawnStillHandsOver();

    void pictureReadAsItsNameSays_data();
    void pictureReadAsItsNameSays();
    void pictureFoundOnceAndCached();
    void pictureMissingIsLookedUpAgain();
    void pictureDecodedForTheScreen_data();
    void pictureDecodedForTheScreen();
    void undecodablePictureCountsAsMissing();
    void currentDirectoryIsNeverSearched();
    void logosOfBothWindows();
    void missingLogoLeavesWhiteBehindTheNotice();
};

void AboutWndTest::init() {
    // The start-up's call: the splash, whose timer runs from its first frame.
    QVERIFY(QTest::qWaitForWindowExposed(vexa::instance::AboutWnd()));
}

// The picture tests point the lookup at temporary folders, so the source tree's folder is restored
// first. Destroying every window lets the next init meet a newly made splash.
void AboutWndTest::cleanup() {
    vexa::toolkit::setResourceDirectories({QStringLiteral(VEXA_RESOURCES_DIR)});
    vexa::test::destroyAllWindows();
}

void AboutWndTest::windowSettingsAndControls() {
    AboutWnd* about = vexa::instance::AboutWnd();
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString());
    // These sizes are of the content area below the menu bar, which is why the resizing tests add
    // the bar's height to the window's height.
    QCOMPARE(about->content()->size(), QSize(400, 350));
    QCOMPARE(about->content()->minimumSize(), QSize(64, 64));
    QCOMPARE(about->content()->maximumSize(), QSize(32000, 32000));
    QVERIFY(about->windowFlags().testFlag(Qt::Dialog));
    QVERIFY(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(about->menuBar()->isVisible());

    QLabel* notice = about->StaticText5();
    QCOMPARE(notice->geometry(), QRect(0, 310, 400, 40));
    QCOMPARE(notice->text(), QStringLiteral("©2024-2026 by Elena M. Varga. All rights reserved."));
    QCOMPARE(notice->alignment(), Qt::AlignCenter);
    QCOMPARE(notice->palette().color(QPalette::WindowText), QColor(0x7F, 0x7F, 0x7F));
    QVERIFY(notice->font().bold());
    QCOMPARE(notice->font().pointSize(), 10);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);

    // The canvas keeps margins of 69 on the left and right, 20 above and 64 below: 400 - 69 - 262
    // = 69 and 350 - 20 - 266 = 64. The notice spans the full width and sits 40 from the bottom.
    QCOMPARE(about->Canvas1()->geometry(), QRect(69, 20, 262, 266));
    QCOMPARE(about->Canvas1()->focusPolicy(), Qt::NoFocus);

    QVERIFY(about->Timer1()->isSingleShot());
    QCOMPARE(about->Timer1()->interval(), 4000);
    // The timer is active here because init waited for the splash's first frame.
    QVERIFY(about->Timer1()->isActive());
}

void AboutWndTest::controlsStretchWithTheWindow_data() {
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QRect>("canvas");
    QTest::addColumn<QRect>("notice");
    QTest::newRow("initial") << QSize(400, 350) << QRect(69, 20, 262, 266)
                             << QRect(0, 310, 400, 40);
    // Worked through the margins: at 800 by 700 the canvas is 800 - 138 = 662 wide and 700 - 84 =
    // 616 high, and the notice starts at 700 - 40 = 660.
    QTest::newRow("larger") << QSize(800, 700) << QRect(69, 20, 662, 616) << QRect(0, 660, 800, 40);
    QTest::newRow("wider only") << QSize(1000, 350) << QRect(69, 20, 862, 266)
                                << QRect(0, 310, 1000, 40);
    // At the minimum size the margins take more than the room there is, so the canvas's computed
    // size is negative and appears here as zero. The notice still sits 40 from the bottom, at 64 -
    // 40 = 24.
    QTest::newRow("smallest") << QSize(64, 64) << QRect(69, 20, 0, 0) << QRect(0, 24, 64, 40);
}

void AboutWndTest::controlsStretchWithTheWindow() {
    QFETCH(QSize, content);
    QFETCH(QRect, canvas);
    QFETCH(QRect, notice);
    AboutWnd* about = vexa::instance::AboutWnd();
    about->resize(content.width(), content.height() + about->menuBar()->height());
    QTRY_COMPARE(about->content()->size(), content);
    QCOMPARE(about->Canvas1()->geometry().topLeft(), canvas.topLeft());
    // expandedTo turns the negative width and height of the smallest row into the zero that the
    // table holds.
    QCOMPARE(about->Canvas1()->size().expandedTo({0, 0}), canvas.size());
    QCOMPARE(about->StaticText5()->geometry(), notice);
}

void AboutWndTest::controlsKeepTheirPlacesWhenOneGoes_data() {
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<bool>("deleted"); // or moved to another parent
    QTest::newRow("notice deleted") << "StaticText5" << true;
    QTest::newRow("logo deleted") << "Canvas1" << true;
    QTest::newRow("notice moved away") << "StaticText5" << false;
}

void AboutWndTest::controlsKeepTheirPlacesWhenOneGoes() {
    QFETCH(QString, leaving);
    QFETCH(bool, deleted);
    AboutWnd* about = vexa::instance::AboutWnd();
    QWidget* control = about->content()->findChild<QWidget*>(leaving);
    QVERIFY(control);
    // A control moved here is owned by this local widget from then on, and it is destroyed with it
    // when the test ends.
    QWidget elsewhere;
    if (deleted)
        delete control;
    else
        control->setParent(&elsewhere);
    // A control added later without an anchor keeps its own place.
    auto* extra = new QWidget(about->content());
    extra->setGeometry(5, 6, 7, 8);
    about->content()->layout()->addWidget(extra);

    about->resize(800, 700 + about->menuBar()->height());
    QTRY_COMPARE(about->content()->size(), QSize(800, 700));
    // Only the controls still in place are checked, and they keep the anchored geometry of the
    // larger row above.
    if (leaving != "Canvas1")
        QCOMPARE(about->Canvas1()->geometry(), QRect(69, 20, 662, 616));
    if (leaving != "StaticText5")
        QCOMPARE(about->StaticText5()->geometry(), QRect(0, 660, 800, 40));
    QCOMPARE(extra->geometry(), QRect(5, 6, 7, 8));
}

void AboutWndTest::stateTable_data() {
    QTest::addColumn<QString>("reach");      // the events that lead to the state the row starts in
    QTest::addColumn<QString>("from");       // that state
    QTest::addColumn<QString>("event");      // the row's event
    QTest::addColumn<QString>("to");         // the About window's state after it
    QTest::addColumn<QString>("calculator"); // none, shown, or in front (shown and active)

    // Every state, by the way the user gets there. The later About windows are those the
    // accessor makes after the user has closed one.
    const QMap<QString, QString> ways = {
        {"before start-up", "destroy"},
        {"splash", ""},
        {"hidden-pending", "key"},
        {"hidden-pending behind the Formula window", "key,formula"},
        {"shown-pending", "key,about"},
        {"hidden", "timer"},
        {"shown", "timer,about"},
        {"absent", "timer,about,close"},
        {"later shown-pending", "timer,about,close,about"},
        {"later hidden-pending", "timer,about,close,activate"},
        {"later hidden-pending behind the Formula window", "timer,about,close,activate,formula"},
    };
    // Derives the starting state from the row's label: a leading later is dropped, then the first
    // word is kept, and before becomes absent. For example, later hidden-pending behind the
    // Formula window gives hidden-pending, while the reach is looked up under the full label.
    const auto row = [&ways](const QString& from, const QString& event, const char* to,
                             const char* calculator) {
        const QString state = (from.startsWith("later ") ? from.mid(6) : from).section(' ', 0, 0);
        QTest::addRow("%s: %s", qPrintable(from), qPrintable(event))
            << ways.value(from) << (state == "before" ? QStringLiteral("absent") : state) << event
            << to << calculator;
    };
    // Its reach, destroy, is handled by stateTable directly and leaves no window, which aboutState
    // reads as absent.
    row("before start-up", "start-up", "splash", "none");
    row("absent", "about", "shown-pending", "shown");
    row("absent", "activate", "hidden-pending", "in front");

    row("splash", "timer", "hidden", "in front");
    row("shown-pending", "timer", "hidden", "in front");
    row("later shown-pending", "timer", "hidden", "in front");
    row("hidden-pending", "timer", "hidden", "in front");
    row("hidden-pending behind the Formula window", "timer", "hidden", "in front");
    row("later hidden-pending", "timer", "hidden", "in front");
    row("later hidden-pending behind the Formula window", "timer", "hidden", "in front");

    row("splash", "key", "hidden-pending", "in front");
    row("splash", "mouse", "hidden-pending", "in front");
    row("shown-pending", "key", "hidden-pending", "in front");
    row("later shown-pending", "mouse", "hidden-pending", "in front");
    row("shown", "key", "hidden", "in front");
    row("shown", "mouse", "hidden", "in front");

    row("hidden-pending", "about", "shown-pending", "shown");
    row("later hidden-pending", "about", "shown-pending", "shown");
    // Shown with no timer of its own, it stays until a key, a mouse press or the calculator.
    row("hidden", "about", "shown", "shown");

    row("shown", "activate", "hidden", "in front");
    row("shown-pending", "activate", "hidden-pending", "in front");
    row("shown", "about in About", "shown", "shown");
    row("shown-pending", "about in About", "shown-pending", "shown");

    // The user's close: the timer ends with the window and shows no calculator.
    row("splash", "close", "absent", "none");
    row("shown-pending", "close", "absent", "shown");
    row("shown", "close", "absent", "shown");
    // The calculator that the window manager activates as the About window goes.
    row("shown", "close, activation meanwhile", "hidden-pending", "shown");
}

void AboutWndTest::stateTable() {
    QFETCH(QString, reach);
    QFETCH(QString, from);
    QFETCH(QString, event);
    QFETCH(QString, to);
    QFETCH(QString, calculator);

    // destroy is not an event that play knows, so it is handled here; every other reach goes
    // through playAll, and an empty reach does nothing.
    if (reach == "destroy")
        vexa::test::destroyAllWindows();
    else
        playAll(reach);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(aboutState(), from);

    play(event);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(aboutState(), to);
    auto* shown = vexa::test::existingWindow<ControlWnd>();
    // none expects no visible calculator, whether none exists or it is hidden. shown and in front
    // both expect a visible calculator, and in front also waits until it is active.
    QCOMPARE(shown && shown->isVisible(), calculator != "none");
    if (calculator == "in front")
        QVERIFY(QTest::qWaitForWindowActive(shown));
}

void AboutWndTest::modifiersAndMenuShortcutsAreNoKeyPresses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("handsOver");
    QTest::addColumn<bool>("quits");

    QTest::newRow("Ctrl alone") << int(Qt::Key_Control)
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << false << false;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << false << false;
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << Qt::KeyboardModifiers() << false
                               << false;
    // Ctrl+Q is the command key Menu gives the Quit item, so it triggers Quit without counting as
    // a key press that hands over. Ctrl+Z belongs to the Undo item, which is built without
    // auto-enable.
    QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                  << false << true;
    QTest::newRow("Ctrl+Z, a disabled item's shortcut")
        << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << false;
    QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << false;
    QTest::newRow("Shift+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                             << false;
    QTest::newRow("Ctrl+A, no item's shortcut")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << false;
}

void AboutWndTest::modifiersAndMenuShortcutsAreNoKeyPresses() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, handsOver);
    QFETCH(bool, quits);
    AboutWnd* splash = vexa::instance::AboutWnd();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    QSignalSpy handedOver(splash, &AboutWnd::handedOver);
    QSignalSpy quit(vexa::instance::Menu()->items().FileQuit, &QAction::triggered);

    QTest::keyClick(splash, Qt::Key(key), modifiers);
    QCOMPARE(handedOver.count(), handsOver ? 1 : 0);
    QCOMPARE(quit.count(), quits ? 1 : 0);
    // A hand-over hides the splash, so its visibility is the opposite of handsOver.
    QCOMPARE(splash->isVisible(), !handsOver);
}

void AboutWndTest::repeatedAboutGivesOneWindowWithTheSamePicture() {
    AboutWnd* splash = vexa::instance::AboutWnd();
    // Firing the timer first makes the splash hand over, so each About below reuses the now hidden
    // window.
    fireTimer();
    for (int i = 0; i < 3; ++i) {
        play("about");
        QCOMPARE(vexa::test::windowCount<AboutWnd>(), 1);
        QCOMPARE(vexa::instance::AboutWnd(), splash);
        QVERIFY(splash->isVisible());
        // Comparing pointers shows the backdrop is the cached picture itself.
        QCOMPARE(splash->Canvas1()->backdrop(), vexa::pictures::Vexa64());
    }
}

void AboutWndTest::splashHandsOverAfterFourRealSeconds() {
    // A newly made splash is needed so that the test's wait starts together with its count. The 10
    // s timeout leaves room beyond the 4 s interval.
    vexa::test::destroyAllWindows();
    AboutWnd* splash = vexa::instance::AboutWnd();
    QSignalSpy handedOver(splash, &AboutWnd::handedOver);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    // Once, after the 4 s of a timer that never fires early, and not before it.
    QTimer* timer = splash->Timer1();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 4000);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(!vexa::test::existingWindow<ControlWnd>());
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, 10000);
    QVERIFY(!timer->isActive());
    QVERIFY(splash->isHidden());
    QVERIFY(vexa::instance::ControlWnd()->isVisible());
}

void AboutWndTest::splashCountsFromItsFirstFrame() {
    vexa::test::destroyAllWindows();
    AboutWnd* splash = vexa::instance::AboutWnd();
    // This is checked right after the accessor returns, before the event loop has run, so the
    // timer has not started yet.
    QVERIFY(!splash->windowHandle()->isExposed()); // the platform has not drawn it yet
    QVERIFY(!splash->Timer1()->isActive());
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(splash->Timer1()->isActive());
}

void AboutWndTest::splashNeverDrawnStillHandsOver() {
    // As a splash started minimised or under a window manager that never maps it: made, never
    // shown, so never exposed.
    AboutWnd splash;
    // The count is started directly on a window that is never shown. The timer starts only after
    // the fallback wait, and the test allows 3 s beyond that wait.
    splash.countDownFromFirstFrame();
    QVERIFY(!splash.Timer1()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(splash.Timer1()->isActive(),
                             AboutWnd::FirstFrameWaitMilliseconds + 3000);
    QVERIFY(!splash.windowHandle()->isExposed());
    QCOMPARE(splash.Timer1()->interval(), AboutWnd::SplashMilliseconds);

    // A frame coming after that does not start the count again.
    splash.Timer1()->stop();
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QVERIFY(!splash.Timer1()->isActive());
}

void AboutWndTest::pictureFoundOnceAndCached() {
    QTemporaryDir folder;
    writeJpeg(folder.filePath("Logo.jpg"), Qt::red);
    vexa::toolkit::setResourceDirectories({folder.path()});
    vexa::toolkit::CachedPicture picture(QStringLiteral("Logo.jpg"));
    const QPixmap* first = picture.get();
    QVERIFY(first);
    QCOMPARE(first->size(), QSize(8, 8));

    // Read once: with the file gone, the same picture comes back.
    QVERIFY(QFile::remove(folder.filePath("Logo.jpg")));
    // Matching pointer and cache key show that the second get read nothing from disk.
    QCOMPARE(picture.get(), first);
    QCOMPARE(picture.get()->cacheKey(), first->cacheKey());
}

void AboutWndTest::pictureReadAsItsNameSays_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("found");
    QTest::newRow("JPEG named .jpg") << "Logo.jpg" << QByteArray("JPG") << true;
    QTest::newRow("JPEG named .JPEG") << "Logo.JPEG" << QByteArray("JPG") << true;
    QTest::newRow("PNG named .png") << "Logo.png" << QByteArray("PNG") << true;
    // Its name says JPEG, and the JPEG decoder alone is asked.
    QTest::newRow("PNG named .jpg") << "Logo.jpg" << QByteArray("PNG") << false;
    QTest::newRow("JPEG without a suffix: Qt guesses") << "Logo" << QByteArray("JPG") << true;
}

void AboutWndTest::pictureReadAsItsNameSays() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(bool, found);
    QTemporaryDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(folder.filePath(fileName), format.constData()));
    vexa::toolkit::setResourceDirectories({folder.path()});
    QCOMPARE(vexa::toolkit::findPicture(fileName).has_value(), found);
}

void AboutWndTest::pictureMissingIsLookedUpAgain() {
    QTemporaryDir folder;
    vexa::toolkit::setResourceDirectories({folder.path()});
    vexa::toolkit::CachedPicture picture(QStringLiteral("Logo.jpg"));
    // A miss is not cached: the file written after the first get is found by the second.
    QCOMPARE(picture.get(), nullptr);
    writeJpeg(folder.filePath("Logo.jpg"), Qt::blue);
    QVERIFY(picture.get());
}

void AboutWndTest::pictureDecodedForTheScreen_data() {
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels");
    // Worked rows: 32 by 16 on a 2x screen asks for 64 by 32 pixels; 20 by 10 at 1.5 gives 30 by
    // 15; 128 by 64 is capped at the file's 64 by 32; a 32 by 32 box keeps the file's 2:1
    // proportions and gives 32 by 16.
    QTest::newRow("no size given: as stored") << QSize() << 1.0 << QSize(64, 32);
    QTest::newRow("half the file on a 1x screen") << QSize(32, 16) << 1.0 << QSize(32, 16);
    QTest::newRow("half the file on a 2x screen") << QSize(32, 16) << 2.0 << QSize(64, 32);
    QTest::newRow("a 1.5x screen") << QSize(20, 10) << 1.5 << QSize(30, 15);
    QTest::newRow("never enlarged") << QSize(128, 64) << 1.0 << QSize(64, 32);
    QTest::newRow("proportions kept") << QSize(32, 32) << 1.0 << QSize(32, 16);
}

void AboutWndTest::pictureDecodedForTheScreen() {
    QFETCH(QSize, shownAt);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QTemporaryDir folder;
    writeJpeg(folder.filePath("Logo.jpg"), Qt::blue, {64, 32});
    vexa::toolkit::setResourceDirectories({folder.path()});
    const std::optional<QPixmap> picture =
        vexa::toolkit::findPicture(QStringLiteral("Logo.jpg"), shownAt, ratio);
    QVERIFY(picture);
    QCOMPARE(picture->size(), pixels);
    QCOMPARE(picture->devicePixelRatio(), ratio);
    // The centre is checked within margins rather than for exact blue, since JPEG storage is
    // lossy.
    const QColor centre = picture->toImage().pixelColor(pixels.width() / 2, pixels.height() / 2);
    QVERIFY2(centre.blue() > 200 && centre.red() < 50, qPrintable(centre.name()));
}

void AboutWndTest::undecodablePictureCountsAsMissing() {
    QTemporaryDir broken;
    QTemporaryDir good;
    writeGarbage(broken.filePath("Logo.jpg"));
    vexa::toolkit::setResourceDirectories({broken.path()});
    vexa::toolkit::CachedPicture picture(QStringLiteral("Logo.jpg"));
    QCOMPARE(picture.get(), nullptr);

    // A later folder with a good copy is used instead.
    writeJpeg(good.filePath("Logo.jpg"), Qt::green);
    // The broken folder stays first in the list, so the good copy is reached only by going past
    // the undecodable one.
    vexa::toolkit::setResourceDirectories({broken.path(), good.path()});
    QVERIFY(picture.get());
}

void AboutWndTest::currentDirectoryIsNeverSearched() {
    QTemporaryDir folder;
    QTemporaryDir empty;
    writeJpeg(folder.filePath("Logo.jpg"), Qt::red);
    const QString previous = QDir::currentPath();
    // The picture sits in the current folder while the lookup's folder is empty, so finding it
    // would mean that the current folder was searched.
    QVERIFY(QDir::setCurrent(folder.path()));
    QVERIFY(!vexa::toolkit::resourceDirectories().contains("."));
    vexa::toolkit::setResourceDirectories({empty.path()});
    const std::optional<QPixmap> found = vexa::toolkit::findPicture(QStringLiteral("Logo.jpg"));
    // The current folder is restored before the result is checked, so a failed check does not
    // leave it changed for the tests that follow.
    QVERIFY(QDir::setCurrent(previous));
    QVERIFY(!found);
}

void AboutWndTest::logosOfBothWindows() {
    const QPixmap* large = vexa::pictures::Vexa64();
    const QPixmap* small = vexa::pictures::Vexa32();
    QVERIFY(large && small);
    // A second call gives the same pointer, so the logo is decoded once.
    QCOMPARE(vexa::pictures::Vexa64(), large);
    // Decoded at the canvases' sizes on the screen's pixel ratio: the files, drawn at twice
    // those sizes, give a 2x screen every pixel and a 1x screen no more than it shows.
    const qreal ratio = qGuiApp->devicePixelRatio();
    QCOMPARE(large->deviceIndependentSize(), QSizeF(262, 266));
    QCOMPARE(small->deviceIndependentSize(), QSizeF(139, 135));
    // For example, on a 2x screen the large logo is 524 by 532 pixels, and on a 1x screen it is
    // 262 by 266.
    QCOMPARE(large->size(), (QSizeF(262, 266) * ratio).toSize());
    QCOMPARE(small->size(), (QSizeF(139, 135) * ratio).toSize());
    fireTimer();
    // After the hand-over, the calculator's canvas holds the small logo and the About window's
    // canvas the large one, compared as pointers.
    QCOMPARE(vexa::instance::ControlWnd()->Canvas1()->backdrop(), small);
    QCOMPARE(vexa::instance::AboutWnd()->Canvas1()->backdrop(), large);
}

void AboutWndTest::missingLogoLeavesWhiteBehindTheNotice() {
    AboutWnd* about = vexa::instance::AboutWnd();
    const QRect canvas = about->Canvas1()->geometry();
    const QImage withLogo = about->content()->grab().toImage();
    // The canvas centre differs from white while the logo is there, so the white checked below
    // comes from the logo's absence.
    QVERIFY(withLogo.pixelColor(canvas.center()) != QColor(Qt::white));

    about->Canvas1()->setBackdrop(nullptr); // as if the file had not been found
    const QImage withoutLogo = about->content()->grab().toImage();
    // Samples every seventh pixel in each direction across the whole canvas rectangle.
    for (int y = canvas.top(); y <= canvas.bottom(); y += 7) {
        for (int x = canvas.left(); x <= canvas.right(); x += 7)
            QCOMPARE(withoutLogo.pixelColor(x, y), QColor(Qt::white));
    }
    QVERIFY(about->StaticText5()->isVisible());
}

VEXA_TEST_MAIN(AboutWndTest)
#include "tst_aboutwnd.moc"
