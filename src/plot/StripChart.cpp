#include "plot/StripChart.h"

#include "widgets/InstrumentColors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qs {

// QCustomPlot's sorted container, used as a bounded buffer. Appending in time order is amortised
// O(1); dropping the oldest points only moves the container's start marker, and the container's
// own squeeze compacts the dead space once it exceeds a tenth of the data.
class RingGraphData : public QCPGraphDataContainer {
public:
    void dropOldest(int count) {
        mPreallocSize += std::clamp(count, 0, size());
        performAutoSqueeze();
    }

    void release() {
        clear();
        squeeze(true, true);
    }
};

namespace {

struct ChannelInfo {
    const char* name;
    const char* title;
    int axis;
    QColor colour;
};

const ChannelInfo kChannels[StripChart::ChannelCount] = {
    {"Channel V", "Voltage", 0, InstrumentColor::Voltage},
    {"Channel C", "Current", 1, InstrumentColor::Current},
    {"Channel P", "Power", 2, InstrumentColor::Power},
    {"Channel DVM", "DVM", 0, InstrumentColor::Dvm},
};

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

const QColor kFrameColour(0x17, 0x1c, 0x24);
const QColor kDataAreaColour(0x06, 0x08, 0x0b);
const QColor kGridColour(0x3b, 0x45, 0x52);
const QColor kAxisColour(0x6b, 0x77, 0x86);
const QColor kTextColour(0xd5, 0xdb, 0xe3);
const QColor kFocusColour(0x4c, 0x9a, 0xff);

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
        m_valueAxes[i]->setRange(kValueAxes[i].min, kValueAxes[i].min + kValueAxes[i].span);
    }
    xAxis->setLabel(QStringLiteral("Time(S)"));
    xAxis->setRange(0, m_timeWindow);

    for (int ch = 0; ch < ChannelCount; ++ch) {
        m_graphs[ch] = addGraph(xAxis, m_valueAxes[kChannels[ch].axis]);
        m_graphs[ch]->setName(QString::fromUtf8(kChannels[ch].title));
        m_graphs[ch]->setAdaptiveSampling(true);
        m_data[ch] = QSharedPointer<RingGraphData>::create();
        m_graphs[ch]->setData(m_data[ch]);
    }

    // Mouse drag and wheel zoom act on these once the zoom and scroll modes turn them on.
    const QList<QCPAxis*> valueAxes(m_valueAxes.begin(), m_valueAxes.end());
    axisRect()->setRangeDragAxes({xAxis}, valueAxes);
    axisRect()->setRangeZoomAxes({xAxis}, valueAxes);

    setUpLook();
    setPlotTitle(QStringLiteral("Voltage/Current/Power/DVM"));

    setFocusPolicy(Qt::StrongFocus);

    m_frameTimer.setObjectName(QStringLiteral("TimerPlotFrame"));
    m_frameTimer.setInterval(FrameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &StripChart::onFrame);
}

StripChart::~StripChart() = default;

void StripChart::setUpLook() {
    setBackground(kFrameColour);
    axisRect()->setBackground(kDataAreaColour);

    QFont tickFont = font();
    tickFont.setPointSizeF(8);
    QFont labelFont = font();
    labelFont.setPointSizeF(8.5);

    auto styleAxis = [&](QCPAxis* axis, const QColor& textColour) {
        axis->setBasePen(QPen(kAxisColour, 1));
        axis->setTickPen(QPen(kAxisColour, 1));
        axis->setSubTickPen(QPen(kAxisColour, 1));
        axis->setTickLength(0, 4);
        axis->setSubTickLength(0, 2);
        axis->setTickLabelColor(textColour);
        axis->setTickLabelFont(tickFont);
        axis->setLabelColor(textColour);
        axis->setLabelFont(labelFont);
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
        axis->grid()->setPen(QPen(kGridColour, 1, Qt::DotLine));
        axis->grid()->setZeroLinePen(QPen(kGridColour.lighter(140), 1, Qt::SolidLine));
    }

    for (int ch = 0; ch < ChannelCount; ++ch)
        m_graphs[ch]->setPen(QPen(kChannels[ch].colour, 1));

    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    QFont legendFont = font();
    legendFont.setPointSizeF(8);
    legend->setFont(legendFont);
    legend->setTextColor(kTextColour);
    legend->setBrush(QColor(0x17, 0x1c, 0x24, 200));
    legend->setBorderPen(QPen(kGridColour, 1));
    legend->setIconSize(14, 8);
    legend->setIconTextPadding(4);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(10);
    legend->setMargins(QMargins(6, 2, 6, 2));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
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
    m_graphs[ch]->setName(title);
    m_dirty = true;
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
    // Rebuild the legend so the entries stay in channel order.
    legend->clearItems();
    for (QCPGraph* graph : m_graphs) {
        if (graph->visible())
            graph->addToLegend();
    }
    m_dirty = true;
}

