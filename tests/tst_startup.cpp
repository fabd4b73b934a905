// The connection start-up against the simulated supply over a real pseudo-terminal.
#include "linkrig.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>

using namespace qs;

namespace {

const QStringList StartupQueries{"*IDN?",     "OUTP?", "SYST:SENS?", "VOLT:PROT?",
                                 "CURR? MAX", "VOLT?", "CURR?",      "SYST:REM"};

QString working(UiLanguage language) {
    return language == ChineseLanguage ? QString::fromUtf8("系统正常") : QStringLiteral("Working Normally");
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int countOf(const QStringList& lines, const QString& line) {
    return int(lines.count(line));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void startupSequence_data();
    void startupSequence();
    void cvMaxChanged_data();
    void cvMaxChanged();
    void portNameAndBaud();
    void identifiedOnSecondAsk();
    void silentSupplyRetriesEverySecond();
    void portThatCannotOpen();
    void lostSupplyComesBack();
    void releaseInstrument();
    void closeDuringStartupEndsIt();
};

void TestStartup::startupSequence_data() {
    QTest::addColumn<QString>("idn");
    QTest::addColumn<quint8>("language");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("timingClass");
    QTest::addColumn<int>("timeOutInterval");
    QTest::addColumn<int>("stateInterval");
    QTest::addColumn<QString>("modelText");
    QTest::newRow("fast") << "ZARNEX,QS501,SN000001,V1.20" << ChineseLanguage << "QS501" << 1 << 300 << 600
                          << QString::fromUtf8("电源类型: QS501可编程直流电源");
    QTest::newRow("standard, other maker") << "ACME,QS502,SN1,V1.0" << EnglishLanguage << "QS502" << 0 << 500
                                           << 1000 << "Model: QS502 DC Power Supply";
    QTest::newRow("display name") << "zarnex,QS515,SN9,V2.0" << EnglishLanguage << "QS513B" << 1 << 300 << 600
                                  << "Model: QS513B DC Power Supply";
}

// The queries go out in order, the decoded state follows the supply, the limits reach the file.
void TestStartup::startupSequence() {
    QFETCH(QString, idn);
    QFETCH(quint8, language);
    QFETCH(QString, model);
    QFETCH(int, timingClass);
    QFETCH(int, timeOutInterval);
    QFETCH(int, stateInterval);
    QFETCH(QString, modelText);

    LinkRig rig({"--idn", idn, "--vmax", "25.5", "--imax", "4.25", "--output", "1"});
    QVERIFY(rig.start());
    rig.link.setUiLanguage(language);
    QSignalSpy system(&rig.startup, &ConnectionStartup::statusSystemChanged);
    QSignalSpy models(&rig.link, &InstrumentLink::statusModelChanged);
    QSignalSpy states(&rig.startup, &ConnectionStartup::controlStatesRead);
    QSignalSpy failed(&rig.startup, &ConnectionStartup::openFailed);

    rig.startup.InitCommPara();

    QVERIFY(rig.sim.waitForReceived(StartupQueries.size() + 3, 3000));
    const QStringList lines = rig.sim.received();
    QCOMPARE(lines.mid(0, StartupQueries.size()), StartupQueries);
    QCOMPARE(lines.mid(StartupQueries.size(), 3), QStringList({"MEAS:VOLT?", "MEAS:CURR?", "MEAS:DVM?"}));

    const ReplyDecoder& decoder = rig.link.decoder();
    QCOMPARE(decoder.ModelName, model);
    QCOMPARE(decoder.TimingClass, timingClass);
    QCOMPARE(decoder.OutputState, quint8(1));
    QCOMPARE(decoder.SenseState, quint8(0));
    QCOMPARE(rig.settings.Para.CV_MAX, 25.5);
    QCOMPARE(rig.settings.Para.CC_MAX, 4.25);
    QCOMPARE(rig.link.comm().TimerCommTimeOut()->interval(), timeOutInterval);
    QCOMPARE(rig.link.comm().TimerCommState()->interval(), stateInterval);
    QVERIFY(rig.link.comm().CommOnline());
    QVERIFY(rig.startup.RemoteState);
    QVERIFY(rig.polling.PollingEnabled());
    QVERIFY(!rig.startup.StartScheduled());
    QCOMPARE(rig.sim.state().value("remote").toInt(), 1);

    QCOMPARE(system.count(), 2); // emptied at the start, then the working text
    QCOMPARE(system.at(0).at(0).toString(), QString());
    QCOMPARE(system.at(1).at(0).toString(), working(language));
    QVERIFY(models.count() >= 1);
    QCOMPARE(models.last().at(0).toString(), modelText);
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0), QVariantList({true, true, false}));
    QCOMPARE(failed.count(), 0);

    // The limits the supply reported are in the settings file.
    SystemSettings reread(rig.settings.ConfigFilePath);
    reread.ReadSysDecimalPara(QStringLiteral("."));
    reread.ReadSystemPara();
    QCOMPARE(reread.Para.CV_MAX, 25.5);
    QCOMPARE(reread.Para.CC_MAX, 4.25);
}

