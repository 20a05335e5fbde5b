/*
 * Drives the calculator window through Qt Test: init opens a fresh calculator before each test and
 * each data row, and cleanup destroys the windows again. Helpers at the top bring text into a
 * field along six paths (keys, input-method commits, assistive technology, drops and pastes) and
 * watch the screen-reader notice and the result's shown state. Most tests pair a _data table with
 * a body that fetches its columns and drives the real widgets. The input tests come at one rule
 * from many sides: a field keeps only text it reads as a number, and a refused number returns the
 * field to what it held before that number began. The two random tests replay seeded input against
 * a model built on ReliabilityInput::judge and against a plain QLineEdit.
 */
#include "VexaTest.h"
#include "calculator/ControlWnd.h"
#include "calculator/ReliabilityInput.h"
#include "windows/Qwindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStyle>
#include <QUrl>
#include <functional>
#include <limits>
#include <optional>

using vexa::ControlWnd;
using namespace Qt::StringLiterals;

namespace {

// Types text key by key; QTest's own helper knows ASCII keys only.
void type(QWidget* widget, const QString& text) {
    // The loop walks UTF-16 units, so ASCII goes as a real key and anything else as a key event
    // whose key code is its Unicode value and whose text is the character; a character past 0xFFFF
    // would be sent as two surrogate events, which is why enter() works on UCS-4 instead.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// The ways text reaches an input field, each as it arrives from outside.
enum class Path { Keys, InputMethodOneByOne, InputMethodWhole, AssistiveTechnology, Drop, Paste };

// These names go into row names and into the random test's trail, so a failing row tells which
// path brought the text.
QString nameOf(Path path) {
    switch (path) {
    case Path::Keys:
        return QStringLiteral("keys");
    case Path::InputMethodOneByOne:
        return QStringLiteral("input method, one by one");
    case Path::InputMethodWhole:
        return QStringLiteral("input method, whole");
    case Path::AssistiveTechnology:
        return QStringLiteral("assistive technology");
    case Path::Drop:
        return QStringLiteral("drop");
    case Path::Paste:
        return QStringLiteral("paste");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// Where a drop lands on a field: right of its centred text, at its end. The field places its text
// as it paints it.
QPoint dropPoint(QLineEdit* field) {
    // repaint() is synchronous, so the text offsets are current before the point is used, as
    // cursorPositionAt does in the random test. Two pixels in from the right and half the height
    // lands past the end of a short text.
    field->repaint();
    return {field->width() - 2, field->height() / 2};
}

// Iterated by numbersReadAsEnteredWhateverBringsThem_data and indexed through std::size by the
// random test, so a new Path must be added here as well as in nameOf and enter.
constexpr Path EveryPath[] = {Path::Keys,
                              Path::InputMethodOneByOne,
                              Path::InputMethodWhole,
                              Path::AssistiveTechnology,
                              Path::Drop,
                              Path::Paste};

// Enters text at the field's cursor the way `path` brings it.
void enter(QLineEdit* field, Path path, const QString& text) {
    // Converting to UCS-4 makes a character past 0xFFFF one code point, so keys and one-by-one
    // commits send one event per character rather than one per surrogate.
    QList<char32_t> characters;
    for (const uint c : text.toUcs4())
        characters.append(c);
    switch (path) {
    case Path::Keys:
        // ASCII goes as a real key click. Other characters go as a click carrying the character as
        // text; past 0xFFFF the key code is Key_unknown and only the text carries the character.
        for (const char32_t c : characters) {
            if (c < 0x80)
                QTest::keyClick(field, char(c));
            else
                QTest::sendKeyEvent(QTest::Click, field, c < 0x10000 ? Qt::Key(c) : Qt::Key_unknown,
                                    QString::fromUcs4(&c, 1), Qt::NoModifier);
        }
        return;
    case Path::InputMethodOneByOne:
        // One commit event per character, each judged on its own, as an input method that commits
        // each character as soon as it is composed.
        for (const char32_t c : characters) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUcs4(&c, 1));
            QApplication::sendEvent(field, &commit);
        }
        return;
    case Path::InputMethodWhole: {
        // Composed first, as an input method shows what it will commit.
        QInputMethodEvent composing(text, {});
        QApplication::sendEvent(field, &composing);
        // A commit with no preedit ends the composition and inserts the whole text in one event,
        // so the field judges it as one piece.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
        return;
    }
    case Path::AssistiveTechnology:
        // The accessible interface and its editable-text interface are used unchecked, so a field
        // must provide both. The text goes in at the cursor without replacing a selection.
        QAccessible::queryAccessibleInterface(field)->editableTextInterface()->insertText(
            field->cursorPosition(), text);
        return;
    case Path::Drop: {
        // The mime data lives on the stack and outlives the three events because each is sent
        // synchronously. The drop is sent even if enter or move was refused, so the drop's own
        // check runs too.
        QMimeData data;
        data.setText(text);
        const QPoint at = dropPoint(field);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &drop);
        return;
    }
    case Path::Paste:
        // The paste goes through the standard shortcut, so the field's own paste handling runs as
        // it would for a user.
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
        return;
    }
}

// Each showing of the calculator's notice for assistive technology, by what it says: a screen
// reader speaks a notification when it is shown.
class NoticesShown : public QObject {
public:
    // The notice is looked up among the window's children and used unchecked, so the calculator
    // must have one; the filter then sees each of its events.
    explicit NoticesShown(ControlWnd* window)
        : notice_(window->findChild<vexa::toolkit::Notice*>()) {
        notice_->installEventFilter(this);
    }
    const QStringList& said() const { return said_; }
    vexa::toolkit::Notice* notice() const { return notice_; }

protected:
    // Records the accessible name at each Show, the moment a screen reader would speak it.
    // Returning false lets the notice handle the event as usual. A notice shown twice with the
    // same name is recorded twice.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            said_ << notice_->accessibleName();
        return false;
    }

private:
    vexa::toolkit::Notice* notice_;
    // One entry per Show, in order, duplicates kept; resultIsAnnouncedWithoutMovingTheFocus counts
    // on the repeated entry.
    QStringList said_;
};

} // namespace

// Qt Test runs these slots in declaration order and calls init before and cleanup after each test,
// and for data-driven tests before and after each row, so each row starts with a fresh calculator.
class ControlWndTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettings();
    void controlsHaveTheirPlaceTextAndFont_data();
    void controlsHaveTheirPlaceTextAndFont();
    void creationOrderAndColours();
    void captionsLineUpAndShowWhole();
    void keys_data();
    void keys();
    void resultAppearsAndGoesInEveryState();
    void captionsReadAsLabelsOfTheirFields_data();
    void captionsReadAsLabelsOfTheirFields();
    void resultIsAnnouncedWithoutMovingTheFocus();
    void mouseSelectsAndCopiesTheResult();

    void calculateShowsTheResult_data();
    void calculateShowsTheResult();
    void rejectionShowsTheMessageBeforeClearing_data();
    void rejectionShowsTheMessageBeforeClearing();
    void failedCalculationKeepsEarlierResult();
    void messageComesUpInFrontOfTheCalculator();
    void highestResultShowsWhole();
    void clearHidesResultAndEmptiesInputs();
    void enterInEitherFieldCalculates();

    void typedAndPastedInput_data();
    void typedAndPastedInput();
    void typedNumbers_data();
    void typedNumbers();
    void editingInsideTheText_data();
    void editingInsideTheText();

    void dropsAreJudgedBeforeTheyAreAccepted_data();
    void dropsAreJudgedBeforeTheyAreAccepted();
    void contextMenusJudgeTheirEdits_data();
    void contextMenusJudgeTheirEdits();
    void dragsAreJudgedAtEveryPlace_data();
    void dragsAreJudgedAtEveryPlace();
    void outsideTextIsAskedForOnce_data();
    void outsideTextIsAskedForOnce();
    void inputMethodEditsStayInsideTheField_data();
    void inputMethodEditsStayInsideTheField();
    void numbersReadAsEnteredWhateverBringsThem_data();
    void numbersReadAsEnteredWhateverBringsThem();
    void aRefusedNumberEndsWhereTheUserStartsAgain_data();
    void aRefusedNumberEndsWhereTheUserStartsAgain();
    void randomNumbersReadAsEnteredOnEveryPath();
    void randomInputMethodEditsAreQtsOwnEditJudged();

    void questionButtonOpensOneFormulaWindow();
    void keyboardAndScreenReaderReachEveryCommand_data();
    void keyboardAndScreenReaderReachEveryCommand();
    void keyboardOpensTheMenus_data();
    void keyboardOpensTheMenus();
    void keyboardReachesDisabledItemsOfNamedMenus();

private:
    // Set by init and cleared by cleanup; the tests use it without null checks.
    ControlWnd* window = nullptr;
};

void ControlWndTest::init() {
    // The window must be active, since later keys are sent to QApplication::focusWidget() and
    // several checks compare focus.
    window = vexa::test::calculatorAfterSplash();
    QVERIFY(window->isActiveWindow());
}

void ControlWndTest::cleanup() {
    // typedAndPastedInput sets a default locale per row; resetting it here keeps a later test from
    // reading numbers in de_DE or ar_EG.
    QLocale::setDefault(QLocale::c());
    // Cleared before the windows are destroyed, so nothing keeps a pointer to a deleted window.
    window = nullptr;
    vexa::test::destroyAllWindows();
}

void ControlWndTest::windowSettings() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Vexa"));
    // The size is taken from content(), not the window, so the menu bar's height plays no part.
    QCOMPARE(window->content()->size(), QSize(500, 400));
    QVERIFY(window->isVisible());
    // Not resizable: the content area is fixed at its size.
    QCOMPARE(window->content()->minimumSize(), QSize(500, 400));
    QCOMPARE(window->content()->maximumSize(), QSize(500, 400));
    // A resize past the maximum is clamped, so the content area stays at 500 by 400.
    window->resize(800, 800);
    QCOMPARE(window->content()->size(), QSize(500, 400));
    // Equal minimum and maximum on the top-level window is what tells the window manager not to
    // offer resizing; fixing only the content area would not.
    QCOMPARE(window->minimumSize(), window->maximumSize()); // the window manager is told too
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    // No maximise button, because the size is fixed.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QImage content = window->content()->grab().toImage();
    // The bottom-right pixel lies outside each control (Clear ends at 480 by 385), so it shows the
    // content background.
    QCOMPARE(content.pixelColor(content.width() - 1, content.height() - 1), QColor(Qt::white));
    QVERIFY(window->menuBar()->isVisible());
}

