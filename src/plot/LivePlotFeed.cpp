/*
 * Throttles readings per channel group by a tick counter and sends each due value to the main plot
 * and, where a channel is not shared, to the enlarged plot as well. Sharing is decided once in
 * setEnlargedPlot. MarkBreak runs before replies are dispatched and adds an empty point at one X
 * to every channel of each plot that already holds voltage and current points.
 */
#include "plot/LivePlotFeed.h"

#include "plot/StripChart.h"
#include "results/OutageBreak.h"
#include "settings/SystemPara.h"

namespace qs {

namespace {
// Channel indices used by both plots.
enum : int { ChannelV = 0, ChannelC = 1, ChannelP = 2, ChannelDvm = 3 };
}

LivePlotFeed::LivePlotFeed(const SystemParaRecord& para, StripChart* mainPlot, QObject* parent)
    : QObject(parent), m_para(para), m_main(mainPlot) {}

bool LivePlotFeed::due(quint32 tick, quint32 lastTick) const {
    // Unsigned difference: a wrap of the tick counter is harmless.
    const quint32 elapsed = tick - lastTick;
    // Elapsed ticks are divided by 1000 before the comparison with CurveTrackRate: with a rate of
    // 0.5, 499 ticks are too few and 500 are enough.
    return elapsed / 1000.0 >= m_para.CurveTrackRate;
}

void LivePlotFeed::setEnlargedPlot(StripChart* plot) {
    m_enlarged = plot;
    if (!plot || !m_main)
        return;
    // A single point in any channel of either plot stops the sharing, and the pointer set above is
    // kept either way.
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch) {
        if (plot->pointCount(ch) > 0 || m_main->pointCount(ch) > 0)
            return;
    }
    plot->shareDataWith(m_main);
}

bool LivePlotFeed::holdsData(const StripChart* plot) {
    // Both voltage and current need a point; power and DVM points alone do not make a plot take a
    // break.
    return plot && plot->pointCount(ChannelV) > 0 && plot->pointCount(ChannelC) > 0;
}

void LivePlotFeed::addPoint(int ch, double y) {
    if (m_main)
        m_main->addPoint(ch, y);
    // A shared channel already received the point through the main plot above.
    if (m_enlarged && !m_enlarged->sharesDataWith(m_main, ch))
        m_enlarged->addPoint(ch, y);
}

void LivePlotFeed::MarkBreak(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType) {
    if (!m_main || !ReplyEndsOutage(commOnline, suppressPlotGap, expectedReplyType))
        return;
    // One X for both plots, taken from the main plot's time origin.
    const double x = m_main->elapsedSeconds();
    const bool mainBreaks = holdsData(m_main);
    const bool enlargedBreaks = holdsData(m_enlarged);
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch) {
        if (mainBreaks)
            m_main->addEmptyPoint(ch, x);
        // A shared channel has the main plot's break already; where the main plot takes none, the
        // enlarged plot's own break first copies the channel.
        if (enlargedBreaks && !(mainBreaks && m_enlarged->sharesDataWith(m_main, ch)))
            m_enlarged->addEmptyPoint(ch, x);
    }
}

// A skipped reading leaves the last tick unchanged, so the next due check still measures from the
// last point taken.
void LivePlotFeed::AddVoltagePoint(double volts, quint32 tick) {
    if (!due(tick, LastVoltagePlotTick))
        return;
    addPoint(ChannelV, volts);
    LastVoltagePlotTick = tick;
}

void LivePlotFeed::AddCurrentPoints(double amperes, double watts, quint32 tick) {
    if (!due(tick, LastCurrentPlotTick))
        return;
    addPoint(ChannelC, amperes);
    addPoint(ChannelP, watts);
    // Current and power share one tick, so both are taken or both skipped.
    LastCurrentPlotTick = tick;
}

void LivePlotFeed::AddDvmPoint(double volts, quint32 tick) {
    // With DVM tracking off, LastDvmPlotTick is not updated.
    if (!m_para.AllowTrackDVMCurve || !due(tick, LastDvmPlotTick))
        return;
    addPoint(ChannelDvm, volts);
    LastDvmPlotTick = tick;
}

void LivePlotFeed::SetDisplayPlotPara() {
    if (!m_main || !m_enlarged)
        return;
    // Each value axis of the enlarged plot takes the main plot's minimum and span.
    for (int axis = 0; axis < StripChart::ValueAxisCount; ++axis)
        m_enlarged->setYRange(axis, m_main->yMin(axis), m_main->ySpan(axis));
}

} // namespace qs