void TestStartup::cvMaxChanged_data() {
    QTest::addColumn<bool>("linkUp");
    QTest::newRow("link up: sent") << true;
    QTest::newRow("link down: dropped") << false;
}

// A new CV_MAX from the configuration dialog goes out at the next start-up, before the
// read-backs, but only if the link was up when that start-up began.
void TestStartup::cvMaxChanged() {
    QFETCH(bool, linkUp);
    LinkRig rig;
    QVERIFY(rig.start());
    if (linkUp) {
        rig.startup.InitCommPara();
        QVERIFY(rig.link.comm().CommOnline());
        // The first start-up's last line is in the trace before the count starts.
        QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:REM"), 2000));
    }
    rig.settings.Para.CV_MAX = 12.5;
    rig.startup.CvMaxChanged = true;
    rig.sim.clearReceived();

    rig.startup.InitCommPara();

    QVERIFY(rig.polling.PollingEnabled());
    QVERIFY(!rig.startup.CvMaxChanged);
    QVERIFY(rig.sim.waitForReceived(StartupQueries.size() + 3, 2000));
    QStringList lines = rig.sim.received();
    // A poll may still have been in flight when the start-up began.
    while (!lines.isEmpty() && lines.first().startsWith(QLatin1String("MEAS:")))
        lines.removeFirst();
    QStringList expected = StartupQueries;
    if (linkUp)
        expected.insert(1, QStringLiteral("VOLT:PROT 12.5000"));
    QCOMPARE(lines.mid(0, expected.size()), expected);
    QVERIFY(lines.at(expected.size()).startsWith(QLatin1String("MEAS:")));
    const double prot = rig.sim.state().value("prot").toDouble();
    QCOMPARE(prot, linkUp ? 12.5 : 31.0);
    QCOMPARE(rig.settings.Para.CV_MAX, prot); // read back after the set
}

// The stored port entry may carry a description in parentheses; a baud rate under 1200 is raised.
void TestStartup::portNameAndBaud() {
    LinkRig rig;
    QVERIFY(rig.start(QStringLiteral("%1 (USB)"), 600));
    rig.startup.InitCommPara();
    QVERIFY(rig.link.comm().IsPortOpen());
    QCOMPARE(rig.sim.received().value(0), QStringLiteral("*IDN?"));
    QCOMPARE(rig.link.comm().port()->baudRate(), 1200);
    QCOMPARE(rig.settings.Para.CommBaud, 1200);
    QVERIFY(rig.polling.PollingEnabled());

    IniFile ini(rig.settings.ConfigFilePath);
    QCOMPARE(ini.readInteger("SystemPara", "CommBaud", 0), 1200);
    QCOMPARE(ini.readString("SystemPara", "CommPort", QString()), rig.linkPath() + " (USB)");
}

void TestStartup::identifiedOnSecondAsk() {
    LinkRig rig({"--idn-from", "2"});
    QVERIFY(rig.start());
    QSignalSpy system(&rig.startup, &ConnectionStartup::statusSystemChanged);
    rig.startup.InitCommPara();
    QCOMPARE(rig.link.decoder().ModelName, QStringLiteral("QS501"));
    QCOMPARE(rig.link.decoder().TimingClass, 1);
    QVERIFY(rig.polling.PollingEnabled());
    QCOMPARE(system.last().at(0).toString(), working(ChineseLanguage));
    QVERIFY(rig.sim.waitForReceived(3, 2000));
    QCOMPARE(rig.sim.received().mid(0, 3), QStringList({"*IDN?", "*IDN?", "OUTP?"}));
}

// No answer: the whole start-up is tried again every second, two identification queries each time,
// and nothing else is sent.
void TestStartup::silentSupplyRetriesEverySecond() {
    LinkRig rig({"--silent"});
    QVERIFY(rig.start());
    QSignalSpy system(&rig.startup, &ConnectionStartup::statusSystemChanged);
    QSignalSpy failed(&rig.startup, &ConnectionStartup::openFailed);

    rig.startup.InitCommPara();
    QVERIFY(rig.startup.StartScheduled());
    QCOMPARE(rig.startup.ScheduledDelayMs(), 1000);
    QVERIFY(!rig.polling.PollingEnabled());
    QVERIFY(!rig.polling.TimerAutoReadVCM()->isActive());

    QTest::qWait(2500);
    const QList<QPair<qint64, QString>> timed = rig.sim.receivedTimed();
    QStringList lines;
    for (const auto& entry : timed)
        lines.append(entry.second);
    const int attempts = int(system.count()); // each start-up begins by clearing the system text
    QVERIFY2(attempts >= 2, qPrintable(QString::number(attempts)));
    QCOMPARE(countOf(lines, "*IDN?"), lines.size());
    QVERIFY(lines.size() == 2 * attempts || lines.size() == 2 * attempts - 1); // the last may be midway
    for (const QVariantList& text : system)
        QCOMPARE(text.at(0).toString(), QString());
    // The retry waits its second after the failed attempt.
    QVERIFY(timed.size() >= 3);
    QVERIFY2(timed.at(2).first - timed.at(1).first >= 1000, qPrintable(QString::number(timed.at(2).first)));
    QVERIFY(!rig.polling.PollingEnabled());
    QVERIFY(!rig.link.comm().CommOnline());
    QCOMPARE(failed.count(), 0);
}

