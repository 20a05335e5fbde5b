#include "core/MaxValidity.h"

#include "core/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {
namespace {

// Just enough unsigned arbitrary-precision arithmetic to compare products of decimals exactly.
// Limbs hold nine decimal digits each, least significant first.
class BigDecimalInt {
public:
    static constexpr std::uint32_t Base = 1'000'000'000;

    explicit BigDecimalInt(std::uint64_t value) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value % Base));
            value /= Base;
        }
    }

    static BigDecimalInt fromDigits(std::string_view digits) {
        BigDecimalInt number(0);
        for (std::size_t end = digits.size(); end > 0;) {
            const std::size_t begin = end >= 9 ? end - 9 : 0;
            std::uint32_t limb = 0;
            for (std::size_t i = begin; i < end; ++i)
                limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            number.limbs_.push_back(limb);
            end = begin;
        }
        number.trim();
        return number;
    }

    BigDecimalInt times(const BigDecimalInt& other) const {
        BigDecimalInt product(0);
        product.limbs_.assign(limbs_.size() + other.limbs_.size(), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
                const std::uint64_t sum =
                    product.limbs_[i + j] + std::uint64_t{limbs_[i]} * other.limbs_[j] + carry;
                product.limbs_[i + j] = static_cast<std::uint32_t>(sum % Base);
                carry = sum / Base;
            }
            product.limbs_[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    BigDecimalInt timesPowerOfTen(std::size_t exponent) const {
        static constexpr std::uint32_t powers[] = {
            1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};
        BigDecimalInt result = *this;
        result.multiplyBySmall(powers[exponent % 9]);
        if (!result.limbs_.empty())
            result.limbs_.insert(result.limbs_.begin(), exponent / 9, 0);
        return result;
    }

    friend bool operator<=(const BigDecimalInt& lhs, const BigDecimalInt& rhs) {
        if (lhs.limbs_.size() != rhs.limbs_.size())
            return lhs.limbs_.size() < rhs.limbs_.size();
        return !std::lexicographical_compare(rhs.limbs_.rbegin(), rhs.limbs_.rend(),
                                             lhs.limbs_.rbegin(), lhs.limbs_.rend());
    }

private:
    void multiplyBySmall(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t value = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(value % Base);
            carry = value / Base;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }

    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_; // empty for zero
};

// The largest r in [0, 1000] for which reachable(r) holds; reachable must be monotone and hold
// for 0.
template <class Reachable> unsigned largestReachable(const Reachable& reachable) {
    unsigned low = 0;
    unsigned high = 1001;
    while (high - low > 1) {
        const unsigned middle = low + (high - low) / 2;
        (reachable(middle) ? low : high) = middle;
    }
    return low;
}

std::uint64_t digitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char digit : digits)
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    return value;
}

// round(1000 * sqrt(a * b)) with halves rounded up, computed exactly from the decimal digits.
// Both factors must lie in [0, 1), so the answer lies in [0, 1000].
//
// With a = A / 10^ka and b = B / 10^kb, the rounded result is the largest r with
// r - 1/2 <= 1000 sqrt(ab), that is (2r - 1)^2 * 10^(ka + kb) <= 4 * 10^6 * A * B.
unsigned roundedThousandthsOfRootProduct(const DecimalText& a, const DecimalText& b) {
    const auto digitsA = a.integerDigits + a.fractionDigits;
    const auto digitsB = b.integerDigits + b.fractionDigits;
    const std::size_t scale = a.fractionDigits.size() + b.fractionDigits.size();

    // What the input fields hold (four decimals each) fits in 64 bits without allocating: with
    // A * B < 10^scale and scale <= 12 both sides stay below 2001^2 * 10^12 < 2^64.
    if (scale <= 12) {
        std::uint64_t powerOfTen = 1;
        for (std::size_t i = 0; i < scale; ++i)
            powerOfTen *= 10;
        const std::uint64_t bound = 4'000'000 * digitsValue(digitsA) * digitsValue(digitsB);
        return largestReachable([&](unsigned r) {
            const std::uint64_t odd = 2 * std::uint64_t{r} - 1;
            return odd * odd * powerOfTen <= bound;
        });
    }
    const BigDecimalInt bound = BigDecimalInt::fromDigits(digitsA)
                                    .times(BigDecimalInt::fromDigits(digitsB))
                                    .timesPowerOfTen(6)
                                    .times(BigDecimalInt(4));
    return largestReachable([&](unsigned r) {
        const std::uint64_t odd = 2 * std::uint64_t{r} - 1;
        return BigDecimalInt(odd * odd).timesPowerOfTen(scale) <= bound;
    });
}

bool outside(double value, double lowest, double highest) {
    return value < lowest || value > highest;
}

} // namespace

CalcOutcome CalculateMaxValidity(std::string_view textA, std::string_view textB) {
    const DecimalText decimalA = parseDecimal(textA);
    const DecimalText decimalB = parseDecimal(textB);
    const double a = toDouble(decimalA);
    const double b = toDouble(decimalB);

    if (outside(a, LowestReliability, HighestReliability))
        return {CalcKind::ReliabilityAOutOfRange, 0.0, std::string(ReliabilityAMessage)};
    if (outside(b, LowestReliability, HighestReliability))
        return {CalcKind::ReliabilityBOutOfRange, 0.0, std::string(ReliabilityBMessage)};

    const double h = std::sqrt(a * b);
    if (outside(h, LowestResult, HighestResult)) {
        std::string message(ResultMessageHead);
        message += formatPattern(h, Pattern::SignedThreeDecimals);
        message += ResultMessageTail;
        return {CalcKind::ResultOutOfRange, h, std::move(message)};
    }
    // Accepted reliabilities are below one, so their decimals have no integer digits.
    const unsigned thousandths = roundedThousandthsOfRootProduct(decimalA, decimalB);
    return {CalcKind::ResultReady, h,
            formatThousandths(false, std::to_string(thousandths), Pattern::ThreeDecimals)};
}

} // namespace vexa
