// The whole program's memory with both plots full: the main window (offscreen, no supply) and its
// plot window, 4 x 1,000,000 points per plot through the live plot feed, both plots drawn.
// Prints the peak resident size before and after (goal: at most 160 MB).

#include "app/MainForm.h"
#include "benchutil.h"
#include "link/ConnectionStartup.h"
#include "plot/DisplayPlotForm.h"
#include "plot/LivePlotFeed.h"
#include "plot/StripChart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qs::Services services(
        qs::ProgramFolders::Beside(QDir(dir.path()).filePath(QStringLiteral("syscfg.ini"))));
    qs::MainForm form(services);
    form.startup().CancelStart();
    form.CreateDisplayPlotForm();
    qs::bench::ShowExposed(form);
    qs::bench::RunEventLoop(200);
    std::printf("peak with the windows up, plots empty: %.1f MB\n", peakMegabytes());

    // Every point goes through the feed, as replies would bring them; the tick advances so none
    // is held back by the tracking rate.
    qs::LivePlotFeed& feed = form.plotFeed();
    QElapsedTimer clock;
    clock.start();
    const int points = qs::StripChart::DefaultCapacity;
    quint32 tick = 1000;
    for (int i = 0; i < points; ++i) {
        tick += 1000;
        feed.AddVoltagePoint(5.0 + (i % 100) * 0.001, tick);
        feed.AddCurrentPoints(0.5 + (i % 50) * 0.0001, 2.5 + (i % 10) * 0.01, tick);
        feed.AddDvmPoint(1.2345, tick);
    }
    std::printf("fed %d rounds in %.1f s; main plot %d points, plot window %d points a channel\n", points,
                clock.elapsed() / 1000.0, form.widgets().iPlotPower->pointCount(0),
                form.plotForm()->plot()->pointCount(0));
    form.plotForm()->plot()->zoomToFit();
    form.plotForm()->show();
    qs::bench::RunEventLoop(500);
    std::printf("peak with both plots full and drawn: %.1f MB (goal <= 160 MB)\n", peakMegabytes());
    return 0;
}
