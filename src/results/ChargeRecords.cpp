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
