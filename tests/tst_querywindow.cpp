// The query and report window on real result databases: the file list, the date and time range,
// deleting records and files, unreadable files, the report and the two exports, and the test
// page's button that opens it.
#include "autotest/QueryAutoTestForm.h"
#include "autotest/RecordReport.h"
#include "link/CommLink.h"
#include "querywindowrig.h"
#include "results/ResultDatabase.h"
#include "results/RunExport.h"
#include "testrig.h"
#include "testwidgets.h"
#include "widgets/BandedGrid.h"
#include "ziptesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeEdit>
#include <QXmlStreamReader>
#include <QtTest>

using namespace qs;

namespace {

// Builds one step record in which the set voltage and the measured value both equal `step`,
// written with four decimals, so step 3 gives "3.0000" for both. The limits are always 0 and 9, so
// any step from 0 to 9 measures inside its window. Only `verdict` changes the outcome; the unit
// fields stay empty.
TestRecord record(const QString& dateTime, int step, const QString& verdict = QStringLiteral("Pass")) {
    TestRecord r;
    r.DateTimeStr = dateTime;
    r.SetVoltage = QStringLiteral("%1.0000").arg(step);
    r.SetCurrent = QStringLiteral("1.0000");
    r.TestOption = QStringLiteral("V");
    r.RealValue = QStringLiteral("%1.0000").arg(step);
    r.MaxValue = QStringLiteral("9.0000");
    r.MinValue = QStringLiteral("0.0000");
    r.Delay = QStringLiteral("0.500");
    r.Pass = verdict;
    return r;
}

// A record of the unit `serial` (empty: a record from before the unit was kept).
TestRecord unitRecord(const QString& dateTime, int step, const QString& serial,
                      const QString& verdict = "Pass") {
    // Starts from record() and fills the six unit fields only for a non-empty serial. The tests
    // therefore mix in records that have no unit columns at all. Each digest is 64 copies of '7'
    // unless the caller overwrites it.
    TestRecord r = record(dateTime, step, verdict);
    if (!serial.isEmpty()) {
        r.SerialNo = serial;
        r.Operator = QStringLiteral("Ana");
        r.Station = QStringLiteral("bench-2");
        r.SchemeName = QStringLiteral("psu5v.Gng");
        r.TableDigest = QString(64, QLatin1Char('7'));
        r.RunVerdict = QStringLiteral("Pass");
    }
    return r;
}

// The summary a standard parser gives of an export: per run its name or serial, verdict, time and
// per step what it says; run by Debian's Python on the file.
const char* PythonSummary = R"(
import json, sys, xml.etree.ElementTree as ET
path, kind = sys.argv[1], sys.argv[2]
if kind == "json":
    out = [[r["serial"], r["verdict"], r["startedUtc"],
            [[s["step"], None if s["measured"] is None else float(s["measured"]), s["unit"], s["verdict"]]
             for s in r["steps"]]] for r in json.load(open(path))]
else:
    out = [[t.get("name"), int(t.get("tests")), int(t.get("failures")), t.get("timestamp"),
            [[c.get("name"), c.find("failure").get("message") if c.find("failure") is not None else None]
             for c in t.findall("testcase")]] for t in ET.parse(path).getroot().findall("testsuite")]
print(json.dumps(out))
)";

// Runs the embedded script with `path` and `kind` as its argv[1] and argv[2]. Its stdout is parsed
// as a JSON array, which the tests compare with what they expect.
QJsonArray pythonSummary(const QString& path, const QString& kind) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QLatin1String(PythonSummary), path, kind});
    // On a timeout or a non-zero exit, the only visible trace is the warning with Python's stderr.
    // Stdout then usually holds no JSON, so the empty array returned makes the caller's QCOMPARE
    // fail rather than pass by accident.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        qWarning() << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Reads "yyyy-MM-dd hh:mm:ss" as local time and gives it in UTC ISO form, matching the exports'
// UTC start field. For example, in a zone two hours ahead of UTC, "… 10:00:00" becomes
// "…T08:00:00Z".
QString utcText(const QString& localText) {
    return QDateTime::fromString(localText, QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toUTC()
        .toString(Qt::ISODate);
}

// A program folder with a template and result databases in DB/.
struct QueryRig : QueryWindowRig {
    // The template file has to exist before add() can create result databases from it.
    QueryRig() { ResultDatabase::CreateTemplate(dir.filePath(QStringLiteral("sysdb.dll"))); }

    // A fresh ResultDatabase per call holds no connection across calls, so the window under test
    // meets no open handle from the rig. The && skips the append when the database does not open.
    // An empty `records` still leaves a valid file with its table.
    bool add(const QString& name, const QVector<TestRecord>& records) {
        ResultDatabase db(dir.path());
        return db.OpenResultDatabase(name) && db.AppendTestRecords(records);
    }
    // Counts the file's rows independently of the window: it reopens the database and counts what
    // SelectRecords returns for "0" and "9". The tests read this as the whole file, as in
    // deleteRecords, where 25 appended records give 25.
    int count(const QString& name) {
        ResultDatabase db(dir.path());
        QVector<QStringList> all;
        db.OpenListedDatabase(name + QStringLiteral(".mdb"));
        db.SelectRecords(QStringLiteral("0"), QStringLiteral("9"), &all);
        return all.size();
    }
    // A window as the test page opens it, once it has listed the files.
    std::unique_ptr<QueryAutoTestForm> open(UiLanguage language = EnglishLanguage) {
        // Hands the window the rig's folder and link, so every file dialog, message box and opened
        // file goes through the rig's recording hooks.
        return shown(std::make_unique<QueryAutoTestForm>(nullptr, dir.path(), comm, language), 2000);
    }
};

} // namespace

