#include "calculator/ReliabilityInput.h"

#include <QList>

namespace vexa {
namespace {

constexpr qsizetype MaxDecimals = 4;

} // namespace

bool ReliabilityInput::isDecimalSeparator(QChar c) {
    return c == u'.' || c == u',' || c == u'\u066B' || c == u'\uFF0E' || c == u'\uFF0C';
}

bool ReliabilityInput::fits(const QString& arriving) const {
    if (arriving.size() <= MaxText)
        return true;
    emit refused();
    return false;
}

QValidator::State ReliabilityInput::validate(QString& input, int& pos) const {
    const Verdict verdict = judge(input, pos);
    if (verdict != Verdict::Taken)
        emit refused();
    return verdict == Verdict::Refused ? Invalid : Acceptable;
}

ReliabilityInput::Verdict ReliabilityInput::judge(QString& input, int& pos) const {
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
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = input.at(i);
        if (c.isDigit())
            number += QChar(u'0' + c.digitValue());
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