void ControlWndTest::controlsHaveTheirPlaceTextAndFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("shown");

    // Geometry is relative to the content area. A point size of -1 skips the font check, and shown
    // is false for the result and its caption, which stay hidden until a calculation.
    QTest::newRow("CalcBtn") << "CalcBtn" << QRect(20, 345, 80, 40) << "Calculate" << 12 << false
                             << true;
    QTest::newRow("ClearBtn") << "ClearBtn" << QRect(400, 345, 80, 40) << "Clear" << 12 << false
                              << true;
    QTest::newRow("copyright") << "copyright" << QRect(11, 133, 139, 17) << "by Elena M. Varga"
                               << 10 << false << true;
    QTest::newRow("QBtn") << "QBtn" << QRect(226, 345, 50, 40) << "?" << 16 << true << true;
    QTest::newRow("DiffFld") << "DiffFld" << QRect(380, 281, 60, 24) << "" << 12 << false << false;
    QTest::newRow("TextField1") << "TextField1" << QRect(45, 196, 231, 24)
                                << "Reliability of Test A" << 16 << true << true;
    QTest::newRow("TextField2") << "TextField2" << QRect(45, 231, 231, 24)
                                << "Reliability of Test B" << 16 << true << true;
    QTest::newRow("MaxFld") << "MaxFld" << QRect(45, 279, 231, 24) << "Maximum Validity" << 16
                            << true << false;
    QTest::newRow("Canvas1") << "Canvas1" << QRect(11, 0, 139, 135) << "" << -1 << false << true;
    QTest::newRow("AFld") << "AFld" << QRect(380, 196, 60, 24) << "" << 12 << false << true;
    QTest::newRow("BFld") << "BFld" << QRect(380, 232, 60, 24) << "" << 12 << false << true;
}

void ControlWndTest::controlsHaveTheirPlaceTextAndFont() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, shown);

    // findChild searches recursively, so the parent check below makes sure each control sits
    // directly on the content area, where these coordinates apply.
    auto* control = window->content()->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), window->content());
    QCOMPARE(control->geometry(), geometry);
    // isHidden reports the widget's own state, while isVisible would also depend on its ancestors.
    QCOMPARE(!control->isHidden(), shown);
    QVERIFY(control->isEnabled());
    // Text is compared by widget type; a control that is none of the three, such as the canvas,
    // has its text unchecked.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        QCOMPARE(field->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    if (pointSize > 0) {
        QCOMPARE(control->font().pointSize(), pointSize);
        QCOMPARE(control->font().bold(), bold);
    }
}

void ControlWndTest::creationOrderAndColours() {
    // children() lists the widgets in stacking order, lowest first; non-widget children are
    // skipped.
    QStringList order;
    for (QObject* child : window->content()->children()) {
        if (child->isWidgetType())
            order << child->objectName();
    }
    // Canvas1 is lowered beneath the credit that overlaps it, so it leads the stacking order.
    QCOMPARE(order, QStringList({"Canvas1", "CalcBtn", "ClearBtn", "copyright", "QBtn", "DiffFld",
                                 "TextField1", "TextField2", "MaxFld", "Line1", "AFld", "BFld"}));

    // The rule starts at x 45, under the captions, and ends at 441, one pixel past the fields that
    // run from 380 to 440.
    QCOMPARE(window->Line1()->geometry(), QRect(45, 267, 396, 1));
    QCOMPARE(window->Line1()->colour(), QColor(0x66, 0x66, 0x66));
    QCOMPARE(window->copyright()->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // The credit fills its background, so it covers the canvas where the two overlap: the canvas
    // ends at y 135 and the credit starts at 133.
    QVERIFY(window->copyright()->autoFillBackground());
    QCOMPARE(window->DiffFld()->palette().color(QPalette::Base), QColor(0xE6, 0xE6, 0xE6));
    QVERIFY(window->DiffFld()->isReadOnly());
    QVERIFY(window->DiffFld()->hasFrame());
    // The captions are line edits, read-only and without frames, so they look like labels.
    for (auto* caption : {window->TextField1(), window->TextField2(), window->MaxFld()}) {
        QVERIFY(caption->isReadOnly());
        QVERIFY(!caption->hasFrame());
    }
    // The default button, which Return in a field triggers.
    QVERIFY(window->CalcBtn()->isDefault());
    QVERIFY(window->Canvas1()->backdrop());
}

namespace {

// The ink of a caption as drawn: its left edge and how many dark pixels it has.
struct Ink {
    // Stays -1 when the image holds no dark pixel.
    int left = -1;
    int pixels = 0;
};

Ink inkOf(const QImage& image) {
    Ink ink;
    // Columns are scanned from the left, so the first dark pixel lies in the leftmost inked
    // column; left is set once and never changed.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Anything darker than 240 of 255 grey counts, so the anti-aliased edges of glyphs are
            // counted as well.
            if (qGray(image.pixel(x, y)) < 240) {
                ink.left = ink.left < 0 ? x : ink.left;
                ++ink.pixels;
            }
        }
    }
    return ink;
}

// The same text in the same font, drawn with room to spare.
Ink unclippedInk(const QLineEdit* caption) {
    const QFontMetrics metrics(caption->font());
    // The image is the text's advance and height plus 40 pixels each way; drawn at 20 plus the
    // ascent, the text keeps 20 pixels clear on each side, so no glyph is cut.
    QImage image(metrics.horizontalAdvance(caption->text()) + 40, metrics.height() + 40,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(caption->font());
    painter.setPen(Qt::black);
    painter.drawText(20, 20 + metrics.ascent(), caption->text());
    painter.end();
    return inkOf(image);
}

} // namespace

void ControlWndTest::captionsLineUpAndShowWhole() {
    // The maximum-validity caption is hidden until a result, so it is shown here to be drawn.
    window->MaxFld()->show();
    QList<int> lefts;
    for (QLineEdit* caption : {window->TextField1(), window->TextField2(), window->MaxFld()}) {
        // grab() draws the caption alone at its own size, so any part of a glyph that falls
        // outside its box is missing from the count.
        const Ink drawn = inkOf(caption->grab().toImage());
        // Whole: every pixel of the text is drawn inside the caption's 231 x 24.
        QCOMPARE(drawn.pixels, unclippedInk(caption).pixels);
        // The first dark column of each caption, in caption coordinates.
        lefts << drawn.left;
    }
    // All three left edges being equal means the captions' text starts in the same column, and the
    // range check puts that column within 3 pixels of the caption's edge.
    QCOMPARE(lefts.count(lefts.constFirst()), 3);
    QVERIFY2(lefts.constFirst() >= 0 && lefts.constFirst() <= 3,
             qPrintable(QString::number(lefts.constFirst())));
}

void ControlWndTest::keys_data() {
    QTest::addColumn<bool>("resultShown"); // .86 and .40 calculated before the key
    QTest::addColumn<QString>("from");     // the field with the focus
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("to");     // the field with the focus after the key
    QTest::addColumn<QString>("result"); // shown after the key; empty when hidden

    // Keypad Enter carries KeypadModifier as the keypad sends it; both Return keys calculate.
    const QKeySequence tab(Qt::Key_Tab);
    const QKeySequence shiftTab(Qt::ShiftModifier | Qt::Key_Tab);
    const QKeySequence escape(Qt::Key_Escape);
    const QKeySequence enter(Qt::Key_Return);
    const QKeySequence keypadEnter(Qt::KeypadModifier | Qt::Key_Enter);
    // Only A and B are tab stops, the shown result as well as the hidden one.
    QTest::newRow("Tab from A") << false << "AFld" << tab << "BFld"
                                << "";
    QTest::newRow("Tab from B") << false << "BFld" << tab << "AFld"
                                << "";
    QTest::newRow("Shift+Tab from A") << false << "AFld" << shiftTab << "BFld"
                                      << "";
    QTest::newRow("Shift+Tab from B") << false << "BFld" << shiftTab << "AFld"
                                      << "";
    // The rows with a result expect .587, the value .86 and .40 give in calculateShowsTheResult;
    // Tab and Escape must leave it in place.
    QTest::newRow("Tab from A, result shown") << true << "AFld" << tab << "BFld"
                                              << ".587";
    QTest::newRow("Tab from B, result shown") << true << "BFld" << tab << "AFld"
                                              << ".587";
    QTest::newRow("Shift+Tab from A, result shown") << true << "AFld" << shiftTab << "BFld"
                                                    << ".587";
    QTest::newRow("Shift+Tab from B, result shown") << true << "BFld" << shiftTab << "AFld"
                                                    << ".587";
    // No cancel button: Escape empties nothing and hides nothing.
    QTest::newRow("Escape in A") << false << "AFld" << escape << "AFld"
                                 << "";
    QTest::newRow("Escape in A, result shown") << true << "AFld" << escape << "AFld"
                                               << ".587";
    QTest::newRow("Escape in B, result shown") << true << "BFld" << escape << "BFld"
                                               << ".587";
    // Enter in either field calculates; the focus stays.
    QTest::newRow("Enter in A") << false << "AFld" << enter << "AFld"
                                << ".587";
    QTest::newRow("Enter in B") << false << "BFld" << enter << "BFld"
                                << ".587";
    QTest::newRow("keypad Enter in B, result shown") << true << "BFld" << keypadEnter << "BFld"
                                                     << ".587";
}

void ControlWndTest::keys() {
    QFETCH(bool, resultShown);
    QFETCH(QString, from);
    QFETCH(QKeySequence, key);
    QFETCH(QString, to);
    QFETCH(QString, result);
    // The same inputs in every row; they are checked unchanged after the key.
    QTest::keyClicks(window->AFld(), ".86");
    QTest::keyClicks(window->BFld(), ".40");
    if (resultShown)
        window->CalcBtn()->click();
    // Created after the optional click, so it counts only a click the key causes.
    QSignalSpy calculations(window->CalcBtn(), &QAbstractButton::clicked);
    // A button a key clicks is pressed at once and clicked once its press has been drawn.
    QSignalSpy clearPresses(window->ClearBtn(), &QAbstractButton::pressed);
    auto* field = window->content()->findChild<QLineEdit*>(from);
    field->setFocus();

    QTest::keySequence(field, key);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(window->AFld()->text(), QStringLiteral(".86"));
    QCOMPARE(window->BFld()->text(), QStringLiteral(".40"));
    // The result and its caption appear and disappear together.
    QCOMPARE(window->DiffFld()->isVisible(), !result.isEmpty());
    QCOMPARE(window->MaxFld()->isVisible(), !result.isEmpty());
    if (!result.isEmpty())
        QCOMPARE(window->DiffFld()->text(), result);
    // key() drops the modifiers, so keypad Enter's Key_Enter matches. The count is compared with a
    // bool: one click for either Return key, none for any other key.
    const Qt::Key pressed = key[0].key();
    QCOMPARE(calculations.count(), pressed == Qt::Key_Return || pressed == Qt::Key_Enter);
    QCOMPARE(clearPresses.count(), 0);
}

