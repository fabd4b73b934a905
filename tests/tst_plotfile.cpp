/*
 * Tests the plot file reader and writers against fixed bytes and against their own output. Qt Test
 * calls init before each test function, so each test gets a fresh temporary folder for its
 * fixtures and outputs. Files written by WritePlotFile and WritePlotCsv are compared byte for
 * byte. What ReadPlotFile adds to a store is flattened by dump into one string, so a whole
 * expected result fits in one literal. The round trip expects every number back as its
 * 15-significant-digit text reads, and the failure cases expect the error text to name the problem
 * while earlier points stay.
 */
#include "plot/PlotFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

// Four channel titles; a writer given a channel count of 3 uses only the first three.
const QStringList Titles = {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("Power"),
                            QStringLiteral("DVM")};

// Value points carry their y; Null and Empty points put 0 in y, which dump and the round trip
// never look at.
PlotPoint value(double x, double y) {
    return {x, y, PlotPointKind::Value};
}
PlotPoint nullAt(double x) {
    return {x, 0, PlotPointKind::Null};
}
PlotPoint emptyAt(double x) {
    return {x, 0, PlotPointKind::Empty};
}

// Fewest digits that read back to the same double, so 1.25 prints as "1.25" and -3e-7 as "-3e-07".
QString shortest(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// "0: 1 2.5, 2 Null | 1: ..." per channel, for comparing what was read in one line.
QString dump(const PlotData& data) {
    QStringList channels;
    for (int ch = 0; ch < data.channelCount(); ++ch) {
        QStringList points;
        for (int i = 0; i < data.pointCount(ch); ++i) {
            const PlotPoint p = data.point(ch, i);
            // Null and Empty are printed by kind, since their y carries nothing.
            const QString y = p.kind == PlotPointKind::Null    ? QStringLiteral("Null")
                              : p.kind == PlotPointKind::Empty ? QStringLiteral("Empty")
                                                               : shortest(p.y);
            points << shortest(p.x) + QLatin1Char(' ') + y;
        }
        channels << QString::number(ch) + QStringLiteral(": ") + points.join(QStringLiteral(", "));
    }
    return channels.join(QStringLiteral(" | "));
}

// The value a 15-digit text gives back.
double rounded15(double v) {
    // Mirrors a 15-digit writer: a double such as i * 0.012, whose exact binary value needs more
    // digits, comes back as the nearest double to its 15-digit text.
    return QString::number(v, 'g', 15).toDouble();
}

} // namespace

class TestPlotFile : public QObject {
    Q_OBJECT

private slots:
    // A failed folder creation fails the current test before it writes anything.
    void init();
    void writesTabTextWithCrLf_data();
    void writesTabTextWithCrLf();
    void roundTripKeepsEveryPoint_data();
    void roundTripKeepsEveryPoint();
    void readsLayoutsAndSeparators_data();
    void readsLayoutsAndSeparators();
    void loadingTwiceAddsTheFileTwice();
    void damagedTextStopsWithLineAndKeepsEarlierPoints_data();
    void damagedTextStopsWithLineAndKeepsEarlierPoints();
    void unreadablePathFails_data();
    void unreadablePathFails();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void writesCsv();

private:
    // Always the same name in the test's folder, so a second call in one test overwrites the first
    // fixture.
    QString writeFixture(const QByteArray& bytes);
    // An unopenable path yields a marker rather than empty bytes, so a failed comparison shows the
    // file was never there.
    static QByteArray content(const QString& path);

    QScopedPointer<QTemporaryDir> m_dir;
};

