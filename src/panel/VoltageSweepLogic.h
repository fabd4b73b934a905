#pragma once

#include "link/ModelTable.h"

#include <QtGlobal>

namespace qs {

// Why a sweep may not start; None when the inputs are fine.
enum class SweepInputError { None, StartNotBelowStop, StepNotPositive };

SweepInputError CheckSweepInputs(double start, double stop, double step);

// Steps from start to stop, the last one possibly cut short: trunc((stop - start) / step + 0.99999) + 1,
// at least 2.
qint32 SweepStepCount(double start, double stop, double step);

// Voltage of step `index` (from 1), cut to `stop`, rounded to the 0.1 mV the display and the
// command carry.
double SweepStepVoltage(double start, double stop, double step, qint32 index);

// Timer interval of a step time in seconds: whole milliseconds, truncated.
int SweepTimerInterval(double stepTimeSeconds);

// A slow sweep (1 s or more per step) makes its first step at once instead of after one interval.
bool SweepRunsFirstStepAtOnce(double stepTimeSeconds);

// Fast steps on a standard-class supply hold the polling back after each set command.
bool SweepStepHoldsPolling(int sweepIntervalMs, int timingClass);

// Polling restart delay at the end of a sweep: a fast sweep leaves the supply a longer rest.
TimingRow SweepStopPollRow(int sweepIntervalMs);

// The sweep's decisions, free of widgets: which step runs next, when the sweep ends and
// whether it is paused. Start and stop are passed in on every step because the user may edit
// them while the sweep runs; the step size is fixed at the start.
class VoltageSweepLogic {
public:
    enum class State { Idle, Running, Paused };

    struct Step {
        qint32 index = 0;      // the step just taken, from 1
        double voltage = 0.0;  // its set point
        double fraction = 0.0; // of the sweep done after it
        bool last = false;     // the sweep ends with it
    };

    void begin(double step, qint32 stepCount);
    Step takeStep(double start, double stop);
    // Running becomes Paused and Paused Running; returns whether the sweep is now paused.
    // Nothing happens while idle.
    bool togglePause();
    void stop();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    bool isPaused() const { return m_state == State::Paused; }
    double step() const { return m_step; }
    qint32 stepCount() const { return m_stepCount; }
    qint32 nextIndex() const { return m_nextIndex; }

private:
    State m_state = State::Idle;
    double m_step = 0.0;
    qint32 m_stepCount = 0;
    qint32 m_nextIndex = 1;
};

} // namespace qs
