// Spreadsheet export of the LIST table: the written workbook, the per-user temporary folder
// and the refusal to write through anything planted in a shared folder.
#include "list/ListSteps.h"
#include "listrig.h"
#include "settings/TempDirectory.h"
#include "testwidgets.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qs;

namespace {

// One member of the workbook's zip, through `unzip -p`.
QString zipMember(const QString& zip, const QString& member) {
    // Starts unzip with -p, which writes only the named member to standard output, and waits at
    // most 10 s. A missing member or a failed unzip yields little or no text, so the callers'
    // contains() checks fail instead of the test hanging.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    unzip.waitForFinished(10000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

// Every test function runs with TMPDIR pointing at its own fresh temporary folder, which init sets
// up and cleanup undoes and deletes.
class TestListExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesTheWholeGrid_data();
    void writesTheWholeGrid();
    void withoutOpenerTellsWhere();
    void plantedSymlinkIsReplacedNotFollowed();
    void unsafeFolderIsRefused_data();
    void unsafeFolderIsRefused();

private:
    // The per-user folder the export is expected to use inside the test's TMPDIR, named from the
    // effective user id; with euid 1000 it is <tmp>/qs500-1000.
    // plantedSymlinkIsReplacedNotFollowed checks that GetTempDirectory returns this path plus a
    // trailing slash.
    QString exportFolder() const {
        return QDir(m_tmp->path()).filePath(QStringLiteral("qs500-%1").arg(::geteuid()));
    }
    // Owns the test's folder; resetting it in cleanup removes the folder with whatever the test
    // planted there.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // TMPDIR as it was before init; an empty value is restored by unsetting the variable.
    QByteArray m_oldTmp;
};

// The skip comes before TMPDIR is touched, so a skipped test leaves the environment as it was.
void TestListExport::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook (scripts/deps.sh installs it)");
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    // The program's temporary folder lands in this test's own folder.
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
}

// TMPDIR is restored before the folder is deleted, so later code never sees a path that no longer
// exists.
void TestListExport::cleanup() {
    if (m_oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
    m_tmp.reset();
}

// Language 1 is English and 0 is Chinese; each row gives the sheet name and the voltage header
// text expected in that language.
void TestListExport::writesTheWholeGrid_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("header");
    QTest::newRow("English") << 1 << "List Record"
                             << "Volt.(V)";
    QTest::newRow("Chinese") << 0 << QString::fromUtf8("列表记录") << QString::fromUtf8("电压(V)");
}

