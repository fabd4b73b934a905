#pragma once

#include <QObject>
#include <QPointer>

namespace qs {

class StripChart;
struct SystemParaRecord;

// Turns measurement replies into plot points: at most one point per channel group per
// `CurveTrackRate`, a break in every curve where the link was down, the DVM only when it is
// tracked. Every point goes to the main plot and to the enlarged plot, shown or not.
class LivePlotFeed : public QObject {
    Q_OBJECT
public:
    LivePlotFeed(const SystemParaRecord& para, StripChart* mainPlot, QObject* parent = nullptr);

    void setEnlargedPlot(StripChart* plot) { m_enlarged = plot; }

    // Before a complete reply line is dispatched: after an outage, the first identification or
    // measurement reply marks a break in all curves that already hold data.
    void MarkBreak(bool commOnline, bool suppressPlotGap, quint8 expectedReplyType);
    void AddVoltagePoint(double volts, quint32 tick);
    void AddCurrentPoints(double amperes, double watts, quint32 tick);
    void AddDvmPoint(double volts, quint32 tick);
    // Copies the main plot's value-axis ranges to the enlarged plot.
    void SetDisplayPlotPara();

    quint32 LastVoltagePlotTick = 0;
    quint32 LastCurrentPlotTick = 0;
    quint32 LastDvmPlotTick = 0;

private:
    bool due(quint32 tick, quint32 lastTick) const;
    static void addBreak(StripChart* plot, double x);

    const SystemParaRecord& m_para;
    QPointer<StripChart> m_main;
    QPointer<StripChart> m_enlarged;
};

} // namespace qs
