#pragma once

// The texts a test record holds for its measured item and its verdict: the test table shows them
// and the stored records and their exports carry them as they are.

#include <QString>
#include <QStringList>

namespace qs {

inline QString VoltageItem() {
    return QStringLiteral("V");
}
inline QString CurrentItem() {
    return QStringLiteral("C");
}
inline QString PowerItem() {
    return QStringLiteral("P");
}
inline QString DvmItem() {
    return QStringLiteral("D");
}
inline QString PassText() {
    return QStringLiteral("Pass");
}
inline QString FailText() {
    return QStringLiteral("Fail");
}
// A step a run never reached, having stopped at an earlier failure.
inline QString NotRunText() {
    return QStringLiteral("Not run");
}

// Only the exact text "C" measures the current; anything else the voltage.
inline bool MeasuresCurrent(const QString& item) {
    return item == CurrentItem();
}

// What a step is judged on. Older tables know "V" and "C" only; an unknown text stays the voltage
// as it always was.
enum class MeasuredItem { Voltage, Current, Power, Dvm };
inline MeasuredItem MeasuredItemOf(const QString& item) {
    if (item == CurrentItem())
        return MeasuredItem::Current;
    if (item == PowerItem())
        return MeasuredItem::Power;
    if (item == DvmItem())
        return MeasuredItem::Dvm;
    return MeasuredItem::Voltage;
}
// The item's own text: "V" for anything not known.
inline QString MeasuredItemText(const QString& item) {
    switch (MeasuredItemOf(item)) {
    case MeasuredItem::Current:
        return CurrentItem();
    case MeasuredItem::Power:
        return PowerItem();
    case MeasuredItem::Dvm:
        return DvmItem();
    default:
        return VoltageItem();
    }
}
inline QString MeasuredItemUnit(const QString& item) {
    switch (MeasuredItemOf(item)) {
    case MeasuredItem::Current:
        return QStringLiteral("A");
    case MeasuredItem::Power:
        return QStringLiteral("W");
    default:
        return QStringLiteral("V");
    }
}
// The choices of the item drop-downs, in this order.
inline QStringList MeasuredItemChoices() {
    return {VoltageItem(), CurrentItem(), PowerItem(), DvmItem()};
}

} // namespace qs
