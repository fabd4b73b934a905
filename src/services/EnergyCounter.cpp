/*
 * Integrates polled voltage and current into charge, energy and on time by the trapezoid rule. It
 * keeps only the latest sample and, across a gap, the one before it. Reset and Restore drop both,
 * so counting starts again with the next sample.
 */
#include "services/EnergyCounter.h"

#include <cmath>

namespace qs {

void EnergyCounter::AddSample(qint64 ms, double volts, double amperes, bool outputOn) {
    const Sample sample{ms, volts, amperes, outputOn};
    const std::optional<Sample> previous = m_last ? m_last : m_beforeGap;
    if (!std::isfinite(volts) || !std::isfinite(amperes) || (previous && ms <= previous->ms)) {
        MarkGap();
        return;
    }
    if (m_last) {
        const double seconds = (ms - m_last->ms) / 1000.0;
        if (m_last->outputOn && outputOn) {
            const double hours = seconds / 3600.0;
            // Example: 2 A and then 4 A, one second apart, adds (2 + 4) / 2 / 3600 ≈ 0.00167 A·h.
            m_totals.ampereHours += (m_last->amperes + amperes) / 2 * hours;
            m_totals.wattHours += (m_last->volts * m_last->amperes + volts * amperes) / 2 * hours;
            m_totals.onSeconds += seconds;
        }
    } else if (m_beforeGap && m_beforeGap->outputOn && outputOn) {
        m_totals.uncountedSeconds += (ms - m_beforeGap->ms) / 1000.0;
    }
    m_last = sample;
    m_beforeGap.reset();
}

void EnergyCounter::MarkGap() {
    if (m_last)
        m_beforeGap = m_last;
    m_last.reset();
}

void EnergyCounter::Reset() {
    m_totals = Totals{};
    m_last.reset();
    m_beforeGap.reset();
}

void EnergyCounter::Restore(const Totals& totals) {
    m_totals = totals;
    m_last.reset();
    m_beforeGap.reset();
}

} // namespace qs
