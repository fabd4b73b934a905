#pragma once

// Runs of the result records as files other tools read: JSON for scripts and databases, JUnit
// XML for the reports of build and test servers. Each file is written whole or not at all.

#include "results/ResultDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// One run: its records in step order.
using RecordRun = QVector<TestRecord>;

// The runs of `records` as the query window lists them (each the key, then the record's values):
// neighbouring records of the same date-time, station and serial number are one run.
QVector<RecordRun> RecordRuns(const QVector<QStringList>& records);
// The run listed record `index` belongs to; empty when there is no such record.
RecordRun RunOfRecord(const QVector<QStringList>& records, int index);

// The files' contents. JSON: an array, one object per run with its steps; numbers as JSON
// numbers read from the stored texts ("." or ","), null where there is none. JUnit: one
// testsuite per run, one testcase per step, a failure for each failed step.
QByteArray RunsJson(const QVector<RecordRun>& runs);
QByteArray RunsJUnitXml(const QVector<RecordRun>& runs);

// Writes `contents` to `path` through a temporary file renamed into place: an old file there
// stays as it was when anything fails. False with the reason in `error`.
bool WriteExportFile(const QString& path, const QByteArray& contents, QString* error = nullptr);

// "QS500_<yyyyMMdd_hhmmss>" of the run's date-time: a default file name without extension.
QString RunExportBaseName(const RecordRun& run);

} // namespace qs
