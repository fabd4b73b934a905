// Where the program keeps its files: beside a writable executable, under the XDG folders when
// installed where the user cannot write, beside the file of --config when one is given.

#include "results/ResultDatabase.h"
#include "settings/IniFile.h"
#include "settings/ProgramFolders.h"
#include "simprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qs;

class TestProgramFolders : public QObject {
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void databaseFromInstallFolderIntoDataFolder();
    void realProgram_data();
    void realProgram();
};

void TestProgramFolders::decide_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configOverride");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("data");
    QTest::newRow("writable: beside the executable") << true << ""
                                                     << "/opt/qs/syscfg.ini"
                                                     << "/opt/qs";
    QTest::newRow("read-only: XDG folders") << false << ""
                                            << "/home/u/.config/qs500/syscfg.ini"
                                            << "/home/u/.local/share/qs500";
    QTest::newRow("--config: beside that file") << false << "/srv/st2/line.ini"
                                                << "/srv/st2/line.ini"
                                                << "/srv/st2";
    QTest::newRow("--config wins over a writable folder") << true << "/srv/st2/line.ini"
                                                          << "/srv/st2/line.ini"
                                                          << "/srv/st2";
}

void TestProgramFolders::decide() {
    QFETCH(bool, writable);
    QFETCH(QString, configOverride);
    const ProgramFolders folders =
        DecideProgramFolders(QStringLiteral("/opt/qs"), writable, configOverride,
                             QStringLiteral("/home/u/.config"), QStringLiteral("/home/u/.local/share"));
    QTEST(folders.ConfigFile, "config");
    QTEST(folders.DataFolder, "data");
    // The template and the help pages come with the program, wherever the data go.
    QCOMPARE(folders.InstallFolder, QStringLiteral("/opt/qs"));
}

// An installed program: the template is read from its folder, the database made in the data folder.
void TestProgramFolders::databaseFromInstallFolderIntoDataFolder() {
    QTemporaryDir dir;
    const QString install = dir.filePath(QStringLiteral("install"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(install) && QDir().mkpath(data));
    QVERIFY(ResultDatabase::CreateTemplate(install + QStringLiteral("/sysdb.dll")));
    ResultDatabase db(data, install);
    QVERIFY2(db.OpenResultDatabase(QStringLiteral("Line1")), qPrintable(db.lastError()));
    QVERIFY(db.AppendTestRecord(TestRecord{}));
    db.Close();
    QVERIFY(QFile::exists(data + QStringLiteral("/DB/Line1.mdb")));
    QCOMPARE(QDir(install).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"sysdb.dll"});
}

void TestProgramFolders::realProgram_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("withConfigOption");
    QTest::addColumn<QString>("expectedConfig"); // relative to the test's folder
    QTest::newRow("read-only folder") << false << false << "config/qs500/syscfg.ini";
    QTest::newRow("writable folder") << true << false << "app/syscfg.ini";
    QTest::newRow("--config") << false << true << "station/line.ini";
}

// The installed program itself, run as a user who may not write its folder (root may write
// anywhere, so under root it runs as nobody), talking to a simulated supply until SIGTERM.
void TestProgramFolders::realProgram() {
    QFETCH(bool, folderWritable);
    QFETCH(bool, withConfigOption);
    QFETCH(QString, expectedConfig);
    const bool root = ::geteuid() == 0;
    QTemporaryDir dir;
    const QDir base(dir.path());
    for (const char* folder : {"app", "config", "data", "station"})
        QVERIFY(base.mkpath(QString::fromLatin1(folder)));
    const QString app = base.filePath(QStringLiteral("app"));
    QVERIFY(QFile::copy(QStringLiteral(QS500_PROGRAM_PATH), app + QStringLiteral("/qs500")));
    QVERIFY(QFile::copy(QStringLiteral(QS500_TEMPLATE_PATH), app + QStringLiteral("/sysdb.dll")));
    auto setMode = [](const QString& path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    QVERIFY(setMode(dir.path(), 0755));
    for (const char* folder : {"config", "data", "station"})
        QVERIFY(setMode(base.filePath(QString::fromLatin1(folder)), 0777));
    QVERIFY(setMode(app, folderWritable ? 0777 : 0555));

    SimProcess sim;
    QVERIFY(sim.start(base.filePath(QStringLiteral("supply"))));
    // The pty belongs to root: the other user must be able to open it.
    if (root)
        QVERIFY(setMode(QFileInfo(sim.linkPath()).canonicalFilePath(), 0666));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    QStringList arguments{QStringLiteral("--port"), sim.linkPath()};
    if (withConfigOption)
        arguments << QStringLiteral("--config") << base.filePath(QStringLiteral("station/line.ini"));
    const QString executable = app + QStringLiteral("/qs500");
    if (root)
        program.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", executable} +
                          arguments);
    else
        program.start(executable, arguments);
    QVERIFY(program.waitForStarted());
    // Connected once the supply is in remote control; the settings are written on the way out.
    QVERIFY2(sim.waitForLine(QStringLiteral("SYST:REM"), 15000), program.readAllStandardError().constData());
    program.terminate();
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString config = base.filePath(expectedConfig);
    QVERIFY2(QFile::exists(config), qPrintable(config));
    QVERIFY(!IniFile(config)
                 .readRawString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QString())
                 .isEmpty());
    // --port is for this run only.
    QCOMPARE(
        IniFile(config).readRawString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), QString()),
        QStringLiteral("COM1"));
    // No second settings file anywhere else; the counters are kept beside the settings.
    int settingsFiles = 0;
    QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path == QFileInfo(config).dir().filePath(QStringLiteral("counters.ini")))
            continue;
        if (path.endsWith(QLatin1String(".ini")))
            ++settingsFiles;
    }
    QCOMPARE(settingsFiles, 1);
    if (!folderWritable && !withConfigOption)
        QVERIFY(QFileInfo(base.filePath(QStringLiteral("data/qs500"))).isDir());
    QVERIFY(setMode(app, 0755));
}

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
