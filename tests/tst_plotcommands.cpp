// The strip chart's view commands, cursors, statistics legend and clicks, driven as the plot
// windows and the user drive them.

#include "plot/AlignedZeros.h"
#include "plot/PlotTextScale.h"
#include "plot/StripChart.h"
#include "testwidgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using qs::StripChart;

Q_DECLARE_METATYPE(QVector<QCPRange>)

namespace {

// The factory ranges of the value axes (a 30 V / 5 A supply) as shown: the current axis's zero
// level with the voltage axis's, which has the larger share below zero.
const QCPRange kVoltageRange(-3, 33);
const QCPRange kCurrentRange(-5.2 / 11, 5.2);

bool showChart(StripChart& chart) {
    chart.resize(700, 360);
    chart.show();
    if (!QTest::qWaitForWindowExposed(&chart))
        return false;
    waitFrames(2);
    return true;
}

// Ranges made of sums of steps: equal but for rounding.
bool near(const QCPRange& a, const QCPRange& b) {
    return std::abs(a.lower - b.lower) < 1e-6 && std::abs(a.upper - b.upper) < 1e-6;
}

// Zero at the same height on the three value axes.
bool zerosLevel(const StripChart& chart) {
    auto share = [&](int axis) {
        const QCPRange range = chart.valueAxis(axis)->range();
        return -range.lower / range.size();
    };
    return std::abs(share(1) - share(0)) < 1e-9 && std::abs(share(2) - share(0)) < 1e-9;
}

QList<QCPAxis*> allAxes(const StripChart& chart) {
    return {chart.timeAxis(), chart.valueAxis(0), chart.valueAxis(1), chart.valueAxis(2)};
}

// 20 points a second: a window of 100 s holds more than one block of the running summaries.
void addFlat(StripChart& chart, int ch, double from, double to, double y) {
    for (double x = from; x <= to + 1e-9; x += 0.05)
        chart.addPointAt(ch, x, y);
}

// A drag with the left button held, in steps, as the mouse sends it.
void drag(QWidget* widget, QPoint from, QPoint to, int steps = 10) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (double(i) / steps);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

} // namespace

class TestPlotCommands : public QObject {
    Q_OBJECT

private slots:
    void modeDecidesWhatADragDoes_data();
    void modeDecidesWhatADragDoes();
    void zoomStepsAboutTheCentre_data();
    void zoomStepsAboutTheCentre();
    void zoomToFitTakesVisibleChannelsOnly();
    void valueAxisFollowsItsData_data();
    void valueAxisFollowsItsData();
    void setYRangeIsTheBaseAgain();
    void cursorsShowTheirMeasure();
    void clickOnCurveOrLegendNamesTheChannel_data();
    void clickOnCurveOrLegendNamesTheChannel();
    void statisticsLegend();
    void statisticsFollowTheHeldPoints();
    void alignedZeros_data();
    void alignedZeros();
    void zerosLineUpOnScreen();
    void textScale_data();
    void textScale();
    void textsGrowWithThePlot();
};

void TestPlotCommands::modeDecidesWhatADragDoes_data() {
    QTest::addColumn<bool>("zoomMode");
    QTest::addColumn<bool>("zoomBox");
    QTest::newRow("scroll pans") << false << false;
    QTest::newRow("zoom zooms") << true << false;
    QTest::newRow("zoom box zooms to the box") << false << true;
}

