// The live plot as the main window shows it (657 x 275) while the supply is polled: points arrive
// on the real clock, as the live feed adds them. Prints, for a few seconds of each situation,
// redraws per second and CPU time of this process per second (drawing, timers and feeding
// together), then the cost of one redraw that scrolls the time axis by one pixel column.

#include "benchutil.h"
#include "plot/StripChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const QSize kPlotSize(657, 275);
// The feed at the fast class: about 28 points per second and channel.
const int kFeedIntervalMs = 36;
const int kSecondsPerCase = 6;

struct Figures {
    double replotsPerSecond;
    double cpuMsPerSecond;
};

// Runs the event loop for kSecondsPerCase while `feed` is called every kFeedIntervalMs (unless null).
template <typename Feed> Figures run(qs::StripChart& chart, Feed feed) {
    int replots = 0;
    const auto counter = QObject::connect(&chart, &QCustomPlot::afterReplot, [&] { ++replots; });
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { feed(); });
    timer.start(kFeedIntervalMs);
    const double cpu0 = qs::bench::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    qs::bench::RunEventLoop(kSecondsPerCase * 1000);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = qs::bench::CpuSeconds() - cpu0;
    QObject::disconnect(counter);
    return {replots / seconds, cpu * 1000 / seconds};
}

void report(const char* what, const Figures& f) {
    std::printf("  %-46s %6.1f redraws/s   %6.2f ms CPU per s (%.2f %% of a core)\n", what,
                f.replotsPerSecond, f.cpuMsPerSecond, f.cpuMsPerSecond / 10.0);
}

void addAll(qs::StripChart& chart, double x, int i) {
    // A quiet supply: a few millivolts of noise on steady values.
    const double n = std::sin(i * 12.9898) * 0.001;
    chart.addPointAt(0, x, 12.0 + n);
    chart.addPointAt(1, x, 1.5 + n);
    chart.addPointAt(2, x, 18.0 + n);
    chart.addPointAt(3, x, 3.3 + n);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    qs::StripChart chart;
    chart.resize(kPlotSize);
    qs::bench::ShowExposed(chart);

    std::printf("Live plot (%s platform, %d x %d widget, a point per channel every %d ms, %d s per case)\n",
                qPrintable(QGuiApplication::platformName()), chart.width(), chart.height(), kFeedIntervalMs,
                kSecondsPerCase);

    int i = 0;
    // The first 100 s: the window stands still at [0, 100] and the curves grow to the right.
    report("first window, curves growing", run(chart, [&] { addAll(chart, chart.elapsedSeconds(), i++); }));

    // Later: the window follows the newest point. Start 200 s into the run with full history.
    const double offset = 200.0;
    const double now = chart.elapsedSeconds();
    for (double x = now; x < now + offset; x += kFeedIntervalMs / 1000.0)
        addAll(chart, x, i++);
    report("tracking, window scrolling",
           run(chart, [&] { addAll(chart, offset + chart.elapsedSeconds(), i++); }));

    report("no points (link down)", run(chart, [] {}));

    chart.setTracking(false);
    report("zoomed into the past, points out of view",
           run(chart, [&] { addAll(chart, offset + chart.elapsedSeconds(), i++); }));

    // One redraw after a one-pixel step of the time axis, as tracking makes it (tracking stays off).
    QCPAxis* x = chart.timeAxis();
    const double latest = chart.latestX();
    const double step = qs::StripChart::DefaultTimeWindow / std::max(1, chart.axisRect()->width());
    std::vector<double> ms;
    for (int k = 0; k < 200; ++k) {
        x->setRange(latest - 100 - (200 - k) * step, latest - (200 - k) * step);
        QElapsedTimer t;
        t.start();
        chart.replot(QCustomPlot::rpImmediateRefresh);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("One redraw, time axis one pixel further (%d points per channel):\n", chart.pointCount(0));
    std::printf("  min %.3f ms   median %.3f ms   90th percentile %.3f ms\n", ms.front(), ms[ms.size() / 2],
                ms[ms.size() * 9 / 10]);
    return 0;
}