QCPGraph* StripChart::channelGraph(int ch) const {
    return validChannel(ch) ? m_graphs[ch] : nullptr;
}

void StripChart::setCapacity(int points) {
    m_capacity = std::max(1, points);
    for (const auto& data : m_data) {
        if (data->size() > m_capacity)
            data->dropOldest(data->size() - m_capacity);
    }
    m_dirty = true;
}

int StripChart::pointCount(int ch) const {
    return validChannel(ch) ? m_data[ch]->size() : 0;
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

void StripChart::append(int ch, double x, double y) {
    if (!validChannel(ch) || !std::isfinite(x))
        return;
    RingGraphData& data = *m_data[ch];
    data.add(QCPGraphData(x, y));
    if (data.size() > m_capacity) {
        // Drop in chunks of 1 % so that trimming is rare; the channel then holds between
        // 99 % and 100 % of its capacity.
        const int chunk = std::max(1, m_capacity / 100);
        data.dropOldest(data.size() - m_capacity + chunk - 1);
    }
    m_dirty = true;
}

void StripChart::clearData(int ch) {
    if (!validChannel(ch))
        return;
    m_data[ch]->release();
    m_dirty = true;
}

void StripChart::clearAll() {
    for (int ch = 0; ch < ChannelCount; ++ch)
        clearData(ch);
}

double StripChart::latestX() const {
    double latest = std::numeric_limits<double>::quiet_NaN();
    for (const auto& data : m_data) {
        if (data->isEmpty())
            continue;
        const double x = (data->constEnd() - 1)->key;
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
    xAxis->setLabel(title);
    m_dirty = true;
}

void StripChart::setAxisTitle(int axis, const QString& title) {
    if (!validAxis(axis))
        return;
    m_valueAxes[axis]->setLabel(title);
    m_dirty = true;
}

double StripChart::yMin(int axis) const {
    return validAxis(axis) ? m_valueAxes[axis]->range().lower : 0.0;
}

double StripChart::ySpan(int axis) const {
    return validAxis(axis) ? m_valueAxes[axis]->range().size() : 0.0;
}

void StripChart::setYRange(int axis, double min, double span) {
    if (!validAxis(axis) || !std::isfinite(min) || !std::isfinite(span) || span <= 0)
        return;
    m_valueAxes[axis]->setRange(min, min + span);
    m_dirty = true;
}

QString StripChart::plotTitle() const {
    return m_title ? m_title->text() : QString();
}

void StripChart::setPlotTitle(const QString& title) {
    if (title.isEmpty()) {
        if (m_title) {
            plotLayout()->remove(m_title);
            plotLayout()->simplify();
            m_title = nullptr;
        }
    } else if (m_title) {
        m_title->setText(title);
    } else {
        QFont titleFont = font();
        titleFont.setPointSizeF(9);
        titleFont.setBold(true);
        plotLayout()->insertRow(0);
        m_title = new QCPTextElement(this, title, titleFont);
        m_title->setTextColor(kTextColour);
        m_title->setMargins(QMargins(0, 4, 0, 0));
        plotLayout()->addElement(0, 0, m_title);
    }
    m_dirty = true;
}

void StripChart::setTimeWindow(double seconds) {
    if (!(seconds > 0))
        return;
    m_timeWindow = seconds;
    m_dirty = true;
}

void StripChart::setTracking(bool on) {
    m_tracking = on;
    m_dirty = true;
}

void StripChart::followNewest() {
    const double latest = latestX();
    if (std::isnan(latest) || latest <= m_timeWindow)
        xAxis->setRange(0, m_timeWindow);
    else
        xAxis->setRange(latest - m_timeWindow, latest);
}

void StripChart::onFrame() {
    if (!m_dirty || !isVisible())
        return;
    m_dirty = false;
    if (m_tracking)
        followNewest();
    replot(rpQueuedReplot);
}

void StripChart::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    // Points kept arriving while hidden: bring the view up to date before the first paint.
    if (m_tracking)
        followNewest();
    m_dirty = true;
    m_frameTimer.start();
}

void StripChart::hideEvent(QHideEvent* event) {
    m_frameTimer.stop();
    QCustomPlot::hideEvent(event);
}

void StripChart::paintEvent(QPaintEvent* event) {
    QCustomPlot::paintEvent(event);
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

} // namespace qs
