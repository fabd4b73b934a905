#pragma once

// The texts a test record holds for its measured item and its verdict: the test table shows them
// and the stored records and their exports carry them as they are.

#include <QString>

namespace qs {

inline QString VoltageItem() {
    return QStringLiteral("V");
}
inline QString CurrentItem() {
    return QStringLiteral("C");
}
inline QString PassText() {
    return QStringLiteral("Pass");
}
inline QString FailText() {
    return QStringLiteral("Fail");
}

// Only the exact text "C" measures the current; anything else the voltage.
inline bool MeasuresCurrent(const QString& item) {
    return item == CurrentItem();
}

} // namespace qs
