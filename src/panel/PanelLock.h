#pragma once

#include "link/SupplyActivity.h"

#include <QList>
#include <QObject>
#include <QString>

class QProgressBar;
class QWidget;

namespace qs {

// The panel lock and the progress gauge, both belonging to the activity that took them: a lock
// is released when its activity ends, and only the activity that shows the gauge changes it,
// so one activity's end never unlocks or hides another's.
class PanelLock : public QObject {
    Q_OBJECT
public:
    PanelLock(SupplyActivity& activity, QWidget* gaugePanel, QProgressBar* gauge, QObject* parent = nullptr);

    // Controls a long operation locks, in their order; the PC-control switch is never among them.
    void AddLockable(const QList<QWidget*>& controls);

    // Locks every lockable control but `exempt` for the current activity `token`; its end
    // unlocks them. A token that is not current locks nothing.
    void Lock(SupplyActivity::Token token, const QList<QWidget*>& exempt);

    // Shows (or hides) the gauge at `fraction` of 0..1 for `token`: the current activity takes
    // the gauge; an ended one may still update or hide it until another takes it. `caption` is
    // the gauge's text with %p for the percentage; empty for the usual "Running  %p%".
    void SetGaugeProgressPara(SupplyActivity::Token token, bool visible, double fraction,
                              const QString& caption = QString());
    // The usual text in the current language ("Running  %p%").
    void SetUsualCaption(const QString& caption);

    // Enables or disables every lockable control but `exempt` (which are enabled).
    void LockFormControls(bool enable, const QList<QWidget*>& exempt = {});

    // Gauge value for a fraction 0..1: rounded to whole percent, halves up.
    static int GaugePercent(double fraction);

private:
    void onEnded(SupplyActivity::Token token);

    SupplyActivity& m_activity;
    QWidget* m_gaugePanel;
    QProgressBar* m_gauge;
    QString m_usualCaption;
    QList<QWidget*> m_lockable;
    SupplyActivity::Token m_holder = 0;
    SupplyActivity::Token m_gaugeHolder = 0;
};

} // namespace qs
