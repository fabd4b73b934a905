#pragma once

// The Go/No-Go tester's result files: DB/<name>.mdb beside the program, each a copy of the
// template sysdb.dll. The names are the system's own; the files are SQLite 3 databases.

#include "results/ChargeRecords.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace qs {

// One record of table TestZeVO, every value as text. The first nine are the table's original
// columns; the unit and run they belong to follow, so older files and tools keep their layout.
struct TestRecord {
    QString DateTimeStr, SetVoltage, SetCurrent, TestOption, RealValue, MaxValue, MinValue, Delay, Pass;
    // Initialised, so the records written as nine values stay complete aggregates.
    QString SerialNo{}, Operator{}, Station{}, SchemeName{}, TableDigest{};
    // "Pass"/"Fail" of the whole run; of the step itself for a single step's record.
    QString RunVerdict{};
    // Which try of the step this is, "1" on; empty for a step never judged and in older files.
    QString Attempt{};
};

// The columns of a record in table order ("DateTimeStr" ... "Pass", then "SerialNo" ...
// "RunVerdict"), and a record's values in that order; the shared store and the outbox keep the
// same columns. Missing trailing values read as empty.
QStringList TestRecordColumnNames();
// How many of them an older file has ("DateTimeStr" ... "Pass").
constexpr int TestRecordOriginalColumns = 9;
QStringList TestRecordValues(const TestRecord& record);
TestRecord TestRecordFromValues(const QStringList& values);

// A Qt SQL connection name no other object uses, "<prefix>-<n>": each object adds its own and
// removes it with itself.
QString UniqueConnectionName(const char* prefix);

// "yyyy-MM-dd hh:mm:ss" of `at` (local clock).
QString TestDateTimeText(const QDateTime& at);

// The database name the test page starts with.
inline QString DefaultTestDBName() {
    return QStringLiteral("ZeVO");
}

// The database-name field's rule when it loses focus: leading and trailing blanks and control
// characters removed; an empty result gives "ZeVO".
QString TrimTestDBName(const QString& name);

// False for a name that would leave the DB folder or that no file name can hold: empty, containing '/' or
// '\\', equal to "." or "..", containing ".." as a path component or any control character (< 0x20 or 0x7f),
// or too long for a file name with ".mdb" added.
bool IsSafeTestDBName(const QString& name);

class ResultDatabase {
public:
    // Databases live in dataFolder/DB/<name>.mdb; new ones are copied from templateFolder/sysdb.dll
    // (templateFolder empty: the data folder).
    explicit ResultDatabase(const QString& dataFolder, const QString& templateFolder = QString());
    ~ResultDatabase(); // closes and removes its Qt SQL connection
    QString TemplatePath() const;
    QString DatabasePath(const QString& name) const;
    // Makes DB/ if missing, copies the template when no file exists at the path, opens the
    // connection, and creates the index on DateTimeStr if it is missing (the day queries need
    // it). False (and closed) when the name is unsafe, there is no file after the copy (never
    // an empty database made up in its place), the file is not a database with table TestZeVO,
    // or the connection cannot be opened.
    bool OpenResultDatabase(const QString& name);
    bool isOpen() const;
    // All records in one transaction, in order, with bound values (never string concatenation):
    // all or none. A file of an older layout gets the missing columns in the same transaction.
    // False, rolled back, nothing written, on any error (including a busy/locked file after a
    // short busy timeout of about 1 s).
    bool AppendTestRecords(const QVector<TestRecord>& records);
    bool AppendTestRecord(const TestRecord& record) { return AppendTestRecords({record}); }
    // A charge's summary into table ChargeRecords of the open file, made there when missing.
    bool AppendChargeRecord(const ChargeRecord& record);
    void Close();

    // The result databases in the DB folder ("<name>.mdb"), sorted by name; empty when there is
    // no DB folder.
    QStringList ListDatabaseFiles() const;
    // Opens the listed database `fileName` ("<name>.mdb") as it is: never made from the template.
    bool OpenListedDatabase(const QString& fileName);
    // The records with `begin` <= DateTimeStr <= `end` (text comparison, both ends included),
    // newest run first and the steps of a run in the order they were written; each record as
    // AUTOINC and the record's values (TestRecordColumnNames), "" for a column an older file
    // lacks. False on any error.
    bool SelectRecords(const QString& begin, const QString& end, QVector<QStringList>* records);
    // Deletes the records with these keys in one transaction: all or none.
    bool DeleteRecords(const QVector<qint64>& keys);
    // Removes the listed database `fileName` (closing it first); true when it is gone.
    bool DeleteDatabaseFile(const QString& fileName);

    // The last error's text (for logs; the user sees the program's own save-failed message).
    QString lastError() const;
    // Writes an empty result database (table TestZeVO, no index needed) at `path`, replacing
    // nothing: false if a file exists there or on any failure.
    static bool CreateTemplate(const QString& path, QString* error = nullptr);

    // The path of the listed database `fileName` ("<name>.mdb"); empty for an unsafe name.
    QString ListedDatabasePath(const QString& fileName) const;

private:
    // One connection name per object: it is removed with the object.
    ResultDatabase(const ResultDatabase&) = delete;
    ResultDatabase& operator=(const ResultDatabase&) = delete;

    // Opens and checks the file at `path`; closed and false, with lastError, when it will not do.
    bool openFile(const QString& path);
    bool fail(const QString& what);
    QString listedPath(const QString& fileName) const;
    // Runs `statements` on one query inside a transaction: committed when it returns true,
    // rolled back otherwise.
    bool inTransaction(const std::function<bool(QSqlQuery&)>& statements);
    // Adds the record columns the open file lacks (inside a write's transaction).
    bool addMissingColumns(QSqlQuery& statement);

    QString m_programFolder;
    QString m_templateFolder;
    QString m_connectionName;
    QSqlDatabase m_db;
    // The record columns the open file lacks: an older layout, extended on the first write.
    QStringList m_missingColumns;
    QString m_lastError;
};

} // namespace qs
