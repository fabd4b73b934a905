// The live plot feed: the track-rate throttle, breaks after an outage, the DVM option.
#include "link/Tick.h"
#include "plot/LivePlotFeed.h"
#include "plot/StripChart.h"
#include "settings/SystemPara.h"

#include <QtTest>

#include <cmath>

using namespace qs;

class TestLivePlotFeed : public QObject {
    Q_OBJECT
private slots:
    void throttle_data();
    void throttle();
    void firstPointAtOnceWithLargeRate();
    void currentAddsPowerTogether();
    void breakAfterOutage();
    void noBreak_data();
    void noBreak();
    void dvmOnlyWhenTracked();
    void displayPlotParaCopiesRanges();
    void sharedPointsArriveOnce();
    void divergingPlotGoesItsOwnWay_data();
    void divergingPlotGoesItsOwnWay();
};

namespace {

// The main window's two plots behind one feed: a point every 20 ms, the DVM tracked.
struct FeedRig {
    SystemParaRecord para;
    StripChart main;
    StripChart enlarged;
    LivePlotFeed feed{para, &main};

    FeedRig() {
        para.CurveTrackRate = 0.02;
        para.AllowTrackDVMCurve = true;
        feed.setEnlargedPlot(&enlarged);
    }
};

// One round of the three replies at `tick`, with values taken from `i`.
void feedRound(LivePlotFeed& feed, int i, quint32 tick) {
    feed.AddVoltagePoint(i, tick);
    feed.AddCurrentPoints(i / 10.0, i / 5.0, tick);
    feed.AddDvmPoint(i + 0.5, tick);
}

} // namespace

void TestLivePlotFeed::throttle_data() {
    QTest::addColumn<double>("rate");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<int>("points");
    // The last tick starts at 0: the first reply at or after one rate's time is plotted.
    QTest::newRow("1 s, exact boundary counts") << 1.0 << QList<int>{1000, 1500, 1999, 2000, 2999, 3000} << 3;
    QTest::newRow("1 s, first too early") << 1.0 << QList<int>{500, 999, 1000} << 1;
    QTest::newRow("20 ms, every reply") << 0.02 << QList<int>{20, 40, 60, 80} << 4;
    QTest::newRow("20 ms, 10 ms replies") << 0.02 << QList<int>{20, 30, 40, 50, 60} << 3;
    QTest::newRow("tick counter wraps") << 1.0 << QList<int>{-1000, -1, 0, 999, 1000} << 3;
}

void TestLivePlotFeed::throttle() {
    QFETCH(double, rate);
    QFETCH(QList<int>, ticks);
    QFETCH(int, points);
    SystemParaRecord para;
    para.CurveTrackRate = rate;
    StripChart plot;
    LivePlotFeed feed(para, &plot);
    for (int tick : ticks)
        feed.AddVoltagePoint(5.0, static_cast<quint32>(tick));
    QCOMPARE(plot.pointCount(0), points);
}

// The tick counts from boot, so a throttle whose last tick is 0 lets the first reply through
// even when the program has run for less than one track-rate period.
void TestLivePlotFeed::firstPointAtOnceWithLargeRate() {
    SystemParaRecord para;
    para.CurveTrackRate = 5.0;
    StripChart plot;
    LivePlotFeed feed(para, &plot);
    feed.AddVoltagePoint(5.0, TickCount());
    QCOMPARE(plot.pointCount(0), 1);
}

void TestLivePlotFeed::currentAddsPowerTogether() {
    FeedRig rig;
    StripChart& main = rig.main;
    StripChart& enlarged = rig.enlarged;
    LivePlotFeed& feed = rig.feed;
    feed.AddCurrentPoints(0.5, 6.0, 100);
    feed.AddCurrentPoints(0.5, 6.0, 110); // throttled, both channels
    for (StripChart* plot : {&main, &enlarged}) {
        QCOMPARE(plot->pointCount(1), 1);
        QCOMPARE(plot->pointCount(2), 1);
        QCOMPARE(plot->channelGraph(2)->data()->at(0)->value, 6.0);
    }
    QCOMPARE(feed.LastCurrentPlotTick, 100u);
}

