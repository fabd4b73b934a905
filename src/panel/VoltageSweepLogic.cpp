/*
 * Sweep arithmetic without widgets. The free functions check the inputs, count the steps, work out
 * each step's voltage and make the timing choices. VoltageSweepLogic moves between Idle, Running
 * and Paused and counts which step comes next. begin must run before takeStep: it sets the step
 * size and the step count, and takes the index back to 1.
 */
#include "panel/VoltageSweepLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qs {

namespace {
constexpr qint32 MinStepCount = 2;
constexpr int StepHoldsPollingMaxMs = 190;
constexpr int FastStopMaxMs = 500;
} // namespace

SweepInputError CheckSweepInputs(double start, double stop, double step) {
    if (start >= stop)
        return SweepInputError::StartNotBelowStop;
    if (step <= 0)
        return SweepInputError::StepNotPositive;
    return SweepInputError::None;
}

qint32 SweepStepCount(double start, double stop, double step) {
    // Adding 0.99999 rounds any remainder up but leaves an exact fit alone. For example, 0→1 V in
    // 0.3 V steps gives 3.33+0.99999, which truncates to 4, so 5 steps. 0→1 V in 0.5 V steps gives
    // 2.99999, which truncates to 2, so 3 steps.
    const double steps = std::trunc((stop - start) / step + 0.99999) + 1;
    // Unbounded fields could ask for more steps than a counter holds; nobody waits that long.
    if (!(steps < std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    // A step much larger than the span gives 0+1 = 1 step, which is raised to 2 so that both start
    // and stop get sent.
    return std::max(MinStepCount, static_cast<qint32>(steps));
}

double SweepStepVoltage(double start, double stop, double step, qint32 index) {
    // Index 1 is the start voltage itself. The last step can overshoot and is cut back to stop.
    double volts = start + (index - 1) * step;
    if (volts > stop)
        volts = stop;
    // Rounds half up to four decimals, so float noise such as 0.30000000000000004 comes out as
    // 0.3.
    return std::trunc(volts * 10000 + 0.5) / 10000;
}

int SweepTimerInterval(double stepTimeSeconds) {
    // For example, 0.0505 s becomes 50 ms.
    return static_cast<int>(std::trunc(stepTimeSeconds * 1000));
}

bool SweepRunsFirstStepAtOnce(double stepTimeSeconds) {
    return stepTimeSeconds >= 1.0;
}

bool SweepStepHoldsPolling(int sweepIntervalMs, int timingClass) {
    // Only a timing class of 0 together with an interval of 190 ms or less holds the polling back.
    return sweepIntervalMs <= StepHoldsPollingMaxMs && timingClass == 0;
}

TimingRow SweepStopPollRow(int sweepIntervalMs) {
    // For example, a 200 ms interval picks the fast row and a 500 ms interval the normal one.
    return sweepIntervalMs < FastStopMaxMs ? TimingRow::SweepStopFastPollDelay
                                           : TimingRow::SweepStopPollDelay;
}

void VoltageSweepLogic::begin(double step, qint32 stepCount) {
    m_state = State::Running;
    m_step = step;
    m_stepCount = stepCount;
    m_nextIndex = 1;
}

VoltageSweepLogic::Step VoltageSweepLogic::takeStep(double start, double stop) {
    Step s;
    s.index = m_nextIndex;
    s.voltage = SweepStepVoltage(start, stop, m_step, s.index);
    // Index 3 of 5 gives 0.6. With a count of 0 the step counts as the whole sweep done.
    s.fraction = m_stepCount > 0 ? static_cast<double>(s.index) / m_stepCount : 1.0;
    ++m_nextIndex;
    // With a count of 5, step 5 makes the next index 6, so it is the last step.
    s.last = m_nextIndex > m_stepCount;
    return s;
}

bool VoltageSweepLogic::togglePause() {
    if (m_state == State::Running)
        m_state = State::Paused;
    else if (m_state == State::Paused)
        m_state = State::Running;
    return isPaused();
}

// Step, count and index stay as they were; only begin resets them.
void VoltageSweepLogic::stop() {
    m_state = State::Idle;
}

} // namespace qs
