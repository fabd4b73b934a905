/*
 * Qt Test suite for the number and text conversions used for settings and displays.
 * DecimalSeparators pairs the separator the settings were written with and the current system
 * separator, and separators() builds one per row. ParseSettingsNumber and ParseDisplayNumber
 * return 0 on text they reject. TextToNumber reports failure and leaves its output alone. A
 * round-trip test ties FormatGeneralNumber to ParseSettingsNumber in both the dot and comma
 * locales.
 */
#include "settings/NumberText.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace qs;

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void parseSettingsNumber_data();
    void parseSettingsNumber();
    void convertSettingsSeparator_data();
    void convertSettingsSeparator();
    void parseDisplayNumber_data();
    void parseDisplayNumber();
    void textToNumber_data();
    void textToNumber();
    void formatGeneralNumber_data();
    void formatGeneralNumber();
    void formatThenParseRoundTrip_data();
    void formatThenParseRoundTrip();
    void systemSeparatorIsNeverEmpty();
};

// Builds the separator pair from a row's two strings; static keeps it local to this file.
static DecimalSeparators separators(const QString& stored, const QString& system) {
    DecimalSeparators s;
    s.StoredDecimalSeparator = stored;
    s.SystemDecimalSeparator = system;
    return s;
}

// The rows show that a leading number followed by a unit or blanks is read, while letters before
// or between digits, or a second separator, give 0.
void TestNumberText::parseSettingsNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system");
    QTest::addColumn<double>("expected");

    // Written under ".", read under ","
    QTest::newRow("0.02 to comma") << "0.02"
                                   << "."
                                   << "," << 0.02;
    QTest::newRow("unit cut") << "12.5V"
                              << "."
                              << "," << 12.5;
    QTest::newRow("no digits") << "abc"
                               << "."
                               << "," << 0.0;
    QTest::newRow("empty") << ""
                           << "."
                           << "," << 0.0;
    // Converted to "1,2,3", the text holds two separators and gives 0.
    QTest::newRow("two separators") << "1.2.3"
                                    << "."
                                    << "," << 0.0;
    // Exponent notation is accepted.
    QTest::newRow("exponent") << "1.5E-3"
                              << "."
                              << "," << 0.0015;
    // Written under ",", read under "."
    QTest::newRow("comma to dot") << "12,5"
                                  << ","
                                  << "." << 12.5;
    QTest::newRow("comma to dot with unit") << "0,5 s"
                                            << ","
                                            << "." << 0.5;
    // Turning "," into "." leaves "12.5" unchanged, so it still reads as 12.5.
    QTest::newRow("dot in comma file") << "12.5"
                                       << ","
                                       << "." << 12.5;
    // Same separator on both sides
    QTest::newRow("integer with unit") << "30V"
                                       << "."
                                       << "." << 30.0;
    QTest::newRow("negative") << "-2.5"
                              << "."
                              << "." << -2.5;
    QTest::newRow("blanks") << "  7  "
                            << "."
                            << "." << 7.0;
    QTest::newRow("trailing separator kept") << "5."
                                             << "."
                                             << "." << 5.0;
    // The comma is neither a thousands separator nor a unit to cut, so the text gives 0, not 1 or
    // 1000.
    QTest::newRow("thousands separator") << "1,000"
                                         << "."
                                         << "." << 0.0;
    // With no conversion between equal separators, the dot is foreign under "," and the text gives
    // 0.
    QTest::newRow("dot under comma") << "12.5"
                                     << ","
                                     << "," << 0.0;
    QTest::newRow("comma under comma") << "12,5A"
                                       << ","
                                       << "," << 12.5;
    // A letter between digits gives 0, whereas a trailing unit such as V is cut off.
    QTest::newRow("junk in the middle") << "1x2"
                                        << "."
                                        << "." << 0.0;
    QTest::newRow("junk in front") << "V12"
                                   << "."
                                   << "." << 0.0;
    QTest::newRow("only a sign") << "-"
                                 << "."
                                 << "." << 0.0;
}

void TestNumberText::parseSettingsNumber() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(double, expected);
    // QCOMPARE on doubles compares fuzzily, so a result such as 0.0015 need not be bit-exact.
    QCOMPARE(ParseSettingsNumber(text, separators(stored, system)), expected);
}

// The rows show every stored separator is replaced with the system one, units and trailing blanks
// are kept, and an empty system separator leaves the text as it is.
void TestNumberText::convertSettingsSeparator_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dot to comma, nothing trimmed") << "12.5V "
                                                   << "."
                                                   << ","
                                                   << "12,5V ";
    QTest::newRow("every occurrence") << "1.2.3"
                                      << "."
                                      << ","
                                      << "1,2,3";
    QTest::newRow("comma to dot") << "0,25"
                                  << ","
                                  << "."
                                  << "0.25";
    QTest::newRow("same separators") << "1.5"
                                     << "."
                                     << "."
                                     << "1.5";
    QTest::newRow("empty system separator") << "1.5"
                                            << "."
                                            << ""
                                            << "1.5";
    // A multi-character system separator is inserted whole.
    QTest::newRow("multi-character") << "1.5"
                                     << "."
                                     << "<>"
                                     << "1<>5";
}