// Each test builds its own QueryRig in a fresh folder, so no database, TMPDIR setting or answer
// carries over between tests.
class TestQueryWindow : public QObject {
    Q_OBJECT
private slots:
    void freshWindowListsToday();
    void rangeIsInclusiveToTheSecond();
    void choosingAnotherFileQueriesIt();
    void deleteRecords();
    void deleteTable();
    void enterNeverDeletes_data();
    void enterNeverDeletes();
    void unreadableFileLeavesNothingStale_data();
    void unreadableFileLeavesNothingStale();
    void reportPrintsToPdf();
    void exports_data();
    void exports();
    void digestShowsItsFirstDigits();
    void filterBySerialNo_data();
    void filterBySerialNo();
    void filterByDigest();
    void exportRuns_data();
    void exportRuns();
    void testPageOpensIt();
    void exportsNameEachItemsUnit();
};

void TestQueryWindow::freshWindowListsToday() {
    QueryRig rig;
    // Only the six records stamped within the window's starting range (midnight to 23:59:59 of the
    // same day) are listed. The ones a second before and after that range stay out, which proves
    // both ends of the default range.
    QVERIFY(
        rig.add(QStringLiteral("alpha"), {record(at(-1, "23:59:59"), 1), record(at(0, "00:00:00"), 1),
                                          record(at(0, "00:00:00"), 2), record(at(0, "12:00:00"), 1),
                                          record(at(0, "12:00:00"), 2), record(at(0, "12:00:00"), 3, "Fail"),
                                          record(at(0, "23:59:59"), 1), record(at(1, "00:00:00"), 1)}));
    QVERIFY(rig.add(QStringLiteral("Zulu"), {record(at(0, "08:00:00"), 7)}));
    auto form = rig.open();
    // "alpha.mdb" comes first although 'Z' sorts before 'a' by byte value, so the file list is not
    // in plain byte order.
    QCOMPARE(form->bsComboBoxFile->count(), 2);
    QCOMPARE(form->bsComboBoxFile->currentText(), QStringLiteral("alpha.mdb"));
    QCOMPARE(form->beginText(), at(0, "00:00:00"));
    QCOMPARE(form->endText(), at(0, "23:59:59"));
    // Newest run first, the steps of a run in the order they were written.
    QCOMPARE(QueryRig::column(*form, 1),
             (QStringList{at(0, "23:59:59"), at(0, "12:00:00"), at(0, "12:00:00"), at(0, "12:00:00"),
                          at(0, "00:00:00"), at(0, "00:00:00")}));
    QCOMPARE(QueryRig::column(*form, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(QueryRig::column(*form, 2),
             (QStringList{"1.0000", "1.0000", "2.0000", "3.0000", "1.0000", "2.0000"}));
    QCOMPARE(form->AdvStringGrid1->rowTexts(4).mid(1, 9),
             (QStringList{at(0, "12:00:00"), "3.0000", "1.0000", "V", "3.0000", "9.0000", "0.0000", "0.500",
                          "Fail"}));
    // The key is there for the deletion, but not shown.
    QVERIFY(form->AdvStringGrid1->isColumnHidden(QueryAutoTestForm::KeyColumn));
    // The eight records were appended with keys 1 to 8 in order. The first and last fall outside
    // the day, so the listing by time gives 7, then 4 to 6, then 2 and 3.
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::KeyColumn),
             (QStringList{"7", "4", "5", "6", "2", "3"}));
    QCOMPARE(form->records().size(), 6);
    QVERIFY(rig.boxes.isEmpty());
}

// Two records one second apart tell whether each bound of the range includes its own second.
void TestQueryWindow::rangeIsInclusiveToTheSecond() {
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), {record(at(0, "12:00:00"), 1), record(at(0, "12:00:01"), 1)}));
    auto form = rig.open();
    QCOMPARE(form->AdvStringGrid1->rowCount(), 2);
    // A begin of 12:00:01 drops the 12:00:00 record and keeps 12:00:01, so the begin bound is
    // inclusive.
    form->bsSkinTimeEdit1->setTime(QTime(12, 0, 1));
    form->ButtonQuery->click();
    QCOMPARE(QueryRig::column(*form, 1), QStringList{at(0, "12:00:01")});
    // Begin and end both at 12:00:00 still list that record, so the end bound is inclusive too.
    form->bsSkinTimeEdit1->setTime(QTime(12, 0, 0));
    form->bsSkinTimeEdit2->setTime(QTime(12, 0, 0));
    form->ButtonQuery->click();
    QCOMPARE(QueryRig::column(*form, 1), QStringList{at(0, "12:00:00")});
    // Begin after end: the header and one empty row.
    form->bsSkinDateEdit1->setDate(QDate::currentDate().addDays(1));
    form->ButtonQuery->click();
    // An empty result still shows one blank row of GridColumns cells under the header, rather than
    // no rows.
    QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
    QCOMPARE(form->AdvStringGrid1->rowTexts(1), QStringList(QueryAutoTestForm::GridColumns, QString()));
    // Nothing listed: nothing to report.
    QVERIFY(form->records().isEmpty());
}

// Moving the file list with the keyboard, without pressing Query, is enough to list the other
// file's records.
void TestQueryWindow::choosingAnotherFileQueriesIt() {
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("a"), {record(at(0, "10:00:00"), 1)}));
    QVERIFY(rig.add(QStringLiteral("b"), {record(at(0, "11:00:00"), 1), record(at(0, "11:00:00"), 2)}));
    auto form = rig.open();
    // File "a" is current first and has one record today; after the Down key, "b" shows its two.
    QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
    form->bsComboBoxFile->setFocus();
    QTest::keyClick(form->bsComboBoxFile, Qt::Key_Down);
    QCOMPARE(form->bsComboBoxFile->currentText(), QStringLiteral("b.mdb"));
    QCOMPARE(QueryRig::column(*form, 1), (QStringList{at(0, "11:00:00"), at(0, "11:00:00")}));
}

