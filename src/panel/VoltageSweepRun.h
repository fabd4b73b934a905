#pragma once

#include "link/SupplyActivity.h"
#include "panel/VoltageSweepLogic.h"

#include <QObject>

#include <memory>

class QTimer;

namespace qs {

inline constexpr ActivityDescriptor VoltageSweepActivity{
    "SWEEP", "sweep", {"电压扫描正在进行", "a voltage sweep is going on"}, false};

class InstrumentLink;
class PollingCycle;
struct SystemParaRecord;

// What a sweep runs over: volts from start to stop in steps of `step`, `stepTime` seconds each.
struct SweepRange {
    double start = 0.0;
    double stop = 0.0;
    double step = 0.0;
    double stepTime = 0.0;
};

// Why a sweep did not start.
enum class SweepRefusal {
    None,
    StartNotBelowStop, // as CheckSweepInputs finds them
    StepNotPositive,
    Busy,         // a sweep or another activity holds the supply
    NotConnected, // the supply does not answer (the link has told why)
};

// The input error behind a refusal; None for the others.
SweepInputError SweepRefusalInputError(SweepRefusal refusal);

// What a window shows of a sweep besides the run's signals. Every call has a default that needs
// no window.
class SweepRunView {
public:
    virtual ~SweepRunView() = default;
    // Locks the window for the sweep `token`; its end unlocks it.
    virtual void lockWindow(SupplyActivity::Token /*token*/) {}
    virtual void setGauge(SupplyActivity::Token /*token*/, bool /*visible*/, double /*fraction*/) {}
    // Shows the set point about to be sent and returns the value to send (a knob keeps to its
    // own range).
    virtual double showVoltageSetPoint(double volts) { return volts; }
};

// The voltage sweep as an operation: takes the supply, sends one set voltage per step time,
// keeps the polling out of the way of the steps, and can be paused, resumed and stopped.
// Windows and scripts start it alike; it says why it refuses and shows nothing itself.
class VoltageSweepRun : public QObject {
    Q_OBJECT
public:
    VoltageSweepRun(InstrumentLink& link, PollingCycle& polling, SupplyActivity& activity,
                    const SystemParaRecord& para, QObject* parent = nullptr);
    ~VoltageSweepRun() override;

    // Where the set point, lock and gauge are shown; without one the set point is kept to
    // 0..CV_MAX.
    void setView(SweepRunView* view);

    SweepRefusal Start(const SweepRange& range);
    // Running becomes paused and paused running; returns whether it is now paused.
    bool TogglePause();
    // Ends the sweep, lets the supply settle, then gives the polling back.
    void Stop();
    // Start and stop edited while the sweep runs; they apply from the next step.
    void SetStartStop(double start, double stop);

    bool isRunning() const { return m_logic.isActive(); }
    bool isPaused() const { return m_logic.isPaused(); }
    const VoltageSweepLogic& logic() const { return m_logic; }
    // Its step timer, "TimerVoltageSweep".
    QTimer* stepTimer() const { return m_stepTimer; }

    // One step; Start calls it directly for a slow sweep's first step.
    void TimerVoltageSweepTimer();

signals:
    void began(int stepCount, double startVolts);
    void stepTaken(int index, double volts, double fraction);
    // The sweep is over, completed or stopped; told before the supply settles.
    void ended();
    // The sweep reached its stop voltage; told while it still holds the supply.
    void completed();

private:
    class ClampedSetPoint;

    InstrumentLink& m_link;
    PollingCycle& m_polling;
    SupplyActivity& m_activity;
    std::unique_ptr<ClampedSetPoint> m_noView;
    SweepRunView* m_view;
    QTimer* m_stepTimer;
    VoltageSweepLogic m_logic;
    SupplyActivity::Token m_token = 0;
    double m_start = 0.0;
    double m_stop = 0.0;
};

} // namespace qs
