/*
 * Turns the query window's listed records into runs and writes them as JSON or JUnit XML. Each
 * listed record is a key followed by the record's values. listedRecord drops the key, and
 * RecordRuns and RunOfRecord group neighbouring records that share date-time, station and serial
 * number into a RecordRun. Both writers take run-wide fields from a run's first record and treat
 * each record as a step, reading stored number texts with either decimal separator.
 * WriteExportFile then stores the bytes through QSaveFile.
 */
#include "results/RunExport.h"

#include "results/RecordValues.h"
#include "settings/NumberText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace qs {

namespace {

// The stored date-time text form; started parses it with the C locale so the system locale plays
// no part.
const QString StoredDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Two records are one run only when all three texts match exactly.
bool sameRun(const TestRecord& a, const TestRecord& b) {
    return a.DateTimeStr == b.DateTimeStr && a.Station == b.Station && a.SerialNo == b.SerialNo;
}

// Drops the leading key; the rest is the record's values in TestRecordColumnNames order.
TestRecord listedRecord(const QStringList& listed) {
    return TestRecordFromValues(listed.mid(1));
}

// A stored number: written with "." or "," depending on the system that wrote it.
std::optional<double> storedNumber(const QString& text) {
    double value = 0;
    // The "." reading is tried first, so a text both readings accept takes its "." value; a text
    // neither accepts gives nullopt.
    if (TextToNumber(text, QStringLiteral("."), &value) || TextToNumber(text, QStringLiteral(","), &value))
        return value;
    return std::nullopt;
}

QJsonValue jsonNumber(const QString& text) {
    const std::optional<double> value = storedNumber(text);
    // Unreadable texts become JSON null rather than 0, so a missing value stays distinct from a
    // measured zero.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString numberText(const QString& stored) {
    const std::optional<double> value = storedNumber(stored);
    // Unreadable texts show as "?" in test names and failure messages; readable ones are written
    // again with ".", whatever separator was stored.
    return value ? FormatGeneralNumber(*value, QStringLiteral(".")) : QStringLiteral("?");
}

bool passed(const TestRecord& step) {
    // Compared case-insensitively; every other verdict text, the empty one included, counts as a
    // failure.
    return step.Pass.compare(PassText(), Qt::CaseInsensitive) == 0;
}

// The run's own verdict; records from before it was kept: every step passed.
QString runVerdict(const RecordRun& run) {
    // For an empty run, all_of over nothing is true, so the run reads as passed.
    if (!run.isEmpty() && !run.first().RunVerdict.isEmpty())
        return run.first().RunVerdict;
    return std::all_of(run.begin(), run.end(), passed) ? PassText() : FailText();
}

QDateTime started(const RecordRun& run) {
    // An empty run has no start: the invalid QDateTime becomes null in isoText and leads to a
    // current-time name in RunExportBaseName.
    if (run.isEmpty())
        return QDateTime();
    // The stored text is the station's local clock.
    return QLocale::c().toDateTime(run.first().DateTimeStr, StoredDateTimeFormat);
}

// Null for an invalid time. With utc the instant is given in UTC; otherwise the local offset stays
// in the text, so 10:00 at UTC+2 gives "T10:00:00+02:00" locally and "T08:00:00Z" in UTC.
QJsonValue isoText(const QDateTime& at, bool utc) {
    if (!at.isValid())
        return QJsonValue(QJsonValue::Null);
    return utc ? at.toUTC().toString(Qt::ISODate)
               : at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate);
}

QString unitOf(const TestRecord& step) {
    return MeasuredItemUnit(step.TestOption);
}

// "measured 6 V outside [2, 3]", the bounds in order whichever way the table gave them.
QString failureText(const TestRecord& step) {
    const std::optional<double> max = storedNumber(step.MaxValue);
    const std::optional<double> min = storedNumber(step.MinValue);
    QString low = numberText(step.MinValue);
    QString high = numberText(step.MaxValue);
    // Swaps only when both bounds read as numbers: with min 3 and max 2 the text still reads [2,
    // 3].
    if (max && min && *min > *max)
        std::swap(low, high);
    const QString window = QStringLiteral("[%1, %2]").arg(low, high);
    // A step without a readable measurement gets its own wording instead of "measured ?".
    if (!storedNumber(step.RealValue))
        return QStringLiteral("nothing measured, expected %1 %2").arg(window, unitOf(step));
    return QStringLiteral("measured %1 %2 outside %3").arg(numberText(step.RealValue), unitOf(step), window);
}

} // namespace

// Keeps the listing's order and compares only neighbours, so one run split by another record in
// the listing becomes two runs; empty input gives no runs.
QVector<RecordRun> RecordRuns(const QVector<QStringList>& records) {
    QVector<RecordRun> runs;
    for (const QStringList& listed : records) {
        const TestRecord record = listedRecord(listed);
        // A record joins the last run when it matches that run's last record; otherwise it starts
        // a new one.
        if (runs.isEmpty() || !sameRun(runs.last().last(), record))
            runs.append(RecordRun());
        runs.last().append(record);
    }
    return runs;
}

// Walks back from index to the first neighbour of the same run, then forward until the run ends,
// so choosing any step yields the whole run. With rows A, B, B, B, C and index 2, the run is rows
// 1 to 3.
RecordRun RunOfRecord(const QVector<QStringList>& records, int index) {
    if (index < 0 || index >= records.size())
        return {};
    const TestRecord chosen = listedRecord(records[index]);
    int first = index;
    while (first > 0 && sameRun(listedRecord(records[first - 1]), chosen))
        --first;
    RecordRun run;
    for (int i = first; i < records.size(); ++i) {
        const TestRecord record = listedRecord(records[i]);
        if (!sameRun(record, chosen))
            break;
        run.append(record);
    }
    return run;
}

