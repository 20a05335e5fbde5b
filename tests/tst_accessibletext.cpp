#include "VexaTest.h"
#include "toolkit/AccessibleText.h"
#include "windows/Qwindow.h"

#include <QAccessible>
#include <QLineEdit>
#include <QValidator>
#include <array>
#include <limits>

using vexa::ControlWnd;

// Every text the program shows, read the way a screen reader reads it: by characters, words,
// sentences, lines and paragraphs at every offset, with the caret, the selection and where each
// character is drawn. A query that never returns makes this program time out.
class AccessibleTextTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void everyPieceAtEveryOffsetLiesInTheText_data();
    void everyPieceAtEveryOffsetLiesInTheText();
    void aNumberIsOneWordAndTheFieldOneLine_data();
    void aNumberIsOneWordAndTheFieldOneLine();
    void formulaTextReadsByItsLinesAndWords();
    void caretAndSelectionAreTheField_data();
    void caretAndSelectionAreTheField();
    void characterRectanglesAreWhereTheCharactersAreDrawn_data();
    void characterRectanglesAreWhereTheCharactersAreDrawn();
    void focusIsReportedBeforeAnyCaretMove_data();
    void focusIsReportedBeforeAnyCaretMove();
    void editsOfAssistiveTechnologyFollowTheFieldsRules();
    void editsOfAssistiveTechnologyKeepTheFormulaTextBounded();
    void oddOffsetsAreClampedIntoTheText_data();
    void oddOffsetsAreClampedIntoTheText();
    void rangeRectCoversTheCharactersOfItsLines_data();
    void rangeRectCoversTheCharactersOfItsLines();
    void rangeRectOfTheWholeLargestFormulaTextReturns();
};

namespace {

const QList<QAccessible::TextBoundaryType> Boundaries = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

struct Piece {
    QString text;
    int start = -1;
    int end = -1;
};

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*,
                                                    int*) const;

Piece ask(const QAccessibleTextInterface* reader, Query query, int offset,
          QAccessible::TextBoundaryType boundary) {
    Piece piece;
    piece.text = (reader->*query)(offset, boundary, &piece.start, &piece.end);
    return piece;
}

QString describe(const char* query, int offset, QAccessible::TextBoundaryType boundary,
                 const Piece& piece) {
    return QStringLiteral("%1(%2, boundary %3) = \"%4\" [%5, %6)")
        .arg(QLatin1String(query))
        .arg(offset)
        .arg(int(boundary))
        .arg(piece.text)
        .arg(piece.start)
        .arg(piece.end);
}

// The first thing wrong in what `reader` answers about `text` at every offset, or nothing:
// every piece lies inside the text and is the text between its ends; the piece at an offset
// holds it (at the end, an empty piece there or the last one); the pieces before and after
// are its neighbours; the attribute run holds the offset.
QString firstFault(const QAccessibleTextInterface* reader, const QString& text) {
    const int count = static_cast<int>(text.size());
    if (reader->characterCount() != count)
        return QStringLiteral("characterCount() = %1").arg(reader->characterCount());
    for (int offset = 0; offset <= count; ++offset) {
        // Every question first, then the answers: a question that never returns must not hide
        // behind a wrong answer to an earlier one.
        QList<std::array<Piece, 3>> answers;
        for (const QAccessible::TextBoundaryType boundary : Boundaries) {
            answers.append(
                {ask(reader, &QAccessibleTextInterface::textAtOffset, offset, boundary),
                 ask(reader, &QAccessibleTextInterface::textBeforeOffset, offset, boundary),
                 ask(reader, &QAccessibleTextInterface::textAfterOffset, offset, boundary)});
        }
        for (qsizetype i = 0; i < Boundaries.size(); ++i) {
            const QAccessible::TextBoundaryType boundary = Boundaries.at(i);
            const auto& [at, before, after] = answers.at(i);
            for (const auto& [query, piece] : {std::pair{"textAtOffset", at},
                                               {"textBeforeOffset", before},
                                               {"textAfterOffset", after}}) {
                if (piece.start < 0 || piece.start > piece.end || piece.end > count ||
                    piece.text != text.mid(piece.start, piece.end - piece.start))
                    return describe(query, offset, boundary, piece);
            }
            const bool holds =
                at.start <= offset && (offset < at.end || (offset == count && at.end == count));
            if (!holds || (offset < count && at.start == at.end))
                return describe("textAtOffset", offset, boundary, at);
            if (before.end != (at.start > 0 ? at.start : 0) ||
                (at.start > 0) == (before.start == before.end))
                return describe("textBeforeOffset", offset, boundary, before);
            if (after.start != (at.end < count ? at.end : count) ||
                (at.end < count) == (after.start == after.end))
                return describe("textAfterOffset", offset, boundary, after);
        }
        int runStart = -1;
        int runEnd = -1;
        reader->attributes(offset, &runStart, &runEnd);
        if (runStart > offset || runEnd < offset || (offset < count && runEnd == offset))
            return QStringLiteral("attributes(%1) run [%2, %3)")
                .arg(offset)
                .arg(runStart)
                .arg(runEnd);
    }
    return QString();
}

