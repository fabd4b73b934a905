#include "plot/StripChart.h"

#include "plot/AlignedZeros.h"
#include "plot/PlotTextScale.h"
#include "widgets/InstrumentColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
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

    // A copy with storage of its own at once: while the vector's storage is shared, the next point
    // either container takes copies all of it again.
    QSharedPointer<RingGraphData> copy() const {
        auto result = QSharedPointer<RingGraphData>::create(*this);
        result->mData.detach();
        return result;
    }
};

namespace {

// Minimum, maximum, sum and count of finite values; breaks (NaN) are left out of them and only
// noted, so that a drawing from extents still breaks the line.
struct Extent {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    qint64 count = 0;
    bool broken = false;

    void add(double y) {
        if (std::isnan(y)) {
            broken = true;
            return;
        }
        min = std::min(min, y);
        max = std::max(max, y);
        sum += y;
        ++count;
    }
    void add(const Extent& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
        sum += other.sum;
        count += other.count;
        broken = broken || other.broken;
    }
};

} // namespace

// The extent of each block of BlockSize consecutive points of a channel, kept as points arrive and
// leave, so that the extent of any run of points takes at most two partial blocks of values and
// one entry per whole block: the value axes follow their data and the statistics are counted
// without scanning a million points a frame. Points are numbered in the order they arrived; a point
// inserted out of time order renumbers them, and the blocks are rebuilt when next asked.
class RunningSummary {
public:
    // Small enough that a million points across a plot's width still give several blocks a pixel
    // column, for the curves to be drawn from the blocks.
    static constexpr qint64 BlockSize = 256;

    void append(double y) {
        if (!m_valid)
            return;
        // Points arrive in order: a new block starts at every BlockSize-th point.
        if (m_next % BlockSize == 0 || m_blocks.empty()) {
            if (m_blocks.empty())
                m_firstBlock = m_next / BlockSize;
            m_blocks.emplace_back();
        }
        ++m_next;
        m_blocks.back().add(y);
    }

    void dropOldest(int count) {
        m_head += count;
        while (!m_blocks.empty() && (m_firstBlock + 1) * BlockSize <= m_head) {
            m_blocks.pop_front();
            ++m_firstBlock;
        }
    }

    void invalidate() { m_valid = false; }
    void reset() { *this = RunningSummary(); }

    // Whole blocks of `data`, the container this summary follows: block `block` holds the points
    // [blockStart(block), blockStart(block + 1)) of the container, counted from its first point.
    // The oldest points dropped need not end on a block boundary, so the first block held may start
    // before the container does.
    void bringUpToDate(const QCPGraphDataContainer& data) {
        if (!m_valid)
            rebuild(data);
    }
    qint64 blockOf(int index) const { return (m_head + index) / BlockSize; }
    qint64 blockStart(qint64 block) const { return block * BlockSize - m_head; }
    const Extent& block(qint64 block) const { return m_blocks[block - m_firstBlock]; }

    // The extent of the points [begin, end) of `data`, the container this summary follows.
    Extent extent(const QCPGraphDataContainer& data, int begin, int end) {
        bringUpToDate(data);
        Extent result;
        const qint64 first = m_head + begin;
        const qint64 last = m_head + end;
        const qint64 wholeBegin = (first + BlockSize - 1) / BlockSize;
        const qint64 wholeEnd = last / BlockSize;
        auto scan = [&](qint64 from, qint64 to) {
            for (auto it = data.constBegin() + (from - m_head); it != data.constBegin() + (to - m_head); ++it)
                result.add(it->value);
        };
        if (wholeBegin >= wholeEnd) {
            scan(first, last);
            return result;
        }
        scan(first, wholeBegin * BlockSize);
        for (qint64 block = wholeBegin; block < wholeEnd; ++block)
            result.add(m_blocks[block - m_firstBlock]);
        scan(wholeEnd * BlockSize, last);
        return result;
    }

private:
    void rebuild(const QCPGraphDataContainer& data) {
        reset();
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            append(it->value);
    }

    std::deque<Extent> m_blocks;
    qint64 m_firstBlock = 0; // number of m_blocks.front()
    qint64 m_head = 0;       // number of the oldest point held
    qint64 m_next = 0;       // number of the next point to arrive
    bool m_valid = true;
};

