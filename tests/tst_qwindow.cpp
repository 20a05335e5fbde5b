/*
 * Drives the Formula window (Qwindow) and its QPlainTextEdit StaticText1 through Qt Test, mostly
 * opening it over the calculator with focusedFormulaText. It then acts on the text with keys,
 * input method events, drops, clipboard pastes or accessibility calls, and checks the text,
 * cursor, preedit or drawn pixels. cleanup calls destroyAllWindows after every test function, so
 * each one starts without a Formula window. The bound tests rest on the TextArea limits and
 * fitsBounds. Plain QPlainTextEdit instances stand beside the Formula text so that an edit Qt
 * itself would make can be told from one the Formula text refuses.
 */
#include "VexaTest.h"
#include "core/MaxValidity.h"
#include "windows/FormulaText.h"
#include "windows/Qwindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QUrl>
#include <limits>
#include <optional>

using vexa::Qwindow;

// Each slot is one Qt Test function. A slot ending in _data builds the table of rows that the
// function of the same name runs once per row.
class QwindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void windowSettings();
    void firstParagraphIsExact();
    void lineStructure();
    void exampleAgreesWithTheCalculator();
    void oneWindowBroughtForwardOnEveryPress();
    void editsKeptWhileOpenAndLostAfterClose();
    void textAreaFollowsTheWindow_data();
    void textAreaFollowsTheWindow();
    void tabMovesTheFocus();
    void wordLeftLandsWhereAReaderReadsAWord_data();
    void wordLeftLandsWhereAReaderReadsAWord();
    void selectionHiddenWithoutTheFocus();
    void textColoursFixedUnderAnyScheme_data();
    void textColoursFixedUnderAnyScheme();
    void everyWindowAndFocusDrawsWithTheSamePalettes();
    void pastesAndDropsTakePlainTextOnly_data();
    void pastesAndDropsTakePlainTextOnly();
    void inputMethodEditsAreJudgedAsQtMakesThem_data();
    void inputMethodEditsAreJudgedAsQtMakesThem();
    void editsStayWithinTheDocumentBound_data();
    void editsStayWithinTheDocumentBound();
    void preeditsAreJudgedWhereQtLaysThemOut_data();
    void preeditsAreJudgedWhereQtLaysThemOut();
    void randomEditsAreQtsOwnEditJudged_data();
    void randomEditsAreQtsOwnEditJudged();
    void everyWordKeyFollowsOneWordRule_data();
    void everyWordKeyFollowsOneWordRule();
    void contextMenuJudgesItsEditWhenChosen();
};

namespace {

// The formula window as "?" opens it over the calculator, with the focus in its text.
QPlainTextEdit* focusedFormulaText() {
    // QBtn_MouseDown opens or raises the Formula window. If the window never becomes active the
    // helper returns null, and every caller then fails on QVERIFY.
    vexa::test::calculatorAfterSplash()->QBtn_MouseDown();
    Qwindow* formula = vexa::instance::Qwindow();
    if (!QTest::qWaitForWindowActive(formula))
        return nullptr;
    // The focus goes to the text so that key sequences, typed keys and input method events reach
    // it as they would from a user.
    formula->StaticText1()->setFocus();
    return formula->StaticText1();
}

// The focused Formula text holding `content`, with the cursor at `position` and the anchor at
// `anchor`.
QPlainTextEdit* focusedFormulaTextHolding(const QString& content, int anchor, int position) {
    QPlainTextEdit* text = focusedFormulaText();
    if (!text)
        return nullptr;
    // setPlainText replaces the content and the cursor. Setting anchor and then position with
    // KeepAnchor makes a selection from anchor to position, which is empty when the two are equal.
    text->setPlainText(content);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    return text;
}

} // namespace

void QwindowTest::cleanup() {
    // Qt Test runs this after every test function, so the next one opens a new window showing the
    // built-in text rather than a previous test's edits.
    vexa::test::destroyAllWindows();
}

