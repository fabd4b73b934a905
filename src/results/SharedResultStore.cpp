/*
 * Keeps the test results of all stations in one PostgreSQL table, plus a second table for charge
 * records, reached through Qt's QPSQL driver on a connection of the store's own. Each public
 * operation first calls Open, which clears the last problem, checks a kept connection with a ping
 * or opens a new one, and on a new connection makes sure the table has the expected columns. A
 * failure anywhere goes through fail, which records a StoreProblem and a text for problemText and
 * lastError. Rows hold one step each, keyed by a bigserial id, grouped by run_id and step, and
 * filed under test_db_name, the name the window lists.
 */
#include "results/SharedResultStore.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace qs {

namespace {

// Table names are spliced into the SQL text rather than bound, since placeholders cannot stand for
// identifiers.
const QString Table = QStringLiteral("qs500_results");
const QString ChargeTable = QStringLiteral("qs500_charges");
// The actual value as a number, kept by the server beside its text so the line figures need not
// match and convert a million texts on every look.
const QString FigureColumn = QStringLiteral("realnumber");
// The columns before the record's own nine; identifiers fold to lower case on the server.
const QStringList RunColumns = {QStringLiteral("run_id"), QStringLiteral("step"), QStringLiteral("station"),
                                QStringLiteral("test_db_name")};
// Passed to libpq as connect_timeout, so an unreachable host fails after about this many seconds.
constexpr int ConnectTimeoutSeconds = 3;

// The record column that stored rows replace with the run's station column; matched after
// lowercasing.
const QString StationColumn = QStringLiteral("station");

// The record's columns as the server names them; the record's Station is the run's station.
QStringList recordColumns() {
    // Kept in TestRecordColumnNames order; SelectRecords reads its result columns back in this
    // order after id.
    QStringList names;
    for (const QString& name : TestRecordColumnNames())
        names << name.toLower();
    return names;
}

// The record's columns a stored row holds besides the run's.
QStringList storedRecordColumns() {
    // Station is removed because the run columns already carry it.
    QStringList names = recordColumns();
    names.removeAll(StationColumn);
    return names;
}

QString errorText(const QSqlError& error) {
    // Prefers the server's own message and falls back to the driver's text only when the server
    // gave none.
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

// libpq tells connection failures in words only; the server's own failures carry an SQLSTATE.
StoreProblem classify(const QSqlError& error) {
    // Checked in order: credentials, then a missing database, then words about reachability;
    // anything else is Failed. A text that mentions a password counts as WrongPassword even
    // without a code.
    const QString code = error.nativeErrorCode();
    const QString text = error.text();
    if (code == QLatin1String("28P01") || code == QLatin1String("28000") ||
        text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return StoreProblem::WrongPassword;
    if (code == QLatin1String("3D000") ||
        (text.contains(QLatin1String("database")) && text.contains(QLatin1String("does not exist"))))
        return StoreProblem::DatabaseMissing;
    if (text.contains(QLatin1String("could not connect"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("connection to server"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("could not translate host name"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("timeout expired"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive))
        return StoreProblem::HostUnreachable;
    return StoreProblem::Failed;
}

} // namespace

// Only Failed shows the detail; the other problems replace it with advice. None gives an empty
// string, meaning there is nothing to add.
QString StoreProblemText(StoreProblem problem, const QString& detail, UiLanguage language) {
    switch (problem) {
    case StoreProblem::None:
        return QString();
    case StoreProblem::HostUnreachable:
        return BilingualText{"无法连接结果数据库服务器：服务器没有应答。请检查主机名、端口和网络。",
                             "The result server cannot be reached: check the host, the port and the network."}
            .in(language);
    case StoreProblem::WrongPassword:
        return BilingualText{
            "结果数据库服务器拒绝了用户名或密码。请检查用户名，以及 ~/.pgpass 或 PGPASSWORD 中的密码。",
            "The result server refused the user or the password: check the user, and the "
            "password in ~/.pgpass or PGPASSWORD."}
            .in(language);
    case StoreProblem::DatabaseMissing:
        return BilingualText{"结果数据库服务器上没有这个数据库。请检查数据库名称。",
                             "The result server has no database of that name: check the database name."}
            .in(language);
    case StoreProblem::ForeignTable:
        return BilingualText{
            "结果数据库中的 qs500_results 表结构不符，不能使用。",
            "The table qs500_results on the result server has other columns and cannot be used."}
            .in(language);
    case StoreProblem::Failed:
        return BilingualText{"结果数据库服务器出错：%1", "The result server reported an error: %1"}
            .in(language)
            .arg(detail);
    }
    // Reached only for a value outside the enum's cases.
    return QString();
}

// A random UUID without braces, so stations need no coordination to pick distinct run_id values.
QString NewRunId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The insert column order: run columns, then stored record columns; InsertStoredRunRows binds in
// exactly this order.
QStringList StoredRunColumns() {
    return RunColumns + storedRecordColumns();
}

QStringList StoredRecordColumns() {
    return storedRecordColumns();
}

// Binds positionally and executes once per step, numbering steps from 1. It stops at the first
// failing insert and leaves the rows before it to the caller's transaction. Null texts are bound
// as empty strings, so the text columns hold '' rather than NULL.
bool InsertStoredRunRows(QSqlQuery& insert, const StoredRun& run) {
    // The station's position among the values, removed from each step so the values line up with
    // storedRecordColumns.
    const int station = recordColumns().indexOf(StationColumn);
    for (int step = 0; step < run.records.size(); ++step) {
        insert.addBindValue(run.runId);
        insert.addBindValue(step + 1);
        insert.addBindValue(run.station);
        insert.addBindValue(run.testDbName);
        QStringList values = TestRecordValues(run.records[step]);
        values.removeAt(station);
        for (const QString& value : std::as_const(values))
            insert.addBindValue(value.isNull() ? QStringLiteral("") : value);
        if (!insert.exec())
            return false;
    }
    return true;
}

QString SharedResultStore::TableName() {
    return Table;
}

// Only sets up the connection; nothing reaches the server until Open.
SharedResultStore::SharedResultStore(const ResultStoreSettings& settings)
    : m_settings(settings), m_connectionName(UniqueConnectionName("qs-sharedstore")) {
    // Each store registers its own named connection, so several stores in one process neither
    // share nor close each other's connections.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    // Empty settings leave libpq to its environment (PGHOST, PGDATABASE, ...), as psql does.
    if (!m_settings.Host.isEmpty())
        m_db.setHostName(m_settings.Host);
    // The port is set when a host is given or it differs from PostgreSQL's default 5432; with no
    // host and the default port, libpq's environment still decides.
    if (!m_settings.Host.isEmpty() || m_settings.Port != 5432)
        m_db.setPort(m_settings.Port);
    if (!m_settings.Database.isEmpty())
        m_db.setDatabaseName(m_settings.Database);
    if (!m_settings.User.isEmpty())
        m_db.setUserName(m_settings.User);
    // The QPSQL driver takes options joined with ";", so sslmode require gives
    // "connect_timeout=3;sslmode=require".
    QString options = QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds);
    if (!m_settings.SslMode.isEmpty())
        options += QStringLiteral(";sslmode=%1").arg(m_settings.SslMode);
    m_db.setConnectOptions(options);
}

// The handle is dropped before removeDatabase, which otherwise warns that the connection is still
// in use.
SharedResultStore::~SharedResultStore() {
    Close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SharedResultStore::isOpen() const {
    return m_db.isOpen();
}

void SharedResultStore::Close() {
    if (m_db.isOpen())
        m_db.close();
}

// Always returns false so callers can return fail(...) directly; the problem stays until the next
// Open clears it.
bool SharedResultStore::fail(StoreProblem problem, const QString& what) {
    m_problem = problem;
    m_lastError = what;
    return false;
}

// Clears the last problem first, so a success after a failure leaves problem() at None.
bool SharedResultStore::Open() {
    m_problem = StoreProblem::None;
    m_lastError.clear();
    // An invalid handle means addDatabase found no QPSQL driver.
    if (!m_db.isValid())
        return fail(StoreProblem::Failed, QStringLiteral("the PostgreSQL driver of Qt SQL is not installed"));
    // A connection the server dropped reports itself open: ask it.
    if (m_db.isOpen()) {
        QSqlQuery ping(m_db);
        if (ping.exec(QStringLiteral("SELECT 1")))
            return true;
        m_db.close();
    }
    if (!m_db.open())
        return fail(classify(m_db.lastError()), errorText(m_db.lastError()));
    // Reached only on a fresh connection, since a kept one that answers the ping returns above. An
    // unusable table also closes the connection, so the next Open checks again.
    if (!ensureTable()) {
        m_db.close();
        return false;
    }
    return true;
}

bool SharedResultStore::ensureTable() {
    // Reads the table's column names in the current schema; no rows means there is no such table.
    auto columnsPresent = [this](QSet<QString>* columns) {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND table_name = ?"));
        query.addBindValue(Table);
        if (!query.exec())
            return false;
        while (query.next())
            columns->insert(query.value(0).toString());
        return true;
    };
    QSet<QString> columns;
    if (!columnsPresent(&columns))
        return fail(StoreProblem::Failed, errorText(m_db.lastError()));
    // No columns means no table: create it with the run columns, every stored record column as
    // text, and at most one row per run and step.
    if (columns.isEmpty()) {
        QStringList definitions{
            QStringLiteral("id bigserial PRIMARY KEY"), QStringLiteral("run_id text NOT NULL"),
            QStringLiteral("step integer NOT NULL"), QStringLiteral("station text NOT NULL"),
            QStringLiteral("test_db_name text NOT NULL")};
        for (const QString& name : storedRecordColumns())
            definitions << name + QStringLiteral(" text");
        definitions << QStringLiteral("UNIQUE (run_id, step)");
        QSqlQuery create(m_db);
        // Two stations may start on an empty server at once: the loser finds the table made.
        const bool made =
            create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                            .arg(Table, definitions.join(QStringLiteral(", ")))) &&
            create.exec(
                QStringLiteral("CREATE INDEX IF NOT EXISTS %1_name_time ON %1 (test_db_name, datetimestr)")
                    .arg(Table));
        // The create's own error is kept for the report; success is judged by whether the table
        // now has columns, not by the statements' results.
        const QString createError = errorText(create.lastError());
        columns.clear();
        if (!columnsPresent(&columns) || columns.isEmpty())
            return fail(StoreProblem::Failed, createError);
        // When the create failed, for example because another station made the table first, the
        // short-circuit skipped the index statement, so it is tried again here with its result
        // ignored.
        if (!made)
            create.exec(
                QStringLiteral("CREATE INDEX IF NOT EXISTS %1_name_time ON %1 (test_db_name, datetimestr)")
                    .arg(Table));
    }
    // Only id, the run columns and the first TestRecordOriginalColumns record columns must exist;
    // later record columns are added below, so an older table is extended rather than refused.
    QStringList expected{QStringLiteral("id")};
    expected << RunColumns << storedRecordColumns().mid(0, TestRecordOriginalColumns);
    for (const QString& name : expected) {
        if (!columns.contains(name))
            return fail(StoreProblem::ForeignTable,
                        QStringLiteral("table %1 has no column %2").arg(Table, name));
    }
    // Its failure is only logged; Open still succeeds without the column.
    ensureFigureColumn(columns);
    // A table made before the unit's columns gets them; stations may do this at once, and
    // IF NOT EXISTS lets the later one find them there.
    QStringList additions;
    for (const QString& name : storedRecordColumns().mid(TestRecordOriginalColumns)) {
        if (!columns.contains(name))
            additions << QStringLiteral("ADD COLUMN IF NOT EXISTS %1 text").arg(name);
    }
    if (additions.isEmpty())
        return true;
    QSqlQuery alter(m_db);
    if (alter.exec(QStringLiteral("ALTER TABLE %1 %2").arg(Table, additions.join(QStringLiteral(", ")))))
        return true;
    const QSqlError error = alter.lastError();
    // Another station's concurrent ALTER may have won the race; what counts is the columns.
    columns.clear();
    if (columnsPresent(&columns)) {
        const QStringList wanted = storedRecordColumns();
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&](const QString& name) { return columns.contains(name); }))
            return true;
    }
    return fail(classify(error), errorText(error));
}

bool SharedResultStore::RecordRun(const StoredRun& run) {
    if (!Open())
        return false;
    const QStringList names = StoredRunColumns();
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    if (!m_db.transaction())
        return fail(classify(m_db.lastError()), errorText(m_db.lastError()));
    QSqlQuery insert(m_db);
    const bool ok =
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (run_id, step) DO NOTHING")
                           .arg(Table, names.join(QLatin1Char(',')), marks)) &&
        InsertStoredRunRows(insert, run);
    if (ok && m_db.commit())
        return true;
    const QSqlError error = insert.lastError().isValid() ? insert.lastError() : m_db.lastError();
    m_db.rollback();
    return fail(classify(error), errorText(error));
}

QString SharedResultStore::ChargeTableName() {
    return ChargeTable;
}

QString SharedResultStore::FigureColumnName() {
    return FigureColumn;
}

void SharedResultStore::ensureFigureColumn(const QSet<QString>& columns) {
    if (columns.contains(FigureColumn))
        return;
    // Rewrites the table once, holding it meanwhile; another station that races finds the column
    // made. Without the right to alter the table the figures match the texts on each look.
    QSqlQuery alter(m_db);
    // The server computes the column from realvalue through FigureSql, so inserts need not supply
    // it.
    if (!alter.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 double precision GENERATED "
                                   "ALWAYS AS (%3) STORED")
                        .arg(Table, FigureColumn, FigureSql(QStringLiteral("realvalue")))))
        qWarning("shared store: no column %s: %s", qPrintable(FigureColumn),
                 qPrintable(errorText(alter.lastError())));
}