// A channel's points and their block summary, held once by every plot that shows them. The first
// plot listed adds points for all of them; any other that changes them takes a copy first.
struct StripChart::Channel {
    QSharedPointer<RingGraphData> points = QSharedPointer<RingGraphData>::create();
    RunningSummary summary;
    std::vector<StripChart*> plots;
};

// A channel's curve. With many points to a pixel column QCustomPlot's own adaptive sampling still
// reads every point in view on every redraw; from a few blocks a column on, this draws each column's
// vertical extent from the block summary instead, reading only the partial blocks at the two ends.
class ChannelGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

    // The points this curve shows and their summary; the two always change together.
    void follow(const RingGraphData* points, RunningSummary* summary) {
        m_points = points;
        m_summary = summary;
    }

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    const RingGraphData* m_points = nullptr;
    RunningSummary* m_summary = nullptr;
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

// Below this many whole blocks a pixel column, reading the points costs little and draws exactly.
constexpr double kMinBlocksPerColumn = 2.0;

// The line of each pixel column of the time axis, as QCustomPlot's adaptive sampling draws it: a
// point at the column's minimum and one at its maximum, in key order, and a break after a column
// that holds an empty or null point.
class ColumnExtents {
public:
    ColumnExtents(const QCPAxis* keyAxis, QVector<QCPGraphData>* lineData)
        : m_keyAxis(keyAxis), m_lineData(lineData) {}

    void addPoint(double key, double value) {
        moveTo(key);
        m_extent.add(value);
    }
    void addBlock(double firstKey, const Extent& extent) {
        moveTo(firstKey);
        m_extent.add(extent);
    }
    void finish() {
        if (!m_open)
            return;
        m_open = false;
        const double a = m_keyAxis->pixelToCoord(m_column);
        const double b = m_keyAxis->pixelToCoord(m_column + 1);
        const double lower = std::min(a, b);
        const double width = std::abs(b - a);
        if (m_extent.count > 0) {
            m_lineData->append(QCPGraphData(lower + 0.25 * width, m_extent.min));
            m_lineData->append(QCPGraphData(lower + 0.75 * width, m_extent.max));
        }
        if (m_extent.broken)
            m_lineData->append(QCPGraphData(lower + 0.9 * width, std::numeric_limits<double>::quiet_NaN()));
        m_extent = Extent();
    }

private:
    void moveTo(double key) {
        const int column = int(std::floor(m_keyAxis->coordToPixel(key)));
        if (m_open && column == m_column)
            return;
        finish();
        m_open = true;
        m_column = column;
    }

    const QCPAxis* m_keyAxis;
    QVector<QCPGraphData>* m_lineData;
    Extent m_extent;
    int m_column = 0;
    bool m_open = false;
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

// Decimals of the time shown by the cursors.
constexpr int kTimeDecimals = 3;
// Units of the cursors' read-outs: the time axis, then the value axes.
const char kTimeUnit[] = "s";
const char* const kValueUnits[StripChart::ValueAxisCount] = {"V", "A", "W"};
// Point sizes of the texts at the design size; larger plots scale them (PlotTextScale).
constexpr double kTickPoints = 8;
constexpr double kLabelPoints = 8.5;
constexpr double kLegendPoints = 8;
constexpr double kTitlePoints = 9;

// A value with a fixed number of decimals; a value that rounds to zero shows no minus sign (the
// noise of a reading at zero would otherwise flicker between "0.0000" and "-0.0000").
QString ValueText(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) &&
        text.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        text.remove(0, 1);
    return text;
}
// A value axis widened for its data leaves this share of its span beyond the extreme points.
constexpr double kFollowMargin = 0.02;
// One wheel step in the scroll mode moves the view by this share of its span.
constexpr double kWheelPan = 0.1;
// Each pixel dragged in the zoom mode zooms by this factor.
constexpr double kDragZoomPerPixel = 0.99;
// A press that moves less than this (Manhattan distance, pixels) is a click, not a drag.
constexpr int kClickSlop = 3;

} // namespace

void ChannelGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                        const QCPGraphDataContainer::const_iterator& begin,
                                        const QCPGraphDataContainer::const_iterator& end) const {
    const QCPAxis* keyAxis = mKeyAxis.data();
    // Points set from outside (through QCustomPlot) have no summary.
    if (!lineData || !keyAxis || !mValueAxis || !mAdaptiveSampling || !m_summary || begin == end ||
        mDataContainer.data() != m_points) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const auto origin = mDataContainer->constBegin();
    const int first = int(begin - origin);
    const int last = int(end - origin);
    const double columns =
        std::max(1.0, std::abs(keyAxis->coordToPixel((end - 1)->key) - keyAxis->coordToPixel(begin->key)));
    if (last - first < kMinBlocksPerColumn * RunningSummary::BlockSize * columns) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    RunningSummary& summary = *m_summary;
    summary.bringUpToDate(*mDataContainer);
    // Blocks wholly inside [first, last); the points before and after them are read one by one.
    qint64 wholeBegin = summary.blockOf(first);
    if (summary.blockStart(wholeBegin) < first)
        ++wholeBegin;
    const qint64 wholeEnd = summary.blockOf(last);
    ColumnExtents line(keyAxis, lineData);
    auto scan = [&](qint64 from, qint64 to) {
        for (auto it = origin + from; it != origin + to; ++it)
            line.addPoint(it->key, it->value);
    };
    if (wholeBegin >= wholeEnd) {
        scan(first, last);
    } else {
        scan(first, summary.blockStart(wholeBegin));
        for (qint64 block = wholeBegin; block < wholeEnd; ++block)
            line.addBlock((origin + summary.blockStart(block))->key, summary.block(block));
        scan(summary.blockStart(wholeEnd), last);
    }
    line.finish();
}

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
    axisRect()->setBackground(kDataAreaColour);

    auto styleAxis = [&](QCPAxis* axis, const QColor& textColour) {
        axis->setBasePen(QPen(kAxisColour, 1));
        axis->setTickPen(QPen(kAxisColour, 1));
        axis->setSubTickPen(QPen(kAxisColour, 1));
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
        axis->grid()->setPen(QPen(kGridColour, 1, Qt::DotLine));
        axis->grid()->setZeroLinePen(QPen(kGridColour.lighter(140), 1, Qt::SolidLine));
    }

    for (int ch = 0; ch < ChannelCount; ++ch)
        m_graphs[ch]->setPen(QPen(kChannels[ch].colour, 1));

    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(0);
    legend->setTextColor(kTextColour);
    legend->setBrush(QColor(0x17, 0x1c, 0x24, 200));
    legend->setBorderPen(QPen(kGridColour, 1));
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

void StripChart::rebuildLegend() {
    for (QCPLayoutElement* element : legend->elements(false)) {
        if (element)
            legend->remove(element);
    }
    legend->simplify();
    m_statisticsRows.clear();

    // In channel order, whatever order the channels were shown in.
    if (m_statisticsCaptions.isEmpty()) {
        legend->setWrap(0);
        for (QCPGraph* graph : m_graphs) {
            if (graph->visible())
                legend->addItem(new ChannelLegendItem(legend, graph));
        }
        return;
    }

    auto addCell = [this](int row, int column, const QString& text) {
        auto* cell = new PlotTitle(this, text, legend->font());
        cell->setLayer(legend->layer());
        cell->setTextColor(kTextColour);
        cell->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
        cell->setMargins(QMargins(6, 0, 0, 0));
        legend->addElement(row, column, cell);
        return cell;
    };
    for (int column = 0; column < m_statisticsCaptions.size(); ++column)
        addCell(0, column, m_statisticsCaptions[column]);
    int row = 1;
    for (int ch = 0; ch < ChannelCount; ++ch) {
        if (!m_graphs[ch]->visible())
            continue;
        legend->addElement(row, 0, new ChannelLegendItem(legend, m_graphs[ch]));
        StatisticsRow cells{ch, {}};
        for (int column = 0; column < int(cells.cells.size()); ++column)
            cells.cells[column] = addCell(row, column + 1, QString());
        m_statisticsRows.push_back(cells);
        ++row;
    }
    m_statisticsPending = true;
}

void StripChart::setStatisticsLegend(const QStringList& captions) {
    // A title column and four value columns.
    QStringList columns = captions.mid(0, 5);
    if (!columns.isEmpty()) {
        while (columns.size() < 5)
            columns.append(QString());
    }
    if (columns == m_statisticsCaptions)
        return;
    m_statisticsCaptions = columns;
    rebuildLegend();
    requestReplot();
}

