/*
 * Presents a Knob to assistive technology as a dial that also offers the value interface:
 * interface_cast hands out that side, text reports the knob's formatted value, and the value
 * getters forward to the knob's position, range and arrow step. Writes go through
 * setPositionByUser, so they count as a completed user change.
 */
#include "widgets/KnobAccessible.h"

#include "widgets/Knob.h"

namespace qs {

KnobAccessible::KnobAccessible(Knob* knob) : QAccessibleWidget(knob, QAccessible::Dial) {}

QAccessibleInterface* KnobAccessible::factory(const QString&, QObject* object) {
    // Qt's accessibility cache takes ownership of the interface.
    if (auto* knob = qobject_cast<Knob*>(object))
        return new KnobAccessible(knob);
    return nullptr;
}

Knob* KnobAccessible::knob() const {
    // The static_cast holds because factory builds this interface only for objects that
    // qobject_cast has confirmed are Knobs.
    return static_cast<Knob*>(widget());
}

void* KnobAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString KnobAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return knob()->valueText();
    return QAccessibleWidget::text(t);
}

QVariant KnobAccessible::currentValue() const {
    return knob()->position();
}
// Assistive technology acts for the user, so its change is a finished user change.
void KnobAccessible::setCurrentValue(const QVariant& value) {
    knob()->setPositionByUser(value.toDouble());
}
QVariant KnobAccessible::maximumValue() const {
    return knob()->maximum();
}
QVariant KnobAccessible::minimumValue() const {
    return knob()->minimum();
}
QVariant KnobAccessible::minimumStepSize() const {
    return knob()->arrowStep();
}

} // namespace qs