void ControlWndTest::captionsReadAsLabelsOfTheirFields_data() {
    // Each caption and the field it names; the maximum-validity caption names the result field.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::newRow("TextField1") << "TextField1"
                                << "AFld";
    QTest::newRow("TextField2") << "TextField2"
                                << "BFld";
    QTest::newRow("MaxFld") << "MaxFld"
                            << "DiffFld";
}

void ControlWndTest::captionsReadAsLabelsOfTheirFields() {
    QFETCH(QString, caption);
    QFETCH(QString, field);
    auto* captionField = window->content()->findChild<QLineEdit*>(caption);
    // The caption is a line edit, yet it must report the StaticText role and its own text as name.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(captionField);
    QAccessibleInterface* labelled =
        QAccessible::queryAccessibleInterface(window->content()->findChild<QLineEdit*>(field));

    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), captionField->text());
    // Both ways, as Qt reads a relation: "the first is ... of the second".
    using Related = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;
    QCOMPARE(label->relations(QAccessible::Labelled), Related({{labelled, QAccessible::Labelled}}));
    QCOMPARE(labelled->relations(QAccessible::Label), Related({{label, QAccessible::Label}}));
    // The relation runs one way only: the caption labels and is labelled by nothing, and the field
    // is labelled and labels nothing.
    QCOMPARE(label->relations(QAccessible::Label), Related());
    QCOMPARE(labelled->relations(QAccessible::Labelled), Related());
    // Still the text field the eye sees.
    QVERIFY(qobject_cast<QLineEdit*>(captionField)->isReadOnly());
}

void ControlWndTest::resultIsAnnouncedWithoutMovingTheFocus() {
    // The filter is in place before any input, so said() starts empty.
    NoticesShown reader(window);
    QCOMPARE(QAccessible::queryAccessibleInterface(reader.notice())->role(),
             QAccessible::Notification);
    QTest::keyClicks(window->AFld(), ".86");
    QTest::keyClick(window->AFld(), Qt::Key_Tab);
    QTest::keyClicks(window->BFld(), ".40");
    QTest::keyClick(window->BFld(), Qt::Key_Return);
    // The caption's text followed by the result, spoken once for the first calculation.
    QCOMPARE(reader.said(), QStringList({"Maximum Validity .587"}));
    QCOMPARE(QApplication::focusWidget(), window->BFld());

    // The same result again is news again; a refused value is told by its message box alone.
    QTest::keyClick(window->BFld(), Qt::Key_Return);
    // The Return above repeats .587. With A at .86 and B at .5 the next Return gives .656, the
    // third entry.
    window->BFld()->setText(".5");
    QTest::keyClick(window->BFld(), Qt::Key_Return);
    // A emptied makes Calculate refuse, and the unchanged list shows that the refusal is not
    // announced.
    window->AFld()->clear();
    vexa::test::MessageBoxAnswerer answerer;
    window->CalcBtn()->click();
    // Exactly one message box came up.
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(reader.said(), QStringList({"Maximum Validity .587", "Maximum Validity .587",
                                         "Maximum Validity .656"}));
    // The refusal keeps the earlier result, so the notice stays visible until Clear.
    QVERIFY(reader.notice()->isVisible());
    window->ClearBtn()->click();
    QVERIFY(reader.notice()->isHidden()); // withdrawn with the result
}

// Assistive technology hears of the result and its caption appearing and going in both states
// that change: showing from Qt, visible from ShownStates.
void ControlWndTest::resultAppearsAndGoesInEveryState() {
    // ShownStates is looked up among the application's children; the changed signal carries the
    // widget and whether it is shown.
    auto* states = qApp->findChild<vexa::toolkit::ShownStates*>();
    QVERIFY(states);
    QSignalSpy changed(states, &vexa::toolkit::ShownStates::changed);
    // Each call drains the spy, so a check sees only the changes since the previous call.
    const auto news = [&changed] {
        QStringList told;
        for (const QList<QVariant>& change : std::as_const(changed))
            told << QStringLiteral("%1 %2").arg(change.at(0).value<QWidget*>()->objectName(),
                                                change.at(1).toBool() ? "shown" : "hidden");
        changed.clear();
        return told;
    };

    QTest::keyClicks(window->AFld(), ".86");
    QTest::keyClicks(window->BFld(), ".40");
    window->CalcBtn()->click();
    QStringList told = news();
    QVERIFY2(told.contains("DiffFld shown") && told.contains("MaxFld shown"),
             qPrintable(told.join(", ")));
    // A second result changes no state.
    window->CalcBtn()->click();
    told = news();
    QVERIFY2(!told.contains("DiffFld shown") && !told.contains("MaxFld shown"),
             qPrintable(told.join(", ")));

    // Clear hides both the result and its caption.
    window->ClearBtn()->click();
    told = news();
    QVERIFY2(told.contains("DiffFld hidden") && told.contains("MaxFld hidden"),
             qPrintable(told.join(", ")));
}

void ControlWndTest::mouseSelectsAndCopiesTheResult() {
    QLineEdit* result = window->DiffFld();
    window->AFld()->setText(".86");
    window->BFld()->setText(".40");
    window->CalcBtn()->click();
    // The focus is put on B first, so the checks below can show that it does not move to the
    // result.
    window->BFld()->setFocus();

    // A drag across it selects it, with no focus taken and no focus frame drawn.
    const QImage before = result->grab().toImage();
    const int middle = result->height() / 2;
    // Pressing at x 1 and releasing 2 pixels from the right edge covers the whole text.
    QTest::mousePress(result, Qt::LeftButton, {}, {1, middle});
    QTest::mouseMove(result, {result->width() - 2, middle});
    QTest::mouseRelease(result, Qt::LeftButton, {}, {result->width() - 2, middle});
    QCOMPARE(result->selectedText(), QStringLiteral(".587"));
    QCOMPARE(QApplication::focusWidget(), window->BFld());
    QVERIFY(!result->hasFocus());
    // The grab differs from the one taken before, so the selection is drawn even without focus.
    QVERIFY(result->grab().toImage() != before); // the selection is seen

    // Its context menu copies it; nothing can be typed into it.
    QGuiApplication::clipboard()->clear();
    // createStandardContextMenu gives the caller the menu, which QScopedPointer deletes at the end
    // of the test.
    QScopedPointer<QMenu> menu(result->createStandardContextMenu());
    QAction* copy = nullptr;
    // startsWith allows text after "&Copy", such as a shortcut; the last matching entry is the one
    // used.
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Copy"))) // no translation loaded
            copy = action;
    }
    // Copy is enabled because the drag left the text selected.
    QVERIFY(copy && copy->isEnabled());
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(".587"));
    QVERIFY(result->isReadOnly());
}

void ControlWndTest::calculateShowsTheResult_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");
    // The expected texts match the square root of A times B to three decimals: .86 by .40 is .344,
    // root .5865, shown .587; .4225 by .8281 is .5915 squared, a half at the fourth decimal shown
    // as .592; .0001 by .0001 has root .0001, shown .000.
    QTest::newRow("example") << ".86"
                             << ".40"
                             << ".587";
    QTest::newRow("tie rounds up") << ".4225"
                                   << ".8281"
                                   << ".592";
    QTest::newRow("lowest") << ".0001"
                            << ".0001"
                            << ".000";
}

void ControlWndTest::calculateShowsTheResult() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, result);
    QTest::keyClicks(window->AFld(), a);
    QTest::keyClicks(window->BFld(), b);
    // The focus is put on B before the mouse click on Calculate; the last check shows the click
    // leaves it there.
    window->BFld()->setFocus();
    QTest::mouseClick(window->CalcBtn(), Qt::LeftButton);

    QVERIFY(window->DiffFld()->isVisible());
    QVERIFY(window->DiffFld()->isEnabled());
    QVERIFY(window->MaxFld()->isVisible());
    QCOMPARE(window->DiffFld()->text(), result);
    QCOMPARE(QApplication::focusWidget(), window->BFld()); // the focus is not moved
}

void ControlWndTest::rejectionShowsTheMessageBeforeClearing_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("clearedField");
    QTest::addColumn<QString>("keptField");

    // A is checked before B, so with both empty only A's message comes up and only A is cleared.
    const QString messageA = "Reliability for Test A must range from .0001 to .9999";
    const QString messageB = "Reliability for Test B must range from .0001 to .9999";
    QTest::newRow("A empty, B empty") << ""
                                      << "" << messageA << "AFld"
                                      << "BFld";
    // ".0000", a lone point and ".000" fall outside .0001 to .9999 and are refused like an empty
    // field.
    QTest::newRow("A zeros") << ".0000"
                             << ".5" << messageA << "AFld"
                             << "BFld";
    QTest::newRow("A lone point") << "."
                                  << ".5" << messageA << "AFld"
                                  << "BFld";
    QTest::newRow("B empty") << ".5"
                             << "" << messageB << "BFld"
                             << "AFld";
    QTest::newRow("B zeros") << ".5"
                             << ".000" << messageB << "BFld"
                             << "AFld";
}

void ControlWndTest::rejectionShowsTheMessageBeforeClearing() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, message);
    QFETCH(QString, clearedField);
    QFETCH(QString, keptField);
    // setText skips the typing rules, so these texts reach Calculate as they stand.
    window->AFld()->setText(a);
    window->BFld()->setText(b);
    auto* cleared = window->content()->findChild<QLineEdit*>(clearedField);
    auto* kept = window->content()->findChild<QLineEdit*>(keptField);
    // Kept's text is taken before the click so it can be checked unchanged afterwards.
    const QString keptText = kept->text();

    QString textWhileShown;
    // The callback runs while the box is up, so the captured text shows what the field held while
    // the message was shown.
    vexa::test::MessageBoxAnswerer answerer([&] { textWhileShown = cleared->text(); });
    window->CalcBtn()->click();

    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.text(), message);
    // The field still held the row's input during the message and is emptied only afterwards.
    QCOMPARE(textWhileShown, clearedField == "AFld" ? a : b);
    QCOMPARE(cleared->text(), QString());
    QCOMPARE(kept->text(), keptText);
    // The window's focus widget, not the application's: it is where the focus returns once the
    // calculator is active again.
    QCOMPARE(window->focusWidget(), cleared); // the focus once the window is active again
    // No result was calculated in these rows, so the result stays hidden.
    QVERIFY(window->DiffFld()->isHidden());
}

void ControlWndTest::failedCalculationKeepsEarlierResult() {
    window->AFld()->setText(".86");
    window->BFld()->setText(".40");
    window->CalcBtn()->click();
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".587"));

    // A emptied makes the next Calculate refuse; the earlier result and B must survive it.
    window->AFld()->clear();
    vexa::test::MessageBoxAnswerer answerer;
    window->CalcBtn()->click();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(window->DiffFld()->isVisible());
    QVERIFY(window->MaxFld()->isVisible());
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".587"));
    QCOMPARE(window->BFld()->text(), QStringLiteral(".40"));
}

