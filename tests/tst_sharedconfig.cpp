// The configuration dialog's result store page against a real PostgreSQL server: the test runs
// under pg_virtualenv, which starts a throwaway cluster and sets PGHOST, PGPORT, PGUSER,
// PGPASSWORD and PGDATABASE for libpq.

#include "app/SysConfigForm.h"
#include "formrig.h"
#include "pgtesting.h"
#include "results/SharedResultStore.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "testwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTabWidget>
#include <QtTest>

using namespace qs;

namespace {

// Settings of their own in a temporary folder, read from the file as the main window does.
struct SettingsFile {
    // Writes `store` into a fresh ini file, saves it, then reads the decimal, system and result
    // store settings back from that file in that order. `ready` holds only whether the save
    // succeeded, so every test checks it before trusting `settings`. The two model limits are set
    // after the reads, so nothing in the file can replace them.
    explicit SettingsFile(const ResultStoreSettings& store = {})
        : settings(dir.filePath(QStringLiteral("syscfg.ini"))) {
        IniFile ini(settings.ConfigFilePath);
        store.Write(ini);
        ready = ini.save();
        settings.ReadSysDecimalPara(QStringLiteral("."));
        settings.ReadSystemPara();
        settings.ReadResultStorePara();
        settings.Para.ModelVoltageMax = 30;
        settings.Para.ModelCurrentMax = 5;
    }
    // Declared before `settings` on purpose: members are built in declaration order, and the
    // initializer of `settings` calls `dir.filePath`, so the folder must already exist.
    QTemporaryDir dir;
    SystemSettings settings;
    bool ready = false;
};

// Only the kind, host and port are set; database, user, station and TLS mode keep the defaults of
// `ResultStoreSettings`.
ResultStoreSettings serverAt(const QString& host, int port) {
    ResultStoreSettings store;
    store.kind = ResultStoreSettings::Kind::PostgreSql;
    store.Host = host;
    store.Port = port;
    return store;
}

// The throwaway server as libpq's environment names it.
ResultStoreSettings theServer() {
    // `qEnvironmentVariableIntValue` gives 0 when PGPORT is unset or is not a number.
    return serverAt(qEnvironmentVariable("PGHOST"), qEnvironmentVariableIntValue("PGPORT"));
}

// Message boxes are recorded and closed, so a test fails instead of hanging.
struct BoxRecorder {
    // Every 20 ms the timer looks at the active modal widget. The timer needs a running event
    // loop, and a message box opened by a click runs its own loop, so the box is found while the
    // click that opened it is still blocked. Its text is recorded before Ok is pressed.
    BoxRecorder() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList boxes;
};

// Types `text` over what a field holds, as a user does.
void retype(QLineEdit* field, const QString& text) {
    // Clearing and retyping through key events makes the field behave as if a user edited it.
    // `setText` would skip that path, so reactions tied to edits, such as clearing a test result,
    // would never run.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

} // namespace

class TestSharedConfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pageShowsTheStoredValues_data();
    void pageShowsTheStoredValues();
    void okStoresTheFormButNeverThePassword();
    void testConnectionTellsWhatIsWrong_data();
    void testConnectionTellsWhatIsWrong();
    void badPortKeepsTheDialogOpen_data();
    void badPortKeepsTheDialogOpen();
};

// Fails the whole run at once, so a missing server shows up as one clear message rather than as
// connection failures in every test.
void TestSharedConfig::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PGHOST") || qEnvironmentVariableIsEmpty("PGPASSWORD"))
        QFAIL("no PostgreSQL server: run this test under pg_virtualenv (ctest does)");
}

void TestSharedConfig::init() {
    // Runs before every test function and before every data row. The table made by the "table" row
    // or by a successful connection test therefore never reaches the next row.
    QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
}

// The rows cover a named station with an explicit TLS mode, the empty station and empty mode, and
// a local store that keeps a server mode which the list does not offer.
void TestSharedConfig::pageShowsTheStoredValues_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("sslMode");
    QTest::newRow("shared, station named") << true << "bench-7"
                                           << "verify-full";
    QTest::newRow("shared, libpq's TLS default") << true << ""
                                                 << "";
    // A mode written by hand that the list lacks is still the one chosen.
    QTest::newRow("local, a mode not listed") << false << ""
                                              << "allow";
}

