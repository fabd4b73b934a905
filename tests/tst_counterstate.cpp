// The counts kept beside the settings: taken over after a killed program (and said so), quietly
// after a clean end, nothing from a garbled file, and a file that cannot be written told once.
#include "link/InstrumentLink.h"
#include "services/SupplyCounters.h"
#include "settings/SystemPara.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

// Each slot makes its own QTemporaryDir and its own SupplyCounters over a file in it, so no case
// sees another's counts or files.
class TestCounterState : public QObject {
    Q_OBJECT
private slots:
    void restore_data();
    void restore();
    void writesRunningThenCleanEnd();
    void unwritableFileToldOnce();
};

namespace {
// QVERIFY returns only from this helper when the open fails; the calling test then goes on with
// whatever the path holds.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

void TestCounterState::restore_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<double>("ampereHours");
    QTest::addColumn<double>("onSeconds");
    // The first two rows differ only in Running: 1 makes Restore report a crash, 0 a quiet
    // take-over, and both bring back 1.25 Ah and 3600 s.
    const QByteArray kept = "[Counters]\nAmpereHours=1.25\nWattHours=5\nOnSeconds=3600\nUncountedSeconds=2\n"
                            "Written=2026-12-13T10:00:00Z\n";
    QTest::newRow("killed while running") << kept + "Running=1\n" << true << 1.25 << 3600.0;
    QTest::newRow("closed cleanly") << kept + "Running=0\n" << false << 1.25 << 3600.0;
    // Each number here is refused (text, a negative, one too large for a double), so the totals
    // stay at zero, yet Running=1 is still reported as a crash.
    QTest::newRow("garbled numbers")
        << QByteArray("[Counters]\nAmpereHours=abc\nWattHours=-3\nOnSeconds=1e999\nRunning=1\n") << true
        << 0.0 << 0.0;
    QTest::newRow("decimal comma is not a number")
        << QByteArray("[Counters]\nAmpereHours=1,5\nRunning=1\n") << true << 0.0 << 0.0;
    // Without a [Counters] section there are no counts to take over and no crash to report.
    QTest::newRow("no section") << QByteArray("[Other]\nAmpereHours=9\n") << false << 0.0 << 0.0;
}

void TestCounterState::restore() {
    QFETCH(QByteArray, file);
    QFETCH(bool, crashed);
    QFETCH(double, ampereHours);
    QFETCH(double, onSeconds);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counters.ini"));
    writeFile(path, file);
    SystemParaRecord para;
    InstrumentLink link(para);
    SupplyCounters counters(link, path);
    QCOMPARE(counters.Restore(), crashed);
    QCOMPARE(counters.RestoredAfterCrash(), crashed);
    QCOMPARE(counters.totals().ampereHours, ampereHours);
    QCOMPARE(counters.totals().onSeconds, onSeconds);
    // Watt-hours have no column; only their sign is checked, so the garbled -3 must not come
    // through.
    QCOMPARE(counters.totals().wattHours >= 0, true);
}

void TestCounterState::writesRunningThenCleanEnd() {
    QTemporaryDir dir;
    // The folder "sub" does not exist yet, so Flush has to create it before it can write.
    const QString path = dir.filePath(QStringLiteral("sub/counters.ini"));
    SystemParaRecord para;
    InstrumentLink link(para);
    {
        SupplyCounters counters(link, path);
        QVERIFY(counters.Flush());
        // A second instance reads the file while the first is still open, as a restart after a
        // kill would.
        SupplyCounters again(link, path);
        // A program that never got to its clean end left "running".
        QVERIFY(again.Restore());
        // Close records the clean end, so the next Restore over the same file returns false.
        counters.Close();
    }
    SupplyCounters after(link, path);
    QVERIFY(!after.Restore());
}

void TestCounterState::unwritableFileToldOnce() {
    QTemporaryDir dir;
    // A plain file where the folder should be stops root too.
    writeFile(dir.filePath(QStringLiteral("blocked")), "x");
    SystemParaRecord para;
    InstrumentLink link(para);
    SupplyCounters counters(link, dir.filePath(QStringLiteral("blocked/counters.ini")));
    QSignalSpy failed(&counters, &SupplyCounters::writeFailed);
    QVERIFY(!counters.Flush());
    QVERIFY(!counters.Flush());
    // Two failed flushes, one writeFailed signal: the failure is reported on the first attempt
    // only.
    QCOMPARE(failed.count(), 1);
}

QTEST_GUILESS_MAIN(TestCounterState)
#include "tst_counterstate.moc"
