// Polls per second with the real polling timer against the simulated supply, for both timing
// classes, compared with the rate the timing table allows, and the CPU the polling costs.
#include "benchutil.h"
#include "linkrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using namespace qs;

namespace {

constexpr int RunMs = 5000;

// `interval` and `longInterval`: the class's row values, for the ideal rate of 19 short and
// one long pause per 20 polls.
// `precise`: the polling timer as a precise timer instead of Qt's default coarse one, whose up
// to 5 % slack on each interval shows in the rate.
void measure(const char* label, const QStringList& simArgs, int interval, int longInterval, bool precise) {
    const double childCpuBefore = qs::bench::CpuSeconds(RUSAGE_CHILDREN);
    double ownCpu = 0;
    double wall = 0;
    int measLines = 0;
    double cycleRate = 0;
    int ticks = 0;
    int timerTicks = 0;
    int timingClass = -1;
    {
        LinkRig rig(simArgs);
        if (!rig.bringUp()) {
            std::printf("%s: the start-up did not reach polling\n", label);
            return;
        }
        timingClass = rig.link.decoder().TimingClass;
        if (precise)
            rig.polling.TimerAutoReadVCM()->setTimerType(Qt::PreciseTimer);
        qs::bench::RunEventLoop(200); // settle past the start-up
        rig.sim.clearReceived();
        const qint32 ticksBefore = rig.polling.PollTickCount();
        // Every timeout of the polling timer, also those skipped for a pending reply.
        QObject::connect(rig.polling.TimerAutoReadVCM(), &QTimer::timeout, [&timerTicks] { ++timerTicks; });
        const double cpuBefore = qs::bench::CpuSeconds(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        qs::bench::RunEventLoop(RunMs);
        wall = clock.nsecsElapsed() / 1e9;
        ownCpu = qs::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
        ticks = rig.polling.PollTickCount() - ticksBefore;
        QList<qint64> stamps;
        for (const auto& entry : rig.sim.receivedTimed()) {
            if (entry.second.startsWith(QLatin1String("MEAS:")))
                stamps << entry.first;
        }
        measLines = int(stamps.size());
        // Whole cycles of 20 polls, each with exactly one long pause, from the simulator's stamps:
        // free of where the run's window happens to cut the cycle.
        const int cycles = (measLines - 1) / 20;
        if (cycles > 0)
            cycleRate = 20.0 * cycles * 1000.0 / double(stamps.at(20 * cycles) - stamps.first());
        rig.sim.stop();
    }
    const double simCpu = qs::bench::CpuSeconds(RUSAGE_CHILDREN) - childCpuBefore; // whole simulator life

    const double ideal = 20.0 * 1000.0 / (19.0 * interval + longInterval);
    const double rate = measLines / wall;
    std::printf("%s (timing class %d, %d/%d ms, %s timer):\n", label, timingClass, interval, longInterval,
                precise ? "precise" : "coarse");
    std::printf("  %d queries in %.2f s: %.1f polls/s; ideal %.1f/s; ratio %.3f\n", measLines, wall, rate,
                ideal, rate / ideal);
    std::printf("  over whole 20-poll cycles: %.1f polls/s; ratio %.3f\n", cycleRate, cycleRate / ideal);
    std::printf("  timer ticks %d, polls counted %d, skipped for a pending reply %d\n", timerTicks, ticks,
                timerTicks - ticks);
    std::printf(
        "  CPU of this process: %.3f s in the run = %.2f s per minute of polling (%.1f%% of a core)\n",
        ownCpu, ownCpu / wall * 60.0, 100.0 * ownCpu / wall);
    std::printf("  CPU of the simulator over its whole life: %.3f s\n", simCpu);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList standard{"--idn", "ACME,QS501,SN1,V1.0"};
    measure("fast", {}, 10, 50, false);
    measure("standard", standard, 20, 300, false);
    measure("fast", {}, 10, 50, true);
    measure("standard", standard, 20, 300, true);
    return 0;
}
