// Trip latency against the simulator: from the simulator's reply that shows the crossing (its
// own millisecond stamp) to the "OUTP 0" it receives, over many crossings injected by moving
// the load; each is re-armed by moving the load back and switching the output on again. The
// goal is a 99th percentile within one poll period (interval and round trip) and no misses.
//
//     build/bench/bench_trip              # 1,000 crossings
//     build/bench/bench_trip --count 50   # a quick run
#include "link/InstrumentLink.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"
#include "servicesrig.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qs;

namespace {

constexpr double TripAmperes = 1.0;
// The simulator's current once the load is 2 Ω at 5 V and 2 A: constant current.
constexpr double CrossedAmperes = 2.0;

double percentile(std::vector<qint64> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return double(values[index]);
}

// The stamp of the first reply at or after `from` that reads the crossed current; -1 if none.
qint64 crossingReplyStamp(const QList<QPair<qint64, QString>>& replies, qint64 from) {
    for (const auto& [stamp, line] : replies) {
        bool ok = false;
        const double value = line.trimmed().toDouble(&ok);
        if (stamp >= from && ok && std::abs(value - CrossedAmperes) < 1e-3)
            return stamp;
    }
    return -1;
}

qint64 receivedStamp(const QList<QPair<qint64, QString>>& received, const QString& line) {
    for (const auto& [stamp, text] : received)
        if (text == line)
            return stamp;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 1000;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--count")));
    if (at > 0 && at + 1 < args.size())
        count = std::max(1, args.at(at + 1).toInt());

    ServicesRig rig;
    if (!rig.bringUp()) {
        std::fprintf(stderr, "bench_trip: the simulator did not come up\n");
        return 2;
    }
    Services& services = *rig.services;
    TripRules rules;
    rules.Rules[0] = TripRule{true, TripQuantity::Current, TripDirection::Above, TripAmperes, 0};
    services.SetTripRules(rules);
    TripWatch& watch = services.trips();
    SupplyCounters& counters = services.counters();
    InstrumentLink& link = services.link();
    int trips = 0;
    QObject::connect(&watch, &TripWatch::tripped, [&trips] { ++trips; });

    std::vector<qint64> latencies;
    std::vector<qint64> pollPeriods;
    int misses = 0;
    for (int i = 0; i < count; ++i) {
        rig.sim.clearReceived();
        const int before = trips;
        rig.sim.control(QStringLiteral("load 2"));
        const bool trippedNow = SimProcess::pumpUntil([&] { return trips > before; }, 2000);
        const bool offSeen = trippedNow && rig.sim.waitForLine(QStringLiteral("OUTP 0"), 2000);
        const auto received = rig.sim.receivedTimed();
        const qint64 off = receivedStamp(received, QStringLiteral("OUTP 0"));
        const qint64 crossing = crossingReplyStamp(rig.sim.repliesTimed(), 0);
        if (!offSeen || off < 0 || crossing < 0 || off < crossing) {
            ++misses;
            if (qEnvironmentVariableIsSet("BENCH_TRIP_DEBUG"))
                std::fprintf(stderr, "miss %d: tripped %d off %lld crossing %lld amperes %g on %d\n", i,
                             int(trippedNow), off, crossing, counters.readings().amperes,
                             int(link.decoder().OutputState));
        } else
            latencies.push_back(off - crossing);
        qint64 lastPoll = -1;
        for (const auto& [stamp, line] : received) {
            if (!line.startsWith(QLatin1String("MEAS:")))
                continue;
            if (lastPoll >= 0)
                pollPeriods.push_back(stamp - lastPoll);
            lastPoll = stamp;
        }

        // Re-arm: the load back, the trip seen, the output on as the user's switch does it.
        rig.sim.control(QStringLiteral("load 10"));
        watch.Acknowledge();
        link.commands().SendPowerSetOutputState(true, 0);
        link.decoder().OutputState = 1;
        const bool armed = SimProcess::pumpUntil(
            [&] {
                const SupplyReadings r = counters.readings();
                return r.amperesKnown && r.amperes > 0.3 && r.amperes < TripAmperes;
            },
            2000);
        if (!armed && qEnvironmentVariableIsSet("BENCH_TRIP_DEBUG"))
            std::fprintf(
                stderr, "not armed %d: trips %d amperes %g on %d %s\n", i, trips, counters.readings().amperes,
                int(link.decoder().OutputState),
                qPrintable(rig.sim.received().filter(QStringLiteral("OUTP")).join(QLatin1Char(' '))));
    }

    const double period = percentile(pollPeriods, 0.5);
    std::printf("trip latency over %d crossings (simulator's stamps, ms):\n", count);
    std::printf("  median %.1f  p99 %.1f  max %.1f\n", percentile(latencies, 0.5),
                percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("  poll period (interval + round trip, median) %.1f ms; goal p99 <= %.1f ms\n", period,
                period);
    std::printf("  misses %d\n", misses);
    return 0;
}
