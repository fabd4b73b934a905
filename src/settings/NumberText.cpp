#include "settings/NumberText.h"

#include <QLocale>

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
    while (!text.isEmpty() && !isDigit(text.back()) && !(!keep.isEmpty() && text.endsWith(keep)))
        text.chop(1);
    return text;
}

double convertOrZero(const QString& text, const QString& separator) {
    double value = 0;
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
    if (stored.isEmpty() || system.isEmpty() || stored == system)
        return text;
    QString converted = text;
    converted.replace(stored, system);
    return converted;
}

double ParseSettingsNumber(const QString& text, const DecimalSeparators& separators) {
    const QString& system = separators.SystemDecimalSeparator;
    return convertOrZero(trimNonNumericTail(ConvertSettingsSeparator(text, separators), system), system);
}

double ParseDisplayNumber(const QString& text, const DecimalSeparators& separators) {
    return convertOrZero(trimNonNumericTail(text, QStringLiteral(".")), separators.SystemDecimalSeparator);
}

bool TextToNumber(const QString& text, const QString& separator, double* value) {
    const int n = text.size();
    int i = 0;
    while (i < n && isBlank(text.at(i)))
        ++i;

    // Checked here by the locale's rules, then rebuilt in C syntax for Qt's locale-free conversion.
    QByteArray ascii;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ascii.append(char(text.at(i++).unicode()));

    int mantissaDigits = 0;
    while (i < n && isDigit(text.at(i))) {
        ascii.append(char(text.at(i++).unicode()));
        ++mantissaDigits;
    }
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
    if (i != n)
        return false;

    bool ok = false;
    const double parsed = ascii.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (value)
        *value = parsed;
    return true;
}

QString FormatGeneralNumber(double value, const QString& separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // also negative zero

    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = QStringView(scientific).mid(e + 1).toInt();
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out;
    if (value < 0)
        out.append(QLatin1Char('-'));

    const int integerDigits = exponent + 1;
    if (integerDigits > 15 || integerDigits < -4) {
        out.append(digits.at(0));
        if (digits.size() > 1)
            out.append(separator).append(QStringView(digits).mid(1));
        out.append(QLatin1Char('E')).append(QString::number(exponent));
        return out;
    }

    if (integerDigits <= 0) {
        out.append(QLatin1Char('0')).append(separator);
        out.append(QString(-integerDigits, QLatin1Char('0'))).append(digits);
        return out;
    }
    if (digits.size() <= integerDigits) {
        out.append(digits).append(QString(integerDigits - digits.size(), QLatin1Char('0')));
        return out;
    }
    out.append(QStringView(digits).left(integerDigits));
    out.append(separator).append(QStringView(digits).mid(integerDigits));
    return out;
}

} // namespace qs
