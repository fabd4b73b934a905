#include "plot/StripChart.h"
#include "testwidgets.h"

#include <QApplication>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

using qs::StripChart;

namespace {

// The line QCustomPlot draws for a graph (its protected sampling, reached through member pointers).
struct GraphAccess : QCPGraph {
    using QCPGraph::getOptimizedLineData;
    using QCPGraph::getVisibleDataBounds;
};

QVector<QCPGraphData> drawnLine(const QCPGraph* graph) {
    QCPGraphDataContainer::const_iterator begin, end;
    (graph->*&GraphAccess::getVisibleDataBounds)(begin, end, QCPDataRange(0, graph->dataCount()));
    QVector<QCPGraphData> line;
    (graph->*&GraphAccess::getOptimizedLineData)(&line, begin, end);
    return line;
}

// The points of the summary's blocks: its curves are drawn from blocks of this many points.
constexpr int kBlockPoints = 256;

struct Span {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    void add(const Span& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
    }
    bool covers(const Span& other) const {
        return other.min > other.max || (min <= other.min && other.max <= max);
    }
};

// Value span of the line in each pixel column of the time axis, and the columns of its breaks.
struct Columns {
    std::map<int, Span> spans;
    std::set<int> breaks;
    Span at(int column) const {
        const auto it = spans.find(column);
        return it == spans.end() ? Span() : it->second;
    }
};

int columnOf(const StripChart& chart, double key) {
    return int(std::floor(chart.timeAxis()->coordToPixel(key)));
}

Columns columnsOf(const StripChart& chart, const QVector<QCPGraphData>& line) {
    Columns columns;
    for (const QCPGraphData& point : line) {
        const int column = columnOf(chart, point.key);
        if (std::isnan(point.value)) {
            columns.breaks.insert(column);
        } else {
            Span& span = columns.spans[column];
            span.add({point.value, point.value});
        }
    }
    return columns;
}

// The channel's curve against QCustomPlot's own sampling of the same points: each column's span
// may reach into the next column by less than one block, never further; every empty or null point
// breaks the line in its column or the one before, and no other break is drawn.
void verifyDenseCurve(StripChart& chart, int ch) {
    chart.replot();
    const QCPGraph* graph = chart.channelGraph(ch);
    const QCPRange keys = chart.timeAxis()->range();
    const double columnWidth = keys.size() / chart.timeAxis()->axisRect()->width();
    const double pointsPerColumn = graph->dataCount() / double(chart.timeAxis()->axisRect()->width());
    // Several blocks a column (the curve is drawn from blocks), each narrower than a column.
    QVERIFY2(pointsPerColumn > 2.5 * kBlockPoints, qPrintable(QString::number(pointsPerColumn)));
    QVERIFY(kBlockPoints * (chart.pointX(ch, 1) - chart.pointX(ch, 0)) < columnWidth);

    QCPGraph* own = chart.addGraph(chart.timeAxis(), graph->valueAxis());
    own->setData(graph->data());
    own->setAdaptiveSampling(true);
    const Columns reference = columnsOf(chart, drawnLine(own));
    chart.removeGraph(own);
    const Columns drawn = columnsOf(chart, drawnLine(graph));

    std::set<int> pointBreaks;
    for (int i = 0; i < chart.pointCount(ch); ++i) {
        if (chart.pointKind(ch, i) != StripChart::PointKind::Value && keys.contains(chart.pointX(ch, i)))
            pointBreaks.insert(columnOf(chart, chart.pointX(ch, i)));
    }
    QVERIFY(!pointBreaks.empty());
    for (const int column : pointBreaks)
        QVERIFY2(drawn.breaks.count(column) || drawn.breaks.count(column - 1),
                 qPrintable(QString::number(column)));
    for (const int column : drawn.breaks)
        QVERIFY2(pointBreaks.count(column) || pointBreaks.count(column + 1),
                 qPrintable(QString::number(column)));

    // QCustomPlot's own sampling loses a column whose first point is a break: those are not compared.
    auto nearBreak = [&](int column) {
        for (int near = column - 2; near <= column + 2; ++near) {
            if (pointBreaks.count(near))
                return true;
        }
        return false;
    };
    const int left = chart.timeAxis()->axisRect()->left();
    const int right = chart.timeAxis()->axisRect()->right();
    int compared = 0;
    for (int column = left; column < right; ++column) {
        if (nearBreak(column))
            continue;
        Span ownReach = reference.at(column);
        ownReach.add(reference.at(column + 1));
        Span drawnReach = drawn.at(column - 1);
        drawnReach.add(drawn.at(column));
        const QString where = QStringLiteral("column %1").arg(column);
        QVERIFY2(ownReach.covers(drawn.at(column)), qPrintable(where));
        QVERIFY2(drawnReach.covers(reference.at(column)), qPrintable(where));
        compared += drawn.at(column).min <= drawn.at(column).max;
    }
    QVERIFY(compared > (right - left) / 2);
}

// A ramp and a sine with one-point spikes and the odd empty and null point.
void addDensePoints(StripChart& chart, int ch, int from, int to) {
    for (int i = from; i < to; ++i) {
        const double x = i * 0.02;
        if (i % 61111 == 61110)
            chart.addEmptyPoint(ch, x);
        else if (i % 47777 == 47776)
            chart.addNullPoint(ch, x);
        else
            chart.addPointAt(ch, x,
                             10 * std::sin(i * 1e-4) + (i % 997) * 1e-3 + (i % 9973 == 0 ? 50.0 : 0.0));
    }
}

// Whether the channel holds the newest of `added` (in key order), and no more than its capacity.
bool holdsNewest(const StripChart& chart, int ch, const std::vector<QCPGraphData>& added) {
    const int count = chart.pointCount(ch);
    if ((count == 0) != added.empty() || count > chart.capacity() || count > int(added.size()))
        return false;
    const int first = int(added.size()) - count;
    for (int i = 0; i < count; ++i) {
        const QCPGraphData& expected = added[first + i];
        if (chart.pointX(ch, i) != expected.key || chart.pointY(ch, i) != expected.value)
            return false;
    }
    return true;
}

} // namespace