void TestPlotCommands::modeDecidesWhatADragDoes() {
    QFETCH(bool, zoomMode);
    QFETCH(bool, zoomBox);

    StripChart chart;
    StripChart other; // the other window's plot keeps its own mode
    QCOMPARE(chart.axisMode(), StripChart::AxisMode::Scroll);
    chart.setAxisMode(zoomMode ? StripChart::AxisMode::Zoom : StripChart::AxisMode::Scroll);
    QCOMPARE(other.axisMode(), StripChart::AxisMode::Scroll);

    QCPAxisRect* rect = chart.axisRect();
    const Qt::Orientations both = Qt::Horizontal | Qt::Vertical;
    QCOMPARE(chart.interactions().testFlag(QCP::iRangeDrag), !zoomMode);
    QCOMPARE(chart.interactions().testFlag(QCP::iRangeZoom), zoomMode);
    QCOMPARE(rect->rangeDrag(), zoomMode ? Qt::Orientations() : both);
    QCOMPARE(rect->rangeZoom(), zoomMode ? both : Qt::Orientations());
    const QList<QCPAxis*> values{chart.valueAxis(0), chart.valueAxis(1), chart.valueAxis(2)};
    QCOMPARE(rect->rangeDragAxes(Qt::Horizontal), QList<QCPAxis*>{chart.timeAxis()});
    QCOMPARE(rect->rangeDragAxes(Qt::Vertical), values);
    QCOMPARE(rect->rangeZoomAxes(Qt::Horizontal), QList<QCPAxis*>{chart.timeAxis()});
    QCOMPARE(rect->rangeZoomAxes(Qt::Vertical), values);

    // A real drag to the right and down across the data area.
    QVERIFY(showChart(chart));
    chart.setZoomBoxMode(zoomBox);
    addFlat(chart, 0, 0, 50, 5);
    waitFrames(2);
    const QCPRange before = chart.timeAxis()->range();
    const QPoint start = rect->center();
    const QPoint end = start + QPoint(100, 60);
    const QCPRange boxTime(chart.timeAxis()->pixelToCoord(start.x()),
                           chart.timeAxis()->pixelToCoord(end.x()));
    const QCPRange boxVolts(chart.valueAxis(0)->pixelToCoord(end.y()),
                            chart.valueAxis(0)->pixelToCoord(start.y()));
    drag(&chart, start, end);
    waitFrames(2);

    const QCPRange after = chart.timeAxis()->range();
    QVERIFY(!chart.isTracking());
    if (zoomBox) {
        // To within the pixel the box snaps to.
        const double column = before.size() / rect->width();
        QVERIFY(std::abs(after.lower - boxTime.lower) < 2 * column);
        QVERIFY(std::abs(after.upper - boxTime.upper) < 2 * column);
        const QCPRange volts = chart.valueAxis(0)->range();
        const double row = boxVolts.size() / 60;
        QVERIFY(std::abs(volts.lower - boxVolts.lower) < 2 * row);
        QVERIFY(std::abs(volts.upper - boxVolts.upper) < 2 * row);
    } else if (zoomMode) {
        QVERIFY2(after.size() < before.size() * 0.9, "dragging right zooms in");
    } else {
        QVERIFY(qFuzzyCompare(after.size(), before.size()));
        QVERIFY2(after.lower < before.lower - 1, "dragging right shows earlier times");
    }
}

void TestPlotCommands::zoomStepsAboutTheCentre_data() {
    QTest::addColumn<bool>("in");
    QTest::addColumn<double>("factor");
    QTest::newRow("zoom in") << true << 0.5;
    QTest::newRow("zoom out") << false << 2.0;
}

void TestPlotCommands::zoomStepsAboutTheCentre() {
    QFETCH(bool, in);
    QFETCH(double, factor);

    StripChart chart;
    StripChart other;
    QVERIFY(showChart(chart));
    addFlat(chart, 0, 100, 250, 5);
    addFlat(chart, 1, 100, 250, 1);
    QTRY_VERIFY(near(chart.timeAxis()->range(), QCPRange(150, 250)));
    QList<QCPRange> before;
    for (QCPAxis* axis : allAxes(chart))
        before.append(axis->range());
    const QCPRange otherTime = other.timeAxis()->range();

    in ? chart.zoomIn() : chart.zoomOut();
    // New points must not move the view any more.
    addFlat(chart, 0, 250.05, 260, 5);
    waitFrames(2);
    QVERIFY(!chart.isTracking());
    const QList<QCPAxis*> axes = allAxes(chart);
    for (int i = 0; i < axes.size(); ++i) {
        QVERIFY(qFuzzyCompare(axes[i]->range().size(), before[i].size() * factor));
        QVERIFY(qFuzzyCompare(axes[i]->range().center(), before[i].center()));
    }
    QCOMPARE(other.timeAxis()->range(), otherTime);
    QVERIFY(other.isTracking());

    // Back to following: the newest data at the right edge, fixed value ranges, no zoom box.
    chart.setZoomBoxMode(true);
    QVERIFY(chart.isZoomBoxMode());
    chart.resumeTracking();
    QVERIFY(chart.isTracking());
    QVERIFY(!chart.isZoomBoxMode());
    QTRY_VERIFY(near(chart.timeAxis()->range(), QCPRange(160, 260)));
    QCOMPARE(chart.valueAxis(0)->range(), kVoltageRange);
    QVERIFY(near(chart.valueAxis(1)->range(), kCurrentRange));
}

