/*
 * Converts between doubles and their texts in settings files and on screen. On reading,
 * ParseSettingsNumber first swaps the stored separator for the system one, then trims any trailing
 * characters that are not part of a number. TextToNumber then checks the text by the locale's
 * rules and rebuilds it as ASCII for Qt's conversion; an empty or invalid text gives 0. On
 * writing, AppendGeneralNumber rounds to at most 15 significant digits and chooses fixed or
 * exponent form, and FormatGeneralNumber wraps it as a QString.
 */
#include "settings/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace qs {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Removes characters from the end until the text ends with a digit or with `keep`.
QString trimNonNumericTail(QString text, const QString& keep) {
    // "12.5 V" becomes "12.5"; "3." is kept whole when `keep` is "."; a text without any digit
    // shrinks to "".
    while (!text.isEmpty() && !isDigit(text.back()) && !(!keep.isEmpty() && text.endsWith(keep)))
        text.chop(1);
    return text;
}

double convertOrZero(const QString& text, const QString& separator) {
    double value = 0;
    // A text that cannot be read gives 0, not the caller's default.
    if (text.isEmpty() || !TextToNumber(text, separator, &value))
        return 0;
    return value;
}

} // namespace

QString systemLocaleDecimalSeparator() {
    const QString sep = QLocale::system().decimalPoint();
    // The system query has room for two characters; anything else counts as a failed query.
    if (sep.isEmpty() || sep.size() > 2)
        return QStringLiteral(".");
    return sep;
}

QString ConvertSettingsSeparator(const QString& text, const DecimalSeparators& separators) {
    const QString& stored = separators.StoredDecimalSeparator;
    const QString& system = separators.SystemDecimalSeparator;
    // Every occurrence of the stored separator is replaced. With stored "," and system ".", "0,02"
    // becomes "0.02".
    if (stored.isEmpty() || system.isEmpty() || stored == system)
        return text;
    QString converted = text;
    converted.replace(stored, system);
    return converted;
}

double ParseSettingsNumber(const QString& text, const DecimalSeparators& separators) {
    const QString& system = separators.SystemDecimalSeparator;
    // The separator is converted before trimming, so a trailing system separator survives the
    // trim.
    return convertOrZero(trimNonNumericTail(ConvertSettingsSeparator(text, separators), system), system);
}

double ParseDisplayNumber(const QString& text, const DecimalSeparators& separators) {
    return convertOrZero(trimNonNumericTail(text, QStringLiteral(".")), separators.SystemDecimalSeparator);
}

