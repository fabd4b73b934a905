/*
 * Tests how SystemSettings reads and writes the system parameters of an INI file: the numeric and
 * text read rules, the decimal separator kept in the file against the system's, and the exact
 * bytes a write leaves. Each test gets a fresh temporary folder from init and shares one file path
 * through configPath. writeConfig puts raw bytes there, and readSettings reads them back, always
 * calling ReadSysDecimalPara before ReadSystemPara. That order matters because the separator read
 * first is the one used to parse decimal values. Write tests compare the whole file through
 * configContent, so key order, line endings and untouched sections are all checked.
 */
#include "settings/IniFile.h"
#include "settings/SystemPara.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

// Each private slot runs as a test function, and each _data slot feeds the rows of the test
// function with the same name.
class TestSystemPara : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, so no test sees another's configuration file.
    void init();
    void noFileGivesDefaults_data();
    void noFileGivesDefaults();
    void readRules_data();
    void readRules();
    void longCommPortIsKept();
    void decimalSeparatorsFromFile_data();
    void decimalSeparatorsFromFile();
    void commaFileReadUnderDotLocale();
    void writeThenReadRoundTrip_data();
    void writeThenReadRoundTrip();
    void newFileListsKeysInOrder();
    void writeKeepsForeignSections();
    void writeSysDecimalPara();
    void writeIntoMissingFolderFails();

private:
    // Every test uses the same file name, but inside its own temporary folder.
    QString configPath() const { return m_dir->filePath(QStringLiteral("syscfg.ini")); }
    // A QVERIFY or QCOMPARE failing in here returns only from this helper, so the calling test
    // records the failure but keeps running.
    void writeConfig(const QByteArray& content);
    // A file that cannot be opened yields the text "<missing>", so a byte comparison fails instead
    // of matching an expected empty file.
    QByteArray configContent() const;
    // The default "." makes the system separator explicit, so results do not depend on the
    // machine's locale.
    SystemSettings readSettings(const QString& systemSeparator = QStringLiteral(".")) const;

    // Replaced in init. Resetting the pointer deletes the previous QTemporaryDir, which removes
    // its folder.
    QScopedPointer<QTemporaryDir> m_dir;
};

// The numeric fields by key, so that one table covers the read rules of all of them.
static double numericField(const SystemParaRecord& p, const QString& key) {
    // Booleans map to 1 or 0 and integers widen to double, so the tests can compare every field
    // against one double column.
    const QHash<QString, double> fields{
        {"CommBaud", p.CommBaud},
        {"CommParity", p.CommParity},
        {"AutoDetectLanguage", p.AutoDetectLanguage ? 1 : 0},
        {"ManualLanguage", p.ManualLanguage},
        {"AllowTrackDVMCurve", p.AllowTrackDVMCurve ? 1 : 0},
        {"CurveTrackRate", p.CurveTrackRate},
        {"CV_DirectKey", p.CV_DirectKey},
        {"CV_PageUpDown", p.CV_PageUpDown},
        {"CV_MouseScroll", p.CV_MouseScroll},
        {"CV_MAX", p.CV_MAX},
        {"CC_DirectKey", p.CC_DirectKey},
        {"CC_PageUpDown", p.CC_PageUpDown},
        {"CC_MouseScroll", p.CC_MouseScroll},
        {"CC_MAX", p.CC_MAX},
    };
    // The test aborts on a misspelt key instead of returning 0, which could falsely match an
    // expected 0.
    if (!fields.contains(key))
        qFatal("unknown key");
    return fields.value(key);
}