class TestStripChart : public QObject {
    Q_OBJECT

private slots:
    void ringDropsOldest_data();
    void ringDropsOldest();
    void ringKeepsOrderThroughManyWraps();
    void ringStaysIntactWhenInterrupted_data();
    void ringStaysIntactWhenInterrupted();
    void shrinkingCapacityTrims();
    void breaksAreCountedAndToldApart();
    void clearingKeepsTheOrigin();
    void yAxisRange_data();
    void yAxisRange();
    void namesAndTitles();
    void hiddenChannelLeavesLegend();
    void timeAxisFollowsNewest();
    void redrawsOnlyWhenChangedAndShown();
    void redrawsOnlyWhenThePictureChanges_data();
    void redrawsOnlyWhenThePictureChanges();
    void explicitChangesRedrawOnce();
    void sharingPlotFollowsTheSharedPoints();
    void denseCurveShowsEveryColumnsExtentAndGap();
    void denseCurveStaysRightAfterWrappingAndWhenShared();
};

void TestStripChart::ringDropsOldest_data() {
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("expectedCount");

    QTest::newRow("below capacity") << 10 << 7 << 7;
    QTest::newRow("exactly full") << 10 << 10 << 10;
    // Below 100 points the chunk is one point: the buffer stays exactly full.
    QTest::newRow("small, overfull") << 10 << 25 << 10;
    // Larger buffers drop 1 % at once when they overflow.
    QTest::newRow("large, one over") << 1000 << 1001 << 991;
    QTest::newRow("large, refilled") << 1000 << 1010 << 1000;
    QTest::newRow("large, second drop") << 1000 << 1011 << 991;
}

void TestStripChart::ringDropsOldest() {
    QFETCH(int, capacity);
    QFETCH(int, added);
    QFETCH(int, expectedCount);

    StripChart chart;
    chart.setCapacity(capacity);
    for (int i = 0; i < added; ++i)
        chart.addPointAt(1, i, 100 + i);

    QCOMPARE(chart.pointCount(1), expectedCount);
    const auto data = chart.channelGraph(1)->data();
    // The survivors are the newest points.
    QCOMPARE(data->constBegin()->key, double(added - expectedCount));
    QCOMPARE((data->constEnd() - 1)->key, double(added - 1));
    QCOMPARE(chart.pointCount(0), 0);
}