void ControlWndTest::messageComesUpInFrontOfTheCalculator() {
    // A screen reader presses Calculate through the button's action while another window is
    // the active one: the message still belongs to the calculator.
    QWidget other;
    // Another window is made active, so the calculator is not the active window when the press
    // arrives.
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QWidget* parent = nullptr;
    vexa::test::MessageBoxAnswerer answerer(
        [&parent] { parent = QApplication::activeModalWidget()->parentWidget(); });
    // Calculate is pressed through its accessible press action, as a screen reader would press it.
    QAccessible::queryAccessibleInterface(window->CalcBtn())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(answerer.answered(), 1); // the press is animated
    // The box's parent is the calculator, even though another window was active.
    QCOMPARE(parent, window);
}

void ControlWndTest::highestResultShowsWhole() {
    // .9999 by .9999 has root .9999, which rounds to 1.000: five characters, the widest result.
    QTest::keyClicks(window->AFld(), ".9999");
    QTest::keyClicks(window->BFld(), ".9999");
    window->CalcBtn()->click();
    QCOMPARE(window->DiffFld()->text(), QStringLiteral("1.000"));
    // Whole on screen too: the text fits the field's inner width.
    QLineEdit* field = window->DiffFld();
    // From the field's 60 pixels, both frame widths and 4 more pixels of margin are taken off to
    // get the width left for text.
    const int available =
        field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <= available,
             qPrintable(QString::number(field->fontMetrics().horizontalAdvance(field->text()))));
}

void ControlWndTest::clearHidesResultAndEmptiesInputs() {
    // Before any calculation: inputs emptied, focus to A, output stays hidden.
    window->AFld()->setText(".5");
    window->BFld()->setText(".5");
    window->BFld()->setFocus();
    window->ClearBtn()->click();
    QCOMPARE(window->AFld()->text(), QString());
    QCOMPARE(window->BFld()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), window->AFld());
    QVERIFY(window->DiffFld()->isHidden());

    // After a result: hidden and disabled, the old text kept in the hidden field.
    window->AFld()->setText(".9");
    window->BFld()->setText(".1");
    window->CalcBtn()->click();
    window->ClearBtn()->click();
    QVERIFY(window->DiffFld()->isHidden());
    QVERIFY(!window->DiffFld()->isEnabled());
    QVERIFY(window->MaxFld()->isHidden());
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".300"));

    // The next result shows again.
    window->AFld()->setText(".5");
    window->BFld()->setText(".5");
    window->CalcBtn()->click();
    QVERIFY(window->DiffFld()->isVisible());
    QVERIFY(window->DiffFld()->isEnabled());
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".500"));
}

void ControlWndTest::enterInEitherFieldCalculates() {
    // Return in a field goes through the Calculate button's click, so the spy counts one click per
    // Return.
    QSignalSpy clicks(window->CalcBtn(), &QPushButton::clicked);
    QTest::keyClicks(window->AFld(), ".86");
    QTest::keyClicks(window->BFld(), ".40");
    QTest::keyClick(window->BFld(), Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".587"));

    window->BFld()->setText(".5");
    // Key_Enter in A, with B now .5: .86 by .5 is .43, root .6557, shown .656.
    QTest::keyClick(window->AFld(), Qt::Key_Enter);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(window->DiffFld()->text(), QStringLiteral(".656"));
}

void ControlWndTest::typedAndPastedInput_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("result"); // with .40 for test B

    // The result column holds this message for the rows whose input leaves A empty.
    const QString messageA = "Reliability for Test A must range from .0001 to .9999";
    // Each row is written once and repeated below for each locale.
    struct Row {
        const char* name;
        bool pasted;
        QString input;
        QString shown;
        int refusals;
        QString result;
    };
    // (maxText - 3) blanks and ".86" make exactly maxText characters, which are judged and taken;
    // with (maxText - 2) blanks the text is one longer and refused without being read.
    constexpr qsizetype maxText = vexa::ReliabilityInput::MaxText;
    // Refusals counted: typed "123456" shows .1, .12, .123, .1234, then refuses 5 and 6, two
    // refusals; typed "1.5" shows .1, refuses the point and empties A, then refuses 5 as the rest
    // of the number, two refusals and A's message; pasted "0.86257" keeps .8625 with one refusal,
    // and .8625 by .40 is .345, root .587.
    const Row rows[] = {
        {"point first", false, ".86", ".86", 0, ".587"},
        {"digits only", false, "86", ".86", 0, ".587"},
        {"leading zero", false, "0.86", ".86", 0, ".587"},
        {"comma", false, "0,86", ".86", 0, ".587"},
        {"comma first", false, ",86", ".86", 0, ".587"},
        {"Arabic digits and separator", false, u"\u0660\u066B\u0668\u0666"_s, ".86", 0, ".587"},
        {"Persian digits", false, u"\u06F0.\u06F8\u06F6"_s, ".86", 0, ".587"},
        {"two leading zeros", false, "00.5", ".5", 0, ".447"},
        {"four digits", false, ".8600", ".8600", 0, ".587"},
        {"blank skipped", false, " .86 ", ".86", 0, ".587"},
        {"fullwidth digits and point", false, u"\uFF10\uFF0E\uFF18\uFF16"_s, ".86", 0, ".587"},
        {"fifth digit refused", false, ".12345", ".1234", 1, ".222"},
        {"digits beyond four refused", false, "123456", ".1234", 2, ".222"},
        {"letters refused", false, "a.b5", ".5", 2, ".447"},
        {"minus refused", false, "-.5", ".5", 1, ".447"},
        {"integer part refused whole", false, "1.5", "", 2, messageA},
        {"paste", true, ".86", ".86", 0, ".587"},
        {"paste with leading zero", true, "0.86", ".86", 0, ".587"},
        {"paste with comma", true, "0,86", ".86", 0, ".587"},
        {"paste in Arabic", true, u"\u0660\u066B\u0668\u0666"_s, ".86", 0, ".587"},
        {"paste with blanks", true, " .5\t", ".5", 0, ".447"},
        {"paste keeps four decimals", true, "0.86257", ".8625", 1, ".587"},
        {"paste of a negative refused", true, "-.5", "", 1, messageA},
        {"paste of an integer part refused", true, "1.5", "", 1, messageA},
        {"paste of an exponent refused", true, "1e-3", "", 1, messageA},
        {"paste of two numbers refused", true, "0.5.5", "", 1, messageA},
        {"paste with thousands refused", true, "1,234.5", "", 1, messageA},
        {"paste of two cells refused", true, "86\t40", "", 1, messageA},
        {"paste split by a blank refused", true, "0 86", "", 1, messageA},
        {"paste in fullwidth", true, u"\uFF10\uFF0C\uFF18\uFF16"_s, ".86", 0, ".587"},
        // Judged whole up to the longest text the input judges, past it refused unread.
        {"paste at the longest judged", true, QString(maxText - 3, u' ') + ".86", ".86", 0, ".587"},
        {"paste with a blank inside, at the longest", true, ".8" + QString(maxText - 3, u' ') + "6",
         "", 1, messageA},
        {"paste just past the longest judged", true, QString(maxText - 2, u' ') + ".86", "", 1,
         messageA},
        {"paste of 100,000 digits", true, ".8" + QString(100000, u'8'), "", 1, messageA},
    };
    // The same expectations in each locale: neither a German decimal comma nor Arabic digits as
    // default changes how a field reads a number.
    for (const char* locale : {"C", "de_DE", "ar_EG"}) {
        for (const Row& row : rows) {
            QTest::addRow("%s, %s", locale, row.name)
                << QString::fromLatin1(locale) << row.pasted << row.input << row.shown
                << row.refusals << row.result;
        }
    }
}

void ControlWndTest::typedAndPastedInput() {
    QFETCH(QString, locale);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(int, refusals);
    QFETCH(QString, result);
    // Set per row; cleanup puts the C locale back.
    QLocale::setDefault(QLocale(locale));
    // The field's input object is looked up unchecked, so AFld must own one; the spy counts its
    // refused signals.
    QSignalSpy refused(window->AFld()->findChild<vexa::ReliabilityInput*>(),
                       &vexa::ReliabilityInput::refused);

    if (pasted) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(window->AFld(), QKeySequence::Paste);
    } else {
        // type() sends ASCII as real keys and other characters as key events with text.
        type(window->AFld(), input);
    }
    QCOMPARE(window->AFld()->text(), shown);
    QCOMPARE(refused.count(), refusals);

    // B is typed after A's check, so the result column assumes .40 for B.
    QTest::keyClicks(window->BFld(), ".40");
    vexa::test::MessageBoxAnswerer answerer;
    window->CalcBtn()->click();
    // When a message box came up its text is compared, otherwise the result field's text.
    QCOMPARE(answerer.answered() ? answerer.text() : window->DiffFld()->text(), result);
}

void ControlWndTest::typedNumbers_data() {
    QTest::addColumn<QString>("before"); // the field's text, selected whole
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("texts"); // after each key
    QTest::addColumn<QString>("bells");     // after each key: '!' the bell, '-' none

    // "1" shows .1, since digits without a point are read after one; the point is refused and the
    // field goes back to empty, and 0 is refused as the rest of that number, giving "-!!".
    QTest::newRow("1.0") << ""
                         << "1.0" << QStringList{".1", "", ""} << "-!!";
    QTest::newRow("1.5") << ""
                         << "1.5" << QStringList{".1", "", ""} << "-!!";
    QTest::newRow("0.86") << ""
                          << "0.86" << QStringList{".0", ".", ".8", ".86"} << "----";
    QTest::newRow("86") << ""
                        << "86" << QStringList{".8", ".86"} << "--";
    QTest::newRow(".86") << ""
                         << ".86" << QStringList{".", ".8", ".86"} << "---";
    QTest::newRow("2.25") << ""
                          << "2.25" << QStringList{".2", "", "", ""} << "-!!!";
    // A zero after a digit is kept as a decimal: .1 then .10.
    QTest::newRow("10") << ""
                        << "10" << QStringList{".1", ".10"} << "--";
    // .0 then .00; the point after those zeros reads as an integer part of zero, leaving "."; then
    // .5.
    QTest::newRow("00.5") << ""
                          << "00.5" << QStringList{".0", ".00", ".", ".5"} << "----";
    QTest::newRow("1,5 with a comma") << ""
                                      << "1,5" << QStringList{".1", "", ""} << "-!!";
    // Before the number was begun the field held .4: so it does again.
    QTest::newRow("1.5 over a selected .4") << ".4"
                                            << "1.5" << QStringList{".1", ".4", ".4"} << "-!!";
    // Another key ends the refused number; what follows is a number of its own.
    QTest::newRow("1. then Backspace and 5")
        << ""
        << "1.\b5" << QStringList{".1", "", "", ".5"} << "-!--";
    // A point typed into the field the refusal emptied begins the number again.
    QTest::newRow("1. then point and 5") << ""
                                         << "1..5" << QStringList{".1", "", ".", ".5"} << "-!--";
}

