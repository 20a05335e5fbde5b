// Feeds arbitrary pairs of texts to CalculateMaxValidity and checks every outcome against
// properties that hold for all inputs, recomputed independently of the exact decimal path.
//
// Input layout: text A runs up to the first newline byte, where a backslash takes the next byte
// literally (so A can hold newlines and backslashes); text B is everything after, verbatim.
// Seeds therefore read as two lines, e.g. ".86\n.40".

#include "core/DecimalText.h"
#include "core/MaxValidity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct TextPair {
    std::string a;
    std::string_view b;
};

TextPair split(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TextPair pair;
    std::size_t pos = 0;
    while (pos < input.size() && input[pos] != '\n') {
        if (input[pos] == '\\' && pos + 1 < input.size())
            ++pos;
        pair.a += input[pos++];
    }
    if (pos < input.size())
        pair.b = input.substr(pos + 1);
    return pair;
}

[[noreturn]] void fail(const TextPair& pair, const vexa::CalcOutcome& outcome, const char* what) {
    std::fprintf(
        stderr,
        "property violated: %s\n  A=\"%s\"\n  B=\"%.*s\"\n  kind=%d value=%.17g text=\"%s\"\n",
        what, pair.a.c_str(), static_cast<int>(pair.b.size()), pair.b.data(),
        static_cast<int>(outcome.kind), outcome.value, outcome.text.c_str());
    std::abort();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading number as the conversion rules describe it ([blanks][sign][digits][.digits]),
// converted by the C library instead of the project's own conversion. The fuzzer runs in the
// "C" locale, so strtod reads the point as the separator.
double referenceNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    std::string number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        number += text[pos++];
    bool anyDigit = false;
    while (pos < text.size() && isDigit(text[pos])) {
        number += text[pos++];
        anyDigit = true;
    }
    if (pos < text.size() && text[pos] == '.') {
        number += text[pos++];
        while (pos < text.size() && isDigit(text[pos])) {
            number += text[pos++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    return std::strtod(number.c_str(), nullptr);
}

bool outside(double value, double lowest, double highest) {
    return value < lowest || value > highest;
}

// The display text's value, or -1 when it is not of the form ".ddd" or "1.000".
double displayedValue(const std::string& text) {
    if (text == "1.000")
        return 1.0;
    if (text.size() != 4 || text[0] != '.' || !isDigit(text[1]) || !isDigit(text[2]) ||
        !isDigit(text[3]))
        return -1.0;
    return ((text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0')) / 1000.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TextPair pair = split(data, size);
    const auto outcome = vexa::CalculateMaxValidity(pair.a, pair.b);

    const double a = vexa::textToNumber(pair.a);
    const double b = vexa::textToNumber(pair.b);
    const double refA = referenceNumber(pair.a);
    const double refB = referenceNumber(pair.b);
    // Compared with == so that NaN (which neither conversion may produce) fails too.
    if (!(a == refA) || !(b == refB))
        fail(pair, outcome, "text-to-number disagrees with strtod on the leading number");

    using vexa::CalcKind;
    const bool aOutside = outside(a, vexa::LowestReliability, vexa::HighestReliability);
    const bool bOutside = outside(b, vexa::LowestReliability, vexa::HighestReliability);
    const double h = std::sqrt(a * b);

    switch (outcome.kind) {
    case CalcKind::ReliabilityAOutOfRange:
        if (!aOutside)
            fail(pair, outcome, "test A rejected although A is inside the range");
        if (outcome.text != vexa::ReliabilityAMessage)
            fail(pair, outcome, "test A rejected with another message");
        break;
    case CalcKind::ReliabilityBOutOfRange:
        if (aOutside || !bOutside)
            fail(pair, outcome, "test B rejected although A is outside or B inside the range");
        if (outcome.text != vexa::ReliabilityBMessage)
            fail(pair, outcome, "test B rejected with another message");
        break;
    case CalcKind::ResultOutOfRange:
        // Two factors inside [.0001, .9999] always give a root inside [0, 1].
        fail(pair, outcome, "result refused although both reliabilities were accepted");
    case CalcKind::ResultReady: {
        if (aOutside || bOutside)
            fail(pair, outcome, "result given although a reliability is outside the range");
        if (!(outcome.value == h))
            fail(pair, outcome, "value is not sqrt(a * b)");
        const double shown = displayedValue(outcome.text);
        if (shown < 0.0)
            fail(pair, outcome, "display text is not of the form .ddd or 1.000");
        if (outside(shown, vexa::LowestResult, vexa::HighestResult))
            fail(pair, outcome, "displayed value outside [0, 1]");
        if (std::fabs(shown - outcome.value) > 0.0005 + 1e-12)
            fail(pair, outcome, "display text is not the value rounded to three decimals");
        // Away from a tie the binary value and the exact decimal root round the same way: the
        // double differs from the exact root by far less than 1e-9 thousandths.
        const double thousandths = 1000.0 * h;
        if (std::fabs(thousandths - std::floor(thousandths) - 0.5) > 1e-9 &&
            std::lround(shown * 1000.0) != std::lround(std::floor(thousandths + 0.5)))
            fail(pair, outcome, "display text rounds to the wrong neighbour");
        break;
    }
    default:
        fail(pair, outcome, "outcome of no known kind");
    }
    return 0;
}
