// The tester's result files: copies of the template in DB/, records written all or none,
// names that cannot leave the folder, failures that leave nothing behind.
#include "results/ResultDatabase.h"

#include <QDirIterator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qs;

namespace {

// A connection of the test's own to a database file, as another program would hold it.
class Peer {
public:
    // Each Peer takes a connection name from a counter that only grows, e.g. "peer-1" and then
    // "peer-2", so several peers on one file can be open at once without one replacing another's
    // connection.
    explicit Peer(const QString& path) : m_name(QStringLiteral("peer-%1").arg(++s_count)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // The handle returned by database() is a temporary that is gone by the next statement, so
    // removeDatabase finds no live copy of the connection still in use.
    ~Peer() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns whether the statement ran; on failure the SQL and the driver's message are logged
    // and false comes back.
    bool exec(const QString& sql) {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql))
            qWarning() << sql << query.lastError().text();
        return query.isActive();
    }
    // Every row of `sql` (bound to `values`) as text; NULL reads "<NULL>", so it cannot pass for "".
    QVector<QStringList> rows(const QString& sql = QStringLiteral("SELECT * FROM TestZeVO ORDER BY AUTOINC"),
                              const QStringList& values = {}) {
        // Values are bound by position in list order, so each "?" in `sql` takes the next entry; a
        // failed exec is logged and yields an empty result, because next() then finds no row.
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.prepare(sql);
        for (const QString& value : values)
            query.addBindValue(value);
        if (!query.exec())
            qWarning() << sql << query.lastError().text();
        QVector<QStringList> result;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.isNull(i) ? QStringLiteral("<NULL>") : query.value(i).toString());
            result << row;
        }
        return result;
    }

private:
    // Shared by every Peer in the process; it is only incremented, so no two peers ever get the
    // same connection name.
    static inline int s_count = 0;
    QString m_name;
};

// The order must match the table's columns after AUTOINC, because tests compare a row's mid(1)
// with this list; the first nine values are the columns of OldLayout.
QStringList valuesOf(const TestRecord& r) {
    return {r.DateTimeStr, r.SetVoltage,  r.SetCurrent, r.TestOption, r.RealValue, r.MaxValue,
            r.MinValue,    r.Delay,       r.Pass,       r.SerialNo,   r.Operator,  r.Station,
            r.SchemeName,  r.TableDigest, r.RunVerdict, r.Attempt};
}

// Also what TestDateTimeText must give for 14:05:09.999 on that day, as testDateTimeText checks.
const QString Stamp = QStringLiteral("2009-09-08 14:05:09");

// Gives a passing row whose set and measured voltage follow `number`: for 3 both read "13.000" and
// Delay reads "3"; the unit fields stay as TestRecord leaves them.
TestRecord step(const QString& stamp, int number) {
    const QString volts = QString::number(10 + number) + QStringLiteral(".000");
    return {stamp,
            volts,
            QStringLiteral("1.000"),
            QStringLiteral("V"),
            volts,
            QStringLiteral("99.000"),
            QStringLiteral("0.000"),
            QString::number(number),
            QStringLiteral("PASS")};
}

// The table as files written before the unit's columns have it.
const QString OldLayout = QStringLiteral(
    "CREATE TABLE TestZeVO (AUTOINC INTEGER PRIMARY KEY AUTOINCREMENT, DateTimeStr TEXT, SetVoltage TEXT, "
    "SetCurrent TEXT, TestOption TEXT, RealValue TEXT, MaxValue TEXT, MinValue TEXT, Delay TEXT, Pass TEXT)");

// A step that also fills the unit's fields (all but Attempt), so writing it needs the newer
// columns; the digest is 64 characters long.
TestRecord unitStep(const QString& stamp, int number) {
    TestRecord r = step(stamp, number);
    r.SerialNo = QStringLiteral("SN-0042");
    r.Operator = QStringLiteral("Li Wei");
    r.Station = QStringLiteral("bench-3");
    r.SchemeName = QStringLiteral("psu.Gng");
    r.TableDigest = QString(64, QLatin1Char('a'));
    r.RunVerdict = QStringLiteral("Fail");
    return r;
}