void ControlWndTest::typedNumbers() {
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QStringList, texts);
    QFETCH(QString, bells);
    QLineEdit* field = window->AFld();
    // The whole text is selected so the first key replaces it.
    field->setText(before);
    field->selectAll();
    QSignalSpy refused(field->findChild<vexa::ReliabilityInput*>(),
                       &vexa::ReliabilityInput::refused);

    QStringList shown;
    QString heard;
    // Each key is judged by the change in the refusal count around it: '!' for one or more
    // refusals, '-' for none.
    for (const QChar key : keys) {
        const qsizetype bellsBefore = refused.count();
        // One character per call, so a non-ASCII key still goes as a key event with text.
        type(field, QString(key));
        shown << field->text();
        heard += refused.count() > bellsBefore ? u'!' : u'-';
    }
    QCOMPARE(shown, texts);
    QCOMPARE(heard, bells);
}

void ControlWndTest::editingInsideTheText_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<int>("refusals");

    // Cursor positions count characters. A zero typed at 0 reads as ".86" with the cursor after
    // the point; ".05" with a point typed after its zero reads as ".5", cursor 1.
    QTest::newRow("digit in the middle") << ".86" << 2 << "5"
                                         << ".856" << 3 << 0;
    QTest::newRow("zero before the point") << ".86" << 0 << "0"
                                           << ".86" << 1 << 0;
    QTest::newRow("digit before the point refused") << ".86" << 0 << "5"
                                                    << ".86" << 0 << 1;
    QTest::newRow("point before the point") << ".86" << 0 << "."
                                            << ".86" << 1 << 0;
    QTest::newRow("zero and point make an integer part") << ".05" << 2 << "."
                                                         << ".5" << 1 << 0;
    QTest::newRow("point after digits refused") << ".86" << 3 << "."
                                                << ".86" << 3 << 1;
    QTest::newRow("point between digits refused") << ".86" << 2 << ","
                                                  << ".86" << 2 << 1;
    QTest::newRow("fifth digit in the middle refused") << ".1234" << 2 << "9"
                                                       << ".1234" << 2 << 1;
    QTest::newRow("fifth digit at the end refused") << ".1234" << 5 << "9"
                                                    << ".1234" << 5 << 1;
    QTest::newRow("blank at the end skipped") << ".86" << 3 << " "
                                              << ".86" << 3 << 0;
    QTest::newRow("blank inside refused") << ".86" << 2 << " "
                                          << ".86" << 2 << 1;
}

void ControlWndTest::editingInsideTheText() {
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(int, refusals);
    QLineEdit* field = window->AFld();
    field->setText(before);
    // Set after setText, which moves the cursor to the end.
    field->setCursorPosition(cursor);
    QSignalSpy refused(field->findChild<vexa::ReliabilityInput*>(),
                       &vexa::ReliabilityInput::refused);

    // keyClicks suits these rows, whose typed text is ASCII.
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), after);
    // A refused key leaves the cursor where it was.
    QCOMPARE(field->cursorPosition(), cursorAfter);
    QCOMPARE(refused.count(), refusals);
}

void ControlWndTest::dropsAreJudgedBeforeTheyAreAccepted_data() {
    QTest::addColumn<QString>("target"); // the object name of the field or text dropped on
    QTest::addColumn<QString>("plain");  // none when null
    QTest::addColumn<bool>("files");     // a file list comes along
    QTest::addColumn<bool>("accepted");

    // One character past TextArea::MaxCharacters.
    const QString tooLong(vexa::toolkit::TextArea::MaxCharacters + 1, u'x');
    QTest::newRow("A, a number") << "AFld"
                                 << ".86" << false << true;
    QTest::newRow("A, two cells") << "AFld"
                                  << "86\t40" << false << false;
    QTest::newRow("A, a number and a word") << "AFld"
                                            << "0.5 abc" << false << false;
    // ".8", (MaxText - 3) blanks and "6" make exactly MaxText characters, judged whole and refused
    // for the blank inside.
    QTest::newRow("A, a blank inside at the longest judged")
        << "AFld"
        << ".8" + QString(vexa::ReliabilityInput::MaxText - 3, u' ') + "6" << false << false;
    // A null text sets no text at all, only a file list, so the drop offers nothing to read.
    QTest::newRow("A, a file list alone") << "AFld" << QString() << true << false;
    // ".5" with a point dropped in front reads as ".5": taken, the source would lose its point.
    QTest::newRow("A, a point that changes nothing") << "AFld"
                                                     << "." << false << false;
    QTest::newRow("B, a negative number") << "BFld"
                                          << "-.5" << false << false;
    QTest::newRow("B, an integer part") << "BFld"
                                        << "1.5" << false << false;
    QTest::newRow("Formula text, prose") << "StaticText1"
                                         << "A note. " << false << true;
    QTest::newRow("Formula text, too long") << "StaticText1" << tooLong << false << false;
    QTest::newRow("Formula text, a file list alone") << "StaticText1" << QString() << true << false;
}

void ControlWndTest::dropsAreJudgedBeforeTheyAreAccepted() {
    QFETCH(QString, target);
    QFETCH(QString, plain);
    QFETCH(bool, files);
    QFETCH(bool, accepted);
    // An empty field takes a number anywhere; ".5" takes none in its middle.
    window->AFld()->setText(accepted ? QString() : ".5");
    // B holds .4 so that a refused drop on B can be seen to leave it unchanged.
    window->BFld()->setText(".4");
    // Opens the formula window in each row, so the StaticText1 rows have a text to drop on.
    window->QBtn_MouseDown();
    QPlainTextEdit* formula = vexa::instance::Qwindow()->StaticText1();
    // Drops on a plain text edit are delivered to its viewport.
    QWidget* field =
        target == "StaticText1" ? formula->viewport() : window->findChild<QLineEdit*>(target);
    QVERIFY(field);
    const auto shown = [&] {
        return target == "StaticText1" ? formula->toPlainText()
                                       : window->findChild<QLineEdit*>(target)->text();
    };
    const QString before = shown();
    QMimeData data;
    // isNull tells "no text" apart from an empty one.
    if (!plain.isNull())
        data.setText(plain);
    if (files)
        data.setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});

    // A source that moves its text deletes it once the drop is accepted.
    const QPoint at = target == "StaticText1" ? QPoint(5, 5) : field->rect().center();
    // Copy and move are offered, and each event asks for a move: a drop accepted here tells the
    // source to delete its text, so the refusal must already come at the move.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(field, &move);
    // The move gets the same verdict as the drop.
    QCOMPARE(move.isAccepted(), accepted);
    QDropEvent drop(at, offered, &data, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(field, &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    // A taken drop changes the text; a refused one leaves it exactly as before.
    if (accepted)
        QVERIFY(shown() != before);
    else
        QCOMPARE(shown(), before);
}

void ControlWndTest::contextMenusJudgeTheirEdits_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("from"); // the selection, or the cursor when it is empty
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("clipboard"); // a file list alone when null
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("after");

    // Two stretches of three quarters of MaxUnbroken, one blank apart; with the blank cut or
    // deleted they join into one run of twice three quarters, over the limit.
    const QString stretch(vexa::toolkit::TextArea::MaxUnbroken * 3 / 4, u'x');
    const QString apart = stretch + u' ' + stretch;
    const int blank = int(stretch.size());
    // Pasting "0.5 abc" keeps Paste enabled but changes nothing, so the field stays empty: an
    // enabled entry does not mean the text is taken.
    QTest::newRow("A, pasting a number") << "AFld"
                                         << "" << 0 << 0 << ".86"
                                         << "&Paste" << true << ".86";
    QTest::newRow("A, pasting two numbers") << "AFld"
                                            << "" << 0 << 0 << "0.5 abc"
                                            << "&Paste" << true << "";
    // Exactly MaxText characters are taken; one more and the paste leaves the field empty.
    QTest::newRow("A, pasting the longest text judged")
        << "AFld"
        << "" << 0 << 0 << (QString(vexa::ReliabilityInput::MaxText - 3, u' ') + ".86") << "&Paste"
        << true << ".86";
    QTest::newRow("A, pasting past the longest text judged")
        << "AFld"
        << "" << 0 << 0 << (QString(vexa::ReliabilityInput::MaxText - 2, u' ') + ".86") << "&Paste"
        << true << "";
    QTest::newRow("A, a file list alone") << "AFld"
                                          << "" << 0 << 0 << QString() << "&Paste" << false << "";
    // The cursor is at 0, so the pasted prose goes in front: "A note. text.".
    QTest::newRow("Formula text, pasting prose") << "StaticText1"
                                                 << "text." << 0 << 0 << "A note. "
                                                 << "&Paste" << true << "A note. text.";
    QTest::newRow("Formula text, a file list alone")
        << "StaticText1"
        << "text." << 0 << 0 << QString() << "&Paste" << false << "text.";
    // Selecting 3 to 9 of "two words" takes " words"; cutting it leaves "two".
    QTest::newRow("Formula text, cutting a word") << "StaticText1"
                                                  << "two words" << 3 << 9 << ""
                                                  << "Cu&t" << true << "two";
    // The selection is the single blank between the stretches, so Cut and Delete are disabled and
    // the text stays.
    QTest::newRow("Formula text, cutting what keeps two long stretches apart")
        << "StaticText1" << apart << blank << blank + 1 << ""
        << "Cu&t" << false << apart;
    QTest::newRow("Formula text, deleting what keeps two long stretches apart")
        << "StaticText1" << apart << blank << blank + 1 << ""
        << "Delete" << false << apart;
}