// Checked once per store; RecordCharge resets the flag after a failed insert.
bool SharedResultStore::ensureChargeTable() {
    if (m_chargeTableChecked)
        return true;
    QStringList additions;
    for (const QString& name : StoredChargeColumns())
        additions << QStringLiteral("ADD COLUMN IF NOT EXISTS %1 text").arg(name);
    // The ALTER after the CREATE adds any StoredChargeColumns that an older table lacks.
    QSqlQuery create(m_db);
    // Two stations may make or extend it at once: IF NOT EXISTS lets the later one find it so.
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, UNIQUE (run_id))")
                         .arg(ChargeTable, ChargeTableColumns(QStringLiteral("id bigserial PRIMARY KEY")))) ||
        !create.exec(
            QStringLiteral("ALTER TABLE %1 %2").arg(ChargeTable, additions.join(QStringLiteral(", ")))))
        return fail(classify(create.lastError()), errorText(create.lastError()));
    m_chargeTableChecked = true;
    return true;
}

// One record is one statement, so no transaction is opened; a repeated run_id stores nothing.
bool SharedResultStore::RecordCharge(const ChargeRecord& record) {
    if (!Open())
        return false;
    if (!ensureChargeTable())
        return false;
    const QStringList names = StoredChargeColumns();
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    QSqlQuery insert(m_db);
    if (insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (run_id) DO NOTHING")
                           .arg(ChargeTable, names.join(QLatin1Char(',')), marks)) &&
        InsertChargeRecord(insert, record))
        return true;
    // A table dropped under a kept connection is made again next time.
    m_chargeTableChecked = false;
    return fail(classify(insert.lastError()), errorText(insert.lastError()));
}

