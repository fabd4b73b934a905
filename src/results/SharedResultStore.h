#pragma once

// The result store a whole line of test stations shares: one table on a PostgreSQL server
// (Qt SQL's QPSQL driver). Each record carries the values of a local result file plus the
// database name chosen on the test page, the station and the run it belongs to; the server
// assigns the key. A run is written in one transaction, and a run already there (same run id)
// is left as it is, so sending a run again is harmless.

#include "results/ChargeRecords.h"
#include "results/LineAnalytics.h"
#include "results/ResultDatabase.h"
#include "settings/ResultStoreSettings.h"
#include "settings/UiLanguage.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// What went wrong with the shared store, as the user is told it.
enum class StoreProblem {
    None,
    HostUnreachable,
    WrongPassword,
    DatabaseMissing,
    ForeignTable, // a table of that name whose columns do not fit
    Failed,       // anything else: the server's own words follow
};

// The message for `problem`; `detail` is the server's text, shown for Failed.
QString StoreProblemText(StoreProblem problem, const QString& detail, UiLanguage language);

// One automatic run (or one single step) as the store keeps it.
struct StoredRun {
    QString runId; // unique per run, made where the run was recorded
    QString station;
    QString testDbName;
    QVector<TestRecord> records; // in table order
};

// A new run id: unique across stations and restarts.
QString NewRunId();

// The columns of a stored run's rows: run_id, step, station, test_db_name, then the record's
// own in lower case (the server folds names so; SQLite ignores case) but station, which the run's
// station column holds.
QStringList StoredRunColumns();
// Only the record's own of them.
QStringList StoredRecordColumns();
// Runs `insert`, prepared with StoredRunColumns() as its values, once per record of `run`;
// false at the first failure.
bool InsertStoredRunRows(QSqlQuery& insert, const StoredRun& run);

class SharedResultStore {
public:
    explicit SharedResultStore(const ResultStoreSettings& settings);
    ~SharedResultStore();

    // Connects (if need be) and makes sure the table and its indexes are there, creating them
    // when there is no table; a table of another shape is refused.
    bool Open();
    void Close();
    bool isOpen() const;
    StoreProblem problem() const { return m_problem; }
    QString lastError() const { return m_lastError; }

    // The whole run in one transaction; true also when the run was stored before.
    bool RecordRun(const StoredRun& run);
    // A charge's summary into table qs500_charges (made when missing); true also when it was
    // stored before.
    bool RecordCharge(const ChargeRecord& record);
    // The database names present, sorted as a user reads them.
    QStringList ListDatabaseNames();
    // The records of `name` with begin <= DateTimeStr <= end, newest run first and the steps of a
    // run in table order; each as the key and the record's values (TestRecordColumnNames), the
    // station among them.
    bool SelectRecords(const QString& name, const QString& begin, const QString& end,
                       QVector<QStringList>* records);
    // Deletes the records with these keys in one transaction: all or none.
    bool DeleteRecords(const QVector<qint64>& keys);
    // Deletes every record of the database name `name`, whichever station wrote it.
    bool DeleteDatabaseName(const QString& name);
    // Yields and step figures of the records `filter` picks, counted on the server.
    bool Analyse(const AnalyticsFilter& filter, LineAnalysis* result);
    // The distinct combinations of `columns` (the table's own names) among the records with
    // begin <= DateTimeStr <= end, NULL read as "".
    bool SelectDistinct(const QStringList& columns, const QString& begin, const QString& end,
                        QVector<QStringList>* rows);

    static QString TableName();
    static QString ChargeTableName();
    // A generated column: the actual value as a number, where the server has it.
    static QString FigureColumnName();

private:
    SharedResultStore(const SharedResultStore&) = delete;
    SharedResultStore& operator=(const SharedResultStore&) = delete;

    bool ensureTable();
    bool ensureChargeTable();
    void ensureFigureColumn(const QSet<QString>& columns);
    bool fail(StoreProblem problem, const QString& what);

    ResultStoreSettings m_settings;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_chargeTableChecked = false;
    StoreProblem m_problem = StoreProblem::None;
    QString m_lastError;
};

} // namespace qs
