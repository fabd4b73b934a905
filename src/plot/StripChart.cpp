#include "plot/StripChart.h"

#include "plot/AlignedZeros.h"
#include "plot/ChannelGraph.h"
#include "plot/OpaquePaintBuffer.h"
#include "plot/PlotTextScale.h"
#include "plot/PlotTitle.h"
#include "plot/RingGraphData.h"
#include "plot/RunningSummary.h"
#include "plot/StripChartLook.h"
#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qs {

using namespace StripChartLook;

// A channel's points and their block summary, held once by every plot that shows them. The first
// plot listed adds points for all of them; any other that changes them takes a copy first.
struct StripChart::Channel {
    QSharedPointer<RingGraphData> points = QSharedPointer<RingGraphData>::create();
    RunningSummary summary;
    std::vector<StripChart*> plots;
};

namespace {

// An empty point is the plain quiet NaN; a null point is a NaN with a payload of its own, so the
// two cost no more memory than a value.
constexpr std::uint64_t kNullBits = 0x7ff8000000000001ULL;
constexpr std::uint64_t kSignMask = 0x7fffffffffffffffULL;

double nullValue() {
    double y;
    std::memcpy(&y, &kNullBits, sizeof y);
    return y;
}

bool isNullValue(double y) {
    std::uint64_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    return (bits & kSignMask) == kNullBits;
}

struct AxisInfo {
    const char* name;
    const char* title;
    double min;
    double span;
};

// Until the model's limits are known: a 30 V / 5 A supply.
const AxisInfo kValueAxes[StripChart::ValueAxisCount] = {
    {"Y-Axis V", "Voltage/DVM Value (V)", -3.0, 36.0},
    {"Y-Axis C", "Current Value (A)", -0.2, 5.4},
    {"Y-Axis P", "Power Value (W)", -5.0, 160.0},
};

const char kTimeAxisName[] = "X-Axis 1";

const QColor kFocusColour(0x4c, 0x9a, 0xff);

// Point sizes of the texts at the design size; larger plots scale them (PlotTextScale).
constexpr double kTickPoints = 8;
constexpr double kLabelPoints = 8.5;
constexpr double kLegendPoints = 8;
constexpr double kTitlePoints = 9;
// A value axis widened for its data leaves this share of its span beyond the extreme points.
constexpr double kFollowMargin = 0.02;
// One wheel step in the scroll mode moves the view by this share of its span.
constexpr double kWheelPan = 0.1;
// Each pixel dragged in the zoom mode zooms by this factor.
constexpr double kDragZoomPerPixel = 0.99;
// A press that moves less than this (Manhattan distance, pixels) is a click, not a drag.
constexpr int kClickSlop = 3;

} // namespace

