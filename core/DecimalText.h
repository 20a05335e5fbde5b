#pragma once

#include <string>
#include <string_view>

namespace vexa {

// A number as the user wrote it, kept as decimal digits so that results can be computed exactly.
// Leading zeros of the integer part and trailing zeros of the fraction are dropped, so equal
// values always have equal digits.
struct DecimalText {
    bool negative = false;
    std::string integerDigits;  // empty for an integer part of zero
    std::string fractionDigits; // empty for no fraction

    bool isZero() const { return integerDigits.empty() && fractionDigits.empty(); }
};

// Reads the longest leading number of the form [spaces][+|-][digits][.digits] and ignores the
// rest; the point is the only decimal separator, whatever the locale. No digits at all reads as 0.
DecimalText parseDecimal(std::string_view text);

// The double nearest to the decimal value (correctly rounded, locale-free).
double toDouble(const DecimalText& number);

double textToNumber(std::string_view text);

enum class Pattern {
    ThreeDecimals,       // ".000": 1.000, .587, -.250
    SignedThreeDecimals, // "+.000": +1.000, +.587, -.250
};

// Writes a value already rounded to thousandths, given as the decimal digits of its magnitude
// times 1000 ("587" for .587).
std::string formatThousandths(bool negative, std::string_view thousandthsDigits, Pattern pattern);

// Rounds the exact binary value of `value` to three decimals, halves away from zero.
std::string formatPattern(double value, Pattern pattern);

} // namespace vexa