// Every server field is stored first, then read back from the form's widgets, so each widget is
// checked against the value in the file.
void TestSharedConfig::pageShowsTheStoredValues() {
    QFETCH(bool, shared);
    QFETCH(QString, station);
    QFETCH(QString, sslMode);
    ResultStoreSettings stored = serverAt(QStringLiteral("db.line-3"), 5433);
    stored.kind = shared ? ResultStoreSettings::Kind::PostgreSql : ResultStoreSettings::Kind::Local;
    stored.Database = QStringLiteral("results");
    stored.User = QStringLiteral("tester");
    stored.Station = station;
    stored.SslMode = sslMode;
    SettingsFile file(stored);
    QVERIFY(file.ready);
    SysConfigForm form(file.settings, EnglishLanguage, nullptr, [] { return QStringList(); });
    QS_FIND(QTabWidget, pages, &form, "PageControlSysConfig");
    QS_FIND(QRadioButton, local, &form, "RadioResultStoreLocal");
    QS_FIND(QRadioButton, server, &form, "RadioResultStorePostgreSql");
    QS_FIND(QLineEdit, host, &form, "EditResultStoreHost");
    QS_FIND(QLineEdit, port, &form, "EditResultStorePort");
    QS_FIND(QLineEdit, database, &form, "EditResultStoreDatabase");
    QS_FIND(QLineEdit, user, &form, "EditResultStoreUser");
    QS_FIND(QLineEdit, stationField, &form, "EditResultStoreStation");
    QS_FIND(QComboBox, ssl, &form, "ComboBoxResultStoreSslMode");
    QS_FIND(QPushButton, test, &form, "ButtonTestConnection");
    // The result store page is the second tab, at index 1.
    QCOMPARE(pages->tabText(1), QStringLiteral("Result store"));
    QCOMPARE(server->isChecked(), shared);
    QCOMPARE(local->isChecked(), !shared);
    QCOMPARE(host->text(), QStringLiteral("db.line-3"));
    QCOMPARE(port->text(), QStringLiteral("5433"));
    QCOMPARE(database->text(), QStringLiteral("results"));
    QCOMPARE(user->text(), QStringLiteral("tester"));
    QCOMPARE(stationField->text(), station);
    // An empty station shows the machine's host name only as a placeholder, so the field's text
    // stays empty.
    QCOMPARE(stationField->placeholderText(), QSysInfo::machineHostName());
    // The mode is matched by item data, not by label. The "" row therefore expects the entry whose
    // data is empty, and "allow" must still be the current item even though the list does not
    // offer it.
    QCOMPARE(ssl->currentData().toString(), sslMode);
    QVERIFY(!host->accessibleName().isEmpty());
    // The server's fields and the test are for the server only.
    for (QWidget* control : QList<QWidget*>{host, stationField, ssl, test})
        QCOMPARE(control->isEnabled(), shared);
    (shared ? local : server)->click();
    QCOMPARE(host->isEnabled(), !shared);
    QCOMPARE(test->isEnabled(), !shared);
}

