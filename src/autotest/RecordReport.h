#pragma once

// The printed report of the query window: the listed TestZeVO records as a cross-tab, one block
// of numbered steps under each run's date-time.

#include <QStringList>
#include <QVector>

class QPrinter;

namespace qs {

// The report's cross-tab: a first column "DateTime" and one column per field that reaches the
// report, headed by the field names: SetVoltage, SetCurrent, TestOption, RealValue, MaxValue,
// MinValue, Pass (never Delay).
struct ReportTable {
    QStringList columns;       // "DateTime", "SetVoltage", ..., "Pass"
    QVector<QStringList> rows; // each as long as `columns`
    QVector<bool> runHeader;   // per row: true for a run's date-time line
};

// The report's title, "ZeVO DATA REPORT", the same in both languages.
QString RecordReportTitle();

// "Serial No. <s>, Operator <o>, Station <t>", leaving out what is empty ("" for nothing).
QString RunUnitText(const QString& serialNo, const QString& operatorName, const QString& station);

// `records`: the listed records in order, each the key and the record's values
// (TestRecordColumnNames). Each run (a change of DateTimeStr, station or serial number from the
// record before) gets a header row holding its date-time in the first column and the unit
// (RunUnitText) in the second, which the painted report spans over the value columns, then one
// row per step numbered 1, 2, 3 ... in the first column with the step's values.
ReportTable BuildReportTable(const QVector<QStringList>& records);

// A4 portrait, 10 mm margins on all sides.
void SetUpReportPage(QPrinter& printer);

// Paints the report on `printer`: on every page the centred bold title "ZeVO DATA REPORT" (Arial or
// the closest sans font, bold, about 19 px at 96 dpi, scaled to the printer's resolution) at the top,
// the centred page number in the footer ("1", "2", ...); the cross-tab as a ruled table with a header
// row of the column names repeated on each page; run header rows bold and shaded, step rows in a
// normal font; columns sized to their contents within the page width (text that cannot fit is
// elided); as many pages as needed. False when painting could not start (QPainter::begin failed)
// or a new page could not be added.
bool PaintRecordReport(QPrinter& printer, const ReportTable& table);

} // namespace qs