void TestQueryWindow::deleteRecords() {
    QueryRig rig;
    QVector<TestRecord> records;
    for (int step = 1; step <= 20; ++step)
        records << record(at(0, "09:30:00"), step);
    for (int step = 1; step <= 5; ++step)
        records << record(at(-2, "09:30:00"), step);
    QVERIFY(rig.add(QStringLiteral("ZeVO"), records));
    auto form = rig.open();
    // Only today's twenty records are listed; the five from two days back are outside the range
    // and must survive the deletion.
    QCOMPARE(form->AdvStringGrid1->rowCount(), 20);

    // Answering No still shows the question but leaves every record in the file.
    rig.answer = QMessageBox::No;
    form->ButtonDelete->click();
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY(rig.boxes[0].startsWith(QLatin1String("The deleted Autotest data cannot be recovered.")));
    QCOMPARE(rig.count(QStringLiteral("ZeVO")), 25);

    rig.answer = QMessageBox::Yes;
    form->ButtonDelete->click();
    // Yes removes exactly the twenty listed records, leaving the five that were not listed.
    QCOMPARE(rig.count(QStringLiteral("ZeVO")), 5);
    // After deleting, the grid is queried again and shows the blank-row form of an empty result.
    QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
    QCOMPARE(form->AdvStringGrid1->cellText(1, 0), QString());
    QCOMPARE(rig.boxes.size(), 2);
}

// Deletes the current file with No and then Yes, and finally deletes the last remaining file.
void TestQueryWindow::deleteTable() {
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("first"), {record(at(0, "10:00:00"), 1)}));
    QVERIFY(rig.add(QStringLiteral("second"), {record(at(0, "11:00:00"), 1), record(at(0, "11:00:00"), 2)}));
    auto form = rig.open();
    rig.answer = QMessageBox::No;
    form->ButtonDeleteFile->click();
    QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("DB/first.mdb"))));
    rig.answer = QMessageBox::Yes;
    form->ButtonDeleteFile->click();
    QVERIFY(rig.boxes.last().startsWith(QLatin1String("The deleted autotest files cannot be recovered.")));
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("DB/first.mdb"))));
    // QTRY_ is used because the list and grid refresh after the click returns rather than within
    // it.
    QTRY_COMPARE(form->bsComboBoxFile->currentText(), QStringLiteral("second.mdb"));
    QCOMPARE(form->bsComboBoxFile->count(), 1);
    QTRY_COMPARE(form->AdvStringGrid1->rowCount(), 2);
    // The last file gone: the list is empty, the grid keeps what it showed.
    form->ButtonDeleteFile->click();
    QTRY_COMPARE(form->bsComboBoxFile->count(), 0);
    // Gives any refresh queued by removing the last file time to run, so the unchanged row count
    // that follows means the grid kept its rows.
    QTest::qWait(200);
    QCOMPARE(form->AdvStringGrid1->rowCount(), 2);
    QCOMPARE(rig.boxes.size(), 3);
}

// Each row pairs a destructive button with the key the rig presses in the question box. Enter
// appears as both Key_Return and Key_Enter.
void TestQueryWindow::enterNeverDeletes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key"); // the answer to the question
    QTest::newRow("Delete Record, Enter") << "ButtonDelete" << int(Qt::Key_Return);
    QTest::newRow("Delete Record, Escape") << "ButtonDelete" << int(Qt::Key_Escape);
    QTest::newRow("Delete Table, Enter") << "ButtonDeleteFile" << int(Qt::Key_Enter);
    QTest::newRow("Delete Table, Escape") << "ButtonDeleteFile" << int(Qt::Key_Escape);
}

void TestQueryWindow::enterNeverDeletes() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), {record(at(0, "10:00:00"), 1), record(at(0, "10:00:00"), 2)}));
    auto form = rig.open();
    QS_FIND(QPushButton, destructive, form.get(), button);
    // The rig answers the next question box by pressing this key instead of choosing a button.
    rig.key = key;
    // Two Enters on the focused button: the window's default queries again.
    destructive->setFocus();
    // A button that merely has focus does not take Return. The window's default button, Query,
    // does, so no question is asked.
    QTest::keyClick(destructive, Qt::Key_Return);
    QTest::keyClick(destructive, Qt::Key_Return);
    QVERIFY(rig.boxes.isEmpty());
    QVERIFY(form->ButtonQuery->isDefault());
    // Clicked, it asks; the key alone answers No.
    destructive->click();
    // The click asks once, and the key press answered it without deleting: the file and both
    // records remain, and the grid still lists two.
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY(QFile::exists(rig.dir.filePath(QStringLiteral("DB/ZeVO.mdb"))));
    QCOMPARE(rig.count(QStringLiteral("ZeVO")), 2);
    QCOMPARE(form->AdvStringGrid1->rowCount(), 2);
}

namespace {

// Whether this process holds `path` open.
bool heldOpen(const QString& path) {
    // Works on Linux only. Each entry in /proc/self/fd is a link to what that descriptor holds, so
    // a match with the canonical path means this process has the file open.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == wanted)
            return true;
    return false;
}

} // namespace

void TestQueryWindow::unreadableFileLeavesNothingStale_data() {
    // Three kinds of damage: bytes that are not a database, a database without its table, and a
    // database whose data pages are overwritten.
    QTest::addColumn<QString>("damage");
    QTest::addRow("not a database") << "text";
    QTest::addRow("no table TestZeVO") << "no table";
    // Its schema reads and it opens; its select fails.
    QTest::addRow("damaged pages") << "pages";
}