StripChart::StripChart(QWidget* parent) : QCustomPlot(parent) {
    m_origin = QDateTime::currentDateTime();
    m_clock.start();

    m_valueAxes[0] = yAxis;
    m_valueAxes[1] = yAxis2;
    m_valueAxes[2] = axisRect()->addAxis(QCPAxis::atRight);
    for (int i = 0; i < ValueAxisCount; ++i) {
        m_valueAxes[i]->setVisible(true);
        m_valueAxes[i]->setLabel(QString::fromUtf8(kValueAxes[i].title));
        m_fixedRanges[i] = QCPRange(kValueAxes[i].min, kValueAxes[i].min + kValueAxes[i].span);
        m_valueAxes[i]->setRange(m_fixedRanges[i]);
    }
    xAxis->setLabel(QStringLiteral("Time(S)"));
    xAxis->setRange(0, m_timeWindow);

    for (int ch = 0; ch < ChannelCount; ++ch) {
        m_graphs[ch] = new ChannelGraph(xAxis, m_valueAxes[kChannels[ch].axis]);
        m_graphs[ch]->setName(QString::fromUtf8(kChannels[ch].title));
        m_graphs[ch]->setAdaptiveSampling(true);
        setChannel(ch, std::make_shared<Channel>());
    }
    rebuildLegend();

    // Mouse drag, wheel zoom and the zoom box act on every axis.
    const QList<QCPAxis*> valueAxes(m_valueAxes.begin(), m_valueAxes.end());
    axisRect()->setRangeDragAxes({xAxis}, valueAxes);
    axisRect()->setRangeZoomAxes({xAxis}, valueAxes);
    setAxisMode(AxisMode::Scroll);
    connect(this, &QCustomPlot::plottableClick, this,
            [this](QCPAbstractPlottable* plottable, int, QMouseEvent*) {
                if (const int ch = channelOf(plottable); ch >= 0)
                    emit channelClicked(ch);
            });
    connect(this, &QCustomPlot::legendClick, this,
            [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
                if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(item)) {
                    if (const int ch = channelOf(entry->plottable()); ch >= 0)
                        emit channelClicked(ch);
                }
            });

    setUpLook();
    setUpCursors();
    applyTextScale();
    setPlotTitle(QStringLiteral("Voltage/Current/Power/DVM"));

    setFocusPolicy(Qt::StrongFocus);

    // A replot only fills the buffers; the widget is painted with the other live values of the
    // frame, in one pass, instead of at once in a pass of its own.
    setPlottingHint(QCP::phImmediateRefresh, false);
    // Nothing is drawn on the overlay: sharing the one buffer saves clearing and blending a second
    // full-size image in every paint.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    auto buffer = QSharedPointer<QCPAbstractPaintBuffer>(
        new OpaquePaintBuffer(viewport().size(), bufferDevicePixelRatio(), kFrameColour));
    if (mPaintBuffers.isEmpty())
        mPaintBuffers.append(buffer);
    else
        mPaintBuffers[0] = buffer;
    connect(this, &QCustomPlot::afterReplot, this, &StripChart::noteDrawn);
}

StripChart::~StripChart() {
    for (const auto& channel : m_channels)
        channel->plots.erase(std::remove(channel->plots.begin(), channel->plots.end(), this),
                             channel->plots.end());
}

const RingGraphData& StripChart::points(int ch) const {
    return *m_channels[ch]->points;
}

RunningSummary& StripChart::summary(int ch) const {
    return m_channels[ch]->summary;
}

bool StripChart::isShared(int ch) const {
    return m_channels[ch]->plots.size() > 1;
}

void StripChart::setChannel(int ch, std::shared_ptr<Channel> channel) {
    if (m_channels[ch]) {
        auto& plots = m_channels[ch]->plots;
        plots.erase(std::remove(plots.begin(), plots.end(), this), plots.end());
    }
    m_channels[ch] = std::move(channel);
    m_channels[ch]->plots.push_back(this);
    m_graphs[ch]->setData(m_channels[ch]->points);
    m_graphs[ch]->follow(m_channels[ch]->points.data(), &m_channels[ch]->summary);
}

void StripChart::takeCopy(int ch) {
    auto copy = std::make_shared<Channel>();
    copy->points = m_channels[ch]->points->copy();
    copy->summary = m_channels[ch]->summary;
    setChannel(ch, std::move(copy));
}

void StripChart::shareDataWith(StripChart* source) {
    if (!source || source == this)
        return;
    m_origin = source->m_origin;
    m_clock = source->m_clock;
    m_capacity = source->m_capacity;
    for (int ch = 0; ch < ChannelCount; ++ch)
        setChannel(ch, source->m_channels[ch]);
    m_statisticsPending = true;
    requestReplot();
}

bool StripChart::sharesDataWith(const StripChart* other, int ch) const {
    return other && other != this && validChannel(ch) && m_channels[ch] == other->m_channels[ch];
}

bool StripChart::sharesDataWith(const StripChart* other) const {
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!sharesDataWith(other, ch))
            return false;
    }
    return true;
}