void ControlWndTest::contextMenusJudgeTheirEdits() {
    QFETCH(QString, target);
    QFETCH(QString, content);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, clipboard);
    QFETCH(QString, entry);
    QFETCH(bool, enabled);
    QFETCH(QString, after);
    // The clipboard takes ownership through setMimeData, so the data is not deleted here.
    auto* data = new QMimeData;
    if (clipboard.isNull())
        data->setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});
    else
        data->setText(clipboard);
    QGuiApplication::clipboard()->setMimeData(data);
    QWidget* area = nullptr;
    std::function<QString()> shown;
    if (target == "StaticText1") {
        window->QBtn_MouseDown();
        QPlainTextEdit* text = vexa::instance::Qwindow()->StaticText1();
        text->setPlainText(content);
        // from is the anchor and to the position, so from equal to to gives a cursor without a
        // selection.
        QTextCursor cursor(text->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        area = text->viewport();
        shown = [text] {
            return text->toPlainText();
        };
    } else {
        QLineEdit* field = window->findChild<QLineEdit*>(target);
        field->setText(content);
        // Selection by start and length; a length of 0 leaves only the cursor at from.
        field->setSelection(from, to - from);
        area = field;
        shown = [field] {
            return field->text();
        };
    }

    const QPoint at(5, 5);
    // The event goes to the viewport or field at (5, 5), with its global position mapped from
    // there.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    // The menu is fetched as the active popup right after the event, so showing it must not block
    // here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* action = nullptr;
    for (QAction* each : menu->actions())
        action = each->text() == entry ? each : action;
    QVERIFY(action);
    QCOMPARE(action->isEnabled(), enabled);
    // Only an enabled entry is triggered; for a disabled one the text must stay unchanged.
    if (enabled)
        action->trigger();
    // Closed so the next row starts with no popup.
    menu->close();
    QCOMPARE(shown(), after);
}

void ControlWndTest::questionButtonOpensOneFormulaWindow() {
    // One press and release opens exactly one formula window.
    QTest::mousePress(window->QBtn(), Qt::LeftButton);
    QTest::mouseRelease(window->QBtn(), Qt::LeftButton);
    QCOMPARE(vexa::test::windowCount<vexa::Qwindow>(), 1);
    auto* formula = vexa::test::existingWindow<vexa::Qwindow>();
    QVERIFY(formula->isVisible());

    // A press alone acts; a second press brings the same window forward.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A press without release already acts: still one window, the same one, now active.
    QTest::mousePress(window->QBtn(), Qt::LeftButton);
    QCOMPARE(vexa::test::windowCount<vexa::Qwindow>(), 1);
    QCOMPARE(vexa::test::existingWindow<vexa::Qwindow>(), formula);
    QVERIFY(QTest::qWaitForWindowActive(formula));
    // The release comes last so no press is left open.
    QTest::mouseRelease(window->QBtn(), Qt::LeftButton);
}

void ControlWndTest::keyboardAndScreenReaderReachEveryCommand_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("way");
    // F1 reaches the question button from the keyboard; the press action reaches both buttons as a
    // screen reader would.
    QTest::newRow("QBtn by key") << "QBtn"
                                 << "key";
    QTest::newRow("QBtn by press action") << "QBtn"
                                          << "press action";
    QTest::newRow("ClearBtn by press action") << "ClearBtn"
                                              << "press action";
}

void ControlWndTest::keyboardAndScreenReaderReachEveryCommand() {
    QFETCH(QString, button);
    QFETCH(QString, way);
    QAbstractButton* target = button == "QBtn" ? window->QBtn() : window->ClearBtn();
    // Neither button takes the focus, so Tab never reaches them; F1 and the press action must.
    QCOMPARE(target->focusPolicy(), Qt::NoFocus); // still out of the tab order
    QTest::keyClicks(window->AFld(), ".86");
    QTest::keyClicks(window->BFld(), ".40");
    // A result first, so that Clear has something to hide.
    window->CalcBtn()->click();
    QVERIFY(window->DiffFld()->isVisible());

    if (way == "key") {
        // F1 goes to B, the field holding the focus.
        QTest::keyClick(window->BFld(), Qt::Key_F1);
    } else {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(target);
        QVERIFY(reader && reader->actionInterface());
        // The accessible interface and its action interface are checked before the press action is
        // used.
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    if (button == "QBtn") {
        // QTRY waits, since an accessible press is animated before the click.
        QTRY_COMPARE(vexa::test::windowCount<vexa::Qwindow>(), 1);
        QVERIFY(vexa::test::existingWindow<vexa::Qwindow>()->isVisible());
    } else {
        QTRY_VERIFY(window->DiffFld()->isHidden());
        QCOMPARE(window->AFld()->text(), QString());
        QCOMPARE(window->BFld()->text(), QString());
        // Clear opens no formula window.
        QCOMPARE(vexa::test::windowCount<vexa::Qwindow>(), 0);
    }
    // The captions stay as they are: no mnemonic was added.
    QCOMPARE(target->text(), button == "QBtn" ? QStringLiteral("?") : QStringLiteral("Clear"));
}

void ControlWndTest::keyboardOpensTheMenus_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("F10") << QList<int>{Qt::Key_F10};
    // Alt alone highlights the bar where the style offers it (Fusion and Windows do).
    QTest::newRow("Alt, then Down") << QList<int>{Qt::Key_Alt, Qt::Key_Down};
}

void ControlWndTest::keyboardOpensTheMenus() {
    QFETCH(QList<int>, keys);
    QMenuBar* bar = window->menuBar();
    // Each key goes to whatever holds the focus at that moment, as a user's keys would.
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // QTRY waits, as the menu can show only after the event loop runs.
    QTRY_VERIFY(bar->activeAction() && bar->activeAction()->menu()->isVisible());
    // File is the first menu of the bar.
    QCOMPARE(bar->activeAction()->text(), QStringLiteral("File"));
    // Escape closes the menu again.
    QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
}

namespace {

// A drag over one widget as Qt delivers it: an enter, at once followed by a move to the same
// place when it is taken, then more moves and a drop or a leave. A drag a failing check leaves
// open is left when it goes: Qt's drag target would otherwise point at a widget that the next
// row destroys.
class Drag {
public:
    // The data is not owned: the caller keeps it alive for as long as the drag.
    Drag(QWidget* target, const QMimeData* data, Qt::DropAction action)
        : target_(target), data_(data), action_(action) {}
    // A drag a failing check left open is ended with a leave before the object goes.
    ~Drag() {
        if (open_)
            leave();
    }
    // Copying is disabled, as each copy would send its own leave.
    Drag(const Drag&) = delete;
    Drag& operator=(const Drag&) = delete;

    // True only when the enter and the move to the same place that follows it are both taken, as
    // Qt sends them.
    bool enter(QPoint at) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data_, Qt::LeftButton, {});
        enter.setDropAction(action_);
        QApplication::sendEvent(target_, &enter);
        // A refused enter opens nothing, so no leave follows it.
        open_ = enter.isAccepted();
        return open_ && move(at);
    }
    bool move(QPoint at) {
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data_, Qt::LeftButton, {});
        move.setDropAction(action_);
        QApplication::sendEvent(target_, &move);
        // A widget can accept the event yet set IgnoreAction, so both are needed for a yes.
        return move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    }
    bool drop(QPoint at) {
        // Cleared before the drop is sent, so the destructor sends no leave after a drop, taken or
        // not.
        open_ = false;
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data_, Qt::LeftButton, {});
        drop.setDropAction(action_);
        QApplication::sendEvent(target_, &drop);
        return drop.isAccepted();
    }
    void leave() {
        open_ = false;
        QDragLeaveEvent leave;
        QApplication::sendEvent(target_, &leave);
    }

private:
    QPointer<QWidget> target_;
    const QMimeData* data_;
    Qt::DropAction action_;
    bool open_ = false;
};

// Data that counts how often its text is asked for, as a clipboard's owner or a drag's source
// is asked over X11.
class CountingMimeData : public QMimeData {
public:
    // The text is stored under the given format as UTF-8 bytes.
    CountingMimeData(const QString& format, const QString& text) : format_(format) {
        setData(format, text.toUtf8());
    }
    int questions() const { return questions_; }

protected:
    // Only requests for its own format are counted.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (mimeType == format_)
            ++questions_;
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QString format_;
    // Mutable, because retrieveData is const.
    mutable int questions_ = 0;
};

} // namespace

void ControlWndTest::dragsAreJudgedAtEveryPlace_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<bool>("moves"); // as a move, which the source follows by deleting
    QTest::addColumn<QStringList>(
        "steps"); // "enter", "move", "drop" or "leave", at "start" or "end"
    QTest::addColumn<QList<bool>>("taken"); // the verdict of each step but a leave
    QTest::addColumn<QString>("after");

    using Taken = QList<bool>;
    // ".8" with "123" in front would be "123.8", which has an integer part, so the start is
    // refused; at the end ".8123" is taken and dropped.
    QTest::newRow("A, refused at its start, then taken at its end")
        << "AFld"
        << ".8"
        << "123" << false << QStringList{"enter start", "move end", "drop end"}
        << Taken{false, true, true} << ".8123";
    QTest::newRow("A, taken at its end, then refused at its start")
        << "AFld"
        << ".8"
        << "123" << false << QStringList{"enter end", "move start", "drop start"}
        << Taken{true, false, false} << ".8";
    // Taken at the end, then left: nothing is inserted.
    QTest::newRow("A, left after being taken")
        << "AFld"
        << ".8"
        << "123" << false << QStringList{"enter end", "leave end"} << Taken{true} << ".8";
    // ".12345" would lose its fifth digit, so the move is refused at enter and at drop; "0,1234"
    // reads as ".1234" whole and is taken.
    QTest::newRow("A, a moved number it would cut")
        << "AFld"
        << ""
        << ".12345" << true << QStringList{"enter end", "drop end"} << Taken{false, false} << "";
    QTest::newRow("A, a moved number it takes whole")
        << "AFld"
        << ""
        << "0,1234" << true << QStringList{"enter end", "drop end"} << Taken{true, true} << ".1234";

    // Dropped at its start, the letters would join the longest stretch the text allows.
    const QString stretch(vexa::toolkit::TextArea::MaxUnbroken - 1, u'a');
    QTest::newRow("Formula text, refused at its start, then taken at its end")
        << "StaticText1" << stretch + u' ' << "bb" << false
        << QStringList{"enter start", "move end", "drop end"} << Taken{false, true, true}
        << stretch + " bb";
    // This row moves the text, so the refused drop at the start must leave the content unchanged.
    QTest::newRow("Formula text, taken at its end, then refused at its start")
        << "StaticText1" << stretch + u' ' << "bb" << true
        << QStringList{"enter end", "move start", "drop start"} << Taken{true, false, false}
        << stretch + u' ';
}

