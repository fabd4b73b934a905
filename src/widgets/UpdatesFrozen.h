#pragma once

#include <QWidget>

namespace qs {

// Freezes a widget's redrawing for a scope; the widget then repaints once, as it was before.
class UpdatesFrozen {
public:
    explicit UpdatesFrozen(QWidget* widget) : m_widget(widget), m_wasEnabled(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesFrozen() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    UpdatesFrozen(const UpdatesFrozen&) = delete;
    UpdatesFrozen& operator=(const UpdatesFrozen&) = delete;

private:
    QWidget* m_widget;
    bool m_wasEnabled;
};

} // namespace qs
