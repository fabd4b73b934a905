// The measurement polling cycle against the simulated supply over a real pseudo-terminal.
#include "linkrig.h"

#include <QtTest>

using namespace qs;

namespace {

const QString V = QStringLiteral("MEAS:VOLT?");
const QString C = QStringLiteral("MEAS:CURR?");
const QString D = QStringLiteral("MEAS:DVM?");

// The cycle as the supply should see it from a fresh start: with tracking the DVM every third
// poll, without it at polls 3, 24, 45, ...; voltage and current alternate in between.
QStringList expectedCycle(bool trackDvm, int polls) {
    QStringList lines;
    int phase = 0;
    for (int poll = 1; poll <= polls; ++poll) {
        const bool dvm = trackDvm ? poll % 3 == 0 : poll >= 3 && (poll - 3) % 21 == 0;
        if (dvm) {
            lines << D;
            phase = 0;
        } else {
            lines << (phase++ % 2 == 0 ? V : C);
        }
    }
    return lines;
}

// Polls driven by hand from now on, from the start of the cycle.
bool holdAtCycleStart(LinkRig& rig) {
    if (!rig.holdPolling())
        return false;
    rig.polling.ResetCounters();
    return true;
}

} // namespace

class TestPolling : public QObject {
    Q_OBJECT
private slots:
    void cycle_data();
    void cycle();
    void pendingReplySkipsTick();
    void longPauseOnceInTwenty_data();
    void longPauseOnceInTwenty();
    void focusReads_data();
    void focusReads();
    void pausedSendsNothing();
    void oneQueryOutstanding();
};

void TestPolling::cycle_data() {
    QTest::addColumn<bool>("trackDvm");
    QTest::addColumn<int>("dvmArrivals");
    QTest::addColumn<QList<int>>("dvmPolls");
    QTest::newRow("DVM tracked") << true << 23 << QList<int>{3,  6,  9,  12, 15, 18, 21, 24, 27, 30, 33, 36,
                                                             39, 42, 45, 48, 51, 54, 57, 60, 63, 66, 69};
    QTest::newRow("DVM not tracked") << false << 32 << QList<int>{3, 24, 45, 66};
}

void TestPolling::cycle() {
    QFETCH(bool, trackDvm);
    QFETCH(int, dvmArrivals);
    QFETCH(QList<int>, dvmPolls);
    const int polls = 70;
    LinkRig rig({"--reply-delay", "0"});
    QVERIFY(rig.bringUp(trackDvm));
    QVERIFY(holdAtCycleStart(rig));

    const QStringList lines = rig.pollByHand(polls);
    QCOMPARE(lines.size(), polls);
    QList<int> dvmAt;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i) == D)
            dvmAt << i + 1;
    }
    QCOMPARE(dvmAt, dvmPolls);
    QCOMPARE(lines, expectedCycle(trackDvm, polls));
    QCOMPARE(rig.polling.PollTickCount(), polls);
    QCOMPARE(rig.polling.DvmPollCount(), dvmArrivals);
    QCOMPARE(rig.link.decoder().MeasuredDvm, 1.2345);
}

// A tick that finds a reply pending sends nothing and counts nothing; once the reply time-out
// drops the expectation the cycle goes on where it was.
void TestPolling::pendingReplySkipsTick() {
    LinkRig rig;
    QVERIFY(rig.bringUp());
    QVERIFY(holdAtCycleStart(rig));
    QVERIFY(rig.sim.control("silent 1"));
    rig.sim.clearReceived();

    rig.polling.TimerAutoReadVCMTimer();
    QCOMPARE(rig.link.comm().ExpectedReplyType(), quint8(ReplyMeasVoltage));
    QCOMPARE(rig.polling.PollTickCount(), 1);
    for (int i = 0; i < 3; ++i)
        rig.polling.TimerAutoReadVCMTimer();
    QCOMPARE(rig.polling.PollTickCount(), 1);
    QCOMPARE(rig.polling.PollStep(), 1);
    QTest::qWait(50);
    QCOMPARE(rig.sim.received(), QStringList{V});

    QVERIFY(rig.waitIdle(2000)); // the reply time-out
    rig.polling.TimerAutoReadVCMTimer();
    QCOMPARE(rig.polling.PollTickCount(), 2);
    QVERIFY(rig.sim.waitForReceived(2, 1000));
    QCOMPARE(rig.sim.received(), QStringList({V, C}));
}

