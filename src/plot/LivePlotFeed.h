#pragma once

#include <QObject>
#include <QPointer>

namespace qs {

class StripChart;
struct SystemParaRecord;

// Turns measurement replies into plot points: at most one point per channel group per
// `CurveTrackRate`, a break in every curve where the link was down, the DVM only when it is
// tracked. Every point goes to the main plot and to the enlarged plot, shown or not; a channel the
// enlarged plot shares with the main plot gets it once, through the main plot.
class LivePlotFeed : public QObject {
    Q_OBJECT
public:
    LivePlotFeed(const SystemParaRecord& para, StripChart* mainPlot, QObject* parent = nullptr);

    // A plot that holds what the main plot holds (nothing yet, as at start) shares its points.
    void setEnlargedPlot(StripChart* plot);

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
    static bool holdsData(const StripChart* plot);
    void addPoint(int ch, double y);

    const SystemParaRecord& m_para;
    QPointer<StripChart> m_main;
    QPointer<StripChart> m_enlarged;
};

} // namespace qs
