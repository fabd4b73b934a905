#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include <array>

#include <qcustomplot.h>

namespace qs {

class RingGraphData;

// The live time-trace plot used by the main window and the enlarged plot window: four channels
// (voltage, current, power, DVM) over one time axis in seconds and three value axes. Each channel
// is a bounded buffer of points that drops its oldest points beyond its capacity. Points never
// trigger a redraw themselves: a frame timer redraws at most every 30 ms while the widget is shown
// and something changed, and scrolls the time axis so that the newest point stays in view.
class StripChart : public QCustomPlot {
    Q_OBJECT

public:
    static constexpr int ChannelCount = 4;
    static constexpr int ValueAxisCount = 3;
    static constexpr int DefaultCapacity = 1000000;
    static constexpr double DefaultTimeWindow = 100.0;
    static constexpr int FrameIntervalMs = 30;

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

    // Tracking: while on, each frame moves the time axis to show the last timeWindow() seconds
    // (or [0, timeWindow] before that much time has passed). Zoom and scroll modes switch it off.
    double timeWindow() const { return m_timeWindow; }
    void setTimeWindow(double seconds);
    bool isTracking() const { return m_tracking; }
    void setTracking(bool on);

    // Ask for a redraw on the next frame, for callers that change the plot through plot().
    void requestReplot() { m_dirty = true; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setUpLook();
    void onFrame();
    void followNewest();
    void append(int ch, double x, double y);
    static bool validChannel(int ch) { return ch >= 0 && ch < ChannelCount; }
    static bool validAxis(int axis) { return axis >= 0 && axis < ValueAxisCount; }

    std::array<QCPGraph*, ChannelCount> m_graphs{};
    std::array<QSharedPointer<RingGraphData>, ChannelCount> m_data;
    std::array<QCPAxis*, ValueAxisCount> m_valueAxes{};
    QCPTextElement* m_title = nullptr;
    QDateTime m_origin;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    int m_capacity = DefaultCapacity;
    double m_timeWindow = DefaultTimeWindow;
    bool m_tracking = true;
    bool m_dirty = true;
};

} // namespace qs