void TestStripChart::ringKeepsOrderThroughManyWraps() {
    // Many drops and compactions of the storage: every surviving point must still be intact.
    StripChart chart;
    chart.setCapacity(5000);
    const int added = 123457;
    for (int i = 0; i < added; ++i)
        chart.addPointAt(2, i * 0.02, std::sin(i * 0.001));

    const auto data = chart.channelGraph(2)->data();
    const int count = data->size();
    QVERIFY(count <= 5000 && count > 4950);
    int i = added - count;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it, ++i) {
        QCOMPARE(it->key, i * 0.02);
        QCOMPARE(it->value, std::sin(i * 0.001));
    }
}

void TestStripChart::ringStaysIntactWhenInterrupted_data() {
    QTest::addColumn<QString>("interruption");
    // The storage is compacted a few points at a time while points arrive; each of these may come
    // in the middle of that.
    QTest::newRow("copied by a sharing plot") << "copy";
    QTest::newRow("point out of time order") << "insert";
    QTest::newRow("capacity changed") << "capacity";
    QTest::newRow("cleared") << "clear";
}

void TestStripChart::ringStaysIntactWhenInterrupted() {
    QFETCH(QString, interruption);
    const int ch = 1;
    StripChart chart;
    chart.setCapacity(5000);
    StripChart follower;
    follower.shareDataWith(&chart);
    // Every point this channel was given since it was last cleared, in key order.
    std::vector<QCPGraphData> added;
    auto add = [&](double x, double y) {
        chart.addPointAt(ch, x, y);
        const auto at = std::upper_bound(added.begin(), added.end(), x,
                                         [](double key, const QCPGraphData& p) { return key < p.key; });
        added.insert(at, QCPGraphData(x, y));
    };
    // Interruptions at steps that do not divide the compaction's cycle, so that they fall at every
    // stage of it.
    for (int i = 0; i < 80000; ++i) {
        add(i, std::sin(i * 0.01));
        if (i % 1237 != 1236)
            continue;
        if (interruption == "copy") {
            follower.shareDataWith(&chart);
            follower.addPointAt(ch, i + 0.5, -7.0);
            QVERIFY(!follower.sharesDataWith(&chart, ch));
            std::vector<QCPGraphData> own(added);
            own.emplace_back(i + 0.5, -7.0);
            QVERIFY2(holdsNewest(follower, ch, own), qPrintable(QString::number(i)));
        } else if (interruption == "insert") {
            // Among the oldest points, which are copied first.
            add(chart.pointX(ch, 3) + 0.25, 42.0);
        } else if (interruption == "capacity") {
            // Far smaller keeps only a few of the points, and back.
            chart.setCapacity(chart.capacity() == 5000 ? 100 : 5000);
        } else {
            chart.clearData(ch);
            added.clear();
        }
        QVERIFY2(holdsNewest(chart, ch, added), qPrintable(QString::number(i)));
    }
    QVERIFY(holdsNewest(chart, ch, added));
}

void TestStripChart::shrinkingCapacityTrims() {
    StripChart chart;
    for (int i = 0; i < 50; ++i)
        chart.addPointAt(0, i, i);
    chart.setCapacity(20);
    QCOMPARE(chart.pointCount(0), 20);
    QCOMPARE(chart.channelGraph(0)->data()->constBegin()->key, 30.0);
}

