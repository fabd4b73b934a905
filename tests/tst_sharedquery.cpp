// The query and report window on the shared result store, against a real PostgreSQL server (the
// test runs under pg_virtualenv, which sets PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE):
// the names, the date range, the station column, deleting, the report and exports, and a server
// that cannot be reached.
#include "autotest/QueryAutoTestForm.h"
#include "autotest/RecordReport.h"
#include "link/CommLink.h"
#include "pgtesting.h"
#include "querywindowrig.h"
#include "results/SharedResultStore.h"
#include "testrig.h"
#include "widgets/BandedGrid.h"
#include "ziptesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimeEdit>
#include <QtTest>

using namespace qs;

namespace {

// A run of `steps` steps at `when`; step n sets n volts.
StoredRun run(const QString& station, const QString& name, const QString& when, int steps,
              const QString& serial = QString()) {
    // Each step n writes "n.0000" into the two volt fields. For example, 3 steps give records at
    // 1.0000, 2.0000 and 3.0000 volts, all at `when` and all with the same `serial`, under a new
    // run id.
    StoredRun stored{NewRunId(), station, name, {}};
    for (int step = 1; step <= steps; ++step) {
        const QString volts = QStringLiteral("%1.0000").arg(step);
        stored.records << TestRecord{
            when,    volts, QStringLiteral("1.0000"), QStringLiteral("V"), volts, "9.0000", "0.0000",
            "0.500", "Pass"};
        stored.records.last().SerialNo = serial;
    }
    return stored;
}

// Two names, two stations; LineA has runs on both edges of today and just outside them.
struct SharedQueryRig : QueryWindowRig {
    // Writes 1+2+3+1+1+2 = 10 records: 8 of LineA and 2 of beta. Six LineA records fall inside
    // today, at 00:00:00, 12:00:00 and 23:59:59. One lies a second before today and one at the
    // first second of tomorrow. Stops at the first run the store refuses.
    bool seed() {
        SharedResultStore store(sharedStoreSettings());
        for (const StoredRun& stored : {run("station-1", "LineA", at(-1, "23:59:59"), 1),
                                        run("station-1", "LineA", at(0, "00:00:00"), 2),
                                        run("station-2", "LineA", at(0, "12:00:00"), 3),
                                        run("station-2", "LineA", at(0, "23:59:59"), 1),
                                        run("station-1", "LineA", at(1, "00:00:00"), 1),
                                        run("station-2", "beta", at(0, "08:00:00"), 2)})
            if (!store.RecordRun(stored))
                return false;
        return true;
    }
    // A window as the test page opens it on the shared store, once it has listed the names.
    std::unique_ptr<QueryAutoTestForm> open(const ResultStoreSettings& settings = sharedStoreSettings(),
                                            UiLanguage language = EnglishLanguage) {
        // The window reads through `MakeResultSource`, which is given the settings and the rig's
        // folder. Passing other settings is how a test points it at a server that cannot be
        // reached.
        return shown(std::make_unique<QueryAutoTestForm>(nullptr, MakeResultSource(settings, dir.path()),
                                                         comm, language),
                     10000);
    }
    // The query runs only on the button's click, so picking a name alone lists nothing new.
    static void choose(QueryAutoTestForm& form, const QString& name) {
        form.bsComboBoxFile->setCurrentText(name);
        form.ButtonQuery->click();
    }
};

} // namespace

class TestSharedQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void namesAndStations();
    void rangeIsInclusive_data();
    void rangeIsInclusive();
    void deleteListedRecords();
    void deleteName();
    void reportAndExports();
    void filterBySerialNo();
    void serverProblemsAreTold_data();
    void serverProblemsAreTold();
    void testPageOpensTheSharedStore();
};

void TestSharedQuery::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        QFAIL("no PostgreSQL server: run this test under pg_virtualenv (ctest does)");
    // The shared store needs Qt's PostgreSQL driver, so its absence is reported once here and not
    // as failed queries.
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
}