void StripChart::setUpLook() {
    setBackground(kFrameColour);
    axisRect()->setBackground(Theme::ChartArea);

    auto styleAxis = [&](QCPAxis* axis, const QColor& textColour) {
        axis->setBasePen(QPen(Theme::ChartAxis, 1));
        axis->setTickPen(QPen(Theme::ChartAxis, 1));
        axis->setSubTickPen(QPen(Theme::ChartAxis, 1));
        axis->setTickLength(0, 4);
        axis->setSubTickLength(0, 2);
        axis->setTickLabelColor(textColour);
        axis->setLabelColor(textColour);
        axis->setLabelPadding(4);
        axis->grid()->setVisible(false);
        axis->grid()->setSubGridVisible(false);
    };
    styleAxis(xAxis, kTextColour);
    xAxis2->setVisible(false);
    for (int i = 0; i < ValueAxisCount; ++i) {
        // Each value axis takes the colour of its first channel, so the scale to read is obvious.
        styleAxis(m_valueAxes[i], kChannels[i].colour.lighter(115));
    }

    // One grid, on the time axis and the voltage axis; three sets of horizontal lines are noise.
    for (QCPAxis* axis : {xAxis, m_valueAxes[0]}) {
        axis->grid()->setVisible(true);
        axis->grid()->setPen(QPen(Theme::ChartGrid, 1, Qt::DotLine));
        axis->grid()->setZeroLinePen(QPen(Theme::ChartGrid.lighter(140), 1, Qt::SolidLine));
    }

    for (int ch = 0; ch < ChannelCount; ++ch)
        m_graphs[ch]->setPen(QPen(kChannels[ch].colour, 1));

    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    legend->setTextColor(kTextColour);
    legend->setBrush(QColor(0x17, 0x1c, 0x24, 200));
    legend->setBorderPen(QPen(Theme::ChartGrid, 1));
    legend->setIconTextPadding(4);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(10);
    legend->setMargins(QMargins(6, 2, 6, 2));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);

    selectionRect()->setPen(QPen(kFocusColour, 1, Qt::DashLine));
    selectionRect()->setBrush(QColor(kFocusColour.red(), kFocusColour.green(), kFocusColour.blue(), 40));
}

QFont StripChart::scaledFont(double points) const {
    QFont scaled = font();
    scaled.setPointSizeF(points * m_textScale);
    return scaled;
}

QFont StripChart::titleFont() const {
    QFont title = scaledFont(kTitlePoints);
    title.setBold(true);
    return title;
}

void StripChart::applyTextScale() {
    const QFont tickFont = scaledFont(kTickPoints);
    const QFont labelFont = scaledFont(kLabelPoints);
    for (QCPAxis* axis : {xAxis, m_valueAxes[0], m_valueAxes[1], m_valueAxes[2]}) {
        axis->setTickLabelFont(tickFont);
        axis->setLabelFont(labelFont);
    }
    legend->setFont(scaledFont(kLegendPoints));
    legend->setIconSize(int(std::lround(14 * m_textScale)), int(std::lround(8 * m_textScale)));
    for (Cursor& cursor : m_cursors) {
        if (cursor.hint)
            cursor.hint->setFont(legend->font());
    }
    if (m_title)
        m_title->setFont(titleFont());
    // The statistics cells take the legend's font when made.
    rebuildLegend();
}

void StripChart::setTextScale(double scale) {
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    applyTextScale();
    requestReplot();
}

QString StripChart::channelName(int ch) const {
    return validChannel(ch) ? QString::fromUtf8(kChannels[ch].name) : QString();
}

QString StripChart::channelTitle(int ch) const {
    return validChannel(ch) ? m_graphs[ch]->name() : QString();
}

void StripChart::setChannelTitle(int ch, const QString& title) {
    if (!validChannel(ch))
        return;
    if (m_graphs[ch]->name() == title)
        return;
    m_graphs[ch]->setName(title);
    requestReplot();
}