constexpr int Least = std::numeric_limits<int>::min();
constexpr int Most = std::numeric_limits<int>::max();

// Offsets and lengths as any client may send them: past both ends, at the ends of int, and
// where one more step overflows.
QList<int> oddOffsets(int count) {
    return {Least,     Least + 1, -100000,   -2,        -1,       0,   1,
            count - 1, count,     count + 1, 300000000, Most - 1, Most};
}

struct Range {
    int start;
    int end;
};

// A range as an edit takes it: its end into the text, its start no further than its end.
Range clampedRange(int start, int end, int count) {
    const int last = std::clamp(end, 0, count);
    return {std::clamp(start, 0, last), last};
}

QAccessibleTextInterface* readerOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->textInterface() : nullptr;
}

// The widget a row names, with the text a row gives it (an empty `text` keeps its own).
QWidget* shown(const QString& name, const QString& text) {
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QWidget* widget = calculator->content()->findChild<QLineEdit*>(name);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        if (!text.isNull()) {
            field->show();
            field->setText(text);
            // Where a line edit draws its text is settled when it paints, as it does before
            // anybody can read it.
            field->repaint();
        }
        return field;
    }
    calculator->QBtn_MouseDown();
    vexa::Qwindow* formula = vexa::instance::Qwindow();
    if (!QTest::qWaitForWindowExposed(formula))
        qWarning("the Formula window was not shown");
    return formula->StaticText1();
}

void addTextRows(bool withFormula) {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // null: the text the program gives it
    for (const char* field : {"AFld", "BFld"}) {
        for (const char* text : {"", ".86", ".0001", ".587"})
            QTest::addRow("%s \"%s\"", field, text) << field << QString::fromLatin1(text);
    }
    for (const char* result : {".587", "1.000", ".0001"})
        QTest::addRow("DiffFld \"%s\"", result) << "DiffFld" << QString::fromLatin1(result);
    for (const char* caption : {"TextField1", "TextField2", "MaxFld"})
        QTest::newRow(caption) << caption << QString();
    if (withFormula)
        QTest::newRow("Formula text") << "StaticText1" << QString();
}

// One text of each way of drawing: a centred field, the centred result, a caption drawn from the
// left, and the Formula text.
void addDrawnTextRows() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // null: the text the program gives it
    QTest::newRow("AFld, centred") << "AFld" << QStringLiteral(".0001");
    QTest::newRow("DiffFld, centred") << "DiffFld" << QStringLiteral("1.000");
    QTest::newRow("TextField1, left") << "TextField1" << QString();
    QTest::newRow("Formula text") << "StaticText1" << QString();
}

QString plainText(QWidget* widget) {
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return field->text();
    return static_cast<vexa::toolkit::TextArea*>(widget)->toPlainText();
}

// What assistive technology hears of a field, in the order Qt tells it: a caret move with each
// move of the cursor that leaves no selection, and the focus once the field has taken it.
class Reports : public QObject {
public:
    explicit Reports(QLineEdit* field) {
        connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] {
            if (!field->hasSelectedText())
                heard_ << QStringLiteral("caret");
        });
        connect(qApp, &QApplication::focusChanged, this, [this, field](QWidget*, QWidget* now) {
            if (now == field)
                heard_ << QStringLiteral("focus");
        });
    }
    const QStringList& heard() const { return heard_; }

private:
    QStringList heard_;
};

} // namespace

void AccessibleTextTest::cleanup() {
    vexa::test::destroyAllWindows();
}