void TestLivePlotFeed::breakAfterOutage() {
    FeedRig rig;
    StripChart& main = rig.main;
    StripChart& enlarged = rig.enlarged;
    LivePlotFeed& feed = rig.feed;
    feed.AddVoltagePoint(5.0, 100);
    feed.AddCurrentPoints(0.5, 2.5, 100);
    feed.MarkBreak(false, false, 10);
    for (StripChart* plot : {&main, &enlarged}) {
        QCOMPARE(plot->pointCount(0), 2);
        QCOMPARE(plot->pointCount(1), 2);
        QCOMPARE(plot->pointCount(2), 2);
        QCOMPARE(plot->pointCount(3), 1);
        for (int ch = 0; ch < 4; ++ch)
            QVERIFY(std::isnan((plot->channelGraph(ch)->data()->constEnd() - 1)->value));
    }
    // Both plots take the break at the same X, from the main plot's clock.
    QCOMPARE((main.channelGraph(3)->data()->constEnd() - 1)->key,
             (enlarged.channelGraph(3)->data()->constEnd() - 1)->key);
}

void TestLivePlotFeed::noBreak_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("suppress");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("withData");
    QTest::newRow("link was up") << true << false << 10 << true;
    QTest::newRow("gap suppressed") << false << true << 11 << true;
    QTest::newRow("plots empty") << false << false << 12 << false;
    QTest::newRow("not a measurement") << false << false << 3 << true;
    QTest::newRow("nothing awaited") << false << false << 0 << true;
}

void TestLivePlotFeed::noBreak() {
    QFETCH(bool, online);
    QFETCH(bool, suppress);
    QFETCH(int, expected);
    QFETCH(bool, withData);
    SystemParaRecord para;
    para.CurveTrackRate = 0.02;
    StripChart main;
    LivePlotFeed feed(para, &main);
    if (withData) {
        feed.AddVoltagePoint(5.0, 100);
        feed.AddCurrentPoints(0.5, 2.5, 100);
    }
    const int before = main.pointCount(0) + main.pointCount(3);
    feed.MarkBreak(online, suppress, static_cast<quint8>(expected));
    QCOMPARE(main.pointCount(0) + main.pointCount(3), before);
}

void TestLivePlotFeed::dvmOnlyWhenTracked() {
    SystemParaRecord para;
    para.CurveTrackRate = 0.02;
    para.AllowTrackDVMCurve = false;
    StripChart main;
    LivePlotFeed feed(para, &main);
    feed.AddDvmPoint(1.2, 100);
    QCOMPARE(main.pointCount(3), 0);
    QCOMPARE(feed.LastDvmPlotTick, 0u);
    para.AllowTrackDVMCurve = true;
    feed.AddDvmPoint(1.2, 100);
    QCOMPARE(main.pointCount(3), 1);
}

void TestLivePlotFeed::displayPlotParaCopiesRanges() {
    SystemParaRecord para;
    StripChart main, enlarged;
    LivePlotFeed feed(para, &main);
    feed.setEnlargedPlot(&enlarged);
    main.setYRange(0, -3, 126);
    main.setYRange(1, -0.2, 30.4);
    main.setYRange(2, -5, 3610);
    feed.SetDisplayPlotPara();
    QCOMPARE(enlarged.yMin(2), -5.0);
    QCOMPARE(enlarged.ySpan(2), 3610.0);
    QCOMPARE(enlarged.ySpan(1), 30.4);
    QCOMPARE(enlarged.yMin(0), -3.0);
}

void TestLivePlotFeed::sharedPointsArriveOnce() {
    FeedRig rig;
    StripChart& main = rig.main;
    StripChart& enlarged = rig.enlarged;
    LivePlotFeed& feed = rig.feed;
    QVERIFY(enlarged.sharesDataWith(&main));
    for (int i = 1; i <= 5; ++i)
        feedRound(feed, i, 100 * i);
    feed.MarkBreak(false, false, 10);
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch) {
        QCOMPARE(main.pointCount(ch), 6);
        QCOMPARE(enlarged.pointCount(ch), 6);
        // One container for both.
        QCOMPARE(enlarged.channelGraph(ch)->data(), main.channelGraph(ch)->data());
    }
    QCOMPARE(main.pointY(1, 4), 0.5);

    // A window that already holds points of its own keeps them and gets the points separately.
    StripChart loaded;
    loaded.addPointAt(0, 1.0, 2.0);
    feed.setEnlargedPlot(&loaded);
    QVERIFY(!loaded.sharesDataWith(&main, 1));
    feedRound(feed, 6, 600);
    QCOMPARE(loaded.pointCount(0), 2);
    QCOMPARE(loaded.pointCount(1), 1);
    QCOMPARE(main.pointCount(1), 7);
}

