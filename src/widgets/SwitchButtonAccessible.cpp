/*
 * Gives a SwitchButton an accessibility interface that reads as a check box, checked while the
 * switch is on, and whose press and toggle actions call the switch's press, so assistive tools act
 * as Space does.
 */
#include "widgets/SwitchButtonAccessible.h"

#include "widgets/SwitchButton.h"

namespace qs {

SwitchButtonAccessible::SwitchButtonAccessible(SwitchButton* button)
    : QAccessibleWidget(button, QAccessible::CheckBox) {}

QAccessibleInterface* SwitchButtonAccessible::factory(const QString&, QObject* object) {
    // Qt's accessibility cache takes ownership of the interface.
    if (auto* button = qobject_cast<SwitchButton*>(object))
        return new SwitchButtonAccessible(button);
    return nullptr;
}

SwitchButton* SwitchButtonAccessible::button() const {
    return static_cast<SwitchButton*>(widget());
}

QAccessible::State SwitchButtonAccessible::state() const {
    QAccessible::State st = QAccessibleWidget::state();
    st.checkable = true;
    st.checked = button()->isOn();
    return st;
}

QStringList SwitchButtonAccessible::actionNames() const {
    return QStringList{pressAction(), toggleAction()} + QAccessibleWidget::actionNames();
}

void SwitchButtonAccessible::doAction(const QString& action) {
    // A disabled switch swallows both actions without a press; other action names fall through to
    // the base widget.
    if (action == pressAction() || action == toggleAction()) {
        if (button()->isEnabled())
            button()->press();
        return;
    }
    QAccessibleWidget::doAction(action);
}

} // namespace qs