// An unreadable path gives an empty array, so comparing snapshots also covers a file that vanished
// or never existed.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates any earlier content; true only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Each slot runs in a temporary folder of its own, made by init and deleted by cleanup, holding a
// "prog" folder where the template and its DB/ copies live.
class TestResultDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordLandsInCopyOfTemplate_data();
    void recordLandsInCopyOfTemplate();
    void unsafeNameIsRefused_data();
    void unsafeNameIsRefused();
    void oneCallKeepsOrder();
    void refusedRecordUndoesTheWholeCall();
    void failedOpenLeavesNothingAndObjectGoesOn_data();
    void failedOpenLeavesNothingAndObjectGoesOn();
    void lockedFileFailsThenRecovers_data();
    void lockedFileFailsThenRecovers();
    void indexIsAddedToOldDatabase();
    void oldLayoutIsExtendedOnFirstWrite_data();
    void oldLayoutIsExtendedOnFirstWrite();
    void templateIsNeverReplaced();
    void trimTestDBName_data();
    void trimTestDBName();
    void testDateTimeText();

private:
    // The template sits in the program folder; result files are expected in its DB/ subfolder.
    QString programFolder() const { return m_tmp->filePath(QStringLiteral("prog")); }
    QString templatePath() const { return programFolder() + QStringLiteral("/sysdb.dll"); }
    // The error text is logged, so a failed setup shows why before QVERIFY stops the test.
    bool makeTemplate() {
        QString error;
        const bool made = ResultDatabase::CreateTemplate(templatePath(), &error);
        if (!made)
            qWarning() << error;
        return made;
    }
    // Every file below `folder` (hidden ones too), relative to it, sorted.
    static QStringList filesUnder(const QString& folder) {
        QStringList files;
        // Hidden and system files are listed too, so any journal or temporary file SQLite left
        // beside a database would make the listing differ.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Held by pointer so cleanup can delete the folder and init can make a new one for the next
    // slot or data row.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestResultDatabase::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    // Every test depends on the folder and its "prog" subfolder; if either cannot be made the test
    // stops here.
    QVERIFY(m_tmp->isValid());
    QVERIFY(QDir().mkdir(programFolder()));
}

void TestResultDatabase::cleanup() {
    // Deleting the QTemporaryDir removes the folder and everything the test left in it.
    m_tmp.reset();
}

// Names that must work as file names even though they would need quoting in SQL or escaping in a
// URI, are not ASCII, or hold dots inside.
void TestResultDatabase::recordLandsInCopyOfTemplate_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "run1";
    QTest::newRow("quotes") << "O'Brien's run";
    QTest::newRow("characters special in a URI") << "50% #1 ?x=y&z";
    QTest::newRow("not ASCII") << QString::fromUtf8("测试 run");
    QTest::newRow("dots inside a name") << "v1..2";
}

void TestResultDatabase::recordLandsInCopyOfTemplate() {
    QFETCH(QString, name);
    QVERIFY(makeTemplate());
    // An installed template may be read-only; its copies must still take records.
    QVERIFY(QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenResultDatabase(name), qPrintable(db.lastError()));
    const QString file = QStringLiteral("DB/%1.mdb").arg(name);
    // The path is the program folder, "DB/", the name and ".mdb": "run1" gives prog/DB/run1.mdb.
    QCOMPARE(db.DatabasePath(name), programFolder() + QLatin1Char('/') + file);
    // Only the new copy and the template: opening made no stray files.
    QCOMPARE(filesUnder(programFolder()), (QStringList{file, QStringLiteral("sysdb.dll")}));
    QVERIFY(QFileInfo(db.DatabasePath(name)).permissions() & QFile::WriteOwner);

    // Quotes and SQL in the values are only text; a null value is stored as text too.
    const TestRecord written{Stamp,
                             QStringLiteral("12.000"),
                             QStringLiteral("1.000"),
                             QStringLiteral("O'Brien \"V\""),
                             QStringLiteral("'); DROP TABLE TestZeVO; --"),
                             QStringLiteral("12.100"),
                             QStringLiteral("11.900"),
                             QString(),
                             QStringLiteral("PASS")};
    QVERIFY2(db.AppendTestRecord(written), qPrintable(db.lastError()));
    db.Close();
    // After Close no journal file is left beside the copy.
    QCOMPARE(filesUnder(programFolder()), (QStringList{file, QStringLiteral("sysdb.dll")}));

    Peer peer(db.DatabasePath(name));
    // The first record of a fresh copy gets AUTOINC 1.
    const QStringList expected = QStringList{QStringLiteral("1")} + valuesOf(written);
    QCOMPARE(peer.rows(), QVector<QStringList>{expected});
    Peer original(templatePath());
    // The copy took the record while the template stayed empty.
    QCOMPARE(original.rows(), QVector<QStringList>{});
}