void QwindowTest::windowSettings() {
    Qwindow* formula = vexa::instance::Qwindow();
    QVERIFY(formula->isVisible());
    QCOMPARE(formula->windowTitle(), QStringLiteral("Formula"));
    // The content area below the menu bar is checked, not the whole window, whose height also
    // holds the menu bar. 500×460 lies within the 64×64 to 1000×800 range.
    QCOMPARE(formula->content()->size(), QSize(500, 460));
    QCOMPARE(formula->content()->minimumSize(), QSize(64, 64));
    QCOMPARE(formula->content()->maximumSize(), QSize(1000, 800));
    QVERIFY(formula->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!formula->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!formula->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(formula->menuBar()->isVisible());

    QPlainTextEdit* text = formula->StaticText1();
    // The text sits one pixel up and left of the content area at the content's full size, so its
    // right and bottom edges stop one pixel short of the content's.
    QCOMPARE(text->geometry(), QRect(-1, -1, 500, 460));
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(text->tabChangesFocus());
    QCOMPARE(text->font().pointSize(), 12);
    // Black on white is set in the text's own palette; textColoursFixedUnderAnyScheme checks that
    // it holds when the application palette changes.
    QCOMPARE(text->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
}

void QwindowTest::firstParagraphIsExact() {
    const QString expected = QStringLiteral(
        "Score reliability has an effect on validity. In fact, the maximum validity coefficient "
        "of two test scores is limited by the reliability of those test scores. From classical "
        "theory, the maximum validity coefficient is the square root of the product of the two "
        "reliability coefficients. For example, if test A scores have reliability of .86 and "
        "test B scores have reliability of .40 then the correlation between test A and test B "
        "can be no higher than .587. As illustrated, the reliability of all variables should be "
        "considered when conducting validity studies or interpreting the correlation between "
        "test scores.");
    // The built-in text separates lines with \r\n while the text area holds them as \n, so each
    // source is cut at its own separator before the first paragraphs are compared.
    QCOMPARE(vexa::formulaText().section(QStringLiteral("\r\n"), 0, 0), expected);
    QCOMPARE(vexa::instance::Qwindow()->StaticText1()->toPlainText().section('\n', 0, 0), expected);
}

void QwindowTest::lineStructure() {
    const QString text = vexa::formulaText();
    QVERIFY(!text.endsWith('\n') && !text.endsWith('\r'));
    // If every \n and every \r sits in a \r\n pair, the three counts are equal; a single stray \n
    // or \r makes its own count the larger.
    QCOMPARE(text.count(QStringLiteral("\r\n")), text.count('\n')); // no bare line feed
    QCOMPARE(text.count(QStringLiteral("\r\n")), text.count('\r')); // no bare return
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 10);
    for (int empty : {1, 3, 4, 6, 8})
        QVERIFY2(lines.at(empty).isEmpty(), qPrintable(QString::number(empty)));
    for (int full : {0, 2, 5, 7, 9})
        QVERIFY2(!lines.at(full).isEmpty(), qPrintable(QString::number(full)));

    // Reference in APA style: authors, (year), title (edition), publisher.
    QVERIFY(QRegularExpression(R"(^[A-Z][a-z]+, [A-Z]\..*\(\d{4}\)\. .+\(\d\w+ ed\.\)\. .+\.$)")
                .match(lines.at(2))
                .hasMatch());
    // The rights notice and the citation name the same author and year as the credit line.
    QVERIFY(lines.at(5).startsWith(QStringLiteral("©2024-2026 by Elena M. Varga")));
    QVERIFY(lines.at(7).startsWith(QStringLiteral("Reference as: Varga, E. M. (2026). Vexa")));
    QVERIFY(lines.at(7).contains(QStringLiteral("[Computer software]")));
    // Each phrase is checked on its own, so a failure message names the phrase that the notice
    // lacks.
    for (const char* point : {"no warranty", "expressed or implied", "merchantability",
                              "fitness for a particular purpose", "professional judgment",
                              "professional qualifications", "full responsibility", "no liability",
                              "third parties", "miscalculation", "misuse"})
        QVERIFY2(lines.at(9).contains(QLatin1String(point)), point);
    QVERIFY(lines.at(9).startsWith(QStringLiteral("Elena M. Varga gives")));
}

void QwindowTest::exampleAgreesWithTheCalculator() {
    // The three numbers are read from the paragraph itself, so any change to its example must
    // still match the calculator. With .86 and .40 the paragraph's rule gives √(.86 × .40) = √.344
    // ≈ .5865, which the result field must show as .587.
    const QString paragraph = vexa::formulaText().section(QStringLiteral("\r\n"), 0, 0);
    const QRegularExpressionMatch example =
        QRegularExpression(
            R"(reliability of (\.\d+) and .* reliability of (\.\d+) then .* no higher than (\.\d+))")
            .match(paragraph);
    QVERIFY(example.hasMatch());

    vexa::ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    // keyClicks types each captured number character by character into its field, as a user would,
    // before the calculation runs.
    QTest::keyClicks(calculator->AFld(), example.captured(1));
    QTest::keyClicks(calculator->BFld(), example.captured(2));
    calculator->CalcBtn()->click();
    QCOMPARE(calculator->DiffFld()->text(), example.captured(3));
}

void QwindowTest::oneWindowBroughtForwardOnEveryPress() {
    vexa::ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    calculator->QBtn_MouseDown();
    Qwindow* formula = vexa::instance::Qwindow();
    QVERIFY(QTest::qWaitForWindowActive(formula));

    // Three rounds, each starting with the calculator in front, check that a press brings the one
    // existing window forward and never adds a second.
    for (int press = 0; press < 3; ++press) {
        calculator->activateWindow(); // the formula window now lies behind the calculator
        QVERIFY(QTest::qWaitForWindowActive(calculator));
        // A real press and release on QBtn, rather than a direct call, so the button's own mouse
        // handling is what brings the window forward.
        QTest::mousePress(calculator->QBtn(), Qt::LeftButton);
        QTest::mouseRelease(calculator->QBtn(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(formula));
        QCOMPARE(vexa::test::windowCount<Qwindow>(), 1);
    }
}

void QwindowTest::editsKeptWhileOpenAndLostAfterClose() {
    vexa::ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    calculator->QBtn_MouseDown();
    QPlainTextEdit* text = vexa::instance::Qwindow()->StaticText1();
    text->moveCursor(QTextCursor::Start);
    // Typing at the start puts the note before the first paragraph, which the startsWith check
    // below relies on.
    QTest::keyClicks(text, "My note. ");
    const QString edited = text->toPlainText();
    QVERIFY(edited.startsWith(QStringLiteral("My note. Score reliability")));

    // A second press while the window is still open must keep the edit.
    calculator->QBtn_MouseDown();
    QCOMPARE(vexa::instance::Qwindow()->StaticText1()->toPlainText(), edited);

    // QPointer turns null once the window object is deleted, so QTRY_VERIFY waits for the close to
    // destroy it; a window that was only hidden would leave it set.
    QPointer<Qwindow> closing = vexa::instance::Qwindow();
    QVERIFY(closing->close());
    QTRY_VERIFY(!closing); // destroyed, not merely hidden
    calculator->QBtn_MouseDown();
    // A window opened after that shows the built-in text again, with its \r\n separators read as
    // the text area's \n.
    QCOMPARE(vexa::instance::Qwindow()->StaticText1()->toPlainText(),
             QString(vexa::formulaText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void QwindowTest::textAreaFollowsTheWindow_data() {
    // requested is the content size asked for, and content is the size the limits allow, so the
    // rows below 64×64 and above 1000×800 expect the nearest limit.
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("content");
    QTest::newRow("smallest") << QSize(64, 64) << QSize(64, 64);
    QTest::newRow("below the smallest") << QSize(10, 10) << QSize(64, 64);
    QTest::newRow("initial") << QSize(500, 460) << QSize(500, 460);
    QTest::newRow("largest") << QSize(1000, 800) << QSize(1000, 800);
    QTest::newRow("beyond the largest") << QSize(1500, 1200) << QSize(1000, 800);
}

void QwindowTest::textAreaFollowsTheWindow() {
    QFETCH(QSize, requested);
    QFETCH(QSize, content);
    Qwindow* formula = vexa::instance::Qwindow();
    // The menu bar's height is added because resize sets the whole window, while the limits and
    // the expected size concern the content area beneath the menu bar.
    formula->resize(requested.width(), requested.height() + formula->menuBar()->height());
    // QTRY_COMPARE polls, because the window system may apply the new size after resize returns.
    QTRY_COMPARE(formula->content()->size(), content);
    QPlainTextEdit* text = formula->StaticText1();
    QCOMPARE(text->geometry(), QRect(-1, -1, content.width(), content.height()));
    QVERIFY(!text->horizontalScrollBar()->isVisible());
    // The vertical scroll bar reaches the end of the text.
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    const QRect lastLine = text->cursorRect(QTextCursor(text->document()->lastBlock()));
    // The last line is checked only for heights above 100, which leaves out the two 64×64 rows.
    if (content.height() > 100)
        QVERIFY(text->viewport()->rect().intersects(lastLine));
}

void QwindowTest::tabMovesTheFocus() {
    QPlainTextEdit* text = focusedFormulaText();
    QVERIFY(text);
    const QString before = text->toPlainText();
    // With tabChangesFocus set, Tab moves the focus onward and leaves the text unchanged, with no
    // tab character inserted.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(text->toPlainText(), before);
    QVERIFY(!text->toPlainText().contains('\t'));
}

namespace {

// How many pixels of an image have a colour.
int pixelsOf(const QImage& image, const QColor& colour) {
    // Colours are compared exactly, so anti-aliased edges that blend two colours are not counted;
    // a W×H image costs W×H lookups.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// How many pixels of the text area show the selection's colour.
int selectedPixels(QPlainTextEdit* text, const QColor& highlight) {
    // The viewport is grabbed as it draws at the moment of the call, so the count follows the
    // current focus and palette.
    return pixelsOf(text->viewport()->grab().toImage(), highlight);
}

} // namespace

void QwindowTest::wordLeftLandsWhereAReaderReadsAWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("stops"); // after each Ctrl+Left

    // From the end, onto the last word whole: a screen reader reads what the move passed over.
    QTest::newRow("the Formula text's end") << QString() << -1 << QList<int>{};
    // In "nor for misuse." from the end at 15, the stops are 8 ("misuse."), 4 ("for") and 0
    // ("nor"); the full stop stays with its word.
    QTest::newRow("a full stop at the end") << "nor for misuse." << 15 << QList<int>{8, 4, 0};
    // In "formula,  the end", 13 is the blank after "the". The first press lands on "the" at 10,
    // the second passes both blanks and the comma to 0, and a third press at the start stays at 0.
    QTest::newRow("a comma and blanks") << "formula,  the end" << 13 << QList<int>{10, 0, 0};
    // Across the break in "one\ntwo", 5 goes to "two" at 4 and then to 0. In "was .587 then", 9
    // goes to ".587" at 4, so the number and its point read as one word.
    QTest::newRow("across a line break") << "one\ntwo" << 5 << QList<int>{4, 0};
    QTest::newRow("a number") << "was .587 then" << 9 << QList<int>{4, 0};
}

void QwindowTest::wordLeftLandsWhereAReaderReadsAWord() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QList<int>, stops);
    QPlainTextEdit* area = focusedFormulaText();
    QVERIFY(area);
    if (text.isNull()) {
        // The built-in text ends in "misuse.": from its end the move lands on the "m".
        const QString shown = area->toPlainText();
        // from is the end of the text, and the one stop is one past its last blank, the start of
        // the last word.
        from = static_cast<int>(shown.size());
        stops = {static_cast<int>(shown.lastIndexOf(u' ') + 1)};
    } else {
        area->setPlainText(text);
    }
    QTextCursor cursor = area->textCursor();
    cursor.setPosition(from);
    area->setTextCursor(cursor);

    QList<int> landed;
    // There is one press per expected stop, so a row with three stops checks three presses,
    // including any that stay put at 0.
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QTest::keySequence(area, QKeySequence::MoveToPreviousWord);
        landed << area->textCursor().position();
    }
    QCOMPARE(landed, stops);
    // With Shift, the same stops, the text passed over selected.
    cursor.setPosition(from);
    area->setTextCursor(cursor);
    QTest::keySequence(area, QKeySequence::SelectPreviousWord);
    QCOMPARE(area->textCursor().selectionStart(), stops.constFirst());
    QCOMPARE(area->textCursor().selectionEnd(), from);
}

void QwindowTest::selectionHiddenWithoutTheFocus() {
    QPlainTextEdit* text = focusedFormulaText();
    QVERIFY(text);
    vexa::ControlWnd* calculator = vexa::instance::ControlWnd();
    Qwindow* formula = vexa::instance::Qwindow();
    // Both the active and the inactive highlight colours are read, so the test can show that
    // neither is drawn once the focus leaves.
    const QColor highlight = text->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor inactiveHighlight = text->palette().color(QPalette::Inactive, QPalette::Highlight);
    text->selectAll();
    // With all the text selected, the highlight covers far more than 1000 pixels; the threshold
    // only has to tell drawn from undrawn.
    QVERIFY(selectedPixels(text, highlight) > 1000);

    // Another window takes the focus: the selection stays, undrawn.
    calculator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    // The selection is still held in the cursor while nothing of it is drawn.
    QVERIFY(!text->hasFocus());
    QVERIFY(text->textCursor().hasSelection());
    QCOMPARE(selectedPixels(text, highlight), 0);
    QCOMPARE(selectedPixels(text, inactiveHighlight), 0);

    // Back in the area, it shows again.
    formula->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(formula));
    // hasFocus is polled, because the focus comes back to the text only after the window has
    // become active.
    QTRY_VERIFY(text->hasFocus());
    QVERIFY(selectedPixels(text, highlight) > 1000);
}

void QwindowTest::textColoursFixedUnderAnyScheme_data() {
    QTest::addColumn<int>("changed"); // 0 before the window opens, 1 while open, 2 unfocused
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text"); // coloured: the black text's edges are grey
    // Two schemes, each applied at three moments: a light one with sand behind navy text, and a
    // dark one with its own text colour. Neither text colour is black, so the drawn text can be
    // told apart from the scheme's.
    const QColor sand(0xF0, 0xE6, 0xD2);
    const QColor navy(0x10, 0x20, 0x80);
    const char* whens[] = {"set before", "changed while open", "changed without the focus"};
    for (int changed = 0; changed < 3; ++changed) {
        QTest::addRow("light scheme, %s", whens[changed]) << changed << sand << navy;
        QTest::addRow("dark scheme, %s", whens[changed])
            << changed << QColor(0x35, 0x35, 0x35) << QColor(0xF0, 0xE0, 0x60);
    }
}

void QwindowTest::textColoursFixedUnderAnyScheme() {
    QFETCH(int, changed);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    const QPalette desktop = QApplication::palette();
    // The guard restores the desktop palette when the function returns, whether it passes or
    // fails, so later tests see the usual colours.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
    QPalette scheme(window);
    scheme.setColor(QPalette::Text, text);
    scheme.setColor(QPalette::Base, window);

    // Row 0 applies the scheme before the window opens. Row 1 applies it while the text has the
    // focus. Row 2 applies it after selecting all the text and moving the focus to the calculator.
    if (changed == 0)
        QApplication::setPalette(scheme);
    QPlainTextEdit* area = focusedFormulaText();
    QVERIFY(area);
    if (changed == 2) {
        area->selectAll();
        vexa::instance::ControlWnd()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(vexa::instance::ControlWnd()));
    }
    if (changed > 0)
        QApplication::setPalette(scheme);
    // The scroll bars take the scheme (or the light one the program chooses for a dark one).
    const QColor around = QApplication::palette().color(QPalette::Window);
    QTRY_COMPARE(area->verticalScrollBar()->palette().color(QPalette::Window), around);
    QCOMPARE(area->palette().color(QPalette::Window), around);

    // The text itself stays black on white.
    const QImage shown = area->viewport()->grab().toImage();
    // A pixel near the top right, three in from the right edge and two down, must show the text's
    // white background.
    QCOMPARE(shown.pixelColor(shown.width() - 3, 2), QColor(Qt::white));
    QVERIFY(pixelsOf(shown, Qt::black) > 100);
    // Black pixels are present and not one pixel has the scheme's text colour, so the text is
    // drawn with its own colours and not the scheme's.
    QCOMPARE(pixelsOf(shown, text), 0);
}

