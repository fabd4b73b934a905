// LIST tables as CSV: what spreadsheets write (either separator, either decimal mark, a header,
// LibreOffice's own files) reads back exactly; a bad line changes nothing and is named; the page
// fills only its edit file.

#include "list/ListCsv.h"
#include "listrig.h"
#include "testwidgets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

// Every parse here caps values at 30 V and 5 A and caps the step count at the given number.
// badLines passes 2, so a third step is refused and the message quotes "(2)"; the other tests keep
// 200, which is never reached.
ListCsvLimits limits(int steps = 200) {
    ListCsvLimits l;
    l.maxVolts = 30;
    l.maxAmperes = 5;
    l.maxSteps = steps;
    return l;
}

// QVERIFY returns only from this helper on failure, so a file that cannot be opened ends the write
// here while the calling test goes on and then fails at its own import check.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class TestListCsv : public QObject {
    Q_OBJECT
private slots:
    void roundTrips();
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void libreOfficeFiles();
    void badLines_data();
    void badLines();
    void pageFillsOnlyItsEditFile();
};

// Three steps reach both edges (0 V, 0 A, 0.001 s and 30 V, 5 A, 86400 s) plus one value with four
// decimals. They are written with each separator and parsed back. The doubles are compared
// exactly, so any rounding in the writer or the reader fails the test.
void TestListCsv::roundTrips() {
    const QVector<ListStepValues> steps = {{0, 0, 0.001}, {12.3456, 1.5, 2.5}, {30, 5, 86400}};
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';')}) {
        const QByteArray data = WriteListCsv(steps, separator);
        ListCsvTable table;
        ListCsvError error;
        QVERIFY2(ParseListCsv(data, limits(), EnglishLanguage, &table, &error), qPrintable(error.text));
        QCOMPARE(table.separator, separator);
        // The parser must infer the decimal mark from the separator: a ";" file uses "," decimals
        // and a "," file uses "." decimals, which is what keeps "12.3456" in one field.
        QCOMPARE(table.decimal, separator == QLatin1Char(';') ? QLatin1Char(',') : QLatin1Char('.'));
        QCOMPARE(table.steps.size(), steps.size());
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(table.steps[i].volts, steps[i].volts);
            QCOMPARE(table.steps[i].amperes, steps[i].amperes);
            QCOMPARE(table.steps[i].seconds, steps[i].seconds);
        }
    }
}

// Each row pairs raw file bytes with the steps the parse must yield, printed through
// QString::arg's default double format, so 1.50 appears as 1.5 and 2.0 as 2.
void TestListCsv::spreadsheetFiles_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected"); // "V/A/s V/A/s ..."
    QTest::newRow("comma, dot, header") << QByteArray("Voltage (V),Current (A),Width (s)\n1.5,0.2,1\n2,0.25,0.5\n")
                                        << "1.5/0.2/1 2/0.25/0.5";
    // The UTF-8 byte order mark and the CRLF endings must be dropped before the header is
    // recognised, otherwise the first field would not read as a header.
    QTest::newRow("semicolon, comma decimals, CRLF, BOM")
        << QByteArray("\xEF\xBB\xBFVoltage (V);Current (A);Width (s)\r\n1,5;0,2;1\r\n2;0,25;0,5\r\n")
        << "1.5/0.2/1 2/0.25/0.5";
    QTest::newRow("no header") << QByteArray("1.5,0.2,1\n") << "1.5/0.2/1";
    // In a comma file, quotes keep "1,5" together as one field, and its comma then counts as a
    // decimal mark, giving 1.5.
    QTest::newRow("quoted comma decimals in a comma file")
        << QByteArray("V,A,s\n\"1,5\",\"0,2\",1\n") << "1.5/0.2/1";
    // The columns are matched by their header text, not by position: in "1;0,5;0,1;3" the volts
    // come from the fourth column (3), the amperes from the third (0.1) and the width from
    // "Delay(S)" (0.5). The step number is ignored.
    QTest::newRow("columns found by name, a step column first")
        << QByteArray("Step;Delay(S);Current(A);Voltage(V)\n1;0,5;0,1;3\n2;1;0,2;4\n") << "3/0.1/0.5 4/0.2/1";
    // Tabs separate the fields here. The trailing empty cell on each line and the wholly empty
    // last row must be skipped rather than reported as bad lines.
    QTest::newRow("Chinese header, tabs, empty cells and rows to the right and below")
        << QByteArray("电压(V)\t电流(A)\t延时(S)\t\n1\t2\t3\t\n\t\t\t\n") << "1/2/3";
}

