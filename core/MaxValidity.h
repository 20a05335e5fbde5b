#pragma once

#include <string>
#include <string_view>

namespace vexa {

inline constexpr double LowestReliability = 0.0001;
inline constexpr double HighestReliability = 0.9999;
inline constexpr double LowestResult = 0.0;
inline constexpr double HighestResult = 1.0;

inline constexpr std::string_view ReliabilityAMessage =
    "Reliability for Test A must range from .0001 to .9999";
inline constexpr std::string_view ReliabilityBMessage =
    "Reliability for Test B must range from .0001 to .9999";
inline constexpr std::string_view ResultMessageHead =
    "There was a result less than zero or greater than 1 (";
inline constexpr std::string_view ResultMessageTail = "). Please check the data and retry";

enum class CalcKind {
    ReliabilityAOutOfRange,
    ReliabilityBOutOfRange,
    ResultOutOfRange,
    ResultReady,
};

struct CalcOutcome {
    CalcKind kind = CalcKind::ReliabilityAOutOfRange;
    double value = 0.0; // the maximum validity; 0 for the two reliability rejections
    std::string text;   // the display text for ResultReady, otherwise the message
};

// The maximum validity sqrt(a * b) of two reliabilities given as the texts of the input fields.
// The range checks use the doubles; the display text is the exact decimal square root of the
// product of the written decimals, rounded half away from zero, so ties round as on paper.
CalcOutcome CalculateMaxValidity(std::string_view textA, std::string_view textB);

} // namespace vexa
