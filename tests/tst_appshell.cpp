// The application shell: language choice, the global error handler, SIGTERM closing the
// window the normal way.
#include "app/ErrorHandler.h"
#include "app/Language.h"
#include "app/SignalCloser.h"
#include "formrig.h"
#include "services/CommandLine.h"
#include "settings/SystemPara.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <stdexcept>

using namespace qs;

namespace {

// Closes the next modal box and keeps its title and text.
struct BoxCatcher {
    // A timer polls every 20 ms because the box's exec blocks the caller; the timeout runs inside
    // the box's own event loop, keeps its title and text, and accepts it.
    BoxCatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        timer.start(20);
    }
    // Stops polling when the catcher leaves scope, so a later test's box is not closed by it.
    QTimer timer;
    QString title;
    QString text;
};

// Throws out of event handling for QEvent::User only; every other event goes to QObject as usual.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

class TestAppShell : public QObject {
    Q_OBJECT
private slots:
    void language_data();
    void language();
    void errorBoxCutsLongMessages();
    void unhandledErrorReachesTheBox();
    void sigtermClosesNormally();
    void sigtermDuringStartupEndsIt();
    void commandLine_data();
    void commandLine();
    void portGivenForTheRunIsNotStored();
};

// language is 0 for Chinese and 1 for English, as the manual rows show. Under auto detection only
// zh_CN gives Chinese; zh_TW, zh_HK, en_US and C give English. The last row shows
// AutoDetectLanguage=256 counting as off, so ManualLanguage=0 wins over en_US.
void TestAppShell::language_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::newRow("auto, PRC") << ""
                               << "zh_CN" << 0;
    QTest::newRow("auto, Taiwan") << ""
                                  << "zh_TW" << 1;
    QTest::newRow("auto, Hong Kong") << ""
                                     << "zh_HK" << 1;
    QTest::newRow("auto, English") << ""
                                   << "en_US" << 1;
    QTest::newRow("auto, C locale") << ""
                                    << "C" << 1;
    QTest::newRow("manual English") << "AutoDetectLanguage=0\nManualLanguage=1\n"
                                    << "zh_CN" << 1;
    QTest::newRow("manual Chinese") << "AutoDetectLanguage=0\nManualLanguage=0\n"
                                    << "en_US" << 0;
    QTest::newRow("256 is off") << "AutoDetectLanguage=256\nManualLanguage=0\n"
                                << "en_US" << 0;
}

void TestAppShell::language() {
    QFETCH(QString, keys);
    QFETCH(QString, locale);
    QFETCH(int, language);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("syscfg.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The keys go under a [SystemPara] header so SystemSettings finds them in that section; an
    // empty keys string leaves every value at its default.
    file.write(("[SystemPara]\n" + keys).toUtf8());
    file.close();
    SystemSettings settings(path);
    QCOMPARE(int(GetSysLanguage(settings, QLocale(locale))), language);
}

void TestAppShell::errorBoxCutsLongMessages() {
    BoxCatcher catcher;
    // 300 characters in, 255 shown: the box cuts the message to that length.
    MyErrorProc(QString(300, QLatin1Char('x')));
    QCOMPARE(catcher.title, QStringLiteral("Error"));
    QCOMPARE(catcher.text, QString(255, QLatin1Char('x')));
}

void TestAppShell::unhandledErrorReachesTheBox() {
    BoxCatcher catcher;
    Thrower thrower;
    // The exception is thrown only when the event is delivered inside QTRY_COMPARE's loop; it must
    // get through Application to its handler, which shows what() in the box.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(catcher.text, QStringLiteral("handler failed"));
}

void TestAppShell::sigtermClosesNormally() {
    FormRig rig;
    QVERIFY(rig.ready);
    SignalCloser closer(rig.form.get());
    // Waits for SYST:REM, which the start-up sends after the supply has answered, so the signal
    // arrives once the program is fully running.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:REM"), 5000));
    ::raise(SIGTERM);
    QTRY_VERIFY(!rig.form->isVisible());
    // SYST:LOC after the signal shows the window was closed the normal way, putting the supply
    // back to local.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
}

// SIGTERM while the start-up waits for a slow supply: "SYST:LOC" is the last line it gets.
void TestAppShell::sigtermDuringStartupEndsIt() {
    // The start-up begins once the event loop runs, after the closer and the trigger are set.
    FormRig rig(EnglishLanguage, {QStringLiteral("--reply-delay"), QStringLiteral("150")});
    QVERIFY(rig.ready);
    SignalCloser closer(rig.form.get());
    // SIGTERM is raised while the start-up waits on its sensing query, so the closing runs in the
    // middle of it.
    rig.sim.whenReceived(QStringLiteral("SYST:SENS?"), [] { ::raise(SIGTERM); });
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 5000));
    QVERIFY(!rig.form->isVisible());
    // The pause leaves time for any line the aborted start-up might still send; none may follow
    // SYST:LOC, and neither remote mode nor a voltage query is ever reached.
    QTest::qWait(1500);
    const QStringList lines = rig.sim.received();
    QCOMPARE(lines.last(), QStringLiteral("SYST:LOC"));
    QVERIFY(!lines.contains(QStringLiteral("SYST:REM")));
    QVERIFY(!lines.contains(QStringLiteral("VOLT?")));
}