void TestListExport::writesTheWholeGrid() {
    QFETCH(int, language);
    QFETCH(QString, sheet);
    QFETCH(QString, header);
    ListRig rig(ListRig::NoSupply, language);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QUrl opened;
    // The opener records the URL and reports success, which is why no message box is expected
    // after the save.
    rig.page().setFileOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    // Index 1 is the 2 x 100 area mode, so the export must still cover all 200 rows and not only
    // the edit file.
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(1);
    rig.grid().setCellText(1, ListColVolt, QStringLiteral("12.5000"));
    // Row 200 is the last row of the table, so its delay shows that the export reaches the end of
    // the grid.
    rig.grid().setCellText(200, ListColDelay, QStringLiteral("0.250"));
    QS_FIND(QAction, save, rig.form, "PopupMenuAdvStringGridProgramSaveToXLS");
    QCOMPARE(save->text(),
             language ? QStringLiteral("Save To Excel(&S)") : QString::fromUtf8("导出到Excel(&S)"));
    save->trigger();
    // On failure, the texts of any message boxes are printed.
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));

    const QString path = QDir(exportFolder()).filePath(QStringLiteral("PS_SetList.xlsx"));
    QCOMPARE(opened, QUrl::fromLocalFile(path));
    QVERIFY(QFileInfo(path).isFile());
    // Neither group nor others may read the export folder.
    QCOMPARE(QFileInfo(exportFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    // Only the workbook is left in the folder, no scratch files.
    QCOMPARE(QDir(exportFolder()).entryList(QDir::Files), QStringList{QStringLiteral("PS_SetList.xlsx")});

    QVERIFY(zipMember(path, QStringLiteral("xl/workbook.xml"))
                .contains(QStringLiteral("name=\"%1\"").arg(sheet)));
    const QString strings = zipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    // "200" is the step number of row 200; the step column holds the row number.
    for (const QString& text :
         {header, QStringLiteral("12.5000"), QStringLiteral("0.250"), QStringLiteral("200")})
        QVERIFY2(strings.contains(QStringLiteral("<t>%1</t>").arg(text)), qPrintable(text));
    const QString cells = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Header row 1, table rows 2..201; empty cells stay empty.
    for (const char* cell : {"A1", "E1", "A201", "B201", "E201", "C2"})
        QVERIFY2(cells.contains(QStringLiteral("<c r=\"%1\"").arg(QLatin1String(cell))), cell);
    // Row 1's current was never filled, so no D2 cell may be written.
    QVERIFY(!cells.contains(QStringLiteral("<c r=\"D2\"")));
}

// When the opener reports failure, the export tells the user the file's full path in exactly one
// message box.
void TestListExport::withoutOpenerTellsWhere() {
    ListRig rig(ListRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    rig.page().setFileOpener([](const QUrl&) { return false; });
    rig.page().PopupMenuAdvStringGridProgramSaveToXLSClick();
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY2(rig.boxes.first().contains(QDir(exportFolder()).filePath(QStringLiteral("PS_SetList.xlsx"))),
             qPrintable(rig.boxes.first()));
}

void TestListExport::plantedSymlinkIsReplacedNotFollowed() {
    QString error;
    // An empty result means the folder was refused, with the reason in error. Here the folder does
    // not exist yet, so the call creates it.
    const QString folder = GetTempDirectory(EnglishLanguage, &error);
    QVERIFY2(!folder.isEmpty(), qPrintable(error));
    QCOMPARE(folder, exportFolder() + QLatin1Char('/'));
    // The victim sits outside the export folder, beside it in the test's folder.
    const QString victim = m_tmp->filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString target = folder + QStringLiteral("PS_SetList.xlsx");
    // The planted link takes the exact name the export writes to.
    QVERIFY(QFile::link(victim, target));

    ListRig rig(ListRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    rig.page().setFileOpener([](const QUrl&) { return true; });
    rig.page().PopupMenuAdvStringGridProgramSaveToXLSClick();
    QVERIFY(rig.boxes.isEmpty());
    // The victim's bytes are unchanged, so the export did not write through the link.
    QCOMPARE(fileBytes(victim), QByteArray("keep me"));
    QVERIFY(!QFileInfo(target).isSymLink());
    // The name now holds a real workbook whose sheet name shows it was written in place of the
    // link.
    QVERIFY(zipMember(target, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("List Record")));
}

// Four ways the export folder can be unsafe: a symlink, a folder group and others may enter, a
// plain file, and a folder owned by another user.
void TestListExport::unsafeFolderIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("symlink to a private folder") << "symlink";
    QTest::newRow("group and others may enter") << "open";
    QTest::newRow("a file") << "file";
    QTest::newRow("someone else's") << "foreign";
}

void TestListExport::unsafeFolderIsRefused() {
    QFETCH(QString, kind);
    const QString folder = exportFolder();
    const QByteArray native = QFile::encodeName(folder);
    if (kind == QLatin1String("symlink")) {
        const QString elsewhere = m_tmp->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        // The link's destination is private, so only the fact that the folder is a symlink can be
        // the reason for refusing it.
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, folder));
    } else if (kind == QLatin1String("open")) {
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        // mkdir's mode is reduced by the umask, so the chmod is what reliably opens the folder to
        // group and others.
        QVERIFY(::chmod(native.constData(), 0755) == 0);
    } else if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        // Handing the folder to uid and gid 65534 needs privileges; without them the case cannot
        // be built.
        if (::chown(native.constData(), 65534, 65534) != 0)
            QSKIP("only root can give a folder away");
    }
    QString error;
    QVERIFY(GetTempDirectory(EnglishLanguage, &error).isEmpty());
    // The refusal names the folder it rejected.
    QVERIFY(error.contains(folder));

    ListRig rig(ListRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    bool opened = false;
    // The lambda sets the flag, so any attempt to open a file would be seen.
    rig.page().setFileOpener([&](const QUrl&) { return opened = true; });
    rig.page().PopupMenuAdvStringGridProgramSaveToXLSClick();
    // The export shows exactly one message box, with the same text GetTempDirectory gave, and
    // writes nothing.
    QCOMPARE(rig.boxes, QStringList{error});
    QVERIFY(!opened);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/PS_SetList.xlsx")));
}

QTEST_MAIN(TestListExport)
#include "tst_listexport.moc"
