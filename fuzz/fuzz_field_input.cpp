// Feeds arbitrary texts and cursor positions to the reliability fields' validator, as a field
// asks it after every keystroke or paste, and checks what it makes of them:
// - an accepted text is a field text: empty, or a point and at most four digits;
// - the cursor stays inside the text;
// - validating the accepted text again changes nothing and refuses nothing;
// - the accepted number is the one the text reads as (its decimals beyond the fourth dropped),
//   a text that reads as one number of at most four decimals is accepted, and a text that does
//   not read as one number, or is longer than the validator judges, is refused.
//
// Input layout: the first byte is the cursor position (modulo the text's length plus one), the
// rest is the text in UTF-8. Seeds are written that way, e.g. "\x03" "0.86".

#include "calculator/ReliabilityInput.h"

#include <QRegularExpression>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail(const QString& input, int pos, const QString& output, int outputPos,
                       const char* what) {
    std::fprintf(stderr,
                 "property violated: %s\n  input=\"%s\" cursor=%d\n  output=\"%s\" cursor=%d\n",
                 what, input.toUtf8().constData(), pos, output.toUtf8().constData(), outputPos);
    std::abort();
}

// The decimals a text reads as, or nothing when it is not one number. Written as patterns over
// a spelled-out copy of the text, apart from the validator's own scan: blanks around the number
// go, any digit counts by its value (outside the Basic Multilingual Plane too), point, comma, their
// fullwidth forms and the Arabic separator are the decimal point; the field's own point may lead,
// then an integer part of zeros with its point, then the decimals. Without any point all digits are
// decimals.
std::optional<QString> decimalsReadFrom(const QString& text) {
    QString spelled;
    for (const char32_t c : text.trimmed().toUcs4()) {
        if (QChar::isDigit(c))
            spelled += QChar(u'0' + QChar::digitValue(c));
        else if (c < 0x10000 && QStringLiteral(".,\u066B\uFF0E\uFF0C").contains(QChar(c)))
            spelled += u'.';
        else
            return std::nullopt;
    }
    static const QRegularExpression withIntegerPart(QStringLiteral("^\\.?0*\\.([0-9]*)$"));
    static const QRegularExpression decimalsOnly(QStringLiteral("^\\.?([0-9]*)$"));
    for (const QRegularExpression* pattern : {&withIntegerPart, &decimalsOnly}) {
        const QRegularExpressionMatch match = pattern->match(spelled);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                            static_cast<qsizetype>(size - 1));
    const int pos = data[0] % static_cast<int>(input.size() + 1);

    vexa::ReliabilityInput validator;
    int refusals = 0;
    QObject::connect(&validator, &vexa::ReliabilityInput::refused, [&refusals] { ++refusals; });

    QString output = input;
    int outputPos = pos;
    const QValidator::State state = validator.validate(output, outputPos);
    const std::optional<QString> decimals = decimalsReadFrom(input);

    if (state == QValidator::Invalid) {
        if (decimals && decimals->size() <= 4 && input.size() <= vexa::ReliabilityInput::MaxText)
            fail(input, pos, output, outputPos, "a number of at most four decimals was refused");
        if (output != input || outputPos != pos)
            fail(input, pos, output, outputPos, "a refused text was changed");
        if (refusals == 0)
            fail(input, pos, output, outputPos, "a text was refused without the bell");
        return 0;
    }
    if (state != QValidator::Acceptable)
        fail(input, pos, output, outputPos, "neither accepted nor refused");

    static const QRegularExpression fieldText(QStringLiteral("^(\\.[0-9]{0,4})?$"));
    if (!fieldText.match(output).hasMatch())
        fail(input, pos, output, outputPos, "the accepted text is no field text");
    if (outputPos < 0 || outputPos > output.size())
        fail(input, pos, output, outputPos, "the cursor left the text");
    if (!decimals)
        fail(input, pos, output, outputPos, "a text that is not one number was accepted");
    if (input.size() > vexa::ReliabilityInput::MaxText)
        fail(input, pos, output, outputPos, "a text too long to judge was accepted");
    const QString expected = input.trimmed().isEmpty() ? QString() : u'.' + decimals->left(4);
    if (output != expected)
        fail(input, pos, output, outputPos, "the accepted number is not the one the text reads as");
    if ((decimals->size() > 4) != (refusals > 0))
        fail(input, pos, output, outputPos,
             "the bell did not ring for exactly the dropped decimals");

    QString again = output;
    int againPos = outputPos;
    refusals = 0;
    if (validator.validate(again, againPos) != QValidator::Acceptable || again != output ||
        againPos != outputPos || refusals != 0)
        fail(output, outputPos, again, againPos, "validating the accepted text again changed it");
    return 0;
}