void TestPolling::longPauseOnceInTwenty_data() {
    QTest::addColumn<QString>("idn");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("longInterval");
    QTest::newRow("fast") << "ZARNEX,QS501,SN1,V1.20" << 10 << 50;
    QTest::newRow("standard") << "ACME,QS501,SN1,V1.0" << 20 << 300;
}

void TestPolling::longPauseOnceInTwenty() {
    QFETCH(QString, idn);
    QFETCH(int, interval);
    QFETCH(int, longInterval);
    LinkRig rig({"--idn", idn, "--reply-delay", "0"});
    QVERIFY(rig.bringUp());
    QVERIFY(holdAtCycleStart(rig));
    for (int tick = 1; tick <= 26; ++tick) {
        rig.polling.TimerAutoReadVCMTimer();
        QCOMPARE(rig.polling.PollTickCount(), tick);
        QCOMPARE(rig.polling.TimerAutoReadVCM()->interval(),
                 tick == 5 || tick == 25 ? longInterval : interval);
        QVERIFY(rig.waitIdle());
    }
}

void TestPolling::focusReads_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pollStep");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("voltage") << 1 << 1 << QStringList{V, V, V, C, D, V};
    QTest::newRow("current") << 2 << 0 << QStringList{C, C, C, D, V, C};
    QTest::newRow("current from DVM step") << 2 << 2 << QStringList{C, C, C, D, V, C};
}

// After a set value the next three polls read what was set, then the cycle goes on from there.
void TestPolling::focusReads() {
    QFETCH(int, kind);
    QFETCH(int, pollStep);
    QFETCH(QStringList, expected);
    LinkRig rig({"--reply-delay", "0"});
    QVERIFY(rig.bringUp(true));
    QVERIFY(holdAtCycleStart(rig));
    rig.polling.SetPollStep(pollStep);
    rig.polling.SetFocusRead(kind, 3);
    QCOMPARE(rig.pollByHand(int(expected.size())), expected);
    QCOMPARE(rig.polling.FocusReadKind(), 0);
    QCOMPARE(rig.polling.FocusReadCount(), 0);
}

// Pauses are held by name: the first holder's resume does not end the other's pause.
void TestPolling::pausedSendsNothing() {
    LinkRig rig;
    QVERIFY(rig.bringUp());
    QVERIFY(rig.sim.waitForReceived(12, 2000));
    rig.polling.Pause(1);
    rig.polling.Pause(2);
    QVERIFY(rig.waitIdle());
    const qint32 ticks = rig.polling.PollTickCount();
    rig.sim.clearReceived();
    QTest::qWait(150);
    rig.polling.Resume(1);
    QVERIFY(!rig.polling.PollingEnabled());
    QTest::qWait(150);
    QVERIFY(rig.polling.TimerAutoReadVCM()->isActive());
    QCOMPARE(rig.sim.received(), QStringList());
    QCOMPARE(rig.polling.PollTickCount(), ticks);

    rig.polling.Resume(2);
    QVERIFY(rig.polling.PollingEnabled());
    QVERIFY(rig.sim.waitForReceived(3, 2000));
    QVERIFY(rig.polling.PollTickCount() > ticks);
}

// With replies slower than the polling interval, the timer ticks keep coming but no query goes
// out before the previous one is answered.
void TestPolling::oneQueryOutstanding() {
    LinkRig rig({"--reply-delay", "25"});
    QVERIFY(rig.bringUp());
    QVERIFY(rig.waitIdle());
    rig.sim.clearReceived();
    QTest::qWait(600);
    rig.polling.Stop();
    QVERIFY(rig.waitIdle());
    QTest::qWait(50);

    const auto rx = rig.sim.receivedTimed();
    auto tx = rig.sim.repliesTimed();
    QVERIFY2(rx.size() >= 8, qPrintable(QString::number(rx.size())));
    if (!tx.isEmpty() && tx.first().first < rx.first().first)
        tx.removeFirst(); // the reply to a query sent before the trace was cleared
    QCOMPARE(tx.size(), rx.size());
    for (int i = 0; i < rx.size(); ++i) {
        QVERIFY(rx.at(i).first <= tx.at(i).first);
        if (i + 1 < rx.size())
            QVERIFY2(tx.at(i).first <= rx.at(i + 1).first, qPrintable(rx.at(i + 1).second));
    }
}

QTEST_GUILESS_MAIN(TestPolling)
#include "tst_polling.moc"