int StripChart::channelValueAxis(int ch) const {
    return validChannel(ch) ? kChannels[ch].axis : -1;
}

bool StripChart::isChannelVisible(int ch) const {
    return validChannel(ch) && m_graphs[ch]->visible();
}

void StripChart::setChannelVisible(int ch, bool visible) {
    if (!validChannel(ch) || m_graphs[ch]->visible() == visible)
        return;
    m_graphs[ch]->setVisible(visible);
    rebuildLegend();
    requestReplot();
}

QCPGraph* StripChart::channelGraph(int ch) const {
    return validChannel(ch) ? m_graphs[ch] : nullptr;
}

void StripChart::setCapacity(int points) {
    const int capacity = std::max(1, points);
    const bool changed = capacity != m_capacity;
    m_capacity = capacity;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Another capacity keeps other points: a shared channel goes its own way.
        if (changed && isShared(ch))
            takeCopy(ch);
        Channel& channel = *m_channels[ch];
        const int excess = channel.points->size() - m_capacity;
        if (excess > 0) {
            channel.points->dropOldest(excess);
            channel.summary.dropOldest(excess);
        }
    }
    m_statisticsPending = true;
    requestReplot();
}

int StripChart::pointCount(int ch) const {
    return validChannel(ch) ? points(ch).size() : 0;
}

QDateTime StripChart::timeOrigin(int ch) const {
    // All channels are created together, so they share one origin.
    Q_UNUSED(ch);
    return m_origin;
}

