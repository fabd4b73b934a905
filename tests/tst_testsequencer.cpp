// The automatic test against qs500-sim: verdicts, single steps, automatic runs, Stop, a supply
// that falls silent, one activity at a time, and recording into the result database, also when
// the database cannot be written.
#include "autotest/TestRunView.h"
#include "autotest/TestSequencer.h"
#include "link/SupplyActivity.h"
#include "linkrig.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "results/ResultRecorder.h"
#include "settings/IniFile.h"
#include "testrig.h"
#include "testwidgets.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QtTest>

using namespace qs;

class TestTestSequencer : public QObject {
    Q_OBJECT
private slots:
    void runJudgesEveryStep();
    void powerAndDvmSteps_data();
    void powerAndDvmSteps();
    void stopAtFirstFailure_data();
    void stopAtFirstFailure();
    void retriesRecordEveryAttempt_data();
    void retriesRecordEveryAttempt();
    void passingRunAndSingleSteps();
    void stopRecordsNothing();
    void silentSupplyFailsWithoutAValue();
    void oneActivityAtATime();
    void recordingFailuresLoseNothing();
    void recordsNameUnitStationTableAndVerdict_data();
    void recordsNameUnitStationTableAndVerdict();
};

namespace {
// Loads of the simulator: 10 ohms; steps below stay in constant voltage unless said otherwise.
const QStringList VerdictRows[] = {
    // V, C, item, max, min, delay -> actual, verdict
    {"4.9500", "1.0000", "V", "4.9000", "5.0000", "0.100", "4.9500", "Pass"}, // bounds reversed
    {"5.0000", "1.0000", "V", "5.0000", "4.0000", "0.100", "5.0000", "Pass"}, // at the maximum
    {"4.0000", "1.0000", "V", "5.0000", "4.0000", "0.000", "4.0000", "Pass"}, // at the minimum
    {"5.0000", "1.0000", "C", "0.6000", "0.4000", "0.100", "0.5000", "Pass"}, // current
    {"6.0000", "1.0000", "V", "3.0000", "2.0000", "0.100", "6.0000", "Fail"}, // outside
    {"5.0000", "1.0000", "c", "5.1000", "4.9000", "0.100", "5.0000", "Pass"}, // lower-case c: voltage
    {"3.0000", "0.2000", "", "2.1000", "1.9000", "0.100", "2.0000", "Pass"},  // empty: voltage (CC)
};

void fillRows(TestRig& rig, const QVector<QStringList>& rows) {
    rig.setStepTotal(rows.size());
    for (int row = 1; row <= rows.size(); ++row)
        rig.setRow(row, rows[row - 1].mid(0, 6));
}

// The unit's columns of every record in DB/<name>.mdb of `folder`, oldest first.
QVector<QStringList> unitColumns(const QString& folder, const QString& name = QStringLiteral("ZeVO")) {
    QVector<QStringList> rows;
    const QString connection = QStringLiteral("unit-columns");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("DB/%1.mdb").arg(name)));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(
                QStringLiteral("SELECT SerialNo, Operator, Station, SchemeName, TableDigest, RunVerdict "
                               "FROM TestZeVO ORDER BY AUTOINC"));
            while (query.next()) {
                QStringList row;
                for (int column = 0; column < 6; ++column)
                    row << query.value(column).toString();
                rows << row;
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

// What a view is shown of a run, in order, without any widgets.
struct ShownView : TestRunView {
    QStringList shown;
    void showVerdict(bool passed) override {
        shown << (passed ? QStringLiteral("verdict Pass") : QStringLiteral("verdict Fail"));
    }
};

bool runFinished(TestRig& rig) {
    return SimProcess::pumpUntil([&rig] { return rig.form->activity().IsIdle(); }, 20000);
}
} // namespace

