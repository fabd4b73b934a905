#pragma once

#include <QAccessibleWidget>

namespace qs {

class SwitchButton;

// Presents a SwitchButton as a check box whose checked state is the switch position; its press
// and toggle actions report a left press to the owner, like Space does.
class SwitchButtonAccessible : public QAccessibleWidget {
public:
    explicit SwitchButtonAccessible(SwitchButton* button);

    // For QAccessible::installFactory.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    SwitchButton* button() const;
};

} // namespace qs