void TestNumberText::convertSettingsSeparator() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(QString, expected);
    QCOMPARE(ConvertSettingsSeparator(text, separators(stored, system)), expected);
}

// ParseDisplayNumber reads under the system separator only and does no conversion from the stored
// one.
void TestNumberText::parseDisplayNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system");
    QTest::addColumn<double>("expected");

    QTest::newRow("unit cut") << "3.5A"
                              << "."
                              << "." << 3.5;
    QTest::newRow("two separators") << "1.2.3"
                                    << "."
                                    << "." << 0.0;
    QTest::newRow("empty") << ""
                           << "."
                           << "." << 0.0;
    // A bare unit with no digits gives 0.
    QTest::newRow("only unit") << "V"
                               << "."
                               << "." << 0.0;
    QTest::newRow("integer with unit") << "30V"
                                       << "."
                                       << "." << 30.0;
    QTest::newRow("comma system") << "3,5A"
                                  << "."
                                  << "," << 3.5;
    // The stored separator plays no part: the text was made in this run.
    QTest::newRow("stored ignored") << "3,5"
                                    << ","
                                    << "," << 3.5;
    // The stored "," is not turned into the system ".", so "3,5" is rejected and gives 0.
    QTest::newRow("no replacement") << "3,5"
                                    << ","
                                    << "." << 0.0;
    QTest::newRow("dot under comma system") << "3.5"
                                            << "."
                                            << "," << 0.0;
}

void TestNumberText::parseDisplayNumber() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(double, expected);
    QCOMPARE(ParseDisplayNumber(text, separators(stored, system)), expected);
}

// The rows show that the whole text, apart from surrounding blanks, must be one number in the
// given separator: an optional sign, digits on either side of the separator and an optional e or E
// exponent with digits.
void TestNumberText::textToNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "42"
                             << "." << true << 42.0;
    QTest::newRow("fraction") << "12.5"
                              << "." << true << 12.5;
    QTest::newRow("comma fraction") << "12,5"
                                    << "," << true << 12.5;
    QTest::newRow("leading separator") << ".5"
                                       << "." << true << 0.5;
    QTest::newRow("trailing separator") << "5."
                                        << "." << true << 5.0;
    QTest::newRow("signs") << "-0.25"
                           << "." << true << -0.25;
    QTest::newRow("plus") << "+3"
                          << "." << true << 3.0;
    QTest::newRow("blanks around") << " \t12.5  "
                                   << "." << true << 12.5;
    QTest::newRow("exponent") << "1.5E-3"
                              << "." << true << 0.0015;
    QTest::newRow("lower-case exponent") << "2e+2"
                                         << "." << true << 200.0;
    // The separator can be several characters long.
    QTest::newRow("multi-character separator") << "1<>5"
                                               << "<>" << true << 1.5;
    QTest::newRow("empty") << ""
                           << "." << false << 0.0;
    QTest::newRow("blank") << "  "
                           << "." << false << 0.0;
    QTest::newRow("separator alone") << "."
                                     << "." << false << 0.0;
    QTest::newRow("sign alone") << "-"
                                << "." << false << 0.0;
    QTest::newRow("two signs") << "--3"
                               << "." << false << 0.0;
    // Only the given separator counts as a decimal point.
    QTest::newRow("wrong separator") << "1.5"
                                     << "," << false << 0.0;
    QTest::newRow("two separators") << "1.2.3"
                                    << "." << false << 0.0;
    QTest::newRow("thousands") << "1,000.5"
                               << "." << false << 0.0;
    QTest::newRow("blank inside") << "1 2"
                                  << "." << false << 0.0;
    QTest::newRow("exponent without digits") << "1E"
                                             << "." << false << 0.0;
    QTest::newRow("exponent alone") << "E5"
                                    << "." << false << 0.0;
    QTest::newRow("trailing unit") << "3V"
                                   << "." << false << 0.0;
    // Forms that strtod would take, such as hex, inf and nan, are rejected.
    QTest::newRow("hex") << "0x10"
                         << "." << false << 0.0;
    QTest::newRow("inf") << "inf"
                         << "." << false << 0.0;
    QTest::newRow("nan") << "nan"
                         << "." << false << 0.0;
    // A value beyond the double range fails rather than yielding infinity.
    QTest::newRow("overflow") << "1E999"
                              << "." << false << 0.0;
}

void TestNumberText::textToNumber() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The -999 sentinel shows whether a failed call wrote to the output.
    double result = -999;
    QCOMPARE(TextToNumber(text, separator, &result), ok);
    if (ok)
        QCOMPARE(result, value);
    else
        QCOMPARE(result, -999.0); // untouched on failure
}