void TestTestSequencer::runJudgesEveryStep() {
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QVERIFY(rig.waitWorking());
    QVector<QStringList> rows(std::begin(VerdictRows), std::end(VerdictRows));
    fillRows(rig, rows);
    rig.grid().setCurrentStep(4);
    rig.run().ButtonTestRun->click();
    QVERIFY(rig.run().PanelButtonTestStop->isVisible());
    QVERIFY(!rig.run().PanelButtonTestRun->isVisible());
    QVERIFY(!rig.set().parentWidget()->isEnabled());
    QVERIFY(runFinished(rig));

    for (int row = 1; row <= rows.size(); ++row) {
        QCOMPARE(rig.grid().cellText(row, TestColActual), rows[row - 1][6]);
        QCOMPARE(rig.grid().cellText(row, TestColPass), rows[row - 1][7]);
    }
    // One failing step fails the run, though later steps pass.
    QTRY_COMPARE(rig.boxes, QStringList{"Fail the test!"});
    // Every step recorded, in table order, under one time stamp; the delay is the table's.
    const QVector<QStringList> records = rig.records(QStringLiteral("ZeVO"), true);
    QCOMPARE(records.size(), rows.size());
    for (int i = 0; i < records.size(); ++i) {
        const QStringList& r = records[i];
        QCOMPARE(r[1], records[0][1]);
        if (i > 0)
            QVERIFY(r[0].toLongLong() > records[i - 1][0].toLongLong());
        QCOMPARE(r.mid(2), (QStringList{rows[i][0], rows[i][1], rows[i][2], rows[i][6], rows[i][3],
                                        rows[i][4], rows[i][5], rows[i][7]}));
    }
    QVERIFY(QDateTime::fromString(records[0][1], QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    // Everything is back, the supply keeps the last set point.
    QVERIFY(rig.run().PanelButtonTestRun->isVisible());
    QVERIFY(rig.set().parentWidget()->isEnabled());
    QVERIFY(rig.run().ButtonTestStep->isEnabled());
    QCOMPARE(rig.commands().filter(QStringLiteral("VOLT ")).last(),
             QStringLiteral("VOLT 3.0000;CURR 0.2000"));
}

void TestTestSequencer::powerAndDvmSteps_data() {
    QTest::addColumn<bool>("run"); // else a single step on row 1
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("cells"); // V, C, item, max, min, delay -> actual, verdict
    // 10 ohms: 5 V gives 0.5 A, 2.5 W.
    QTest::newRow("power passes") << true << "" << QStringList{"5.0000", "1.0000", "P",      "2.6000",
                                                               "2.4000", "0.100",  "2.5000", "Pass"};
    QTest::newRow("power fails") << true << "" << QStringList{"5.0000", "1.0000", "P",      "2.0000",
                                                              "1.0000", "0.100",  "2.5000", "Fail"};
    QTest::newRow("power step") << false << "" << QStringList{"4.0000", "1.0000", "P",      "1.7000",
                                                              "1.5000", "0.000",  "1.6000", "Pass"};
    QTest::newRow("dvm passes") << true << "dvm 3.5" << QStringList{"5.0000", "1.0000", "D",      "3.6000",
                                                                    "3.4000", "0.100",  "3.5000", "Pass"};
    QTest::newRow("dvm fails") << true << "dvm 1.25" << QStringList{"5.0000", "1.0000", "D",      "3.6000",
                                                                    "3.4000", "0.100",  "1.2500", "Fail"};
    QTest::newRow("dvm step") << false << "dvm 2" << QStringList{"5.0000", "1.0000", "D",      "2.1000",
                                                                 "1.9000", "0.000",  "2.0000", "Pass"};
}

// Power and the DVM input judged like the voltage and current, in the window and in the records.
void TestTestSequencer::powerAndDvmSteps() {
    QFETCH(bool, run);
    QFETCH(QString, control);
    QFETCH(QStringList, cells);
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QVERIFY(rig.waitWorking());
    if (!control.isEmpty())
        QVERIFY(rig.sim.control(control));
    fillRows(rig, {cells});
    if (run)
        rig.run().ButtonTestRun->click();
    else
        rig.run().ButtonTestStep->click();
    QVERIFY(runFinished(rig));
    QCOMPARE(rig.grid().cellText(1, TestColActual), cells[6]);
    QCOMPARE(rig.grid().cellText(1, TestColPass), cells[7]);
    const QVector<QStringList> records = rig.records();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0][3], cells[2]);
    QCOMPARE(records[0][4], cells[6]);
    QCOMPARE(records[0].last(), cells[7]);
}