// Empty on failure with the problem recorded, so callers tell a failure from an empty table by
// problem().
QStringList SharedResultStore::ListDatabaseNames() {
    QStringList names;
    if (!Open())
        return names;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT DISTINCT test_db_name FROM %1 ORDER BY 1").arg(Table))) {
        fail(classify(query.lastError()), errorText(query.lastError()));
        return names;
    }
    while (query.next())
        names << query.value(0).toString();
    // Sorted again case-insensitively after the server's ORDER BY, so "beta" comes before "Gamma".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Clears records first so a failure never leaves old rows behind. Rows come newest date-time
// first, then by run and step, so one run's steps stay together in step order; begin and end are
// compared as texts against datetimestr.
bool SharedResultStore::SelectRecords(const QString& name, const QString& begin, const QString& end,
                                      QVector<QStringList>* records) {
    records->clear();
    if (!Open())
        return false;
    const QStringList values = recordColumns();
    QSqlQuery select(m_db);
    select.setForwardOnly(true);
    const bool ok =
        select.prepare(QStringLiteral("SELECT id, %1 FROM %2 WHERE test_db_name = ? AND datetimestr >= ? "
                                      "AND datetimestr <= ? ORDER BY datetimestr DESC, run_id, step")
                           .arg(values.join(QLatin1Char(',')), Table));
    select.addBindValue(name);
    select.addBindValue(begin);
    select.addBindValue(end);
    if (!ok || !select.exec())
        return fail(classify(select.lastError()), errorText(select.lastError()));
    // id plus the record columns, station being the run's.
    const int columns = values.size() + 1;
    while (select.next()) {
        QStringList record;
        record.reserve(columns);
        for (int column = 0; column < columns; ++column)
            record << select.value(column).toString();
        records->append(record);
    }
    // An error met while fetching rows discards the partial result.
    if (select.lastError().isValid()) {
        records->clear();
        return fail(classify(select.lastError()), errorText(select.lastError()));
    }
    return true;
}

