// The transaction layer over a real pseudo-terminal with the simulated supply on the other end.
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "link/TimerUtil.h"
#include "settings/SystemPara.h"
#include "simprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace qs;

namespace {

// A link on its own simulated supply, opened at 9600 baud.
struct Bench {
    explicit Bench(const QStringList& simArgs = {}) : sim(simArgs), link(para) {}
    bool open() {
        if (!sim.start())
            return false;
        QString error;
        return link.comm().OpenPort(sim.linkPath(), 9600, 0, &error);
    }
    SimProcess sim;
    SystemParaRecord para;
    InstrumentLink link;
};

// Pumps events until `done` holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    return done();
}

} // namespace

class TestCommLink : public QObject {
    Q_OBJECT
private slots:
    void queryAndDecodedReply();
    void newQueryReplacesExpectation();
    void splitReplyCompletes();
    void timeoutClearsExpectation();
    void commOnlineDropsOnePeriodAfterFirstUnansweredSend();
    void waitsEndOnTheirConditions();
    void sendWithPortClosedChangesNothing();
    void ledsFollowPortAndReplies();
    void resetTimer();
    void vanishedPeerClosesPort();
    void openFailureText();
    void parityCodes();
};

void TestCommLink::queryAndDecodedReply() {
    Bench b;
    QVERIFY(b.open());
    CommLink& comm = b.link.comm();
    QSignalSpy status(&comm, &CommLink::statusCommChanged);
    b.link.commands().SendPowerReadMeasVoltage(1000);
    QVERIFY(comm.ReplyReceived());
    QCOMPARE(comm.ExpectedReplyType(), quint8(0));
    QCOMPARE(b.link.decoder().MeasuredVoltage, 5.0);
    QVERIFY(comm.CommOnline());
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QString::fromUtf8("通信正常"));
    comm.setUiLanguage(EnglishLanguage);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Comm Successful"));

    b.link.commands().SendPowerSetVoltage(12.5, 0);
    b.link.commands().SendPowerReadPreSetVoltage(1000);
    QVERIFY(b.sim.waitForReceived(3, 2000));
    QCOMPARE(b.sim.received().mid(0, 3), QStringList({"MEAS:VOLT?", "VOLT 12.5000", "VOLT?"}));
}

// One query is outstanding at a time: a second query replaces the first's expectation, so the
// first reply is taken for the second query and the late second reply is dispatched to nothing.
void TestCommLink::newQueryReplacesExpectation() {
    Bench b({"--reply-delay", "50"});
    QVERIFY(b.open());
    CommLink& comm = b.link.comm();
    QSignalSpy lines(&comm, &CommLink::replyLine);
    b.link.commands().SendPowerReadMeasVoltage(0);
    comm.PumpWait(20); // the two replies come 20 ms apart, as two lines
    b.link.commands().SendPowerReadMeasCurrent(0);
    QCOMPARE(comm.ExpectedReplyType(), quint8(ReplyMeasCurrent));
    QVERIFY(b.sim.waitForReceived(2, 2000));
    QVERIFY(waitFor([&] { return b.sim.replies().size() >= 2; }, 2000));
    QTest::qWait(50);
    QCOMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0).at(0).value<quint8>(), quint8(ReplyMeasCurrent));
    QCOMPARE(b.link.decoder().MeasuredCurrent, 5.0);
    QCOMPARE(b.link.decoder().MeasuredVoltage, 0.0);
    QCOMPARE(comm.ExpectedReplyType(), quint8(0));
}

void TestCommLink::splitReplyCompletes() {
    Bench b({"--split"});
    QVERIFY(b.open());
    QSignalSpy lines(&b.link.comm(), &CommLink::replyLine);
    b.link.commands().SendPowerReadProductInfomation(1000);
    QCOMPARE(lines.count(), 1);
    QCOMPARE(b.link.decoder().ModelName, QStringLiteral("QS501"));
    QCOMPARE(b.link.decoder().TimingClass, 1);
}