void TestTestSequencer::stopAtFirstFailure_data() {
    QTest::addColumn<QVector<int>>("rows"); // of VerdictRows
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<bool>("outputOff");
    QTest::newRow("fails in the middle")
        << QVector<int>{0, 4, 1, 3} << QStringList{"Pass", "Fail", "Not run", "Not run"} << true;
    QTest::newRow("fails first") << QVector<int>{4, 0} << QStringList{"Fail", "Not run"} << true;
    QTest::newRow("fails last") << QVector<int>{0, 4} << QStringList{"Pass", "Fail"} << true;
    QTest::newRow("passes") << QVector<int>{0, 3} << QStringList{"Pass", "Pass"} << false;
}

// The scheme's option ends a run at its first failed step: the rest recorded as not run, the
// output off.
void TestTestSequencer::stopAtFirstFailure() {
    QFETCH(QVector<int>, rows);
    QFETCH(QStringList, verdicts);
    QFETCH(bool, outputOff);
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QVERIFY(rig.waitWorking());
    QVector<QStringList> cells;
    for (int row : rows)
        cells << VerdictRows[row];
    fillRows(rig, cells);
    rig.set().CheckBoxTestStopAtFirstFail->setChecked(true);
    rig.run().ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    QStringList shown;
    for (int row = 1; row <= rows.size(); ++row)
        shown << rig.grid().cellText(row, TestColPass);
    QCOMPARE(shown, verdicts);
    QStringList recorded;
    for (const QStringList& r : rig.records())
        recorded << r.last();
    QCOMPARE(recorded, verdicts);
    QCOMPARE(rig.commands().contains(QStringLiteral("OUTP 0")), outputOff);
    // No set point of a step not run went out.
    const int reached = verdicts.indexOf(QStringLiteral("Not run"));
    if (reached > 0)
        QVERIFY(!rig.commands().contains(
            QStringLiteral("VOLT %1;CURR %2").arg(cells[reached][0], cells[reached][1])));
}

void TestTestSequencer::retriesRecordEveryAttempt_data() {
    QTest::addColumn<QString>("retries"); // GrdRetry_1 as the settings file holds it
    QTest::addColumn<bool>("healed");     // the load is put right after the first failed attempt
    QTest::addColumn<int>("attempts");    // 0: as many as it takes, at least 2, within the retries
    QTest::addColumn<bool>("passed");
    QTest::newRow("passes on a retry") << "3" << true << 0 << true;
    QTest::newRow("no retries") << "0" << true << 1 << false;
    QTest::newRow("garbage is none") << "two" << true << 1 << false;
    QTest::newRow("out of range is none") << "9" << true << 1 << false;
    QTest::newRow("every retry fails") << "2" << false << 3 << false;
}

