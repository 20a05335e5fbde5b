/*
 * Checks the calculation that turns two reliability texts into a maximum validity.
 * CalculateMaxValidity returns a kind, a display text and a double value, and the tests check it
 * next to its helpers textToNumber and formatPattern. Each data-driven test has a *_data function
 * that builds a table of rows, and its partner function reads the row's columns with QFETCH. Other
 * tests cover the exact range bounds and locale independence. A final sweep compares the
 * calculation with a separate integer computation over a large set of inputs.
 */
#include "core/DecimalText.h"
#include "core/MaxValidity.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>

using vexa::CalcKind;

// Registers CalcKind as a metatype so it can serve as a QTest column type and be read back with
// QFETCH.
Q_DECLARE_METATYPE(CalcKind)

class CalculationTest : public QObject {
    Q_OBJECT

private slots:
    void resultsShownWithThreeDecimals_data();
    void resultsShownWithThreeDecimals();
    void rejectionsNameTheFaultyTest_data();
    void rejectionsNameTheFaultyTest();
    void boundsAreExactDoubles();
    void conversionRules_data();
    void conversionRules();
    void patternFormatting_data();
    void patternFormatting();
    void independentOfTheLocale();
    void everyMaskedInputRoundsTheExactRoot();
};

void CalculationTest::resultsShownWithThreeDecimals_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    // Worked example: .86 × .40 = .344, whose root is about .5865, shown as .587 with no leading
    // zero.
    QTest::newRow("formula window example") << ".86"
                                            << ".40"
                                            << ".587" << std::sqrt(0.86 * 0.4);
    QTest::newRow("equal halves") << ".5"
                                  << ".5"
                                  << ".500" << 0.5;
    QTest::newRow("nine and one") << ".9"
                                  << ".1"
                                  << ".300" << std::sqrt(0.9 * 0.1);
    // The product .00009999 has a root of about .0099995, which rounds up to .010.
    QTest::newRow("lowest with highest") << ".0001"
                                         << ".9999"
                                         << ".010" << std::sqrt(0.0001 * 0.9999);
    QTest::newRow("lowest twice") << ".0001"
                                  << ".0001"
                                  << ".000" << 0.0001;
    // The root is .9999, which rounds to 1000 thousandths, so the text gains a leading 1 and
    // becomes five characters long.
    QTest::newRow("highest twice shows five characters") << ".9999"
                                                         << ".9999"
                                                         << "1.000" << std::sqrt(0.9999 * 0.9999);
    QTest::newRow("trailing zeros ignored") << ".8600"
                                            << ".4000"
                                            << ".587" << std::sqrt(0.86 * 0.4);
    // Exact ties: a binary double would round these down.
    QTest::newRow("tie .1765 rounds up") << ".0353"
                                         << ".8825"
                                         << ".177" << std::sqrt(0.0353 * 0.8825);
    // .4225 = .65² and .8281 = .91², so the root is exactly .65 × .91 = .5915, a true decimal tie.
    QTest::newRow("tie .5915 rounds up") << ".4225"
                                         << ".8281"
                                         << ".592" << std::sqrt(0.4225 * 0.8281);
    // The product of these two inputs has sixteen decimals and equals .34987225, so the root is
    // again exactly .5915.
    QTest::newRow("tie with sixteen decimals rounds up")
        << ".9765625"
        << ".358269184"
        << ".592" << std::sqrt(0.9765625 * 0.358269184);
    // The product falls just under .34987225, so the root falls under .5915 and must round down.
    QTest::newRow("just below a tie rounds down") << ".4225"
                                                  << ".82809999999"
                                                  << ".591" << std::sqrt(0.4225 * 0.82809999999);
    QTest::newRow("leading zero accepted") << "0.86"
                                           << "0.40"
                                           << ".587" << std::sqrt(0.86 * 0.4);
}