void TestPlotFile::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString TestPlotFile::writeFixture(const QByteArray& bytes) {
    const QString path = m_dir->filePath(QStringLiteral("fixture.plt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return path;
}

QByteArray TestPlotFile::content(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestPlotFile::writesTabTextWithCrLf_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("expected");
    // One X/Y column pair per written channel, Null and Empty as words, blank cells where a
    // channel has run out, 1e-7 as "1E-7", CR LF endings; the comma row changes only the decimal
    // mark.
    QTest::newRow("point") << QStringLiteral(".")
                           << QByteArray(
                                  "Voltage(X)\tVoltage(Y)\tCurrent(X)\tCurrent(Y)\tPower(X)\tPower(Y)\r\n"
                                  "0\t5.25\t0\tNull\t0\t1E-7\r\n"
                                  "0.012\t-12.5\t0.012\tEmpty\t\t\r\n"
                                  "0.024\t123456789012345\t\t\t\t\r\n");
    QTest::newRow("comma") << QStringLiteral(",")
                           << QByteArray(
                                  "Voltage(X)\tVoltage(Y)\tCurrent(X)\tCurrent(Y)\tPower(X)\tPower(Y)\r\n"
                                  "0\t5,25\t0\tNull\t0\t1E-7\r\n"
                                  "0,012\t-12,5\t0,012\tEmpty\t\t\r\n"
                                  "0,024\t123456789012345\t\t\t\t\r\n");
}

// Channels of different lengths; only the first three of four are written.
void TestPlotFile::writesTabTextWithCrLf() {
    QFETCH(QString, separator);
    QFETCH(QByteArray, expected);
    PlotPointStore data;
    // Channel 0 has the most points, so it sets the three data rows; channel 3 lies beyond the
    // count of 3 and adds neither a column nor a fourth row.
    data.channel(0) = {value(0, 5.25), value(0.012, -12.5), value(0.024, 123456789012345.0)};
    data.channel(1) = {nullAt(0), emptyAt(0.012)};
    data.channel(2) = {value(0, 1e-7)};
    data.channel(3) = {value(0, 1), value(1, 2), value(2, 3), value(3, 4)};
    const QString path = m_dir->filePath(QStringLiteral("out.plt"));
    QString error;
    QVERIFY2(WritePlotFile(path, data, 3, Titles, separator, &error), qPrintable(error));
    QCOMPARE(content(path), expected);
}

void TestPlotFile::roundTripKeepsEveryPoint_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("4 channels, point") << 4 << QStringLiteral(".") << Titles;
    QTest::newRow("3 channels, comma") << 3 << QStringLiteral(",") << Titles;
    // Untitled, the header must not read as the shared-X layout.
    QTest::newRow("untitled") << 4 << QStringLiteral(".") << QStringList();
}

void TestPlotFile::roundTripKeepsEveryPoint() {
    QFETCH(int, channels);
    QFETCH(QString, separator);
    QFETCH(QStringList, titles);
    PlotPointStore written;
    // Lengths 200, 237, 274 and 311 points; i % 50 of 7 gives Null and 31 gives Empty; the
    // exponent i % 23 - 11 spans -11 to 11, so y swings in sign and over 22 decades.
    for (int ch = 0; ch < 4; ++ch) {
        for (int i = 0; i < 200 + 37 * ch; ++i) {
            const double x = i * 0.012; // not exact in binary: the file keeps 15 digits
            if (i % 50 == 7)
                written.addPoint(ch, nullAt(x));
            else if (i % 50 == 31)
                written.addPoint(ch, emptyAt(x));
            else
                written.addPoint(ch,
                                 value(x, (ch + 1) * 1.234567890123456789 * std::pow(-10.0, i % 23 - 11)));
        }
    }
    const QString path = m_dir->filePath(QStringLiteral("round.plt"));
    QString error;
    QVERIFY2(WritePlotFile(path, written, channels, titles, separator, &error), qPrintable(error));
    // Cells in the header, up to its first CR, must be two per written channel even when titles
    // are empty.
    QCOMPARE(content(path).left(content(path).indexOf('\r')).count('\t') + 1, 2 * channels);

    PlotPointStore read;
    QVERIFY2(ReadPlotFile(path, read, &error), qPrintable(error));
    for (int ch = 0; ch < 4; ++ch) {
        // Channels past the written count must read back empty, not as shifted data.
        QCOMPARE(read.pointCount(ch), ch < channels ? written.pointCount(ch) : 0);
        for (int i = 0; i < read.pointCount(ch); ++i) {
            const PlotPoint w = written.point(ch, i);
            const PlotPoint r = read.point(ch, i);
            QCOMPARE(int(r.kind), int(w.kind));
            // x is compared for every kind; y only for Value points, whose y is the one written.
            QCOMPARE(r.x, rounded15(w.x));
            if (w.kind == PlotPointKind::Value)
                QCOMPARE(r.y, rounded15(w.y));
        }
    }
}

void TestPlotFile::readsLayoutsAndSeparators_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    // Shared by the first three rows: NULL in any case, a leading point or plus sign, a trailing
    // point and a last line without an ending all read alike.
    const QString twoChannels = QStringLiteral("0: 0.5 1.25, 1 2 | 1: 0.5 -3e-07, 1 Null | 2:  | 3: ");
    QTest::newRow("tab, comma decimal, CR LF")
        << QByteArray("V(X)\tV(Y)\tI(X)\tI(Y)\r\n0,5\t1,25\t0,5\t-3E-7\r\n1\t2\t1\tNULL\r\n") << twoChannels;
    QTest::newRow("tab, point decimal, LF")
        << QByteArray("V(X)\tV(Y)\tI(X)\tI(Y)\n0.5\t1.25\t0.5\t-3e-7\n1\t2\t1\tnull\n") << twoChannels;
    QTest::newRow("comma separated") << QByteArray(
                                            "V(X),V(Y),I(X),I(Y)\r\n0.5,1.25,0.5,-.0000003\r\n+1,2.,1,Null")
                                     << twoChannels;
    // The expected result shows a "(x)" first column feeding every channel: a blank cell adds no
    // point, "empty" adds an Empty point, and a row with a blank X adds nothing.
    QTest::newRow("shared X") << QByteArray("(x)\tV\tI\tP\tDVM\r\n0,5\t1,25\t\tempty\t7\r\n\t9\t9\t9\t9\r\n")
                              << QStringLiteral("0: 0.5 1.25 | 1:  | 2: 0.5 Empty | 3: 0.5 7");
    // Blanks around numbers are ignored, the empty line is skipped, cells past the header continue
    // into channels 1 to 3, cells past four channels are dropped, and a pair with a blank Y adds
    // nothing.
    QTest::newRow("blanks, missing columns, columns past the plot")
        << QByteArray(" V(X)\tV(Y)\r\n 1 \t 2 \t\t\t 3\t4\t5\t6\t7\t8\t9\r\n\r\n2\t\t4\t\r\n")
        << QStringLiteral("0: 1 2 | 1:  | 2: 3 4 | 3: 5 6");
    // The byte order mark before the header must not spoil the first title or stop the read.
    QTest::newRow("UTF-8 title with byte order mark")
        << QByteArray(
               "\xEF\xBB\xBF\xE7\x94\xB5\xE5\x8E\x8B(V)(X)\t\xE7\x94\xB5\xE5\x8E\x8B(V)(Y)\r\n1\t2\r\n")
        << QStringLiteral("0: 1 2 | 1:  | 2:  | 3: ");
    // "电压(V)" in GBK, as older software wrote it.
    QTest::newRow("GBK title") << QByteArray("\xB5\xE7\xD1\xB9(V)(X)\t\xB5\xE7\xD1\xB9(V)(Y)\r\n1,5\t2,5\r\n")
                               << QStringLiteral("0: 1.5 2.5 | 1:  | 2:  | 3: ");
    // A header with no rows succeeds and adds no points.
    QTest::newRow("header only") << QByteArray("V(X)\tV(Y)\r\n") << QStringLiteral("0:  | 1:  | 2:  | 3: ");
}

