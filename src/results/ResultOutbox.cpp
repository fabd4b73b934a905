/*
 * Keeps the runs and charges the shared store has not taken yet in the SQLite file ResultOutbox.db
 * in the data folder, through a Qt connection of its own. open() opens the file on first need,
 * makes table outbox if missing and adds any record column an older file lacks; it returns at once
 * while the connection stays open. A run goes in as its rows in one transaction, is listed by run
 * id in the order it arrived, is read back ordered by step and is deleted by run id. Charges use
 * table charge_outbox the same way. The reading and deleting methods pass make = false, so asking
 * never creates the file.
 */
#include "results/ResultOutbox.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace qs {

namespace {

const QString FileName = QStringLiteral("ResultOutbox.db");
// Passed as QSQLITE_BUSY_TIMEOUT, so a statement waits up to 2 s for a file another connection has
// locked before it fails.
constexpr int BusyTimeoutMs = 2000;

} // namespace

// The connection is registered here, but no file is named until open().
ResultOutbox::ResultOutbox(const QString& dataFolder)
    : m_dataFolder(dataFolder), m_connectionName(UniqueConnectionName("qs-outbox")),
      m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName)) {}

// m_db is reset before removeDatabase because Qt treats a connection as still in use while a
// QSqlDatabase handle refers to it.
ResultOutbox::~ResultOutbox() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ResultOutbox::path() const {
    return QDir(m_dataFolder).filePath(FileName);
}

bool ResultOutbox::fail(const QString& what) {
    m_lastError = what;
    return false;
}

bool ResultOutbox::open(bool make) {
    if (m_db.isOpen())
        return true;
    // Without this check, opening would create an empty file just to find nothing waiting. This
    // returns false without setting lastError, and the readers treat that as an empty outbox.
    if (!make && !QFile::exists(path()))
        return false;
    m_db.setDatabaseName(path());
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!m_db.open())
        return fail(m_db.lastError().text());
    // Fixed columns first, then one TEXT column for each StoredRecordColumns name, e.g. "seq
    // INTEGER PRIMARY KEY AUTOINCREMENT, run_id TEXT NOT NULL, ..., test_db_name TEXT, <name>
    // TEXT, ...".
    QStringList columns{QStringLiteral("seq INTEGER PRIMARY KEY AUTOINCREMENT"),
                        QStringLiteral("run_id TEXT NOT NULL"), QStringLiteral("step INTEGER NOT NULL"),
                        QStringLiteral("station TEXT"), QStringLiteral("test_db_name TEXT")};
    for (const QString& name : StoredRecordColumns())
        columns << name + QStringLiteral(" TEXT");
    QSqlQuery create(m_db);
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (%1)")
                         .arg(columns.join(QStringLiteral(", "))))) {
        // The connection is closed on each failure so that the next call repeats the whole open
        // instead of seeing isOpen() and skipping the checks.
        m_db.close();
        return fail(create.lastError().text());
    }
    // An outbox from before the unit's columns: its runs still go out, with those fields empty.
    QStringList missing = StoredRecordColumns();
    if (!create.exec(QStringLiteral("SELECT name FROM pragma_table_info('outbox')"))) {
        m_db.close();
        return fail(create.lastError().text());
    }
    while (create.next()) {
        const QString present = create.value(0).toString();
        // The match ignores case, as SQLite column names do. A name left in `missing` is added
        // below, and old rows read NULL there, which toString() turns into "".
        missing.removeIf(
            [&](const QString& name) { return name.compare(present, Qt::CaseInsensitive) == 0; });
    }
    for (const QString& name : std::as_const(missing)) {
        if (!create.exec(QStringLiteral("ALTER TABLE outbox ADD COLUMN %1 TEXT").arg(name))) {
            m_db.close();
            return fail(create.lastError().text());
        }
    }
    return true;
}

