#pragma once

#include <QByteArray>
#include <QString>

namespace qs {

// The separator under which syscfg.ini was written and the system locale's separator.
struct DecimalSeparators {
    QString StoredDecimalSeparator = QStringLiteral(".");
    QString SystemDecimalSeparator = QStringLiteral(".");
};

// Decimal separator of the system default locale ("." when it has none).
QString systemLocaleDecimalSeparator();

// Number texts read from the settings file or a scheme file.
double ParseSettingsNumber(const QString& text, const DecimalSeparators& separators);
// Only the separator replacement of ParseSettingsNumber, for texts shown as they are.
QString ConvertSettingsSeparator(const QString& text, const DecimalSeparators& separators);
// Number texts the program produced itself in this run (captions, grid cells, hot-key texts).
double ParseDisplayNumber(const QString& text, const DecimalSeparators& separators);

// The locale's text-to-number conversion: optional blanks, sign, digits with `separator` as the
// decimal point, optional exponent, optional blanks. Returns false for anything else.
bool TextToNumber(const QString& text, const QString& separator, double* value);

// General number-to-text conversion for every number written as text: shortest form with at most
// 15 significant digits, no trailing zeros, `separator` as decimal point, exponent notation only
// below 0.00001 or above 15 integer digits (0.02, 120, 12.5, 0.00001, 1E-7).
QString FormatGeneralNumber(double value, const QString& separator);
// The same text as UTF-8 bytes appended to `out`, without a string per number, for large files.
void AppendGeneralNumber(QByteArray& out, double value, QByteArrayView separator);

// Nearest integer, halves to even: the rounding of the window layouts' fractions.
int RoundHalfToEven(double value);
// `value` to `places` decimals by the same rule, for numbers beyond an int's range too.
double RoundHalfToEven(double value, int places);

} // namespace qs