// A failed judgement is tried again after the settle time; every attempt is recorded.
void TestTestSequencer::retriesRecordEveryAttempt() {
    QFETCH(QString, retries);
    QFETCH(bool, healed);
    QFETCH(int, attempts);
    QFETCH(bool, passed);
    TestRig rig(TestRig::Simulated, EnglishLanguage, {}, [&](IniFile& ini) {
        ini.writeString(QStringLiteral("TestPara"), QStringLiteral("GrdRetry_1"), retries);
    });
    QVERIFY(rig.ready && rig.templateMade);
    QVERIFY(rig.waitWorking());
    // 100 ohms: 0.05 A, outside the current window of VerdictRows[3] until the load is 10 ohms.
    QVERIFY(rig.sim.control(QStringLiteral("load 100")));
    fillRows(rig, {VerdictRows[3]});
    bool healing = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (healed && !healing && rig.grid().cellText(1, TestColPass) == QLatin1String("Fail")) {
            healing = true;
            rig.sim.control(QStringLiteral("load 10"));
        }
    });
    watch.start(5);
    rig.run().ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    watch.stop();
    QStringList verdicts;
    QStringList numbers;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("attempts"));
        db.setDatabaseName(rig.dir.filePath(QStringLiteral("DB/ZeVO.mdb")));
        QVERIFY(db.open());
        QSqlQuery query(QStringLiteral("SELECT Pass, Attempt FROM TestZeVO ORDER BY AUTOINC"), db);
        while (query.next()) {
            verdicts << query.value(0).toString();
            numbers << query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("attempts"));
    if (attempts == 0) {
        QVERIFY(verdicts.size() >= 2 && verdicts.size() <= 4);
        attempts = int(verdicts.size());
    }
    QStringList expectedVerdicts(attempts, QStringLiteral("Fail"));
    QStringList expectedNumbers;
    for (int n = 1; n <= attempts; ++n)
        expectedNumbers << QString::number(n);
    if (passed)
        expectedVerdicts.last() = QStringLiteral("Pass");
    QCOMPARE(verdicts, expectedVerdicts);
    QCOMPARE(numbers, expectedNumbers);
    QCOMPARE(rig.grid().cellText(1, TestColPass), expectedVerdicts.last());
}

void TestTestSequencer::passingRunAndSingleSteps() {
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QVERIFY(rig.waitWorking());
    fillRows(rig, {VerdictRows[0], VerdictRows[3], VerdictRows[6]});
    rig.run().EditTestDBName->setText(QStringLiteral("O'Brien's line"));
    rig.run().ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    QTRY_COMPARE(rig.boxes, QStringList{"Pass the test!"});
    QCOMPARE(rig.records(QStringLiteral("O'Brien's line")).size(), 3);
    // Without a station name in the settings, the machine's; the table as the page holds it.
    QVector<QStringList> table;
    for (int row = 1; row <= 3; ++row)
        table << rig.grid().rowTexts(row);
    const QString digest = TestTableDigest(table, DecimalSeparators{});
    QCOMPARE(unitColumns(rig.dir.path(), QStringLiteral("O'Brien's line")).last(),
             (QStringList{"", "", QSysInfo::machineHostName(), "", digest, "Pass"}));

    // A single step on the last row records one record and goes back to row 1.
    rig.grid().setCurrentStep(3);
    rig.run().ButtonTestStep->click();
    QVERIFY(runFinished(rig));
    QCOMPARE(rig.grid().currentStep(), 1);
    QVector<QStringList> records = rig.records(QStringLiteral("O'Brien's line"));
    QCOMPARE(records.size(), 4);
    // The delay of a step record is the time it settled: 100 ms at least, plus the fast supply's 200.
    QCOMPARE(records.last().mid(1),
             (QStringList{"3.0000", "0.2000", "", "2.0000", "2.1000", "1.9000", "0.300", "Pass"}));
    // A step elsewhere moves on to the next row.
    rig.run().ButtonTestStep->click();
    QVERIFY(runFinished(rig));
    QCOMPARE(rig.grid().currentStep(), 2);
    QCOMPARE(rig.records(QStringLiteral("O'Brien's line")).size(), 5);
    QCOMPARE(rig.boxes.size(), 1);
}

void TestTestSequencer::recordsNameUnitStationTableAndVerdict_data() {
    QTest::addColumn<bool>("run");             // else a single step on row 2
    QTest::addColumn<QString>("serial");       // the unit; a serial number is required
    QTest::addColumn<QStringList>("verdicts"); // RunVerdict of each record
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("finished");
    QTest::newRow("failing run") << true << "SN-77" << QStringList{"Fail", "Fail"}
                                 << QStringList{"verdict Fail"} << QStringList{"run Fail recorded"};
    QTest::newRow("single step passes")
        << false << "SN-77" << QStringList{"Pass"} << QStringList{} << QStringList{"step Pass recorded"};
    QTest::newRow("run without a serial") << true << "" << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("step without a serial") << false << " " << QStringList{} << QStringList{} << QStringList{};
}

