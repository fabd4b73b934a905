#include "panel/KeypadEntry.h"

#include "settings/NumberText.h"

namespace qs {

void KeypadEntry::AppendDigit(int digit) {
    Q_ASSERT(digit >= 0 && digit <= 9);
    m_text.append(QChar(QLatin1Char('0').unicode() + qBound(0, digit, 9)));
}

bool KeypadEntry::AppendSeparator(const QString& separator) {
    if (m_text.isEmpty() || separator.isEmpty() || m_text.contains(separator))
        return false;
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

} // namespace qs
