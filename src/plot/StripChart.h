#pragma once

#include "widgets/FrameClock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include <qcustomplot.h>

namespace qs {

class ChannelGraph;
class RingGraphData;
class RunningSummary;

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

    // Points. X is in seconds since the time origin. An empty point and a null point both break the
    // line (both are NaN, with different payloads): the plot files keep them apart.
    int capacity() const { return m_capacity; }
    void setCapacity(int points);
    int pointCount(int ch) const;
    QDateTime timeOrigin(int ch = 0) const;
    double elapsedSeconds() const;
    void addPoint(int ch, double y);
    void addPointAt(int ch, double x, double y);
    void addEmptyPoint(int ch, double x);
    void addNullPoint(int ch, double x);
    enum class PointKind { Value, Null, Empty };
    // Index 0 is the oldest point held.
    PointKind pointKind(int ch, int index) const;
    double pointX(int ch, int index) const;
    double pointY(int ch, int index) const;
    void clearData(int ch);
    void clearAll();
    // Largest X over all channels, or NaN when every channel is empty.
    double latestX() const;

    // This plot shows `source`'s points, held once: what the source adds, this plot shows too. A
    // channel stays shared until either plot clears it or changes its capacity, or this plot adds
    // points itself (it takes a copy first). Takes the source's time origin, clock and capacity, so
    // that points of its own later fall after the shared ones.
    void shareDataWith(StripChart* source);
    // Whether channel `ch` holds the very same points as `other`'s; without `ch`, every channel.
    bool sharesDataWith(const StripChart* other, int ch) const;
    bool sharesDataWith(const StripChart* other) const;

    // Axes: the time axis "X-Axis 1" and the value axes 0..2.
    QString timeAxisName() const;
    QString valueAxisName(int axis) const;
    QCPAxis* timeAxis() const { return xAxis; }
    QCPAxis* valueAxis(int axis) const;
    void setTimeAxisTitle(const QString& title);
    void setAxisTitle(int axis, const QString& title);
    // The range set for a value axis (its minimum and span). What the axis shows may be wider, to
    // take in its data or to keep its zero level with the other axes', or zoomed by the user.
    double yMin(int axis) const;
    double ySpan(int axis) const;
    void setYRange(int axis, double min, double span);

    // Plot title above the data area; an empty title takes no room.
    QString plotTitle() const;
    void setPlotTitle(const QString& title);

    // Tracking: while on, the time axis shows the last timeWindow() seconds up to the newest point
    // (or [0, timeWindow] before that much time has passed); it moves once the newest point is a
    // pixel column past its right edge. The value axes keep their fixed ranges (setYRange) but
    // widen to take in the points of their visible channels in that window. Zooming or scrolling
    // the view switches it off.
    double timeWindow() const { return m_timeWindow; }
    void setTimeWindow(double seconds);
    bool isTracking() const { return m_tracking; }
    void setTracking(bool on);

    // Axis modes for the time axis and the three value axes: in Scroll, dragging and the wheel pan
    // them; in Zoom, they zoom them.
    enum class AxisMode { Scroll, Zoom };
    void setAxisMode(AxisMode mode);
    AxisMode axisMode() const { return m_axisMode; }
    // Every axis's span halves (zoomIn) or doubles (zoomOut) about its centre; tracking stops.
    void zoomIn();
    void zoomOut();
    // While on, a rectangle dragged with the left button zooms every axis to it; tracking stops.
    void setZoomBoxMode(bool on);
    bool isZoomBoxMode() const;
    // Every axis fitted to the data of the visible channels; tracking stops.
    void zoomToFit();
    // Zoom box off; the time axis follows the newest data again and the value axes their data.
    void resumeTracking();

    // Data cursors: 0 measures a Y difference (two horizontal lines), 1 an X difference (two
    // vertical lines), 2 the X-Y value of a point of its channel (a tracer on the curve). Hidden at
    // start and attached to channel 0; shown at 50 % and 60 % of the view; the mouse drags them.
    static constexpr int CursorCount = 3;
    void setCursorVisible(int cursor, bool visible);
    bool isCursorVisible(int cursor) const;
    void setCursorChannel(int cursor, int channel);
    int cursorChannel(int cursor) const;
    // The hint the cursor shows now, with the decimals of its axis.
    QString cursorText(int cursor) const;
    // Decimals of the values shown by cursors and the statistics legend for value axis `axis`.
    void setValueDecimals(int axis, int decimals);