bool StripChart::refreshStatistics() {
    bool changed = false;
    for (const StatisticsRow& row : m_statisticsRows) {
        const RingGraphData& data = points(row.channel);
        const Extent extent = summary(row.channel).extent(data, 0, data.size());
        double newest = std::numeric_limits<double>::quiet_NaN();
        for (auto it = data.constEnd(); it != data.constBegin() && std::isnan(newest);)
            newest = (--it)->value;
        const int decimals = m_decimals[kChannels[row.channel].axis];
        const double values[] = {newest, extent.max, extent.min,
                                 extent.count ? extent.sum / extent.count : 0.0};
        for (int i = 0; i < int(row.cells.size()); ++i) {
            const QString text = extent.count ? ValueText(values[i], decimals) : QString();
            if (row.cells[i]->text() != text) {
                row.cells[i]->setText(text);
                changed = true;
            }
        }
    }
    return changed;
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
    data.add(QCPGraphData(x, y));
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

void StripChart::setUpCursors() {
    for (int c = 0; c < CursorCount; ++c) {
        Cursor& cursor = m_cursors[c];
        if (c == 2) {
            cursor.tracer = new QCPItemTracer(this);
            cursor.tracer->setStyle(QCPItemTracer::tsCircle);
            cursor.tracer->setSize(9);
            cursor.tracer->setInterpolating(false);
            cursor.tracer->setVisible(false);
        } else {
            for (auto*& line : cursor.lines) {
                line = new QCPItemStraightLine(this);
                line->setVisible(false);
            }
        }
        cursor.hint = new QCPItemText(this);
        // Over the legend, which may lie where a hint is drawn.
        cursor.hint->setLayer(QStringLiteral("overlay"));
        cursor.hint->setColor(kTextColour);
        cursor.hint->setBrush(QColor(kFrameColour.red(), kFrameColour.green(), kFrameColour.blue(), 220));
        cursor.hint->setPadding(QMargins(4, 2, 4, 2));
        cursor.hint->setFont(legend->font());
        cursor.hint->setVisible(false);
        if (c == 2) {
            cursor.hint->position->setParentAnchor(cursor.tracer->position);
            cursor.hint->position->setCoords(8, -8);
            cursor.hint->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        }
        styleCursor(c);
        placeCursor(c);
    }
}

void StripChart::styleCursor(int c) {
    Cursor& cursor = m_cursors[c];
    const QColor colour = kChannels[cursor.channel].colour.lighter(130);
    for (auto* line : cursor.lines) {
        if (line)
            line->setPen(QPen(colour, 1, Qt::DashLine));
    }
    if (cursor.tracer)
        cursor.tracer->setPen(QPen(colour, 1.5));
    cursor.hint->setPen(QPen(colour, 1));
}

QCPAxis* StripChart::cursorValueAxis(int c) const {
    return m_valueAxes[kChannels[m_cursors[c].channel].axis];
}

void StripChart::placeCursor(int c) {
    Cursor& cursor = m_cursors[c];
    const QCPRange keys = xAxis->range();
    QCPAxis* values = cursorValueAxis(c);
    if (c == 2) {
        cursor.tracer->setGraphKey(keys.center());
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const double at = 0.5 + 0.1 * i;
        QCPItemStraightLine* line = cursor.lines[i];
        line->point1->setAxes(xAxis, values);
        line->point2->setAxes(xAxis, values);
        if (c == 0) {
            const double y = values->range().lower + values->range().size() * at;
            line->point1->setCoords(0, y);
            line->point2->setCoords(1, y);
        } else {
            const double x = keys.lower + keys.size() * at;
            line->point1->setCoords(x, 0);
            line->point2->setCoords(x, 1);
        }
    }
    // The hint beside the second line: at the right edge for Y, at the top for X.
    QCPItemPosition* hint = cursor.hint->position;
    hint->setAxes(xAxis, values);
    if (c == 0) {
        hint->setTypeX(QCPItemPosition::ptAxisRectRatio);
        hint->setTypeY(QCPItemPosition::ptPlotCoords);
        cursor.hint->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    } else {
        hint->setTypeX(QCPItemPosition::ptPlotCoords);
        hint->setTypeY(QCPItemPosition::ptAxisRectRatio);
        cursor.hint->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void StripChart::updateCursorHints() {
    for (int c = 0; c < CursorCount; ++c) {
        Cursor& cursor = m_cursors[c];
        if (!cursor.visible)
            continue;
        if (c == 2) {
            // A tracer on a curve without points has nothing to show.
            // (QCustomPlot complains of a tracer on an empty graph: it gets its graph once there are
            // points.)
            const bool hasPoints = !points(cursor.channel).isEmpty();
            if (hasPoints && cursor.tracer->graph() != m_graphs[cursor.channel])
                cursor.tracer->setGraph(m_graphs[cursor.channel]);
            cursor.tracer->setVisible(hasPoints);
            cursor.hint->setVisible(hasPoints);
            if (!hasPoints)
                continue;
        } else if (c == 0) {
            cursor.hint->position->setCoords(
                0.99, std::max(cursor.lines[0]->point1->value(), cursor.lines[1]->point1->value()));
        } else {
            cursor.hint->position->setCoords(
                std::max(cursor.lines[0]->point1->key(), cursor.lines[1]->point1->key()), 0.01);
        }
        cursor.hint->setText(cursorText(c));
    }
}

void StripChart::setCursorVisible(int c, bool visible) {
    if (!validCursor(c) || m_cursors[c].visible == visible)
        return;
    Cursor& cursor = m_cursors[c];
    cursor.visible = visible;
    if (visible)
        placeCursor(c);
    for (auto* line : cursor.lines) {
        if (line)
            line->setVisible(visible);
    }
    if (cursor.tracer)
        cursor.tracer->setVisible(visible);
    cursor.hint->setVisible(visible);
    requestReplot();
}

bool StripChart::isCursorVisible(int c) const {
    return validCursor(c) && m_cursors[c].visible;
}

void StripChart::setCursorChannel(int c, int ch) {
    if (!validCursor(c) || !validChannel(ch) || m_cursors[c].channel == ch)
        return;
    const bool sameAxis = kChannels[ch].axis == kChannels[m_cursors[c].channel].axis;
    m_cursors[c].channel = ch;
    styleCursor(c);
    // Y lines on another axis: their values belong to the old one.
    if (c == 0 && !sameAxis)
        placeCursor(c);
    if (m_cursors[c].visible)
        requestReplot();
}

int StripChart::cursorChannel(int c) const {
    return validCursor(c) ? m_cursors[c].channel : -1;
}

QString StripChart::cursorText(int c) const {
    if (!validCursor(c))
        return QString();
    const Cursor& cursor = m_cursors[c];
    const int axis = kChannels[cursor.channel].axis;
    auto value = [this, axis](double y) {
        return QStringLiteral("%1 %2").arg(ValueText(y, m_decimals[axis]), QLatin1String(kValueUnits[axis]));
    };
    auto time = [](double x) {
        return QStringLiteral("%1 %2").arg(ValueText(x, kTimeDecimals), QLatin1String(kTimeUnit));
    };
    switch (c) {
    case 0:
        return QStringLiteral("\u0394Y = %1")
            .arg(value(std::abs(cursor.lines[1]->point1->value() - cursor.lines[0]->point1->value())));
    case 1:
        return QStringLiteral("\u0394X = %1")
            .arg(time(std::abs(cursor.lines[1]->point1->key() - cursor.lines[0]->point1->key())));
    default:
        if (points(cursor.channel).isEmpty())
            return QString();
        // The tracer finds the point nearest to its key when drawn; find it now.
        if (cursor.tracer->graph() != m_graphs[cursor.channel])
            cursor.tracer->setGraph(m_graphs[cursor.channel]);
        cursor.tracer->updatePosition();
        return QStringLiteral("%1, %2").arg(time(cursor.tracer->position->key()),
                                            value(cursor.tracer->position->value()));
    }
}

void StripChart::setValueDecimals(int axis, int decimals) {
    if (!validAxis(axis))
        return;
    decimals = std::clamp(decimals, 0, 12);
    if (m_decimals[axis] == decimals)
        return;
    m_decimals[axis] = decimals;
    m_statisticsPending = !m_statisticsCaptions.isEmpty();
    requestReplot();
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