void TestPlotCommands::zoomToFitTakesVisibleChannelsOnly() {
    StripChart chart;
    QVERIFY(showChart(chart));
    for (int i = 0; i <= 50; ++i) {
        chart.addPointAt(0, 10 + i, 1 + i * 0.06);         // 1 .. 4 V
        chart.addPointAt(1, 20 + i * 0.5, 0.5 + i * 0.02); // 0.5 .. 1.5 A
    }
    // A hidden DVM channel with an outlier far away in time and value.
    chart.addPointAt(3, 500, 300);
    chart.setChannelVisible(3, false);

    chart.zoomToFit();
    waitFrames(2);
    QVERIFY(!chart.isTracking());
    const QCPRange time = chart.timeAxis()->range();
    QVERIFY(time.lower <= 10 && time.upper >= 60);
    QVERIFY(time.upper < 100);
    const QCPRange volts = chart.valueAxis(0)->range();
    QVERIFY(volts.lower <= 1 && volts.upper >= 4);
    QVERIFY(volts.upper < 5);
    const QCPRange amps = chart.valueAxis(1)->range();
    QVERIFY(amps.lower <= 0.5 && amps.upper >= 1.5);
    QVERIFY(amps.size() < 1.5);
}

void TestPlotCommands::valueAxisFollowsItsData_data() {
    QTest::addColumn<int>("ch");
    QTest::addColumn<double>("outlierX");
    QTest::addColumn<double>("outlierY");
    QTest::addColumn<bool>("widens");

    QTest::newRow("voltage above its range") << 0 << 75.3 << 48.0 << true;
    QTest::newRow("DVM below the voltage range") << 3 << 75.3 << -12.5 << true;
    QTest::newRow("current above, on its own axis") << 1 << 75.3 << 7.5 << true;
    QTest::newRow("outside the time window") << 0 << 12.3 << 48.0 << false;
}

void TestPlotCommands::valueAxisFollowsItsData() {
    QFETCH(int, ch);
    QFETCH(double, outlierX);
    QFETCH(double, outlierY);
    QFETCH(bool, widens);

    StripChart chart;
    QVERIFY(showChart(chart));
    const int axis = chart.channelValueAxis(ch);
    const QCPRange fixed = chart.valueAxis(axis)->range();
    const double inside = fixed.center();

    addFlat(chart, ch, 0, outlierX - 0.05, inside);
    chart.addPointAt(ch, outlierX, outlierY);
    addFlat(chart, ch, outlierX + 0.05, 150, inside);
    waitFrames(2);
    QVERIFY(near(chart.timeAxis()->range(), QCPRange(50, 150)));
    const QCPRange range = chart.valueAxis(axis)->range();
    if (widens) {
        QVERIFY2(range.contains(outlierY),
                 qPrintable(QStringLiteral("%1 .. %2").arg(range.lower).arg(range.upper)));
        // The side the data left widens; the other one stays, but for the lower end going down to
        // keep zero level with the other axes' zeros.
        if (outlierY < fixed.lower)
            QCOMPARE(range.upper, fixed.upper);
        else
            QVERIFY(range.lower <= fixed.lower);
        QVERIFY(zerosLevel(chart));
    } else {
        QCOMPARE(range, fixed);
    }

    // Once the point has scrolled out of view, the axis falls back to its fixed range.
    addFlat(chart, ch, 150.05, outlierX + 110, inside);
    waitFrames(2);
    QCOMPARE(chart.valueAxis(axis)->range(), fixed);
}