void TestSystemPara::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestSystemPara::writeConfig(const QByteArray& content) {
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TestSystemPara::configContent() const {
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

SystemSettings TestSystemPara::readSettings(const QString& systemSeparator) const {
    // Reads the decimal separators first, then the parameters, so decimal values are parsed with
    // the separator the file stored.
    SystemSettings s(configPath());
    s.ReadSysDecimalPara(systemSeparator);
    s.ReadSystemPara();
    return s;
}

void TestSystemPara::noFileGivesDefaults_data() {
    QTest::addColumn<QString>("systemSeparator");
    QTest::newRow("dot locale") << ".";
    QTest::newRow("comma locale") << ",";
}

void TestSystemPara::noFileGivesDefaults() {
    QFETCH(QString, systemSeparator);
    const SystemSettings s = readSettings(systemSeparator);
    // With no file, the stored separator falls back to "." under either locale, while the system
    // separator is whatever was passed in.
    QCOMPARE(s.Separators.StoredDecimalSeparator, QString("."));
    QCOMPARE(s.Separators.SystemDecimalSeparator, systemSeparator);
    const SystemParaRecord& p = s.Para;
    QCOMPARE(p.CommPort, QString("COM1"));
    QCOMPARE(p.CommBaud, 9600);
    QCOMPARE(p.CommParity, quint8(0));
    QCOMPARE(p.AutoDetectLanguage, true);
    QCOMPARE(p.ManualLanguage, 0);
    QCOMPARE(p.AllowTrackDVMCurve, true);
    QCOMPARE(p.CurveTrackRate, 0.02);
    QCOMPARE(p.CV_DirectKey, 0.01);
    QCOMPARE(p.CV_PageUpDown, 1.0);
    QCOMPARE(p.CV_MouseScroll, 0.01);
    QCOMPARE(p.CV_MAX, 120.0);
    QCOMPARE(p.CC_DirectKey, 0.01);
    QCOMPARE(p.CC_PageUpDown, 1.0);
    QCOMPARE(p.CC_MouseScroll, 0.01);
    QCOMPARE(p.CC_MAX, 30.0);
    // The model limits and sweep values are not this section's.
    QCOMPARE(p.ModelVoltageMax, 0.0);
    QCOMPARE(p.VoltSweepStart, 0.0);
    // Reading alone never creates the configuration file.
    QVERIFY(!QFile::exists(configPath()));
}

void TestSystemPara::readRules_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");

    // Only the low byte is kept: 258 is 256 + 2, so the result is 2, and -1 wraps to 255. An empty
    // value gives 0.
    QTest::newRow("parity low 8 bits") << "CommParity" << QByteArray("258") << 2.0;
    QTest::newRow("parity negative") << "CommParity" << QByteArray("-1") << 255.0;
    QTest::newRow("parity empty") << "CommParity" << QByteArray("") << 0.0;
    // The booleans also take the low byte, so 256 reads as false and 257 as true. Text that does
    // not parse leaves the default, true.
    QTest::newRow("auto language 256") << "AutoDetectLanguage" << QByteArray("256") << 0.0;
    QTest::newRow("auto language 257") << "AutoDetectLanguage" << QByteArray("257") << 1.0;
    QTest::newRow("auto language 0") << "AutoDetectLanguage" << QByteArray("0") << 0.0;
    QTest::newRow("auto language text") << "AutoDetectLanguage" << QByteArray("no") << 1.0;
    QTest::newRow("dvm 512") << "AllowTrackDVMCurve" << QByteArray("512") << 0.0;
    QTest::newRow("dvm 0") << "AllowTrackDVMCurve" << QByteArray("0") << 0.0;
    // Baud has no range check, and a trailing unit after the leading integer is dropped.
    QTest::newRow("baud kept unbounded") << "CommBaud" << QByteArray("300") << 300.0;
    QTest::newRow("baud leading integer") << "CommBaud" << QByteArray("19200bd") << 19200.0;
    QTest::newRow("manual language") << "ManualLanguage" << QByteArray("2") << 2.0;
    // A track rate below 0.02, or one with no number at all, becomes 0.02.
    QTest::newRow("track rate floor") << "CurveTrackRate" << QByteArray("0.001") << 0.02;
    QTest::newRow("track rate no digits") << "CurveTrackRate" << QByteArray("abc") << 0.02;
    QTest::newRow("track rate empty") << "CurveTrackRate" << QByteArray("") << 0.02;
    QTest::newRow("track rate with unit") << "CurveTrackRate" << QByteArray("0.5s") << 0.5;
    // The leading number is taken and a trailing unit dropped. For CV_MAX an empty or malformed
    // value gives 0, with no floor.
    QTest::newRow("cv max with unit") << "CV_MAX" << QByteArray("30V") << 30.0;
    QTest::newRow("cv max empty") << "CV_MAX" << QByteArray("") << 0.0;
    QTest::newRow("cv max garbage") << "CV_MAX" << QByteArray("1.2.3") << 0.0;
    QTest::newRow("cv max not bounded") << "CV_MAX" << QByteArray("1E4") << 10000.0;
    QTest::newRow("cc max negative") << "CC_MAX" << QByteArray("-3") << -3.0;
    QTest::newRow("cc step") << "CC_DirectKey" << QByteArray("0.001") << 0.001;
    QTest::newRow("cv wheel") << "CV_MouseScroll" << QByteArray("0.1") << 0.1;
}

void TestSystemPara::readRules() {
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(double, expected);
    // The section and key are written in lower case, so these rows also check that both names
    // match regardless of case.
    writeConfig("[systempara]\n" + key.toLower().toUtf8() + "=" + value + "\n");
    const SystemSettings s = readSettings();
    QCOMPARE(numericField(s.Para, key), expected);
    // The other keys keep their defaults.
    if (key != QLatin1String("CommBaud"))
        QCOMPARE(s.Para.CommBaud, 9600);
    if (key != QLatin1String("CC_MAX"))
        QCOMPARE(s.Para.CC_MAX, 30.0);
}

// Device paths are longer than a short text read: the port keeps up to 255 characters so a
// stable by-id path still opens its adapter.
void TestSystemPara::longCommPortIsKept() {
    const QByteArray port = "/dev/serial/by-id/usb-FTDI_FT232R_UART_A1234567-if00-port0";
    writeConfig("[SystemPara]\nCommPort=" + port + "\n");
    QCOMPARE(readSettings().Para.CommPort, QString::fromUtf8(port));
    writeConfig("[SystemPara]\nCommPort=" + QByteArray(300, 'x') + "\n");
    // 300 characters are cut to the first 255.
    QCOMPARE(readSettings().Para.CommPort.size(), 255);
}

void TestSystemPara::decimalSeparatorsFromFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("stored");

    // PreSysDecimal counts only inside the system section. A missing key, an empty value or the
    // key in another section all leave ".".
    QTest::newRow("comma") << QByteArray("[SystemPara]\nPreSysDecimal=,\n") << ",";
    QTest::newRow("empty") << QByteArray("[SystemPara]\nPreSysDecimal=\n") << ".";
    QTest::newRow("missing key") << QByteArray("[SystemPara]\nCV_MAX=1\n") << ".";
    QTest::newRow("other section") << QByteArray("[Other]\nPreSysDecimal=,\n") << ".";
}

