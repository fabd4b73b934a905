// The printed report of the listed records: the cross-tab of runs and steps, and what a PDF
// reader finds on its pages.
#include "autotest/RecordReport.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

// The exact header row that crossTab compares against and that the PDF tests look for on the page.
// The first column serves two kinds of row: a run header puts its date-time there, and a step row
// puts its step number there.
const QStringList ReportColumns{"DateTime",  "SetVoltage", "SetCurrent", "TestOption",
                                "RealValue", "MaxValue",   "MinValue",   "Pass"};
// The fixtures list NewerRun before OlderRun, in the order the window shows runs, newest first.
// The two stamps differ, so each one opens its own run.
const QString NewerRun = QStringLiteral("2024-03-02 10:15:00");
const QString OlderRun = QStringLiteral("2024-03-01 09:05:30");

// Record `id` of TestZeVO: every field its own value, so a value in the wrong column shows.
QStringList record(int id, const QString& stamp) {
    // Field layout by index: 0 id, 1 date-time, 2 to 3 and 5 to 7 are id-derived numbers, 4 is the
    // option, 8 is the Delay (".900"), and 9 is the verdict. For example, record(6, s) gives
    // option "C" because 6 is even, and "Fail" because 6 % 3 == 0. record(5, s) gives "V" and
    // "Pass".
    const QString n = QString::number(id);
    return {n,
            stamp,
            n + QStringLiteral(".100"),
            n + QStringLiteral(".200"),
            id % 2 ? QStringLiteral("V") : QStringLiteral("C"),
            n + QStringLiteral(".300"),
            n + QStringLiteral(".400"),
            n + QStringLiteral(".500"),
            n + QStringLiteral(".900"),
            id % 3 ? QStringLiteral("Pass") : QStringLiteral("Fail")};
}

// The report row of record `id` as step `step` of its run: Delay (".900") left out.
QStringList stepRow(int step, int id) {
    // The stamp is left empty because a step row never shows the date-time. Only fields 2 to 7 and
    // 9 are kept. For example, stepRow(2, 5) is {"2", "5.100", "5.200", "V", "5.300", "5.400",
    // "5.500", "Pass"}, the same line that pdfHoldsTheReportText matches.
    const QStringList r = record(id, QString());
    return {QString::number(step), r[2], r[3], r[4], r[5], r[6], r[7], r[9]};
}

// Record `id` of the unit `serial` tested by `person` on `station`.
QStringList unitRecord(int id, const QString& stamp, const QString& serial, const QString& person,
                       const QString& station) {
    // Fields 10 to 12 are the serial, person and station that crossTab expects in the run header.
    // The three trailing values are fixed, so they never split runs apart.
    return record(id, stamp) + QStringList{serial, person, station, "scheme.Gng", "digest", "Pass"};
}

// A run header row has eight cells, one per report column. The stamp goes in the first cell, the
// unit text (empty when none) in the second, and the other six cells stay blank.
QStringList runRow(const QString& stamp, const QString& unit = QString()) {
    return {stamp, unit, "", "", "", "", "", ""};
}

// `runs` runs of `steps` steps, newest first as the window lists them; ids count down.
QVector<QStringList> listedRuns(int runs, int steps) {
    // Ids ascend within a run and descend across runs. For example, listedRuns(2, 3) gives records
    // 4, 5, 6 stamped at the newest time, then 1, 2, 3 stamped one minute earlier.
    const QDateTime newest(QDate(2024, 3, 2), QTime(10, 15));
    QVector<QStringList> records;
    int id = runs * steps;
    for (int run = 0; run < runs; ++run) {
        // Each run is one more minute older, so every run has its own date-time and therefore its
        // own header. The sixty runs used below stay distinct.
        const QString stamp = newest.addSecs(-60 * run).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const int first = id - steps + 1;
        for (int step = 0; step < steps; ++step)
            records << record(first + step, stamp);
        id -= steps;
    }
    return records;
}