void QwindowTest::everyWindowAndFocusDrawsWithTheSamePalettes() {
    // The style caches what it draws for the scroll bars under their palette's cache key: a
    // palette of one window alone, or a new one at each change of focus, would fill Qt's pixmap
    // cache with entries nothing hits again.
    QPlainTextEdit* text = focusedFormulaText();
    QVERIFY(text);
    QScrollBar* bar = text->verticalScrollBar();
    // cacheKey is shared by palettes with the same data, so equal keys show that both bars, and
    // every focus state, draw with one palette.
    const qint64 scrollBar = bar->palette().cacheKey();
    QCOMPARE(text->horizontalScrollBar()->palette().cacheKey(), scrollBar);

    vexa::instance::ControlWnd()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(vexa::instance::ControlWnd()));
    QVERIFY(!text->hasFocus());
    QCOMPARE(bar->palette().cacheKey(), scrollBar);
    vexa::instance::Qwindow()->activateWindow();
    QTRY_VERIFY(text->hasFocus());
    QCOMPARE(bar->palette().cacheKey(), scrollBar);

    // After every window is destroyed, a new Formula window must still hand out the same key, so
    // reopening the window adds no cache entries.
    vexa::test::destroyAllWindows();
    text = focusedFormulaText();
    QVERIFY(text);
    QCOMPARE(text->verticalScrollBar()->palette().cacheKey(), scrollBar);
}

namespace {

// Tables nested `depth` deep around one cell's text.
QString nestedTables(int depth, const QString& cell) {
    // A depth of 3 gives three "<table><tr><td>" before the cell and three closing groups after
    // it.
    return QStringLiteral("<table><tr><td>").repeated(depth) + cell +
           QStringLiteral("</td></tr></table>").repeated(depth);
}

bool holdsAPicture(const QTextDocument* document) {
    // Walks every fragment of every block; an image format on any fragment means a picture came in
    // with the text.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

} // namespace

void QwindowTest::pastesAndDropsTakePlainTextOnly_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain"); // none when null
    QTest::addColumn<QString>("inserted");

    // %1 is replaced at run time by the URL of a real picture file. The plain column stands for
    // the text a source would offer beside the HTML.
    const QString picture = QStringLiteral("<p>before<img src=\"%1\">after</p>");
    for (const char* way : {"keys", "drop"}) {
        // Each case runs once by clipboard paste and once by drag and drop. Rows with only HTML,
        // or only a file list, insert nothing, and so does plain text one character longer than
        // MaxCharacters.
        QTest::addRow("%s, plain text", way) << way << QString() << "pasted"
                                             << "pasted";
        QTest::addRow("%s, nested tables", way) << way << nestedTables(8, "cell") << "cell"
                                                << "cell";
        QTest::addRow("%s, a picture", way) << way << picture << "before after"
                                            << "before after";
        QTest::addRow("%s, rich text alone", way)
            << way << nestedTables(3, "only rich") << QString() << QString();
        QTest::addRow("%s, a file list alone", way) << way << QString() << QString() << QString();
        QTest::addRow("%s, too long to lay out at once", way)
            << way << QString() << QString(vexa::toolkit::TextArea::MaxCharacters + 1, u'x')
            << QString();
    }
}

