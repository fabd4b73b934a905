// The integration of charge, energy and output-on time: the trapezoid between samples of one
// output-on period, no bridging of a gap, no sample counted twice, no value that is not a number.
#include "services/EnergyCounter.h"

#include <QtTest>

#include <limits>

using namespace qs;

// Each slot feeds a fresh EnergyCounter and compares its totals with values worked out by hand.
class TestEnergyCounter : public QObject {
    Q_OBJECT
private slots:
    void integrates_data();
    void integrates();
    void restoreGoesOnFromTheKeptTotals();
};

namespace {
// One event of a case: a sample, or a gap where `gap` is set.
struct Event {
    // Time of the sample in milliseconds; a gap event leaves the other fields unused.
    qint64 ms;
    double volts;
    double amperes;
    bool on;
    bool gap = false;
};
using Events = QVector<Event>;
} // namespace

Q_DECLARE_METATYPE(Events)

void TestEnergyCounter::integrates_data() {
    QTest::addColumn<Events>("events");
    QTest::addColumn<double>("ampereHours");
    QTest::addColumn<double>("wattHours");
    QTest::addColumn<double>("onSeconds");
    QTest::addColumn<double>("uncounted");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Two half-hour intervals at 1 A and 5 V: 1 Ah, 5 Wh and 3600 s on.
    QTest::newRow("1 A at 5 V for an hour")
        << Events{{0, 5, 1, true}, {1800000, 5, 1, true}, {3600000, 5, 1, true}} << 1.0 << 5.0 << 3600.0
        << 0.0;
    // A ramp from 0 to 2 A: the trapezoid is exact.
    QTest::newRow("ramp") << Events{{0, 10, 0, true}, {3600000, 10, 2, true}} << 1.0 << 10.0 << 3600.0 << 0.0;
    // Only an interval whose two ends are both on counts: 0 to 1 h ends off, 2 h to 3 h starts
    // off, so nothing is added.
    QTest::newRow("output off counts nothing")
        << Events{{0, 5, 1, true}, {3600000, 5, 1, false}, {7200000, 5, 1, false}, {10800000, 5, 1, true}}
        << 0.0 << 0.0 << 0.0 << 0.0;
    // 0 to 1 h adds 1 Ah; MarkGap stops 1 h from pairing with 1.5 h, and those 1800 s go to
    // uncounted; 1.5 h to 2.5 h adds another 1 Ah, giving 2 Ah, 10 Wh and 7200 s.
    QTest::newRow("a gap is not bridged") << Events{{0, 5, 1, true},
                                                    {3600000, 5, 1, true},
                                                    {0, 0, 0, false, true},
                                                    {5400000, 5, 1, true},
                                                    {9000000, 5, 1, true}}
                                          << 2.0 << 10.0 << 7200.0 << 1800.0;
    // A repeated timestamp spans no time and adds nothing.
    QTest::newRow("the same sample twice")
        << Events{{0, 5, 1, true}, {3600000, 5, 1, true}, {3600000, 5, 1, true}} << 1.0 << 5.0 << 3600.0
        << 0.0;
    // After the step back nothing is integrated, and the 3600 s from the first sample to the last
    // are booked as uncounted.
    QTest::newRow("time going back") << Events{{3600000, 5, 1, true}, {0, 5, 1, true}, {7200000, 5, 1, true}}
                                     << 0.0 << 0.0 << 0.0 << 3600.0;
    // The NaN voltage breaks both intervals around it, so the whole span from 0 to 3601 s is
    // uncounted and no charge is added.
    QTest::newRow("not a number") << Events{{0, 5, 1, true}, {1000, nan, 1, true}, {3601000, 5, 1, true}}
                                  << 0.0 << 0.0 << 0.0 << 3601.0;
    // Same with an infinite current: 0 to 2 s becomes 2 uncounted seconds.
    QTest::newRow("infinite current")
        << Events{{0, 5, 1, true}, {1000, 5, inf, true}, {2000, 5, 1, true}} << 0.0 << 0.0 << 0.0 << 2.0;
}

void TestEnergyCounter::integrates() {
    QFETCH(Events, events);
    QFETCH(double, ampereHours);
    QFETCH(double, wattHours);
    QFETCH(double, onSeconds);
    QFETCH(double, uncounted);
    EnergyCounter counter;
    for (const Event& e : events) {
        if (e.gap)
            counter.MarkGap();
        else
            counter.AddSample(e.ms, e.volts, e.amperes, e.on);
    }
    const EnergyCounter::Totals& totals = counter.totals();
    QCOMPARE(totals.ampereHours, ampereHours);
    QCOMPARE(totals.wattHours, wattHours);
    QCOMPARE(totals.onSeconds, onSeconds);
    QCOMPARE(totals.uncountedSeconds, uncounted);
}

void TestEnergyCounter::restoreGoesOnFromTheKeptTotals() {
    EnergyCounter counter;
    counter.AddSample(0, 5, 1, true);
    // Restore replaces the totals and drops the sample at 0, so only 1 h to 2 h adds: 2 + 1 = 3 Ah
    // and 10 + 5 = 15 Wh.
    counter.Restore(EnergyCounter::Totals{2.0, 10.0, 7200.0, 0.0});
    // The sample before the restart is not paired with the next one.
    counter.AddSample(3600000, 5, 1, true);
    counter.AddSample(7200000, 5, 1, true);
    QCOMPARE(counter.totals().ampereHours, 3.0);
    QCOMPARE(counter.totals().wattHours, 15.0);
    counter.Reset();
    QCOMPARE(counter.totals().ampereHours, 0.0);
}

QTEST_GUILESS_MAIN(TestEnergyCounter)
#include "tst_energycounter.moc"