void TestListCsv::spreadsheetFiles() {
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    ListCsvTable table;
    ListCsvError error;
    QVERIFY2(ParseListCsv(data, limits(), EnglishLanguage, &table, &error), qPrintable(error.text));
    QStringList got;
    for (const ListStepValues& step : table.steps)
        got << QStringLiteral("%1/%2/%3").arg(step.volts).arg(step.amperes).arg(step.seconds);
    QCOMPARE(got.join(' '), expected);
}

// Files LibreOffice Calc wrote from one sheet (see data/listcsv/README): English, and German
// with either separator, where "," decimals are quoted in a comma file.
void TestListCsv::libreOfficeFiles() {
    // The files are read from the source tree, not the build tree; the macro and the literal join
    // into one string at compile time.
    for (const char* name : {"libreoffice-comma.csv", "libreoffice-de-semicolon.csv", "libreoffice-de-comma.csv"}) {
        QFile file(QStringLiteral(QS500_SOURCE_DIR "/tests/data/listcsv/") + QLatin1String(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        ListCsvTable table;
        ListCsvError error;
        QVERIFY2(ParseListCsv(file.readAll(), limits(), EnglishLanguage, &table, &error), qPrintable(error.text));
        // All three files hold the same sheet, so one set of expected values covers English,
        // German with ";" and German with quoted "," decimals.
        QCOMPARE(table.steps.size(), 3);
        QCOMPARE(table.steps[0].volts, 1.5);
        QCOMPARE(table.steps[1].volts, 12.3456);
        QCOMPARE(table.steps[1].seconds, 0.001);
        QCOMPARE(table.steps[2].amperes, 0.05);
        QCOMPARE(table.steps[2].seconds, 86400.0);
    }
}

// The columns are the input, the line the error must name (0 when no single line is at fault), and
// a part of the English and Chinese message that must appear. Every row is parsed with a limit of
// two steps.
void TestListCsv::badLines_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("text") << QByteArray("V,A,s\n1,1,1\n1,x,1\n") << 3 << "Line 3: \"x\" is not a number."
                          << "第 3 行：“x”不是数字。";
    // "30,5" in a ";" file reads as 30.5 V, above the 30 V cap; the message quotes the value as it
    // was written, comma included.
    QTest::newRow("voltage above CV_MAX") << QByteArray("V;A;s\n30,5;1;1\n") << 2
                                          << "Line 2: the voltage 30,5 V is outside 0 … 30 V." << "电压 30,5 V 超出";
    QTest::newRow("negative current") << QByteArray("1,-0.1,1\n") << 1 << "the current -0.1 A is outside 0 … 5 A"
                                      << "电流 -0.1 A 超出";
    QTest::newRow("width below 1 ms") << QByteArray("1,1,0\n") << 1 << "the width 0 s is outside 0.001 … 86400 s"
                                      << "宽度 0 s 超出";
    QTest::newRow("not a finite number") << QByteArray("1,1,1\n1,1,inf\n") << 2 << "\"inf\" is not a number"
                                         << "“inf”不是数字";
    // Without quotes the comma decimals split "1,5" and "0,2", giving five fields. This is
    // reported as a field count, not as a bad number.
    QTest::newRow("unquoted comma decimal splits a value")
        << QByteArray("V,A,s\n1,5,0,2,1\n") << 2 << "Line 2: 5 fields where 3 were expected." << "有 5 个字段，应为 3 个";
    QTest::newRow("missing value") << QByteArray("1;2\n") << 1 << "three values are needed" << "需要三个值";
    QTest::newRow("too many steps") << QByteArray("1,1,1\n2,2,2\n\n3,3,3\n") << 4
                                    << "Line 4: more steps than this LIST file holds (2)." << "多于此 LIST 文件能容纳的 2 步";
    QTest::newRow("open quote") << QByteArray("\"1,1,1\n") << 1 << "a quote is not closed" << "引号没有闭合";
    // "1.000,5" must be refused rather than read as 1000.5 or 1.0005.
    QTest::newRow("grouped thousands") << QByteArray("1.000,5;1;1\n") << 1 << "is not a number" << "不是数字";
    QTest::newRow("header only") << QByteArray("Voltage,Current,Width\n") << 0 << "The file holds no steps."
                                 << "文件中没有任何步。";
}

void TestListCsv::badLines() {
    QFETCH(QByteArray, data);
    QFETCH(int, line);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    for (const UiLanguage language : {EnglishLanguage, ChineseLanguage}) {
        ListCsvTable table;
        // A sentinel step fills the table beforehand. After every failed parse it must still be
        // the only entry, so a failure leaves the caller's table as it was.
        table.steps = {{9, 9, 9}};
        ListCsvError error;
        QVERIFY(!ParseListCsv(data, limits(2), language, &table, &error));
        QCOMPARE(error.line, line);
        // The test checks only that the message contains the expected words, so a row can name
        // just its distinctive part and still pin the line number exactly.
        QVERIFY2(error.text.contains(language == EnglishLanguage ? english : chinese), qPrintable(error.text));
        QCOMPARE(table.steps.size(), 1); // untouched
    }
}

// Four files of 50 steps: the second one's table comes from the file, its rows beyond the file
// are cleared, the other files keep theirs; a file with a bad line changes nothing.
void TestListCsv::pageFillsOnlyItsEditFile() {
    // The rig runs without any supply, so only the page and its grid are exercised, with no
    // traffic on a line.
    ListRig rig(ListRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QTemporaryDir dir;
    // Area index 2 gives four files of 50 steps, so grid rows 1–50 belong to file 0 and rows
    // 51–100 to file 1, as the row checks below show.
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(2);
    // The arguments are file, first row, last row, start and end volts, start and end amperes, and
    // the width in seconds; row 50 ends up as 1 V, 0.5 A, 1 s.
    rig.batchSet(0, 1, 50, 1, 1, 0.5, 0.5, 1);
    rig.batchSet(1, 51, 100, 2, 2, 0.5, 0.5, 1);
    // File 1 becomes the edit file, so an import can touch only rows 51–100.
    rig.set().bsComboBoxProgramFileNum->setCurrentIndex(1);

    const QString good = dir.filePath("good.csv");
    writeFile(good, "Voltage (V);Current (A);Width (s)\n1,25;0,1;0,5\n2,5;0,2;1\n");
    QString error;
    QVERIFY2(rig.page().ImportListCsv(good, EnglishLanguage, &error), qPrintable(error));
    // Each cell is empty on a blank row, so such a row reads "//". The grid shows volts and
    // amperes with four decimals and the width with three.
    auto row = [&rig](int r) {
        return QStringList{rig.grid().cellText(r, ListColVolt), rig.grid().cellText(r, ListColCurr),
                           rig.grid().cellText(r, ListColDelay)}
            .join('/');
    };
    QCOMPARE(row(51), QStringLiteral("1.2500/0.1000/0.500"));
    QCOMPARE(row(52), QStringLiteral("2.5000/0.2000/1.000"));
    // The import clears the rest of file 1: the two imported steps fill rows 51–52, and rows 53 up
    // to 100 are emptied even though the file holds no data for them.
    QCOMPARE(row(53), QStringLiteral("//"));
    QCOMPARE(row(100), QStringLiteral("//"));
    // Row 50 ends file 0 and row 101 starts file 2, so they show the import stayed inside its own
    // file.
    QCOMPARE(row(50), QStringLiteral("1.0000/0.5000/1.000"));
    QCOMPARE(row(101), QStringLiteral("//"));

    const QString bad = dir.filePath("bad.csv");
    writeFile(bad, "Voltage (V),Current (A),Width (s)\n3,0.1,1\n4,0.1,1\n5,oops,1\n");
    QVERIFY(!rig.page().ImportListCsv(bad, EnglishLanguage, &error));
    QVERIFY2(error.startsWith("Line 4:"), qPrintable(error));
    QCOMPARE(row(51), QStringLiteral("1.2500/0.1000/0.500"));

    // Exported and read back: the same two steps, whatever the separator.
    const QString out = dir.filePath("out.csv");
    // Only the two steps of the edit file are written, not its cleared rows. The header comes
    // first, every line ends in CRLF, and with ";" the numbers use "," decimals at the grid's own
    // precision.
    QVERIFY(rig.page().ExportListCsv(out, QLatin1Char(';'), EnglishLanguage, &error));
    QFile written(out);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("Voltage (V);Current (A);Width (s)\r\n1,2500;0,1000;0,500\r\n"
                                           "2,5000;0,2000;1,000\r\n"));
    // A folder where the file should go: told, nothing half-written.
    QVERIFY(QDir(dir.path()).mkdir("taken.csv"));
    QVERIFY(!rig.page().ExportListCsv(dir.filePath("taken.csv"), QLatin1Char(','), EnglishLanguage, &error));
    QVERIFY(error.contains("taken.csv"));
    // The window's menu asks for the file and takes it the same way.
    rig.page().setFileChooser([&](bool save, const QString&, const QString&, const QString&) {
        return save ? QString() : good;
    });
    // File 1 is refilled with 7 V steps so that the menu import has something visible to replace.
    rig.batchSet(1, 51, 100, 7, 7, 1, 1, 1);
    rig.set().PopupMenuAdvStringGridProgramImportCsv->trigger();
    QCOMPARE(row(51), QStringLiteral("1.2500/0.1000/0.500"));
    QCOMPARE(row(53), QStringLiteral("//"));
}

QTEST_MAIN(TestListCsv)
#include "tst_listcsv.moc"