// A start-up the user asked for on a port that does not exist: one error, no retry.
void TestStartup::portThatCannotOpen() {
    LinkRig rig;
    QVERIFY(rig.dir.isValid());
    const QString missing = rig.dir.filePath("none");
    rig.writeSettings(missing + " (PCI)", 9600, true);
    QSignalSpy failed(&rig.startup, &ConnectionStartup::openFailed);
    QSignalSpy system(&rig.startup, &ConnectionStartup::statusSystemChanged);

    rig.startup.InitCommPara();
    QCOMPARE(failed.count(), 1);
    // The text the user knows, then a line on what to do (tst_commlink has those lines).
    QVERIFY(
        failed.at(0).at(0).toString().startsWith(QString::fromUtf8("打开串口出错(") + missing +
                                                 QString::fromUtf8(")！\n此串口不存在或被其他程序占用！\n")));
    QVERIFY(!rig.startup.StartScheduled());
    QVERIFY(!rig.polling.PollingEnabled());
    QVERIFY(!rig.polling.TimerAutoReadVCM()->isActive());
    QCOMPARE(system.count(), 1);

    rig.link.setUiLanguage(EnglishLanguage);
    rig.startup.InitCommPara();
    QCOMPARE(failed.count(), 2);
    QVERIFY(failed.at(1).at(0).toString().startsWith("Error opening serial port(" + missing + ")!\n"));
    QVERIFY(!rig.startup.StartScheduled());
}

// The supply goes away while polling and a new one appears on the same line: the link comes
// back by itself, with no error box and without spinning on the dead port meanwhile.
void TestStartup::lostSupplyComesBack() {
    LinkRig rig;
    QVERIFY(rig.bringUp());
    QVERIFY(rig.sim.waitForReceived(StartupQueries.size() + 5, 2000));
    QSignalSpy lost(&rig.link.comm(), &CommLink::portLost);
    QSignalSpy failed(&rig.startup, &ConnectionStartup::openFailed);
    QSignalSpy system(&rig.startup, &ConnectionStartup::statusSystemChanged);

    rig.sim.stop();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer outage;
    outage.start();
    QTest::qWait(2000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = outage.elapsed() / 1000.0;
    QCOMPARE(lost.count(), 1);
    QVERIFY2(cpu < 0.5 * wall, qPrintable(QString("%1 s CPU in %2 s").arg(cpu).arg(wall)));
    QVERIFY(!rig.polling.PollingEnabled());
    QVERIFY(!rig.link.comm().CommOnline());
    QVERIFY(rig.startup.StartScheduled());
    QVERIFY(system.count() >= 1); // retries ran
    QVERIFY(!system.contains(QVariantList{working(ChineseLanguage)}));

    QVERIFY(rig.sim.start(rig.linkPath()));
    QVERIFY(SimProcess::pumpUntil(
        [&] {
            return rig.polling.PollingEnabled() && system.last().at(0).toString() == working(ChineseLanguage);
        },
        4000));
    QVERIFY(rig.sim.waitForReceived(StartupQueries.size() + 2, 2000));
    const QStringList lines = rig.sim.received();
    QCOMPARE(lines.mid(0, StartupQueries.size()), StartupQueries);
    QVERIFY(lines.at(StartupQueries.size()).startsWith(QLatin1String("MEAS:")));
    QCOMPARE(rig.link.decoder().ModelName, QStringLiteral("QS501"));
    QVERIFY(rig.link.comm().CommOnline());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(lost.count(), 1);
    QVERIFY(!rig.startup.StartScheduled());
}

void TestStartup::releaseInstrument() {
    LinkRig rig;
    QVERIFY(rig.bringUp());
    QCOMPARE(rig.sim.state().value("remote").toInt(), 1);
    rig.startup.ReleaseInstrument();
    QVERIFY(rig.link.comm().StopWaiting());
    QVERIFY(rig.sim.waitForLine("SYST:LOC", 2000));
    QCOMPARE(rig.sim.state().value("remote").toInt(), 0);
}

// A close while the start-up waits for a slow supply: "SYST:LOC" is the last line the supply
// gets; the start-up neither reads on nor takes the supply back under PC control.
void TestStartup::closeDuringStartupEndsIt() {
    LinkRig rig({"--reply-delay", "150"});
    QVERIFY(rig.start());
    rig.sim.whenReceived(QStringLiteral("OUTP?"), [&] { rig.startup.ReleaseInstrument(); });
    rig.startup.InitCommPara();
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 3000));
    QTest::qWait(1500);
    const QStringList lines = rig.sim.received();
    QCOMPARE(lines.last(), QStringLiteral("SYST:LOC"));
    QVERIFY(!lines.contains(QStringLiteral("SYST:REM")));
    QVERIFY(!lines.contains(QStringLiteral("VOLT:PROT?")));
    QVERIFY(!rig.polling.PollingEnabled());
    QVERIFY(!rig.link.comm().IsPortOpen());
    QVERIFY(!rig.startup.StartScheduled());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