void QwindowTest::pastesAndDropsTakePlainTextOnly() {
    QFETCH(QString, way);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QFETCH(QString, inserted);
    // A real picture file, which rich text would read and show.
    QTemporaryDir folder;
    const QString picturePath = folder.filePath("picture.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picturePath));
    const QUrl pictureUrl = QUrl::fromLocalFile(picturePath);

    QPlainTextEdit* text = focusedFormulaText();
    QVERIFY(text);
    const QString before = text->toPlainText();
    text->moveCursor(QTextCursor::Start);
    // data is allocated on the heap: in the paste path the clipboard takes ownership of it, and in
    // the drop path it is deleted after the events.
    auto* data = new QMimeData;
    if (!html.isNull())
        data->setHtml(QString(html).replace("%1", pictureUrl.toString()));
    if (!plain.isNull())
        data->setText(plain);
    if (html.isNull() && plain.isNull())
        data->setUrls({pictureUrl}); // Qt would read a file list as text

    if (way == "keys") {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keySequence(text, QKeySequence::Paste);
    } else {
        const QPointF at(5, 5); // the start of the first line
        // The events go straight to the viewport, where QPlainTextEdit handles drags, in the order
        // a real drag delivers them: enter first, then drop.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(text->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(text->viewport(), &drop);
        delete data;
    }

    // The insertion is at the start, so the inserted text comes before the previous content; an
    // empty inserted string means the content must be unchanged.
    QCOMPARE(text->toPlainText(), inserted + before);
    // A table would add a child frame to the root frame, so an empty frame list means no table
    // came in.
    QVERIFY(text->document()->rootFrame()->childFrames().isEmpty()); // no table
    QVERIFY(!holdsAPicture(text->document()));
}

namespace {

// One step of an edit sequence: "paste" the text, "type" it key by key, "commit" it as an input
// method does, "backspace" once that many characters before the end, "undo" or "redo".
struct Step {
    // The loop treats any action other than paste, type, commit, backspace or undo as redo. For
    // backspace, the text is a decimal count of characters.
    QString action;
    QString text;
};

} // namespace

// Registers QList<Step> with the meta-type system so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Step>)

void QwindowTest::editsStayWithinTheDocumentBound_data() {
    using vexa::toolkit::TextArea;
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("expected");

    // 256 Ki is 262144 characters, past the document bounds, so each paste of these is refused
    // whole and the expected text is empty.
    const QString newlines(256 * 1024, u'\n');
    const QString unbroken(256 * 1024, u'x');
    // longest is three quarters of MaxUnbroken, so two pastes would make one and a half times it
    // and the second one is refused.
    const QString longest(TextArea::MaxUnbroken * 3 / 4, u'x');
    const QString lines(TextArea::MaxLines / 2 - 1, u'\n'); // twice: one line short of the bound
    // cluster is an a followed by MaxCluster - 1 combining marks, MaxCluster characters in all.
    // One more mark is refused, while b starts a new cluster and is taken.
    const QString cluster = u'a' + QString(TextArea::MaxCluster - 1, QChar(0x0301));
    // Each paragraph is "Prose of many words. " (21 characters) repeated 50 times plus a newline,
    // 1051 characters. 262144 / 1051 gives 249 paragraphs, 261699 characters in all, and both
    // pastes are taken.
    const QString prose =
        (QStringLiteral("Prose of many words. ").repeated(50) + u'\n').repeated(256 * 1024 / 1051);

    QTest::newRow("two 256 Ki newline pastes")
        << QList<Step>{{"paste", newlines}, {"paste", newlines}} << QString();
    QTest::newRow("two half-bound newline pastes, the third past the bound")
        << QList<Step>{{"paste", lines}, {"paste", lines}, {"paste", lines}} << lines + lines;
    QTest::newRow("a 256 Ki unbroken line pasted twice")
        << QList<Step>{{"paste", unbroken}, {"paste", unbroken}} << QString();
    QTest::newRow("an unbroken stretch grown past the bound")
        << QList<Step>{{"paste", longest}, {"paste", longest}} << longest;
    QTest::newRow("256 Ki of prose in paragraphs pasted twice")
        << QList<Step>{{"paste", prose}, {"paste", prose}} << prose + prose;
    QTest::newRow("typing after a long combining cluster")
        << QList<Step>{{"paste", cluster}, {"type", QString(QChar(0x0301))}, {"type", "b"}}
        << cluster + u'b';
    QTest::newRow("an input method's commit after a long combining cluster")
        << QList<Step>{{"paste", cluster}, {"commit", QString(QChar(0x0301))}, {"commit", "b"}}
        << cluster + u'b';
    // apart is two longest stretches joined by one blank. atTheBlank is the number of characters
    // from the end back to just after that blank.
    const QString apart = longest + u' ' + longest;
    const QString atTheBlank = QString::number(longest.size());
    // Blanks hang past the end of a line instead of being broken: a long run of them is taken.
    const QString blanks = QStringLiteral("indented") + QString(4 * TextArea::MaxUnbroken, u' ');
    QTest::newRow("a stretch ended by many blanks")
        << QList<Step>{{"paste", blanks}, {"type", "x"}} << blanks + u'x';
    QTest::newRow("a stretch glued by no-break spaces past the bound")
        << QList<Step>{{"paste", longest}, {"paste", QString(QChar::Nbsp)}, {"paste", longest}}
        << longest + u' '; // the plain text reads a no-break space as a blank
    // Backspace with the cursor longest.size() from the end deletes the blank, which would join
    // 1.5 × MaxUnbroken unbroken characters, so it is refused. With the cursor one from the end,
    // it removes the next-to-last x, giving apart.chopped(2) + x.
    QTest::newRow("deleting what keeps two long stretches apart")
        << QList<Step>{{"paste", apart}, {"backspace", atTheBlank}} << apart;
    QTest::newRow("deleting inside a long stretch")
        << QList<Step>{{"paste", apart}, {"backspace", "1"}} << apart.chopped(2) + u'x';
    // paragraph is exactly MaxLineLength characters cut from repeated prose, so a single typed
    // character more is refused.
    const QString paragraph = QStringLiteral("Words of a paragraph. ")
                                  .repeated(TextArea::MaxLineLength)
                                  .left(TextArea::MaxLineLength);
    QTest::newRow("a paragraph typed one character past the longest")
        << QList<Step>{{"paste", paragraph}, {"type", "x"}} << paragraph;
    // Latin and Hebrew letters in turn lay out slowest, each letter a run of its own: as once
    // reported to freeze the window, in paragraphs of 64 Ki with a blank every 8 Ki, and at the
    // bounds.
    const QString bothWays = QStringLiteral("a\u05D0");
    const QString reported =
        QStringList(8, (bothWays.repeated(4096).left(8191) + u' ').repeated(8).left(65535))
            .join(u'\n');
    // There are MaxCharacters / MaxLineLength - 1 paragraphs. Each holds as many runs of
    // MaxUnbroken alternating letters plus a blank as fit in MaxLineLength, so no run or paragraph
    // passes its bound and the paste is taken whole.
    const QString atTheBounds =
        QStringList(TextArea::MaxCharacters / TextArea::MaxLineLength - 1,
                    (bothWays.repeated(TextArea::MaxUnbroken).left(TextArea::MaxUnbroken) + u' ')
                        .repeated(TextArea::MaxLineLength / (TextArea::MaxUnbroken + 1)))
            .join(u'\n');
    QTest::newRow("the reported document of both directions")
        << QList<Step>{{"paste", reported}} << QString();
    QTest::newRow("both directions at the bounds")
        << QList<Step>{{"paste", atTheBounds}} << atTheBounds;
    // The refused paste leaves no undo step. Undo removes "note", and redo brings back "note"
    // rather than the refused paste.
    QTest::newRow("undo of a refused edit")
        << QList<Step>{{"paste", "note"}, {"paste", unbroken}, {"undo", {}}} << QString();
    QTest::newRow("undo and redo around a refused edit")
        << QList<Step>{{"paste", "note"}, {"paste", unbroken}, {"undo", {}}, {"redo", {}}}
        << QStringLiteral("note");
}

void QwindowTest::editsStayWithinTheDocumentBound() {
    QFETCH(QList<Step>, steps);
    QFETCH(QString, expected);
    QPlainTextEdit* text = focusedFormulaText();
    QVERIFY(text);
    // clear() starts every row from an empty text rather than from the built-in one.
    text->clear();

    for (const Step& step : steps) {
        if (step.action == "paste") {
            QGuiApplication::clipboard()->setText(step.text);
            QTest::keySequence(text, QKeySequence::Paste);
        } else if (step.action == "type") {
            // Each character goes as a key event carrying Key_unknown and the character as its
            // text, the path of ordinary typing rather than a paste.
            for (const QChar c : step.text)
                QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), {});
        } else if (step.action == "commit") {
            QInputMethodEvent commit;
            commit.setCommitString(step.text);
            QApplication::sendEvent(text, &commit);
        } else if (step.action == "backspace") {
            // The cursor goes to the end and then left by the step's count, so backspace deletes
            // the character just before that point.
            QTextCursor cursor = text->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, step.text.toInt());
            text->setTextCursor(cursor);
            QTest::keyClick(text, Qt::Key_Backspace);
        } else if (step.action == "undo") {
            QTest::keySequence(text, QKeySequence::Undo);
        } else {
            QTest::keySequence(text, QKeySequence::Redo);
        }
    }
    // The sizes are compared first because QCOMPARE prints both numbers on failure; the texts, up
    // to hundreds of thousands of characters, are then compared with QVERIFY, which does not print
    // them.
    QCOMPARE(text->toPlainText().size(), expected.size());
    QVERIFY(text->toPlainText() == expected);
}