void TestPlotCommands::setYRangeIsTheBaseAgain() {
    StripChart chart;
    QVERIFY(showChart(chart));
    addFlat(chart, 0, 0, 60, 40); // above the factory 36 V range
    waitFrames(2);
    QVERIFY(chart.valueAxis(0)->range().upper > 40);

    // A model with higher limits: its range holds the data, and the axis takes it as it is.
    chart.setYRange(0, -6, 72);
    QCOMPARE(chart.valueAxis(0)->range(), QCPRange(-6, 66));
    addFlat(chart, 0, 60.05, 70, 40);
    waitFrames(2);
    QCOMPARE(chart.valueAxis(0)->range(), QCPRange(-6, 66));

    // A lower limit again: the data widens the new base, whose lower end stays.
    chart.setYRange(0, -1, 12);
    addFlat(chart, 0, 70.05, 75, 40);
    waitFrames(2);
    // (Its lower end goes further down only to keep its zero level with the other axes'.)
    QVERIFY(chart.valueAxis(0)->range().lower <= -1.0);
    QVERIFY(zerosLevel(chart));
    QVERIFY(chart.valueAxis(0)->range().upper > 40);
}

void TestPlotCommands::cursorsShowTheirMeasure() {
    StripChart chart;
    StripChart other;
    for (int c = 0; c < StripChart::CursorCount; ++c) {
        QVERIFY(!chart.isCursorVisible(c));
        QCOMPARE(chart.cursorChannel(c), 0);
    }
    QVERIFY(showChart(chart));
    for (int i = 0; i <= 100; ++i) {
        chart.addPointAt(1, i, 0.123456 + i * 0.001);
        chart.addPointAt(3, i, 2.5 + i * 0.01);
    }
    waitFrames(2);
    QCOMPARE(chart.timeAxis()->range(), QCPRange(0, 100));
    chart.setValueDecimals(1, 5);

    // The X-Y cursor on the current curve: the point at 50 % of the time axis, 5 decimals.
    chart.setCursorChannel(2, 1);
    chart.setCursorVisible(2, true);
    QVERIFY(chart.isCursorVisible(2));
    QVERIFY(!other.isCursorVisible(2));
    QCOMPARE(chart.cursorText(2), QStringLiteral("50.000 s, 0.17346 A"));
    // On the DVM curve, with the voltage axis's decimals.
    chart.setCursorChannel(2, 3);
    QCOMPARE(chart.cursorChannel(2), 3);
    QCOMPARE(chart.cursorText(2), QStringLiteral("50.000 s, 3.000 V"));

    // The difference cursors: lines at 50 % and 60 % of the view.
    chart.setCursorVisible(1, true);
    QCOMPARE(chart.cursorText(1), QString::fromUtf8("ΔX = 10.000 s"));
    chart.setCursorChannel(0, 1);
    chart.setCursorVisible(0, true);
    // A tenth of the current axis, its zero aligned with the voltage axis's: -5.2 / 11 .. 5.2.
    QCOMPARE(chart.cursorText(0), QString::fromUtf8("ΔY = 0.56727 A"));
    waitFrames(2);

    // The second X line dragged from 60 s to about 80 s, away from the Y lines.
    const int y = chart.axisRect()->top() + chart.axisRect()->height() / 4;
    const QPoint from(int(std::lround(chart.timeAxis()->coordToPixel(60))), y);
    const QPoint to(int(std::lround(chart.timeAxis()->coordToPixel(80))), y);
    drag(&chart, from, to);
    const double dx = chart.cursorText(1).section(QLatin1Char(' '), -2, -2).toDouble();
    QVERIFY2(std::abs(dx - 30) < 0.5, qPrintable(chart.cursorText(1)));
    // The cursor moved, not the view.
    QVERIFY(chart.isTracking());
    QCOMPARE(chart.timeAxis()->range(), QCPRange(0, 100));

    chart.setCursorVisible(1, false);
    QVERIFY(!chart.isCursorVisible(1));
}