bool ResultOutbox::Append(const StoredRun& run) {
    if (!open(true))
        return false;
    const QStringList names = StoredRunColumns();
    // One placeholder per column: for 3 names "?,?,?," is cut to "?,?,?".
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    QSqlQuery insert(m_db);
    const bool ok =
        insert.prepare(
            QStringLiteral("INSERT INTO outbox (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks)) &&
        InsertStoredRunRows(insert, run);
    if (ok && m_db.commit())
        return true;
    // The insert's error is preferred; when it has none, the failure was the commit, so the
    // connection's error is used.
    const QString error = insert.lastError().isValid() ? insert.lastError().text() : m_db.lastError().text();
    m_db.rollback();
    return fail(error);
}

QStringList ResultOutbox::WaitingRuns() {
    QStringList runs;
    if (!open(false))
        return runs;
    QSqlQuery query(m_db);
    // Each run appears once, placed by the smallest seq of its rows. Because AUTOINCREMENT seq
    // only grows, the oldest run comes first.
    if (!query.exec(QStringLiteral("SELECT run_id FROM outbox GROUP BY run_id ORDER BY MIN(seq)"))) {
        fail(query.lastError().text());
        return runs;
    }
    while (query.next())
        runs << query.value(0).toString();
    return runs;
}

bool ResultOutbox::Take(const QString& runId, StoredRun* run) {
    if (!open(false))
        return false;
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT station, test_db_name, %1 FROM outbox WHERE run_id = ? ORDER BY step")
            .arg(StoredRecordColumns().join(QLatin1Char(','))));
    query.addBindValue(runId);
    if (!query.exec())
        return fail(query.lastError().text());
    *run = StoredRun{runId, QString(), QString(), {}};
    const int values = StoredRecordColumns().size();
    // The index at which the station is put back, so the list has TestRecordColumnNames' order
    // again for TestRecordFromValues.
    const int station = TestRecordColumnNames().indexOf(QStringLiteral("Station"));
    while (query.next()) {
        run->station = query.value(0).toString();
        run->testDbName = query.value(1).toString();
        QStringList record;
        for (int column = 0; column < values; ++column)
            record << query.value(2 + column).toString();
        // The stored columns are the record's in order, its station left out.
        record.insert(station, run->station);
        run->records << TestRecordFromValues(record);
    }
    // A run id with no rows fails with a message, so callers stop instead of sending an empty run.
    return !run->records.isEmpty() || fail(QStringLiteral("run %1 is not in the outbox").arg(runId));
}

bool ResultOutbox::Remove(const QString& runId) {
    if (!open(false))
        return false;
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM outbox WHERE run_id = ?"));
    remove.addBindValue(runId);
    // Deleting a run id that has no rows still succeeds.
    return remove.exec() || fail(remove.lastError().text());
}

bool ResultOutbox::openCharges(bool make) {
    // MakeChargeTable is called on every use, with charge_outbox and a seq key column. Its failure
    // is reported with the query's error.
    if (!open(make))
        return false;
    QSqlQuery create(m_db);
    return MakeChargeTable(create, QStringLiteral("charge_outbox"),
                           QStringLiteral("seq INTEGER PRIMARY KEY AUTOINCREMENT")) ||
           fail(create.lastError().text());
}

bool ResultOutbox::AppendCharge(const ChargeRecord& record) {
    if (!openCharges(true))
        return false;
    const QStringList names = StoredChargeColumns();
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    QSqlQuery insert(m_db);
    return (insert.prepare(QStringLiteral("INSERT INTO charge_outbox (%1) VALUES (%2)")
                               .arg(names.join(QLatin1Char(',')), marks)) &&
            InsertChargeRecord(insert, record)) ||
           fail(insert.lastError().text());
}

QVector<ChargeRecord> ResultOutbox::WaitingCharges() {
    QVector<ChargeRecord> records;
    if (!openCharges(false))
        return records;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT %1 FROM charge_outbox ORDER BY seq")
                        .arg(StoredChargeColumns().join(QLatin1Char(','))))) {
        fail(query.lastError().text());
        return records;
    }
    // The first three selected values fill the record's first three fields, and the next
    // ChargeRecordColumnNames().size() values, from index 3 on, become its values in order.
    const int values = int(ChargeRecordColumnNames().size());
    while (query.next()) {
        ChargeRecord record{
            query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), {}};
        for (int i = 0; i < values; ++i)
            record.values << query.value(3 + i).toString();
        records << record;
    }
    return records;
}

bool ResultOutbox::RemoveCharge(const QString& runId) {
    if (!openCharges(false))
        return false;
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM charge_outbox WHERE run_id = ?"));
    remove.addBindValue(runId);
    // This removes every waiting charge with this run id.
    return remove.exec() || fail(remove.lastError().text());
}

} // namespace qs