void TestSystemPara::decimalSeparatorsFromFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, stored);
    writeConfig(content);
    SystemSettings s(configPath());
    // Called without an argument, so the system separator should come from
    // systemLocaleDecimalSeparator().
    s.ReadSysDecimalPara();
    QCOMPARE(s.Separators.StoredDecimalSeparator, stored);
    QCOMPARE(s.Separators.SystemDecimalSeparator, systemLocaleDecimalSeparator());
}

void TestSystemPara::commaFileReadUnderDotLocale() {
    // The file declares a comma, and "12,5" and "3,25A" parse with that stored comma even though
    // the system uses a dot. The "A" unit is dropped.
    writeConfig("[SystemPara]\nPreSysDecimal=,\nCV_MAX=12,5\nCurveTrackRate=0,5\nCC_MAX=3,25A\n");
    const SystemSettings s = readSettings(".");
    QCOMPARE(s.Separators.StoredDecimalSeparator, QString(","));
    QCOMPARE(s.Para.CV_MAX, 12.5);
    QCOMPARE(s.Para.CurveTrackRate, 0.5);
    QCOMPARE(s.Para.CC_MAX, 3.25);
    // Keys the file lacks still get their defaults under either separator.
    QCOMPARE(s.Para.CV_DirectKey, 0.01);

    // The same file gives the same values under a comma locale, because the stored separator
    // decides how values are parsed.
    const SystemSettings comma = readSettings(",");
    QCOMPARE(comma.Para.CV_MAX, 12.5);
    QCOMPARE(comma.Para.CV_DirectKey, 0.01);
    QCOMPARE(comma.Para.CurveTrackRate, 0.5);
}

