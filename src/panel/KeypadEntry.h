#pragma once

#include <QString>

namespace qs {

// The number typed on the keypad (`KeypadText`): digits and at most one decimal separator.
// Empty until the first key and after cancel or confirm.
class KeypadEntry {
public:
    const QString& KeypadText() const { return m_text; }

    void AppendDigit(int digit);
    // The separator on an empty entry starts "0" and the separator, as on a calculator, so that
    // ".5" is 0.5 and never 5. Ignored when the entry already holds one; true when appended.
    bool AppendSeparator(const QString& separator);
    void Clear() { m_text.clear(); }

    // What the display shows for the entry: 0 while it is empty.
    double Value(const QString& separator) const;
    // The entry as the display's digits show it while it is typed: leading zeros dropped, the
    // separator as the display's point, a trailing separator and zeros kept ("0.", "1.50").
    QString DisplayDigits(const QString& separator) const;

private:
    QString m_text;
};

} // namespace qs