double StripChart::elapsedSeconds() const {
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void StripChart::addPoint(int ch, double y) {
    append(ch, elapsedSeconds(), y);
}

void StripChart::addPointAt(int ch, double x, double y) {
    append(ch, x, y);
}

void StripChart::addEmptyPoint(int ch, double x) {
    append(ch, x, std::numeric_limits<double>::quiet_NaN());
}

void StripChart::addNullPoint(int ch, double x) {
    append(ch, x, nullValue());
}

StripChart::PointKind StripChart::pointKind(int ch, int index) const {
    const double y = pointY(ch, index);
    if (!std::isnan(y))
        return PointKind::Value;
    return isNullValue(y) ? PointKind::Null : PointKind::Empty;
}

double StripChart::pointX(int ch, int index) const {
    return validPoint(ch, index) ? points(ch).at(index)->key : std::numeric_limits<double>::quiet_NaN();
}

double StripChart::pointY(int ch, int index) const {
    return validPoint(ch, index) ? points(ch).at(index)->value : std::numeric_limits<double>::quiet_NaN();
}

void StripChart::append(int ch, double x, double y) {
    if (!validChannel(ch) || !std::isfinite(x))
        return;
    // The plot that adds for all sharing plots adds in place; another one adds to a copy of its own.
    if (isShared(ch) && m_channels[ch]->plots.front() != this)
        takeCopy(ch);
    Channel& channel = *m_channels[ch];
    RingGraphData& data = *channel.points;
    if (data.isEmpty() || x >= (data.constEnd() - 1)->key)
        channel.summary.append(y);
    else
        channel.summary.invalidate();
    data.append(QCPGraphData(x, y), m_capacity);
    if (data.size() <= m_capacity) {
        for (StripChart* plot : channel.plots)
            plot->pointAdded(ch, x, y, nullptr);
        return;
    }
    // Drop in chunks of 1 % so that trimming is rare; the channel then holds between 99 % and
    // 100 % of its capacity.
    const double firstDropped = data.constBegin()->key;
    const int chunk = std::max(1, m_capacity / 100);
    const int count = std::min(data.size(), data.size() - m_capacity + chunk - 1);
    data.dropOldest(count);
    channel.summary.dropOldest(count);
    const QCPRange dropped(firstDropped, data.isEmpty() ? firstDropped : data.constBegin()->key);
    for (StripChart* plot : channel.plots)
        plot->pointAdded(ch, x, y, &dropped);
}

// `dropped` runs from the first point dropped to the first one kept, when points were dropped.
void StripChart::pointAdded(int ch, double x, double y, const QCPRange* dropped) {
    if (!m_statisticsCaptions.isEmpty() && m_graphs[ch]->visible() && !m_statisticsPending) {
        m_statisticsPending = true;
        FrameClock::request(this, [this] { onFrame(); });
    }
    // A hidden plot is brought up to date when it is shown; a redraw already asked for draws it.
    if (!isVisible() || m_replotRequested)
        return;
    const QCPRange keys = xAxis->range();
    const bool droppedInView =
        dropped && m_graphs[ch]->visible() && dropped->lower <= keys.upper && dropped->upper > keys.lower;
    if (droppedInView || changesPicture(ch, x, y))
        requestReplot();
}

bool StripChart::changesPicture(int ch, double x, double y) {
    const QCPRange keys = xAxis->range();
    // The time axis knows its rect; QCustomPlot::axisRect() searches the whole layout.
    const int width = xAxis->axisRect()->width();
    if (width <= 0)
        return true;
    const double column = keys.size() / width;
    // Tracking: the newest point beyond the right edge scrolls the axis once it is a column away.
    if (m_tracking && x > keys.upper)
        return std::max(x, m_timeWindow) - keys.upper >= column;
    if (x < keys.lower || x > keys.upper || !m_graphs[ch]->visible())
        return false;
    // A value beyond its axis widens it.
    if (m_tracking && !std::isnan(y) && !m_graphs[ch]->valueAxis()->range().contains(y))
        return true;
    // Curves growing to the right advance one pixel column at a time, as a scrolling axis does;
    // a break draws nothing by itself.
    if (x >= m_drawnLatest)
        return !std::isnan(y) && x - m_drawnLatest >= column;
    // A point among those already drawn.
    return true;
}

void StripChart::noteDrawn() {
    const double latest = latestX();
    m_drawnLatest = std::isnan(latest) ? -std::numeric_limits<double>::infinity() : latest;
}

void StripChart::clearData(int ch) {
    if (!validChannel(ch))
        return;
    // A shared channel is left to the other plots; this one starts a new one.
    if (isShared(ch)) {
        setChannel(ch, std::make_shared<Channel>());
    } else {
        m_channels[ch]->points->release();
        m_channels[ch]->summary.reset();
    }
    m_statisticsPending = true;
    requestReplot();
}

void StripChart::clearAll() {
    for (int ch = 0; ch < ChannelCount; ++ch)
        clearData(ch);
}

double StripChart::latestX() const {
    double latest = std::numeric_limits<double>::quiet_NaN();
    for (const auto& channel : m_channels) {
        const RingGraphData& data = *channel->points;
        if (data.isEmpty())
            continue;
        const double x = (data.constEnd() - 1)->key;
        if (std::isnan(latest) || x > latest)
            latest = x;
    }
    return latest;
}

QString StripChart::timeAxisName() const {
    return QString::fromUtf8(kTimeAxisName);
}

QString StripChart::valueAxisName(int axis) const {
    return validAxis(axis) ? QString::fromUtf8(kValueAxes[axis].name) : QString();
}

QCPAxis* StripChart::valueAxis(int axis) const {
    return validAxis(axis) ? m_valueAxes[axis] : nullptr;
}

void StripChart::setTimeAxisTitle(const QString& title) {
    if (xAxis->label() == title)
        return;
    xAxis->setLabel(title);
    requestReplot();
}

void StripChart::setAxisTitle(int axis, const QString& title) {
    if (!validAxis(axis))
        return;
    if (m_valueAxes[axis]->label() == title)
        return;
    m_valueAxes[axis]->setLabel(title);
    requestReplot();
}

double StripChart::yMin(int axis) const {
    return validAxis(axis) ? m_fixedRanges[axis].lower : 0.0;
}

double StripChart::ySpan(int axis) const {
    return validAxis(axis) ? m_fixedRanges[axis].size() : 0.0;
}

void StripChart::setYRange(int axis, double min, double span) {
    if (!validAxis(axis) || !std::isfinite(min) || !std::isfinite(span) || span <= 0)
        return;
    const QCPRange range(min, min + span);
    m_fixedRanges[axis] = range;
    if (m_valueAxes[axis]->range() == range)
        return;
    m_valueAxes[axis]->setRange(range);
    requestReplot();
}

QString StripChart::plotTitle() const {
    return m_title ? m_title->text() : QString();
}

void StripChart::setPlotTitle(const QString& title) {
    if (title == plotTitle())
        return;
    if (title.isEmpty()) {
        if (m_title) {
            plotLayout()->remove(m_title);
            plotLayout()->simplify();
            m_title = nullptr;
        }
    } else if (m_title) {
        m_title->setText(title);
    } else {
        plotLayout()->insertRow(0);
        m_title = new PlotTitle(this, title, titleFont());
        m_title->setTextColor(kTextColour);
        m_title->setMargins(QMargins(0, 4, 0, 0));
        plotLayout()->addElement(0, 0, m_title);
    }
    requestReplot();
}

void StripChart::setTimeWindow(double seconds) {
    if (!(seconds > 0) || seconds == m_timeWindow)
        return;
    m_timeWindow = seconds;
    requestReplot();
}

void StripChart::setTracking(bool on) {
    if (on == m_tracking)
        return;
    m_tracking = on;
    requestReplot();
}

void StripChart::requestReplot() {
    m_replotRequested = true;
    FrameClock::request(this, [this] { onFrame(); });
}

void StripChart::followNewest() {
    const double latest = latestX();
    if (std::isnan(latest) || latest <= m_timeWindow)
        xAxis->setRange(0, m_timeWindow);
    else
        xAxis->setRange(latest - m_timeWindow, latest);
}

void StripChart::followValues() {
    const QCPRange keys = xAxis->range();
    QVector<QCPRange> ranges(ValueAxisCount);
    for (int axis = 0; axis < ValueAxisCount; ++axis) {
        Extent extent;
        for (int ch = 0; ch < ChannelCount; ++ch) {
            if (kChannels[ch].axis != axis || !m_graphs[ch]->visible())
                continue;
            const RingGraphData& data = points(ch);
            const int begin = int(data.findBegin(keys.lower, false) - data.constBegin());
            const int end = int(data.findEnd(keys.upper, false) - data.constBegin());
            if (begin < end)
                extent.add(summary(ch).extent(data, begin, end));
        }
        const QCPRange fixed = m_fixedRanges[axis];
        QCPRange range = fixed;
        if (extent.count > 0) {
            range.expand(QCPRange(extent.min, extent.max));
            const double margin = range.size() * kFollowMargin;
            if (range.lower < fixed.lower)
                range.lower -= margin;
            if (range.upper > fixed.upper)
                range.upper += margin;
        }
        ranges[axis] = range;
    }
    setValueRanges(AlignedZeros(ranges));
}

void StripChart::setValueRanges(const QVector<QCPRange>& ranges) {
    for (int axis = 0; axis < ValueAxisCount && axis < ranges.size(); ++axis)
        m_valueAxes[axis]->setRange(ranges[axis]);
}

void StripChart::onFrame() {
    if (!isVisible())
        return;
    bool draw = m_replotRequested;
    if (m_statisticsPending) {
        m_statisticsPending = false;
        draw = refreshStatistics() || draw;
    }
    if (!draw)
        return;
    m_replotRequested = false;
    if (m_tracking) {
        followNewest();
        followValues();
    }
    updateCursorHints();
    replot(rpQueuedRefresh);
}

void StripChart::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    // Points kept arriving while hidden: bring the view up to date before the first paint.
    m_replotRequested = true;
    m_statisticsPending = !m_statisticsCaptions.isEmpty();
    onFrame();
}

