/*
 * Builds the column lists and SQL text for the charge tables, and binds a record to an insert. The
 * three identifying columns come first, then the record's own columns. Table creation, the added
 * columns and the bind order all follow StoredChargeColumns(), so an insert whose placeholders
 * follow that order lines up with the binds.
 */
#include "results/ChargeRecords.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

QStringList ChargeRecordColumnNames() {
    return {QStringLiteral("start_utc"),   QStringLiteral("end_utc"),          QStringLiteral("ampere_hours"),
            QStringLiteral("watt_hours"),  QStringLiteral("seconds"),          QStringLiteral("end_reason"),
            QStringLiteral("trip"),        QStringLiteral("detail"),           QStringLiteral("set_voltage"),
            QStringLiteral("set_current"), QStringLiteral("taper_current"),    QStringLiteral("taper_hold_s"),
            QStringLiteral("max_seconds"), QStringLiteral("max_ampere_hours"), QStringLiteral("dvm_volts")};
}

QStringList StoredChargeColumns() {
    return QStringList{QStringLiteral("run_id"), QStringLiteral("station"), QStringLiteral("test_db_name")} +
           ChargeRecordColumnNames();
}

QString ChargeTableColumns(const QString& key) {
    QStringList definitions{key};
    for (const QString& name : StoredChargeColumns())
        definitions << name + QStringLiteral(" TEXT");
    return definitions.join(QStringLiteral(", "));
}

// Creates the table, then reads its existing column names and adds, as text, every stored column
// missing from them. Names are compared without case. It stops at the first failed statement. The
// key column itself is not checked.
bool MakeChargeTable(QSqlQuery& query, const QString& table, const QString& key) {
    if (!query.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, ChargeTableColumns(key))) ||
        !query.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
        return false;
    QStringList missing = StoredChargeColumns();
    while (query.next()) {
        const QString present = query.value(0).toString();
        missing.removeIf(
            [&](const QString& name) { return name.compare(present, Qt::CaseInsensitive) == 0; });
    }
    for (const QString& name : std::as_const(missing))
        if (!query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, name)))
            return false;
    return true;
}

// Binds positionally: three identifying values, then one per record column, 18 in all. A null
// string is bound as empty text. A record with only 12 values binds its last three as "", and
// values beyond the column count are not bound.
bool InsertChargeRecord(QSqlQuery& insert, const ChargeRecord& record) {
    insert.addBindValue(record.runId);
    insert.addBindValue(record.station.isNull() ? QStringLiteral("") : record.station);
    insert.addBindValue(record.testDbName.isNull() ? QStringLiteral("") : record.testDbName);
    const int count = int(ChargeRecordColumnNames().size());
    for (int i = 0; i < count; ++i) {
        const QString value = record.values.value(i);
        insert.addBindValue(value.isNull() ? QStringLiteral("") : value);
    }
    return insert.exec();
}

} // namespace qs