void TestSystemPara::writeThenReadRoundTrip_data() {
    QTest::addColumn<QString>("systemSeparator");
    QTest::newRow("dot locale") << ".";
    QTest::newRow("comma locale") << ",";
}

void TestSystemPara::writeThenReadRoundTrip() {
    QFETCH(QString, systemSeparator);
    // ReadSystemPara is not called here, so every field below is set by hand rather than starting
    // from file or default values.
    SystemSettings w(configPath());
    w.ReadSysDecimalPara(systemSeparator);
    SystemParaRecord& p = w.Para;
    p.CommPort = "ttyUSB0 (USB)";
    p.CommBaud = 115200;
    p.CommParity = 2;
    p.AutoDetectLanguage = false;
    p.ManualLanguage = 1;
    p.AllowTrackDVMCurve = false;
    p.CurveTrackRate = 0.25;
    p.CV_DirectKey = 0.005;
    p.CV_PageUpDown = 2.5;
    p.CV_MouseScroll = 0.1;
    p.CV_MAX = 62.75;
    p.CC_DirectKey = 0.001;
    p.CC_PageUpDown = 0.5;
    p.CC_MouseScroll = 0.02;
    p.CC_MAX = 5.125;
    QVERIFY(w.WriteSystemPara());
    // This writes the system separator as PreSysDecimal, which is why the read below expects the
    // stored separator to equal systemSeparator.
    QVERIFY(w.WriteSysDecimalPara());

    const SystemSettings r = readSettings(systemSeparator);
    QCOMPARE(r.Separators.StoredDecimalSeparator, systemSeparator);
    QCOMPARE(r.Para.CommPort, p.CommPort);
    for (const char* key :
         {"CommBaud", "CommParity", "AutoDetectLanguage", "ManualLanguage", "AllowTrackDVMCurve",
          "CurveTrackRate", "CV_DirectKey", "CV_PageUpDown", "CV_MouseScroll", "CV_MAX", "CC_DirectKey",
          "CC_PageUpDown", "CC_MouseScroll", "CC_MAX"})
        QCOMPARE(numericField(r.Para, key), numericField(p, key));
    // Moving the file to the other locale keeps the values.
    const QString other = systemSeparator == "." ? "," : ".";
    // The file's stored separator still decides how values are parsed, so CV_MAX survives a read
    // under the other locale.
    QCOMPARE(readSettings(other).Para.CV_MAX, 62.75);
}