bool TextToNumber(const QString& text, const QString& separator, double* value) {
    const int n = text.size();
    int i = 0;
    // Only spaces and tabs count as blanks.
    while (i < n && isBlank(text.at(i)))
        ++i;

    // Checked here by the locale's rules, then rebuilt in C syntax for Qt's locale-free conversion.
    QByteArray ascii;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ascii.append(char(text.at(i++).unicode()));

    // Digits on both sides of the separator are counted, so "5." and ".5" are accepted but a lone
    // separator is rejected.
    int mantissaDigits = 0;
    while (i < n && isDigit(text.at(i))) {
        ascii.append(char(text.at(i++).unicode()));
        ++mantissaDigits;
    }
    // A separator of several characters must match as a whole and is rebuilt as a single '.'.
    if (!separator.isEmpty() && QStringView(text).mid(i).startsWith(separator)) {
        i += separator.size();
        ascii.append('.');
        while (i < n && isDigit(text.at(i))) {
            ascii.append(char(text.at(i++).unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;

    // An exponent needs at least one digit: "1e" fails, "1e+3" passes.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ascii.append(char(text.at(i++).unicode()));
        int exponentDigits = 0;
        while (i < n && isDigit(text.at(i))) {
            ascii.append(char(text.at(i++).unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }

    while (i < n && isBlank(text.at(i)))
        ++i;
    // Any character left over, such as a second separator or a unit, rejects the whole text.
    if (i != n)
        return false;

    bool ok = false;
    const double parsed = ascii.toDouble(&ok);
    // An out-of-range text such as "1e400" fails here, so only finite numbers are stored in
    // *value.
    if (!ok || !std::isfinite(parsed))
        return false;
    // A null `value` makes the call a pure syntax check.
    if (value)
        *value = parsed;
    return true;
}

QString FormatGeneralNumber(double value, const QString& separator) {
    QByteArray bytes;
    AppendGeneralNumber(bytes, value, separator.toUtf8());
    return QString::fromUtf8(bytes);
}

void AppendGeneralNumber(QByteArray& out, double value, QByteArrayView separator) {
    if (std::isnan(value)) {
        out.append("NAN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-INF" : "INF");
        return;
    }
    if (value == 0) {
        out.append('0'); // also negative zero
        return;
    }

    // At most 15 significant digits, correctly rounded and locale-free: d.dddddddddddddde[+-]x.
    // The shortest exact form is used when it is short enough; an exact tie at the 16th digit
    // rounds away from zero, as Qt's conversion does, which to_chars would round to even.
    char scientific[32];
    const double magnitude = std::fabs(value);
    auto written =
        std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific);
    const char* e = std::find(scientific, written.ptr, 'e');
    // The digits before 'e', minus one for the point: "1.25e+01" gives 3 and "5e-01" gives 1.
    const qsizetype shortestDigits = e - scientific - (e - scientific > 1 ? 1 : 0);
    if (shortestDigits == 16 && e[-1] == '5') {
        // Precision 14 in 'e' form gives 15 significant digits, which are copied over the buffer.
        const QByteArray rounded = QByteArray::number(magnitude, 'e', 14);
        written.ptr = std::copy(rounded.begin(), rounded.end(), scientific);
    } else if (shortestDigits > 15 || magnitude < DBL_MIN) { // a subnormal's shortest form is coarser
        written = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                std::chars_format::scientific, 14);
    }
    e = std::find(scientific, written.ptr, 'e');
    const char* exponentText = e + 1;
    if (exponentText < written.ptr && *exponentText == '+')
        ++exponentText; // from_chars takes no plus sign
    int exponent = 0;
    // Reads the exponent that follows 'e'; "1.2e-07" gives -7.
    std::from_chars(exponentText, written.ptr, exponent);
    char digits[16];
    int digitCount = 0;
    // At most 15 digits reach this point, so the 16-byte array has room for them.
    for (const char* c = scientific; c < e; ++c) {
        if (*c != '.')
            digits[digitCount++] = *c;
    }
    // Drops trailing zeros: "1.20000000000000e+02" leaves the digits "12".
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    if (value < 0)
        out.append('-');

    // For 120 the exponent is 2, so there are 3 integer digits.
    const int integerDigits = exponent + 1;
    // Exponent form is used when there are more than 15 integer digits or fewer than -4. For 1e-7
    // the exponent is -7, integerDigits is -6 and the text is "1E-7". For 0.00001 integerDigits is
    // -4 and the text is "0.00001". For 1e15 the text is "1E15", with no plus sign or padding.
    if (integerDigits > 15 || integerDigits < -4) {
        out.append(digits[0]);
        if (digitCount > 1)
            out.append(separator).append(digits + 1, digitCount - 1);
        char exponentDigits[8];
        const auto end = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, exponent);
        out.append('E').append(exponentDigits, end.ptr - exponentDigits);
        return;
    }

    if (integerDigits <= 0) {
        out.append('0').append(separator);
        // For 0.02 the exponent is -2 and integerDigits is -1, giving "0", the separator, one '0'
        // and "2".
        out.append(-integerDigits, '0').append(digits, digitCount);
        return;
    }
    if (digitCount <= integerDigits) {
        // For 120 the digits are "12" over 3 integer digits, so one '0' is padded.
        out.append(digits, digitCount).append(integerDigits - digitCount, '0');
        return;
    }
    out.append(digits, integerDigits);
    // For 12.5 the digits are "125": "12", the separator, then "5".
    out.append(separator).append(digits + integerDigits, digitCount - integerDigits);
}

int RoundHalfToEven(double value) {
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value));
}

double RoundHalfToEven(double value, int places) {
    const double scale = std::pow(10.0, places);
    // For 2.345 to 2 places, the value is scaled to 234.5, rounded to 234 and divided back to
    // 2.34, subject to binary representation of the scaled value.
    return std::nearbyint(value * scale) / scale;
}

} // namespace qs