// Standard output of a poppler tool; empty (with a warning) when it fails.
QString runTool(const QString& program, const QStringList& arguments) {
    // The wait is capped at 60000 ms. A timeout, a crash or a non-zero exit all give an empty
    // string, so the callers' size checks fail instead of reading partial output.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const QString& path) {
    // With -layout, pdftotext keeps each table line on one text line. Writing to "-" sends the
    // text to standard output, where pages are separated by form feeds. The piece after the last
    // form feed is blank and gets dropped below. If the tool fails, the single blank piece is
    // dropped too, which leaves no pages.
    QStringList pages =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// pdfinfo's value for `key` ("Pages", "Page size").
QString pdfInfo(const QString& path, const QString& key) {
    // MultilineOption makes ^ and $ match at each line of pdfinfo's output. If the key is absent,
    // captured(1) is empty, so the function returns an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(runTool(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// The page number is the last non-blank line of a page. Lines made only of blanks by -layout are
// skipped as well as empty ones.
QString lastLine(const QString& page) {
    const QStringList lines = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->trimmed().isEmpty())
            return it->trimmed();
    return QString();
}

// A word as pdftotext -bbox places it, in points from the page's top left.
struct Word {
    QString text;
    // The box runs from (xMin, yMin) to (xMax, yMax), so top() is the smaller y and values grow
    // down the page.
    QRectF box;
};

// The words of each page.
QVector<QVector<Word>> pdfWords(const QString& path) {
    // Groups 1 to 4 are the coordinates and group 5 is the word's text, taken as it stands in the
    // output.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, "-"});
    QVector<QVector<Word>> pages;
    // The first piece lies before any page element and is discarded by mid(1). Each remaining
    // piece holds exactly one page's words, in output order.
    for (const QString& page : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
        QVector<Word> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            words.append(
                {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages << words;
    }
    return pages;
}

// Used only in failure messages, to show where an offending word sits.
QString describe(const Word& word) {
    return QStringLiteral("%1 at %2,%3 to %4,%5")
        .arg(word.text)
        .arg(word.box.left())
        .arg(word.box.top())
        .arg(word.box.right())
        .arg(word.box.bottom());
}

// Only an exact, whole-word match counts, so punctuation attached by pdftotext must be part of the
// text searched for. The returned pointer stays valid only while the vector lives.
const Word* findWord(const QVector<Word>& words, const QString& text) {
    for (const Word& word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

} // namespace

class TestRecordReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void crossTab_data();
    void crossTab();
    void pdfHoldsTheReportText();
    void unitSpansTheRunHeader();
    void pageIsA4Portrait();
    void longReportRunsOverPages();
    void layoutStaysOnThePage_data();
    void layoutStaysOnThePage();
    void unwritablePdfFails();

private:
    // init makes a new temporary directory before each test function, so every test writes its own
    // fresh report.pdf.
    QString pdfPath() const { return m_tmp->filePath(QStringLiteral("report.pdf")); }
    // Prints `records` to `path` at `dpi` (the printer's own when 0).
    static bool printPdf(const QString& path, const QVector<QStringList>& records, int dpi = 0) {
        // SetUpReportPage runs before the resolution override, so a dpi passed in replaces
        // whatever resolution the setup chose. The result is PaintRecordReport's success flag,
        // which unwritablePdfFails expects to be false.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        SetUpReportPage(printer);
        if (dpi)
            printer.setResolution(dpi);
        return PaintRecordReport(printer, BuildReportTable(records));
    }

    // Replacing the directory in init destroys the previous test's directory.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestRecordReport::init() {
    // QtTest calls init before every test function. An invalid directory stops that test before it
    // prints anything.
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
}

void TestRecordReport::crossTab_data() {
    QTest::addColumn<QVector<QStringList>>("records");
    QTest::addColumn<QVector<QStringList>>("rows");
    QTest::addColumn<QVector<bool>>("runHeader");

    // Each run yields a header row, followed by its steps numbered from 1 in listed order.
    // runHeader is true exactly on the header rows.
    QTest::newRow("two runs, newest first")
        << QVector<QStringList>{record(4, NewerRun), record(5, NewerRun), record(6, NewerRun),
                                record(1, OlderRun), record(2, OlderRun), record(3, OlderRun)}
        << QVector<QStringList>{runRow(NewerRun), stepRow(1, 4), stepRow(2, 5), stepRow(3, 6),
                                runRow(OlderRun), stepRow(1, 1), stepRow(2, 2), stepRow(3, 3)}
        << QVector<bool>{true, false, false, false, true, false, false, false};
    QTest::newRow("single record") << QVector<QStringList>{record(7, OlderRun)}
                                   << QVector<QStringList>{runRow(OlderRun), stepRow(1, 7)}
                                   << QVector<bool>{true, false};
    // Runs are told apart by the date-time alone, even an empty one.
    QTest::newRow("empty date-time, then a run")
        << QVector<QStringList>{record(1, ""), record(2, ""), record(3, OlderRun)}
        << QVector<QStringList>{runRow(""), stepRow(1, 1), stepRow(2, 2), runRow(OlderRun), stepRow(1, 3)}
        << QVector<bool>{true, false, false, true, false};
    // With no records there are no rows and no header flags, yet crossTab still requires the full
    // column list.
    QTest::newRow("no records") << QVector<QStringList>{} << QVector<QStringList>{} << QVector<bool>{};
    // The header names the unit; two units or stations in the same second are two runs.
    QTest::newRow("units named, same second")
        << QVector<QStringList>{unitRecord(1, OlderRun, "SN-1", "Ana", "bench-1"),
                                unitRecord(2, OlderRun, "SN-2", "Ana", "bench-1"),
                                unitRecord(3, OlderRun, "SN-2", "", "bench-2"),
                                unitRecord(4, OlderRun, "", "", "")}
        << QVector<QStringList>{runRow(OlderRun, "Serial No. SN-1, Operator Ana, Station bench-1"),
                                stepRow(1, 1),
                                runRow(OlderRun, "Serial No. SN-2, Operator Ana, Station bench-1"),
                                stepRow(1, 2),
                                runRow(OlderRun, "Serial No. SN-2, Station bench-2"),
                                stepRow(1, 3),
                                runRow(OlderRun),
                                stepRow(1, 4)}
        << QVector<bool>{true, false, true, false, true, false, true, false};
}

void TestRecordReport::crossTab() {
    QFETCH(QVector<QStringList>, records);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(QVector<bool>, runHeader);

    // The table is built without printing, so rows and flags are checked cell by cell.
    const ReportTable table = BuildReportTable(records);
    QCOMPARE(table.columns, ReportColumns);
    QCOMPARE(table.rows, rows);
    QCOMPARE(table.runHeader, runHeader);
}

void TestRecordReport::unitSpansTheRunHeader() {
    // Longer than any value column: it must neither be cut to one column nor widen one.
    const QString serial = QStringLiteral("SN-2024-000123456-REV-B");
    // Both records share the unit and the stamp, so they form one run with a single header
    // carrying the long serial.
    QVERIFY(printPdf(pdfPath(), {unitRecord(4, NewerRun, serial, "Ana", "bench-2"),
                                 unitRecord(5, NewerRun, serial, "Ana", "bench-2")}));
    const QVector<QVector<Word>> pages = pdfWords(pdfPath());
    QCOMPARE(pages.size(), 1);
    // pdftotext keeps the comma that follows the serial in the header text, so the word searched
    // for includes it.
    const Word* number = findWord(pages[0], serial + QLatin1Char(','));
    // On failure, the message shows the page as laid-out text.
    QVERIFY2(number, qPrintable(pdfPages(pdfPath()).value(0)));
    QVERIFY(findWord(pages[0], QStringLiteral("bench-2")));
    // The values' columns stay as narrow as their texts: SetVoltage's header is left of the serial's end.
    const Word* setVoltage = findWord(pages[0], QStringLiteral("SetVoltage"));
    QVERIFY(setVoltage);
    // SetVoltage is the second column, the one the unit text starts in. If the serial had widened
    // that column, SetVoltage's header would end at or beyond the serial's right edge.
    QVERIFY2(setVoltage->box.right() < number->box.right(),
             qPrintable(describe(*setVoltage) + " / " + describe(*number)));
}

void TestRecordReport::pdfHoldsTheReportText() {
    // Records 4 and 5 form the newer run and record 1 the older run: two headers and three steps,
    // which fit on a single page.
    QVERIFY(printPdf(pdfPath(), {record(4, NewerRun), record(5, NewerRun), record(1, OlderRun)}));
    const QStringList pages = pdfPages(pdfPath());
    QCOMPARE(pages.size(), 1);
    const QString& text = pages.first();
    QVERIFY2(text.contains(QStringLiteral("ZeVO DATA REPORT")), qPrintable(text));
    for (const QString& column : ReportColumns)
        QVERIFY2(text.contains(column), qPrintable(column));
    // The Delay column and its ".900" values never reach the page.
    QVERIFY(!text.contains(QStringLiteral("Delay")));
    QVERIFY(!text.contains(QStringLiteral(".900")));
    QVERIFY(text.contains(NewerRun));
    QVERIFY(text.contains(OlderRun));
    // Step 2 of the newer run (record 5) on one line, in column order.
    const QRegularExpression stepLine(
        QStringLiteral("^\\s*2\\s+5\\.100\\s+5\\.200\\s+V\\s+5\\.300\\s+5\\.400\\s+"
                       "5\\.500\\s+Pass\\s*$"),
        QRegularExpression::MultilineOption);
    // MultilineOption anchors the pattern to a single line of the -layout text. The step number
    // and all seven values must sit on that line in column order.
    QVERIFY2(stepLine.match(text).hasMatch(), qPrintable(text));
    // The single page ends with its page number.
    QCOMPARE(lastLine(text), QStringLiteral("1"));
}

void TestRecordReport::pageIsA4Portrait() {
    QPrinter printer(QPrinter::HighResolution);
    // The page is first set to landscape Letter, so the checks below prove that SetUpReportPage
    // replaces both the size and the orientation.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    SetUpReportPage(printer);
    const QPageLayout layout = printer.pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // All four margins must be 10 mm, within 0.01 mm.
    for (double margin : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        QVERIFY2(qAbs(margin - 10) < 0.01, qPrintable(QString::number(margin)));

    QVERIFY(printPdf(pdfPath(), listedRuns(1, 3)));
    const QString size = pdfInfo(pdfPath(), QStringLiteral("Page size"));
    // Qt writes the page box in whole points (595 x 842); A4 is 595.28 x 841.89.
    const QRegularExpressionMatch points =
        QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts")).match(size);
    QVERIFY2(points.hasMatch(), qPrintable(size));
    // The 1 pt tolerance accepts the whole-point page box noted above.
    QVERIFY2(qAbs(points.captured(1).toDouble() - 595.28) < 1 &&
                 qAbs(points.captured(2).toDouble() - 841.89) < 1,
             qPrintable(size));
}

void TestRecordReport::longReportRunsOverPages() {
    // Sixty runs of five steps make 300 step rows plus 60 headers, which the test requires to
    // spread over at least three pages.
    const QVector<QStringList> records = listedRuns(60, 5);
    QVERIFY(printPdf(pdfPath(), records));
    const QStringList pages = pdfPages(pdfPath());
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // pdfinfo's page count must equal the number of form-feed pages, so no page was lost or merged
    // by the split.
    QCOMPARE(pdfInfo(pdfPath(), QStringLiteral("Pages")), QString::number(pages.size()));

    // Every run and every record once, in the listed order, across the page breaks.
    const QRegularExpression realValue(QStringLiteral("\\b(\\d+)\\.300\\b"));
    // The pattern matches the full date-time shown in each run header. Comparing it with
    // listedRuns below means every header appears once in the whole document.
    const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    QStringList printedIds, printedRuns;
    for (int page = 0; page < pages.size(); ++page) {
        const QString& text = pages[page];
        QVERIFY2(text.contains(QStringLiteral("ZeVO DATA REPORT")), qPrintable(QString::number(page)));
        QVERIFY2(text.contains(QStringLiteral("SetVoltage")) && text.contains(QStringLiteral("MinValue")),
                 qPrintable(QString::number(page)));
        // Each page's last line is its number, counting from 1.
        QCOMPARE(lastLine(text), QString::number(page + 1));
        for (auto it = realValue.globalMatch(text); it.hasNext();)
            printedIds << it.next().captured(1);
        for (auto it = stamp.globalMatch(text); it.hasNext();)
            printedRuns << it.next().captured(0);
    }
    // Runs are consecutive records sharing a date-time, so a stamp is added only when it differs
    // from the previous one.
    QStringList listedIds, listedRuns;
    for (const QStringList& r : records) {
        listedIds << r.first();
        if (listedRuns.isEmpty() || listedRuns.last() != r[1])
            listedRuns << r[1];
    }
    QCOMPARE(printedIds, listedIds);
    QCOMPARE(printedRuns, listedRuns);
    // The final record's RealValue and its run's date-time must both be on the last page.
    QVERIFY(pages.last().contains(records.last()[5]));
    QVERIFY(pages.last().contains(records.last()[1]));
}

void TestRecordReport::layoutStaysOnThePage_data() {
    QTest::addColumn<int>("dpi");
    // The same layout in points is expected at every resolution.
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

// Sizes follow the printer's resolution; on every page the table stays between the title and
// the page number, within the margins, and one very long value neither pushes it off the page nor
// hides the other columns.
void TestRecordReport::layoutStaysOnThePage() {
    QFETCH(int, dpi);
    // Twelve runs of five steps make 60 step rows plus 12 headers, which the test expects to fill
    // exactly two pages. records[1] is step 2 of the newest run, and its option becomes 300
    // characters long.
    QVector<QStringList> records = listedRuns(12, 5);
    records[1][4] = QStringLiteral("LongOption").repeated(30);
    QVERIFY(printPdf(pdfPath(), records, dpi));
    const QVector<QVector<Word>> pages = pdfWords(pdfPath());
    QCOMPARE(pages.size(), 2);

    // Converts 10 mm to points: 72 * 10 / 25.4 ≈ 28.35.
    constexpr double MarginPt = 72 * 10 / 25.4;
    // A word's box is the font's, which may reach a little past the glyphs Qt placed.
    const QRectF inside = QRectF(0, 0, 595.28, 841.89).adjusted(MarginPt, MarginPt, -MarginPt, -MarginPt);
    // The A4 page minus its margins, widened by 1.5 pt on every side to allow for the font boxes.
    const QRectF allowed = inside.adjusted(-1.5, -1.5, 1.5, 1.5);
    for (int page = 0; page < pages.size(); ++page) {
        const QVector<Word>& words = pages[page];
        const Word* title = findWord(words, QStringLiteral("ZeVO"));
        QVERIFY(title && !words.isEmpty());
        // y grows downward, so the word with the largest bottom edge is the lowest word, which
        // must be the page number.
        const Word* number = &*std::max_element(words.begin(), words.end(), [](const Word& a, const Word& b) {
            return a.box.bottom() < b.box.bottom();
        });
        QCOMPARE(number->text, QString::number(page + 1));
        for (const Word& word : words) {
            QVERIFY2(allowed.contains(word.box), qPrintable(describe(word)));
            // Words on the title's own line, whose tops are within 0.5 pt of the title's top, are
            // skipped. Every word lower down must start below the title.
            if (word.box.top() > title->box.top() + 0.5)
                QVERIFY2(word.box.top() >= title->box.bottom() - 0.5, qPrintable(describe(word)));
            if (&word != number)
                QVERIFY2(word.box.bottom() <= number->box.top() + 0.5, qPrintable(describe(word)));
        }
    }

    // 19 px at 96 dpi is 14.25 pt; a word's box is a little taller than the font size.
    const QVector<Word>& words = pages.first();
    const Word* title = findWord(words, QStringLiteral("ZeVO"));
    const Word* titleEnd = findWord(words, QStringLiteral("REPORT"));
    QVERIFY(titleEnd);
    // The title must keep the same size in points at each resolution, so its font scales with dpi.
    QVERIFY2(title->box.height() > 13 && title->box.height() < 20,
             qPrintable(QString::number(title->box.height())));
    // Half the A4 width is 297.64 pt. The midpoint from the start of "ZeVO" to the end of "REPORT"
    // must lie within 2 pt of it.
    QVERIFY(qAbs((title->box.left() + titleEnd->box.right()) / 2 - 595.28 / 2) < 2);
    const Word* dateTime = findWord(words, QStringLiteral("DateTime"));
    QVERIFY(dateTime);
    // Column headers are smaller than the title but still readable, taller than 6 pt.
    QVERIFY(dateTime->box.height() > 6 && dateTime->box.height() < title->box.height());

    // The header shows the date and the time as separate words, so only the date part is searched
    // for. All other values of the long-option record must still be on the page.
    const QString runDate = records[1][1].section(QLatin1Char(' '), 0, 0);
    for (const QString& value :
         {runDate, records[1][2], records[1][3], records[1][5], records[1][6], records[1][7], records[1][9]})
        QVERIFY2(findWord(words, value), qPrintable(value));
}

void TestRecordReport::unwritablePdfFails() {
    // An ordinary file is created where the report's directory would be, so the PDF path below
    // cannot be created.
    const QString plainFile = m_tmp->filePath(QStringLiteral("plain"));
    QFile file(plainFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = plainFile + QStringLiteral("/report.pdf");
    QVERIFY(!printPdf(path, listedRuns(1, 2)));
    // A failed print must leave no file behind.
    QVERIFY(!QFile::exists(path));
}

// Runs with a full application object, which printing and font layout need.
QTEST_MAIN(TestRecordReport)
#include "tst_recordreport.moc"