// A damaged file must give one message each time it is queried, clear whatever the previous file
// left in the grid and records, release its handle, and be left byte for byte as it was.
void TestQueryWindow::unreadableFileLeavesNothingStale() {
    QFETCH(QString, damage);
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("good"), {record(at(0, "10:00:00"), 1), record(at(0, "10:00:00"), 2)}));
    const QString bad = rig.dir.filePath(QStringLiteral("DB/bad.mdb"));
    if (damage == QLatin1String("text")) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is not a database, just bytes that look like nothing at all");
    } else if (damage == QLatin1String("no table")) {
        // Creates a valid empty result file. The raw connection then renames its table, so the
        // file opens but the expected table is missing.
        QVERIFY(rig.add(QStringLiteral("bad"), {}));
        // The connection name "damage" keeps this connection apart from Qt's default one and from
        // any connection ResultDatabase may hold.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(bad);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE TestZeVO RENAME TO Other")));
        db.close();
    } else {
        QVector<TestRecord> many;
        for (int step = 1; step <= 400; ++step)
            many << record(at(0, "10:00:00"), step);
        QVERIFY(rig.add(QStringLiteral("bad"), many));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // This is SQLite's usual page size. Keeping the first 4096 bytes keeps the header and the
        // schema, so the file opens while its data pages are overwritten with a repeated byte.
        const qint64 pageSize = 4096;
        // The 400 records make the file more than four pages long, so there are data pages to
        // damage.
        QVERIFY(file.size() > 4 * pageSize);
        file.seek(pageSize);
        file.write(QByteArray(file.size() - pageSize, '\x55'));
        file.close();
        ResultDatabase check(rig.dir.path());
        QVector<QStringList> none;
        QVERIFY(check.OpenListedDatabase(QStringLiteral("bad.mdb")));
        // Confirms the intended case before the window sees the file: opening succeeds and only
        // the select fails.
        QVERIFY(!check.SelectRecords(QStringLiteral("0"), QStringLiteral("9"), &none));
    }
    // Runs after `db` has gone out of scope in its own block, so Qt removes a connection that is
    // no longer in use. For the rows that never added one, the call finds nothing to remove.
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    // A snapshot of the damaged bytes, compared at the end to show that nothing the window did
    // wrote to the file.
    const QByteArray badBytes = fileBytes(bad);

    // With the link online, the later check that SuppressPlotGap is false shows the window's work
    // left that flag unset.
    rig.comm.SetCommOnline(true);
    // Sends the export's output under the rig's folder; it is unset again once the buttons have
    // run.
    qputenv("TMPDIR", QFile::encodeName(rig.dir.path()));
    auto form = rig.open();
    // "bad.mdb" sorts before "good.mdb", so the damaged file is the one opened first, and its
    // message is the only box.
    QCOMPARE(form->bsComboBoxFile->currentText(), QStringLiteral("bad.mdb"));
    QCOMPARE(rig.boxes, QStringList{"The database file bad.mdb could not be read."});
    form->bsComboBoxFile->setCurrentIndex(1);
    form->ButtonQuery->click();
    QCOMPARE(form->AdvStringGrid1->rowCount(), 2);
    // The good file stays open while it is current, so the later !heldOpen(bad) is a real check on
    // releasing the bad file's handle.
    QVERIFY(heldOpen(rig.dir.filePath(QStringLiteral("DB/good.mdb"))));

    // Back on the bad file: told again, and none of the good file's rows stay.
    form->bsComboBoxFile->setCurrentIndex(0);
    form->ButtonQuery->click();
    QCOMPARE(rig.boxes.size(), 2);
    QCOMPARE(form->AdvStringGrid1->rowCount(), 1);
    QCOMPARE(form->AdvStringGrid1->rowTexts(1), QStringList(QueryAutoTestForm::GridColumns, QString()));
    QVERIFY(form->records().isEmpty());
    QVERIFY(!heldOpen(bad));
    QVERIFY(!rig.comm.SuppressPlotGap());

    // Nothing to delete, print or preview; the export holds no record.
    form->ButtonDelete->click();
    form->ButtonPrint->click();
    form->ButtonPreview->click();
    form->ButtonSaveToXLS->click();
    qunsetenv("TMPDIR");
    // Only the deletion asks; printing and previewing with nothing listed open no dialog and no
    // box.
    QCOMPARE(rig.boxes.size(), 3); // the deletion's question
    QVERIFY(rig.dialogs.isEmpty());
    QCOMPARE(rig.count(QStringLiteral("good")), 2);
    QCOMPARE(fileBytes(bad), badBytes);
    // The export still runs and opens its workbook, but it holds the headers and none of the good
    // file's rows.
    QCOMPARE(rig.opened.size(), 1);
    const QString strings = QString::fromUtf8(zipMember(rig.opened[0], "xl/sharedStrings.xml"));
    QVERIFY(strings.contains(QLatin1String("Voltage Setting")));
    QVERIFY(!strings.contains(at(0, "10:00:00")));
}