// Names that would leave DB/, hold control characters, name no file, or exceed a file name's
// length.
void TestResultDatabase::unsafeNameIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("up and out") << "../x";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("parent") << "..";
    QTest::newRow("self") << ".";
    QTest::newRow("tab") << "x\ty";
    QTest::newRow("DEL") << "x\x7fy";
    QTest::newRow("NUL") << QString(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    QTest::newRow("empty") << "";
    QTest::newRow("longer than a file name") << QString(300, QLatin1Char('n'));
}

void TestResultDatabase::unsafeNameIsRefused() {
    QFETCH(QString, name);
    QVERIFY(makeTemplate());
    // The free check and the open must agree on every refused name.
    QVERIFY(!IsSafeTestDBName(name));
    ResultDatabase db(programFolder());
    QVERIFY(!db.OpenResultDatabase(name));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.AppendTestRecord(step(Stamp, 1)));
    // The whole temporary folder holds only the template: a refused name does not even create DB/.
    QCOMPARE(filesUnder(m_tmp->path()), QStringList{QStringLiteral("prog/sysdb.dll")});
}

void TestResultDatabase::oneCallKeepsOrder() {
    QVERIFY(makeTemplate());
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("ZeVO")), qPrintable(db.lastError()));
    // Delay values 3, 1, 2 are out of order, so rows sorted by AUTOINC must follow the vector's
    // order and not any order taken from the values.
    const QVector<TestRecord> run{step(Stamp, 3), step(Stamp, 1), step(Stamp, 2)};
    QVERIFY2(db.AppendTestRecords(run), qPrintable(db.lastError()));

    Peer peer(db.DatabasePath(QStringLiteral("ZeVO")));
    const QVector<QStringList> rows = peer.rows();
    QCOMPARE(rows.size(), run.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].mid(1), valuesOf(run[i]));
        if (i > 0)
            QVERIFY(rows[i][0].toLongLong() > rows[i - 1][0].toLongLong());
    }
}

void TestResultDatabase::refusedRecordUndoesTheWholeCall() {
    QVERIFY(makeTemplate());
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("ZeVO")), qPrintable(db.lastError()));
    Peer peer(db.DatabasePath(QStringLiteral("ZeVO")));
    // The file itself refuses the middle record, after the first is already in.
    QVERIFY(
        peer.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TestZeVO WHEN NEW.Pass = 'refuse' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The first record is inserted before the trigger aborts the second, so an empty table
    // afterwards shows that the whole call was rolled back.
    QVector<TestRecord> run{step(Stamp, 1), step(Stamp, 2), step(Stamp, 3)};
    run[1].Pass = QStringLiteral("refuse");
    QVERIFY(!db.AppendTestRecords(run));
    QVERIFY2(db.lastError().contains(QStringLiteral("refused")), qPrintable(db.lastError()));
    QCOMPARE(peer.rows(), QVector<QStringList>{});

    run[1].Pass = QStringLiteral("FAIL");
    // The same object takes the corrected batch after the failure, and all three rows go in.
    QVERIFY2(db.AppendTestRecords(run), qPrintable(db.lastError()));
    QCOMPARE(peer.rows().size(), 3);
}

// Each row names one fault planted before the open; only the first two break the template itself.
void TestResultDatabase::failedOpenLeavesNothingAndObjectGoesOn_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("template missing") << "template missing";
    QTest::newRow("template not a database") << "garbage template";
    QTest::newRow("a file where DB/ belongs") << "DB file";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("a TestZeVO of another shape") << "other shape";
}

