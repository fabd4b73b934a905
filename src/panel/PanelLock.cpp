/*
 * Ties the panel lock and the progress gauge to SupplyActivity tokens. Lock disables the collected
 * controls only for the current token and records it as holder, and the activity's ended signal
 * re-enables them only when that holder ends. The gauge has its own holder, taken by whichever
 * current activity updates it. m_usualCaption is the gauge's default text, captured from the gauge
 * at construction.
 */
#include "panel/PanelLock.h"

#include <QProgressBar>
#include <QWidget>

#include <cmath>

namespace qs {

PanelLock::PanelLock(SupplyActivity& activity, QWidget* gaugePanel, QProgressBar* gauge, QObject* parent)
    : QObject(parent), m_activity(activity), m_gaugePanel(gaugePanel), m_gauge(gauge),
      m_usualCaption(gauge ? gauge->format() : QString()) {
    connect(&m_activity, &SupplyActivity::ended, this, &PanelLock::onEnded);
}

// Nulls and duplicates are skipped, and the first order is kept.
void PanelLock::AddLockable(const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        if (control && !m_lockable.contains(control))
            m_lockable.append(control);
    }
}

void PanelLock::Lock(SupplyActivity::Token token, const QList<QWidget*>& exempt) {
    if (!m_activity.IsCurrent(token))
        return;
    m_holder = token;
    LockFormControls(false, exempt);
}

void PanelLock::onEnded(SupplyActivity::Token token) {
    if (token != m_holder)
        return;
    m_holder = 0;
    LockFormControls(true);
}

void PanelLock::SetGaugeProgressPara(SupplyActivity::Token token, bool visible, double fraction,
                                     const QString& caption) {
    // Once another current token takes the gauge, updates from the older token are dropped.
    if (m_activity.IsCurrent(token))
        m_gaugeHolder = token;
    else if (token != m_gaugeHolder)
        return;
    if (m_gauge) {
        m_gauge->setFormat(caption.isEmpty() ? m_usualCaption : caption);
        m_gauge->setValue(GaugePercent(fraction));
    }
    if (m_gaugePanel)
        m_gaugePanel->setVisible(visible);
}

void PanelLock::LockFormControls(bool enable, const QList<QWidget*>& exempt) {
    for (QWidget* control : m_lockable) {
        if (!exempt.contains(control))
            control->setEnabled(enable);
    }
    // Exempt controls are enabled even when they are not in the lockable list.
    for (QWidget* control : exempt) {
        if (control)
            control->setEnabled(true);
    }
}

// For example, 0.125 gives 12.5 + 0.5 = 13, and 0.124 gives 12.9, truncated to 12.
int PanelLock::GaugePercent(double fraction) {
    return static_cast<int>(std::trunc(fraction * 100 + 0.5));
}

void PanelLock::SetUsualCaption(const QString& caption) {
    // A gauge showing the usual text follows at once; a download's own text stays.
    if (m_gauge && m_gauge->format() == m_usualCaption)
        m_gauge->setFormat(caption);
    m_usualCaption = caption;
}

} // namespace qs