// Six records in two runs of three, at 09:00 and 10:00.
void TestQueryWindow::reportPrintsToPdf() {
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), {record(at(0, "09:00:00"), 1), record(at(0, "09:00:00"), 2),
                                             record(at(0, "09:00:00"), 3), record(at(0, "10:00:00"), 4),
                                             record(at(0, "10:00:00"), 5), record(at(0, "10:00:00"), 6)}));
    auto form = rig.open();
    // Eight rows: one heading row per run and one row per step, with the newer run first. The
    // first run's third step row begins with "3", and the Delay column is left out of the report.
    const ReportTable table = BuildReportTable(form->records());
    QCOMPARE(table.rows.size(), 8);
    QCOMPARE(table.rows[0][0], at(0, "10:00:00"));
    QCOMPARE(table.rows[3][0], QStringLiteral("3"));
    QVERIFY(!table.columns.contains(QStringLiteral("Delay")));

    const QString pdf = rig.dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetUpReportPage(printer);
    QVERIFY(form->PrintReportTo(printer));
    QProcess text;
    // pdftotext, a command-line tool, turns the PDF back into text, so the test checks what was
    // printed and not only that a file was written.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QLatin1String("ZeVO DATA REPORT")), qPrintable(printed));
    QVERIFY(printed.contains(at(0, "09:00:00")));
    QVERIFY(printed.contains(QLatin1String("6.0000")));
    QVERIFY(!printed.contains(QLatin1String("0.500")));

    // The preview's window names the report.
    form->ButtonPreview->click();
    QCOMPARE(rig.dialogs, QStringList{"ZeVO DATA REPORT"});
}

void TestQueryWindow::exports_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("unitHeader");
    QTest::newRow("English") << int(EnglishLanguage) << "AutoTest Record"
                             << "Voltage Setting"
                             << "Serial No.";
    QTest::newRow("Chinese") << int(ChineseLanguage) << "自动测试记录"
                             << "设置电压"
                             << "序列号";
}

// Each language row checks the sheet's name, a column header and the unit header in both generated
// files.
void TestQueryWindow::exports() {
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, header);
    QFETCH(QString, unitHeader);
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), {record(at(0, "09:00:00"), 1), record(at(0, "09:00:00"), 2)}));
    // The export folder goes under this test's own temporary folder.
    qputenv("TMPDIR", QFile::encodeName(rig.dir.path()));
    auto form = rig.open(UiLanguage(language));
    rig.comm.SetCommOnline(true);
    form->ButtonSaveToXLS->click();
    form->ButtonSaveToDOC->click();
    qunsetenv("TMPDIR");
    QVERIFY(!rig.comm.SuppressPlotGap());
    // Both exports open their file through the rig, in the order they were clicked, so index 0 is
    // the workbook and index 1 the document.
    QCOMPARE(rig.opened.size(), 2);
    QVERIFY(rig.boxes.isEmpty());
    const QString xlsx = rig.opened[0];
    const QString docx = rig.opened[1];
    QCOMPARE(QFileInfo(xlsx).fileName(), QStringLiteral("PS_AutoTest.xlsx"));
    QCOMPARE(QFileInfo(docx).fileName(), QStringLiteral("PS_AutoTest.docx"));
    QVERIFY(xlsx.startsWith(rig.dir.path()));

    const QString workbook = QString::fromUtf8(zipMember(xlsx, "xl/workbook.xml"));
    QVERIFY2(workbook.contains(QStringLiteral("name=\"%1\"").arg(title)), qPrintable(workbook));
    const QString strings = QString::fromUtf8(zipMember(xlsx, "xl/sharedStrings.xml"));
    QVERIFY(strings.contains(header));
    QVERIFY(strings.contains(unitHeader));
    QVERIFY(strings.contains(at(0, "09:00:00")));
    const QString sheet = QString::fromUtf8(zipMember(xlsx, "xl/worksheets/sheet1.xml"));
    // Columns 0..9 and the unit's six: the key stays out.
    QVERIFY(sheet.contains(QLatin1String("P1")));
    QVERIFY(!sheet.contains(QLatin1String("Q1")));

    const QString document = QString::fromUtf8(zipMember(docx, "word/document.xml"));
    QVERIFY(document.contains(title));
    QVERIFY(document.contains(header));
    QVERIFY(document.contains(QLatin1String("w:orient=\"landscape\"")));
    // Sixteen grid columns again; the three table rows are the header plus the two records.
    QCOMPARE(document.count(QLatin1String("<w:gridCol ")), 16);
    QCOMPARE(document.count(QLatin1String("<w:tr>")) + document.count(QLatin1String("<w:tr ")), 3);
}

// A digest built from sixteen distinct hex digits repeated four times makes any cut in the column
// visible by width.
void TestQueryWindow::digestShowsItsFirstDigits() {
    QueryRig rig;
    TestRecord r = unitRecord(at(0, "09:00:00"), 1, "SN-1");
    const QString digest = QStringLiteral("0123456789abcdef").repeated(4);
    r.TableDigest = digest;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), {r}));
    qputenv("TMPDIR", QFile::encodeName(rig.dir.path()));
    auto form = rig.open();
    BandedGrid* grid = form->AdvStringGrid1;
    const int column = QueryAutoTestForm::DigestColumn;
    // The column shows its first twelve digits whole, not all 64; the tooltip has them all.
    QCOMPARE(grid->cellText(1, column), digest);
    QCOMPARE(grid->item(0, column)->toolTip(), digest);
    QVERIFY(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(column) <= grid->columnWidth(column));
    // The column is wider than twelve digits and narrower than twenty-four, so it shows the
    // leading digits and then cuts off the rest.
    QVERIFY(grid->columnWidth(column) < grid->fontMetrics().horizontalAdvance(digest.left(24)));
    QVERIFY(grid->columnWidth(column) > grid->fontMetrics().horizontalAdvance(digest.left(12)));
    // The exports keep the whole digest.
    form->ButtonSaveToXLS->click();
    form->ButtonSaveToDOC->click();
    qunsetenv("TMPDIR");
    QCOMPARE(rig.opened.size(), 2);
    QVERIFY(zipMember(rig.opened[0], "xl/sharedStrings.xml").contains(digest.toLatin1()));
    QVERIFY(zipMember(rig.opened[1], "word/document.xml").contains(digest.toLatin1()));
}