void CalculationTest::resultsShownWithThreeDecimals() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const auto outcome = vexa::CalculateMaxValidity(a.toStdString(), b.toStdString());
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(outcome.kind, CalcKind::ResultReady);
    QCOMPARE(QString::fromStdString(outcome.text), text);
    // The value is compared exactly with std::sqrt of the double product, while the text must
    // follow exact decimal rounding.
    QCOMPARE(outcome.value, value);
}

void CalculationTest::rejectionsNameTheFaultyTest_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<CalcKind>("kind");
    QTest::addColumn<QString>("message");

    // These message texts are compared character for character, so any change to the wording in
    // the calculation must be made here too.
    const QString messageA = "Reliability for Test A must range from .0001 to .9999";
    const QString messageB = "Reliability for Test B must range from .0001 to .9999";
    QTest::newRow("A empty") << ""
                             << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A lone point") << "."
                                  << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A all zeros") << ".0000"
                                 << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    // "1" parses to a valid number but lies above the .9999 upper bound.
    QTest::newRow("A is one") << "1"
                              << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A just above range") << ".99991"
                                        << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A just below range") << ".00009"
                                        << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A negative") << "-.5"
                                << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    // When both inputs are bad, only Test A is reported, which shows that A is checked first.
    QTest::newRow("both bad names A only") << ""
                                           << "" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("B empty") << ".5"
                             << "" << CalcKind::ReliabilityBOutOfRange << messageB;
    QTest::newRow("B lone point") << ".5"
                                  << "." << CalcKind::ReliabilityBOutOfRange << messageB;
    QTest::newRow("B is one") << ".5"
                              << "1" << CalcKind::ReliabilityBOutOfRange << messageB;
}

void CalculationTest::rejectionsNameTheFaultyTest() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    const auto outcome = vexa::CalculateMaxValidity(a.toStdString(), b.toStdString());
    QFETCH(CalcKind, kind);
    QFETCH(QString, message);
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(QString::fromStdString(outcome.text), message);
}

void CalculationTest::boundsAreExactDoubles() {
    // The bounds are accepted themselves; the nearest doubles beyond them are not.
    QCOMPARE(vexa::CalculateMaxValidity(".0001", ".9999").kind, CalcKind::ResultReady);
    // These are the nearest doubles just outside each bound and serve as reference points for the
    // parses below.
    const auto justAbove = std::nextafter(0.9999, 1.0);
    const auto justBelow = std::nextafter(0.0001, 0.0);
    QCOMPARE(vexa::textToNumber(".9999"), 0.9999);
    QCOMPARE(vexa::textToNumber(".0001"), 0.0001);
    // This literal lies between 0.9999 and the next double up, so either rounding of the parse is
    // accepted.
    QVERIFY(vexa::textToNumber(".99990000000000002") == justAbove ||
            vexa::textToNumber(".99990000000000002") == 0.9999);
    // This text is farther above .9999, so it must parse above the bound and be rejected.
    QCOMPARE(vexa::CalculateMaxValidity(".9999000000000001", ".5").kind,
             CalcKind::ReliabilityAOutOfRange);
    // The text must not parse up to 0.0001, or the lower bound would let it through.
    QVERIFY(vexa::textToNumber(".0000999999999999999") <= justBelow);
    QCOMPARE(vexa::CalculateMaxValidity(".5", ".0000999999999999999").kind,
             CalcKind::ReliabilityBOutOfRange);
}

