// Round trips per second over a real pseudo-terminal with the simulated supply: query, reply,
// next query, as fast as the link allows. Once at the simulator's own reply pace, once with no delay.
#include "link/InstrumentLink.h"
#include "settings/SystemPara.h"
#include "simprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace qs;

static void measure(const char* label, const QStringList& simArgs) {
    SimProcess sim(simArgs);
    if (!sim.start()) {
        std::printf("%s: simulator did not start\n", label);
        return;
    }
    SystemParaRecord para;
    InstrumentLink link(para);
    QString error;
    if (!link.comm().OpenPort(sim.linkPath(), 9600, 0, &error)) {
        std::printf("%s: %s\n", label, qPrintable(error));
        return;
    }
    link.commands().SendPowerReadMeasVoltage(1000); // warm-up
    const int count = 2000;
    int answered = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        link.commands().SendPowerReadMeasVoltage(1000);
        if (link.comm().ReplyReceived())
            ++answered;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%s: %.0f round trips/s (%.3f ms each, %d of %d answered)\n", label, count / seconds,
                1000.0 * seconds / count, answered, count);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    measure("simulator's reply pace (2 ms)", {});
    measure("reply delay 0", {"--reply-delay", "0"});
    return 0;
}
