#include "calculator/ReliabilityInput.h"

#include <algorithm>

namespace vexa {

QValidator::State ReliabilityInput::validate(QString& input, int& pos) const {
    for (const QChar c : input) {
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
            return Invalid;
    }
    if (input.isEmpty())
        return Acceptable;
    // Digits before the last point are an integer part, welcome only as zeros.
    const qsizetype point = input.lastIndexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? QString() : input.left(point);
    integerPart.remove(QLatin1Char('.'));
    if (!integerPart.isEmpty() && integerPart.count(QLatin1Char('0')) != integerPart.size())
        return Invalid;
    const QString fraction = input.mid(point + 1);
    if (fraction.size() > 4)
        return Invalid;
    // Keep the cursor in front of the same digits as before.
    const int digitsAfterCursor = static_cast<int>(std::min(input.size() - pos, fraction.size()));
    input = QLatin1Char('.') + fraction;
    pos = static_cast<int>(input.size()) - digitsAfterCursor;
    return Acceptable;
}

} // namespace vexa