QByteArray RunsJson(const QVector<RecordRun>& runs) {
    QJsonArray document;
    for (const RecordRun& run : runs) {
        // Empty runs are skipped, so the array can hold fewer objects than there are runs.
        if (run.isEmpty())
            continue;
        const TestRecord& first = run.first();
        const QDateTime at = started(run);
        QJsonArray steps;
        for (int n = 0; n < run.size(); ++n) {
            const TestRecord& step = run[n];
            steps.append(QJsonObject{
                {QStringLiteral("step"), n + 1},
                {QStringLiteral("setVoltage"), jsonNumber(step.SetVoltage)},
                {QStringLiteral("setCurrent"), jsonNumber(step.SetCurrent)},
                {QStringLiteral("item"), MeasuredItemText(step.TestOption)},
                {QStringLiteral("measured"), jsonNumber(step.RealValue)},
                {QStringLiteral("max"), jsonNumber(step.MaxValue)},
                {QStringLiteral("min"), jsonNumber(step.MinValue)},
                {QStringLiteral("unit"), unitOf(step)},
                {QStringLiteral("delaySeconds"), jsonNumber(step.Delay)},
                {QStringLiteral("verdict"), step.Pass},
            });
        }
        document.append(QJsonObject{
            {QStringLiteral("serial"), first.SerialNo},
            {QStringLiteral("operator"), first.Operator},
            {QStringLiteral("station"), first.Station},
            {QStringLiteral("scheme"), first.SchemeName},
            {QStringLiteral("tableDigest"), first.TableDigest},
            {QStringLiteral("verdict"), runVerdict(run)},
            {QStringLiteral("startedUtc"), isoText(at, true)},
            {QStringLiteral("startedLocal"), isoText(at, false)},
            {QStringLiteral("steps"), steps},
        });
    }
    // Indented; input with no non-empty run gives an empty JSON array.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QByteArray RunsJUnitXml(const QVector<RecordRun>& runs) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    for (const RecordRun& run : runs) {
        if (run.isEmpty())
            continue;
        const TestRecord& first = run.first();
        // Counts each step whose verdict is not the pass text, the same test that writes a failure
        // element below, so the count and the elements agree.
        const int failures =
            int(std::count_if(run.begin(), run.end(), [](const TestRecord& r) { return !passed(r); }));
        const QDateTime at = started(run);
        xml.writeStartElement(QStringLiteral("testsuite"));
        // Without a serial number, the suite is named by the run's date-time text.
        xml.writeAttribute(QStringLiteral("name"),
                           first.SerialNo.isEmpty() ? first.DateTimeStr : first.SerialNo);
        xml.writeAttribute(QStringLiteral("tests"), QString::number(run.size()));
        xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        // Always zero: every non-passing step is reported as a failure instead.
        xml.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        // An unparseable start gives an empty timestamp, because a null QJsonValue converts to an
        // empty string.
        xml.writeAttribute(QStringLiteral("timestamp"), isoText(at, true).toString());
        if (!first.Station.isEmpty())
            xml.writeAttribute(QStringLiteral("hostname"), first.Station);
        xml.writeStartElement(QStringLiteral("properties"));
        const QList<std::pair<QString, QString>> properties = {
            {QStringLiteral("serial"), first.SerialNo},
            {QStringLiteral("operator"), first.Operator},
            {QStringLiteral("station"), first.Station},
            {QStringLiteral("tableDigest"), first.TableDigest},
            {QStringLiteral("verdict"), runVerdict(run)},
            {QStringLiteral("startedLocal"), isoText(at, false).toString()},
        };
        for (const auto& [name, value] : properties) {
            xml.writeEmptyElement(QStringLiteral("property"));
            xml.writeAttribute(QStringLiteral("name"), name);
            xml.writeAttribute(QStringLiteral("value"), value);
        }
        xml.writeEndElement();
        // Every testcase of a run shares one classname: the fixed prefix alone, or the prefix, a
        // dot and the scheme name.
        const QString classname = first.SchemeName.isEmpty() ? QStringLiteral("QS500")
                                                             : QStringLiteral("QS500.") + first.SchemeName;
        for (int n = 0; n < run.size(); ++n) {
            const TestRecord& step = run[n];
            xml.writeStartElement(QStringLiteral("testcase"));
            xml.writeAttribute(QStringLiteral("name"),
                               QStringLiteral("step %1: %2 set %3 V %4 A")
                                   .arg(n + 1)
                                   .arg(MeasuredItemText(step.TestOption), numberText(step.SetVoltage),
                                        numberText(step.SetCurrent)));
            xml.writeAttribute(QStringLiteral("classname"), classname);
            // Passing steps get no child element; a failing one gets an empty failure element
            // whose message gives the measurement and the bounds in order.
            if (!passed(step)) {
                xml.writeEmptyElement(QStringLiteral("failure"));
                xml.writeAttribute(QStringLiteral("message"), failureText(step));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool WriteExportFile(const QString& path, const QByteArray& contents, QString* error) {
    QSaveFile file(path);
    // Short-circuits, so a failed open or a short write never reaches commit, and QSaveFile drops
    // its temporary file when destroyed uncommitted.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit();
    // error may be null; the result alone then tells the caller.
    if (!written && error)
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return written;
}

QString RunExportBaseName(const RecordRun& run) {
    const QDateTime at = started(run);
    // A run without a parseable start, an empty one included, is named after the current time, so
    // two such exports in the same second get the same name.
    const QDateTime name = at.isValid() ? at : QDateTime::currentDateTime();
    return QStringLiteral("QS500_") + QLocale::c().toString(name, QStringLiteral("yyyyMMdd_hhmmss"));
}

} // namespace qs