void TestResultDatabase::failedOpenLeavesNothingAndObjectGoesOn() {
    QFETCH(QString, fault);
    const QString dbFolder = programFolder() + QStringLiteral("/DB");
    const QString runPath = dbFolder + QStringLiteral("/run.mdb");
    QString planted;
    // Both template faults skip making the template: one leaves it absent, the other writes
    // garbage in its place.
    if (!fault.contains(QLatin1String("template")))
        QVERIFY(makeTemplate());
    if (fault == QLatin1String("garbage template")) {
        planted = templatePath();
        // Bytes that do not start like a SQLite file.
        QVERIFY(writeFile(planted, QByteArray(4096, 'x')));
    } else if (fault == QLatin1String("DB file")) {
        planted = dbFolder;
        QVERIFY(writeFile(planted, "not a folder"));
    } else if (fault == QLatin1String("garbage")) {
        planted = runPath;
        QVERIFY(QDir().mkdir(dbFolder));
        QVERIFY(writeFile(planted, QByteArray(4096, 'x')));
    } else if (fault == QLatin1String("other shape")) {
        planted = runPath;
        QVERIFY(QDir().mkdir(dbFolder));
        QVERIFY(Peer(planted).exec(QStringLiteral("CREATE TABLE TestZeVO (DateTimeStr TEXT, Result TEXT)")));
    }
    // Snapshot taken before the open so the test can prove the failure left the planted file byte
    // for byte as it was.
    const QByteArray plantedBytes = planted.isEmpty() ? QByteArray() : fileBytes(planted);

    ResultDatabase db(programFolder());
    QVERIFY(!db.OpenResultDatabase(QStringLiteral("run")));
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QVERIFY(!db.AppendTestRecord(step(Stamp, 1)));
    // DB/ holds what was planted there and nothing else.
    QCOMPARE(filesUnder(dbFolder),
             planted == runPath ? QStringList{QStringLiteral("run.mdb")} : QStringList{});
    if (!planted.isEmpty())
        QCOMPARE(fileBytes(planted), plantedBytes);

    // Put right, the same object goes on.
    QString name = QStringLiteral("run");
    // Once the cause is removed the same object must open; where run.mdb itself is the fault it
    // stays, so another name is used.
    if (fault == QLatin1String("template missing"))
        QVERIFY(makeTemplate());
    else if (fault == QLatin1String("garbage template"))
        QVERIFY(QFile::remove(templatePath()) && makeTemplate());
    else if (fault == QLatin1String("DB file"))
        QVERIFY(QFile::remove(dbFolder));
    else
        name = QStringLiteral("other");
    QVERIFY2(db.OpenResultDatabase(name), qPrintable(db.lastError()));
    QVERIFY2(db.AppendTestRecord(step(Stamp, 1)), qPrintable(db.lastError()));
    QCOMPARE(Peer(db.DatabasePath(name)).rows().size(), 1);
}

// `hold` is the statement the other connection runs before the write; `oldLayout` chooses a
// nine-column file instead of a copy of the template.
void TestResultDatabase::lockedFileFailsThenRecovers_data() {
    QTest::addColumn<QString>("hold");
    QTest::addColumn<bool>("oldLayout");
    // A writer blocks from the start; a reader lets the records in and blocks their commit.
    QTest::newRow("writer's exclusive transaction") << "BEGIN EXCLUSIVE" << false;
    QTest::newRow("reader's open transaction") << "BEGIN" << false;
    // An old file that cannot be extended now keeps its layout and takes nothing.
    QTest::newRow("old layout, writer") << "BEGIN EXCLUSIVE" << true;
    QTest::newRow("old layout, reader") << "BEGIN" << true;
}

void TestResultDatabase::lockedFileFailsThenRecovers() {
    QFETCH(QString, hold);
    QFETCH(bool, oldLayout);
    if (oldLayout) {
        QVERIFY(QDir(programFolder()).mkpath(QStringLiteral("DB")));
        // The old file is made directly in DB/, with no template, so the open must accept an
        // existing file.
        QVERIFY(Peer(programFolder() + QStringLiteral("/DB/ZeVO.mdb")).exec(OldLayout));
    } else {
        QVERIFY(makeTemplate());
    }
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("ZeVO")), qPrintable(db.lastError()));
    Peer other(db.DatabasePath(QStringLiteral("ZeVO")));
    QVERIFY(other.exec(hold));
    QCOMPARE(other.rows(), QVector<QStringList>{}); // a reader's lock is taken by its first read
    const QString columns = QStringLiteral("SELECT name FROM pragma_table_info('TestZeVO')");
    // Counted while the lock is held: for the old layout this is AUTOINC plus nine columns, so any
    // column the failed write added would show below.
    const int columnsBefore = other.rows(columns).size();

    const QVector<TestRecord> run{unitStep(Stamp, 1), unitStep(Stamp, 2)};
    QVERIFY(!db.AppendTestRecords(run));
    QVERIFY(!db.lastError().isEmpty());
    // A failed write leaves the database open for another try.
    QVERIFY(db.isOpen());
    QCOMPARE(other.rows(), QVector<QStringList>{});
    QCOMPARE(other.rows(columns).size(), columnsBefore);
    // Releasing the lock is all the retry below needs.
    QVERIFY(other.exec(QStringLiteral("COMMIT")));

    QVERIFY2(db.AppendTestRecords(run), qPrintable(db.lastError()));
    // A fresh connection: Qt's SQLite driver cannot take "*" growing under a prepared statement.
    const QVector<QStringList> rows = Peer(db.DatabasePath(QStringLiteral("ZeVO"))).rows();
    QCOMPARE(rows.size(), 2);
    // The second row equals the record field by field, so in the old layout the added columns must
    // follow the record's field order.
    QCOMPARE(rows[1].mid(1), valuesOf(run[1]));
}

