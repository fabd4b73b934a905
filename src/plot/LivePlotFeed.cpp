#include "plot/LivePlotFeed.h"

#include "plot/StripChart.h"
#include "settings/SystemPara.h"

namespace qs {

namespace {
enum : int { ChannelV = 0, ChannelC = 1, ChannelP = 2, ChannelDvm = 3 };
}

LivePlotFeed::LivePlotFeed(const SystemParaRecord& para, StripChart* mainPlot, QObject* parent)
    : QObject(parent), m_para(para), m_main(mainPlot) {}

bool LivePlotFeed::due(quint32 tick, quint32 lastTick) const {
    // Unsigned difference: a wrap of the tick counter is harmless.
    const quint32 elapsed = tick - lastTick;
    return elapsed / 1000.0 >= m_para.CurveTrackRate;
}

void LivePlotFeed::addBreak(StripChart* plot, double x) {
    if (!plot || plot->pointCount(ChannelV) < 1 || plot->pointCount(ChannelC) < 1)
        return;
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
        plot->addEmptyPoint(ch, x);
}

void LivePlotFeed::MarkBreak(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType) {
    if (commOnline || suppressPlotGap || !m_main)
        return;
    if (expectedReplyType != 1 && (expectedReplyType < 10 || expectedReplyType > 12))
        return;
    // One X for both plots, taken from the main plot's time origin.
    const double x = m_main->elapsedSeconds();
    addBreak(m_main, x);
    addBreak(m_enlarged, x);
}

void LivePlotFeed::AddVoltagePoint(double volts, quint32 tick) {
    if (!due(tick, LastVoltagePlotTick))
        return;
    if (m_main)
        m_main->addPoint(ChannelV, volts);
    if (m_enlarged)
        m_enlarged->addPoint(ChannelV, volts);
    LastVoltagePlotTick = tick;
}

void LivePlotFeed::AddCurrentPoints(double amperes, double watts, quint32 tick) {
    if (!due(tick, LastCurrentPlotTick))
        return;
    for (StripChart* plot : {m_main.data(), m_enlarged.data()}) {
        if (!plot)
            continue;
        plot->addPoint(ChannelC, amperes);
        plot->addPoint(ChannelP, watts);
    }
    LastCurrentPlotTick = tick;
}

void LivePlotFeed::AddDvmPoint(double volts, quint32 tick) {
    if (!m_para.AllowTrackDVMCurve || !due(tick, LastDvmPlotTick))
        return;
    if (m_main)
        m_main->addPoint(ChannelDvm, volts);
    if (m_enlarged)
        m_enlarged->addPoint(ChannelDvm, volts);
    LastDvmPlotTick = tick;
}

void LivePlotFeed::SetDisplayPlotPara() {
    if (!m_main || !m_enlarged)
        return;
    for (int axis = 0; axis < StripChart::ValueAxisCount; ++axis)
        m_enlarged->setYRange(axis, m_main->yMin(axis), m_main->ySpan(axis));
}

} // namespace qs