void QwindowTest::inputMethodEditsAreJudgedAsQtMakesThem_data() {
    using vexa::toolkit::TextArea;
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("from"); // the selection, or the cursor when it is empty
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("start"); // of the replacement, from the cursor
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("preeditShown");

    // most and least are int's extremes, used as start and length offsets that reach far outside
    // the text.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    // longest is one short of MaxUnbroken, so one more unbroken character fits and two do not,
    // whether committed or only shown as a preedit.
    const QString longest(TextArea::MaxUnbroken - 1, u'x');
    const QString none;
    QTest::newRow("a commit at the cursor")
        << "abc" << 3 << 3 << "d" << 0 << 0 << none << "abcd" << none;
    // Start -3 and length 3, taken from the cursor at 3, replace "abc" whole with X.
    QTest::newRow("a commit over the word before")
        << "abc" << 3 << 3 << "X" << -3 << 3 << none << "X" << none;
    QTest::newRow("a commit over a selection")
        << "abcdef" << 2 << 4 << "X" << 0 << 0 << none << "abXef" << none;
    // With a selection, the selection is removed first: abcdef less "cd" is abef with the cursor
    // at 2. Then start 0 length 1 replaces e, giving abXf; start -2 length 1 replaces a, giving
    // Xbef; and start -1 length 2 replaces "be", giving aXf.
    QTest::newRow("a replacement after a selection")
        << "abcdef" << 2 << 4 << "X" << 0 << 1 << none << "abXf" << none;
    QTest::newRow("a replacement before a selection")
        << "abcdef" << 2 << 4 << "X" << -2 << 1 << none << "Xbef" << none;
    QTest::newRow("a replacement across where a selection was")
        << "abcdef" << 2 << 4 << "X" << -1 << 2 << none << "aXf" << none;
    // Replacements reaching before 0, past the end or with a negative length leave the text as it
    // was, with no preedit shown.
    QTest::newRow("a replacement before the start")
        << "abc" << 0 << 0 << "z" << -1 << 1 << none << "abc" << none;
    QTest::newRow("a replacement far before the start")
        << "abc" << 3 << 3 << "z" << least << 1 << none << "abc" << none;
    QTest::newRow("a replacement past the end")
        << "abc" << 3 << 3 << "z" << 1 << 0 << none << "abc" << none;
    QTest::newRow("20,000 unbroken characters past the end")
        << "abc" << 0 << 0 << QString(20000, u'x') << 10 << 0 << none << "abc" << none;
    QTest::newRow("a replacement far past the end")
        << "abc" << 3 << 3 << "z" << most << 0 << none << "abc" << none;
    QTest::newRow("a replacement reaching past the end")
        << "abc" << 1 << 1 << "z" << 0 << most << none << "abc" << none;
    QTest::newRow("a replacement of negative length")
        << "abc" << 3 << 3 << "z" << 0 << -1 << none << "abc" << none;
    QTest::newRow("a commit up to the unbroken bound")
        << longest << int(longest.size()) << int(longest.size()) << "x" << 0 << 0 << none
        << longest + u'x' << none;
    QTest::newRow("a commit past the unbroken bound")
        << longest << int(longest.size()) << int(longest.size()) << "xx" << 0 << 0 << none
        << longest << none;
    QTest::newRow("a preedit up to the unbroken bound")
        << longest << int(longest.size()) << int(longest.size()) << none << 0 << 0 << "x" << longest
        << "x";
    QTest::newRow("a preedit past the unbroken bound")
        << longest << int(longest.size()) << int(longest.size()) << none << 0 << 0 << "xx"
        << longest << none;
    // The commit and the preedit together would pass the bound, so the commit is refused while the
    // preedit alone, which fits, is still shown.
    QTest::newRow("a commit that fits, with a preedit that does not")
        << longest << int(longest.size()) << int(longest.size()) << "x" << 0 << 0 << "x" << longest
        << "x";
}

void QwindowTest::inputMethodEditsAreJudgedAsQtMakesThem() {
    QFETCH(QString, content);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, commit);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, preedit);
    QFETCH(QString, after);
    QFETCH(QString, preeditShown);
    QPlainTextEdit* text = focusedFormulaTextHolding(content, from, to);
    QVERIFY(text);

    const vexa::test::Watchdog watchdog("an input method's edit in the Formula text");
    // The preedit, and the commit with its start and length taken from the cursor, travel in one
    // event, as an input method sends them.
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit, start, length);
    QApplication::sendEvent(text, &event);
    QCOMPARE(text->toPlainText(), after);
    // The preedit held by the layout of the cursor's paragraph is what the user sees; an empty
    // string means none is shown.
    QCOMPARE(text->textCursor().block().layout()->preeditAreaText(), preeditShown);
}

namespace {

// An input method's preedit as a paragraph's layout holds it.
struct Shown {
    // paragraph is the block number, at is the preedit's position within that block, and text is
    // what it shows; the defaulted == compares all three.
    int paragraph;
    int at;
    QString text;
    bool operator==(const Shown&) const = default;
};

// Blocks with no layout, or with no preedit text, are skipped, so the list has one entry per
// paragraph that shows a preedit.
QList<Shown> preeditsOf(const QPlainTextEdit* edit) {
    QList<Shown> shown;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout && !layout->preeditAreaText().isEmpty())
            shown.append(
                {block.blockNumber(), layout->preeditAreaPosition(), layout->preeditAreaText()});
    }
    return shown;
}