void TestResultDatabase::indexIsAddedToOldDatabase() {
    QVERIFY(makeTemplate());
    const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    // A fresh template has no index; it must be added when a copy is opened.
    QCOMPARE(Peer(templatePath()).rows(indexes), QVector<QStringList>{});
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("ZeVO")), qPrintable(db.lastError()));
    db.Close();
    // Opening again finds the index there.
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("ZeVO")), qPrintable(db.lastError()));

    // The query window's query searches the index instead of scanning the table.
    Peer peer(db.DatabasePath(QStringLiteral("ZeVO")));
    // The last column of each EXPLAIN QUERY PLAN row is SQLite's description of the step, where an
    // index search names "INDEX".
    QStringList plan;
    for (const QStringList& row :
         peer.rows(QStringLiteral("EXPLAIN QUERY PLAN select * from TestZeVO where DateTimeStr>=? and "
                                  "DateTimeStr<=? order by DateTimeStr desc,AUTOINC"),
                   {QStringLiteral("2009-09-08 00:00:00"), QStringLiteral("2009-09-08 23:59:59")}))
        plan << row.last();
    QVERIFY2(plan.join(QLatin1Char('\n')).contains(QStringLiteral("INDEX")), qPrintable(plan.join('\n')));
}

void TestResultDatabase::oldLayoutIsExtendedOnFirstWrite_data() {
    // The two lists cover a file that is partly extended before the open and one whose columns
    // another program adds between the open and the first write.
    QTest::addColumn<QStringList>("presentBefore");  // unit columns the old file already has
    QTest::addColumn<QStringList>("addedMeanwhile"); // added by another program after the open
    QTest::newRow("nine columns") << QStringList{} << QStringList{};
    QTest::newRow("partly extended") << QStringList{"SerialNo", "Operator"} << QStringList{};
    QTest::newRow("extended by another program meanwhile")
        << QStringList{} << QStringList{"SerialNo", "RunVerdict"};
}