void TestPlotCommands::clickOnCurveOrLegendNamesTheChannel_data() {
    QTest::addColumn<int>("ch");
    QTest::addColumn<bool>("onLegend");
    QTest::newRow("voltage curve") << 0 << false;
    QTest::newRow("current curve") << 1 << false;
    QTest::newRow("DVM curve") << 3 << false;
    QTest::newRow("power legend entry") << 2 << true;
}

void TestPlotCommands::clickOnCurveOrLegendNamesTheChannel() {
    QFETCH(int, ch);
    QFETCH(bool, onLegend);

    StripChart chart;
    QVERIFY(showChart(chart));
    // Four flat traces at different heights.
    addFlat(chart, 0, 0, 80, 25); // voltage axis, high
    addFlat(chart, 1, 0, 80, 1);  // current axis, low
    addFlat(chart, 2, 0, 80, 80); // power axis, middle
    addFlat(chart, 3, 0, 80, 12); // voltage axis, lower middle
    waitFrames(2);
    QSignalSpy clicked(&chart, &StripChart::channelClicked);

    QPoint at;
    if (onLegend) {
        at = chart.legend->itemWithPlottable(chart.channelGraph(ch))->outerRect().center();
    } else {
        const QPointF pixel = chart.channelGraph(ch)->coordsToPixels(60, chart.pointY(ch, 1200));
        at = pixel.toPoint();
    }
    QTest::mouseClick(&chart, Qt::LeftButton, {}, at);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toInt(), ch);

    // A click on empty space names nothing.
    clicked.clear();
    const QPointF empty = chart.channelGraph(0)->coordsToPixels(90, 30);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, empty.toPoint());
    QCOMPARE(clicked.count(), 0);
}

