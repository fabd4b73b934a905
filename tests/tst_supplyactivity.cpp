// One owner of what the supply is busy with, and the panel lock and gauge that belong to it.
#include "link/CommLink.h"
#include "link/SupplyActivity.h"
#include "panel/PanelLock.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace qs;

namespace {
// Activities as features describe them; the owner knows none by name.
constexpr ActivityDescriptor Sweep{"SWEEP", "sweep", {"扫描", "a sweep"}, false};
constexpr ActivityDescriptor Run{"LIST", "LIST run", {"运行", "a run"}, false};
// A download has the line to itself.
constexpr ActivityDescriptor Download{"LIST", "LIST download", {"下载", "a download"}, true};
} // namespace

class TestSupplyActivity : public QObject {
    Q_OBJECT
private slots:
    void oneActivityAtATime();
    void closingEndsEveryActivity();
    void lockBelongsToItsActivity();
    void gaugeBelongsToItsActivity();
};

void TestSupplyActivity::oneActivityAtATime() {
    CommLink comm;
    SupplyActivity activity(comm);
    QSignalSpy ended(&activity, &SupplyActivity::ended);
    const SupplyActivity::Token sweep = activity.Begin(&Sweep);
    QVERIFY(sweep != 0);
    QCOMPARE(activity.Begin(&Run), SupplyActivity::Token(0));
    QCOMPARE(activity.Begin(&Sweep), SupplyActivity::Token(0));
    QCOMPARE(activity.Current(), &Sweep);

    activity.End(sweep);
    QVERIFY(activity.IsIdle());
    QCOMPARE(ended.count(), 1);
    // A new activity has a new token: the old one's late End or check changes nothing.
    const SupplyActivity::Token run = activity.Begin(&Run);
    QVERIFY(run != 0 && run != sweep);
    QVERIFY(!activity.MayGoOn(sweep));
    activity.End(sweep);
    QCOMPARE(activity.Current(), &Run);
    QVERIFY(activity.MayGoOn(run));
    QCOMPARE(ended.count(), 1);
}

void TestSupplyActivity::closingEndsEveryActivity() {
    CommLink comm;
    SupplyActivity activity(comm);
    const SupplyActivity::Token run = activity.Begin(&Run);
    comm.SetStopWaiting();
    QVERIFY(!activity.MayGoOn(run));
    activity.End(run);
    QCOMPARE(activity.Begin(&Sweep), SupplyActivity::Token(0));
}

void TestSupplyActivity::lockBelongsToItsActivity() {
    CommLink comm;
    SupplyActivity activity(comm);
    QWidget window;
    auto* knob = new QPushButton(&window);
    auto* sweepPanel = new QPushButton(&window);
    auto* remote = new QPushButton(&window); // never lockable
    PanelLock lock(activity, nullptr, nullptr);
    lock.AddLockable({knob, sweepPanel});

    const SupplyActivity::Token sweep = activity.Begin(&Sweep);
    lock.Lock(sweep, {sweepPanel});
    QVERIFY(!knob->isEnabled());
    QVERIFY(sweepPanel->isEnabled());
    QVERIFY(remote->isEnabled());
    activity.End(sweep);
    QVERIFY(knob->isEnabled());

    // A token that is no longer current locks nothing, and its end unlocks nobody else's lock.
    const SupplyActivity::Token run = activity.Begin(&Run);
    lock.Lock(sweep, {});
    QVERIFY(knob->isEnabled());
    lock.Lock(run, {});
    QVERIFY(!sweepPanel->isEnabled());
    activity.End(sweep);
    QVERIFY(!knob->isEnabled());
    activity.End(run);
    QVERIFY(knob->isEnabled() && sweepPanel->isEnabled());
}

void TestSupplyActivity::gaugeBelongsToItsActivity() {
    CommLink comm;
    SupplyActivity activity(comm);
    QWidget gaugePanel;
    auto* gauge = new QProgressBar(&gaugePanel);
    PanelLock lock(activity, &gaugePanel, gauge);
    gaugePanel.show();

    const SupplyActivity::Token sweep = activity.Begin(&Sweep);
    lock.SetGaugeProgressPara(sweep, true, 0.5);
    QCOMPARE(gauge->value(), 50);
    activity.End(sweep);
    const QString usualCaption = gauge->format();
    const SupplyActivity::Token download = activity.Begin(&Download);
    lock.SetGaugeProgressPara(download, true, 0.25, QStringLiteral("Downloading %p%"));
    // The sweep's late "hide" after its own end does not hide the download's gauge.
    lock.SetGaugeProgressPara(sweep, false, 0);
    QVERIFY(gaugePanel.isVisible());
    QCOMPARE(gauge->text(), QStringLiteral("Downloading 25%"));
    lock.SetGaugeProgressPara(download, false, 0);
    QVERIFY(!gaugePanel.isVisible());
    activity.End(download);
    // The caption was the download's: the next activity's gauge has the usual one.
    const SupplyActivity::Token run = activity.Begin(&Run);
    lock.SetGaugeProgressPara(run, true, 0.5);
    QCOMPARE(gauge->format(), usualCaption);
    QCOMPARE(PanelLock::GaugePercent(0.005), 1);
}

QTEST_MAIN(TestSupplyActivity)
#include "tst_supplyactivity.moc"