void TestStripChart::breaksAreCountedAndToldApart() {
    using Kind = StripChart::PointKind;
    StripChart chart;
    chart.setCapacity(300);
    // Through the trimming of full buffers: the kinds must survive being moved.
    for (int i = 0; i < 1000; i += 4) {
        chart.addPointAt(3, i, 5.0);
        chart.addEmptyPoint(3, i + 1);
        chart.addNullPoint(3, i + 2);
        chart.addPointAt(3, i + 3, -1.0);
    }
    // One out of time order, inserted among the others.
    chart.addNullPoint(3, 990.5);

    QCOMPARE(chart.latestX(), 999.0);
    const Kind cycle[] = {Kind::Value, Kind::Empty, Kind::Null, Kind::Value};
    for (int index = 0; index < chart.pointCount(3); ++index) {
        const double x = chart.pointX(3, index);
        const Kind expected = x == 990.5 ? Kind::Null : cycle[int(x) % 4];
        QCOMPARE(chart.pointKind(3, index), expected);
        // Both breaks are NaN to QCustomPlot, which breaks the line there.
        QCOMPARE(std::isnan(chart.pointY(3, index)), expected != Kind::Value);
        QCOMPARE(std::isnan(chart.channelGraph(3)->data()->at(index)->value), expected != Kind::Value);
    }
}

void TestStripChart::clearingKeepsTheOrigin() {
    StripChart chart;
    const QDateTime origin = chart.timeOrigin(0);
    chart.addPoint(0, 1.0);
    chart.addPoint(1, 2.0);
    QTest::qWait(60);
    const double before = chart.elapsedSeconds();
    QVERIFY(before >= 0.05);

    chart.clearAll();
    QCOMPARE(chart.pointCount(0), 0);
    QCOMPARE(chart.pointCount(1), 0);
    QVERIFY(std::isnan(chart.latestX()));
    QCOMPARE(chart.timeOrigin(0), origin);

    // X carries on from where it was, it does not start again at 0.
    chart.addPoint(0, 3.0);
    QCOMPARE(chart.pointCount(0), 1);
    QVERIFY(chart.channelGraph(0)->data()->constBegin()->key >= before);
}

void TestStripChart::yAxisRange_data() {
    QTest::addColumn<int>("axis");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("span");

    QTest::newRow("voltage") << 0 << -3.0 << 36.0;
    QTest::newRow("current") << 1 << -0.2 << 10.4;
    QTest::newRow("power") << 2 << -5.0 << 310.0;
}

void TestStripChart::yAxisRange() {
    QFETCH(int, axis);
    QFETCH(double, min);
    QFETCH(double, span);

    StripChart chart;
    chart.setYRange(axis, min, span);
    QCOMPARE(chart.yMin(axis), min);
    QCOMPARE(chart.ySpan(axis), span);

    // A span that is not positive is refused and leaves the range alone.
    chart.setYRange(axis, 1.0, 0.0);
    chart.setYRange(axis, 1.0, -4.0);
    QCOMPARE(chart.yMin(axis), min);
    QCOMPARE(chart.ySpan(axis), span);
}

void TestStripChart::namesAndTitles() {
    StripChart chart;
    const QStringList channels{"Channel V", "Channel C", "Channel P", "Channel DVM"};
    const QStringList titles{"Voltage", "Current", "Power", "DVM"};
    const QList<int> axisOf{0, 1, 2, 0};
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch) {
        QCOMPARE(chart.channelName(ch), channels[ch]);
        QCOMPARE(chart.channelTitle(ch), titles[ch]);
        QCOMPARE(chart.channelValueAxis(ch), axisOf[ch]);
        QCOMPARE(chart.channelGraph(ch)->valueAxis(), chart.valueAxis(axisOf[ch]));
        QCOMPARE(chart.channelGraph(ch)->keyAxis(), chart.timeAxis());
    }
    QCOMPARE(chart.timeAxisName(), QString("X-Axis 1"));
    QCOMPARE(chart.valueAxisName(0), QString("Y-Axis V"));
    QCOMPARE(chart.valueAxisName(1), QString("Y-Axis C"));
    QCOMPARE(chart.valueAxisName(2), QString("Y-Axis P"));

    // The second language's texts replace the titles; the names stay.
    chart.setChannelTitle(1, QString::fromUtf8("电流(A)"));
    chart.setAxisTitle(2, QString::fromUtf8("功率值 (W)"));
    chart.setTimeAxisTitle(QString::fromUtf8("时间(S)"));
    chart.setPlotTitle(QString::fromUtf8("电压/电流/功率"));
    QCOMPARE(chart.channelTitle(1), QString::fromUtf8("电流(A)"));
    QCOMPARE(chart.channelName(1), QString("Channel C"));
    QCOMPARE(chart.legend->itemWithPlottable(chart.channelGraph(1))->plottable()->name(),
             QString::fromUtf8("电流(A)"));
    QCOMPARE(chart.valueAxis(2)->label(), QString::fromUtf8("功率值 (W)"));
    QCOMPARE(chart.timeAxis()->label(), QString::fromUtf8("时间(S)"));
    QCOMPARE(chart.plotTitle(), QString::fromUtf8("电压/电流/功率"));

    // Out-of-range indexes are harmless.
    chart.addPoint(4, 1.0);
    chart.setYRange(3, 0, 1);
    QCOMPARE(chart.pointCount(-1), 0);
    QVERIFY(chart.channelName(4).isEmpty());
    QVERIFY(!chart.valueAxis(3));
}