// For a file that does not exist, the write creates the section with every key in a fixed order.
// Decimals use the system separator (",") and whole numbers have no fraction, e.g. 120.
// PreSysDecimal is not written here.
void TestSystemPara::newFileListsKeysInOrder() {
    SystemSettings s(configPath());
    s.ReadSysDecimalPara(",");
    s.ReadSystemPara();
    // These fields are set, but the expected bytes show they are not written to this section.
    s.Para.ModelVoltageMax = 150;
    s.Para.VoltSweepStart = 3;
    QVERIFY(s.WriteSystemPara());
    QCOMPARE(configContent(), QByteArray("[SystemPara]\n"
                                         "CommPort=COM1\n"
                                         "CommBaud=9600\n"
                                         "CommParity=0\n"
                                         "AutoDetectLanguage=1\n"
                                         "ManualLanguage=0\n"
                                         "AllowTrackDVMCurve=1\n"
                                         "CurveTrackRate=0,02\n"
                                         "CV_DirectKey=0,01\n"
                                         "CV_PageUpDown=1\n"
                                         "CV_MouseScroll=0,01\n"
                                         "CV_MAX=120\n"
                                         "CC_DirectKey=0,01\n"
                                         "CC_PageUpDown=1\n"
                                         "CC_MouseScroll=0,01\n"
                                         "CC_MAX=30\n"));
}

// The existing lower-case section and its cv_max key are updated in place under their own
// spelling. The comment line, the unknown Extra key and the other sections stay. Missing keys are
// appended before the blank line that ends the section, and CRLF line endings come back as LF.
void TestSystemPara::writeKeepsForeignSections() {
    writeConfig("[HotKeyPara]\r\n"
                "HotKey1=5.000V 1.000A\r\n"
                "[systempara]\r\n"
                "; edited by hand\r\n"
                "cv_max=80\r\n"
                "PreSysDecimal=.\r\n"
                "Extra=1\r\n"
                "\r\n"
                "[TestPara]\r\n"
                "TestName=abc\r\n");
    SystemSettings s = readSettings(".");
    QCOMPARE(s.Para.CV_MAX, 80.0);
    s.Para.CV_MAX = 60;
    s.Para.CC_MAX = 2.5;
    QVERIFY(s.WriteSystemPara());
    QCOMPARE(configContent(), QByteArray("[HotKeyPara]\n"
                                         "HotKey1=5.000V 1.000A\n"
                                         "[systempara]\n"
                                         "; edited by hand\n"
                                         "cv_max=60\n"
                                         "PreSysDecimal=.\n"
                                         "Extra=1\n"
                                         "CommPort=COM1\n"
                                         "CommBaud=9600\n"
                                         "CommParity=0\n"
                                         "AutoDetectLanguage=1\n"
                                         "ManualLanguage=0\n"
                                         "AllowTrackDVMCurve=1\n"
                                         "CurveTrackRate=0.02\n"
                                         "CV_DirectKey=0.01\n"
                                         "CV_PageUpDown=1\n"
                                         "CV_MouseScroll=0.01\n"
                                         "CC_DirectKey=0.01\n"
                                         "CC_PageUpDown=1\n"
                                         "CC_MouseScroll=0.01\n"
                                         "CC_MAX=2.5\n"
                                         "\n"
                                         "[TestPara]\n"
                                         "TestName=abc\n"));
}

// Only the PreSysDecimal line changes, to the system separator ","; CV_MAX keeps its text.
void TestSystemPara::writeSysDecimalPara() {
    writeConfig("[SystemPara]\nPreSysDecimal=.\nCV_MAX=12.5\n");
    SystemSettings s = readSettings(",");
    QVERIFY(s.WriteSysDecimalPara());
    // The separator read at start stays for the run.
    QCOMPARE(s.Separators.StoredDecimalSeparator, QString("."));
    QCOMPARE(configContent(), QByteArray("[SystemPara]\nPreSysDecimal=,\nCV_MAX=12.5\n"));
}

// The folder "gone" does not exist, and both writes report failure rather than creating it.
void TestSystemPara::writeIntoMissingFolderFails() {
    SystemSettings s(m_dir->filePath(QStringLiteral("gone/syscfg.ini")));
    s.ReadSysDecimalPara(".");
    s.ReadSystemPara();
    QVERIFY(!s.WriteSystemPara());
    QVERIFY(!s.WriteSysDecimalPara());
}

// Runs the tests with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestSystemPara)
#include "tst_systempara.moc"