void TestPlotCommands::statisticsLegend() {
    StripChart chart;
    QVERIFY(showChart(chart));
    chart.setChannelVisible(2, false);
    const QStringList captions{QStringLiteral("  Curve"), QStringLiteral(" Now"), QStringLiteral(" Max"),
                               QStringLiteral(" Min"), QStringLiteral(" Mean")};
    chart.setStatisticsLegend(captions);
    chart.setValueDecimals(1, 4);
    for (double y : {1.0, 2.0, 6.0, 3.0})
        chart.addPoint(0, y);
    for (double y : {0.5, 0.25})
        chart.addPoint(1, y);
    chart.addEmptyPoint(1, chart.elapsedSeconds());
    waitFrames(2);

    QCPLegend* table = chart.legend;
    auto text = [&](int row, int column) {
        auto* cell = qobject_cast<QCPTextElement*>(table->element(row, column));
        return cell ? cell->text() : QStringLiteral("<no text cell>");
    };
    QCOMPARE(table->rowCount(), 4); // captions, voltage, current, DVM
    QCOMPARE(table->columnCount(), 5);
    for (int column = 0; column < 5; ++column)
        QCOMPARE(text(0, column), captions[column]);
    auto* title = qobject_cast<QCPPlottableLegendItem*>(table->element(2, 0));
    QVERIFY(title);
    QCOMPARE(title->plottable(), chart.channelGraph(1));
    const QStringList voltage{"3.000", "6.000", "1.000", "3.000"};
    const QStringList current{"0.2500", "0.5000", "0.2500", "0.3750"}; // a break is no value
    for (int column = 1; column < 5; ++column) {
        QCOMPARE(text(1, column), voltage[column - 1]);
        QCOMPARE(text(2, column), current[column - 1]);
        QCOMPARE(text(3, column), QString()); // no DVM points yet
    }

    // Nothing new to show: no redraw for the legend.
    QSignalSpy replots(&chart, &QCustomPlot::afterReplot);
    // (Within the newest pixel column, so the curves' picture does not change either.)
    chart.addPointAt(0, chart.latestX() + 1e-6, 3.0);
    waitFrames(3);
    QCOMPARE(replots.count(), 0);
    // A new maximum is shown on the next frame.
    chart.addPointAt(0, chart.latestX() + 1e-6, 9.0);
    QTRY_COMPARE(text(1, 2), QStringLiteral("9.000"));

    chart.setStatisticsLegend({});
    QCOMPARE(table->itemCount(), 3);
    QCOMPARE(table->elementCount(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(table->item(i));
}

void TestPlotCommands::statisticsFollowTheHeldPoints() {
    // Many blocks of the running summaries, with the oldest dropped at the capacity.
    StripChart chart;
    chart.setCapacity(5000);
    chart.setStatisticsLegend({"c", "v", "max", "min", "mean"});
    for (int i = 0; i < 23456; ++i)
        chart.addPointAt(2, i * 0.02, i % 7 == 3 ? std::numeric_limits<double>::quiet_NaN() : double(i));
    QVERIFY(showChart(chart));

    const int held = chart.pointCount(2);
    double max = -1e300, min = 1e300, sum = 0;
    int count = 0;
    for (int i = 0; i < held; ++i) {
        const double y = chart.pointY(2, i);
        if (std::isnan(y))
            continue;
        max = std::max(max, y);
        min = std::min(min, y);
        sum += y;
        ++count;
    }
    auto text = [&](int column) {
        return qobject_cast<QCPTextElement*>(chart.legend->element(3, column))->text();
    };
    QCOMPARE(text(2), QString::number(max, 'f', 3));
    QCOMPARE(text(3), QString::number(min, 'f', 3));
    QCOMPARE(text(4), QString::number(sum / count, 'f', 3));
}

void TestPlotCommands::alignedZeros_data() {
    QTest::addColumn<QVector<QCPRange>>("ranges");
    QTest::addColumn<QVector<QCPRange>>("aligned");
    // Voltage -3 .. 33 has the most below zero (1/12 of its span): the others come down to it.
    QTest::newRow("factory ranges") << QVector<QCPRange>{{-3, 33}, {-0.2, 5.2}, {-5, 155}}
                                    << QVector<QCPRange>{{-3, 33}, {-5.2 / 11, 5.2}, {-155.0 / 11, 155}};
    QTest::newRow("already aligned") << QVector<QCPRange>{{-1, 9}, {-0.5, 4.5}, {-10, 90}}
                                     << QVector<QCPRange>{{-1, 9}, {-0.5, 4.5}, {-10, 90}};
    QTest::newRow("all from zero") << QVector<QCPRange>{{0, 10}, {0, 2}, {0, 20}}
                                   << QVector<QCPRange>{{0, 10}, {0, 2}, {0, 20}};
    QTest::newRow("one from zero comes down") << QVector<QCPRange>{{-1, 9}, {0, 2}, {-10, 90}}
                                              << QVector<QCPRange>{{-1, 9}, {-2.0 / 9, 2}, {-10, 90}};
    // Zoomed on a voltage of 10 .. 12: no zero to align to.
    QTest::newRow("a range above zero") << QVector<QCPRange>{{10, 12}, {-0.2, 5.2}, {-5, 155}}
                                        << QVector<QCPRange>{{10, 12}, {-0.2, 5.2}, {-5, 155}};
    QTest::newRow("a range below zero") << QVector<QCPRange>{{-3, 33}, {-2, -1}, {-5, 155}}
                                        << QVector<QCPRange>{{-3, 33}, {-2, -1}, {-5, 155}};
    // A common zero above the middle would squeeze the other traces into a sliver.
    QTest::newRow("zero high up on one axis") << QVector<QCPRange>{{-30, 10}, {-0.2, 5.2}, {-5, 155}}
                                              << QVector<QCPRange>{{-30, 10}, {-0.2, 5.2}, {-5, 155}};
    QTest::newRow("zero at the middle") << QVector<QCPRange>{{-10, 10}, {0, 4}, {-5, 155}}
                                        << QVector<QCPRange>{{-10, 10}, {-4, 4}, {-155, 155}};
}

void TestPlotCommands::alignedZeros() {
    QFETCH(QVector<QCPRange>, ranges);
    QFETCH(QVector<QCPRange>, aligned);
    const QVector<QCPRange> result = qs::AlignedZeros(ranges);
    QCOMPARE(result.size(), aligned.size());
    for (int i = 0; i < result.size(); ++i)
        QVERIFY2(
            near(result[i], aligned[i]),
            qPrintable(QStringLiteral("axis %1: %2 .. %3").arg(i).arg(result[i].lower).arg(result[i].upper)));
}

void TestPlotCommands::zerosLineUpOnScreen() {
    // A power trace at zero drawn on the zero line of the voltage grid, not below it.
    StripChart chart;
    QVERIFY(showChart(chart));
    addFlat(chart, 0, 0, 50, 12);
    addFlat(chart, 1, 0, 50, 0.8);
    addFlat(chart, 2, 0, 50, 0);
    waitFrames(2);
    const double zero = chart.valueAxis(0)->coordToPixel(0);
    for (int axis = 1; axis < StripChart::ValueAxisCount; ++axis)
        QVERIFY2(std::abs(chart.valueAxis(axis)->coordToPixel(0) - zero) < 1,
                 qPrintable(QStringLiteral("axis %1").arg(axis)));
    // Data that takes an axis further below zero brings the others' zeros along.
    chart.addPointAt(1, 50.05, -2.5);
    waitFrames(2);
    const double raised = chart.valueAxis(1)->coordToPixel(0);
    QVERIFY(raised < zero);
    for (int axis : {0, 2})
        QVERIFY(std::abs(chart.valueAxis(axis)->coordToPixel(0) - raised) < 1);
    QVERIFY(chart.valueAxis(1)->range().contains(-2.5));
}

void TestPlotCommands::textScale_data() {
    QTest::addColumn<QSize>("plot");
    QTest::addColumn<double>("scale");
    QTest::newRow("main plot at 800x600") << QSize(512, 218) << 1.0;
    QTest::newRow("main plot at design") << QSize(991, 411) << 1.15;
    QTest::newRow("plot window at design") << QSize(973, 591) << 1.1;
    QTest::newRow("main plot full screen") << QSize(1244, 421) << 1.4;
    QTest::newRow("plot window full screen") << QSize(1843, 900) << qs::MaxPlotTextScale;
    QTest::newRow("wide but low") << QSize(3000, 200) << 1.0;
    QTest::newRow("nothing yet") << QSize(0, 0) << 1.0;
}

void TestPlotCommands::textScale() {
    QFETCH(QSize, plot);
    QFETCH(double, scale);
    QCOMPARE(qs::PlotTextScale(plot), scale);
}

void TestPlotCommands::textsGrowWithThePlot() {
    // The title and the legend grow with the plot, and the legend table stays inside the data area.
    StripChart chart;
    chart.setStatisticsLegend({"Title", "Value", "Max", "Min", "Mean"});
    QVERIFY(showChart(chart));
    auto title = [&] { return qobject_cast<QCPTextElement*>(chart.plotLayout()->element(0, 0)); };
    QVERIFY(title());
    QList<double> titlePoints;
    QList<double> legendPoints;
    for (const QSize& size : {QSize(512, 218), QSize(1244, 421), QSize(1843, 900)}) {
        chart.resize(size);
        waitFrames(2);
        titlePoints << title()->font().pointSizeF();
        legendPoints << chart.legend->font().pointSizeF();
        const QRect legend = chart.legend->outerRect();
        QVERIFY2(chart.axisRect()->rect().contains(legend),
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // Every cell of the table in the legend's font.
        auto* cell = qobject_cast<QCPTextElement*>(chart.legend->element(0, 1));
        QVERIFY(cell);
        QCOMPARE(cell->font().pointSizeF(), chart.legend->font().pointSizeF());
    }
    QVERIFY(titlePoints[0] < titlePoints[1] && titlePoints[1] < titlePoints[2]);
    QVERIFY(legendPoints[0] < legendPoints[1] && legendPoints[1] < legendPoints[2]);
    QVERIFY(titlePoints[2] <= titlePoints[0] * qs::MaxPlotTextScale + 1e-9);
}

QTEST_MAIN(TestPlotCommands)
#include "tst_plotcommands.moc"