void AccessibleTextTest::everyPieceAtEveryOffsetLiesInTheText_data() {
    addTextRows(true);
}

void AccessibleTextTest::everyPieceAtEveryOffsetLiesInTheText() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleTextInterface* reader = readerOf(widget);
    QVERIFY(reader);
    const QString all = plainText(widget);
    QVERIFY(!text.isNull() || !all.isEmpty());
    QCOMPARE(reader->text(0, reader->characterCount()), all);
    const QString fault = firstFault(reader, all);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void AccessibleTextTest::aNumberIsOneWordAndTheFieldOneLine_data() {
    addTextRows(false);
}

void AccessibleTextTest::aNumberIsOneWordAndTheFieldOneLine() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleTextInterface* reader = readerOf(widget);
    QVERIFY(reader);
    const QString all = plainText(widget);
    const int count = static_cast<int>(all.size());
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        // A number is read whole, also at its end and at its leading point.
        if (!all.contains(u' '))
            QCOMPARE(reader->textAtOffset(offset, QAccessible::WordBoundary, &start, &end), all);
        // The line a reader speaks is the whole field, wherever the caret stands.
        QCOMPARE(reader->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), all);
        QCOMPARE(start, 0);
        QCOMPARE(end, count);
        // So is the run of attributes, by which readers cut the line into pieces to speak.
        reader->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, count);
    }
}

void AccessibleTextTest::formulaTextReadsByItsLinesAndWords() {
    QWidget* widget = shown("StaticText1", QString());
    QAccessibleTextInterface* reader = readerOf(widget);
    QVERIFY(reader);
    const QString all = plainText(widget);
    const int count = static_cast<int>(all.size());
    int start = -1;
    int end = -1;
    QCOMPARE(reader->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("Score "));
    // At the end, where Ctrl+End leaves the caret: the last word, and the last line.
    QCOMPARE(reader->textAtOffset(count, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("misuse."));
    const QString lastLine = reader->textAtOffset(count, QAccessible::LineBoundary, &start, &end);
    QVERIFY(lastLine.endsWith(QStringLiteral("misuse.")));
    QVERIFY(!lastLine.contains(u'\n'));
    // The lines are the lines on screen: the first paragraph is wrapped into several, each
    // ending where the next starts, and the last of them ends with the paragraph's break.
    int paragraphStart = -1;
    int paragraphEnd = -1;
    reader->textAtOffset(0, QAccessible::ParagraphBoundary, &paragraphStart, &paragraphEnd);
    QVERIFY(all.at(paragraphEnd - 1) == u'\n');
    int lines = 0;
    for (int offset = 0; offset < paragraphEnd; offset = end, ++lines) {
        reader->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, offset);
        QVERIFY(end > start);
        QVERIFY(!all.mid(start, end - start - 1).contains(u'\n'));
    }
    QCOMPARE(end, paragraphEnd);
    QVERIFY2(lines > 1, "the first paragraph fits one line: the test shows no wrapping");
}

void AccessibleTextTest::caretAndSelectionAreTheField_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("AFld") << "AFld"
                          << ".0001";
    QTest::newRow("DiffFld") << "DiffFld"
                             << "1.000";
    QTest::newRow("Formula text") << "StaticText1" << QString();
}

void AccessibleTextTest::caretAndSelectionAreTheField() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleTextInterface* reader = readerOf(widget);
    QVERIFY(reader);
    auto* field = qobject_cast<QLineEdit*>(widget);
    auto* area = qobject_cast<vexa::toolkit::TextArea*>(widget);
    const auto caret = [&] {
        return field ? field->cursorPosition() : area->textCursor().position();
    };
    const auto selected = [&] {
        return field ? field->selectedText() : area->textCursor().selectedText();
    };
    for (int offset = 0; offset <= reader->characterCount(); offset += 2) {
        reader->setCursorPosition(offset);
        QCOMPARE(caret(), offset);
        QCOMPARE(reader->cursorPosition(), offset);
        QCOMPARE(reader->selectionCount(), 0);
    }
    reader->setSelection(0, 1, 4);
    QCOMPARE(selected(), plainText(widget).mid(1, 3));
    QCOMPARE(reader->selectionCount(), 1);
    int start = -1;
    int end = -1;
    reader->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 4);
    reader->removeSelection(0);
    QCOMPARE(selected(), QString());
    QCOMPARE(reader->selectionCount(), 0);
}

