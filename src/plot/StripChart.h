#pragma once

#include "widgets/FrameClock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QString>

#include <array>
#include <limits>

#include <qcustomplot.h>

namespace qs {

class RingGraphData;

// The live time-trace plot used by the main window and the enlarged plot window: four channels
// (voltage, current, power, DVM) over one time axis in seconds and three value axes. Each channel
// is a bounded buffer of points that drops its oldest points beyond its capacity. The plot is
// redrawn on the shared frame clock, only while it is shown and only when its picture changes:
// curves in view grown by at least one pixel column, the time axis due to scroll by at least one
// column to keep the newest point in view, a point among those drawn, or an explicit change
// (ranges, titles, visibility, ...). Nothing new means no redraw and no timer.
class StripChart : public QCustomPlot {
    Q_OBJECT

public:
    static constexpr int ChannelCount = 4;
    static constexpr int ValueAxisCount = 3;
    static constexpr int DefaultCapacity = 1000000;
    static constexpr double DefaultTimeWindow = 100.0;
    static constexpr int FrameIntervalMs = FrameClock::IntervalMs;

    explicit StripChart(QWidget* parent = nullptr);
    ~StripChart() override;

    // The underlying plot, for printing and image export.
    QCustomPlot* plot() { return this; }

    // Channels, addressed by index 0..3. Names are fixed; titles are the texts in the legend.
    QString channelName(int ch) const;
    QString channelTitle(int ch) const;
    void setChannelTitle(int ch, const QString& title);
    int channelValueAxis(int ch) const;
    bool isChannelVisible(int ch) const;
    void setChannelVisible(int ch, bool visible);
    QCPGraph* channelGraph(int ch) const;

    // Points. X is in seconds since the time origin; an empty point (NaN) breaks the line.
    int capacity() const { return m_capacity; }
    void setCapacity(int points);
    int pointCount(int ch) const;
    QDateTime timeOrigin(int ch = 0) const;
    double elapsedSeconds() const;
    void addPoint(int ch, double y);
    void addPointAt(int ch, double x, double y);
    void addEmptyPoint(int ch, double x);
    void clearData(int ch);
    void clearAll();
    // Largest X over all channels, or NaN when every channel is empty.
    double latestX() const;

    // Axes: the time axis "X-Axis 1" and the value axes 0..2.
    QString timeAxisName() const;
    QString valueAxisName(int axis) const;
    QCPAxis* timeAxis() const { return xAxis; }
    QCPAxis* valueAxis(int axis) const;
    void setTimeAxisTitle(const QString& title);
    void setAxisTitle(int axis, const QString& title);
    double yMin(int axis) const;
    double ySpan(int axis) const;
    void setYRange(int axis, double min, double span);

    // Plot title above the data area; an empty title takes no room.
    QString plotTitle() const;
    void setPlotTitle(const QString& title);

    // Tracking: while on, the time axis shows the last timeWindow() seconds up to the newest point
    // (or [0, timeWindow] before that much time has passed); it moves once the newest point is a
    // pixel column past its right edge. Zoom and scroll modes switch it off.
    double timeWindow() const { return m_timeWindow; }
    void setTimeWindow(double seconds);
    bool isTracking() const { return m_tracking; }
    void setTracking(bool on);

    // Ask for a redraw on the next frame, for callers that change the plot through plot().
    void requestReplot();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setUpLook();
    void rebuildLegend();
    void onFrame();
    void followNewest();
    void append(int ch, double x, double y);
    bool changesPicture(int ch, double x, double y);
    void noteDrawn();
    static bool validChannel(int ch) { return ch >= 0 && ch < ChannelCount; }
    static bool validAxis(int axis) { return axis >= 0 && axis < ValueAxisCount; }

    std::array<QCPGraph*, ChannelCount> m_graphs{};
    std::array<QSharedPointer<RingGraphData>, ChannelCount> m_data;
    std::array<QCPAxis*, ValueAxisCount> m_valueAxes{};
    QCPTextElement* m_title = nullptr;
    QDateTime m_origin;
    QElapsedTimer m_clock;
    int m_capacity = DefaultCapacity;
    double m_timeWindow = DefaultTimeWindow;
    bool m_tracking = true;
    bool m_replotRequested = true;

    // The newest point when the plot was last drawn: points arriving later are drawn once they
    // reach a new pixel column.
    double m_drawnLatest = -std::numeric_limits<double>::infinity();
};

} // namespace qs