void StripChart::resizeEvent(QResizeEvent* event) {
    setTextScale(PlotTextScale(event->size()));
    if (isVisible()) {
        QCustomPlot::resizeEvent(event);
        return;
    }
    // Hidden (the enlarged plot until it is first shown): its buffer is made when it is shown.
    setViewport(rect());
}

void StripChart::paintEvent(QPaintEvent* event) {
    if (!mPaintBuffers.isEmpty() && dynamic_cast<OpaquePaintBuffer*>(mPaintBuffers.first().data())) {
        // The bottom buffer covers every pixel: QCustomPlot's background fill beneath it is wasted.
        QCPPainter painter(this);
        for (const auto& buffer : qAsConst(mPaintBuffers))
            buffer->draw(&painter);
    } else {
        QCustomPlot::paintEvent(event);
    }
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(kFocusColour, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StripChart::focusInEvent(QFocusEvent* event) {
    QCustomPlot::focusInEvent(event);
    update();
}

void StripChart::focusOutEvent(QFocusEvent* event) {
    QCustomPlot::focusOutEvent(event);
    update();
}

void StripChart::setAxisMode(AxisMode mode) {
    m_axisMode = mode;
    const bool scroll = mode == AxisMode::Scroll;
    const Qt::Orientations both = Qt::Horizontal | Qt::Vertical;
    axisRect()->setRangeDrag(scroll ? both : Qt::Orientations());
    axisRect()->setRangeZoom(scroll ? Qt::Orientations() : both);
    setInteraction(QCP::iRangeDrag, scroll);
    setInteraction(QCP::iRangeZoom, !scroll);
}

void StripChart::stopTracking() {
    setTracking(false);
}

void StripChart::zoomIn() {
    scaleAll(0.5);
}

void StripChart::zoomOut() {
    scaleAll(2.0);
}

void StripChart::scaleAll(double factor) {
    stopTracking();
    xAxis->scaleRange(factor);
    for (QCPAxis* axis : m_valueAxes)
        axis->scaleRange(factor);
    requestReplot();
}

void StripChart::setZoomBoxMode(bool on) {
    setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

bool StripChart::isZoomBoxMode() const {
    return selectionRectMode() == QCP::srmZoom;
}

void StripChart::processRectZoom(QRect rect, QMouseEvent* event) {
    stopTracking();
    QCustomPlot::processRectZoom(rect, event);
}

void StripChart::zoomToFit() {
    stopTracking();
    xAxis->rescale(true);
    QVector<QCPRange> ranges;
    for (QCPAxis* axis : m_valueAxes) {
        const QCPRange before = axis->range();
        axis->rescale(true);
        // Keep the extreme points off the edges.
        if (axis->range() != before)
            axis->scaleRange(1.0 + 2 * kFollowMargin);
        ranges.append(axis->range());
    }
    setValueRanges(AlignedZeros(ranges));
    requestReplot();
}

void StripChart::resumeTracking() {
    setZoomBoxMode(false);
    setTracking(true);
    requestReplot();
}

int StripChart::channelOf(const QCPAbstractPlottable* plottable) const {
    const auto it = std::find(m_graphs.begin(), m_graphs.end(), plottable);
    return it == m_graphs.end() ? -1 : int(it - m_graphs.begin());
}

void StripChart::mousePressEvent(QMouseEvent* event) {
    m_drag = Drag::None;
    const QPointF pos = event->position();
    if (event->button() == Qt::LeftButton && !isZoomBoxMode()) {
        // The nearest cursor line or tracer within reach is dragged instead of the view.
        double nearest = selectionTolerance();
        for (int c = 0; c < CursorCount; ++c) {
            if (!m_cursors[c].visible)
                continue;
            for (int i = 0; i < 2; ++i) {
                QCPAbstractItem* part = c == 2 ? static_cast<QCPAbstractItem*>(m_cursors[c].tracer)
                                               : static_cast<QCPAbstractItem*>(m_cursors[c].lines[i]);
                if (!part || !part->visible())
                    continue;
                const double distance = part->selectTest(pos, false);
                if (distance >= 0 && distance < nearest) {
                    nearest = distance;
                    m_drag = c == 2 ? Drag::CursorTracer : Drag::CursorLine;
                    m_dragCursor = c;
                    m_dragLine = i;
                }
            }
        }
        if (m_drag != Drag::None) {
            event->accept();
            return;
        }
    }
    QCustomPlot::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !isZoomBoxMode() && axisRect()->rect().contains(pos.toPoint())) {
        m_drag = m_axisMode == AxisMode::Scroll ? Drag::Pan : Drag::Zoom;
        m_dragStart = pos.toPoint();
        m_dragMoved = false;
        m_dragStartRanges[0] = xAxis->range();
        for (int i = 0; i < ValueAxisCount; ++i)
            m_dragStartRanges[1 + i] = m_valueAxes[i]->range();
    }
}

void StripChart::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (m_drag == Drag::CursorLine) {
        const Cursor& cursor = m_cursors[m_dragCursor];
        QCPItemStraightLine* line = cursor.lines[m_dragLine];
        if (m_dragCursor == 0) {
            const double y = cursorValueAxis(m_dragCursor)->pixelToCoord(pos.y());
            line->point1->setCoords(0, y);
            line->point2->setCoords(1, y);
        } else {
            const double x = xAxis->pixelToCoord(pos.x());
            line->point1->setCoords(x, 0);
            line->point2->setCoords(x, 1);
        }
        requestReplot();
        return;
    }
    if (m_drag == Drag::CursorTracer) {
        m_cursors[m_dragCursor].tracer->setGraphKey(xAxis->pixelToCoord(pos.x()));
        requestReplot();
        return;
    }
    if ((m_drag == Drag::Pan || m_drag == Drag::Zoom) && !m_dragMoved &&
        (pos.toPoint() - m_dragStart).manhattanLength() > kClickSlop) {
        // The user takes the view over: it no longer follows the data.
        m_dragMoved = true;
        stopTracking();
    }
    if (m_drag == Drag::Zoom && m_dragMoved) {
        // Right and up zoom in, about the point where the drag started.
        const double horizontal = std::pow(kDragZoomPerPixel, pos.x() - m_dragStart.x());
        const double vertical = std::pow(kDragZoomPerPixel, m_dragStart.y() - pos.y());
        xAxis->setRange(m_dragStartRanges[0]);
        xAxis->scaleRange(horizontal, xAxis->pixelToCoord(m_dragStart.x()));
        for (int i = 0; i < ValueAxisCount; ++i) {
            m_valueAxes[i]->setRange(m_dragStartRanges[1 + i]);
            m_valueAxes[i]->scaleRange(vertical, m_valueAxes[i]->pixelToCoord(m_dragStart.y()));
        }
        requestReplot();
    }
    QCustomPlot::mouseMoveEvent(event);
}

void StripChart::mouseReleaseEvent(QMouseEvent* event) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::CursorLine || drag == Drag::CursorTracer) {
        event->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void StripChart::wheelEvent(QWheelEvent* event) {
    stopTracking();
    if (m_axisMode == AxisMode::Zoom) {
        QCustomPlot::wheelEvent(event);
        return;
    }
    // Scroll: the wheel moves the time axis; with Shift, the value axes.
    const QPoint delta = event->angleDelta();
    const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (event->modifiers() & Qt::ShiftModifier) {
        for (QCPAxis* axis : m_valueAxes)
            axis->moveRange(axis->range().size() * kWheelPan * steps);
    } else {
        xAxis->moveRange(-xAxis->range().size() * kWheelPan * steps);
    }
    requestReplot();
    event->accept();
}

} // namespace qs
