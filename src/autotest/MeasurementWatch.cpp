/*
 * Records, for each of voltage, current and DVM, whether a reading of it was decoded after Arm, so
 * callers can wait for a value taken after their set point. When Arm finds a reply already
 * expected, the next completed line is marked stale and its readings are ignored; every line after
 * it counts.
 */
#include "autotest/MeasurementWatch.h"

#include "link/CommLink.h"
#include "link/ReplyDecoder.h"

namespace qs {

MeasurementWatch::MeasurementWatch(CommLink& comm, ReplyDecoder& decoder, QObject* parent)
    : QObject(parent), m_comm(comm) {
    // Each line completes before the decoder hears of it.
    connect(&comm, &CommLink::replyCompleting, this, [this] {
        // Only the first line that completes after Arm can be stale; clearing the skip flag lets
        // every later line count.
        m_lineIsStale = m_skipNextLine;
        m_skipNextLine = false;
    });
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, this, [this] {
        if (!m_lineIsStale)
            m_voltageFresh = true;
    });
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, this, [this] {
        if (!m_lineIsStale)
            m_currentFresh = true;
    });
    connect(&decoder, &ReplyDecoder::measuredDvmRead, this, [this] {
        if (!m_lineIsStale)
            m_dvmFresh = true;
    });
}

void MeasurementWatch::Arm() {
    // A nonzero expected reply type means a reply to an earlier query is still on its way, so the
    // line that answers it must be skipped.
    m_skipNextLine = m_comm.ExpectedReplyType() != 0;
    m_lineIsStale = false;
    m_voltageFresh = false;
    m_currentFresh = false;
    m_dvmFresh = false;
}

} // namespace qs