void AccessibleTextTest::characterRectanglesAreWhereTheCharactersAreDrawn_data() {
    addDrawnTextRows();
}

void AccessibleTextTest::characterRectanglesAreWhereTheCharactersAreDrawn() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleTextInterface* reader = readerOf(widget);
    QVERIFY(reader);
    const QString all = plainText(widget);
    const QRect onScreen(widget->mapToGlobal(QPoint()), widget->size());
    // The first line's characters: each lies in the widget, after the one before it, and a
    // point just inside its left edge stands for the position before it, one just inside its
    // right edge for the position after it (a narrow "i" or "l" leaves no room to tell).
    int previousRight = onScreen.left();
    for (int offset = 0; offset < std::min<int>(all.size(), 40); ++offset) {
        const QRect box = reader->characterRect(offset);
        QVERIFY2(box.left() >= onScreen.left() && box.right() <= onScreen.right() &&
                     onScreen.contains(box.center()),
                 qPrintable(QString::number(offset)));
        // The middle is found to the pixel and the advance rounded to one: neighbours may
        // overlap by that much (2 px with Windows' hinting of the bold captions), no more.
        QVERIFY2(box.left() >= previousRight - 2, qPrintable(QString::number(offset)));
        previousRight = box.left() + box.width();
        if (box.width() < 6)
            continue;
        const int middle = box.top() + box.height() / 2;
        QCOMPARE(reader->offsetAtPoint({box.left() + 1, middle}), offset);
        QCOMPARE(reader->offsetAtPoint({box.left() + box.width() - 2, middle}), offset + 1);
    }
    QCOMPARE(reader->characterRect(static_cast<int>(all.size())), QRect());
}

void AccessibleTextTest::focusIsReportedBeforeAnyCaretMove_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("focused"); // the field that takes the focus
    QTest::newRow("first Tab into the empty B") << "Tab"
                                                << "BFld";
    QTest::newRow("Shift+Tab back into A holding .86") << "Backtab"
                                                       << "AFld";
    QTest::newRow("Clear from B") << "Clear"
                                  << "AFld";
}

