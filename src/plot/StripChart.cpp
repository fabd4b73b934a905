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

// The plot's one paint buffer, without an alpha channel: cleared to the frame colour, it reaches
// the widget as a plain copy instead of a blend of every pixel.
class OpaquePaintBuffer : public QCPAbstractPaintBuffer {
public:
    OpaquePaintBuffer(const QSize& size, double devicePixelRatio, const QColor& fill)
        : QCPAbstractPaintBuffer(size, devicePixelRatio), m_fill(fill) {
        OpaquePaintBuffer::reallocateBuffer();
    }

    QCPPainter* startPainting() override { return new QCPPainter(&m_image); }
    void draw(QCPPainter* painter) const override {
        if (painter && painter->isActive())
            painter->drawImage(0, 0, m_image);
    }
    // Asked for transparency, as a buffer over other buffers would be; this one is the bottom.
    void clear(const QColor&) override { m_image.fill(m_fill); }

protected:
    void reallocateBuffer() override {
        setInvalidated();
        m_image = QImage(mSize * mDevicePixelRatio, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(mDevicePixelRatio);
        m_image.fill(m_fill);
    }

private:
    QColor m_fill;
    QImage m_image;
};

// The plot title, measured once per text and font instead of in every layout of every replot.
class PlotTitle : public QCPTextElement {
public:
    using QCPTextElement::QCPTextElement;

protected:
    QSize minimumOuterSizeHint() const override {
        measure();
        return m_minimum;
    }
    QSize maximumOuterSizeHint() const override {
        measure();
        return m_maximum;
    }

private:
    void measure() const {
        if (m_measured && m_text == mText && m_font == mFont && m_margins == mMargins)
            return;
        m_measured = true;
        m_text = mText;
        m_font = mFont;
        m_margins = mMargins;
        m_minimum = QCPTextElement::minimumOuterSizeHint();
        m_maximum = QCPTextElement::maximumOuterSizeHint();
    }

    mutable bool m_measured = false;
    mutable QString m_text;
    mutable QFont m_font;
    mutable QMargins m_margins;
    mutable QSize m_minimum;
    mutable QSize m_maximum;
};

// A legend entry measured once per name and font instead of in every layout of every replot.
class ChannelLegendItem : public QCPPlottableLegendItem {
public:
    using QCPPlottableLegendItem::QCPPlottableLegendItem;

protected:
    QSize minimumOuterSizeHint() const override {
        const QString name = mPlottable ? mPlottable->name() : QString();
        const QFont font = getFont();
        const QSize icon = mParentLegend->iconSize();
        const int padding = mParentLegend->iconTextPadding();
        if (!m_measured || name != m_name || font != m_font || icon != m_icon || padding != m_padding ||
            mMargins != m_margins) {
            m_measured = true;
            m_name = name;
            m_font = font;
            m_icon = icon;
            m_padding = padding;
            m_margins = mMargins;
            m_size = QCPPlottableLegendItem::minimumOuterSizeHint();
        }
        return m_size;
    }

private:
    mutable bool m_measured = false;
    mutable QString m_name;
    mutable QFont m_font;
    mutable QSize m_icon;
    mutable int m_padding = 0;
    mutable QMargins m_margins;
    mutable QSize m_size;
};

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
    rebuildLegend();

    // Mouse drag and wheel zoom act on these once the zoom and scroll modes turn them on.
    const QList<QCPAxis*> valueAxes(m_valueAxes.begin(), m_valueAxes.end());
    axisRect()->setRangeDragAxes({xAxis}, valueAxes);
    axisRect()->setRangeZoomAxes({xAxis}, valueAxes);

    setUpLook();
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

void StripChart::rebuildLegend() {
    // In channel order, whatever order the channels were shown in.
    legend->clearItems();
    for (QCPGraph* graph : m_graphs) {
        if (graph->visible())
            legend->addItem(new ChannelLegendItem(legend, graph));
    }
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
    requestReplot();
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
    bool changed = false;
    if (data.size() > m_capacity) {
        // Drop in chunks of 1 % so that trimming is rare; the channel then holds between
        // 99 % and 100 % of its capacity.
        const double firstDropped = data.constBegin()->key;
        const int chunk = std::max(1, m_capacity / 100);
        data.dropOldest(data.size() - m_capacity + chunk - 1);
        const QCPRange keys = xAxis->range();
        changed =
            m_graphs[ch]->visible() && firstDropped <= keys.upper && data.constBegin()->key > keys.lower;
    }
    // A hidden plot is brought up to date when it is shown; a redraw already asked for draws it.
    if (!isVisible() || m_replotRequested)
        return;
    if (changesPicture(ch, x, y) || changed)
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
    m_data[ch]->release();
    requestReplot();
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
    return validAxis(axis) ? m_valueAxes[axis]->range().lower : 0.0;
}

double StripChart::ySpan(int axis) const {
    return validAxis(axis) ? m_valueAxes[axis]->range().size() : 0.0;
}

void StripChart::setYRange(int axis, double min, double span) {
    if (!validAxis(axis) || !std::isfinite(min) || !std::isfinite(span) || span <= 0)
        return;
    const QCPRange range(min, min + span);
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
        QFont titleFont = font();
        titleFont.setPointSizeF(9);
        titleFont.setBold(true);
        plotLayout()->insertRow(0);
        m_title = new PlotTitle(this, title, titleFont);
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

void StripChart::onFrame() {
    if (!m_replotRequested || !isVisible())
        return;
    m_replotRequested = false;
    if (m_tracking)
        followNewest();
    replot(rpQueuedRefresh);
}

void StripChart::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    // Points kept arriving while hidden: bring the view up to date before the first paint.
    m_replotRequested = true;
    onFrame();
}

void StripChart::resizeEvent(QResizeEvent* event) {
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

} // namespace qs