void TestSharedQuery::init() {
    // Dropping the table prints no rows, so any output here would be an error text.
    QCOMPARE(psqlRows(QStringLiteral("DROP TABLE IF EXISTS qs500_results")), QStringList());
}

void TestSharedQuery::namesAndStations() {
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    auto form = rig.open();
    QCOMPARE(form->bsComboBoxFile->count(), 2);
    // "beta" comes before "LineA", which plain byte order would reverse, since 'L' sorts before
    // 'b'. On opening, the window already lists the first name, so beta's two 08:00 records are
    // shown.
    QCOMPARE(form->bsComboBoxFile->itemText(0), QStringLiteral("beta"));
    QCOMPARE(form->bsComboBoxFile->itemText(1), QStringLiteral("LineA"));
    QCOMPARE(SharedQueryRig::column(*form, 1), (QStringList{at(0, "08:00:00"), at(0, "08:00:00")}));

    SharedQueryRig::choose(*form, QStringLiteral("LineA"));
    QCOMPARE(SharedQueryRig::column(*form, QueryAutoTestForm::StationColumn),
             (QStringList{"station-2", "station-2", "station-2", "station-2", "station-1", "station-1"}));
    // This row is a step of the three-step 12:00 run, the one at 2 volts, followed by the fixed
    // fields that `run` writes.
    QCOMPARE(form->AdvStringGrid1->rowTexts(3).mid(0, 10),
             (QStringList{"3", at(0, "12:00:00"), "2.0000", "1.0000", "V", "2.0000", "9.0000", "0.0000",
                          "0.500", "Pass"}));
    QVERIFY(form->AdvStringGrid1->isColumnHidden(QueryAutoTestForm::KeyColumn));
    QVERIFY(!form->AdvStringGrid1->isColumnHidden(QueryAutoTestForm::StationColumn));
    auto header = [&form] {
        return form->AdvStringGrid1->horizontalHeaderItem(QueryAutoTestForm::StationColumn)->text();
    };
    QCOMPARE(header(), QStringLiteral("Station"));
    // Changing the language relabels the existing header in place, without a new query.
    form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(header(), QStringLiteral("工位"));
    QVERIFY(rig.boxes.isEmpty());
}

void TestSharedQuery::rangeIsInclusive_data() {
    QTest::addColumn<int>("beginDay");
    QTest::addColumn<QTime>("beginTime");
    QTest::addColumn<int>("endDay");
    QTest::addColumn<QTime>("endTime");
    QTest::addColumn<QStringList>("listed");
    const QString midday = at(0, "12:00:00");
    // Both edges are included: 00:00:00 and 23:59:59 today are listed, while the records a second
    // outside the day are not.
    QTest::newRow("the whole day, both edges")
        << 0 << QTime(0, 0) << 0 << QTime(23, 59, 59)
        << QStringList{at(0, "23:59:59"), midday, midday, midday, at(0, "00:00:00"), at(0, "00:00:00")};
    // A range of one second, 12:00 to 12:00, still lists the three records stamped in that second.
    QTest::newRow("one second") << 0 << QTime(12, 0) << 0 << QTime(12, 0)
                                << QStringList{midday, midday, midday};
    QTest::newRow("a second inside each edge")
        << 0 << QTime(0, 0, 1) << 0 << QTime(23, 59, 58) << QStringList{midday, midday, midday};
    QTest::newRow("over midnight") << -1 << QTime(23, 59, 59) << 0 << QTime(0, 0)
                                   << QStringList{at(0, "00:00:00"), at(0, "00:00:00"), at(-1, "23:59:59")};
    // When the begin is after the end, nothing is listed, and the column holds only the grid's
    // single empty entry.
    QTest::newRow("begin after end") << 1 << QTime(0, 0) << 0 << QTime(23, 59, 59) << QStringList{QString()};
}

