#pragma once

#include <QtGlobal>

#include <optional>

namespace qs {

// Charge (A·h), energy (W·h) and output-on time integrated from the polled measurements: the
// trapezoid between two samples of the same output-on period, each at its own time stamp. A
// gap (the supply did not answer, a reply was garbled) is never bridged: the time across it is
// counted as uncounted instead. A sample is never counted twice.
class EnergyCounter {
public:
    struct Totals {
        double ampereHours = 0;
        double wattHours = 0;
        double onSeconds = 0;
        // Output-on time that fell into gaps and was not integrated.
        double uncountedSeconds = 0;
    };

    // Voltage and current measured at `ms` (a monotonic clock), the output on or off. A sample
    // that is not finite, or not later than the last one, counts nothing and ends the period.
    void AddSample(qint64 ms, double volts, double amperes, bool outputOn);
    // The measurements broke off: the next sample starts a new period.
    void MarkGap();
    void Reset();
    // Totals kept from an earlier run of the program; integration goes on from them.
    void Restore(const Totals& totals);
    const Totals& totals() const { return m_totals; }

private:
    struct Sample {
        qint64 ms;
        double volts;
        double amperes;
        bool outputOn;
    };
    std::optional<Sample> m_last;
    // The last sample before a gap, to account the time the gap took.
    std::optional<Sample> m_beforeGap;
    Totals m_totals;
};

} // namespace qs
