#include "calculator/ReliabilityInput.h"

#include <QLineEdit>
#include <QList>
#include <QStringView>

namespace vexa {
namespace {

constexpr qsizetype MaxDecimals = 4;

// The character that starts at `at`, both halves of a surrogate pair together.
char32_t characterAt(QStringView text, qsizetype at, qsizetype* length) {
    const QChar first = text.at(at);
    if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(first, text.at(at + 1));
    }
    *length = 1;
    return first.unicode();
}

// What an edit from one text to the other brought, and where: in place of the selection where the
// texts agree around it (typing, a commit or a paste over it), else the stretch where they differ.
QStringView brought(QStringView from, QStringView to, qsizetype selectionStart,
                    qsizetype selectionEnd, qsizetype* at) {
    const QStringView head = from.first(selectionStart);
    const QStringView tail = from.sliced(selectionEnd);
    if (to.size() >= head.size() + tail.size() && to.startsWith(head) && to.endsWith(tail)) {
        *at = selectionStart;
        return to.sliced(head.size(), to.size() - head.size() - tail.size());
    }
    qsizetype start = 0;
    const qsizetype shorter = std::min(from.size(), to.size());
    while (start < shorter && from.at(start) == to.at(start))
        ++start;
    // Never between the halves of a pair: the edit replaced the whole character.
    if (start > 0 && start < to.size() && to.at(start).isLowSurrogate())
        --start;
    qsizetype end = 0; // characters kept at the end
    while (end < shorter - start && from.at(from.size() - 1 - end) == to.at(to.size() - 1 - end))
        ++end;
    if (end > 0 && to.size() - end > start && to.at(to.size() - end).isLowSurrogate())
        --end;
    *at = start;
    return to.sliced(start, to.size() - end - start);
}

// Whether a text is the stuff a number is entered with: digits and points only.
bool entersNumber(QStringView text) {
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0, length = 0; i < text.size(); i += length) {
        const char32_t c = characterAt(text, i, &length);
        if (!QChar::isDigit(c) && !ReliabilityInput::isDecimalSeparator(c))
            return false;
    }
    return true;
}

} // namespace

bool ReliabilityInput::isDecimalSeparator(char32_t c) {
    return c == U'.' || c == U',' || c == U'\u066B' || c == U'\uFF0E' || c == U'\uFF0C';
}

bool ReliabilityInput::fits(const QString& arriving) const {
    if (arriving.size() <= MaxText)
        return true;
    emit refused();
    return false;
}

void ReliabilityInput::edited(const QString& shown) {
    edited_ = shown;
}

void ReliabilityInput::show(const QString& shown) {
    shown_ = shown;
    answered_.clear();
    // Set by the program, or left otherwise than the number left it: a number of its own.
    if (!edited_ || shown != *edited_ || shown != entry_.left)
        entry_ = {};
    edited_.reset();
}

void ReliabilityInput::select(qsizetype start, qsizetype end) {
    selectionStart_ = start;
    selectionEnd_ = end;
}

void ReliabilityInput::startAgain() {
    entry_ = {};
}

ReliabilityInput::Verdict ReliabilityInput::judgeEdit(QString& input, int& pos) const {
    return outcomeOf(input, pos).verdict;
}

QValidator::State ReliabilityInput::validate(QString& input, int& pos) const {
    const QString asked = input;
    const Outcome outcome = outcomeOf(input, pos);
    entry_ = outcome.entry;
    if (outcome.verdict != Verdict::Taken)
        emit refused();
    if (outcome.verdict == Verdict::Refused && !outcome.goesBack)
        return Invalid;
    if (input != asked)
        answered_ = input;
    return Acceptable;
}

