#pragma once

#include "link/CommLink.h"

namespace qs {

// For the length of a blocking action (recording, a query, a report, an export): the live plot
// marks no communication gap for the replies it held up. Set only when the link is up, and
// always cleared again, however the action ends.
class PlotGapSuppressed {
public:
    explicit PlotGapSuppressed(CommLink& comm) : m_comm(comm), m_set(comm.CommOnline()) {
        if (m_set)
            m_comm.SetSuppressPlotGap(true);
    }
    ~PlotGapSuppressed() {
        if (m_set)
            m_comm.SetSuppressPlotGap(false);
    }
    PlotGapSuppressed(const PlotGapSuppressed&) = delete;
    PlotGapSuppressed& operator=(const PlotGapSuppressed&) = delete;

private:
    CommLink& m_comm;
    bool m_set;
};

} // namespace qs
