/*
 * Keeps test records in SQLite files in a DB folder under the data folder, copying the template
 * file for a name that has no file yet. The TextColumns table ties each TestRecord field to a
 * TestZeVO column, and one order drives the table's creation, the inserts, the selects and the
 * conversions to and from value lists. Opening checks the columns: a file that lacks only the
 * columns from TestRecordOriginalColumns on is accepted, reads those columns as '' and gets them
 * on its first write. Every write runs inside inTransaction, and every name is checked with
 * IsSafeTestDBName before any path is built from it.
 */
#include "results/ResultDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <iterator>
#include <utility>

namespace qs {

namespace {

const QString DBFolderName = QStringLiteral("DB");
const QString DatabaseSuffix = QStringLiteral(".mdb");
const QString TemplateName = QStringLiteral("sysdb.dll");
// The limit applies to the name in the file system's encoding with the ".mdb" suffix included, as
// IsSafeTestDBName measures it.
constexpr int MaxFileNameBytes = 255;
// Passed as QSQLITE_BUSY_TIMEOUT: how long a statement waits for another connection's lock before
// it fails as busy.
constexpr int BusyTimeoutMs = 1000;

// The text columns of TestZeVO in table order, after AUTOINC.
struct TextColumn {
    const char* name;
    // A pointer to member, so one loop can read or write every field through the same table.
    QString TestRecord::*field;
};
// The order here is the column order everywhere: createTableText, insertText and its position
// bindings, SelectRecords and TestRecordFromValues all depend on it. The entries from index
// TestRecordOriginalColumns on are the ones an opened file may lack.
constexpr TextColumn TextColumns[] = {
    {"DateTimeStr", &TestRecord::DateTimeStr},
    {"SetVoltage", &TestRecord::SetVoltage},
    {"SetCurrent", &TestRecord::SetCurrent},
    {"TestOption", &TestRecord::TestOption},
    {"RealValue", &TestRecord::RealValue},
    {"MaxValue", &TestRecord::MaxValue},
    {"MinValue", &TestRecord::MinValue},
    {"Delay", &TestRecord::Delay},
    {"Pass", &TestRecord::Pass},
    {"SerialNo", &TestRecord::SerialNo},
    {"Operator", &TestRecord::Operator},
    {"Station", &TestRecord::Station},
    {"SchemeName", &TestRecord::SchemeName},
    {"TableDigest", &TestRecord::TableDigest},
    {"RunVerdict", &TestRecord::RunVerdict},
    {"Attempt", &TestRecord::Attempt},
};

} // namespace

// Each QSqlDatabase connection needs a name of its own; the atomic counter keeps names from
// different threads apart, e.g. "qs-resultdb-1", then "qs-resultdb-2".
QString UniqueConnectionName(const char* prefix) {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(++counter);
}

QStringList TestRecordColumnNames() {
    QStringList names;
    for (const TextColumn& column : TextColumns)
        names << QLatin1String(column.name);
    return names;
}

QStringList TestRecordValues(const TestRecord& record) {
    QStringList values;
    for (const TextColumn& column : TextColumns)
        values << record.*column.field;
    return values;
}

// Values past the table's length are ignored, and fields with no value keep their defaults.
TestRecord TestRecordFromValues(const QStringList& values) {
    TestRecord record;
    for (int i = 0; i < int(std::size(TextColumns)) && i < values.size(); ++i)
        record.*TextColumns[i].field = values[i];
    return record;
}

namespace {

QString createTableText() {
    QStringList columns{QStringLiteral("AUTOINC INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const TextColumn& column : TextColumns)
        columns << QLatin1String(column.name) + QStringLiteral(" TEXT");
    return QStringLiteral("CREATE TABLE TestZeVO (%1)").arg(columns.join(QStringLiteral(", ")));
}

QString insertText() {
    QStringList names;
    for (const TextColumn& column : TextColumns)
        names << QLatin1String(column.name);
    // With the table's 16 columns, "?," repeated 16 times and chopped by one gives 16 marks with
    // no trailing comma.
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    return QStringLiteral("INSERT INTO TestZeVO (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks);
}

// Mode "rw": SQLite opens the file or fails; it never makes an empty database in its place.
QString readWriteUri(const QString& path) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    return url.toString(QUrl::FullyEncoded);
}

// A null QString would be stored as NULL; every value is text, so it goes in as ''.
QVariant textValue(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Control characters are trimmed as well as white space, so a pasted name loses a stray tab or
// carriage return.
bool isTrimmed(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

QString TestDateTimeText(const QDateTime& at) {
    // The C locale and fixed-width fields make the text sort by time, which the range queries on
    // DateTimeStr compare as text.
    return QLocale::c().toString(at.toLocalTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString TrimTestDBName(const QString& name) {
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmed(name.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(name.at(end - 1)))
        --end;
    return begin == end ? DefaultTestDBName() : name.mid(begin, end - begin);
}

bool IsSafeTestDBName(const QString& name) {
    // Without separators, ".." can be a path component only as the whole name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // With no separator and no control character, the name stays one file inside the DB folder.
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // A name of 252 ASCII bytes plus ".mdb" makes 256 bytes and is refused.
    return QFile::encodeName(name + DatabaseSuffix).size() <= MaxFileNameBytes;
}

// The connection is only registered here; nothing is opened until a database is chosen. An empty
// template folder means the data folder.
ResultDatabase::ResultDatabase(const QString& dataFolder, const QString& templateFolder)
    : m_programFolder(dataFolder), m_templateFolder(templateFolder.isEmpty() ? dataFolder : templateFolder),
      m_connectionName(UniqueConnectionName("qs-resultdb")),
      m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName)) {}

// The member handle is dropped before removeDatabase, so no copy of the connection remains while
// it is removed.
ResultDatabase::~ResultDatabase() {
    Close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ResultDatabase::TemplatePath() const {
    return QDir(m_templateFolder).filePath(TemplateName);
}

QString ResultDatabase::DatabasePath(const QString& name) const {
    return QDir(m_programFolder).filePath(DBFolderName + QLatin1Char('/') + name + DatabaseSuffix);
}

// Every failure path closes the connection, so a failed open never leaves a half-checked file in
// use.
bool ResultDatabase::fail(const QString& what) {
    m_lastError = what;
    Close();
    return false;
}

bool ResultDatabase::OpenResultDatabase(const QString& name) {
    Close();
    m_lastError.clear();
    if (!IsSafeTestDBName(name))
        return fail(QStringLiteral("unsafe database name \"%1\"").arg(name));
    if (!QDir(m_programFolder).mkpath(DBFolderName))
        return fail(
            QStringLiteral("cannot make folder %1").arg(QDir(m_programFolder).filePath(DBFolderName)));

    const QString path = DatabasePath(name);
    bool copied = false;
    // An existing file is used as it is; only a missing one is copied from the template.
    if (!QFileInfo::exists(path)) {
        QFile source(TemplatePath());
        if (!source.copy(path))
            return fail(
                QStringLiteral("cannot copy %1 to %2: %3").arg(TemplatePath(), path, source.errorString()));
        copied = true;
        // The copy keeps the template's rights; an installed read-only template must still give
        // a database the user can write.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    }
    if (openFile(path))
        return true;
    // A copy of a bad template would keep failing under this name after the template is mended.
    if (copied)
        QFile::remove(path);
    return false;
}

bool ResultDatabase::openFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no database file at %1").arg(path));
    // The "rw" URI keeps SQLite from creating a file, so the isFile check above is the one that
    // reports a missing file.
    m_db.setDatabaseName(readWriteUri(path));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(BusyTimeoutMs));
    if (!m_db.open())
        return fail(QStringLiteral("cannot open %1: %2").arg(path, m_db.lastError().text()));

    // Starts with every expected column and strikes off each one the file has, case-insensitively
    // as SQLite matches column names.
    QStringList missing{QStringLiteral("AUTOINC")};
    for (const TextColumn& column : TextColumns)
        missing << QLatin1String(column.name);
    {
        QSqlQuery columns(m_db);
        if (!columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('TestZeVO')")))
            return fail(QStringLiteral("cannot read %1: %2").arg(path, columns.lastError().text()));
        while (columns.next())
            missing.removeIf([&](const QString& name) {
                return name.compare(columns.value(0).toString(), Qt::CaseInsensitive) == 0;
            });
    }
    // Only these columns may be missing; they are remembered so reads can fill them with '' and
    // the next write can add them.
    const QStringList added = TestRecordColumnNames().mid(TestRecordOriginalColumns);
    m_missingColumns.clear();
    for (const QString& name : missing) {
        if (added.contains(name))
            m_missingColumns << name;
    }
    // Any other missing column means this is not a results file; a file with no TestZeVO table at
    // all lists no columns, so every column is missing and it fails here.
    if (missing.size() > m_missingColumns.size())
        return fail(QStringLiteral("%1 has no table TestZeVO with columns %2")
                        .arg(path, missing.join(QLatin1Char(','))));

    // Databases made from an older template have no index; the query window needs one.
    QSqlQuery index(m_db);
    // The index serves the DateTimeStr range in SelectRecords.
    if (!index.exec(
            QStringLiteral("CREATE INDEX IF NOT EXISTS TestZeVO_DateTimeStr ON TestZeVO(DateTimeStr)")))
        return fail(QStringLiteral("cannot index %1: %2").arg(path, index.lastError().text()));
    return true;
}

bool ResultDatabase::isOpen() const {
    return m_db.isOpen();
}

bool ResultDatabase::AppendTestRecords(const QVector<TestRecord>& records) {
    // Nothing to write on an open database; with none open, inTransaction reports that.
    if (records.isEmpty() && isOpen())
        return true;
    // The columns are added inside the same transaction as the inserts, so both are kept or
    // neither is.
    const bool written = inTransaction([&](QSqlQuery& insert) {
        if (!addMissingColumns(insert) || !insert.prepare(insertText()))
            return false;
        for (const TestRecord& record : records) {
            int position = 0;
            for (const TextColumn& column : TextColumns)
                insert.bindValue(position++, textValue(record.*column.field));
            if (!insert.exec())
                return false;
        }
        return true;
    });
    // A rolled-back write left the file as it was: the columns are still missing.
    if (written)
        m_missingColumns.clear();
    return written;
}

// The table creation and the row's insert share one transaction, so a file never keeps an empty
// ChargeRecords table from a failed write.
bool ResultDatabase::AppendChargeRecord(const ChargeRecord& record) {
    return inTransaction([&](QSqlQuery& insert) {
        // Files from before charges were kept get the table on their first charge.
        if (!MakeChargeTable(insert, QStringLiteral("ChargeRecords"),
                             QStringLiteral("AUTOINC INTEGER PRIMARY KEY AUTOINCREMENT")))
            return false;
        const QStringList names = StoredChargeColumns();
        const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
        return insert.prepare(QStringLiteral("INSERT INTO ChargeRecords (%1) VALUES (%2)")
                                  .arg(names.join(QLatin1Char(',')), marks)) &&
               InsertChargeRecord(insert, record);
    });
}

// Runs on the caller's statement, inside its transaction.
bool ResultDatabase::addMissingColumns(QSqlQuery& statement) {
    if (m_missingColumns.isEmpty())
        return true;
    // Another program may have extended the file since it was opened; the write lock is ours now.
    QStringList missing = m_missingColumns;
    // The columns are read again now that the lock is held, so a column added meanwhile is not
    // added twice.
    if (!statement.exec(QStringLiteral("SELECT name FROM pragma_table_info('TestZeVO')")))
        return false;
    while (statement.next()) {
        const QString present = statement.value(0).toString();
        missing.removeIf(
            [&](const QString& name) { return name.compare(present, Qt::CaseInsensitive) == 0; });
    }
    for (const QString& name : std::as_const(missing)) {
        // The names come only from m_missingColumns, which holds only names taken from
        // TextColumns.
        if (!statement.exec(QStringLiteral("ALTER TABLE TestZeVO ADD COLUMN %1 TEXT").arg(name)))
            return false;
    }
    return true;
}

// The callback returns false on failure, and the error text then comes from its statement's last
// error.
bool ResultDatabase::inTransaction(const std::function<bool(QSqlQuery&)>& statements) {
    if (!isOpen()) {
        m_lastError = QStringLiteral("no result database is open");
        return false;
    }
    // IMMEDIATE takes the write lock at once, so the busy timeout waits out another writer; a
    // deferred start could meet it at the first statement and fail without waiting.
    {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            m_lastError = QStringLiteral("cannot begin writing: %1").arg(begin.lastError().text());
            return false;
        }
    }
    bool ok = true;
    {
        QSqlQuery statement(m_db);
        ok = statements(statement);
        if (!ok)
            m_lastError = QStringLiteral("cannot write: %1").arg(statement.lastError().text());
    }
    if (ok) {
        QSqlQuery commit(m_db);
        ok = commit.exec(QStringLiteral("COMMIT"));
        if (!ok)
            m_lastError = QStringLiteral("cannot commit: %1").arg(commit.lastError().text());
    }
    // Any failure, in the statements or in the COMMIT, ends in a ROLLBACK, so the connection never
    // stays inside a transaction.
    if (!ok) {
        // A failed COMMIT (busy) leaves the transaction open: end it here too.
        QSqlQuery rollback(m_db);
        rollback.exec(QStringLiteral("ROLLBACK"));
    }
    return ok;
}

// Hidden and system files are listed too, so no .mdb file in the folder is left out.
QStringList ResultDatabase::ListDatabaseFiles() const {
    // Sorted as a user reads names, "alpha" before "Zulu".
    const QDir folder(QDir(m_programFolder).filePath(DBFolderName));
    if (!folder.exists())
        return {};
    return folder.entryList({QLatin1Char('*') + DatabaseSuffix}, QDir::Files | QDir::Hidden | QDir::System,
                            QDir::Name | QDir::IgnoreCase);
}

// An unsafe name yields an empty path rather than one outside the DB folder.
QString ResultDatabase::ListedDatabasePath(const QString& fileName) const {
    return IsSafeTestDBName(fileName) ? listedPath(fileName) : QString();
}

QString ResultDatabase::listedPath(const QString& fileName) const {
    return QDir(m_programFolder).filePath(DBFolderName + QLatin1Char('/') + fileName);
}

bool ResultDatabase::OpenListedDatabase(const QString& fileName) {
    Close();
    m_lastError.clear();
    if (!IsSafeTestDBName(fileName))
        return fail(QStringLiteral("unsafe database name \"%1\"").arg(fileName));
    return openFile(listedPath(fileName));
}

// Each row is AUTOINC followed by the TextColumns values; both bounds are included, newest first,
// and rows of the same time come in AUTOINC order.
bool ResultDatabase::SelectRecords(const QString& begin, const QString& end, QVector<QStringList>* records) {
    records->clear();
    if (!isOpen()) {
        m_lastError = QStringLiteral("no result database is open");
        return false;
    }
    // A column an older file lacks reads as ''.
    QStringList names{QStringLiteral("AUTOINC")};
    for (const TextColumn& column : TextColumns) {
        const QString name = QLatin1String(column.name);
        // A missing column is selected as '' under its own name, so every row keeps the same
        // column positions.
        names << (m_missingColumns.contains(name) ? QStringLiteral("'' AS %1").arg(name) : name);
    }
    QSqlQuery select(m_db);
    select.setForwardOnly(true);
    if (!select.prepare(QStringLiteral("select %1 from TestZeVO where DateTimeStr>=? and DateTimeStr<=? "
                                       "order by DateTimeStr desc,AUTOINC")
                            .arg(names.join(QLatin1Char(','))))) {
        m_lastError = QStringLiteral("cannot query: %1").arg(select.lastError().text());
        return false;
    }
    select.addBindValue(begin);
    select.addBindValue(end);
    if (!select.exec()) {
        m_lastError = QStringLiteral("cannot query: %1").arg(select.lastError().text());
        return false;
    }
    while (select.next()) {
        QStringList record;
        record.reserve(1 + std::size(TextColumns));
        // "<=" because column 0 is AUTOINC: each row holds 17 values.
        for (int column = 0; column <= int(std::size(TextColumns)); ++column)
            record.append(select.value(column).toString());
        records->append(record);
    }
    // An error while stepping through the rows only shows after the loop; the partial rows are
    // dropped so the caller never gets half a result.
    if (select.lastError().isValid()) {
        m_lastError = QStringLiteral("cannot query: %1").arg(select.lastError().text());
        records->clear();
        return false;
    }
    return true;
}

// All deletions share one transaction; a key that matches no row deletes nothing and is not an
// error.
bool ResultDatabase::DeleteRecords(const QVector<qint64>& keys) {
    return inTransaction([&](QSqlQuery& statement) {
        if (!statement.prepare(QStringLiteral("delete from TestZeVO where AUTOINC=?")))
            return false;
        for (qint64 key : keys) {
            statement.bindValue(0, key);
            if (!statement.exec())
                return false;
        }
        return true;
    });
}

// Whatever database is open is closed first; a file that does not exist counts as removed.
bool ResultDatabase::DeleteDatabaseFile(const QString& fileName) {
    Close();
    if (!IsSafeTestDBName(fileName)) {
        m_lastError = QStringLiteral("unsafe database name \"%1\"").arg(fileName);
        return false;
    }
    QFile file(listedPath(fileName));
    if (!file.exists() || file.remove())
        return true;
    m_lastError = QStringLiteral("cannot remove %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

void ResultDatabase::Close() {
    if (m_db.isOpen())
        m_db.close();
}

QString ResultDatabase::lastError() const {
    return m_lastError;
}

// The file is created empty and exclusively, then opened through the "rw" URI, which needs it to
// exist, and given the TestZeVO table; on any SQL failure the new file is removed again.
bool ResultDatabase::CreateTemplate(const QString& path, QString* error) {
    const auto failed = [&](const QString& what) {
        if (error)
            *error = what;
        return false;
    };
    // NewOnly: whatever already has the name, even a dangling symlink, is left as it is.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failed(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    }
    const QString connection = UniqueConnectionName("qs-resultdb");
    QString sqlError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(readWriteUri(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!db.open()) {
            sqlError = QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text());
        } else {
            QSqlQuery create(db);
            if (!create.exec(createTableText()))
                sqlError = QStringLiteral("cannot write %1: %2").arg(path, create.lastError().text());
        }
        // The handle is closed and goes out of scope with this block, before removeDatabase drops
        // the connection.
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!sqlError.isEmpty()) {
        QFile::remove(path);
        return failed(sqlError);
    }
    return true;
}

} // namespace qs