void TestStripChart::hiddenChannelLeavesLegend() {
    StripChart chart;
    QCOMPARE(chart.legend->itemCount(), 4);
    chart.setChannelVisible(3, false);
    QVERIFY(!chart.isChannelVisible(3));
    QCOMPARE(chart.legend->itemCount(), 3);
    QVERIFY(!chart.legend->hasItemWithPlottable(chart.channelGraph(3)));

    chart.setChannelVisible(3, true);
    QCOMPARE(chart.legend->itemCount(), 4);
    // Back in its place, after the power channel.
    auto* last = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(3));
    QVERIFY(last);
    QCOMPARE(last->plottable(), chart.channelGraph(3));
}

void TestStripChart::timeAxisFollowsNewest() {
    StripChart chart;
    chart.resize(600, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    chart.addPointAt(0, 40.0, 1.0);
    QTRY_COMPARE(chart.timeAxis()->range(), QCPRange(0, 100));

    // The newest point of any channel sets the right edge.
    chart.addPointAt(0, 140.0, 1.0);
    chart.addPointAt(2, 250.5, 1.0);
    QTRY_COMPARE(chart.timeAxis()->range(), QCPRange(150.5, 250.5));

    // Without tracking (a zoomed or scrolled view) the axis stays where it is.
    chart.setTracking(false);
    chart.addPointAt(1, 400.0, 1.0);
    waitFrames(3);
    QCOMPARE(chart.timeAxis()->range(), QCPRange(150.5, 250.5));
    chart.setTracking(true);
    QTRY_COMPARE(chart.timeAxis()->range(), QCPRange(300, 400));

    // Clearing brings the window back to the start.
    chart.clearAll();
    QTRY_COMPARE(chart.timeAxis()->range(), QCPRange(0, 100));
}

void TestStripChart::redrawsOnlyWhenChangedAndShown() {
    StripChart chart;
    chart.resize(600, 300);
    // QCustomPlot itself queues one replot when it is built; let that pass.
    waitFrames(1);
    QSignalSpy replots(&chart, &QCustomPlot::afterReplot);

    // Hidden (the enlarged plot most of the time): points are kept, nothing is drawn, not even
    // when a resize reaches it early (rendering its window does that).
    for (int i = 0; i < 500; ++i)
        chart.addPointAt(0, i * 0.02, 1.0);
    QResizeEvent resize(QSize(620, 310), chart.size());
    QApplication::sendEvent(&chart, &resize);
    waitFrames(4);
    QCOMPARE(replots.count(), 0);

    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(replots.count() > 0);

    // Idle: no further redraws.
    waitFrames(2);
    replots.clear();
    waitFrames(4);
    QCOMPARE(replots.count(), 0);

    // A burst of points is one redraw on the next frame, not one per point.
    for (int i = 0; i < 1000; ++i)
        chart.addPointAt(1, 10 + i * 0.02, 2.0);
    QTRY_VERIFY(replots.count() > 0);
    QVERIFY(replots.count() <= 2);
}

void TestStripChart::redrawsOnlyWhenThePictureChanges_data() {
    QTest::addColumn<double>("latest"); // the newest point already drawn
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<double>("columns"); // where the new point lands: pixel columns after `latest`
    QTest::addColumn<bool>("gap");       // an empty point instead of a value
    QTest::addColumn<int>("replots");

    // The first window, [0, 100]: the curves grow to the right.
    QTest::newRow("growing, same column") << 50.0 << true << 0.5 << false << 0;
    QTest::newRow("growing, next column") << 50.0 << true << 1.5 << false << 1;
    QTest::newRow("growing, a break") << 50.0 << true << 3.0 << true << 0;
    QTest::newRow("among the drawn points") << 50.0 << true << -20.0 << false << 1;
    // Later the axis scrolls: a point past the right edge is out of view until it is a column away.
    QTest::newRow("scrolling, within a column") << 150.0 << true << 0.5 << false << 0;
    QTest::newRow("scrolling, a column on") << 150.0 << true << 1.5 << false << 1;
    // Zoomed or scrolled (no tracking): only points in view count.
    QTest::newRow("fixed view, beyond it") << 150.0 << false << 5.0 << false << 0;
    QTest::newRow("fixed view, in it") << 150.0 << false << -30.0 << false << 1;
}

void TestStripChart::redrawsOnlyWhenThePictureChanges() {
    QFETCH(double, latest);
    QFETCH(bool, tracking);
    QFETCH(double, columns);
    QFETCH(bool, gap);
    QFETCH(int, replots);

    StripChart chart;
    chart.resize(600, 300);
    for (double x = latest - 40; x <= latest + 1e-9; x += 0.05) {
        chart.addPointAt(0, x, 5.0);
        chart.addPointAt(1, x, 1.0);
    }
    chart.setTracking(tracking);
    if (!tracking)
        chart.timeAxis()->setRange(latest - 100, latest);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    waitFrames(2);
    const QCPRange before = chart.timeAxis()->range();
    const double column = before.size() / chart.axisRect()->width();
    QSignalSpy spy(&chart, &QCustomPlot::afterReplot);

    const double x = latest + columns * column;
    chart.addPointAt(1, x, gap ? std::numeric_limits<double>::quiet_NaN() : 1.2);
    waitFrames(2);
    QCOMPARE(spy.count(), replots);

    // A scroll keeps the newest point at the right edge.
    const bool scrolled = tracking && x > before.upper && replots > 0;
    QCOMPARE(chart.timeAxis()->range(), scrolled ? QCPRange(x - chart.timeWindow(), x) : before);
}

void TestStripChart::explicitChangesRedrawOnce() {
    StripChart chart;
    chart.resize(600, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    waitFrames(2);
    QSignalSpy spy(&chart, &QCustomPlot::afterReplot);

    struct Case {
        const char* name;
        std::function<void()> act;
        int replots;
    };
    const Case cases[] = {
        {"same ranges and titles",
         [&] {
             chart.setYRange(0, chart.yMin(0), chart.ySpan(0));
             chart.setAxisTitle(1, chart.valueAxis(1)->label());
             chart.setPlotTitle(chart.plotTitle());
             chart.setChannelVisible(2, true);
             chart.setTracking(true);
         },
         0},
        {"new range", [&] { chart.setYRange(0, -1, 20); }, 1},
        {"new titles, one redraw",
         [&] {
             chart.setTimeAxisTitle(QStringLiteral("t (s)"));
             chart.setChannelTitle(0, QStringLiteral("U"));
             chart.setPlotTitle(QStringLiteral("Live"));
         },
         1},
        {"hidden channel", [&] { chart.setChannelVisible(3, false); }, 1},
        {"asked for", [&] { chart.requestReplot(); }, 1},
    };
    for (const Case& c : cases) {
        spy.clear();
        c.act();
        waitFrames(2);
        QVERIFY2(spy.count() == c.replots, c.name);
    }
}

// A plot sharing another's points, the other one hidden: it redraws as they grow, and its value
// axes and statistics follow them through the wrap-around of the full buffer.
void TestStripChart::sharingPlotFollowsTheSharedPoints() {
    StripChart source;
    source.setCapacity(2000);
    StripChart follower;
    follower.shareDataWith(&source);
    QVERIFY(follower.sharesDataWith(&source));
    QCOMPARE(follower.capacity(), 2000);
    QCOMPARE(follower.timeOrigin(), source.timeOrigin());
    follower.resize(600, 300);
    follower.setStatisticsLegend({"c", "v", "max", "min", "mean"});
    follower.show();
    QVERIFY(QTest::qWaitForWindowExposed(&follower));
    waitFrames(2);
    auto statistic = [&](int column) {
        return qobject_cast<QCPTextElement*>(follower.legend->element(1, column))->text();
    };
    const QCPRange fixed = follower.valueAxis(0)->range();

    // A spike among the first points widens the value axis.
    for (int i = 0; i < 1000; ++i)
        source.addPointAt(0, i * 0.02, i < 50 ? 500.0 : 5.0);
    QTRY_VERIFY(follower.valueAxis(0)->range().upper > 500.0);
    QTRY_COMPARE(statistic(2), QStringLiteral("500.000"));

    // The curve growing by some pixel columns is drawn.
    waitFrames(2);
    QSignalSpy replots(&follower, &QCustomPlot::afterReplot);
    for (int i = 1000; i < 1100; ++i)
        source.addPointAt(0, i * 0.02, 5.0);
    QTRY_VERIFY(replots.count() > 0);
    QCOMPARE(follower.pointCount(0), 1100);

    // Past the capacity the spike is dropped, for both plots at once.
    for (int i = 1100; i < 4990; ++i)
        source.addPointAt(0, i * 0.02, i % 2 ? 6.0 : 4.0);
    QVERIFY(follower.sharesDataWith(&source));
    QVERIFY(source.pointCount(0) <= 2000 && source.pointCount(0) >= 1980);
    QCOMPARE(follower.pointCount(0), source.pointCount(0));
    QCOMPARE(follower.pointX(0, 0), source.pointX(0, 0));
    QTRY_COMPARE(follower.valueAxis(0)->range(), fixed);
    QTRY_COMPARE(statistic(2), QStringLiteral("6.000"));
    QCOMPARE(statistic(3), QStringLiteral("4.000"));
    double sum = 0;
    for (int i = 0; i < follower.pointCount(0); ++i)
        sum += follower.pointY(0, i);
    QCOMPARE(statistic(4), QString::number(sum / follower.pointCount(0), 'f', 3));
}

void TestStripChart::denseCurveShowsEveryColumnsExtentAndGap() {
    StripChart chart;
    chart.setTracking(false);
    chart.resize(600, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    addDensePoints(chart, 0, 0, 500000);

    chart.timeAxis()->setRange(chart.pointX(0, 0), chart.latestX());
    verifyDenseCurve(chart, 0);
    if (QTest::currentTestFailed())
        return;
    // Partial blocks at both ends of the view.
    chart.timeAxis()->setRange(1234.567, 8765.4321);
    verifyDenseCurve(chart, 0);
}

void TestStripChart::denseCurveStaysRightAfterWrappingAndWhenShared() {
    StripChart source;
    source.setTracking(false);
    source.setCapacity(400000);
    StripChart follower;
    follower.setTracking(false);
    follower.shareDataWith(&source);
    for (StripChart* chart : {&source, &follower}) {
        chart->resize(600, 300);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
    }
    // The oldest points go in chunks of 4000, which do not end on block boundaries.
    addDensePoints(source, 2, 0, 1234567);
    QVERIFY(follower.sharesDataWith(&source, 2));
    QVERIFY(source.pointCount(2) < 400000);
    for (StripChart* chart : {&source, &follower}) {
        chart->timeAxis()->setRange(source.pointX(2, 0), source.latestX());
        verifyDenseCurve(*chart, 2);
        if (QTest::currentTestFailed())
            return;
    }

    // A point of the follower's own, out of time order, gives it a copy with its blocks renumbered.
    follower.addPointAt(2, follower.pointX(2, 12345) + 0.001, 80.0);
    QVERIFY(!follower.sharesDataWith(&source, 2));
    verifyDenseCurve(follower, 2);
    if (QTest::currentTestFailed())
        return;
    addDensePoints(follower, 2, 1234567, 1300000);
    follower.timeAxis()->setRange(follower.pointX(2, 0), follower.latestX());
    verifyDenseCurve(follower, 2);
}

QTEST_MAIN(TestStripChart)
#include "tst_stripchart.moc"
