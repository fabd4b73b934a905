// Memory of the two live plots as the main window holds them: the main plot (shown) and the
// enlarged plot (hidden), fed through the live plot feed until each channel holds 1,000,000 points.
// Each case runs in a process of its own, so that the peak resident size (getrusage ru_maxrss) is
// that case's alone. Cases: the enlarged plot sharing the main plot's points; the two holding
// their points separately (the enlarged plot cleared before the first point); sharing until the
// plots are full and the enlarged plot then taking points of its own (a copy).

#include "benchutil.h"
#include "plot/LivePlotFeed.h"
#include "plot/StripChart.h"
#include "settings/SystemPara.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int kPoints = qs::StripChart::DefaultCapacity;

enum class Case { Shared, Separate, SharedThenDiverged };

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

int run(Case c, const char* name, int argc, char** argv) {
    QApplication app(argc, argv);
    qs::StripChart main;
    qs::StripChart enlarged;
    main.resize(657, 275);
    enlarged.resize(973, 591);
    qs::bench::ShowExposed(main);

    qs::SystemParaRecord para;
    para.CurveTrackRate = 0.02;
    para.AllowTrackDVMCurve = true;
    qs::LivePlotFeed feed(para, &main);
    feed.setEnlargedPlot(&enlarged);
    if (c == Case::Separate)
        enlarged.clearAll();
    const double beforeMb = peakRssMb();

    QElapsedTimer fill;
    fill.start();
    quint32 tick = 0;
    for (int i = 0; i < kPoints; ++i) {
        tick += 20;
        feed.AddVoltagePoint(5.0 + (i % 100) * 0.001, tick);
        feed.AddCurrentPoints(1.0 + (i % 50) * 0.001, 5.0, tick);
        feed.AddDvmPoint(3.3, tick);
    }
    const double fillMs = fill.nsecsElapsed() / 1e6;
    if (c == Case::SharedThenDiverged) {
        for (int ch = 0; ch < qs::StripChart::ChannelCount; ++ch)
            enlarged.addPointAt(ch, -1.0, 0.0);
    }
    qs::bench::RunEventLoop(100);

    bool shared = true;
    for (int ch = 0; ch < qs::StripChart::ChannelCount; ++ch)
        shared = shared && enlarged.sharesDataWith(&main, ch);
    std::printf("  %-36s %5s  %7d  %8.1f MB  %8.1f MB  %+8.1f MB  %6.0f ns\n", name, shared ? "yes" : "no",
                enlarged.pointCount(0), beforeMb, peakRssMb(), peakRssMb() - beforeMb,
                fillMs * 1e6 / kPoints);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("Two live plots, 4 channels x %d points through the live feed (%s)\n", kPoints,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  %-36s %5s  %7s  %11s  %11s  %11s  %9s\n", "case", "share", "points", "peak before",
                "peak after", "growth", "per round");
    std::fflush(stdout);
    const struct {
        Case c;
        const char* name;
    } cases[] = {
        {Case::Shared, "enlarged plot shares"},
        {Case::Separate, "each plot its own points"},
        {Case::SharedThenDiverged, "shared, then the window adds its own"},
    };
    int failed = 0;
    for (const auto& c : cases) {
        const pid_t child = fork();
        if (child == 0)
            return run(c.c, c.name, argc, argv);
        int status = 0;
        waitpid(child, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failed ? 1 : 0;
}