void TestCommLink::timeoutClearsExpectation() {
    Bench b({"--silent"});
    QVERIFY(b.open());
    CommLink& comm = b.link.comm();
    b.link.commands().SendPowerReadMeasVoltage(0);
    QCOMPARE(comm.ExpectedReplyType(), quint8(ReplyMeasVoltage));
    QVERIFY(comm.TimerCommTimeOut()->isActive());
    QVERIFY(waitFor([&] { return comm.ExpectedReplyType() == 0; }, 2000));
    QVERIFY(!comm.TimerCommTimeOut()->isActive());
    QVERIFY(!comm.ReplyReceived());
}

void TestCommLink::commOnlineDropsOnePeriodAfterFirstUnansweredSend() {
    Bench b;
    QVERIFY(b.open());
    CommLink& comm = b.link.comm();
    b.link.commands().SendPowerReadMeasVoltage(1000);
    QVERIFY(comm.CommOnline());
    b.sim.control(QStringLiteral("silent 1"));
    QTest::qWait(50);

    // Sends keep going every 100 ms; the watchdog still fires one period after the first.
    QTimer sender;
    connect(&sender, &QTimer::timeout, [&] { b.link.commands().SendPowerReadMeasVoltage(0); });
    b.link.commands().SendPowerReadMeasVoltage(0);
    sender.start(100);
    QVERIFY(waitFor([&] { return !comm.CommOnline(); }, 3000));
    sender.stop();
    QVERIFY(comm.TimerCommState()->isActive());

    b.sim.control(QStringLiteral("silent 0"));
    b.link.commands().SendPowerReadMeasVoltage(1000);
    QVERIFY(comm.CommOnline());
    QVERIFY(!comm.TimerCommState()->isActive());
}

void TestCommLink::waitsEndOnTheirConditions() {
    Bench b({"--reply-delay", "20"});
    QVERIFY(b.open());
    CommLink& comm = b.link.comm();
    QElapsedTimer clock;

    // The reply ends the wait long before its deadline.
    clock.start();
    b.link.commands().SendPowerReadMeasVoltage(5000);
    QVERIFY(comm.ReplyReceived());
    QVERIFY(clock.elapsed() < 5000);

    // Idle: ends when the expectation goes, here by the reply time-out of a silent supply.
    b.sim.control(QStringLiteral("silent 1"));
    QTest::qWait(50);
    b.link.commands().SendPowerReadMeasVoltage(0);
    clock.restart();
    comm.PumpWaitIdle(5000);
    QCOMPARE(comm.ExpectedReplyType(), quint8(0));
    QVERIFY(clock.elapsed() < 5000);

    // A plain wait runs to its deadline unless waiting is stopped.
    clock.restart();
    comm.PumpWait(200);
    QVERIFY(clock.elapsed() >= 199);
    comm.PumpWait(0);
    QTimer::singleShot(50, [&] { comm.SetStopWaiting(); });
    clock.restart();
    comm.PumpWait(5000);
    QVERIFY(comm.StopWaiting());
    QVERIFY(clock.elapsed() < 5000);
    // StopWaiting also ends a reply wait.
    clock.restart();
    b.link.commands().SendPowerReadMeasVoltage(5000);
    QVERIFY(clock.elapsed() < 5000);
}

void TestCommLink::sendWithPortClosedChangesNothing() {
    SystemParaRecord para;
    InstrumentLink link(para);
    CommLink& comm = link.comm();
    QElapsedTimer clock;
    clock.start();
    link.commands().SendPowerReadMeasVoltage(2000);
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(comm.ExpectedReplyType(), quint8(0));
    QVERIFY(!comm.TimerCommTimeOut()->isActive());
    QVERIFY(!comm.TimerCommState()->isActive());
}