// Whether every paragraph keeps within the bounds, laid out with the preedits given and without
// them, as it reads once the input method withdraws its preedit.
bool laidOutWithinBounds(const QPlainTextEdit* edit, const QList<Shown>& preedits) {
    // Each block is checked on its own text and again with its preedits inserted, so a paragraph
    // must fit both with and without them.
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        QString laidOut = block.text();
        if (!vexa::toolkit::TextArea::fitsBounds(laidOut))
            return false;
        for (const Shown& preedit : preedits) {
            if (preedit.paragraph == block.blockNumber())
                laidOut.insert(preedit.at, preedit.text); // past the end after blanks, as Qt
        }
        if (!vexa::toolkit::TextArea::fitsBounds(laidOut))
            return false;
    }
    return true;
}

// A preedit over 12 characters is written as its length, which keeps failure messages short.
QString describe(const QList<Shown>& preedits) {
    QStringList parts;
    for (const Shown& preedit : preedits)
        parts << QStringLiteral("%1:%2 \"%3\"")
                     .arg(preedit.paragraph)
                     .arg(preedit.at)
                     .arg(preedit.text.size() > 12
                              ? QStringLiteral("%1 chars").arg(preedit.text.size())
                              : preedit.text);
    return parts.join(u", ");
}

} // namespace

void QwindowTest::preeditsAreJudgedWhereQtLaysThemOut_data() {
    using vexa::toolkit::TextArea;
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("start"); // of the replacement, from the cursor
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<int>("selection"); // a Selection attribute's start, from the paragraph's
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("preeditShown");

    // none marks a row without a Selection attribute; no row uses int's least value as a real
    // start.
    constexpr int none = std::numeric_limits<int>::min();
    const QString ys(100, u'y');
    const QString xs(100, u'x');
    const QString marks20(20, QChar(0x0301));
    const QString commitMarks = u'a' + QString(15, QChar(0x0301));
    const QString ws(40, u'w');
    // Only the commit goes into the document: it joins the paragraph's stretch, however the
    // preedit would have parted it.
    QTest::newRow("a commit joining a stretch, the preedit a blank")
        << ys << 0 << xs << 0 << " " << none << ys << " ";
    // Committing an a with 15 marks before the 20 marks would make an a followed by 35 marks; the
    // row expects that refused while the preedit b shows.
    QTest::newRow("a commit growing a cluster, the preedit a letter")
        << marks20 << 0 << commitMarks << 0 << "b" << none << marks20 << "b";
    // The preedit is laid out at the cursor, which a replacement after it leaves in place.
    QTest::newRow("a preedit at the cursor, the commit further on")
        << ys + " xx" << 100 << "z" << 1 << ws << none << ys + " xx" << QString();
    QTest::newRow("a preedit at the cursor, fitting there")
        << ys + " xx" << 101 << "z" << 1 << "ww" << none << (ys + " xzx") << "ww";
    // A Selection attribute moves the cursor, and the preedit with it, to another paragraph.
    QTest::newRow("a preedit moved into a paragraph it overfills")
        << "short\n" + xs << 2 << QString() << 0 << ws << 106 << "short\n" + xs << QString();
    QTest::newRow("a preedit moved into a paragraph it fits")
        << "short\n" + xs << 2 << QString() << 0 << "w" << 6 << "short\n" + xs << "w";
}

void QwindowTest::preeditsAreJudgedWhereQtLaysThemOut() {
    QFETCH(QString, content);
    QFETCH(int, cursor);
    QFETCH(QString, commit);
    QFETCH(int, start);
    QFETCH(QString, preedit);
    QFETCH(int, selection);
    QFETCH(QString, after);
    QFETCH(QString, preeditShown);
    QPlainTextEdit* text = focusedFormulaTextHolding(content, cursor, cursor);
    QVERIFY(text);

    QList<QInputMethodEvent::Attribute> attributes;
    // The Selection attribute, with length 0, moves the cursor to that start; without it, the
    // preedit stays at the cursor.
    if (selection != std::numeric_limits<int>::min())
        attributes.append({QInputMethodEvent::Selection, selection, 0});
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, start, 0);
    QApplication::sendEvent(text, &event);
    QCOMPARE(text->toPlainText(), after);
    const QList<Shown> shown = preeditsOf(text);
    QCOMPARE(shown.isEmpty() ? QString() : shown.constFirst().text, preeditShown);
    QVERIFY(shown.size() <= 1);
    QVERIFY(laidOutWithinBounds(text, shown));

    // No paragraph locks: the input method withdraws its preedit, and the end of the text is
    // deleted, as ever.
    QInputMethodEvent withdrawn;
    QApplication::sendEvent(text, &withdrawn);
    QVERIFY(preeditsOf(text).isEmpty());
    text->moveCursor(QTextCursor::End);
    const QString before = text->toPlainText();
    QTest::keyClick(text, Qt::Key_Backspace);
    // One backspace at the end must remove exactly one character, showing that no paragraph stayed
    // locked.
    QCOMPARE(text->toPlainText().size(), before.size() - 1);
}

void QwindowTest::randomEditsAreQtsOwnEditJudged_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rounds");
    QTest::newRow("input method") << "input method" << 2500;
    QTest::newRow("keys") << "keys" << 800;
    QTest::newRow("assistive technology") << "assistive technology" << 800;
    QTest::newRow("drops") << "drops" << 800;
}