void AccessibleTextTest::focusIsReportedBeforeAnyCaretMove() {
    QFETCH(QString, step);
    QFETCH(QString, focused);
    // A screen reader takes a caret move in a field that has the focus by the time it looks for
    // the focus itself, and then does not say which field it is in.
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QTest::keyClicks(calculator->AFld(), ".86");
    if (step != "Tab")
        QTest::keyClick(calculator->AFld(), Qt::Key_Tab);
    auto* target = calculator->content()->findChild<QLineEdit*>(focused);
    const Reports reports(target);
    if (step == "Clear")
        calculator->ClearBtn()->click();
    else
        QTest::keyClick(QApplication::focusWidget(), step == "Tab" ? Qt::Key_Tab : Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(!reports.heard().isEmpty());
    QCOMPARE(reports.heard().constFirst(), QStringLiteral("focus"));
}

void AccessibleTextTest::editsOfAssistiveTechnologyFollowTheFieldsRules() {
    ControlWnd* calculator = vexa::test::calculatorAfterSplash();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(calculator->AFld());
    a->editableTextInterface()->insertText(0, QStringLiteral("0,86"));
    QCOMPARE(calculator->AFld()->text(), QStringLiteral(".86")); // as if typed
    a->editableTextInterface()->insertText(3, QStringLiteral("x"));
    QCOMPARE(calculator->AFld()->text(), QStringLiteral(".86")); // refused
    a->setText(QAccessible::Value, QStringLiteral(".4"));
    QCOMPARE(calculator->AFld()->text(), QStringLiteral(".4"));
    // The result is the program's to write, and a caption reads as no field at all.
    QLineEdit* result = calculator->DiffFld();
    result->setText(QStringLiteral(".587"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(result);
    reader->editableTextInterface()->replaceText(0, 1, QStringLiteral("9"));
    reader->setText(QAccessible::Value, QStringLiteral(".9"));
    QCOMPARE(result->text(), QStringLiteral(".587"));
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(calculator->TextField1());
    QVERIFY(!caption->state().editable);
    QVERIFY(caption->textInterface());
    // It answers edits all the same, and refuses them: without the answer, Qt's bridge edited a
    // copy of the text itself, past its ends.
    QVERIFY(caption->editableTextInterface());
    caption->editableTextInterface()->deleteText(0, 5);
    caption->editableTextInterface()->insertText(1, QStringLiteral("x"));
    QCOMPARE(calculator->TextField1()->text(), QStringLiteral("Reliability of Test A"));
}

void AccessibleTextTest::editsOfAssistiveTechnologyKeepTheFormulaTextBounded() {
    vexa::test::calculatorAfterSplash()->QBtn_MouseDown();
    vexa::toolkit::TextArea* area = vexa::instance::Qwindow()->StaticText1();
    const QString before = area->toPlainText();
    QAccessibleEditableTextInterface* editor =
        QAccessible::queryAccessibleInterface(area)->editableTextInterface();
    QVERIFY(editor);
    // One stretch with no chance to break a line, past the bound: refused, nothing changes.
    editor->insertText(0, QString(vexa::toolkit::TextArea::MaxUnbroken + 1, u'x'));
    QCOMPARE(area->toPlainText(), before);
    editor->replaceText(0, 5, QStringLiteral("A score"));
    QCOMPARE(area->toPlainText(), QStringLiteral("A score") + before.mid(5));
}

void AccessibleTextTest::oddOffsetsAreClampedIntoTheText_data() {
    addTextRows(true);
}

void AccessibleTextTest::oddOffsetsAreClampedIntoTheText() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* reader = accessible->textInterface();
    QAccessibleEditableTextInterface* editor = accessible->editableTextInterface();
    QVERIFY(reader);
    QVERIFY2(editor, "every text answers edits, if only to refuse them");
    auto* field = qobject_cast<QLineEdit*>(widget);
    auto* area = qobject_cast<vexa::toolkit::TextArea*>(widget);
    const bool readOnly = field ? field->isReadOnly() : area->isReadOnly();
    const QString before = plainText(widget);
    const int count = static_cast<int>(before.size());
    const auto restore = [&] {
        if (field)
            field->setText(before);
        else
            area->setPlainText(before);
    };
    // What an edit of the clamped range gives: a read-only text keeps its own, a field only
    // takes what its validator takes whole, the Formula text the edit exactly as sent.
    const auto edited = [&](Range range, const QString& inserted) {
        QString after = before;
        after.replace(range.start, range.end - range.start, inserted);
        if (readOnly)
            return before;
        int position = 0;
        if (field && field->validator() &&
            field->validator()->validate(after, position) != QValidator::Acceptable)
            return before;
        return after;
    };
    const vexa::test::Watchdog watchdog(QStringLiteral("odd offsets in %1").arg(name));
    for (const int start : oddOffsets(count)) {
        const QString at = QStringLiteral("offset %1").arg(start);
        const int clamped = std::clamp(start, 0, count);
        reader->setCursorPosition(start);
        QVERIFY2(reader->cursorPosition() == clamped, qPrintable(at));
        QVERIFY2((start >= 0 && start < count) || reader->characterRect(start).isNull(),
                 qPrintable(at));
        for (const auto query :
             {&QAccessibleTextInterface::textAtOffset, &QAccessibleTextInterface::textBeforeOffset,
              &QAccessibleTextInterface::textAfterOffset}) {
            for (const QAccessible::TextBoundaryType boundary : Boundaries) {
                const Piece piece = ask(reader, query, start, boundary);
                QVERIFY2(piece.start >= 0 && piece.start <= piece.end && piece.end <= count &&
                             piece.text == before.mid(piece.start, piece.end - piece.start),
                         qPrintable(describe("a query", start, boundary, piece)));
            }
        }
        const int found = reader->offsetAtPoint({start, start});
        QVERIFY2(found >= -1 && found <= count, qPrintable(at));

        editor->insertText(start, QStringLiteral("5"));
        QVERIFY2(plainText(widget) == edited({clamped, clamped}, QStringLiteral("5")),
                 qPrintable(at));
        restore();
        for (const int end : oddOffsets(count)) {
            const QString between = QStringLiteral("from %1 to %2").arg(start).arg(end);
            const Range range = clampedRange(start, end, count);
            // A negative end reads to the end, as AT-SPI's -1 does.
            const Range read = clampedRange(start, end < 0 ? count : end, count);
            QCOMPARE(reader->text(start, end), before.mid(read.start, read.end - read.start));

            for (const bool added : {false, true}) {
                if (added)
                    reader->addSelection(start, end);
                else
                    reader->setSelection(0, start, end);
                int selectionStart = -1;
                int selectionEnd = -1;
                reader->selection(0, &selectionStart, &selectionEnd);
                const int anchor = std::clamp(start, 0, count);
                const int caret = std::clamp(end, 0, count);
                QVERIFY2(reader->cursorPosition() == caret, qPrintable(between));
                if (anchor != caret) {
                    QVERIFY2(selectionStart == std::min(anchor, caret) &&
                                 selectionEnd == std::max(anchor, caret),
                             qPrintable(between));
                }
                reader->removeSelection(0);
            }
            reader->scrollToSubstring(start, end);
            QVERIFY2(reader->cursorPosition() >= 0 && reader->cursorPosition() <= count,
                     qPrintable(between));

            editor->deleteText(start, end);
            QVERIFY2(plainText(widget) == edited(range, QString()), qPrintable(between));
            restore();
            editor->replaceText(start, end, QStringLiteral("9"));
            QVERIFY2(plainText(widget) == edited(range, QStringLiteral("9")), qPrintable(between));
            restore();
        }
    }
}

void AccessibleTextTest::rangeRectCoversTheCharactersOfItsLines_data() {
    addDrawnTextRows();
}

void AccessibleTextTest::rangeRectCoversTheCharactersOfItsLines() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QWidget* widget = shown(name, text);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* reader = accessible->textInterface();
    QVERIFY(reader);
    const int count = reader->characterCount();
    QVERIFY(count > 3);
    using vexa::toolkit::rangeRect;
    const vexa::test::Watchdog watchdog(QStringLiteral("the extents of ranges of %1").arg(name));
    // The whole: every character on screen lies in it.
    const QRect whole = rangeRect(accessible, 0, count);
    const QRect onScreen(widget->mapToGlobal(QPoint()), widget->size());
    for (int offset = 0; offset < count; ++offset) {
        const QRect character = reader->characterRect(offset);
        if (onScreen.contains(character))
            QVERIFY2(whole.contains(character), qPrintable(QString::number(offset)));
    }
    QVERIFY(whole.isValid());
    // One character is where it is drawn; a piece of one line spans its first to its last.
    QCOMPARE(rangeRect(accessible, 1, 2), reader->characterRect(1));
    QCOMPARE(rangeRect(accessible, 0, 3),
             reader->characterRect(0) | reader->characterRect(1) | reader->characterRect(2));
    // Ranges past the ends are cut to the text; ranges with no character in it have no place.
    QCOMPARE(rangeRect(accessible, Least, Most), whole);
    QCOMPARE(rangeRect(accessible, -100000, 3), rangeRect(accessible, 0, 3));
    for (const auto& [start, end] :
         {std::pair{2, 2}, {3, 1}, {count, Most}, {Least, 0}, {Most - 1, Most}, {Least, Least + 1}})
        QVERIFY2(rangeRect(accessible, start, end).isNull(),
                 qPrintable(QStringLiteral("from %1 to %2").arg(start).arg(end)));
}

void AccessibleTextTest::rangeRectOfTheWholeLargestFormulaTextReturns() {
    // A text at the bounds: as many characters and lines as the Formula text holds.
    vexa::test::calculatorAfterSplash()->QBtn_MouseDown();
    vexa::toolkit::TextArea* area = vexa::instance::Qwindow()->StaticText1();
    QVERIFY(QTest::qWaitForWindowExposed(area->window()));
    const QString line = QStringLiteral("Seven w\n");
    const auto lines = vexa::toolkit::TextArea::MaxCharacters / line.size();
    QVERIFY(lines <= vexa::toolkit::TextArea::MaxLines);
    area->setPlainText(line.repeated(lines));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
    QAccessibleTextInterface* reader = accessible->textInterface();
    const int count = reader->characterCount();
    const vexa::test::Watchdog watchdog(
        QStringLiteral("the extents of the whole largest Formula text"));
    const QRect whole = vexa::toolkit::rangeRect(accessible, Least, Most);
    QVERIFY(whole.contains(reader->characterRect(0)));
    QVERIFY(whole.contains(reader->characterRect(count - 2)));
    QVERIFY(whole.height() > area->height());
}

VEXA_TEST_MAIN(AccessibleTextTest)
#include "tst_accessibletext.moc"