// The rows show up to 15 significant digits, fixed notation from 1E-5 up to below 1E15, an E
// exponent otherwise with no plus sign or leading zeros, trailing zeros dropped, and NaN and
// infinity in upper case.
void TestNumberText::formatGeneralNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0.02") << 0.02 << "."
                          << "0.02";
    QTest::newRow("120") << 120.0 << "."
                         << "120";
    QTest::newRow("12.5") << 12.5 << "."
                          << "12.5";
    QTest::newRow("12.5 comma") << 12.5 << ","
                                << "12,5";
    QTest::newRow("zero") << 0.0 << "."
                          << "0";
    // Negative zero prints without its sign.
    QTest::newRow("negative zero") << -0.0 << "."
                                   << "0";
    QTest::newRow("smallest fixed") << 0.00001 << "."
                                    << "0.00001";
    QTest::newRow("1E-6") << 0.000001 << "."
                          << "1E-6";
    QTest::newRow("1E-7") << 1e-7 << "."
                          << "1E-7";
    QTest::newRow("1.5E-6") << 1.5e-6 << "."
                            << "1.5E-6";
    QTest::newRow("1.5E-6 comma") << 1.5e-6 << ","
                                  << "1,5E-6";
    // 0.1 + 0.2 is 0.30000000000000004, which rounds to 0.3 at 15 significant digits.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "."
                                  << "0.3";
    QTest::newRow("one third") << 1.0 / 3 << "."
                               << "0.333333333333333";
    QTest::newRow("two thirds rounded") << 2.0 / 3 << "."
                                        << "0.666666666666667";
    QTest::newRow("15 integer digits") << 123456789012345.0 << "."
                                       << "123456789012345";
    // Sixteen integer digits exceed 15 significant digits, so the value rounds and switches to
    // exponent form.
    QTest::newRow("16 integer digits") << 1234567890123456.0 << "."
                                       << "1.23456789012346E15";
    QTest::newRow("1E15") << 1e15 << "."
                          << "1E15";
    // Rounding to 15 digits gives 1000000000000000, so the notation is chosen from the rounded
    // value and comes out as 1E15.
    QTest::newRow("rounds up to 1E15") << 999999999999999.9 << "."
                                       << "1E15";
    // The value rounds to 1E-5 before the choice, so it stays in fixed notation.
    QTest::newRow("rounds up to fixed") << 0.0000099999999999999999 << "."
                                        << "0.00001";
    QTest::newRow("round-trip of tenths") << 1000.1 << "."
                                          << "1000.1";
    QTest::newRow("trailing zeros of integer") << 1000.0 << "."
                                               << "1000";
    QTest::newRow("negative") << -12.5 << "."
                              << "-12.5";
    QTest::newRow("negative small") << -0.02 << ","
                                    << "-0,02";
    QTest::newRow("negative exponent") << -2.5e20 << "."
                                       << "-2.5E20";
    QTest::newRow("negative tiny") << -1e-7 << "."
                                   << "-1E-7";
    QTest::newRow("huge") << 1.7976931348623157e308 << "."
                          << "1.79769313486232E308";
    // Even the smallest denormal prints with 15 significant digits.
    QTest::newRow("denormal") << 4.9406564584124654e-324 << "."
                              << "4.94065645841247E-324";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "."
                         << "NAN";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "."
                         << "INF";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "."
                          << "-INF";
}

void TestNumberText::formatGeneralNumber() {
    QFETCH(double, value);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    // The expected text is compared exactly, character by character.
    QCOMPARE(FormatGeneralNumber(value, separator), expected);
}

void TestNumberText::formatThenParseRoundTrip_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("dot") << ".";
    QTest::newRow("comma") << ",";
}

// What the program writes it must read back, in either locale.
void TestNumberText::formatThenParseRoundTrip() {
    QFETCH(QString, separator);
    // Stored and system separators are equal, so parsing does no conversion.
    const DecimalSeparators sep = separators(separator, separator);
    for (double v : {0.02, 120.0, -12.5, 0.00001, 1e-7, 123456789012345.0, 2.5e20, 1.0 / 3}) {
        const QString text = FormatGeneralNumber(v, separator);
        const double back = ParseSettingsNumber(text, sep);
        // The 1E-14 relative tolerance covers the digits lost past the 15th: 1/3 comes back as
        // 0.333333333333333, off by about 1E-15 of its value.
        QVERIFY2(std::fabs(back - v) <= std::fabs(v) * 1e-14, qPrintable(text));
    }
}

void TestNumberText::systemSeparatorIsNeverEmpty() {
    const QString sep = systemLocaleDecimalSeparator();
    QVERIFY(!sep.isEmpty());
    // The size counts UTF-16 code units, so a separator can be one or two of them.
    QVERIFY(sep.size() <= 2);
}

// No GUI is needed here, so the GUI-less main only creates a core application.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
