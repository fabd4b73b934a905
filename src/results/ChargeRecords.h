#pragma once

// A charge's summary as the result store keeps it, beside the test records: table ChargeRecords
// in the local result file, qs500_charges on the shared server and charge_outbox in the outbox,
// all with the same columns. Every value is text, numbers with '.'; an end condition that was
// off is empty.

#include <QString>
#include <QStringList>

class QSqlQuery;

namespace qs {

struct ChargeRecord {
    QString runId; // unique per charge, made where it was recorded
    QString station;
    QString testDbName;
    // ChargeRecordColumnNames() in order.
    QStringList values;
};

// start_utc, end_utc, ampere_hours, watt_hours, seconds, end_reason, trip, detail (who stopped it,
// why it failed), set_voltage,
// set_current, taper_current, taper_hold_s, max_seconds, max_ampere_hours, dvm_volts.
QStringList ChargeRecordColumnNames();
// run_id, station, test_db_name, then the record's own.
QStringList StoredChargeColumns();
// The body of a CREATE TABLE: `key` first, then every stored column as text.
QString ChargeTableColumns(const QString& key);
// Makes SQLite table `table` of charges if missing, and gives one from an older layout the
// columns it lacks.
bool MakeChargeTable(QSqlQuery& query, const QString& table, const QString& key);
// Binds the record's stored values in StoredChargeColumns() order and runs `insert`.
bool InsertChargeRecord(QSqlQuery& insert, const ChargeRecord& record);

} // namespace qs