// Seeded random edits of random paragraphs of long stretches, blanks and combining marks, some
// with a preedit shown, each made by the Formula text and by a text edit of Qt's own. Where
// Qt's own edit keeps every paragraph, as laid out with its preedit, within the bounds, the
// Formula text makes the very same edit; where it does not, the Formula text refuses it with
// the text as it was and, for an input method, goes on composing where that fits. Whatever it
// takes, every paragraph stays within the bounds. Refused by design, where Qt would edit: a
// replacement reaching outside the text, of a negative length, or a commit ending a paragraph
// that reaches into the paragraph before; and a preedit Qt moves to another paragraph is not
// left behind in the old one.
void QwindowTest::randomEditsAreQtsOwnEditJudged() {
    QFETCH(QString, path);
    QFETCH(int, rounds);
    QPlainTextEdit* area = focusedFormulaText();
    QVERIFY(area);
    // The seed is the path's length times 36: 432 for input method, 144 for keys, 720 for
    // assistive technology and 180 for drops. Each path therefore repeats the same rounds on every
    // run.
    QRandomGenerator random(path.size() * 36);
    const auto pick = [&random](int low, int high) {
        // bounded excludes its upper value, hence high + 1: pick(0, 8) returns 0 to 8 inclusive.
        return int(random.bounded(low, high + 1));
    };
    const auto piece = [&]() -> QString {
        // Nine kinds of piece: a run of up to 70 x's, a blank, up to 20 bare marks, an a with up
        // to 20 marks, a newline, z and a newline, a \r\n pair between letters, two words, and the
        // empty string.
        switch (pick(0, 8)) {
        case 0:
            return QString(pick(1, 70), u'x');
        case 1:
            return QStringLiteral(" ");
        case 2:
            return QString(pick(1, 20), QChar(0x0301));
        case 3:
            return u'a' + QString(pick(1, 20), QChar(0x0301));
        case 4:
            return QStringLiteral("\n");
        case 5:
            return QStringLiteral("z\n");
        case 6:
            return QStringLiteral("y\r\nw");
        case 7:
            return QStringLiteral("w w");
        default:
            return QString();
        }
    };
    // own takes each edit as plain Qt does. ownComposing is prepared only after a refused edit, to
    // find what the composition alone would show.
    QPlainTextEdit own;
    QPlainTextEdit ownComposing;
    // Laid out as the Formula text is, so that a place means the same position in both.
    own.setFont(area->font());
    own.setLineWrapMode(area->lineWrapMode());
    own.resize(area->size());
    own.setAttribute(Qt::WA_DontShowOnScreen);
    own.show();
    // The area holds the focus for the key and input method events sent to it below.
    area->activateWindow();
    area->setFocus();
    const vexa::test::Watchdog watchdog("random edits of the Formula text",
                                        std::chrono::seconds(200));
    int compared = 0;
    for (int round = 0; round < rounds; ++round) {
        QString content;
        for (int parts = pick(1, 8); parts > 0; --parts)
            content += piece();
        // length counts each \r\n pair once. The clamp in prepare keeps anchor and position inside
        // the document whatever length it ends up with.
        const int length = int(content.size()) - int(content.count(QStringLiteral("\r\n")));
        const int anchor = pick(0, length);
        const int position = pick(0, length);
        // One round in three starts with a preedit of 1 to 40 p's already composing.
        const QString prior = pick(0, 2) == 0 ? QString(pick(1, 40), u'p') : QString();
        // prepare sets the same content, selection and preedit on either edit, so both start from
        // the same state.
        const auto prepare = [&](QPlainTextEdit* edit) {
            edit->setPlainText(content);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(std::min(anchor, edit->document()->characterCount() - 1));
            cursor.setPosition(std::min(position, edit->document()->characterCount() - 1),
                               QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
            if (!prior.isEmpty()) {
                QInputMethodEvent composing(prior, {});
                QApplication::sendEvent(edit, &composing);
            }
        };
        prepare(area);
        prepare(&own);
        if (!laidOutWithinBounds(&own, preeditsOf(&own)))
            continue; // the start itself is past a bound: nothing to compare from
        // spelled writes a combining mark as an apostrophe and a newline as |, so the failure
        // message shows both plainly.
        const auto spelled = [](const QString& text) {
            QString out;
            for (const QChar c : text)
                out += c == QChar(0x0301) ? QStringLiteral("'")
                       : c == u'\n'       ? QStringLiteral("|")
                                          : QString(c);
            return out;
        };
        // Before any edit the two must already agree, so a mismatch here lies in the preparation
        // and not in the edit.
        QVERIFY2(area->toPlainText() == own.toPlainText() && preeditsOf(area) == preeditsOf(&own),
                 qPrintable(QStringLiteral(
                                "round %1 start \"%2\" [%3,%4] prior %5: \"%6\" %7, Qt's \"%8\" %9")
                                .arg(round)
                                .arg(spelled(content))
                                .arg(anchor)
                                .arg(position)
                                .arg(prior.size())
                                .arg(spelled(area->toPlainText()), describe(preeditsOf(area)),
                                     spelled(own.toPlainText()), describe(preeditsOf(&own)))));
        // own's text, preedits and cursor from before the edit are kept for the refusal check and
        // for working out Qt's handling.
        const QString start = own.toPlainText();
        const QList<Shown> preeditsBefore = preeditsOf(&own);
        const QTextCursor cursor = own.textCursor();
        // preeditBlock is the paragraph that showed the preedit before the edit; it is invalid
        // when none did.
        const QTextBlock preeditBlock =
            preeditsBefore.isEmpty()
                ? QTextBlock()
                : own.document()->findBlockByNumber(preeditsBefore[0].paragraph);

        QString what;
        bool byDesign = false; // refused where Qt would edit
        // composingOnly holds the same preedit and attributes without the commit, for the case
        // where the commit is refused.
        std::optional<QInputMethodEvent> composingOnly;
        if (path == "input method") {
            const QString commit = piece();
            const int from = pick(-8, 8);
            const int replaced = pick(-1, 6);
            const QString preedit = pick(0, 1) ? piece().remove(u'\n').remove(u'\r') : QString();
            QList<QInputMethodEvent::Attribute> attributes;
            if (pick(0, 3) == 0)
                attributes.append({QInputMethodEvent::Selection, pick(-5, 150), pick(-2, 3)});
            QInputMethodEvent event(preedit, attributes);
            event.setCommitString(commit, from, replaced);
            what = QStringLiteral("commit \"%1\" at %2+%3, preedit %4 chars%5")
                       .arg(commit.size() > 12 ? QString::number(commit.size()) + " chars" : commit)
                       .arg(from)
                       .arg(replaced)
                       .arg(preedit.size())
                       .arg(attributes.isEmpty() ? QString()
                                                 : QStringLiteral(", selection at %1+%2")
                                                       .arg(attributes[0].start)
                                                       .arg(attributes[0].length));
            // takesSelection holds when Qt's edit removes the selection first: on a commit, on a
            // positive replacement length, or on a change of preedit. The replacement is then
            // counted from the selection's start, in the text less the selection.
            const bool takesSelection = !commit.isEmpty() || replaced > 0 ||
                                        preedit != cursor.block().layout()->preeditAreaText();
            const bool replaces = !commit.isEmpty() || replaced != 0;
            const int at = takesSelection ? cursor.selectionStart() : cursor.position();
            const int rest = int(start.size()) -
                             (takesSelection ? cursor.selectionEnd() - cursor.selectionStart() : 0);
            // For "abc" with the cursor at 3, no selection and from -8, first is -5 and lies
            // outside, so any commit or replacement is refused by design. from 0 with replaced 1
            // gives 3 + 1 > 3, also outside.
            const int first = at + from;
            const bool inside = first >= 0 && replaced >= 0 && first + replaced <= rest;
            // reachesBack is a commit ending in a newline that starts before the cursor's
            // paragraph, which the Formula text refuses though Qt would take it.
            const bool reachesBack =
                commit.endsWith(u'\n') && first < own.document()->findBlock(at).position();
            // An event that commits nothing and replaces nothing only changes the preedit, so it
            // is never refused by design.
            byDesign = replaces && (!inside || reachesBack);
            composingOnly.emplace(preedit, attributes);
            // The same event object goes first to own and then to the area.
            QApplication::sendEvent(&own, &event);
            QApplication::sendEvent(area, &event);
        } else if (path == "keys") {
            const QList<QKeySequence::StandardKey> keys = {QKeySequence::Delete,
                                                           QKeySequence::Backspace,
                                                           QKeySequence::InsertParagraphSeparator,
                                                           QKeySequence::InsertLineSeparator,
                                                           QKeySequence::Cut,
                                                           QKeySequence::DeleteEndOfLine};
            // which runs from 0 to 8: 0 to 5 pick a standard key, and 6 to 8 type z, a blank or a
            // combining mark.
            const int which = pick(0, int(keys.size()) + 2);
            if (which < keys.size()) {
                what = QKeySequence(keys[which]).toString();
                QTest::keySequence(&own, keys[which]);
                QTest::keySequence(area, keys[which]);
            } else {
                const QString typed =
                    QStringList{"z", " ", QString(QChar(0x0301))}[which - keys.size()];
                what = QStringLiteral("typed \"%1\"").arg(typed);
                QTest::sendKeyEvent(QTest::Click, &own, Qt::Key_unknown, typed, {});
                QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, typed, {});
            }
        } else if (path == "drops") {
            // Dropped on the same place of two text edits of the same size and font.
            QTextCursor place(area->document());
            place.setPosition(pick(0, area->document()->characterCount() - 1));
            const QPoint at = area->cursorRect(place).center();
            // Rounds where the point reads as different positions in the two edits are skipped,
            // because the two drops would not match.
            if (area->cursorForPosition(at).position() != own.cursorForPosition(at).position())
                continue;
            QMimeData data;
            data.setText(piece());
            if (!data.hasText())
                continue;
            what = QStringLiteral("drop of %1 chars at %2")
                       .arg(data.text().size())
                       .arg(area->cursorForPosition(at).position());
            // Enter, move and drop go in that order to each viewport, with the same data, which
            // this stack object keeps owning.
            for (QPlainTextEdit* edit : {area, &own}) {
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(edit->viewport(), &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(edit->viewport(), &move);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(edit->viewport(), &drop);
            }
        } else {
            // from and to may lie up to two outside the text on either side, and in either order.
            const int from = pick(-2, length + 2);
            const int to = pick(-2, length + 2);
            const QString text = piece();
            what = QStringLiteral("replace %1..%2 by %3 chars").arg(from).arg(to).arg(text.size());
            QAccessible::queryAccessibleInterface(area)->editableTextInterface()->replaceText(
                from, to, text);
            // own clamps both ends to 0..end and from to at most to. For "abc", from -2 and to 5
            // replace 0..3, the whole text, while from 3 and to 1 become an insertion at 1.
            const int end = own.document()->characterCount() - 1;
            QTextCursor replaced(own.document());
            replaced.setPosition(std::clamp(to, 0, end));
            replaced.setPosition(std::clamp(std::clamp(from, 0, end), 0, std::clamp(to, 0, end)),
                                 QTextCursor::KeepAnchor);
            replaced.insertText(text);
        }

        // Qt leaves a preedit it moved to another paragraph in the old one as well.
        QList<Shown> qtShows = preeditsOf(&own);
        const QList<Shown> shows = preeditsOf(area);
        const auto leftBehind = [&](const Shown& shown) {
            return preeditBlock.isValid() && shown.paragraph == preeditBlock.blockNumber() &&
                   shown.at == preeditsBefore[0].at && shown.text == preeditsBefore[0].text;
        };
        // Qt's stale copy is dropped only when the two lists differ, so a matching preedit that
        // the area also shows is never removed.
        if (shows != qtShows)
            qtShows.removeIf(leftBehind);
        const QString state =
            QStringLiteral("round %1, \"%2\" [%3, %4] preedit %5: %6")
                .arg(round)
                .arg(start.size() > 40 ? QString::number(start.size()) + " chars" : start)
                .arg(anchor)
                .arg(position)
                .arg(prior.size())
                .arg(what);
        ++compared;
        // Whatever the edit did, every paragraph of the area must fit both with and without its
        // preedits.
        QVERIFY2(laidOutWithinBounds(area, shows), qPrintable(state));
        // An edit that Qt keeps within the bounds, and that is not refused by design, must give
        // the same text and the same preedits.
        if (!byDesign && laidOutWithinBounds(&own, qtShows)) {
            QVERIFY2(area->toPlainText() == own.toPlainText(),
                     qPrintable(state + ": a fitting edit refused or changed"));
            QVERIFY2(shows == qtShows,
                     qPrintable(QStringLiteral("%1: preedits %2, Qt's %3")
                                    .arg(state, describe(shows), describe(qtShows))));
            continue;
        }
        // Refused: only the composition goes on, where it fits.
        if (composingOnly) {
            prepare(&ownComposing);
            QApplication::sendEvent(&ownComposing, &*composingOnly);
            QList<Shown> composed = preeditsOf(&ownComposing);
            if (shows != composed)
                composed.removeIf(leftBehind);
            if (laidOutWithinBounds(&ownComposing, composed)) {
                QVERIFY2(area->toPlainText() == ownComposing.toPlainText() && shows == composed,
                         qPrintable(QStringLiteral("%1: the composition did not go on: \"%2\" %3, "
                                                   "Qt's \"%4\" %5")
                                        .arg(state, area->toPlainText(), describe(shows),
                                             ownComposing.toPlainText(), describe(composed))));
                continue;
            }
        }
        // Otherwise the refusal must leave the text exactly as it was before the edit.
        QVERIFY2(area->toPlainText() == start, qPrintable(state + ": an edit past a bound taken"));
    }
    // Rounds that start past a bound, or whose drop place the two edits read apart, are skipped.
    QVERIFY2(compared > rounds * 3 / 4,
             qPrintable(QStringLiteral("%1 of %2 rounds compared").arg(compared).arg(rounds)));
}

void QwindowTest::everyWordKeyFollowsOneWordRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("after");

    // In "see formula." the words start at 0 and 4, and "formula." runs with its full stop to the
    // end at 12.
    const QString text = QStringLiteral("see formula.");
    QTest::newRow("back a word from the end")
        << text << 12 << QKeySequence::MoveToPreviousWord << 4 << 4 << text;
    QTest::newRow("on a word to the end")
        << text << 4 << QKeySequence::MoveToNextWord << 12 << 12 << text;
    QTest::newRow("on a word from the start")
        << text << 0 << QKeySequence::MoveToNextWord << 4 << 4 << text;
    QTest::newRow("selecting back a word")
        << text << 12 << QKeySequence::SelectPreviousWord << 12 << 4 << text;
    QTest::newRow("selecting on a word")
        << text << 0 << QKeySequence::SelectNextWord << 0 << 4 << text;
    // Deleting back from 12 removes "formula." down to 4. Deleting onward from 0 removes "see "
    // with its blank, leaving "formula.".
    QTest::newRow("deleting back a word")
        << text << 12 << QKeySequence::DeleteStartOfWord << 4 << 4 << "see ";
    QTest::newRow("deleting on a word")
        << text << 0 << QKeySequence::DeleteEndOfWord << 0 << 0 << "formula.";
    // From 4, the start of "two", deleting back a word removes "one" and the break together.
    QTest::newRow("deleting back across a paragraph break")
        << "one\ntwo" << 4 << QKeySequence::DeleteStartOfWord << 0 << 0 << "two";
}

