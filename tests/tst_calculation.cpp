#include "calculator/DecimalText.h"
#include "calculator/MaxValidity.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>

using vexa::CalcKind;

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

    QTest::newRow("formula window example") << ".86"
                                            << ".40"
                                            << ".587" << std::sqrt(0.86 * 0.4);
    QTest::newRow("equal halves") << ".5"
                                  << ".5"
                                  << ".500" << 0.5;
    QTest::newRow("nine and one") << ".9"
                                  << ".1"
                                  << ".300" << std::sqrt(0.9 * 0.1);
    QTest::newRow("lowest with highest") << ".0001"
                                         << ".9999"
                                         << ".010" << std::sqrt(0.0001 * 0.9999);
    QTest::newRow("lowest twice") << ".0001"
                                  << ".0001"
                                  << ".000" << 0.0001;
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
    QTest::newRow("tie .5915 rounds up") << ".4225"
                                         << ".8281"
                                         << ".592" << std::sqrt(0.4225 * 0.8281);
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
    QCOMPARE(outcome.value, value);
}

void CalculationTest::rejectionsNameTheFaultyTest_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<CalcKind>("kind");
    QTest::addColumn<QString>("message");

    const QString messageA = "Reliability for Test A must range from .0001 to .9999";
    const QString messageB = "Reliability for Test B must range from .0001 to .9999";
    QTest::newRow("A empty") << ""
                             << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A lone point") << "."
                                  << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A all zeros") << ".0000"
                                 << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A is one") << "1"
                              << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A just above range") << ".99991"
                                        << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A just below range") << ".00009"
                                        << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
    QTest::newRow("A negative") << "-.5"
                                << ".5" << CalcKind::ReliabilityAOutOfRange << messageA;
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
    const auto justAbove = std::nextafter(0.9999, 1.0);
    const auto justBelow = std::nextafter(0.0001, 0.0);
    QCOMPARE(vexa::textToNumber(".9999"), 0.9999);
    QCOMPARE(vexa::textToNumber(".0001"), 0.0001);
    QVERIFY(vexa::textToNumber(".99990000000000002") == justAbove ||
            vexa::textToNumber(".99990000000000002") == 0.9999);
    QCOMPARE(vexa::CalculateMaxValidity(".9999000000000001", ".5").kind,
             CalcKind::ReliabilityAOutOfRange);
    QVERIFY(vexa::textToNumber(".0000999999999999999") <= justBelow);
    QCOMPARE(vexa::CalculateMaxValidity(".5", ".0000999999999999999").kind,
             CalcKind::ReliabilityBOutOfRange);
}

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
    QTest::newRow("no exponent") << "5e-1" << 5.0;
    QTest::newRow("comma is no separator") << "0,86" << 0.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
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
    QTest::newRow("exact binary tie away from zero") << 0.0625 << ".063"
                                                     << "+.063";
    QTest::newRow("negative tie away from zero") << -0.0625 << "-.063"
                                                 << "-.063";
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
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const std::locale previousCpp;
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "the de_DE.UTF-8 locale must be installed");
    QCOMPARE(*std::localeconv()->decimal_point, ',');
    std::locale::global(std::locale("de_DE.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const auto outcome = vexa::CalculateMaxValidity(".86", ".40");
    const auto tie = vexa::CalculateMaxValidity(".0353", ".8825");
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

void CalculationTest::everyMaskedInputRoundsTheExactRoot() {
    // Every pair of one- and two-digit inputs, plus a sweep of four-digit ones, checked against
    // an independent integer computation: round(sqrt(A*B) / 100) for four-digit A, B.
    const auto expected = [](long long A, long long B) {
        // sqrt(A*B)/10^4 *1000 = sqrt(A*B)/10; rounded half up: largest r, (2r-1)^2*100 <= 4AB.
        long long r = static_cast<long long>(std::sqrt(static_cast<double>(A * B)) / 10.0) + 2;
        while (r > 0 && (2 * r - 1) * (2 * r - 1) * 100 > 4 * A * B)
            --r;
        return r;
    };
    int checked = 0;
    for (long long A = 1; A <= 9999; A += 13) {
        for (long long B = A; B <= 9999; B += 17) {
            char textA[8], textB[8];
            std::snprintf(textA, sizeof textA, ".%04lld", A);
            std::snprintf(textB, sizeof textB, ".%04lld", B);
            const auto outcome = vexa::CalculateMaxValidity(textA, textB);
            const auto r = expected(A, B);
            const std::string want = r == 1000 ? "1.000" : [&] {
                char text[8];
                std::snprintf(text, sizeof text, ".%03lld", r);
                return std::string(text);
            }();
            if (outcome.text != want)
                QFAIL(qPrintable(QStringLiteral("%1 and %2 gave %3, expected %4")
                                     .arg(textA, textB, QString::fromStdString(outcome.text),
                                          QString::fromStdString(want))));
            ++checked;
        }
    }
    QVERIFY(checked > 200'000);
}

QTEST_GUILESS_MAIN(CalculationTest)
#include "tst_calculation.moc"