    // The legend as a table of title, newest value, max, min and mean of the points each visible
    // channel holds, under the five `captions`; an empty list gives back the plain legend. The
    // values are brought up to date on the frame clock and redraw the plot only when they change.
    void setStatisticsLegend(const QStringList& captions);

    // Ask for a redraw on the next frame, for callers that change the plot through plot().
    void requestReplot();

    // How much larger than at the design size the texts are drawn; follows the plot's size.
    double textScale() const { return m_textScale; }

signals:
    // The user clicked on a channel's curve or its legend entry.
    void channelClicked(int ch);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void processRectZoom(QRect rect, QMouseEvent* event) override;

private:
    struct Cursor {
        int channel = 0;
        bool visible = false;
        QCPItemStraightLine* lines[2] = {nullptr, nullptr};
        QCPItemTracer* tracer = nullptr;
        QCPItemText* hint = nullptr;
    };
    // What a mouse drag started on the data area moves.
    enum class Drag { None, Pan, Zoom, CursorLine, CursorTracer };

    void setUpLook();
    void setUpCursors();
    QFont scaledFont(double points) const;
    QFont titleFont() const;
    void applyTextScale();
    void setTextScale(double scale);
    void rebuildLegend();
    void onFrame();
    void followNewest();
    void followValues();
    void setValueRanges(const QVector<QCPRange>& ranges);
    bool refreshStatistics();
    void stopTracking();
    void scaleAll(double factor);
    void placeCursor(int cursor);
    void styleCursor(int cursor);
    void updateCursorHints();
    QCPAxis* cursorValueAxis(int cursor) const;
    int channelOf(const QCPAbstractPlottable* plottable) const;
    struct Channel;
    const RingGraphData& points(int ch) const;
    RunningSummary& summary(int ch) const;
    bool isShared(int ch) const;
    void setChannel(int ch, std::shared_ptr<Channel> channel);
    void takeCopy(int ch);
    void append(int ch, double x, double y);
    void pointAdded(int ch, double x, double y, const QCPRange* dropped);
    bool changesPicture(int ch, double x, double y);
    void noteDrawn();
    static bool validChannel(int ch) { return ch >= 0 && ch < ChannelCount; }
    static bool validAxis(int axis) { return axis >= 0 && axis < ValueAxisCount; }
    static bool validCursor(int cursor) { return cursor >= 0 && cursor < CursorCount; }
    bool validPoint(int ch, int index) const {
        return validChannel(ch) && index >= 0 && index < pointCount(ch);
    }

    std::array<ChannelGraph*, ChannelCount> m_graphs{};
    // Each channel's points with the minimum, maximum and sum of their blocks (for the value axes
    // and the statistics legend without a scan of every point), possibly shared with other plots.
    std::array<std::shared_ptr<Channel>, ChannelCount> m_channels;
    std::array<QCPAxis*, ValueAxisCount> m_valueAxes{};
    // The ranges set by setYRange: what the value axes show while their data fits in them.
    std::array<QCPRange, ValueAxisCount> m_fixedRanges{};
    std::array<int, ValueAxisCount> m_decimals{3, 3, 3};
    std::array<Cursor, CursorCount> m_cursors;
    QStringList m_statisticsCaptions;
    // The statistics legend's value cells: newest, max, min, mean of each channel shown.
    struct StatisticsRow {
        int channel;
        std::array<QCPTextElement*, 4> cells;
    };
    std::vector<StatisticsRow> m_statisticsRows;
    bool m_statisticsPending = false;
    AxisMode m_axisMode = AxisMode::Scroll;
    Drag m_drag = Drag::None;
    int m_dragCursor = -1;
    int m_dragLine = -1;
    QPoint m_dragStart;
    bool m_dragMoved = false;
    QCPRange m_dragStartRanges[1 + ValueAxisCount];
    QCPTextElement* m_title = nullptr;
    QDateTime m_origin;
    QElapsedTimer m_clock;
    int m_capacity = DefaultCapacity;
    double m_timeWindow = DefaultTimeWindow;
    bool m_tracking = true;
    bool m_replotRequested = true;
    double m_textScale = 1.0;

    // The newest point when the plot was last drawn: points arriving later are drawn once they
    // reach a new pixel column.
    double m_drawnLatest = -std::numeric_limits<double>::infinity();
};

} // namespace qs