// All or none: any failing delete rolls back those before it. Keys without a row delete nothing
// and still count as success.
bool SharedResultStore::DeleteRecords(const QVector<qint64>& keys) {
    if (!Open())
        return false;
    if (!m_db.transaction())
        return fail(classify(m_db.lastError()), errorText(m_db.lastError()));
    QSqlQuery statement(m_db);
    bool ok = statement.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(Table));
    for (int i = 0; ok && i < keys.size(); ++i) {
        statement.addBindValue(keys[i]);
        ok = statement.exec();
    }
    if (ok && m_db.commit())
        return true;
    const QSqlError error = statement.lastError().isValid() ? statement.lastError() : m_db.lastError();
    m_db.rollback();
    return fail(classify(error), errorText(error));
}

// Removes every row filed under name in one statement; a name with no rows still succeeds.
bool SharedResultStore::DeleteDatabaseName(const QString& name) {
    if (!Open())
        return false;
    QSqlQuery statement(m_db);
    const bool ok = statement.prepare(QStringLiteral("DELETE FROM %1 WHERE test_db_name = ?").arg(Table));
    statement.addBindValue(name);
    if (!ok || !statement.exec())
        return fail(classify(statement.lastError()), errorText(statement.lastError()));
    return true;
}

// LineAnalytics computes the figures on this store's connection; any failure is reported as Failed
// with its text.
bool SharedResultStore::Analyse(const AnalyticsFilter& filter, LineAnalysis* result) {
    if (!Open())
        return false;
    QString error;
    if (LineAnalytics::AnalyseShared(m_db, filter, result, &error))
        return true;
    return fail(StoreProblem::Failed, error);
}

// Clears rows first; the time bounds apply across every name.
bool SharedResultStore::SelectDistinct(const QStringList& columns, const QString& begin, const QString& end,
                                       QVector<QStringList>* rows) {
    rows->clear();
    if (!Open())
        return false;
    QStringList terms;
    // A NULL reads as '', so NULL and empty text fall into one distinct row.
    for (const QString& column : columns)
        terms << QStringLiteral("COALESCE(%1, '')").arg(column);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const bool ok = query.prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE datetimestr >= ? AND "
                                                 "datetimestr <= ?")
                                      .arg(terms.join(QStringLiteral(", ")), Table));
    query.addBindValue(begin);
    query.addBindValue(end);
    if (!ok || !query.exec())
        return fail(classify(query.lastError()), errorText(query.lastError()));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i).toString();
        rows->append(row);
    }
    return true;
}

} // namespace qs
