// Plot file at full load: 4 channels of 1,000,000 points each (12 ms apart), noisy readings with
// four or five decimals and a few breaks. Prints the time to save, the file size, and the time to
// load into an empty plot, for the plot file and the time to save the CSV export.

#include "plot/PlotFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// With kStep, the x values run from 0 to 999,999 × 0.012 ≈ 12,000 s.
constexpr int kPoints = 1000000;
constexpr double kStep = 0.012;

// Rounds to a decimal grid. For example, roundTo(5.012345, 1e4) gives 5.0123, which keeps the
// readings at four or five decimals.
double roundTo(double v, double scale) {
    return std::round(v * scale) / scale;
}

qs::PlotPointStore makeData() {
    qs::PlotPointStore data;
    // A fixed seed gives the same data, and so comparable file sizes, on every run.
    QRandomGenerator rng(12345);
    for (int ch = 0; ch < 4; ++ch)
        data.channel(ch).reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double x = i * kStep;
        // Every 50,000th index is a break, 20 per channel, with y 0. Channels 1 and 3 get Null
        // points, and channels 0 and 2 get Empty ones. Breaks draw no random number.
        if (i % 50000 == 49999) {
            for (int ch = 0; ch < 4; ++ch)
                data.addPoint(ch, {x, 0, ch % 2 ? qs::PlotPointKind::Null : qs::PlotPointKind::Empty});
            continue;
        }
        const double noise = (rng.generateDouble() - 0.5) * 0.01;
        // The voltage steps every 600 s through 5, 7.5, 10 and 12.5, with noise of at most ±0.005.
        // The current switches between 0.6 and 1.8 every 45 s, with a fifth of that noise.
        const double volts = roundTo(5.0 + 2.5 * (int(x / 600) % 4) + noise, 1e4);
        const double amps = roundTo((int(x / 45) % 2 ? 1.8 : 0.6) + noise * 0.2, 1e5);
        data.addPoint(0, {x, volts});
        data.addPoint(1, {x, amps});
        data.addPoint(2, {x, roundTo(volts * amps, 1e5)});
        data.addPoint(3, {x, roundTo(3.3 + 0.4 * std::sin(x / 300.0) + noise, 1e4)});
    }
    return data;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qs::PlotPointStore data = makeData();
    const QStringList titles = {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Power"),
                                QStringLiteral("DVM")};
    QTemporaryDir dir;
    const QString plt = dir.filePath(QStringLiteral("bench.plt"));
    const QString csv = dir.filePath(QStringLiteral("bench.csv"));
    QString error;
    QElapsedTimer timer;

    timer.start();
    if (!qs::WritePlotFile(plt, data, 4, titles, QStringLiteral("."), &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        return 1;
    }
    const double saveSeconds = timer.nsecsElapsed() / 1e9;

    // Loaded into an empty store. The CSV below is written from the generated data, not from this
    // loaded copy.
    qs::PlotPointStore loaded;
    timer.restart();
    if (!qs::ReadPlotFile(plt, loaded, &error)) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(error));
        return 1;
    }
    const double loadSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    if (!qs::WritePlotCsv(csv, data, 4, titles, &error)) {
        std::fprintf(stderr, "CSV failed: %s\n", qPrintable(error));
        return 1;
    }
    const double csvSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("points:              4 x %d\n", kPoints);
    std::printf("plot file save:      %.2f s\n", saveSeconds);
    // Sizes are in decimal megabytes (10^6 bytes).
    std::printf("plot file size:      %.1f MB\n", QFileInfo(plt).size() / 1e6);
    std::printf("plot file load:      %.2f s (%d points in channel 0)\n", loadSeconds, loaded.pointCount(0));
    std::printf("CSV save:            %.2f s, %.1f MB\n", csvSeconds, QFileInfo(csv).size() / 1e6);
    return 0;
}