void ControlWndTest::dragsAreJudgedAtEveryPlace() {
    QFETCH(QString, target);
    QFETCH(QString, content);
    QFETCH(QString, dragged);
    QFETCH(bool, moves);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, taken);
    QFETCH(QString, after);
    QWidget* over = nullptr;
    std::function<QString()> shown;
    // Gives the point over the start or the end of the text.
    std::function<QPoint(bool)> place; // at the start or at the end of the text
    if (target == "StaticText1") {
        window->QBtn_MouseDown();
        QPlainTextEdit* formula = vexa::instance::Qwindow()->StaticText1();
        formula->setPlainText(content);
        over = formula->viewport();
        shown = [formula] {
            return formula->toPlainText();
        };
        // The centre of the cursor rectangle at the document's start or end.
        place = [formula](bool end) {
            QTextCursor cursor(formula->document());
            cursor.movePosition(end ? QTextCursor::End : QTextCursor::Start);
            return formula->cursorRect(cursor).center();
        };
    } else {
        QLineEdit* field = window->findChild<QLineEdit*>(target);
        field->setText(content);
        over = field;
        shown = [field] {
            return field->text();
        };
        // 2 pixels in from either edge, at half the height.
        place = [field](bool end) {
            return QPoint(end ? field->width() - 2 : 2, field->height() / 2);
        };
    }
    QMimeData data;
    data.setText(dragged);

    const vexa::test::Watchdog watchdog("a drag over a text");
    // Moved or copied as the row says, so a refusal of a move can be checked.
    Drag drag(over, &data, moves ? Qt::MoveAction : Qt::CopyAction);
    QList<bool> verdicts;
    for (const QString& step : steps) {
        // A step's last word chooses the place.
        const QPoint at = place(step.endsWith("end"));
        if (step.startsWith("enter"))
            verdicts << drag.enter(at);
        else if (step.startsWith("move"))
            verdicts << drag.move(at);
        else if (step.startsWith("drop"))
            verdicts << drag.drop(at);
        else
            drag.leave();
    }
    // A leave gives no verdict, so taken has one entry fewer than steps whenever a leave is among
    // them.
    QCOMPARE(verdicts, taken);
    QCOMPARE(shown(), after);
}

void ControlWndTest::outsideTextIsAskedForOnce_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("after");

    // Two targets by three ways by two formats: twelve rows.
    for (const char* target : {"AFld", "StaticText1"}) {
        // The formula text holds "Notes" with the cursor at its start, so ".86" goes in front.
        const QString after = QString(target) == "AFld" ? ".86" : ".86Notes";
        for (const char* way : {"keys", "context menu", "drop"}) {
            for (const char* format : {"text/plain", "text/plain;charset=utf-8"})
                QTest::addRow("%s, %s, %s", target, way, format)
                    << target << way << format << after;
        }
    }
}

void ControlWndTest::outsideTextIsAskedForOnce() {
    QFETCH(QString, target);
    QFETCH(QString, way);
    QFETCH(QString, format);
    QFETCH(QString, after);
    QWidget* area = nullptr;
    QWidget* over = nullptr;
    std::function<QString()> shown;
    if (target == "StaticText1") {
        window->QBtn_MouseDown();
        QPlainTextEdit* formula = vexa::instance::Qwindow()->StaticText1();
        formula->setPlainText("Notes");
        formula->moveCursor(QTextCursor::Start);
        area = formula;
        over = formula->viewport();
        shown = [formula] {
            return formula->toPlainText();
        };
    } else {
        QLineEdit* field = window->findChild<QLineEdit*>(target);
        area = over = field;
        shown = [field] {
            return field->text();
        };
    }
    // The focus lets the Paste shortcut reach the area.
    area->setFocus();
    // Handed to the clipboard in the clipboard ways; the drop way deletes it itself.
    auto* data = new CountingMimeData(format, ".86");
    // Shows whether the clipboard still holds the data when its count is read.
    const QPointer<CountingMimeData> counted(data);

    if (way == "drop") {
        // A copy drag at (5, 5), moved to (6, 5) and dropped there: judging at enter, move and
        // drop together must ask for the text once.
        Drag drag(over, data, Qt::CopyAction);
        QVERIFY(drag.enter({5, 5}));
        QVERIFY(drag.move({6, 5}));
        QVERIFY(drag.drop({6, 5}));
        QCOMPARE(data->questions(), 1);
        delete data;
    } else {
        QGuiApplication::clipboard()->setMimeData(data);
        if (way == "keys") {
            QTest::keySequence(area, QKeySequence::Paste);
        } else {
            // The timer runs from the event loop once the menu is up, triggers its Paste entry and
            // closes it; if no popup is up it does nothing.
            QTimer::singleShot(0, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* action : menu->actions()) {
                    if (action->text() == "&Paste")
                        action->trigger();
                }
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    over->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(over, &event);
            // Waits until the menu has closed.
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        // The clipboard has not deleted the data, so its count can still be read.
        QVERIFY(counted);
        QCOMPARE(counted->questions(), 1);
    }
    QCOMPARE(shown(), after);
}

void ControlWndTest::inputMethodEditsStayInsideTheField_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("from"); // the selection, or the cursor when it is empty
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("start"); // of the replacement, from the cursor
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("refusals");

    // The extremes of int for start and length.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // ".863" with [1, 2) selected: the selection goes first, leaving ".63" with the cursor at 1;
    // start 0, length 1 then replaces "6" with "5", giving ".53".
    QTest::newRow("a commit at the cursor") << ".8" << 2 << 2 << "6" << 0 << 0 << ".86" << 0;
    QTest::newRow("a commit over the digit before")
        << ".8" << 2 << 2 << "5" << -1 << 1 << ".5" << 0;
    QTest::newRow("a commit over a selection") << ".86" << 1 << 3 << "4" << 0 << 0 << ".4" << 0;
    QTest::newRow("a replacement after a selection")
        << ".863" << 1 << 2 << "5" << 0 << 1 << ".53" << 0;
    // With the cursor at 0, start -1 points before the text, so the edit is refused and ".8"
    // stays.
    QTest::newRow("a replacement before the start")
        << ".8" << 0 << 0 << "6" << -1 << 1 << ".8" << 1;
    QTest::newRow("a replacement far before the start")
        << ".8" << 2 << 2 << "6" << least << 1 << ".8" << 1;
    QTest::newRow("a replacement past the end") << ".8" << 2 << 2 << "6" << 1 << 0 << ".8" << 1;
    QTest::newRow("a replacement far past the end")
        << ".8" << 2 << 2 << "6" << most << 0 << ".8" << 1;
    // From the cursor at 1, a length of INT_MAX reaches past the end and is refused.
    QTest::newRow("a replacement reaching past the end")
        << ".8" << 1 << 1 << "6" << 0 << most << ".8" << 1;
    QTest::newRow("a replacement of negative length")
        << ".8" << 2 << 2 << "6" << 0 << -1 << ".8" << 1;
    // MaxText + 1 blanks and ".86" is refused for length; the field stays empty.
    QTest::newRow("a commit too long to judge")
        << "" << 0 << 0 << QString(vexa::ReliabilityInput::MaxText + 1, u' ') + ".86" << 0 << 0
        << "" << 1;
    QTest::newRow("a commit the field refuses") << ".8" << 2 << 2 << "x" << 0 << 0 << ".8" << 1;
}

void ControlWndTest::inputMethodEditsStayInsideTheField() {
    QFETCH(QString, content);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, commit);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, after);
    QFETCH(int, refusals);
    QLineEdit* field = window->AFld();
    field->setText(content);
    // From equal to to gives no selection, only the cursor at from.
    field->setSelection(from, to - from);
    QSignalSpy refused(field->findChild<vexa::ReliabilityInput*>(),
                       &vexa::ReliabilityInput::refused);

    const vexa::test::Watchdog watchdog("an input method's edit in a field");
    QInputMethodEvent event;
    // Start is counted from the cursor, and length characters from there are replaced by the
    // commit.
    event.setCommitString(commit, start, length);
    QApplication::sendEvent(field, &event);
    QCOMPARE(field->text(), after);
    QCOMPARE(refused.count(), refusals);
    // Whatever the verdict, the cursor stays within the text.
    QVERIFY(field->cursorPosition() >= 0 && field->cursorPosition() <= field->text().size());
}

void ControlWndTest::numbersReadAsEnteredWhateverBringsThem_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");

    const struct {
        const char* name;
        QString entered;
        QString shown;
    } numbers[] = {
        {"an integer part", "1.5", ""},
        {"an integer part in fullwidth", u"\uFF11\uFF0E\uFF15"_s, ""},
        {"an integer part with a comma", "2,25", ""},
        {"a zero integer part", "0.86", ".86"},
        {"a zero integer part in fullwidth", u"\uFF10\uFF0E\uFF18\uFF16"_s, ".86"},
        {"digits alone", "86", ".86"},
        {"mathematical digits", u"\U0001D7CE.\U0001D7D2\U0001D7CE"_s, ".40"},
        {"mathematical digits after the point", u".\U0001D7D6\U0001D7CE"_s, ".80"},
        {"a fifth decimal", "0.12345", ".1234"},
    };
    for (const Path path : EveryPath) {
        for (const auto& number : numbers) {
            // A drop is taken whole or not at all, so that its source loses nothing.
            const bool cut = number.shown.size() == 5;
            QTest::addRow("%s, %s", qPrintable(nameOf(path)), number.name)
                << path << number.entered << (path == Path::Drop && cut ? QString() : number.shown);
        }
    }
}

// Typed 1.5 must not read as .15, however its characters arrive: the field goes back to what it
// held before the number.
void ControlWndTest::numbersReadAsEnteredWhateverBringsThem() {
    QFETCH(Path, path);
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    QLineEdit* field = window->AFld();
    // The focus lets keys and input-method events reach A.
    field->setFocus();

    enter(field, path, entered);
    QCOMPARE(field->text(), shown);
}

void ControlWndTest::aRefusedNumberEndsWhereTheUserStartsAgain_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("shown");

    // A click, Backspace or a focus change ends the refused number, and so does a point typed into
    // the emptied field; with nothing between, "5" is still the rest of the refused number.
    QTest::newRow("a click into the field") << "click"
                                            << ".5"
                                            << ".5";
    QTest::newRow("a point into the emptied field") << QString() << ".5"
                                                    << ".5";
    QTest::newRow("Backspace") << "backspace"
                               << "0.5"
                               << ".5";
    QTest::newRow("a focus change") << "focus"
                                    << "0.5"
                                    << ".5";
    QTest::newRow("nothing: the rest of the number") << QString() << "5"
                                                     << "";
}