void TestCommLink::ledsFollowPortAndReplies() {
    Bench b({"--silent"});
    CommLink& comm = b.link.comm();
    QSignalSpy tx(&comm, &CommLink::ledTxChanged);
    QSignalSpy rx(&comm, &CommLink::ledRxChanged);
    QTest::qWait(500);
    QCOMPARE(tx.count(), 0); // port closed: neither light
    QVERIFY(b.open());
    QVERIFY(waitFor([&] { return tx.count() >= 2; }, 2000)); // open without replies: TX blinks
    QCOMPARE(rx.count(), 0);
    b.sim.control(QStringLiteral("silent 0"));
    QTest::qWait(50);
    b.link.commands().SendPowerReadMeasVoltage(1000);
    QVERIFY(waitFor([&] { return rx.count() >= 2; }, 2000));
}

void TestCommLink::resetTimer() {
    QTimer timer;
    timer.setInterval(100);
    ResetTimer(&timer, false, 500);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.interval(), 100);
    ResetTimer(&timer, true, 0);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 100);
    ResetTimer(&timer, false, 300);
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 300);
}

// A peer that goes away makes the port fail under us: it is closed once, not left spinning.
void TestCommLink::vanishedPeerClosesPort() {
    Bench b;
    QVERIFY(b.open());
    QSignalSpy lost(&b.link.comm(), &CommLink::portLost);
    b.sim.stop();
    QVERIFY(waitFor([&] { return lost.count() > 0; }, 3000));
    QTest::qWait(100);
    QCOMPARE(lost.count(), 1);
    QVERIFY(!b.link.comm().IsPortOpen());
}

void TestCommLink::openFailureText() {
    SystemParaRecord para;
    InstrumentLink link(para);
    QString error;
    QVERIFY(!link.comm().OpenPort(QStringLiteral("/nonexistent/port"), 9600, 0, &error));
    QCOMPARE(error, QString::fromUtf8("打开串口出错(/nonexistent/port)！\n此串口不存在或被其他程序占用！\n"
                                      "设备 /nonexistent/port 不存在：请检查电缆和适配器，或选择其他串口。"));
    link.comm().setUiLanguage(EnglishLanguage);
    // The text keeps its first line and says what the name means and what to do.
    QVERIFY(!link.comm().OpenPort(QStringLiteral("COM250"), 9600, 0, &error));
    QCOMPARE(error,
             QStringLiteral("Error opening serial port(COM250)!\nThere is no device /dev/ttyS249 (COM250): "
                            "check the cable and the adapter, or choose another port."));
    // A port another program holds.
    Bench b;
    QVERIFY(b.open());
    QVERIFY(!link.comm().OpenPort(b.sim.linkPath(), 9600, 0, &error));
    QVERIFY2(error.endsWith(QStringLiteral(": close it (a terminal program, ModemManager) and try again.")),
             qPrintable(error));
    QVERIFY(error.contains(QLatin1String("Another program holds ")));
}

// 0..2 choose the parity; any other code keeps what the port had (a pty may refuse the flag, so
// the port's own setting is what is compared).
void TestCommLink::parityCodes() {
    Bench b;
    QVERIFY(b.sim.start());
    CommLink& comm = b.link.comm();
    QString error;
    QVERIFY(comm.OpenPort(b.sim.linkPath(), 9600, 1, &error));
    const QSerialPort::Parity odd = comm.port()->parity();
    QVERIFY(comm.OpenPort(b.sim.linkPath(), 9600, 7, &error));
    QCOMPARE(comm.port()->parity(), odd);
    QVERIFY(comm.OpenPort(b.sim.linkPath(), 9600, 0, &error));
    QCOMPARE(comm.port()->parity(), QSerialPort::NoParity);
    QVERIFY(comm.OpenPort(b.sim.linkPath(), 9600, 200, &error));
    QCOMPARE(comm.port()->parity(), QSerialPort::NoParity);
}

QTEST_GUILESS_MAIN(TestCommLink)
#include "tst_commlink.moc"
