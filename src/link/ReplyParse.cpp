#include "link/ReplyParse.h"

#include <QStringList>

#include <charconv>

namespace qs {

namespace {

bool isNumberChar(char c) {
    return c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks, sign, digits with an optional fraction, optional exponent, blanks: nothing else.
// On success [*first, *last) is the number without the blanks and a plus sign, as from_chars
// takes it.
bool plainDecimalSpan(const char* s, int n, const char** first, const char** last) {
    int i = 0;
    while (i < n && s[i] == ' ')
        ++i;
    *first = s + i;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '+')
            *first = s + i + 1;
        ++i;
    }
    int digits = 0;
    while (i < n && isDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        int expDigits = 0;
        while (i < n && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    *last = s + i;
    while (i < n && s[i] == ' ')
        ++i;
    return i == n;
}

} // namespace

QString FormatCommandNumber(double value) {
    QString text = QString::number(value, 'f', 4);
    // A value that rounds to zero is sent without a sign.
    if (text.startsWith(QLatin1Char('-')) && text == QLatin1String("-0.0000"))
        text.remove(0, 1);
    return text;
}

double ConvRevDataToNumericalValue(const QByteArray& reply, int lastIndex) {
    const int limit = qMin(lastIndex + 1, static_cast<int>(reply.size()));
    const char* data = reply.constData();
    int n = 0;
    while (n < limit && isNumberChar(data[n]))
        ++n;
    const char* first = nullptr;
    const char* last = nullptr;
    if (n == 0 || !plainDecimalSpan(data, n, &first, &last))
        return 0.0;
    // from_chars never looks at the C locale, which Qt sets from the user's environment.
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // Out of the range of a double (1e400, thousands of digits) is no number either.
    if (result.ec != std::errc() || result.ptr != last)
        return 0.0;
    return value;
}

bool CheckRevDataValidValue(const QByteArray& reply, int lastIndex) {
    if (lastIndex < 4 || lastIndex >= reply.size())
        return false;
    const char* data = reply.constData();
    for (int i = 0; i < lastIndex; ++i) {
        if (!isNumberChar(data[i]))
            return false;
    }
    return true;
}

QString ExtractField(const QString& text, QChar delimiter, int n) {
    const QChar hiddenSpace(127);
    const bool spaceDelimited = delimiter == QLatin1Char(' ');
    QString source = text;
    if (!spaceDelimited)
        source.replace(QLatin1Char(' '), hiddenSpace);
    // The text ends at a NUL character, as a C string would.
    const int end = source.indexOf(QChar(0)) >= 0 ? source.indexOf(QChar(0)) : source.size();
    auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; };

    QStringList fields;
    int p = 0;
    while (p < end && isBlank(source.at(p)))
        ++p;
    while (p < end) {
        QString field;
        if (source.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < end) {
                if (source.at(p) == QLatin1Char('"')) {
                    if (p + 1 < end && source.at(p + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += source.at(p++);
            }
        } else {
            const int start = p;
            while (p < end && !isBlank(source.at(p)) && source.at(p) != delimiter)
                ++p;
            field = source.mid(start, p - start);
        }
        fields.append(field);
        while (p < end && isBlank(source.at(p)))
            ++p;
        if (p < end && source.at(p) == delimiter) {
            if (p + 1 == end)
                fields.append(QString());
            do {
                ++p;
            } while (p < end && isBlank(source.at(p)));
        }
        if (fields.size() > n)
            break;
    }
    if (n < 0 || n >= fields.size())
        return QString();
    QString result = fields.at(n);
    if (!spaceDelimited)
        result.replace(hiddenSpace, QLatin1Char(' '));
    return result;
}

} // namespace qs