void ControlWndTest::aRefusedNumberEndsWhereTheUserStartsAgain() {
    QFETCH(QString, action);
    QFETCH(QString, retyped);
    QFETCH(QString, shown);
    QLineEdit* field = window->AFld();
    field->setFocus();
    QSignalSpy refused(field->findChild<vexa::ReliabilityInput*>(),
                       &vexa::ReliabilityInput::refused);
    // "1" shows .1, the point is refused and the field emptied, one refusal.
    QTest::keyClicks(field, "1.");
    QCOMPARE(field->text(), QString());
    QCOMPARE(refused.count(), 1);

    if (action == "click") {
        QTest::mouseClick(field, Qt::LeftButton);
    } else if (action == "backspace") {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else if (action == "focus") {
        // The focus leaves A and comes back.
        window->BFld()->setFocus();
        field->setFocus();
    }
    QTest::keyClicks(field, retyped);
    QCOMPARE(field->text(), shown);
}

namespace {

// What a field shows for a number: the text it reads as, or nothing when it reads as none.
std::optional<QString> fieldTextOf(QString number, bool whole = false, int cursor = -1) {
    // The cursor defaults to the end of the text.
    if (cursor < 0)
        cursor = static_cast<int>(number.size());
    using Verdict = vexa::ReliabilityInput::Verdict;
    // The string taken by value is what judge sees and what is returned.
    const Verdict verdict = vexa::ReliabilityInput::judge(number, cursor);
    // A cut text is accepted unless the caller needs it whole, as a drop does.
    if (verdict == Verdict::Refused || (whole && verdict == Verdict::Cut))
        return std::nullopt;
    return number;
}

} // namespace

// Seeded random numbers, entered in pieces, each piece on a path of its own. Each piece is
// judged on the text Qt's edit leaves: a refused piece takes the field back to what it held
// before the number began, and refuses the rest of that number, until a point typed into the
// emptied field begins a number again. A drop that would not be taken whole, or would change
// nothing, is refused and is no part of the number. So typed 1.5 never reads as .15.
void ControlWndTest::randomNumbersReadAsEnteredOnEveryPath() {
    // ASCII digits and separators mixed with digits and separators from other scripts, one of them
    // past 0xFFFF.
    const QStringList characters = {"0",         "1",         "5",         "8",
                                    ".",         ",",         u"\uFF0E"_s, u"\uFF10"_s,
                                    u"\uFF15"_s, u"\u0663"_s, u"\u066B"_s, u"\U0001D7D6"_s};
    // Each round starts from an empty field or from .4, selected whole.
    const QStringList before = {"", ".4"};
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    QRandomGenerator random(36);
    vexa::ReliabilityField* field = window->AFld();
    field->setFocus();
    const vexa::test::Watchdog watchdog("random numbers in a field", std::chrono::seconds(120));
    // 600 rounds of 1 to 6 pieces each; bounded's upper bound is exclusive.
    for (int round = 0; round < 600; ++round) {
        const QString held = before.at(random.bounded(before.size()));
        // empty() is called before each round, so a round's number does not carry on from the last
        // round's.
        field->empty();
        field->setText(held);
        field->selectAll();
        std::optional<QString> number; // what the field held before the number began
        // True while the current number has been refused; its remaining pieces are then refused
        // too.
        bool refused = false;
        // Path and text of each piece, for the failure message.
        QString trail;
        const int pieces = random.bounded(1, 7);
        for (int piece = 0; piece < pieces; ++piece) {
            QString text;
            // Each piece has one or two characters.
            for (int length = random.bounded(1, 3); length > 0; --length)
                text += characters.at(random.bounded(characters.size()));
            const Path path = EveryPath[random.bounded(int(std::size(EveryPath)))];
            trail += QStringLiteral(" [%1: %2]").arg(nameOf(path), text);
            // Assistive technology inserts at the cursor, and a drop where it points: neither
            // takes the selection.
            bool replacesSelection =
                field->hasSelectedText() && path != Path::Drop && path != Path::AssistiveTechnology;
            // Keys and an input method committing one by one are judged character by character.
            QStringList steps = {text};
            if (path == Path::Keys || path == Path::InputMethodOneByOne) {
                steps.clear();
                for (const char32_t c : text.toUcs4())
                    steps << QString::fromUcs4(&c, 1);
            }
            // The model starts from what the field shows; the drop position is taken now, before
            // the piece changes the text.
            QString expected = field->text();
            const int dropAt = field->cursorPositionAt(dropPoint(field));
            // Only a whole commit sends a preedit, so only that path loses the selection here.
            if (path == Path::InputMethodWhole && replacesSelection) {
                // The preedit takes the selection out, an edit that enters no number.
                expected.clear();
                refused = false;
                number.reset();
                replacesSelection = false;
            }
            // The piece is sent once; the model then walks its steps.
            enter(field, path, text);
            for (const QString& step : steps) {
                const QString was = expected;
                // A separator into an empty field begins a number again.
                if (was.isEmpty() &&
                    vexa::ReliabilityInput::isDecimalSeparator(step.front().unicode()))
                    refused = false, number.reset();
                // Held .4 selected, keys "1.5": "1" replaces it and expected becomes .1, as
                // typedNumbers shows, with number .4; ".1." is refused, so expected goes back to
                // .4; "5" is refused as the rest, leaving .4.
                const QString edited = replacesSelection    ? step
                                       : path == Path::Drop ? QString(was).insert(dropAt, step)
                                                            : was + step;
                const std::optional<QString> whole =
                    refused ? std::nullopt : fieldTextOf(edited, true);
                // A refused or ineffective drop is no part of the number.
                if (path == Path::Drop && (!whole || *whole == was))
                    continue;
                // Set at the first step that counts, to what the field held before it.
                if (!number)
                    number = was;
                const std::optional<QString> reads = refused ? std::nullopt : fieldTextOf(edited);
                refused = !reads;
                // A refused step returns the field to what it held before the number began.
                expected = reads.value_or(*number);
                // Only the first step replaces the selection.
                replacesSelection = false;
            }
            // Checked after each piece; the message gives the starting text and trail needed to
            // replay it.
            if (field->text() != expected)
                QFAIL(qPrintable(QStringLiteral("from \"%1\" through%2: shown \"%3\", not \"%4\"")
                                     .arg(held, trail, field->text(), expected)));
        }
    }
}

// Seeded random input-method events on a field (commits, replacements anywhere, selections,
// preedits), each also sent to a field of Qt's own without a validator: the field shows what
// Qt's own edit made of the text, as the number it reads as, or refuses it and is left as it
// was; a replacement outside the text is refused whole.
void ControlWndTest::randomInputMethodEditsAreQtsOwnEditJudged() {
    // Starting texts and commits, including an empty commit, a letter, a blank and characters from
    // other scripts.
    const QStringList texts = {"", ".", ".8", ".86", ".1234"};
    const QStringList commits = {"",  "5",  "0", ".", "0.", "1", u"\uFF15"_s, u"\U0001D7CE"_s,
                                 "x", "05", " "};
    // A fixed seed, so a failing round comes back on each run.
    QRandomGenerator random(3636);
    vexa::ReliabilityField* field = window->AFld();
    field->setFocus();
    // A plain QLineEdit with no validator: the reference for what Qt's edit makes of each event.
    QLineEdit own;
    const vexa::test::Watchdog watchdog("random input-method edits", std::chrono::seconds(120));
    // 3000 rounds, each a single event.
    for (int round = 0; round < 3000; ++round) {
        for (QLineEdit* edit : {static_cast<QLineEdit*>(field), &own}) {
            // An empty event withdraws the last round's preedit before setText.
            QInputMethodEvent withdrawn; // the last round's preedit
            QApplication::sendEvent(edit, &withdrawn);
        }
        const QString text = texts.at(random.bounded(texts.size()));
        // from lies in [0, size] and to in [from, size].
        const int from = random.bounded(int(text.size()) + 1);
        const int to = random.bounded(from, int(text.size()) + 1);
        const QString commit = commits.at(random.bounded(commits.size()));
        // start runs from -4 to 4 and length from -1 to 3, so both can point outside the text.
        const int start = random.bounded(-4, 5);
        const int length = random.bounded(-1, 4);
        // A preedit in about one round in three.
        const QString preedit = random.bounded(3) == 0 ? QStringLiteral("\u3042") : QString();
        const qint64 rest = text.size() - (to - from);
        const qint64 at = from + start;
        // ".86" with [1, 3) selected leaves rest 1; start 0 and length 1 give at 1 and end 2, past
        // 1, so the edit is outside.
        const bool inside =
            (commit.isEmpty() && length == 0) || (at >= 0 && length >= 0 && at + length <= rest);
        field->empty(); // each event a number of its own
        for (QLineEdit* edit : {static_cast<QLineEdit*>(field), &own}) {
            edit->setText(text);
            edit->setSelection(from, to - from);
            // Both edits get the same preedit; the calculator's field also gets each replacement,
            // inside or not, so that it must refuse those outside.
            QInputMethodEvent event(preedit, {});
            // Outside the text, only the composition goes on.
            if (edit == field || inside)
                event.setCommitString(commit, start, length);
            QApplication::sendEvent(edit, &event);
        }
        const QString what = QStringLiteral("\"%1\" [%2, %3) commit \"%4\" at %5+%6")
                                 .arg(text)
                                 .arg(from)
                                 .arg(to)
                                 .arg(commit)
                                 .arg(start)
                                 .arg(length);
        // own's text is judged at own's cursor; a refusal means the field must show the text it
        // started with.
        const std::optional<QString> reads = fieldTextOf(own.text(), false, own.cursorPosition());
        const QString expected = reads.value_or(text);
        QVERIFY2(field->text() == expected,
                 qPrintable(QStringLiteral("%1: shown \"%2\", Qt's own edit made \"%3\"")
                                .arg(what, field->text(), own.text())));
    }
}

// The Edit menu's items are all disabled here; the keyboard still reaches each, and the menus
// are named for assistive technology as their captions are.
void ControlWndTest::keyboardReachesDisabledItemsOfNamedMenus() {
    QMenuBar* bar = window->menuBar();
    // F10 opens the first menu, File.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(bar->activeAction() && bar->activeAction()->menu()->isVisible());
    QMenu* file = bar->activeAction()->menu();
    // Down makes the first item active even though it is disabled.
    QTest::keyClick(file, Qt::Key_Down);
    QVERIFY(file->activeAction());
    QCOMPARE(file->activeAction()->text(), QStringLiteral("Print"));
    QVERIFY(!file->activeAction()->isEnabled());

    // Right moves from File to the next menu, Edit.
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_VERIFY(bar->activeAction() && bar->activeAction()->text() == QStringLiteral("Edit") &&
                bar->activeAction()->menu()->isVisible());
    QMenu* edit = bar->activeAction()->menu();
    QStringList reached;
    // Four rounds record the active item and then press Down: Undo, Cut, Copy and Paste, each
    // disabled yet reached.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(edit->activeAction());
        QVERIFY(!edit->activeAction()->isEnabled());
        reached << edit->activeAction()->text();
        QTest::keyClick(edit, Qt::Key_Down);
    }
    QCOMPARE(reached, QStringList({"Undo", "Cut", "Copy", "Paste"}));
    // The menu's accessible name is its caption.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("Edit"));
    QTest::keyClick(edit, Qt::Key_Escape);
}

// ControlWndTest is declared in this file, so its meta-object code comes from the
// tst_controlwnd.moc include that follows.
VEXA_TEST_MAIN(ControlWndTest)
#include "tst_controlwnd.moc"