void TestPlotFile::readsLayoutsAndSeparators() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    PlotPointStore data;
    QString error;
    QVERIFY2(ReadPlotFile(writeFixture(file), data, &error), qPrintable(error));
    QCOMPARE(dump(data), expected);
}

// Reading appends to the store instead of replacing it, and a null error pointer is accepted.
void TestPlotFile::loadingTwiceAddsTheFileTwice() {
    const QString path = writeFixture("V(X)\tV(Y)\r\n1\t2\r\n3\tEmpty\r\n");
    PlotPointStore data;
    QVERIFY(ReadPlotFile(path, data, nullptr));
    QVERIFY(ReadPlotFile(path, data, nullptr));
    QCOMPARE(dump(data), QStringLiteral("0: 1 2, 3 Empty, 1 2, 3 Empty | 1:  | 2:  | 3: "));
}

void TestPlotFile::damagedTextStopsWithLineAndKeepsEarlierPoints_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("errorPart");
    // The error names the 1-based file line and the bad cell; rows before it stay and rows after
    // it are never read.
    QTest::newRow("text in X") << QByteArray("V(X)\tV(Y)\r\n1\t2\r\nabc\t3\r\n4\t5\r\n")
                               << QStringLiteral("0: 1 2 | 1:  | 2:  | 3: ")
                               << QStringLiteral("Line 3: \"abc\"");
    // The pair on channel 0 of the damaged row is still kept, so points are added cell pair by
    // cell pair.
    QTest::newRow("text in Y") << QByteArray("V(X)\tV(Y)\tI(X)\tI(Y)\n1\t2\t1\t2V\n")
                               << QStringLiteral("0: 1 2 | 1:  | 2:  | 3: ")
                               << QStringLiteral("Line 2: \"2V\"");
    QTest::newRow("number cut on the last line")
        << QByteArray("V(X)\tV(Y)\r\n1\t2\r\n2\t1.2e") << QStringLiteral("0: 1 2 | 1:  | 2:  | 3: ")
        << QStringLiteral("Line 3: \"1.2e\"");
    // A number that overflows a double is reported as out of range, not as unreadable text.
    QTest::newRow("out of range") << QByteArray("V(X)\tV(Y)\n1\t1e999\n")
                                  << QStringLiteral("0:  | 1:  | 2:  | 3: ")
                                  << QStringLiteral("Line 2: \"1e999\" is out of range");
    QTest::newRow("compact interval")
        << QByteArray("compact interval\r\n\x01\x02\x03") << QStringLiteral("0:  | 1:  | 2:  | 3: ")
        << QStringLiteral("ompact interval");
}

