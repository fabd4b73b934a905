// How far the program's charge and energy counters are from the simulator's exact integral over
// a charge of a cell at the fast timing class: constant current, then constant voltage as the
// cell fills. `--seconds N` shortens the 10-minute charge.
#include "benchutil.h"
#include "link/InstrumentLink.h"
#include "link/ReplyDecoder.h"
#include "services/SupplyCounters.h"
#include "servicesrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

using namespace qs;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 600;
    const QStringList args = app.arguments();
    if (const int at = int(args.indexOf(QStringLiteral("--seconds"))); at > 0 && at + 1 < args.size())
        seconds = std::max(1, args.at(at + 1).toInt());

    // 0.15 Ah from 10 %: about eight minutes at 1 A, then the current tapers at 4.2 V.
    ServicesRig rig(QString(),
                    {"--battery", "0.15,0.05,3.0,4.2,0.1", "--volt", "4.2", "--curr", "1", "--output", "0"});
    if (!rig.bringUp()) {
        std::printf("the start-up did not reach polling\n");
        return 2;
    }
    SupplyCounters& counters = rig.services->counters();
    qs::bench::RunEventLoop(200);
    counters.Reset();
    rig.sim.control(QStringLiteral("integral reset"));
    int samples = 0;
    QObject::connect(&counters, &SupplyCounters::sampleTaken, [&samples] { ++samples; });

    rig.services->link().commands().SendPowerSetOutputState(true, 0);
    qs::bench::RunEventLoop(seconds * 1000);
    rig.services->link().commands().SendPowerSetOutputState(false, 0);
    qs::bench::RunEventLoop(500);

    const QJsonObject truth = rig.sim.state();
    const EnergyCounter::Totals counted = counters.totals();
    const double ah = truth[QStringLiteral("ah")].toDouble();
    const double wh = truth[QStringLiteral("wh")].toDouble();
    std::printf("charge of %d s at timing class %d, %d samples, state of charge %.3f at the end\n", seconds,
                int(rig.services->link().decoder().TimingClass), samples, truth[QStringLiteral("soc")].toDouble());
    std::printf("charge:  program %.6f Ah, simulator %.6f Ah, error %.4f %%\n", counted.ampereHours, ah,
                100 * std::fabs(counted.ampereHours - ah) / ah);
    std::printf("energy:  program %.6f Wh, simulator %.6f Wh, error %.4f %%\n", counted.wattHours, wh,
                100 * std::fabs(counted.wattHours - wh) / wh);
    std::printf("on time: program %.3f s (+%.3f s uncounted), simulator %.3f s\n", counted.onSeconds,
                counted.uncountedSeconds, truth[QStringLiteral("on_s")].toDouble());
    return 0;
}
