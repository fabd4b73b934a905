#pragma once

#include <QString>

namespace qs {

// The number typed on the keypad (`KeypadText`): digits and at most one decimal separator,
// never first. Empty until the first key and after cancel or confirm.
class KeypadEntry {
public:
    const QString& KeypadText() const { return m_text; }

    void AppendDigit(int digit);
    // Ignored while the entry is empty or already holds the separator; true when appended.
    bool AppendSeparator(const QString& separator);
    void Clear() { m_text.clear(); }

    // What the display shows for the entry: 0 while it is empty.
    double Value(const QString& separator) const;

private:
    QString m_text;
};

} // namespace qs