ReliabilityInput::Outcome ReliabilityInput::outcomeOf(QString& input, int& pos) const {
    Entry entry = entry_;
    if (input.size() > MaxText) // read no further: judge() refuses it unread
        return {Verdict::Refused, entry};
    // Asked about what the field shows, or about the text a verdict has rewritten an edit into
    // (Qt asks again before it shows that), the answer is the one already given.
    if (input == shown_ || input == answered_)
        return {judge(input, pos), entry};
    // Qt clears a field's undo history when the program sets its text, and keeps every user's
    // edit in it: what the program sets is no part of a number being entered.
    const auto* field = qobject_cast<const QLineEdit*>(parent());
    if (field && !field->isUndoAvailable())
        return {judge(input, pos), Entry{}};
    qsizetype at = 0;
    const qsizetype selectionEnd = std::min(selectionEnd_, shown_.size());
    const qsizetype selectionStart = std::min(selectionStart_, selectionEnd);
    if (!entersNumber(brought(shown_, input, selectionStart, selectionEnd, &at)))
        return {judge(input, pos), Entry{}};
    const bool pointIntoEmpty = shown_.isEmpty() && isDecimalSeparator(input.front().unicode());
    if (pointIntoEmpty || (entry.begun && shown_ != entry.left))
        entry = {};
    if (entry.refused)
        return {Verdict::Refused, entry};
    if (!entry.begun) {
        entry.begun = true;
        entry.before = shown_;
        entry.cursorBefore = static_cast<int>(at);
    }
    const Verdict verdict = judge(input, pos);
    if (verdict != Verdict::Refused) {
        entry.left = input;
        return {verdict, entry};
    }
    entry.refused = true;
    entry.left = entry.before;
    if (entry.before == shown_)
        return {verdict, entry};
    input = entry.before;
    pos = std::min(entry.cursorBefore, static_cast<int>(input.size()));
    return {verdict, entry, true};
}

ReliabilityInput::Verdict ReliabilityInput::judge(QString& input, int& pos) {
    if (input.size() > MaxText)
        return Verdict::Refused;
    // The number as written, in ASCII digits and points, each with the place it came from.
    // Blanks around it are no part of the number; one inside splits it in two.
    qsizetype begin = 0;
    qsizetype end = input.size();
    while (begin < end && input.at(begin).isSpace())
        ++begin;
    while (end > begin && input.at(end - 1).isSpace())
        --end;
    QString number;
    QList<qsizetype> from;
    for (qsizetype i = begin, length = 0; i < end; i += length) {
        const char32_t c = characterAt(QStringView(input).first(end), i, &length);
        if (QChar::isDigit(c))
            number += QChar(u'0' + QChar::digitValue(c));
        else if (isDecimalSeparator(c))
            number += u'.';
        else
            return Verdict::Refused;
        from.append(i);
    }

    // The last point starts the decimals. A point before it is welcome only as the field's own
    // leading one, and digits before it only as zeros: anything else is another number.
    const qsizetype point = number.lastIndexOf(u'.');
    for (qsizetype i = 0; i < point; ++i) {
        if (number.at(i) == u'.' ? i != 0 : number.at(i) != u'0')
            return Verdict::Refused;
    }
    const qsizetype firstDecimal = point + 1;
    qsizetype decimals = number.size() - firstDecimal;
    Verdict verdict = Verdict::Taken;
    if (decimals > MaxDecimals) {
        // Only digits at the end may go; dropping any in front of others shifts those.
        if (from.last() >= pos)
            return Verdict::Refused;
        decimals = MaxDecimals;
        verdict = Verdict::Cut;
    }

    // Keep the cursor in front of the same decimals as before.
    qsizetype decimalsAfterCursor = 0;
    for (qsizetype i = firstDecimal; i < firstDecimal + decimals; ++i)
        decimalsAfterCursor += from.at(i) >= pos;
    if (number.isEmpty()) {
        input.clear();
        pos = 0;
    } else {
        input = u'.' + number.mid(firstDecimal, decimals);
        pos = static_cast<int>(input.size() - decimalsAfterCursor);
    }
    return verdict;
}

} // namespace vexa