void TestPlotFile::damagedTextStopsWithLineAndKeepsEarlierPoints() {
    QFETCH(QByteArray, file);
    QFETCH(QString, kept);
    QFETCH(QString, errorPart);
    PlotPointStore data;
    QString error;
    QVERIFY(!ReadPlotFile(writeFixture(file), data, &error));
    QVERIFY2(error.contains(errorPart), qPrintable(error));
    QCOMPARE(dump(data), kept);
}

void TestPlotFile::unreadablePathFails_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.plt");
    QTest::newRow("folder") << QStringLiteral("folder.plt");
}

void TestPlotFile::unreadablePathFails() {
    QFETCH(QString, name);
    // Made in every row, so the "missing file" row also runs beside an existing folder; the fresh
    // temporary folder lets mkdir succeed each time.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.plt")));
    PlotPointStore data;
    // A point held before the failed read must survive it untouched.
    data.addPoint(0, value(1, 2));
    QString error;
    QVERIFY(!ReadPlotFile(m_dir->filePath(name), data, &error));
    QVERIFY2(error.contains(name), qPrintable(error));
    QCOMPARE(dump(data), QStringLiteral("0: 1 2 | 1:  | 2:  | 3: "));
}

void TestPlotFile::failedWriteLeavesNothing_data() {
    QTest::addColumn<bool>("csv");
    QTest::newRow("plot file") << false;
    QTest::newRow("csv") << true;
}

// A plain file where the folder should be stops root too.
void TestPlotFile::failedWriteLeavesNothing() {
    QFETCH(bool, csv);
    // The fixture is a plain file, so a path below it cannot be created.
    const QString blocker = writeFixture("not a folder");
    PlotPointStore data;
    data.addPoint(0, value(1, 2));
    const QString path = blocker + QStringLiteral("/out.plt");
    QString error;
    const bool written = csv ? WritePlotCsv(path, data, 4, Titles, &error)
                             : WritePlotFile(path, data, 4, Titles, QStringLiteral("."), &error);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(content(blocker), QByteArray("not a folder"));
    // Hidden entries are listed too, so a leftover temporary or partial file would make the
    // comparison fail.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("fixture.plt")});
}

void TestPlotFile::writesCsv() {
    // The CSV uses commas, LF endings and point decimals; a title containing a comma or a quote is
    // quoted with its quotes doubled, and Null and Empty both come out as "".
    PlotPointStore data;
    data.channel(0) = {value(0, 5.25), nullAt(0.5), value(1, 1e-7)};
    data.channel(1) = {emptyAt(0)};
    data.channel(3) = {value(0, -0.5)};
    const QString path = m_dir->filePath(QStringLiteral("out.csv"));
    QString error;
    // A count of 4 writes the empty channel 2 as two blank columns on each row.
    QVERIFY2(WritePlotCsv(path, data, 4, {"Voltage", "Current, \"A\"", "P", "DVM"}, &error),
             qPrintable(error));
    QCOMPARE(content(path), QByteArray("Voltage time (s),Voltage,\"Current, \"\"A\"\" time (s)\",\"Current, "
                                       "\"\"A\"\"\",P time (s),P,DVM time (s),DVM\n"
                                       "0,5.25,0,\"\",,,0,-0.5\n"
                                       "0.5,\"\",,,,,,\n"
                                       "1,1E-7,,,,,,\n"));
}

// No widgets are needed here, so a core application suffices.
QTEST_GUILESS_MAIN(TestPlotFile)
#include "tst_plotfile.moc"