void TestResultDatabase::oldLayoutIsExtendedOnFirstWrite() {
    QFETCH(QStringList, presentBefore);
    QFETCH(QStringList, addedMeanwhile);
    const QString path = programFolder() + QStringLiteral("/DB/Old.mdb");
    QVERIFY(QDir(programFolder()).mkpath(QStringLiteral("DB")));
    const TestRecord old = step(QStringLiteral("2009-09-07 10:00:00"), 1);
    {
        // The writer is closed at the end of this block, before the ResultDatabase opens the file.
        Peer writer(path);
        QVERIFY(writer.exec(OldLayout));
        for (const QString& name : presentBefore)
            QVERIFY(writer.exec(QStringLiteral("ALTER TABLE TestZeVO ADD COLUMN %1 TEXT").arg(name)));
        // Only the original columns are filled; the values hold no quotes, so joining them with
        // "','" forms valid SQL, e.g. ('2009-09-07 10:00:00','11.000',...).
        QVERIFY(writer.exec(QStringLiteral("INSERT INTO TestZeVO (%1) VALUES ('%2')")
                                .arg(TestRecordColumnNames().mid(0, TestRecordOriginalColumns).join(','),
                                     valuesOf(old).mid(0, TestRecordOriginalColumns).join("','"))));
    }

    // Listed as before, the new fields empty; opening changes nothing.
    ResultDatabase db(programFolder());
    QVERIFY2(db.OpenListedDatabase(QStringLiteral("Old.mdb")), qPrintable(db.lastError()));
    QVector<QStringList> listed;
    QVERIFY2(db.SelectRecords(QStringLiteral("2009-09-07 00:00:00"), QStringLiteral("2009-09-08 23:59:59"),
                              &listed),
             qPrintable(db.lastError()));
    // Unit fields the file lacks come back as empty strings, and the "1" is AUTOINC.
    QCOMPARE(listed, (QVector<QStringList>{QStringList{"1"} + valuesOf(old)}));
    const QString columns = QStringLiteral("SELECT name FROM pragma_table_info('TestZeVO')");
    // Listing the records added no columns: AUTOINC, the original ones and those present before.
    QCOMPARE(Peer(path).rows(columns).size(), 1 + TestRecordOriginalColumns + presentBefore.size());
    // These columns appear after the open, so the first write must notice them and not try to add
    // them again.
    for (const QString& name : addedMeanwhile)
        QVERIFY(Peer(path).exec(QStringLiteral("ALTER TABLE TestZeVO ADD COLUMN %1 TEXT").arg(name)));

    // The first write adds the columns; the old record stays, the new one is whole.
    const QVector<TestRecord> run{unitStep(Stamp, 1), unitStep(Stamp, 2)};
    QVERIFY2(db.AppendTestRecords(run), qPrintable(db.lastError()));
    QVERIFY2(db.SelectRecords(QStringLiteral("2009-09-07 00:00:00"), QStringLiteral("2009-09-08 23:59:59"),
                              &listed),
             qPrintable(db.lastError()));
    // Ordered by DateTimeStr descending, then AUTOINC: both new records carry the 2009-09-08 stamp
    // and come first as 2 and 3, then the 2009-09-07 record 1.
    QCOMPARE(listed,
             (QVector<QStringList>{QStringList{"2"} + valuesOf(run[0]), QStringList{"3"} + valuesOf(run[1]),
                                   QStringList{"1"} + valuesOf(old)}));
    QStringList names;
    for (const QStringList& row : Peer(path).rows(columns))
        names << row.first();
    // The old columns keep their places; each new one is there once.
    const QStringList expected = QStringList{"AUTOINC"} + TestRecordColumnNames();
    // Columns added later go after the old ones, so only the old prefix is compared by position
    // and the rest by count and set.
    QCOMPARE(names.mid(0, 1 + TestRecordOriginalColumns), expected.mid(0, 1 + TestRecordOriginalColumns));
    QCOMPARE(names.size(), expected.size());
    QCOMPARE(QSet<QString>(names.begin(), names.end()), QSet<QString>(expected.begin(), expected.end()));

    // A fresh template has every column in table order.
    QVERIFY(makeTemplate());
    names.clear();
    for (const QStringList& row : Peer(templatePath()).rows(columns))
        names << row.first();
    // A template made now lists every column in the record's order.
    QCOMPARE(names, expected);
}

void TestResultDatabase::templateIsNeverReplaced() {
    // Any existing file, even one that is no database, must survive CreateTemplate.
    QVERIFY(writeFile(templatePath(), "keep me"));
    QString error;
    QVERIFY(!ResultDatabase::CreateTemplate(templatePath(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(templatePath()), QByteArray("keep me"));
}

// What the user typed for the database name and what is kept: blanks and control characters are
// cut from both ends and nothing left means "ZeVO".
void TestResultDatabase::trimTestDBName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("blanks") << "  my run  "
                            << "my run";
    QTest::newRow("control characters") << "\t x\n"
                                        << "x";
    QTest::newRow("DEL and NUL at the ends")
        << QString(QStringLiteral("\x7f") + QChar(0) + QStringLiteral("a b\x01")) << "a b";
    QTest::newRow("only blanks") << "   "
                                 << "ZeVO";
    QTest::newRow("empty") << ""
                           << "ZeVO";
}

void TestResultDatabase::trimTestDBName() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(TrimTestDBName(typed), kept);
}

void TestResultDatabase::testDateTimeText() {
    // The 999 milliseconds are dropped, not rounded up, so the text still ends in ":09".
    QCOMPARE(TestDateTimeText(QDateTime(QDate(2009, 9, 8), QTime(14, 5, 9, 999))), Stamp);
    QCOMPARE(TestDateTimeText(QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("2010-12-31 23:59:59"));
}

// No widgets are used, so a core application is enough; the moc include is needed because the test
// class with Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TestResultDatabase)
#include "tst_resultdatabase.moc"