void TestSharedConfig::okStoresTheFormButNeverThePassword() {
    SettingsFile file;
    QVERIFY(file.ready);
    // The default settings describe a local store, so the click on the server button below is what
    // turns sharing on.
    QVERIFY(!file.settings.ResultStore.isShared());
    SysConfigForm form(file.settings, ChineseLanguage, nullptr, [] { return QStringList(); });
    form.show();
    QS_FIND(QRadioButton, server, &form, "RadioResultStorePostgreSql");
    QS_FIND(QLineEdit, host, &form, "EditResultStoreHost");
    QS_FIND(QLineEdit, port, &form, "EditResultStorePort");
    QS_FIND(QLineEdit, database, &form, "EditResultStoreDatabase");
    QS_FIND(QLineEdit, user, &form, "EditResultStoreUser");
    QS_FIND(QLineEdit, station, &form, "EditResultStoreStation");
    QS_FIND(QComboBox, ssl, &form, "ComboBoxResultStoreSslMode");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    // In Chinese, the first TLS entry is the libpq default label. This is the entry whose data is
    // empty.
    QCOMPARE(ssl->itemText(0), QString::fromUtf8("libpq 默认"));
    server->click();
    // The leading and trailing spaces are typed on purpose. The expected settings hold "db.line-3"
    // and 6543, so OK must trim the text before storing it and before parsing the port.
    retype(host, QStringLiteral(" db.line-3 "));
    retype(port, QStringLiteral(" 6543"));
    retype(database, QStringLiteral("results"));
    retype(user, QStringLiteral("tester"));
    retype(station, QStringLiteral("bench-7"));
    // Chosen by data, so the row is found whatever language the labels are in.
    ssl->setCurrentIndex(ssl->findData(QStringLiteral("require")));
    ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));

    ResultStoreSettings expected = serverAt(QStringLiteral("db.line-3"), 6543);
    expected.Database = QStringLiteral("results");
    expected.User = QStringLiteral("tester");
    expected.Station = QStringLiteral("bench-7");
    expected.SslMode = QStringLiteral("require");
    // The in-memory settings and a fresh read of the saved file must both match. This shows that
    // OK changes the settings object and also writes the file.
    QVERIFY(file.settings.ResultStore == expected);
    const IniFile ini(file.settings.ConfigFilePath);
    QVERIFY(ResultStoreSettings::Read(ini) == expected);
    // The kind is stored as the text "postgresql", not as a number.
    QCOMPARE(ini.readRawString(ResultStoreSettings::SectionName(), QStringLiteral("Kind"), {}),
             QStringLiteral("postgresql"));
    // The system section is written as well.
    QCOMPARE(ini.readRawString(QStringLiteral("SystemPara"), QStringLiteral("CommBaud"), {}),
             QStringLiteral("9600"));
    const QByteArray bytes = fileBytes(file.settings.ConfigFilePath);
    // The file must hold neither the server's real password nor the word "password" in any letter
    // case. A key named after the password would fail this just as an actual value would.
    QVERIFY(!bytes.contains(qgetenv("PGPASSWORD")));
    QVERIFY(!bytes.toLower().contains("password"));
}

// The button tries the form's values, not the stored ones: each row stores what the form undoes.
void TestSharedConfig::testConnectionTellsWhatIsWrong_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("told");
    const QString connected = QStringLiteral("Connected; the results table is ready.");
    QTest::newRow("connected") << "" << EnglishLanguage << connected;
    QTest::newRow("connected, Chinese")
        << "" << ChineseLanguage << QString::fromUtf8("已连接；结果表已就绪。");
    QTest::newRow("wrong password") << "password" << EnglishLanguage
                                    << StoreProblemText(StoreProblem::WrongPassword, {}, EnglishLanguage);
    QTest::newRow("missing database") << "database" << ChineseLanguage
                                      << StoreProblemText(StoreProblem::DatabaseMissing, {}, ChineseLanguage);
    QTest::newRow("table of another shape")
        << "table" << EnglishLanguage << StoreProblemText(StoreProblem::ForeignTable, {}, EnglishLanguage);
    QTest::newRow("nobody listening")
        << "host" << EnglishLanguage << StoreProblemText(StoreProblem::HostUnreachable, {}, EnglishLanguage);
}

