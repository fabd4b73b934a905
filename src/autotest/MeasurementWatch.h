#pragma once

#include <QObject>

namespace qs {

class CommLink;
class ReplyDecoder;

// Tells whether a measurement of the voltage, the current or the DVM arrived after a set point was sent,
// so a step is never judged on a value from before it. A reply already awaited when the set
// point went out answers a query sent before it, and does not count.
class MeasurementWatch : public QObject {
    Q_OBJECT
public:
    MeasurementWatch(CommLink& comm, ReplyDecoder& decoder, QObject* parent = nullptr);

    // Call right before the set point is sent.
    void Arm();
    bool HasFreshVoltage() const { return m_voltageFresh; }
    bool HasFreshCurrent() const { return m_currentFresh; }
    bool HasFreshDvm() const { return m_dvmFresh; }

private:
    CommLink& m_comm;
    bool m_skipNextLine = false;
    bool m_lineIsStale = false;
    bool m_voltageFresh = false;
    bool m_currentFresh = false;
    bool m_dvmFresh = false;
};

} // namespace qs
