/*
 * Builds the keypad's number as text, one key at a time, and converts it for the display. The
 * separator is passed in on each call.
 */
#include "panel/KeypadEntry.h"

#include "settings/NumberText.h"

namespace qs {

void KeypadEntry::AppendDigit(int digit) {
    Q_ASSERT(digit >= 0 && digit <= 9);
    // Release builds clamp a digit outside 0 to 9 instead of stopping.
    m_text.append(QChar(QLatin1Char('0').unicode() + qBound(0, digit, 9)));
}

bool KeypadEntry::AppendSeparator(const QString& separator) {
    // Also refuses an empty separator, which could not mark a decimal point.
    if (separator.isEmpty() || m_text.contains(separator))
        return false;
    if (m_text.isEmpty())
        m_text = QStringLiteral("0");
    m_text.append(separator);
    return true;
}

double KeypadEntry::Value(const QString& separator) const {
    double value = 0;
    // The keys can only build texts that convert; anything else would read as 0.
    if (m_text.isEmpty() || !TextToNumber(m_text, separator, &value))
        return 0;
    return value;
}

QString KeypadEntry::DisplayDigits(const QString& separator) const {
    QString digits = m_text;
    if (!separator.isEmpty())
        digits.replace(separator, QStringLiteral("."));
    qsizetype zeros = 0;
    // Example: "007.5" drops two zeros and shows "7.5". "000" keeps its last zero, and "0." keeps
    // its zero because a point follows it.
    while (zeros + 1 < digits.size() && digits[zeros] == QLatin1Char('0') && digits[zeros + 1].isDigit())
        ++zeros;
    return digits.mid(zeros);
}

} // namespace qs