void TestSharedQuery::rangeIsInclusive() {
    QFETCH(int, beginDay);
    QFETCH(QTime, beginTime);
    QFETCH(int, endDay);
    QFETCH(QTime, endTime);
    QFETCH(QStringList, listed);
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    auto form = rig.open();
    // Day offsets are counted from today, matching the offsets the seed gave to `at`.
    form->bsSkinDateEdit1->setDate(QDate::currentDate().addDays(beginDay));
    form->bsSkinTimeEdit1->setTime(beginTime);
    form->bsSkinDateEdit2->setDate(QDate::currentDate().addDays(endDay));
    form->bsSkinTimeEdit2->setTime(endTime);
    SharedQueryRig::choose(*form, QStringLiteral("LineA"));
    QCOMPARE(SharedQueryRig::column(*form, 1), listed);
}

void TestSharedQuery::deleteListedRecords() {
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    const QStringList before = psqlRows(QStringLiteral("SELECT id FROM qs500_results ORDER BY id"));
    QCOMPARE(before.size(), 10);
    auto form = rig.open();
    // A begin at 12:00 with the default end lists four records: three at 12:00 and one at
    // 23:59:59.
    form->bsSkinTimeEdit1->setTime(QTime(12, 0));
    SharedQueryRig::choose(*form, QStringLiteral("LineA"));
    const QStringList listed = SharedQueryRig::column(*form, QueryAutoTestForm::KeyColumn);
    QCOMPARE(listed.size(), 4);

    // Answering No must leave every id in place. Only Yes deletes, and then it deletes exactly the
    // listed keys, while the other six ids stay.
    rig.answer = QMessageBox::No;
    form->ButtonDelete->click();
    QCOMPARE(psqlRows(QStringLiteral("SELECT id FROM qs500_results ORDER BY id")), before);

    rig.answer = QMessageBox::Yes;
    form->ButtonDelete->click();
    QStringList left = before;
    for (const QString& key : listed)
        left.removeOne(key);
    QCOMPARE(psqlRows(QStringLiteral("SELECT id FROM qs500_results ORDER BY id")), left);
    QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
    // Both confirmation boxes are recorded, including the one answered No.
    QCOMPARE(rig.boxes.size(), 2);
    QVERIFY(rig.boxes[1].startsWith(QLatin1String("The deleted Autotest data cannot be recovered.")));
}

void TestSharedQuery::deleteName() {
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    auto form = rig.open();
    SharedQueryRig::choose(*form, QStringLiteral("LineA"));
    rig.answer = QMessageBox::No;
    // No keeps all 8 LineA records. Yes then removes all of them, including yesterday's,
    // tomorrow's and both stations', even though only today's were listed.
    form->ButtonDeleteFile->click();
    QCOMPARE(psqlRows(QStringLiteral("SELECT count(*) FROM qs500_results WHERE test_db_name = 'LineA'")),
             QStringList{"8"});
    rig.answer = QMessageBox::Yes;
    form->ButtonDeleteFile->click();
    QVERIFY(rig.boxes.last().startsWith(QLatin1String("The deleted autotest files cannot be recovered.")));
    // Every record of the name, from every day and station; the other name stays.
    QCOMPARE(psqlRows(QStringLiteral("SELECT test_db_name, count(*) FROM qs500_results GROUP BY 1")),
             QStringList{"beta|2"});
    // Retried while events run, since the name list may be refilled only after the delete returns.
    QTRY_COMPARE(form->bsComboBoxFile->count(), 1);
    QCOMPARE(form->bsComboBoxFile->currentText(), QStringLiteral("beta"));
    QCOMPARE(rig.boxes.size(), 2);
}

