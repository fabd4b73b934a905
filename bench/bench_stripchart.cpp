// Strip chart at full load: 4 channels of 1,000,000 points each (20 ms apart, about 5.5 hours).
// Prints the time to add the points, the redraw time of a 1200 x 600 chart with the last 100 s and
// with the whole range in view, the cost of adding once the buffers are full (its slowest step by
// the wall clock and by the CPU clock), and peak memory.

#include "benchutil.h"
#include "plot/StripChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const int kPoints = qs::StripChart::DefaultCapacity;
const double kStep = 0.02;
const int kRepeats = 15;

double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Voltage with set-point steps and ripple, a load current switching between two levels, their
// product, and a slowly drifting DVM input; every 20,000 points a short link outage (a break).
struct Waveforms {
    QRandomGenerator rng{12345};

    void add(qs::StripChart& chart, int i) {
        const double x = i * kStep;
        if (i % 20000 == 19999) {
            for (int ch = 0; ch < qs::StripChart::ChannelCount; ++ch)
                chart.addEmptyPoint(ch, x);
            return;
        }
        const double noise = (rng.generateDouble() - 0.5) * 0.01;
        const double volts = 5.0 + 2.5 * (int(x / 600) % 4) + 0.02 * std::sin(x * 2.0) + noise;
        const double amps = (int(x / 45) % 2 ? 1.8 : 0.6) + 0.01 * std::sin(x * 0.7) + noise * 0.2;
        chart.addPointAt(0, x, volts);
        chart.addPointAt(1, x, amps);
        chart.addPointAt(2, x, volts * amps);
        chart.addPointAt(3, x, 3.3 + 0.4 * std::sin(x / 300.0) + noise);
    }
};

// CPU time of this thread: unlike the wall clock, it leaves out the time other processes ran.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Stats {
    double min;
    double median;
};

Stats timeReplots(qs::StripChart& chart) {
    std::vector<double> ms;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        chart.replot(QCustomPlot::rpImmediateRefresh);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void report(const char* what, const Stats& s) {
    std::printf("  %-44s min %7.2f ms   median %7.2f ms\n", what, s.min, s.median);
}

void setAntialiased(qs::StripChart& chart, bool on) {
    for (int ch = 0; ch < qs::StripChart::ChannelCount; ++ch)
        chart.channelGraph(ch)->setAntialiased(on);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const double baseMb = peakMemoryMb();
    qs::StripChart chart;
    chart.resize(1200, 600);
    qs::bench::ShowExposed(chart);

    Waveforms waves;
    QElapsedTimer fill;
    fill.start();
    for (int i = 0; i < kPoints; ++i)
        waves.add(chart, i);
    const double fillMs = fill.nsecsElapsed() / 1e6;
    const double filledMb = peakMemoryMb();

    std::printf("Strip chart benchmark (%s platform, %d x %d widget)\n",
                qPrintable(QGuiApplication::platformName()), chart.width(), chart.height());
    std::printf("  points per channel                           %d (%d channels)\n", chart.pointCount(0),
                qs::StripChart::ChannelCount);
    std::printf("  adding %d points                        %8.1f ms   (%.0f ns per point)\n",
                kPoints * qs::StripChart::ChannelCount, fillMs,
                fillMs * 1e6 / (double(kPoints) * qs::StripChart::ChannelCount));

    // Measure the drawing alone: no tracking, fixed ranges.
    chart.setTracking(false);
    const double latest = chart.latestX();
    chart.setYRange(0, -3, 36);
    chart.setYRange(1, -0.2, 5.4);
    chart.setYRange(2, -5, 160);

    std::printf("Full redraw, replot(rpImmediateRefresh), %d runs:\n", kRepeats);
    for (bool aa : {true, false}) {
        setAntialiased(chart, aa);
        chart.timeAxis()->setRange(latest - qs::StripChart::DefaultTimeWindow, latest);
        report(aa ? "last 100 s, anti-aliased lines" : "last 100 s, aliased lines", timeReplots(chart));
        chart.timeAxis()->setRange(0, latest);
        report(aa ? "whole range, anti-aliased lines" : "whole range, aliased lines", timeReplots(chart));
    }
    setAntialiased(chart, true);

    // Full buffers: every new point now drops old ones in 1 % chunks.
    const int more = 250000;
    QElapsedTimer wrap;
    wrap.start();
    double slowestMs = 0;
    for (int i = kPoints; i < kPoints + more; ++i) {
        const qint64 start = wrap.nsecsElapsed();
        waves.add(chart, i);
        slowestMs = std::max(slowestMs, (wrap.nsecsElapsed() - start) / 1e6);
    }
    const double wrapMs = wrap.nsecsElapsed() / 1e6;
    std::printf("Adding %d more points to full buffers          %8.1f ms   (%.0f ns per point)\n",
                more * qs::StripChart::ChannelCount, wrapMs,
                wrapMs * 1e6 / (double(more) * qs::StripChart::ChannelCount));
    std::printf("  slowest step (4 points, trimming included)   %8.2f ms\n", slowestMs);
    // Once more, timed by the thread's CPU clock: a slow step of the first pass may be only the
    // machine's other work. Not in the pass above: reading this clock costs a system call.
    double slowestCpuMs = 0;
    for (int i = kPoints + more; i < kPoints + 2 * more; ++i) {
        const double start = threadCpuMs();
        waves.add(chart, i);
        slowestCpuMs = std::max(slowestCpuMs, threadCpuMs() - start);
    }
    std::printf("  slowest step of %d more, thread CPU time  %8.2f ms\n", more, slowestCpuMs);
    std::printf("  points per channel afterwards                %d\n", chart.pointCount(0));
    chart.timeAxis()->setRange(chart.latestX() - qs::StripChart::DefaultTimeWindow, chart.latestX());
    report("last 100 s after wrapping", timeReplots(chart));

    std::printf("Peak memory (VmHWM)\n");
    std::printf("  before the chart                            %8.1f MB\n", baseMb);
    std::printf("  after 4 x 1,000,000 points                   %8.1f MB\n", filledMb);
    std::printf("  at the end                                   %8.1f MB\n", peakMemoryMb());
    return 0;
}