// The sequencer on the link alone, no window: a table, who it is for, and where it records.
void TestTestSequencer::recordsNameUnitStationTableAndVerdict() {
    QFETCH(bool, run);
    QFETCH(QString, serial);
    QFETCH(QStringList, verdicts);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, finished);
    LinkRig rig;
    QVERIFY(rig.bringUp());
    QVERIFY(ResultDatabase::CreateTemplate(rig.dir.filePath(QStringLiteral("sysdb.dll"))));
    SupplyActivity activity(rig.link.comm());
    // Row 1 fails, row 2 passes; "," is the separator of the cells.
    QVector<QStringList> rows;
    for (const QStringList& cells : {VerdictRows[4], VerdictRows[0]}) {
        QStringList row = QStringList{QString::number(rows.size() + 1)} + cells.mid(0, 3) + QStringList{""} +
                          cells.mid(3, 3) + QStringList{""};
        row.replaceInStrings(QStringLiteral("."), QStringLiteral(","));
        rows << row;
    }
    const DecimalSeparators separators{QStringLiteral(","), QStringLiteral(",")};
    const TestTable table = TestTable::FromCells(rows, separators);
    const RunIdentity identity{serial, QStringLiteral("Ana"), QStringLiteral("psu5v.Gng"), true};
    ResultStoreSettings store;
    store.Station = QStringLiteral("bench-9");
    ResultRecorder recorder(store, rig.dir.path(), rig.dir.path());
    TestSequencer sequencer(rig.link, activity, recorder, separators, store);
    ShownView view;
    sequencer.setView(&view);
    QStringList told;
    connect(&sequencer, &TestSequencer::runFinished, this, [&](bool passed, bool recorded, const QString&) {
        told << QStringLiteral("run %1 %2").arg(passed ? "Pass" : "Fail", recorded ? "recorded" : "lost");
    });
    connect(&sequencer, &TestSequencer::stepFinished, this, [&](bool passed, bool recorded) {
        told << QStringLiteral("step %1 %2").arg(passed ? "Pass" : "Fail", recorded ? "recorded" : "lost");
    });

    rig.sim.clearReceived();
    const QString database = QStringLiteral("ZeVO");
    const TestRefusal refusal = run ? sequencer.StartRun(table, identity, database)
                                    : sequencer.StartStep(table, 2, identity, database);
    QVERIFY(SimProcess::pumpUntil([&] { return activity.IsIdle(); }, 20000));
    QCOMPARE(view.shown, shown);
    QCOMPARE(told, finished);
    if (serial.trimmed().isEmpty()) {
        // Refused before anything was touched: no set point went out, no file was made.
        QCOMPARE(refusal, TestRefusal::SerialMissing);
        QVERIFY(rig.sim.received().filter(QStringLiteral("VOLT ")).isEmpty());
        QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("DB"))));
        return;
    }
    QCOMPARE(refusal, TestRefusal::None);
    QVector<QStringList> expected;
    for (const QString& verdict : verdicts)
        expected << QStringList{"SN-77", "Ana", "bench-9", "psu5v.Gng", TestTableDigest(rows, separators),
                                verdict};
    QCOMPARE(unitColumns(rig.dir.path()), expected);
    // What was recorded is what the sequencer hands on (to a station's files, say).
    QCOMPARE(sequencer.lastRecords().size(), verdicts.size());
    QCOMPARE(table.digest(), TestTableDigest(rows, separators));
}

