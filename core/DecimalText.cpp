#include "core/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace vexa {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves pos past a run of ASCII digits and returns that run; the run is empty when pos already
// stands on a non-digit or at the end.
std::string_view takeDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

// An empty or all-zero run gives an empty view, which is how DecimalText writes a zero integer
// part.
std::string_view withoutLeadingZeros(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

std::string_view withoutTrailingZeros(std::string_view digits) {
    const auto last = digits.find_last_not_of('0');
    return last == std::string_view::npos ? std::string_view{} : digits.substr(0, last + 1);
}

// Adds one to a string of decimal digits, growing it on a carry out of the top digit.
void incrementDigits(std::string& digits) {
    // Carries from the right: "199" becomes "200", and "99" runs out of digits and becomes "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

DecimalText parseDecimal(std::string_view text) {
    std::size_t pos = 0;
    // Only spaces and tabs are skipped; any other blank ends the number, which then reads as zero.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    DecimalText number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        number.negative = text[pos++] == '-';
    const std::string_view integerPart = takeDigits(text, pos);
    std::string_view fractionPart;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fractionPart = takeDigits(text, pos);
    }
    number.integerDigits = withoutLeadingZeros(integerPart);
    number.fractionDigits = withoutTrailingZeros(fractionPart);
    // Clears the sign so that "-0.00" and "0" give identical digits.
    if (number.isZero())
        number.negative = false;
    return number;
}

double toDouble(const DecimalText& number) {
    // Writing "0" for an empty integer part makes the text start with a digit, so ".25" becomes
    // "0.25".
    std::string plain = number.integerDigits.empty() ? "0" : number.integerDigits;
    if (!number.fractionDigits.empty())
        plain += '.' + number.fractionDigits;
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), magnitude);
    // from_chars leaves magnitude untouched on this error, so the value is set here instead.
    if (error == std::errc::result_out_of_range) {
        // Only a huge integer part overflows; tiny fractions underflow towards zero.
        magnitude = number.integerDigits.empty() ? 0.0 : HUGE_VAL;
    }
    return number.negative ? -magnitude : magnitude;
}

double textToNumber(std::string_view text) {
    return toDouble(parseDecimal(text));
}

std::string formatThousandths(bool negative, std::string_view thousandthsDigits, Pattern pattern) {
    std::string digits(withoutLeadingZeros(thousandthsDigits));
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    std::string text;
    if (negative)
        text += '-';
    else if (pattern == Pattern::SignedThreeDecimals)
        text += '+';
    // The digits beyond the last three form the integer part, so "587" has none and is written as
    // .587, while "1000" is written as 1.000.
    text.append(digits, 0, digits.size() - 3);
    text += '.';
    text.append(digits, digits.size() - 3, 3);
    return text;
}

std::string formatPattern(double value, Pattern pattern) {
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "nan" : "inf";
        if (std::signbit(value))
            return '-' + text;
        // The sign comes from signbit, so a negative NaN is also written with '-'.
        return pattern == Pattern::SignedThreeDecimals ? '+' + text : text;
    }
    // Every finite double has at most 1074 fraction digits and 309 integer digits, so this
    // precision writes it exactly and the rounding below sees its true digits.
    constexpr int exactPrecision = 1074;
    std::array<char, 1500> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                      std::chars_format::fixed, exactPrecision);
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const auto point = exact.find('.');
    // The integer digits followed by the first three fraction digits give the magnitude times
    // 1000; the fourth digit decides the rounding, away from zero because the magnitude is used.
    // For example, 2.0625 gives "2062", its fourth digit 5 lifts it to "2063", and it is written
    // as 2.063.
    std::string thousandths(exact.substr(0, point));
    thousandths.append(exact.substr(point + 1, 3));
    if (exact[point + 4] >= '5')
        incrementDigits(thousandths);
    return formatThousandths(value < 0.0, thousandths, pattern);
}

} // namespace vexa