// Moves, selections and deletions by word agree: a word is a run between blanks with the blanks
// after it, as a screen reader reads it here, so "formula." is one word.
void QwindowTest::everyWordKeyFollowsOneWordRule() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, after);
    QPlainTextEdit* area = focusedFormulaTextHolding(text, from, from);
    QVERIFY(area);

    // The key's standard binding is sent, then the anchor and position of the resulting cursor are
    // checked, which shows which end of a selection moved.
    QTest::keySequence(area, key);
    QCOMPARE(area->toPlainText(), after);
    QCOMPARE(area->textCursor().anchor(), anchor);
    QCOMPARE(area->textCursor().position(), position);
}

// The context menu's Cut is judged when it is chosen, on the text as it then reads: assistive
// technology may have edited it while the menu was open.
void QwindowTest::contextMenuJudgesItsEditWhenChosen() {
    using vexa::toolkit::TextArea;
    QPlainTextEdit* area = focusedFormulaText();
    QVERIFY(area);
    // Two halves of MaxUnbroken / 2 x's sit around one blank, and the blank is selected, so Cut
    // would join the halves.
    const QString stretch(TextArea::MaxUnbroken / 2, u'x');
    area->setPlainText(stretch + u' ' + stretch);
    QTextCursor blank = area->textCursor();
    blank.setPosition(int(stretch.size()));
    blank.setPosition(int(stretch.size()) + 1, QTextCursor::KeepAnchor);
    area->setTextCursor(blank);

    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QApplication::sendEvent(area->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* cut = nullptr;
    // The last action titled "Cu&t" is kept, and cut stays null if none has that text.
    for (QAction* each : menu->actions())
        cut = each->text() == "Cu&t" ? each : cut;
    QVERIFY(cut && cut->isEnabled()); // the two halves together fit as the menu opens
    // Two x's inserted at 0 while the menu is open mean that cutting the blank would now join 2 ×
    // (MaxUnbroken / 2) + 2 characters, so the Cut is refused when chosen.
    QAccessible::queryAccessibleInterface(area)->editableTextInterface()->insertText(0, "xx");
    const QString grown = area->toPlainText();
    cut->trigger();
    // Closing the menu keeps its popup from outliving the test.
    menu->close();
    QCOMPARE(area->toPlainText(), grown);
}

VEXA_TEST_MAIN(QwindowTest)
#include "tst_qwindow.moc"