void TestAppShell::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("port");
    // 0 for --version and --help, 2 for wrong usage.
    QTest::addColumn<int>("exitCode"); // -1: the program runs
    QTest::addColumn<QString>("printed");
    QTest::newRow("nothing") << QStringList{} << ""
                             << "" << -1 << "";
    QTest::newRow("config and port") << QStringList{"--config", "/tmp/station2.ini", "--port", "ttyUSB1"}
                                     << "/tmp/station2.ini"
                                     << "ttyUSB1" << -1 << "";
    QTest::newRow("version") << QStringList{"--version"} << ""
                             << "" << 0 << "qs500 " QS500_VERSION;
    QTest::newRow("help") << QStringList{"--help"} << ""
                          << "" << 0 << "--port <NAME>";
    QTest::newRow("unknown option") << QStringList{"--baud", "9600"} << ""
                                    << "" << 2 << "Unknown option";
    QTest::newRow("stray argument") << QStringList{"syscfg.ini"} << ""
                                    << "" << 2 << "Unexpected argument";
}

void TestAppShell::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, config);
    QFETCH(QString, port);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    // The program name goes first, as argv[0] would.
    const CommandLine line = ParseCommandLine(QStringList{QStringLiteral("qs500")} + arguments);
    // Exiting now is required exactly for the rows with a code of 0 or more.
    QCOMPARE(line.exitNow, exitCode >= 0);
    if (exitCode >= 0) {
        QCOMPARE(line.exitCode, exitCode);
        // Only a part of the printed text is checked, so the wording around it may change.
        QVERIFY2(line.message.contains(printed), qPrintable(line.message));
        return;
    }
    QCOMPARE(line.configFile, config);
    QCOMPARE(line.port, port);
}

// --port: the program talks to that port, and the settings file keeps its own.
void TestAppShell::portGivenForTheRunIsNotStored() {
    SimProcess sim;
    QVERIFY(sim.start());
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("station.ini"));
    {
        IniFile ini(config);
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), QStringLiteral("COM9"));
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("AutoDetectLanguage"),
                        QStringLiteral("0"));
        QVERIFY(ini.save());
    }
    {
        // The sim's link path is given as the port for this run only, over the COM9 in the file.
        Services services(ProgramFolders::Beside(config), sim.linkPath());
        MainForm form(services);
        form.show();
        // In-memory settings use the given port rather than the stored one.
        QCOMPARE(form.settings().Para.CommPort, sim.linkPath());
        // The start-up writes the system settings once the supply answered.
        QVERIFY(sim.waitForLine(QStringLiteral("SYST:REM"), 5000));
        // Closing inside the block destroys the form and services before the file is read again
        // below.
        form.close();
    }
    QCOMPARE(
        IniFile(config).readRawString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), QString()),
        QStringLiteral("COM9"));
    // CV_MAX now being in the file shows the start-up did write the system settings, so COM9 above
    // survived a write rather than there being none.
    QVERIFY(!IniFile(config)
                 .readRawString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QString())
                 .isEmpty());
}

// The program's own application object, so errors thrown in handlers reach its handler.
int main(int argc, char** argv) {
    // Application rather than a plain QApplication, which unhandledErrorReachesTheBox needs.
    Application app(argc, argv);
    TestAppShell test;
    // Lets QtTest resolve test data paths against this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appshell.moc"