// The expected numbers describe a prefix parse: leading spaces and a sign are allowed, and parsing
// stops at the first character that can't continue the number. There is no exponent and no comma
// separator, and an unparsable input gives 0.
void CalculationTest::conversionRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("point and digits") << ".86" << 0.86;
    QTest::newRow("one digit") << ".4" << 0.4;
    QTest::newRow("trailing zeros") << ".8600" << 0.86;
    QTest::newRow("integer") << "1" << 1.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("zeros") << ".0000" << 0.0;
    QTest::newRow("leading zero") << "0.25" << 0.25;
    QTest::newRow("leading spaces") << "  .5" << 0.5;
    QTest::newRow("plus sign") << "+.5" << 0.5;
    QTest::newRow("minus sign") << "-.5" << -0.5;
    QTest::newRow("trailing garbage ignored") << ".5abc" << 0.5;
    QTest::newRow("second point ends the number") << ".5.7" << 0.5;
    // Parsing stops at 'e', so only the 5 is read.
    QTest::newRow("no exponent") << "5e-1" << 5.0;
    QTest::newRow("comma is no separator") << "0,86" << 0.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    // Four hundred nines exceed the double range, and the parse is expected to give HUGE_VAL.
    QTest::newRow("huge integer") << QString(400, '9') << HUGE_VAL;
}

void CalculationTest::conversionRules() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(vexa::textToNumber(text.toStdString()), number);
}

void CalculationTest::patternFormatting_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("withSign");

    // The plain pattern drops the leading zero below one, and the signed pattern adds '+' to any
    // value that is not negative, zero included.
    QTest::newRow("root of .344") << std::sqrt(0.344) << ".587"
                                  << "+.587";
    QTest::newRow("tiny") << 0.0001 << ".000"
                          << "+.000";
    QTest::newRow("rounds up to one") << 0.9999 << "1.000"
                                      << "+1.000";
    QTest::newRow("zero") << 0.0 << ".000"
                          << "+.000";
    QTest::newRow("above one") << 1.23456 << "1.235"
                               << "+1.235";
    QTest::newRow("negative") << -0.25 << "-.250"
                              << "-.250";
    // 0.0625 is exactly representable in binary, so this is a true tie, and it rounds away from
    // zero to .063.
    QTest::newRow("exact binary tie away from zero") << 0.0625 << ".063"
                                                     << "+.063";
    QTest::newRow("negative tie away from zero") << -0.0625 << "-.063"
                                                 << "-.063";
    // This value lies just below half a thousandth, so it must not round up.
    QTest::newRow("just below a half") << 0.00049999999999999 << ".000"
                                       << "+.000";
    QTest::newRow("large") << 12345.6789 << "12345.679"
                           << "+12345.679";
}

void CalculationTest::patternFormatting() {
    QFETCH(double, value);
    QFETCH(QString, plain);
    QFETCH(QString, withSign);
    QCOMPARE(QString::fromStdString(vexa::formatPattern(value, vexa::Pattern::ThreeDecimals)),
             plain);
    QCOMPARE(QString::fromStdString(vexa::formatPattern(value, vexa::Pattern::SignedThreeDecimals)),
             withSign);
}

void CalculationTest::independentOfTheLocale() {
    // Under a comma-decimal locale, in the C library, C++ streams and Qt, nothing changes.
    const QLocale previousQtLocale;
    // The locale name is copied into a std::string because setlocale may overwrite the buffer it
    // returned on a later call.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const std::locale previousCpp;
#ifdef Q_OS_WIN
    constexpr const char* German = "German_Germany.1252"; // the C runtime's name for it
#else
    constexpr const char* German = "de_DE.UTF-8";
#endif
    QVERIFY2(std::setlocale(LC_ALL, German), "a German locale must be installed");
    // Confirms that the comma-decimal locale really took effect; without it the test would prove
    // nothing.
    QCOMPARE(*std::localeconv()->decimal_point, ',');
#ifndef Q_OS_WIN // MinGW's C++ library has no named locales; the C and Qt ones still change
    std::locale::global(std::locale(German));
#endif
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // All results are computed under the German locale but compared only after the locales are
    // restored, so a failing QCOMPARE, which returns early, cannot leave the process in the German
    // locale.
    const auto outcome = vexa::CalculateMaxValidity(".86", ".40");
    const auto tie = vexa::CalculateMaxValidity(".0353", ".8825");
    // Even under a comma-decimal locale, "0,86" parses only up to the comma, giving 0, so Test A
    // is rejected.
    const auto comma = vexa::CalculateMaxValidity("0,86", ".40");
    const auto formatted = vexa::formatPattern(-1.5, vexa::Pattern::SignedThreeDecimals);

    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousCpp);
    QLocale::setDefault(previousQtLocale);

    QCOMPARE(QString::fromStdString(outcome.text), QStringLiteral(".587"));
    QCOMPARE(QString::fromStdString(tie.text), QStringLiteral(".177"));
    QCOMPARE(comma.kind, CalcKind::ReliabilityAOutOfRange);
    QCOMPARE(QString::fromStdString(formatted), QStringLiteral("-1.500"));
}