void TestTestSequencer::stopRecordsNothing() {
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QVERIFY(rig.waitWorking());
    fillRows(rig, {VerdictRows[0], VerdictRows[1], VerdictRows[2], VerdictRows[3]});
    TestSequencer& sequencer = rig.page().sequencer();
    rig.run().ButtonTestRun->click();
    // Step 3 is set once step 2 was judged.
    QVERIFY(SimProcess::pumpUntil([&] { return !sequencer.table().verdict(2).isEmpty(); }, 10000));
    QVERIFY(rig.run().ButtonTestStop->isEnabled());
    rig.run().ButtonTestStop->click();
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(!sequencer.tickPending());
    QCOMPARE(rig.grid().cellText(2, TestColPass), QStringLiteral("Pass"));
    QCOMPARE(rig.grid().cellText(3, TestColPass), QString());
    QTest::qWait(800);
    QCOMPARE(rig.grid().cellText(3, TestColPass), QString());
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("DB/ZeVO.mdb"))));
    QVERIFY(rig.boxes.isEmpty());
    QVERIFY(rig.run().PanelButtonTestRun->isVisible());
    QVERIFY(rig.run().ButtonTestStep->isEnabled());
}

void TestTestSequencer::silentSupplyFailsWithoutAValue() {
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QVERIFY(rig.waitWorking());
    // Steps 2 and 3 would pass on any of the values measured so far.
    const QStringList step2{"4.9500", "1.0000", "V", "5.1000", "3.9000", "0.100"};
    const QStringList step3{"4.0000", "1.0000", "V", "5.1000", "3.9000", "0.100"};
    fillRows(rig, {VerdictRows[1], step2, step3});
    // The supply stops answering once step 2 is set (whether its first measurement still came
    // depends on the moment): no value from before a step may stand in for its own.
    rig.sim.whenReceived(QStringLiteral("VOLT 4.9500;CURR 1.0000"),
                         [&rig] { rig.sim.control(QStringLiteral("silent 1")); });
    rig.run().ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    QCOMPARE(rig.grid().rowTexts(1).mid(4), (QStringList{"5.0000", "5.0000", "4.0000", "0.100", "Pass"}));
    const QStringList step2Result = rig.grid().rowTexts(2).mid(4);
    QVERIFY2(step2Result == (QStringList{"4.9500", "5.1000", "3.9000", "0.100", "Pass"}) ||
                 step2Result == (QStringList{"", "5.1000", "3.9000", "0.100", "Fail"}),
             qPrintable(step2Result.join(QLatin1Char('|'))));
    QCOMPARE(rig.grid().cellText(3, TestColActual), QString());
    QCOMPARE(rig.grid().cellText(3, TestColPass), QStringLiteral("Fail"));
    QTRY_COMPARE(rig.boxes, QStringList{"Fail the test!"});
    const QVector<QStringList> records = rig.records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[2][4], QString());
    QCOMPARE(records[2][8], QStringLiteral("Fail"));
}

void TestTestSequencer::oneActivityAtATime() {
    TestRig rig;
    QVERIFY(rig.ready);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"TestPage", "ButtonVoltageRun", "ButtonProgramRun"}));
    QVERIFY(rig.waitWorking());
    QS_FIND(QPushButton, sweepRun, rig.form.get(), "ButtonVoltageRun");
    QS_FIND(QPushButton, listRun, rig.form.get(), "ButtonProgramRun");
    QS_FIND(QPushButton, listStop, rig.form.get(), "ButtonProgramStop");
    fillRows(rig, {VerdictRows[0], VerdictRows[1]});
    TestRunPanel& r = rig.run();

    // A test run holds the supply: nothing else starts, and the test's own controls wait.
    r.ButtonTestRun->click();
    QCOMPARE(rig.form->activity().Current(), &TestRunActivity);
    for (QWidget* control :
         QList<QWidget*>{sweepRun, listRun, r.ButtonTestStep, r.ButtonTestClearRealValue,
                         r.ButtonTestOpenTestTable, r.ButtonTestSaveTestTable, r.EditTestDBName})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(r.ButtonTestStop->isEnabled());
    listRun->click();
    QCOMPARE(rig.form->activity().Current(), &TestRunActivity);
    QVERIFY(runFinished(rig));

    // And the other way round: while a LIST run plays, neither Step nor Run starts.
    rig.form->SetPageControlShow(1);
    listRun->click();
    QCOMPARE(rig.form->activity().Current(), &ListRunActivity);
    QVERIFY(!r.ButtonTestStep->isEnabled());
    QVERIFY(!r.ButtonTestRun->isEnabled());
    TestPage& page = rig.page();
    QCOMPARE(page.sequencer().StartStep(page.table(), 1, page.runIdentity(), page.databaseName()),
             TestRefusal::Busy);
    QCOMPARE(page.sequencer().StartRun(page.table(), page.runIdentity(), page.databaseName()),
             TestRefusal::Busy);
    QCOMPARE(rig.form->activity().Current(), &ListRunActivity);
    listStop->click();
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(r.ButtonTestStep->isEnabled());
    QVERIFY(r.ButtonTestRun->isEnabled());
}

