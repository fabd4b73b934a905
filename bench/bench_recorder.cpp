// The measurement recorder at the fast timing class against the simulated supply: the CPU of this
// process polling with the recorder and without it over the same time, and the bytes it writes per
// hour. Argument: minutes per phase (default 10).
#include "benchutil.h"
#include "linkrig.h"
#include "results/MeasurementRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qs;

namespace {

// One measured stretch: its wall seconds, the process's CPU seconds over it, and the poll commands
// the simulator received.
struct Phase {
    double wall = 0;
    double cpu = 0;
    int polls = 0;
};

// The simulator's log is cleared first, so the lines counted are only those sent while the event
// loop ran for ms milliseconds. Only lines starting with "MEAS:" count as polls.
Phase run(LinkRig& rig, int ms) {
    rig.sim.clearReceived();
    Phase phase;
    const double cpuBefore = qs::bench::CpuSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    qs::bench::RunEventLoop(ms);
    phase.wall = clock.nsecsElapsed() / 1e9;
    phase.cpu = qs::bench::CpuSeconds(RUSAGE_SELF) - cpuBefore;
    for (const QString& line : rig.sim.received())
        phase.polls += line.startsWith(QLatin1String("MEAS:")) ? 1 : 0;
    return phase;
}

// The CPU share is cpu over wall: 0.6 s over 600 s prints 0.10% of a core.
void print(const char* label, const Phase& p) {
    std::printf("  %-16s %7.1f s, %6d polls (%.1f/s), CPU %.3f s = %.2f%% of a core\n", label, p.wall,
                p.polls, p.polls / p.wall, p.cpu, 100.0 * p.cpu / p.wall);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Fractions are allowed: "0.5" gives 30,000 ms per phase, and text that does not parse gives 0
    // and the usage line.
    const double minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10.0;
    const int phaseMs = int(minutes * 60000);
    if (phaseMs <= 0) {
        std::printf("usage: bench_recorder [minutes per phase]\n");
        return 1;
    }
    LinkRig rig;
    if (!rig.bringUp()) {
        std::printf("the start-up did not reach polling\n");
        return 1;
    }
    QTemporaryDir folder;
    MeasurementRecorder recorder;
    // Wired as the main window wires it.
    CommLink& comm = rig.link.comm();
    ReplyDecoder& decoder = rig.link.decoder();
    // Before each reply completes, the recorder gets the link's online state, the plot-gap flag
    // and the expected reply type, from which it marks breaks.
    QObject::connect(&comm, &CommLink::replyCompleting, &recorder, [&recorder, &comm] {
        recorder.MarkBreak(comm.CommOnline(), comm.SuppressPlotGap(), comm.ExpectedReplyType());
    });
    QObject::connect(&decoder, &ReplyDecoder::measuredVoltageRead, &recorder,
                     &MeasurementRecorder::AddVoltage);
    QObject::connect(&decoder, &ReplyDecoder::measuredCurrentRead, &recorder,
                     &MeasurementRecorder::AddCurrent);
    QObject::connect(&decoder, &ReplyDecoder::measuredDvmRead, &recorder, &MeasurementRecorder::AddDvm);
    int syncs = 0;
    QObject::connect(&recorder, &MeasurementRecorder::fileChanged, [&syncs] { ++syncs; });
    recorder.SetSupply(decoder.ModelName, decoder.Identification);
    // Lets start-up traffic pass, so it is not counted in the first phase.
    qs::bench::RunEventLoop(500); // settle past the start-up

    std::printf("fast timing class (class %d), %.1f min per phase\n", decoder.TimingClass, minutes);
    // The phase without recording runs before Start, over the same number of milliseconds as the
    // second phase.
    const Phase without = run(rig, phaseMs);
    // 4096 × 1024 × 1024 = 4,294,967,296 is past int's range, so the product starts from a qint64.
    if (!recorder.Start(folder.path(), qint64(4096) * 1024 * 1024)) {
        std::printf("cannot record into %s: %s\n", qPrintable(recorder.ErrorPath()),
                    qPrintable(recorder.ErrorReason()));
        return 1;
    }
    const Phase with = run(rig, phaseMs);
    // Read before Stop, while the recording is still open.
    const qint64 bytes = recorder.FileSize();
    recorder.Stop();
    print("without recorder", without);
    print("with recorder", with);
    // Each share is cpu over wall; 0.012 with the recorder and 0.010 without give 0.12 s per
    // minute and 0.20% of a core.
    std::printf("  CPU the recorder adds: %.3f s per minute (%.2f%% of a core)\n",
                (with.cpu / with.wall - without.cpu / without.wall) * 60.0,
                100.0 * (with.cpu / with.wall - without.cpu / without.wall));
    // For example, 10,485,760 bytes in 600 s are 60 MB per hour. The per-line figure divides by
    // polls and prints 0 when there were none.
    std::printf("  written: %lld bytes in %.1f s = %.1f MB per hour (%.0f bytes a line)\n", bytes, with.wall,
                bytes / with.wall * 3600.0 / (1024.0 * 1024.0),
                with.polls > 0 ? double(bytes) / with.polls : 0.0);
    std::printf("  status updates (file grown and synced): %d, %.2f/s\n", syncs, syncs / with.wall);
    return 0;
}