// Expected lists follow the grid's order: newest first, then the steps of a run in writing order.
void TestQueryWindow::filterBySerialNo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed"); // serial numbers of the listed records, in order
    // The five records in listing order: the two steps of sn-100b at 11:00, X-7, SN-100A, and the
    // 08:00 record that has no unit.
    const QStringList all{"sn-100b", "sn-100b", "X-7", "SN-100A", ""};
    QTest::newRow("empty: all") << "" << all;
    QTest::newRow("blanks only: all") << "  " << all;
    // The filter matches any part of the serial, ignoring case, so "n-100" catches both units.
    QTest::newRow("part, any case") << "n-100" << QStringList{"sn-100b", "sn-100b", "SN-100A"};
    QTest::newRow("whole, other case") << "SN-100a" << QStringList{"SN-100A"};
    QTest::newRow("no such unit") << "zz" << QStringList{};
}

void TestQueryWindow::filterBySerialNo() {
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QueryRig rig;
    QVERIFY(rig.add(QStringLiteral("ZeVO"),
                    {unitRecord(at(0, "08:00:00"), 1, ""), unitRecord(at(0, "09:00:00"), 1, "SN-100A"),
                     unitRecord(at(0, "10:00:00"), 1, "X-7"), unitRecord(at(0, "11:00:00"), 1, "sn-100b"),
                     unitRecord(at(0, "11:00:00"), 2, "sn-100b")}));
    auto form = rig.open();
    QS_FIND(QLineEdit, filter, form.get(), "EditQuerySerialNo");
    QS_FIND(QLabel, label, form.get(), "LabelQuerySerialNo");
    QCOMPARE(label->text(), QStringLiteral("Serial No."));
    QCOMPARE(filter->accessibleName(), QStringLiteral("Serial No."));
    // The unit's columns follow the old ones.
    QCOMPARE(form->AdvStringGrid1->rowTexts(4).mid(QueryAutoTestForm::SerialNoColumn),
             (QStringList{"SN-100A", "Ana", "bench-2", "psu5v.Gng", QString(64, QLatin1Char('7')), "Pass"}));
    QCOMPARE(form->AdvStringGrid1->horizontalHeaderItem(QueryAutoTestForm::SerialNoColumn)->text(),
             QStringLiteral("Serial No."));

    QTest::keyClicks(filter, text);
    // An empty result shows one blank row, so its serial column reads as a single empty string.
    const QStringList expected = listed.isEmpty() ? QStringList{""} : listed;
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::SerialNoColumn), expected);
    QCOMPARE(form->records().size(), listed.size());
    // A new query keeps the filter; deleting takes only what is listed.
    form->ButtonQuery->click();
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::SerialNoColumn), expected);
    form->ButtonDelete->click();
    // Deleting removes exactly the listed records; with an empty filter that is all five.
    QCOMPARE(rig.count(QStringLiteral("ZeVO")), 5 - listed.size());

    form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(label->text(), QStringLiteral("序列号"));
    QCOMPARE(filter->accessibleName(), QStringLiteral("序列号"));
}

// The digest narrows the listed records together with the serial number; deleting takes only
// what is listed.
void TestQueryWindow::filterByDigest() {
    // SN-1 and SN-3 share one digest, SN-2 has another, and the 11:00 record has none, so it never
    // matches a digest filter.
    QueryRig rig;
    const QString first = QStringLiteral("ab12").repeated(16), second = QStringLiteral("cd34").repeated(16);
    QVector<TestRecord> records{unitRecord(at(0, "08:00:00"), 1, "SN-1"), unitRecord(at(0, "09:00:00"), 1, "SN-2"),
                                unitRecord(at(0, "10:00:00"), 1, "SN-3"), record(at(0, "11:00:00"), 1)};
    records[0].TableDigest = first;
    records[1].TableDigest = second;
    records[2].TableDigest = first;
    QVERIFY(rig.add(QStringLiteral("ZeVO"), records));
    auto form = rig.open();
    QS_FIND(QLineEdit, digest, form.get(), "EditQueryDigest");
    QS_FIND(QLabel, label, form.get(), "LabelQueryDigest");
    QCOMPARE(label->text(), QStringLiteral("Table Digest"));
    QCOMPARE(digest->accessibleName(), QStringLiteral("Table Digest"));
    QCOMPARE(form->records().size(), 4);
    // "AB12ab" matches the start of the first digest regardless of case, leaving SN-3 and then
    // SN-1, newest first.
    QTest::keyClicks(digest, QStringLiteral("AB12ab"));
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::SerialNoColumn), (QStringList{"SN-3", "SN-1"}));
    // Both filters apply at once: the serial text "3" narrows the two digest matches to SN-3.
    QTest::keyClicks(form->EditQuerySerialNo, QStringLiteral("3"));
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::SerialNoColumn), QStringList{"SN-3"});
    form->ButtonDelete->click();
    // Only the one listed record goes, leaving three of the four.
    QCOMPARE(rig.count(QStringLiteral("ZeVO")), 3);
    form->EditQuerySerialNo->clear();
    digest->setText(second);
    QCOMPARE(QueryRig::column(*form, QueryAutoTestForm::SerialNoColumn), QStringList{"SN-2"});
    form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(label->text(), QStringLiteral("测试表摘要"));
}

void TestQueryWindow::exportRuns_data() {
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("runOnly");
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("JSON, every listed run") << true << false << false;
    QTest::newRow("JUnit, every listed run") << false << false << false;
    QTest::newRow("JSON, the selected record's run") << true << true << false;
    QTest::newRow("JUnit, the selected record's run") << false << true << false;
    QTest::newRow("JSON, cannot be written") << true << false << true;
}

