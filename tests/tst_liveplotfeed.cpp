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
};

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
    SystemParaRecord para;
    para.CurveTrackRate = 0.02;
    StripChart main, enlarged;
    LivePlotFeed feed(para, &main);
    feed.setEnlargedPlot(&enlarged);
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
    SystemParaRecord para;
    para.CurveTrackRate = 0.02;
    para.AllowTrackDVMCurve = true;
    StripChart main, enlarged;
    LivePlotFeed feed(para, &main);
    feed.setEnlargedPlot(&enlarged);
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

QTEST_MAIN(TestLivePlotFeed)
#include "tst_liveplotfeed.moc"
