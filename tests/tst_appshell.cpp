// The application shell: language choice, the global error handler, SIGTERM closing the
// window the normal way.
#include "app/ErrorHandler.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "simprocess.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <stdexcept>

using namespace qs;

namespace {

// Closes the next modal box and keeps its title and text.
struct BoxCatcher {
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
    QTimer timer;
    QString title;
    QString text;
};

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
};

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
    file.write(("[SystemPara]\n" + keys).toUtf8());
    file.close();
    SystemSettings settings(path);
    QCOMPARE(int(GetSysLanguage(settings, QLocale(locale))), language);
}

void TestAppShell::errorBoxCutsLongMessages() {
    BoxCatcher catcher;
    MyErrorProc(QString(300, QLatin1Char('x')));
    QCOMPARE(catcher.title, QStringLiteral("Error"));
    QCOMPARE(catcher.text, QString(255, QLatin1Char('x')));
}

void TestAppShell::unhandledErrorReachesTheBox() {
    BoxCatcher catcher;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(catcher.text, QStringLiteral("handler failed"));
}

void TestAppShell::sigtermClosesNormally() {
    SimProcess sim;
    QVERIFY(sim.start());
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("syscfg.ini"));
    IniFile ini(config);
    ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), sim.linkPath());
    QVERIFY(ini.save());
    MainForm form(config);
    SignalCloser closer(&form);
    form.show();
    QVERIFY(SimProcess::pumpUntil([&] { return sim.received().contains(QStringLiteral("SYST:REM")); }, 5000));
    ::raise(SIGTERM);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(SimProcess::pumpUntil([&] { return sim.received().contains(QStringLiteral("SYST:LOC")); }, 2000));
}

// SIGTERM while the start-up waits for a slow supply: "SYST:LOC" is the last line it gets.
void TestAppShell::sigtermDuringStartupEndsIt() {
    SimProcess sim({QStringLiteral("--reply-delay"), QStringLiteral("150")});
    QVERIFY(sim.start());
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("syscfg.ini")));
    ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), sim.linkPath());
    QVERIFY(ini.save());
    MainForm form(dir.filePath(QStringLiteral("syscfg.ini")));
    SignalCloser closer(&form);
    QTimer trigger;
    trigger.setInterval(5);
    connect(&trigger, &QTimer::timeout, this, [&] {
        if (sim.received().contains(QStringLiteral("SYST:SENS?"))) {
            trigger.stop();
            ::raise(SIGTERM);
        }
    });
    trigger.start();
    form.show();
    QVERIFY(SimProcess::pumpUntil([&] { return sim.received().contains(QStringLiteral("SYST:LOC")); }, 5000));
    QVERIFY(!form.isVisible());
    QTest::qWait(1500);
    const QStringList lines = sim.received();
    QCOMPARE(lines.last(), QStringLiteral("SYST:LOC"));
    QVERIFY(!lines.contains(QStringLiteral("SYST:REM")));
    QVERIFY(!lines.contains(QStringLiteral("VOLT?")));
}

// The program's own application object, so errors thrown in handlers reach its handler.
int main(int argc, char** argv) {
    Application app(argc, argv);
    TestAppShell test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appshell.moc"