// Exports the listed runs, or only the selected record's run, as JSON or JUnit XML. The result is
// checked with Python's standard parsers and with Qt's own readers.
void TestQueryWindow::exportRuns() {
    QFETCH(bool, json);
    QFETCH(bool, runOnly);
    QFETCH(bool, folderIsAFile);
    QueryRig rig;
    // The older run passed, written where "," is the decimal separator; the newer failed, its
    // second step out of its window and its third without a measurement.
    QVector<TestRecord> older{unitRecord(at(0, "09:15:30"), 1, "SN-1"),
                              unitRecord(at(0, "09:15:30"), 2, "SN-1")};
    // Every number in the older run uses a comma as decimal separator, so the exports must still
    // read "4,9500" as 4.95.
    for (TestRecord& r : older) {
        for (QString* value :
             {&r.SetVoltage, &r.SetCurrent, &r.RealValue, &r.MaxValue, &r.MinValue, &r.Delay})
            value->replace(QLatin1Char('.'), QLatin1Char(','));
    }
    older[1].RealValue = QStringLiteral("4,9500");
    QVector<TestRecord> newer{unitRecord(at(0, "10:00:00"), 1, "SN-2"),
                              unitRecord(at(0, "10:00:00"), 2, "SN-2", "Fail"),
                              unitRecord(at(0, "10:00:00"), 3, "SN-2", "Fail")};
    // Option C measures current, so its unit becomes A. The value 12.5 is outside [0, 9], which
    // gives the failure message expected below.
    newer[1].TestOption = QStringLiteral("C");
    newer[1].RealValue = QStringLiteral("12.5000");
    newer[2].RealValue.clear();
    for (TestRecord& r : newer)
        r.RunVerdict = QStringLiteral("Fail");
    QVERIFY(rig.add(QStringLiteral("ZeVO"), older + newer));
    auto form = rig.open();
    QCOMPARE(form->records().size(), 5);

    const QString folder = rig.dir.filePath(QStringLiteral("out"));
    // For the failing row, "out" is made a plain file, so writing out/runs.json cannot succeed.
    QVERIFY(folderIsAFile ? QFile(folder).open(QIODevice::WriteOnly) : QDir().mkdir(folder));
    const QString path = folder + (json ? QStringLiteral("/runs.json") : QStringLiteral("/runs.xml"));
    QStringList suggested;
    // Stands in for the file dialog: it records whether it saves and which file name was proposed,
    // then answers with `path`.
    form->setFileChooser([&](bool save, const QString&, const QString& proposal, const QString&) {
        suggested << QStringLiteral("%1|%2").arg(save ? "save" : "open", QFileInfo(proposal).fileName());
        return path;
    });
    QS_FIND(QCheckBox, runOnlyBox, form.get(), "CheckQueryExportRun");
    runOnlyBox->setChecked(runOnly);
    // The record in row 5 belongs to the older run.
    form->AdvStringGrid1->setCurrentStep(5);
    QS_FIND(QPushButton, button, form.get(), json ? "ButtonQueryExportJson" : "ButtonQueryExportJUnit");
    button->click();

    const QString firstStamp = runOnly ? at(0, "09:15:30") : at(0, "10:00:00");
    // The proposed name comes from the first exported run's start: dashes and colons are dropped
    // and the space becomes '_', so a start at "… 10:00:00" ends in "_100000".
    const QString stampName =
        QString(firstStamp).remove(QLatin1Char('-')).remove(QLatin1Char(':')).replace(' ', '_');
    QCOMPARE(suggested,
             QStringList{QStringLiteral("save|QS500_%1.%2").arg(stampName, json ? "json" : "xml")});
    if (folderIsAFile) {
        QCOMPARE(rig.boxes, QStringList{QStringLiteral("The file %1 could not be written.").arg(path)});
        // After the failed write the folder holds only "out" and the template, so no partial or
        // fallback file was left.
        QCOMPARE(QDir(rig.dir.path()).entryList(QDir::Files), (QStringList{"out", "sysdb.dll"}));
        return;
    }
    QVERIFY(rig.boxes.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // What the file holds, as the summary the standard parser prints.
    QJsonArray expected;
    // Each step is summarised as number, measured value (null when empty), unit and verdict; each
    // JUnit case as name and failure message (null when it passed).
    const QJsonArray newerSteps{QJsonArray{1, 1.0, "V", "Pass"}, QJsonArray{2, 12.5, "A", "Fail"},
                                QJsonArray{3, QJsonValue(), "V", "Fail"}};
    const QJsonArray olderSteps{QJsonArray{1, 1.0, "V", "Pass"}, QJsonArray{2, 4.95, "V", "Pass"}};
    const QJsonArray newerCases{QJsonArray{"step 1: V set 1 V 1 A", QJsonValue()},
                                QJsonArray{"step 2: C set 2 V 1 A", "measured 12.5 A outside [0, 9]"},
                                QJsonArray{"step 3: V set 3 V 1 A", "nothing measured, expected [0, 9] V"}};
    const QJsonArray olderCases{QJsonArray{"step 1: V set 1 V 1 A", QJsonValue()},
                                QJsonArray{"step 2: V set 2 V 1 A", QJsonValue()}};
    if (json) {
        if (!runOnly)
            expected << QJsonArray{"SN-2", "Fail", utcText(at(0, "10:00:00")), newerSteps};
        expected << QJsonArray{"SN-1", "Pass", utcText(at(0, "09:15:30")), olderSteps};
    } else {
        if (!runOnly)
            expected << QJsonArray{"SN-2", 3, 2, utcText(at(0, "10:00:00")), newerCases};
        expected << QJsonArray{"SN-1", 2, 0, utcText(at(0, "09:15:30")), olderCases};
    }
    QCOMPARE(pythonSummary(path, json ? "json" : "xml"), expected);

    // Qt's own readers see the same.
    if (json) {
        QJsonParseError error;
        const QJsonArray runs = QJsonDocument::fromJson(bytes, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject older = runs.last().toObject();
        QCOMPARE(older.value("operator").toString(), QStringLiteral("Ana"));
        QCOMPARE(older.value("station").toString(), QStringLiteral("bench-2"));
        QCOMPARE(older.value("scheme").toString(), QStringLiteral("psu5v.Gng"));
        QCOMPARE(older.value("tableDigest").toString(), QString(64, QLatin1Char('7')));
        QCOMPARE(QDateTime::fromString(older.value("startedLocal").toString(), Qt::ISODate),
                 QDateTime::fromString(at(0, "09:15:30"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        const QJsonObject step = older.value("steps").toArray().at(1).toObject();
        QCOMPARE(step.value("setVoltage").toDouble(), 2.0);
        QCOMPARE(step.value("max").toDouble(), 9.0);
        QCOMPARE(step.value("delaySeconds").toDouble(), 0.5);
    } else {
        QXmlStreamReader xml(bytes);
        QStringList elements;
        while (!xml.atEnd()) {
            xml.readNext();
            // Property elements are skipped, so the comparison covers only the suites, cases and
            // failures, with each case's classname attached.
            if (!xml.isStartElement() || xml.name().startsWith(QLatin1String("propert")))
                continue;
            const QString classname = xml.attributes().value(QLatin1String("classname")).toString();
            elements << xml.name().toString() +
                            (classname.isEmpty() ? QString() : QLatin1Char(':') + classname);
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QStringList expectedElements{"testsuites"};
        if (!runOnly)
            expectedElements << "testsuite"
                             << "testcase:QS500.psu5v.Gng"
                             << "testcase:QS500.psu5v.Gng"
                             << "failure"
                             << "testcase:QS500.psu5v.Gng"
                             << "failure";
        expectedElements << "testsuite"
                         << "testcase:QS500.psu5v.Gng"
                         << "testcase:QS500.psu5v.Gng";
        QCOMPARE(elements, expectedElements);
    }
}

// Opens the query window from the test page's button, then checks that closing the main window
// also closes the query window.
void TestQueryWindow::testPageOpensIt() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    ResultDatabase db(rig.dir.path());
    QVERIFY(db.OpenResultDatabase(QStringLiteral("ZeVO")) &&
            db.AppendTestRecords({record(at(0, "10:00:00"), 1)}));
    db.Close();
    QString caption;
    int listed = -1;
    // The button's click blocks while the modal window runs, so this zero-delay timer runs inside
    // that modal loop and inspects the window from there.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<QueryAutoTestForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        caption = form->windowTitle();
        // Timer1 stopping is taken as the end of listing, so the count read next is final.
        SimProcess::pumpUntil([form] { return !form->Timer1->isActive(); }, 2000);
        listed = form->records().size();
        form->close();
    });
    rig.run().ButtonTestReportManage->click();
    QCOMPARE(caption, QStringLiteral("Query and Report"));
    QCOMPARE(listed, 1);
    // No QueryAutoTestForm child is left once the modal call has returned.
    QVERIFY(!rig.form->findChild<QueryAutoTestForm*>());

    // Closing the main window (a SIGTERM does that) closes the window too.
    QTimer::singleShot(300, [&rig] { rig.form->close(); });
    bool leftOpen = false;
    // A fallback: if the window is still open after three seconds it is rejected and the test
    // fails, instead of hanging on the modal call.
    QTimer::singleShot(3000, [&leftOpen] {
        if (auto* form = qobject_cast<QueryAutoTestForm*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            form->reject();
        }
    });
    rig.run().ButtonTestReportManage->click();
    QVERIFY(!leftOpen);
    QVERIFY(!rig.form->isVisible());
    QVERIFY(!rig.form->findChild<QueryAutoTestForm*>());
}

// Every measured item carries its own unit into both exports, failing or not.
void TestQueryWindow::exportsNameEachItemsUnit() {
    // The last item, "x", is not one of the other four; the export still gives it the unit V and
    // the item V.
    const QStringList items{"V", "C", "P", "D", "x"};
    const QStringList units{"V", "A", "W", "V", "V"};
    RecordRun run;
    for (int i = 0; i < items.size(); ++i) {
        // Each step is marked Fail although its value, 1 to 5, lies within [0, 9], so every step
        // produces exactly one failure element to read the unit from.
        TestRecord r = record(QStringLiteral("2026-05-04 10:00:00"), i + 1, QStringLiteral("Fail"));
        r.TestOption = items[i];
        run << r;
    }
    const QJsonArray steps =
        QJsonDocument::fromJson(RunsJson({run})).array().first()[QStringLiteral("steps")].toArray();
    QXmlStreamReader xml(RunsJUnitXml({run}));
    QStringList failures;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("failure"))
            failures << xml.attributes().value(QStringLiteral("message")).toString();
    }
    QCOMPARE(steps.size(), items.size());
    QCOMPARE(failures.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(steps[i][QStringLiteral("unit")].toString(), units[i]);
        // The first four items export as they are; the unknown fifth is exported as V.
        QCOMPARE(steps[i][QStringLiteral("item")].toString(), i < 4 ? items[i] : QStringLiteral("V"));
        QVERIFY2(failures[i].contains(QStringLiteral(" %1 outside").arg(units[i])), qPrintable(failures[i]));
    }
}

QTEST_MAIN(TestQueryWindow)
#include "tst_querywindow.moc"