void TestSharedQuery::reportAndExports() {
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    SharedResultStore store(sharedStoreSettings());
    // A station-1 run in the same second as station-2's 12:00 run, which brings today's LineA
    // records to seven.
    QVERIFY(store.RecordRun(run("station-1", "LineA", at(0, "12:00:00"), 1)));
    // The export folder goes under this test's own temporary folder.
    qputenv("TMPDIR", QFile::encodeName(rig.dir.path()));
    auto form = rig.open();
    SharedQueryRig::choose(*form, QStringLiteral("LineA"));

    // Runs of two stations in the same second stay apart in the report, each naming its station.
    const ReportTable table = BuildReportTable(form->records());
    // Four runs give four header rows before the seven records. Only header rows start their
    // second cell with the station. This keeps the two 12:00 runs apart, because they differ only
    // in station.
    QCOMPARE(table.runHeader.count(true), 4);
    QCOMPARE(table.rows.size(), 4 + 7);
    for (int row = 0; row < table.rows.size(); ++row)
        QCOMPARE(table.rows[row][1].startsWith(QLatin1String("Station station-")),
                 bool(table.runHeader[row]));

    form->ButtonSaveToXLS->click();
    form->ButtonSaveToDOC->click();
    qunsetenv("TMPDIR");
    // One opened file for each export, and no error box.
    QCOMPARE(rig.opened.size(), 2);
    QVERIFY(rig.boxes.isEmpty());
    const QString strings = QString::fromUtf8(zipMember(rig.opened[0], "xl/sharedStrings.xml"));
    for (const char* text : {"Station", "station-1", "station-2", "Voltage Setting"})
        QVERIFY2(strings.contains(QLatin1String(text)), text);
    const QString sheet = QString::fromUtf8(zipMember(rig.opened[0], "xl/worksheets/sheet1.xml"));
    // The header, seven records; ten columns and the unit's six (the station the fourth of them,
    // empty cells left out), the key stays out.
    QVERIFY(sheet.contains(QLatin1String("\"M8\"")));
    // P is the sixteenth column letter, for ten columns plus six. Row 8 is the header plus seven
    // records.
    QVERIFY(sheet.contains(QLatin1String("\"P1\"")));
    QVERIFY(!sheet.contains(QLatin1String("\"Q1\"")));
    QVERIFY(!sheet.contains(QLatin1String("\"A9\"")));
    const QString document = QString::fromUtf8(zipMember(rig.opened[1], "word/document.xml"));
    // The document's table has the same sixteen columns as the sheet.
    QCOMPARE(document.count(QLatin1String("<w:gridCol ")), 16);
    QVERIFY(document.contains(QLatin1String("station-1")));
}

// The server's records are filtered like a file's.
void TestSharedQuery::filterBySerialNo() {
    SharedResultStore store(sharedStoreSettings());
    // Three runs of one name, two stations and differently cased serials, four records in all.
    for (const StoredRun& stored : {run("station-1", "LineC", at(0, "09:00:00"), 2, "AB-1"),
                                    run("station-2", "LineC", at(0, "10:00:00"), 1, "CD-3"),
                                    run("station-1", "LineC", at(0, "11:00:00"), 1, "xab-2")})
        QVERIFY2(store.RecordRun(stored), qPrintable(store.lastError()));
    SharedQueryRig rig;
    auto form = rig.open();
    SharedQueryRig::choose(*form, QStringLiteral("LineC"));
    QCOMPARE(form->records().size(), 4);
    // "aB" matches "AB-1" and "xab-2" whatever the case, but not "CD-3". That leaves three of the
    // four records, newest first.
    QTest::keyClicks(form->EditQuerySerialNo, QStringLiteral("aB"));
    QCOMPARE(SharedQueryRig::column(*form, QueryAutoTestForm::SerialNoColumn),
             (QStringList{"xab-2", "AB-1", "AB-1"}));
    QCOMPARE(SharedQueryRig::column(*form, QueryAutoTestForm::StationColumn),
             (QStringList{"station-1", "station-1", "station-1"}));
    // `records()` shrinks with the filter, so whatever reads the records gets only what is listed.
    QCOMPARE(form->records().size(), 3);
    QVERIFY(rig.boxes.isEmpty());
}

