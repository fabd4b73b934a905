// The program's counters against the simulator's own exact integral: set-point steps and an
// outage the counters must not bridge; a station killed with SIGKILL goes on from its counts.
#include "link/InstrumentLink.h"
#include "services/SupplyCounters.h"
#include "servicesrig.h"
#include "settings/IniFile.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

using namespace qs;

class TestCounters : public QObject {
    Q_OBJECT
private slots:
    void followTheSupplysIntegralAcrossStepsAndAnOutage();
    void killedStationGoesOnFromItsCounts();
};

namespace {
void waitMs(int ms) {
    QElapsedTimer timer;
    timer.start();
    SimProcess::pumpUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// The error of `measured` against `truth`, relative.
double relative(double measured, double truth) {
    return std::fabs(measured - truth) / truth;
}
} // namespace

void TestCounters::followTheSupplysIntegralAcrossStepsAndAnOutage() {
    ServicesRig rig(QString(), {"--output", "0"});
    QVERIFY(rig.bringUp());
    SupplyCounters& counters = rig.services->counters();
    PowerCommands& commands = rig.services->link().commands();
    counters.Reset();
    QVERIFY(rig.sim.control("integral reset"));

    commands.SendPowerSetOutputState(true, 0);
    waitMs(1500);                         // 5 V into 10 ohm: 0.5 A
    commands.SendPowerSetVoltage(8.0, 0); // 0.8 A
    waitMs(1000);
    QVERIFY(rig.sim.control("silent 1")); // the supply stops answering for a while
    const QJsonObject outageStart = rig.sim.state();
    waitMs(1200);
    QVERIFY(rig.sim.control("silent 0"));
    const QJsonObject outageEnd = rig.sim.state();
    QVERIFY(SimProcess::pumpUntil([&] { return counters.totals().uncountedSeconds > 0; }, 5000));
    waitMs(1000);
    commands.SendPowerSetVoltage(3.0, 0); // 0.3 A
    waitMs(1500);
    commands.SendPowerSetOutputState(false, 0);
    QVERIFY(SimProcess::pumpUntil([&] { return !counters.readings().outputOn; }, 5000));
    waitMs(300);
    const QJsonObject truth = rig.sim.state();
    const EnergyCounter::Totals counted = counters.totals();

    // The gap is at least the outage, and on time plus uncounted time is the supply's on time.
    const double outage = outageEnd["on_s"].toDouble() - outageStart["on_s"].toDouble();
    QVERIFY2(counted.uncountedSeconds >= outage - 0.05 && counted.uncountedSeconds < outage + 1.0,
             qPrintable(QStringLiteral("%1 for %2").arg(counted.uncountedSeconds).arg(outage)));
    QVERIFY2(std::fabs(counted.onSeconds + counted.uncountedSeconds - truth["on_s"].toDouble()) < 0.3,
             qPrintable(QStringLiteral("%1 + %2 against %3")
                            .arg(counted.onSeconds)
                            .arg(counted.uncountedSeconds)
                            .arg(truth["on_s"].toDouble())));
    // Around the outage 0.8 A and 6.4 W flowed: what the gap left uncounted is that much.
    const double ampereHours = truth["ah"].toDouble() - 0.8 * counted.uncountedSeconds / 3600;
    const double wattHours = truth["wh"].toDouble() - 6.4 * counted.uncountedSeconds / 3600;
    QVERIFY2(relative(counted.ampereHours, ampereHours) < 0.02,
             qPrintable(QStringLiteral("%1 Ah against %2").arg(counted.ampereHours).arg(ampereHours)));
    QVERIFY2(relative(counted.wattHours, wattHours) < 0.02,
             qPrintable(QStringLiteral("%1 Wh against %2").arg(counted.wattHours).arg(wattHours)));
    // Nothing was counted twice: never more than the supply gave.
    QVERIFY(counted.ampereHours < truth["ah"].toDouble());
}

void TestCounters::killedStationGoesOnFromItsCounts() {
    QTemporaryDir dir;
    SimProcess sim;
    QVERIFY(dir.isValid() && sim.start());
    const QString config = dir.filePath(QStringLiteral("syscfg.ini"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[SystemPara]\nCommPort=%1\n").arg(sim.linkPath()).toUtf8());
    }
    QProcess station;
    station.setProcessChannelMode(QProcess::SeparateChannels);
    auto start = [&] {
        station.start(QStringLiteral(QS500_STATION_PATH), {"--config", config});
        return station.waitForStarted(5000);
    };
    const QString countersFile = dir.filePath(QStringLiteral("counters.ini"));
    auto keptAmpereHours = [&] {
        return IniFile(countersFile)
            .readString(QStringLiteral("Counters"), QStringLiteral("AmpereHours"), "0")
            .toDouble();
    };

    QVERIFY(start());
    // 0.5 A: a little over a second and a half of it is written down.
    QVERIFY(SimProcess::pumpUntil([&] { return keptAmpereHours() > 0.5 * 1.5 / 3600; }, 15000));
    const double beforeKill = keptAmpereHours();
    ::kill(pid_t(station.processId()), SIGKILL);
    QVERIFY(station.waitForFinished(5000));
    QCOMPARE(IniFile(countersFile).readString(QStringLiteral("Counters"), QStringLiteral("Running"), ""),
             QStringLiteral("1"));

    QVERIFY(start());
    QVERIFY(SimProcess::pumpUntil([&] { return keptAmpereHours() > beforeKill + 0.5 * 1.0 / 3600; }, 15000));
    ::kill(pid_t(station.processId()), SIGTERM);
    QVERIFY(station.waitForFinished(10000));
    const QString err = QString::fromLocal8Bit(station.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("qs500-station: Counters restored: ")), qPrintable(err));
    // A clean end: the next start takes the counts over without a word.
    QCOMPARE(IniFile(countersFile).readString(QStringLiteral("Counters"), QStringLiteral("Running"), ""),
             QStringLiteral("0"));
    QVERIFY(keptAmpereHours() > beforeKill);
}

QTEST_GUILESS_MAIN(TestCounters)
#include "tst_counters.moc"