void TestTestSequencer::recordingFailuresLoseNothing() {
    TestRig rig;
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QVERIFY(rig.waitWorking());
    fillRows(rig, {VerdictRows[0], VerdictRows[4]});
    const QString failed = QStringLiteral("File error, save failed!");
    const QString templatePath = rig.dir.filePath(QStringLiteral("sysdb.dll"));
    const QString dbFolder = rig.dir.filePath(QStringLiteral("DB"));
    TestRunPanel& r = rig.run();
    auto stepOnRow1 = [&] {
        rig.grid().clearSelection();
        rig.page().ButtonTestClearRealValueClick();
        rig.grid().setCurrentStep(1);
        r.ButtonTestStep->click();
        return runFinished(rig);
    };

    // No template and no database yet: told, the result stays, the selection stays.
    QVERIFY(QFile::rename(templatePath, templatePath + QStringLiteral(".away")));
    QVERIFY(stepOnRow1());
    QTRY_COMPARE(rig.boxes, QStringList{failed});
    QCOMPARE(rig.grid().rowTexts(1).mid(4), (QStringList{"4.9500", "4.9000", "5.0000", "0.100", "Pass"}));
    QCOMPARE(rig.grid().currentStep(), 1);
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("DB/ZeVO.mdb"))));
    QVERIFY(QFile::rename(templatePath + QStringLiteral(".away"), templatePath));

    // A name that would leave the DB folder is refused.
    r.EditTestDBName->setText(QStringLiteral("../outside"));
    QVERIFY(stepOnRow1());
    QTRY_COMPARE(rig.boxes.size(), 2);
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("outside.mdb"))));
    r.EditTestDBName->setText(QStringLiteral("ZeVO"));

    // A plain file where the DB folder belongs: a run is told, without a verdict, and keeps its results.
    QDir(dbFolder).removeRecursively();
    {
        QFile blocker(dbFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    r.ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    QTRY_COMPARE(rig.boxes.size(), 3);
    QCOMPARE(rig.boxes.last(), failed);
    QCOMPARE(rig.grid().cellText(2, TestColPass), QStringLiteral("Fail"));
    QVERIFY(QFile::remove(dbFolder));

    // The database held by another program: nothing of the run is written, and it is told.
    QVERIFY(stepOnRow1());
    QCOMPARE(rig.records().size(), 1);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(rig.dir.filePath(QStringLiteral("DB/ZeVO.mdb")));
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        const int boxesBefore = rig.boxes.size();
        r.ButtonTestRun->click();
        QVERIFY(runFinished(rig));
        QTRY_COMPARE(rig.boxes.size(), boxesBefore + 1);
        QCOMPARE(rig.boxes.last(), failed);
        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(rig.records().size(), 1);

    // The page works on: the next run is recorded whole.
    r.ButtonTestRun->click();
    QVERIFY(runFinished(rig));
    QTRY_COMPARE(rig.boxes.last(), QStringLiteral("Fail the test!"));
    QCOMPARE(rig.records().size(), 3);
}

QTEST_MAIN(TestTestSequencer)
#include "tst_testsequencer.moc"