void TestSharedConfig::testConnectionTellsWhatIsWrong() {
    QFETCH(QString, problem);
    QFETCH(UiLanguage, language);
    QFETCH(QString, told);
    const ResultStoreSettings good = theServer();
    SettingsFile file(problem.isEmpty() ? serverAt(QStringLiteral("127.0.0.1"), 1) : good);
    QVERIFY(file.ready);
    SysConfigForm form(file.settings, language, nullptr, [] { return QStringList(); });
    QS_FIND(QLineEdit, host, &form, "EditResultStoreHost");
    QS_FIND(QLineEdit, port, &form, "EditResultStorePort");
    QS_FIND(QLineEdit, database, &form, "EditResultStoreDatabase");
    QS_FIND(QPushButton, test, &form, "ButtonTestConnection");
    QS_FIND(QLabel, result, &form, "LabelTestConnection");
    form.show();
    if (problem.isEmpty()) {
        retype(host, good.Host);
        retype(port, QString::number(good.Port));
    } else if (problem == QLatin1String("host")) {
        retype(host, QStringLiteral("127.0.0.1"));
        retype(port, QStringLiteral("1")); // nothing listens there
    } else if (problem == QLatin1String("database")) {
        retype(database, QStringLiteral("no_such_results"));
    } else if (problem == QLatin1String("table")) {
        // A table with the expected name but other columns already exists when the button is
        // pressed.
        QVERIFY(superuser(QStringLiteral("CREATE TABLE qs500_results (id serial PRIMARY KEY, note text)")));
    }
    // libpq reads PGPASSWORD when it connects, so a wrong value is set only around the click. It
    // is restored before the QCOMPARE, because a failing QCOMPARE returns at once and would leave
    // the wrong password for every later row.
    const QByteArray password = qgetenv("PGPASSWORD");
    if (problem == QLatin1String("password"))
        qputenv("PGPASSWORD", "not-the-password");
    test->click();
    qputenv("PGPASSWORD", password);
    QCOMPARE(result->text(), told);
    // Editing what was tested takes the result away.
    QTest::keyClicks(host, QStringLiteral("x"));
    QVERIFY(result->text().isEmpty());
}

// The port is refused before anything is taken: the user is told, the page with the port is
// shown, and neither the records nor the file change.
void TestSharedConfig::badPortKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("message");
    // "54x2" is not a number, while 0 and 65536 lie just below and just above the range 1 to
    // 65535.
    const QString english = QStringLiteral("The port must be a whole number from 1 to 65535.");
    QTest::newRow("not a number") << "54x2" << EnglishLanguage << english;
    QTest::newRow("zero") << "0" << EnglishLanguage << english;
    QTest::newRow("beyond the range, Chinese")
        << "65536" << ChineseLanguage << QString::fromUtf8("端口必须是 1 到 65535 之间的整数。");
}

void TestSharedConfig::badPortKeepsTheDialogOpen() {
    QFETCH(QString, portText);
    QFETCH(UiLanguage, language);
    QFETCH(QString, message);
    SettingsFile file(theServer());
    QVERIFY(file.ready);
    // Writes the system section too, so `before` holds the complete file. A partial write by OK
    // would then show up as a byte difference.
    QVERIFY(file.settings.WriteSystemPara());
    const QByteArray before = fileBytes(file.settings.ConfigFilePath);
    const ResultStoreSettings store = file.settings.ResultStore;
    const QString commPort = file.settings.Para.CommPort;
    SysConfigForm form(file.settings, language, nullptr, [] { return QStringList(); });
    QS_FIND(QTabWidget, pages, &form, "PageControlSysConfig");
    QS_FIND(QComboBox, commPortBox, &form, "ComboBoxCommPort");
    QS_FIND(QLineEdit, host, &form, "EditResultStoreHost");
    QS_FIND(QLineEdit, port, &form, "EditResultStorePort");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    form.show();
    // The comm port on the other page is also edited. `Para.CommPort` must stay unchanged, which
    // shows that a refused port stops every change, not only the store's.
    commPortBox->setEditText(QStringLiteral("ttyUSB3"));
    retype(host, QStringLiteral("db.line-3"));
    retype(port, portText);
    // Created after all the typing and just before the click, so the only box it can record is the
    // one that OK opens.
    BoxRecorder boxes;
    ok->click();
    // Exactly one box, with the message in the form's language.
    QCOMPARE(boxes.boxes, QStringList{message});
    QVERIFY(form.isVisible());
    QVERIFY(form.result() != QDialog::Accepted);
    // The dialog switches to the page that holds the bad port.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheetResultStore"));
    QCOMPARE(port->text(), portText);
    QVERIFY(file.settings.ResultStore == store);
    QCOMPARE(file.settings.Para.CommPort, commPort);
    QCOMPARE(fileBytes(file.settings.ConfigFilePath), before);
}

QTEST_MAIN(TestSharedConfig)
#include "tst_sharedconfig.moc"