enum class Diverge {
    ClearMain,
    ClearWindow,
    ClearWindowVoltage,
    LoadIntoWindow,
    WindowCapacity,
    MainCapacity
};
Q_DECLARE_METATYPE(Diverge)

void TestLivePlotFeed::divergingPlotGoesItsOwnWay_data() {
    QTest::addColumn<Diverge>("action");
    // Voltage points each plot holds at the end, and whether the current channel is still shared.
    QTest::addColumn<int>("mainHeld");
    QTest::addColumn<int>("windowHeld");
    QTest::addColumn<bool>("currentShared");
    // Five rounds shared, then the action, then a point, a break and a point.
    QTest::newRow("main cleared") << Diverge::ClearMain << 3 << 8 << false;
    QTest::newRow("window cleared") << Diverge::ClearWindow << 8 << 3 << false;
    QTest::newRow("window clears its voltage") << Diverge::ClearWindowVoltage << 8 << 3 << true;
    QTest::newRow("plot file loaded into window") << Diverge::LoadIntoWindow << 8 << 9 << false;
    QTest::newRow("window capacity") << Diverge::WindowCapacity << 8 << 4 << false;
    QTest::newRow("main capacity") << Diverge::MainCapacity << 4 << 8 << false;
}

void TestLivePlotFeed::divergingPlotGoesItsOwnWay() {
    QFETCH(Diverge, action);
    QFETCH(int, mainHeld);
    QFETCH(int, windowHeld);
    QFETCH(bool, currentShared);
    FeedRig rig;
    StripChart& main = rig.main;
    StripChart& enlarged = rig.enlarged;
    LivePlotFeed& feed = rig.feed;
    for (int i = 1; i <= 5; ++i)
        feedRound(feed, i, 100 * i);

    switch (action) {
    case Diverge::ClearMain:
        main.clearAll();
        break;
    case Diverge::ClearWindow:
        enlarged.clearAll();
        break;
    case Diverge::ClearWindowVoltage:
        enlarged.clearData(0);
        break;
    case Diverge::LoadIntoWindow:
        // As the plot file reader adds them: at the file's times, of every kind.
        for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
            enlarged.addPointAt(ch, -10.0, 42.0);
        enlarged.addNullPoint(1, -9.0);
        enlarged.addEmptyPoint(2, -9.0);
        break;
    case Diverge::WindowCapacity:
        enlarged.setCapacity(4);
        break;
    case Diverge::MainCapacity:
        main.setCapacity(4);
        break;
    }
    QVERIFY(!enlarged.sharesDataWith(&main, 0));

    feedRound(feed, 6, 600);
    feed.MarkBreak(false, false, 10);
    feedRound(feed, 7, 700);

    QCOMPARE(main.pointCount(0), mainHeld);
    QCOMPARE(enlarged.pointCount(0), windowHeld);
    QCOMPARE(enlarged.sharesDataWith(&main, 1), currentShared);
    // Each plot's newest points are the feed's, a break before them, once each.
    for (StripChart* plot : {&main, &enlarged}) {
        const int last = plot->pointCount(0) - 1;
        QCOMPARE(plot->pointY(0, last), 7.0);
        QCOMPARE(plot->pointKind(0, last - 1), StripChart::PointKind::Empty);
        QCOMPARE(plot->pointY(0, last - 2), 6.0);
        QVERIFY(plot->pointX(0, last - 2) < plot->pointX(0, last));
    }
    // What went into the window stayed there.
    for (int ch = 0; ch < StripChart::ChannelCount; ++ch)
        QVERIFY(main.pointX(ch, 0) >= 0.0);
    if (action == Diverge::LoadIntoWindow) {
        QCOMPARE(enlarged.pointX(0, 0), -10.0);
        QCOMPARE(enlarged.pointKind(1, 1), StripChart::PointKind::Null);
        QCOMPARE(enlarged.pointKind(2, 1), StripChart::PointKind::Empty);
        QCOMPARE(main.pointCount(1), 8);
    }
}

QTEST_MAIN(TestLivePlotFeed)
#include "tst_liveplotfeed.moc"