void TestSharedQuery::serverProblemsAreTold_data() {
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("nobody listening")
        << false << int(EnglishLanguage)
        << QStringList{"The database names could not be read from the result server.", "cannot be reached"};
    QTest::newRow("nobody listening, Chinese")
        << false << int(ChineseLanguage) << QStringList{"无法从结果数据库服务器读取数据库名称。", "无法连接"};
    QTest::newRow("table changed under the window")
        << true << int(EnglishLanguage)
        << QStringList{"The records of LineA could not be read from the result server.", "reported an error"};
}

void TestSharedQuery::serverProblemsAreTold() {
    QFETCH(bool, reachable);
    QFETCH(int, language);
    QFETCH(QStringList, told);
    SharedQueryRig rig;
    QVERIFY(rig.seed());
    ResultStoreSettings settings = sharedStoreSettings();
    if (!reachable) {
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = 1; // nothing listens there
    }
    // The comm link is online while the error is shown, and it must not be left suppressing plot
    // gaps afterwards.
    rig.comm.SetCommOnline(true);
    auto form = rig.open(settings, UiLanguage(language));
    if (reachable) {
        SharedQueryRig::choose(*form, QStringLiteral("LineA"));
        QCOMPARE(form->AdvStringGrid1->rowCount(), 6);
        // Renaming the station column makes the next query fail on a table the window had already
        // read.
        QCOMPARE(psqlRows(QStringLiteral("ALTER TABLE qs500_results RENAME COLUMN station TO bench")),
                 QStringList());
        form->ButtonQuery->click();
        // Nothing of the failed read is listed, and nothing listed before stays to be deleted.
        QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
        QVERIFY(form->records().isEmpty());
        const QString count = QStringLiteral("SELECT count(*) FROM qs500_results");
        const QStringList before = psqlRows(count);
        form->ButtonDelete->click();
        // The confirmation box is taken off, so the count below sees only the error box.
        QVERIFY(rig.boxes.takeLast().startsWith(QLatin1String("The deleted Autotest data")));
        QCOMPARE(psqlRows(count), before);
    } else {
        // Unreachable: no names are listed at all.
        QCOMPARE(form->bsComboBoxFile->count(), 0);
    }
    QCOMPARE(rig.boxes.size(), 1);
    for (const QString& text : told)
        QVERIFY2(rig.boxes[0].contains(text), qPrintable(rig.boxes[0]));
    QVERIFY(!rig.comm.SuppressPlotGap());
}

void TestSharedQuery::testPageOpensTheSharedStore() {
    SharedResultStore store(sharedStoreSettings());
    // The run is written before the main window opens, so the name already exists when the report
    // window lists the names.
    QVERIFY(store.RecordRun(run("station-1", "ZeVO", at(0, "10:00:00"), 2)));
    FormRig rig(
        EnglishLanguage, {}, FormRig::NoSupply, [](IniFile& ini) { sharedStoreSettings().Write(ini); },
        TestRig::TestPageIndex);
    QVERIFY(rig.ready);
    auto* page = rig.form->findChild<TestPage*>(QStringLiteral("TestPage"));
    QVERIFY(page);
    QStringList stations;
    // Queued before the click, so it runs inside the modal loop of the report window that the
    // click opens. It waits up to 10000 for `Timer1` to stop, reads the stations and closes the
    // window. If no such window is open, `stations` stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<QueryAutoTestForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        SimProcess::pumpUntil([form] { return !form->Timer1->isActive(); }, 10000);
        stations = SharedQueryRig::column(*form, QueryAutoTestForm::StationColumn);
        form->close();
    });
    page->runPanel().ButtonTestReportManage->click();
    // Two station-1 records, so the test page opened the shared store named in the ini file.
    QCOMPARE(stations, (QStringList{"station-1", "station-1"}));
}

QTEST_MAIN(TestSharedQuery)
#include "tst_sharedquery.moc"