namespace {

// A fraction of `digits` decimals written the way the input fields hold it: ".0042".
std::string maskedText(long long numerator, int digits) {
    // Left-pads the number with zeros to the given width, so 42 with four digits becomes ".0042".
    // The numerator must have no more than that many digits.
    std::string text = std::to_string(numerator);
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return '.' + text;
}

// round(1000 * sqrt(a * b)) with halves up, in integers: for a = A/10^k and b = B/10^k it is the
// largest r with (2r - 1)^2 * 10^(2k) <= 4 * 10^6 * A * B. Here k is 2 or 4.
std::string expectedText(long long A, long long B, int digits) {
    // For k = 4, 4·10⁶·A·B ≥ (2r−1)²·10⁸ reduces to 4AB ≥ (2r−1)²·100. For k = 2 it reduces to
    // 400AB ≥ (2r−1)².
    const long long left = digits == 4 ? 100 : 1;  // 10^(2k) / 10^6, or 1
    const long long right = digits == 4 ? 1 : 100; // 1, or 10^6 / 10^(2k)
    // Both inputs are below one, so the root is below one, and the search counts down from 1000
    // thousandths to the first r that fits. Worked example: for .86 and .40, 4·86·40·100 =
    // 1,376,000, and 1173² = 1,375,929 fits, so 2r−1 ≤ 1173 and r = 587.
    long long r = 1000;
    while (r > 0 && (2 * r - 1) * (2 * r - 1) * left > 4 * A * B * right)
        --r;
    // maskedText only fits three digits, so 1000 is written out as 1.000. If the loop runs down to
    // 0, the result is ".000".
    return r == 1000 ? "1.000" : maskedText(r, 3);
}

} // namespace

void CalculationTest::everyMaskedInputRoundsTheExactRoot() {
    // Inputs as the fields hold them, against an independent integer computation: every pair of
    // two-decimal inputs and a sweep through the four-decimal ones.
    int checked = 0;
    // The lambda returns false instead of failing, so the QVERIFY around it stops at the first
    // mismatch, after qWarning has printed the offending pair.
    const auto check = [&](long long A, long long B, int digits) {
        const std::string textA = maskedText(A, digits);
        const std::string textB = maskedText(B, digits);
        const std::string want = expectedText(A, B, digits);
        const std::string got = vexa::CalculateMaxValidity(textA, textB).text;
        ++checked;
        if (got == want)
            return true;
        qWarning("%s and %s gave %s, expected %s", textA.c_str(), textB.c_str(), got.c_str(),
                 want.c_str());
        return false;
    };
    // Covers all 99 × 99 two-decimal pairs.
    for (long long A = 1; A <= 99; ++A) {
        for (long long B = 1; B <= 99; ++B)
            QVERIFY(check(A, B, 2));
    }
    // Covers four-decimal pairs with steps 13 and 17. B starts at A, so each unordered pair is
    // tried only once.
    for (long long A = 1; A <= 9999; A += 13) {
        for (long long B = A; B <= 9999; B += 17)
            QVERIFY(check(A, B, 4));
    }
    // The sweep runs roughly 9,801 plus about 226,000 checks, so this guards against loop bounds
    // that silently skip the work.
    QVERIFY(checked > 200'000);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(CalculationTest)
#include "tst_calculation.moc"
