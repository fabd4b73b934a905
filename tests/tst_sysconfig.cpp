// The system configuration dialog: what OK stores and refuses, the language radios, the port
// list from a system tree, and what the main window does with a confirmed dialog.
#include "app/SysConfigForm.h"
#include "automationtesting.h"
#include "link/AutomationServer.h"
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "link/PortDiscovery.h"
#include "link/TimerUtil.h"
#include "panelkeysrig.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "testwidgets.h"
#include "widgets/NumericField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace qs;

namespace {

const QString Section = QStringLiteral("SystemPara");

// Settings of their own in a temporary folder, with the file's defaults in the record.
struct SettingsFile {
    // The temporary folder is declared before `settings`, so it exists by the time this
    // initialiser asks it for a path. Reading a file that is not there yet leaves the defaults in
    // the record. The model and CV/CC limits are then set to 30 and 5, so every test starts from
    // these values whatever the read left.
    SettingsFile() : settings(dir.filePath(QStringLiteral("syscfg.ini"))) {
        settings.ReadSysDecimalPara(QStringLiteral("."));
        settings.ReadSystemPara();
        settings.Para.ModelVoltageMax = 30;
        settings.Para.ModelCurrentMax = 5;
        settings.Para.CV_MAX = 30;
        settings.Para.CC_MAX = 5;
    }
    // Reads the value as it stands in the file rather than in the record; a missing key comes back
    // as an empty string.
    QString stored(const QString& key) const {
        return IniFile(settings.ConfigFilePath).readString(Section, key, {});
    }

    QTemporaryDir dir;
    SystemSettings settings;
};

// Compares the port, baud, parity, language, curve and CV/CC fields one by one; fields of
// SystemParaRecord not named here are not compared.
bool sameRecord(const SystemParaRecord& a, const SystemParaRecord& b) {
    return a.CommPort == b.CommPort && a.CommBaud == b.CommBaud && a.CommParity == b.CommParity &&
           a.AutoDetectLanguage == b.AutoDetectLanguage && a.ManualLanguage == b.ManualLanguage &&
           a.AllowTrackDVMCurve == b.AllowTrackDVMCurve && a.CurveTrackRate == b.CurveTrackRate &&
           a.CV_DirectKey == b.CV_DirectKey && a.CV_PageUpDown == b.CV_PageUpDown &&
           a.CV_MouseScroll == b.CV_MouseScroll && a.CV_MAX == b.CV_MAX && a.CC_DirectKey == b.CC_DirectKey &&
           a.CC_PageUpDown == b.CC_PageUpDown && a.CC_MouseScroll == b.CC_MouseScroll && a.CC_MAX == b.CC_MAX;
}

// A device folder under `root` whose subsystem and driver links name `bus` and `driver` (either
// empty: no such link), reached as class/tty/<tty>/device the way the kernel lays it out.
bool addTty(const QString& root, const QString& tty, const QString& bus, const QString& driver) {
    // The device folder lives under devices/, and the class folder holds a "device" link to it.
    // Resolving class/tty/<tty>/device therefore lands on the device folder.
    const QString device = root + QStringLiteral("/devices/") + tty;
    const QString classFolder = root + QStringLiteral("/class/tty/") + tty;
    // The && chain stops at the first failing step, so a partial tree is reported as false.
    bool ok = QDir().mkpath(device) && QDir().mkpath(classFolder) &&
              QFile::link(device, classFolder + QStringLiteral("/device"));
    // The bus link is named "subsystem". mkpath also succeeds on an existing folder, so several
    // ttys can share one bus folder, as ttyUSB0 and ttyUSB1 do with usb-serial.
    if (!bus.isEmpty()) {
        ok = ok && QDir().mkpath(root + QStringLiteral("/bus/") + bus) &&
             QFile::link(root + QStringLiteral("/bus/") + bus, device + QStringLiteral("/subsystem"));
    }
    // The driver link is named "driver" and points into drivers/<driver>; an empty driver leaves
    // the device with a bus but no driver, as for ttyUSB2.
    if (!driver.isEmpty()) {
        ok = ok && QDir().mkpath(root + QStringLiteral("/drivers/") + driver) &&
             QFile::link(root + QStringLiteral("/drivers/") + driver, device + QStringLiteral("/driver"));
    }
    return ok;
}

// Keeps only the lines that set the voltage protection; the trailing space in the prefix means a
// query such as "VOLT:PROT?" is not counted.
QStringList voltProtSets(const QStringList& lines) {
    QStringList sets;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("VOLT:PROT ")))
            sets << line;
    return sets;
}

} // namespace

// QtTest runs the slots in declaration order, and every slot from okSwitchesTheScriptSocketAtOnce
// on shares the single main window in m_rig. Later slots therefore see the settings, the link and
// the script server as earlier ones left them. Each _data slot fills a table, and the matching
// slot runs once per row.
class TestSysConfig : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void okStoresTheCheckedForm_data();
    void okStoresTheCheckedForm();
    void refusedOkChangesNothing_data();
    void refusedOkChangesNothing();
    void automaticLanguageGreysTheManualChoice();
    void portTextAfterDiscovery_data();
    void portTextAfterDiscovery();
    void portListFromTheSystemTree();
    void automationPageShowsAndStores_data();
    void automationPageShowsAndStores();
    void okSwitchesTheScriptSocketAtOnce();
    void okAfterAnOpenedFileServesItsSocket();
    void cvMaxIsSentOnlyWhenChanged_data();
    void cvMaxIsSentOnlyWhenChanged();
    void okReconnectsToTheTypedPort();
    void cancelChangesNothing();
    void okAppliesTheLanguageOnlyWhenItChanged();

private:
    // Opens the dialog from the main window's button and runs `action` on it.
    bool drive(const std::function<void(SysConfigForm*)>& action);
    // Clicks OK on the dialog as it stands and waits for the start-up that follows.
    bool okAndRestart(const std::function<void(SysConfigForm*)>& edit = {});

    // Created once in initTestCase and shared by all main-window tests.
    std::unique_ptr<FormRig> m_rig;
    // Serves as XDG_RUNTIME_DIR; the expected socket path "qs500-scpi" is built inside it.
    QTemporaryDir m_runtime;
};

// The variable is set before the rig is built, so everything the window creates afterwards sees
// this folder.
void TestSysConfig::initTestCase() {
    // A socket file of this test's own, whatever else runs on the machine.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // Tests only go on once the window reports ready and waitWorking succeeds.
    m_rig = std::make_unique<FormRig>(EnglishLanguage);
    QVERIFY(m_rig->ready);
    QVERIFY(m_rig->waitWorking());
}

// Destroys the rig here while m_runtime still exists. Left to the destructor, m_runtime, declared
// after m_rig, would be removed first.
void TestSysConfig::cleanupTestCase() {
    m_rig.reset();
}

// Returns false without opening anything when the main window has no button of that name;
// otherwise DriveModal clicks it and hands the opened dialog to `action`.
bool TestSysConfig::drive(const std::function<void(SysConfigForm*)>& action) {
    auto* button = m_rig->child<QAbstractButton>(QStringLiteral("ImageButtonSystemConfig"));
    return button && DriveModal<SysConfigForm>([&] { button->click(); }, action);
}

// Earlier traffic is cleared first, so the SYST:REM awaited below can only come from the start-up
// this OK triggers.
bool TestSysConfig::okAndRestart(const std::function<void(SysConfigForm*)>& edit) {
    m_rig->sim.clearReceived();
    bool accepted = false;
    const bool opened = drive([&](SysConfigForm* form) {
        if (edit)
            edit(form);
        // Without an OK button nothing is clicked and `accepted` stays false, so the whole call
        // fails.
        if (auto* ok = form->findChild<QPushButton*>(QStringLiteral("ButtonOk")))
            ok->click();
        // The result is read inside the action, right after the click, while the dialog object
        // still exists.
        accepted = form->result() == QDialog::Accepted;
    });
    // The start-up ends by taking the supply under PC control.
    return opened && accepted && m_rig->sim.waitForLine(QStringLiteral("SYST:REM"), 8000) &&
           m_rig->waitWorking();
}

// storedParity goes into the record before the form opens. baudText and stepEntry are typed into
// the form; the last three columns are what the form shows and what OK must store.
void TestSysConfig::okStoresTheCheckedForm_data() {
    QTest::addColumn<int>("storedParity");
    QTest::addColumn<QString>("baudText");
    QTest::addColumn<double>("stepEntry");
    QTest::addColumn<int>("shownParity");
    QTest::addColumn<int>("baud");
    QTest::addColumn<double>("step");
    // Worked cases: stored parity 7 is shown and stored as 0, "600" is stored as 1200, " 38400 "
    // is trimmed to 38400, and a step of 12 is stored as 10.
    QTest::newRow("parity beyond the list") << 7 << "9600" << 1.0 << 0 << 9600 << 1.0;
    QTest::newRow("parity even") << 2 << "19200" << 0.5 << 2 << 19200 << 0.5;
    QTest::newRow("slow baud rate") << 0 << "600" << 0.01 << 0 << 1200 << 0.01;
    QTest::newRow("baud rate with blanks") << 1 << " 38400 " << 0.01 << 1 << 38400 << 0.01;
    QTest::newRow("step above its range") << 0 << "9600" << 12.0 << 0 << 9600 << 10.0;
}

void TestSysConfig::okStoresTheCheckedForm() {
    QFETCH(int, storedParity);
    QFETCH(QString, baudText);
    QFETCH(double, stepEntry);
    QFETCH(int, shownParity);
    QFETCH(int, baud);
    QFETCH(double, step);
    SettingsFile file;
    file.settings.Para.CommParity = quint8(storedParity);
    // The port provider returns no ports, so the port list plays no part here.
    SysConfigForm form(file.settings, EnglishLanguage, nullptr, [] { return QStringList(); });
    QS_FIND(QComboBox, parity, &form, "ComboBoxCommParity");
    QS_FIND(QComboBox, baudBox, &form, "ComboBoxCommBaud");
    QS_FIND(NumericField, pageStep, &form, "iAnalogCV_PageUpDown");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    // The parity is checked before OK, proving that the form maps a stored value outside its list
    // on opening.
    QCOMPARE(parity->currentIndex(), shownParity);
    baudBox->setEditText(baudText);
    pageStep->setValue(stepEntry);
    ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const SystemParaRecord& para = file.settings.Para;
    QCOMPARE(int(para.CommParity), shownParity);
    QCOMPARE(para.CommBaud, baud);
    QCOMPARE(para.CV_PageUpDown, step);
    // Each value is checked both in the record and in the file. The step is compared through
    // formatNumber, so the text matches the settings' own decimal format ("." set in
    // SettingsFile).
    QCOMPARE(file.stored(QStringLiteral("CommParity")), QString::number(shownParity));
    QCOMPARE(file.stored(QStringLiteral("CommBaud")), QString::number(baud));
    QCOMPARE(file.stored(QStringLiteral("CV_PageUpDown")), file.settings.formatNumber(step));
}

// A baud rate that is no number, or a file that cannot be written: the user is told, the dialog
// stays open with the entries, and neither the record nor the file changes.
void TestSysConfig::refusedOkChangesNothing_data() {
    // A bad baud and a blocked file must each give exactly the one message in the matching
    // language.
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("baudText");
    QTest::addColumn<bool>("fileBlocked");
    QTest::addColumn<QString>("message");
    QTest::newRow("baud not a number")
        << EnglishLanguage << "abc" << false << "The baud rate must be a whole number.";
    QTest::newRow("baud with a fraction, Chinese")
        << ChineseLanguage << "9600.5" << false << QString::fromUtf8("波特率必须是整数。");
    QTest::newRow("settings file blocked") << EnglishLanguage << "9600" << true << "File error, save failed!";
}

void TestSysConfig::refusedOkChangesNothing() {
    QFETCH(UiLanguage, language);
    QFETCH(QString, baudText);
    QFETCH(bool, fileBlocked);
    QFETCH(QString, message);
    SettingsFile file;
    // Writing first gives a real file, both to compare bytes with and to swap for a folder.
    QVERIFY(file.settings.WriteSystemPara());
    if (fileBlocked) {
        // A folder where the settings file should be stops every save, root's too.
        QVERIFY(QFile::remove(file.settings.ConfigFilePath));
        QVERIFY(QDir().mkdir(file.settings.ConfigFilePath));
    }
    // The file, record and automation settings are captured before the dialog exists; the same
    // three are compared after the refused OK.
    const QByteArray before = fileBytes(file.settings.ConfigFilePath);
    const SystemParaRecord record = file.settings.Para;
    const AutomationSettings automation = file.settings.Automation;
    SysConfigForm form(file.settings, language, nullptr, [] { return QStringList(); });
    QS_FIND(QComboBox, port, &form, "ComboBoxCommPort");
    QS_FIND(QComboBox, baudBox, &form, "ComboBoxCommBaud");
    QS_FIND(NumericField, cvMax, &form, "iAnalogCV_MAX");
    QS_FIND(QCheckBox, scripts, &form, "CheckBoxAutomationEnabled");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    // Showing the form is needed for isVisible to prove that the refused OK did not close it.
    form.show();
    // The port, scripts and CV limit are edited alongside the baud to show that none of them leaks
    // into the record or file when OK is refused. 12.5 lies inside the 30 limit set by
    // SettingsFile.
    port->setEditText(QStringLiteral("ttyUSB3"));
    scripts->click();
    baudBox->setEditText(baudText);
    cvMax->setValue(12.5);
    // Clearing the box log first lets the comparison require exactly this click's message.
    m_rig->boxes.clear();
    ok->click();
    QCOMPARE(m_rig->boxes, QStringList{message});
    QVERIFY(form.isVisible());
    QVERIFY(form.result() != QDialog::Accepted);
    QVERIFY(sameRecord(file.settings.Para, record));
    QVERIFY(file.settings.Automation == automation);
    QCOMPARE(fileBytes(file.settings.ConfigFilePath), before);
    // The typed entries are still in the fields after the refusal.
    QCOMPARE(port->currentText(), QStringLiteral("ttyUSB3"));
    QVERIFY(scripts->isChecked());
    QCOMPARE(baudBox->currentText(), baudText);
}

// With automatic detection on, the manual radios are disabled but still show the stored manual
// choice; ManualLanguage 1 appears as the English radio.
void TestSysConfig::automaticLanguageGreysTheManualChoice() {
    SettingsFile file;
    file.settings.Para.AutoDetectLanguage = true;
    file.settings.Para.ManualLanguage = 1;
    SysConfigForm form(file.settings, ChineseLanguage, nullptr, [] { return QStringList(); });
    QS_FIND(QRadioButton, automatic, &form, "RadioLanguageOptionSet1");
    QS_FIND(QRadioButton, manual, &form, "RadioLanguageOptionSet2");
    QS_FIND(QRadioButton, chinese, &form, "RadioLanguageOptionChinese");
    QS_FIND(QRadioButton, english, &form, "RadioLanguageOptionEnglish");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    // The dialog was built with ChineseLanguage, so its texts are the Chinese ones.
    QCOMPARE(manual->text(), QString::fromUtf8("手动设置"));
    QVERIFY(automatic->isChecked());
    QVERIFY(!chinese->isEnabled());
    QVERIFY(!english->isEnabled());
    QVERIFY(english->isChecked());
    manual->click();
    QVERIFY(chinese->isEnabled() && english->isEnabled());
    automatic->click();
    QVERIFY(!chinese->isEnabled() && !english->isEnabled());
    // OK with automatic detection keeps the manual choice as it was, in both the record and the
    // file.
    ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(file.settings.Para.AutoDetectLanguage);
    QCOMPARE(file.settings.Para.ManualLanguage, 1);
    QCOMPARE(file.stored(QStringLiteral("AutoDetectLanguage")), QStringLiteral("1"));
    QCOMPARE(file.stored(QStringLiteral("ManualLanguage")), QStringLiteral("1"));
}

// A stored port carrying a bracketed kind is cut to its bare name unless the list holds exactly
// that text. A plain path is left as typed. Example: "COM5 (PCI)" with only "COM5 (USB)" listed
// shows "COM5".
void TestSysConfig::portTextAfterDiscovery_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no longer listed") << "COM4 (USB)" << QStringList{"COM1", "COM3 (PCI)"} << "COM4";
    QTest::newRow("listed with another kind") << "COM5 (PCI)" << QStringList{"COM5 (USB)"} << "COM5";
    QTest::newRow("listed as it is") << "COM3 (PCI)" << QStringList{"COM1", "COM3 (PCI)"} << "COM3 (PCI)";
    QTest::newRow("a typed path") << "/tmp/qs/pty-link" << QStringList{"COM1"} << "/tmp/qs/pty-link";
    QTest::newRow("nothing listed") << "ttyUSB0 (FTDI)" << QStringList{} << "ttyUSB0";
}

// Until discovery runs, the combo shows the stored text verbatim. Once TimerEnumComPorts has
// stopped, the text is adjusted, and the entries match the provider's list in its order.
void TestSysConfig::portTextAfterDiscovery() {
    QFETCH(QString, stored);
    QFETCH(QStringList, listed);
    QFETCH(QString, shown);
    SettingsFile file;
    file.settings.Para.CommPort = stored;
    SysConfigForm form(file.settings, EnglishLanguage, nullptr, [&] { return listed; });
    QS_FIND(QComboBox, port, &form, "ComboBoxCommPort");
    QS_FIND(QTimer, timer, &form, "TimerEnumComPorts");
    QCOMPARE(port->currentText(), stored);
    // QTRY_VERIFY keeps the event loop running until the timer has fired or the default timeout
    // passes.
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(port->currentText(), shown);
    QStringList entries;
    for (int i = 0; i < port->count(); ++i)
        entries << port->itemText(i);
    QCOMPARE(entries, listed);
}

// PortEntries is pointed at a tree built inside the temporary folder instead of the real system
// paths.
void TestSysConfig::portListFromTheSystemTree() {
    QTemporaryDir dir;
    PortDiscoveryRoots roots;
    roots.sysfsRoot = dir.filePath(QStringLiteral("sys"));
    roots.byIdFolder = dir.filePath(QStringLiteral("dev/serial/by-id"));
    // ttyS0, ttyS1 and the ttyS2 chain below are listed as COM1, COM2 and COM3 with no kind in
    // brackets. The PCI ttyS9 becomes "COM10 (PCI)": the number plus one.
    QVERIFY(addTty(roots.sysfsRoot, QStringLiteral("ttyS0"), QStringLiteral("platform"),
                   QStringLiteral("serial8250")));
    QVERIFY(
        addTty(roots.sysfsRoot, QStringLiteral("ttyS1"), QStringLiteral("pnp"), QStringLiteral("serial")));
    QVERIFY(
        addTty(roots.sysfsRoot, QStringLiteral("ttyS9"), QStringLiteral("pci"), QStringLiteral("serial")));
    QVERIFY(addTty(roots.sysfsRoot, QStringLiteral("ttyUSB0"), QStringLiteral("usb-serial"),
                   QStringLiteral("ftdi_sio")));
    QVERIFY(addTty(roots.sysfsRoot, QStringLiteral("ttyUSB1"), QStringLiteral("usb-serial"),
                   QStringLiteral("pl2303")));
    // ttyUSB2 has a bus but no driver link; its vendor id set below is what yields "(FTDI)".
    QVERIFY(addTty(roots.sysfsRoot, QStringLiteral("ttyUSB2"), QStringLiteral("usb-serial"), QString()));
    QVERIFY(
        addTty(roots.sysfsRoot, QStringLiteral("ttyACM0"), QStringLiteral("usb"), QStringLiteral("cdc_acm")));
    // With neither link, ttyXR0 still appears, as "ttyXR0 (USB)".
    QVERIFY(addTty(roots.sysfsRoot, QStringLiteral("ttyXR0"), QString(), QString()));
    // A newer kernel's chain: the port, two serial-base devices, then the motherboard's pnp bus.
    {
        // bus/pnp itself was already created by the addTty call for ttyS1, so the subsystem link
        // below has an existing target.
        const QString pnp = roots.sysfsRoot + QStringLiteral("/devices/pnp0/00:00");
        const QString port = pnp + QStringLiteral("/00:00:0/00:00:0.0");
        const QString classFolder = roots.sysfsRoot + QStringLiteral("/class/tty/ttyS2");
        QVERIFY(QDir().mkpath(port) && QDir().mkpath(classFolder) &&
                QDir().mkpath(roots.sysfsRoot + QStringLiteral("/bus/serial-base")));
        QVERIFY(QFile::link(port, classFolder + QStringLiteral("/device")));
        QVERIFY(
            QFile::link(roots.sysfsRoot + QStringLiteral("/bus/pnp"), pnp + QStringLiteral("/subsystem")));
        // Both intermediate levels point at serial-base; only the top device points at pnp.
        for (const QString& level : {port, pnp + QStringLiteral("/00:00:0")})
            QVERIFY(QFile::link(roots.sysfsRoot + QStringLiteral("/bus/serial-base"),
                                level + QStringLiteral("/subsystem")));
    }
    // The adapter's stable name, a relative link the way udev makes it.
    QVERIFY(QDir().mkpath(roots.byIdFolder));
    const QString byId = roots.byIdFolder + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // Relative to the by-id folder, "../../ttyUSB0" names dev/ttyUSB0 in the temporary tree. The
    // expected list then shows this by-id path with "(FTDI)" instead of ttyUSB0's own name.
    QVERIFY(QFile::link(QStringLiteral("../../ttyUSB0"), byId));

    // The devices are given out of order so that the sort is what the comparison checks; only
    // ttyName and, for one device, vendorId are filled.
    QList<SerialDevice> devices;
    for (const char* tty :
         {"ttyUSB2", "ttyS9", "ttyACM0", "ttyUSB1", "ttyS0", "ttyXR0", "ttyUSB0", "ttyS1", "ttyS2"}) {
        SerialDevice device;
        device.ttyName = QLatin1String(tty);
        // The vendor id alone marks an FTDI adapter whose driver link is missing.
        if (device.ttyName == QLatin1String("ttyUSB2"))
            device.vendorId = 0x0403;
        devices << device;
    }
    // Sorted, numbers by value; a path's "/" comes first.
    const QStringList expected = {
        byId + QStringLiteral(" (FTDI)"), QStringLiteral("COM1"),           QStringLiteral("COM2"),
        QStringLiteral("COM3"),           QStringLiteral("COM10 (PCI)"),    QStringLiteral("ttyACM0 (USB)"),
        QStringLiteral("ttyUSB1 (USB)"),  QStringLiteral("ttyUSB2 (FTDI)"), QStringLiteral("ttyXR0 (USB)"),
    };
    QCOMPARE(PortEntries(devices, roots), expected);
}

// What the file holds is shown (nothing: the defaults), the port and socket fields are usable
// only while scripts are accepted, and OK writes what the page shows.
void TestSysConfig::automationPageShowsAndStores_data() {
    QTest::addColumn<QString>("stored"); // Enabled,TcpPort,UnixSocket; empty: no section
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("clickEnabled");
    QTest::addColumn<QString>("typedPort"); // empty: the port is left alone
    QTest::addColumn<QString>("written");
    // First row: no section gives the defaults 0,5025,1; switching on and typing 6000 writes
    // 1,6000,1.
    QTest::newRow("defaults, switched on, port typed") << ""
                                                       << "0,5025,1" << true << "6000"
                                                       << "1,6000,1";
    QTest::newRow("on without the Unix socket, switched off") << "1,7000,0"
                                                              << "1,7000,0" << true << ""
                                                              << "0,7000,0";
    // Written by hand below the field's range: kept, not moved to the range.
    QTest::newRow("a low port from the file") << "1,80,1"
                                              << "1,80,1" << false << ""
                                              << "1,80,1";
    // 70000 cannot be a TCP port, so it is shown and written as the default 5025. The 80 of the
    // row above is kept as written.
    QTest::newRow("a port beyond any range in the file") << "1,70000,1"
                                                         << "1,5025,1" << false << ""
                                                         << "1,5025,1";
}

void TestSysConfig::automationPageShowsAndStores() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, clickEnabled);
    QFETCH(QString, typedPort);
    QFETCH(QString, written);
    SettingsFile file;
    // The three keys are written as raw text, so values the spin box would refuse still reach the
    // file.
    if (!stored.isEmpty()) {
        const QStringList values = stored.split(QLatin1Char(','));
        IniFile ini(file.settings.ConfigFilePath);
        const QString section = AutomationSettings::SectionName();
        ini.writeString(section, QStringLiteral("Enabled"), values[0]);
        ini.writeString(section, QStringLiteral("TcpPort"), values[1]);
        ini.writeString(section, QStringLiteral("UnixSocket"), values[2]);
        QVERIFY(ini.save());
    }
    // The automation settings are re-read after the file write so that the record reflects the
    // file before the form copies it.
    file.settings.ReadAutomationPara();
    SysConfigForm form(file.settings, EnglishLanguage, nullptr, [] { return QStringList(); });
    QS_FIND(QTabWidget, pages, &form, "PageControlSysConfig");
    QS_FIND(QCheckBox, enabled, &form, "CheckBoxAutomationEnabled");
    QS_FIND(QSpinBox, port, &form, "SpinEditAutomationTcpPort");
    QS_FIND(QCheckBox, unixSocket, &form, "CheckBoxAutomationUnixSocket");
    QS_FIND(QLabel, socketPath, &form, "LabelAutomationSocketPath");
    QS_FIND(QLabel, help, &form, "LabelAutomationHelp");
    QS_FIND(QPushButton, ok, &form, "ButtonOk");
    form.show();
    // Index 2 is confirmed to be the Scripts page by its tab text below.
    pages->setCurrentIndex(2);
    QCOMPARE(pages->tabText(2), QStringLiteral("Scripts"));
    // Formats the widgets in the same "Enabled,TcpPort,UnixSocket" shape as the data columns.
    const auto showing = [&] {
        return QStringLiteral("%1,%2,%3")
            .arg(int(enabled->isChecked()))
            .arg(port->value())
            .arg(int(unixSocket->isChecked()));
    };
    QCOMPARE(showing(), shown);
    QCOMPARE(socketPath->text(), QDir(m_runtime.path()).filePath(QStringLiteral("qs500-scpi")));
    // The help text quotes a TCPIP socket resource string with the port currently in the field.
    QVERIFY(help->text().contains(QStringLiteral("TCPIP::127.0.0.1::%1::SOCKET").arg(port->value())));
    QVERIFY(!port->accessibleName().isEmpty());
    // The port and socket fields are enabled exactly while the scripts box is checked, before and
    // after a click.
    for (QWidget* field : QList<QWidget*>{port, unixSocket})
        QCOMPARE(field->isEnabled(), enabled->isChecked());
    if (clickEnabled) {
        enabled->click();
        for (QWidget* field : QList<QWidget*>{port, unixSocket})
            QCOMPARE(field->isEnabled(), enabled->isChecked());
    }
    if (!typedPort.isEmpty()) {
        // Typed and never left: OK takes it all the same.
        port->setFocus();
        // Ctrl+A selects the whole field so the typed digits replace the old port instead of
        // joining it.
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, typedPort);
        // The help text follows the typed port before OK is pressed.
        QVERIFY(help->text().contains(QStringLiteral("::%1::").arg(port->value())));
    }
    ok->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // readRawString reads the keys as text, so the comparison sees exactly what was written.
    const IniFile ini(file.settings.ConfigFilePath);
    const QString section = AutomationSettings::SectionName();
    const QString inFile = QStringLiteral("%1,%2,%3")
                               .arg(ini.readRawString(section, QStringLiteral("Enabled"), {}),
                                    ini.readRawString(section, QStringLiteral("TcpPort"), {}),
                                    ini.readRawString(section, QStringLiteral("UnixSocket"), {}));
    QCOMPARE(inFile, written);
    // The record after OK equals what reading the saved file gives.
    QVERIFY(file.settings.Automation == AutomationSettings::Read(ini));
}

// OK opens the socket at once and closes it at once; an OK that changes nothing keeps the
// scripts connected; a port that is taken is told.
void TestSysConfig::okSwitchesTheScriptSocketAtOnce() {
    // Relies on the earlier slots having left the script server stopped.
    MainForm& form = *m_rig->form;
    AutomationServer& server = form.automation();
    QVERIFY(!server.IsListening());
    // freePort reports failure as 0.
    const quint16 port = freePort();
    QVERIFY(port != 0);
    const QString socketFile = QDir(m_runtime.path()).filePath(QStringLiteral("qs500-scpi"));
    // Builds an edit for okAndRestart. The checkbox is clicked only when it differs from `on`, a
    // tcpPort of 0 leaves the port field alone, and the Unix box is touched only when switching
    // on, because it is disabled while scripts are off.
    const auto scripts = [](bool on, quint16 tcpPort, bool unixSocket = true) {
        return [on, tcpPort, unixSocket](SysConfigForm* dialog) {
            QS_FIND(QCheckBox, enabled, dialog, "CheckBoxAutomationEnabled");
            QS_FIND(QSpinBox, portField, dialog, "SpinEditAutomationTcpPort");
            QS_FIND(QCheckBox, unixField, dialog, "CheckBoxAutomationUnixSocket");
            if (enabled->isChecked() != on)
                enabled->click();
            if (tcpPort != 0)
                portField->setValue(tcpPort);
            if (on && unixField->isChecked() != unixSocket)
                unixField->click();
        };
    };

    m_rig->boxes.clear();
    QVERIFY(okAndRestart(scripts(true, port)));
    QVERIFY(m_rig->boxes.isEmpty());
    QTcpSocket client;
    QVERIFY(connectTcp(client, QHostAddress::LocalHost, port));
    // A live answer to the busy query shows the TCP server is serving, not merely bound.
    QCOMPARE(ask(client, "SYST:PROG:BUSY?\n", 1), QStringList{QStringLiteral("NONE")});
    QVERIFY(QFile::exists(socketFile));

    // An OK with no edits must neither drop nor restart the open connection.
    QVERIFY(okAndRestart());
    QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(ask(client, "SYST:PROG:BUSY?\n", 1), QStringList{QStringLiteral("NONE")});

    QVERIFY(okAndRestart(scripts(false, 0)));
    // Switching off drops the client within 3 s, refuses new connections and removes the socket
    // file.
    QVERIFY(SimProcess::pumpUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 3000));
    QTcpSocket late;
    QVERIFY(!connectTcp(late, QHostAddress::LocalHost, port));
    QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY(!QFile::exists(socketFile));
    QCOMPARE(form.settings().Automation.Enabled, false);

    // Another program holds the port: the box names it; the switch stays on.
    QTcpServer holder;
    // Port 0 lets the system pick a free port, which `holder` then keeps occupied.
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    const quint16 taken = holder.serverPort();
    // The Unix socket is left off in this step, so only the taken TCP port is involved.
    QVERIFY(okAndRestart(scripts(true, taken, false)));
    QCOMPARE(m_rig->boxes.size(), 1);
    QVERIFY(m_rig->boxes.first().contains(QStringLiteral("127.0.0.1:%1").arg(taken)));
    QVERIFY(form.settings().Automation.Enabled);
    QVERIFY(!server.IsListening());
    // Nothing changed, but nothing listens: once the port is free, OK tries again.
    holder.close();
    m_rig->boxes.clear();
    // With nothing changed in the dialog but no server listening, OK binds the now free port
    // without a message.
    QVERIFY(okAndRestart());
    QVERIFY(m_rig->boxes.isEmpty());
    QCOMPARE(server.TcpPort(), taken);
    // Leaves scripts off for the slots that follow.
    QVERIFY(okAndRestart(scripts(false, 0)));
    QVERIFY(!server.IsListening());
}

// An opened configuration file leaves the socket for later; an OK that changes nothing in the
// dialog then serves what the file said, not what was served before the file.
void TestSysConfig::okAfterAnOpenedFileServesItsSocket() {
    MainForm& form = *m_rig->form;
    AutomationServer& server = form.automation();
    const quint16 port = freePort();
    QVERIFY(port != 0);
    // Starts from a listening server on a known port.
    QVERIFY(okAndRestart([port](SysConfigForm* dialog) {
        QS_FIND(QCheckBox, enabled, dialog, "CheckBoxAutomationEnabled");
        QS_FIND(QSpinBox, portField, dialog, "SpinEditAutomationTcpPort");
        if (!enabled->isChecked())
            enabled->click();
        portField->setValue(port);
    }));
    QVERIFY(server.IsListening());

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("off.Par"));
    // The opened file is a copy of the current configuration that differs only in having scripts
    // off.
    QVERIFY(QFile::copy(form.settings().ConfigFilePath, path));
    IniFile ini(path);
    AutomationSettings off = form.settings().Automation;
    off.Enabled = false;
    off.Write(ini);
    QVERIFY(ini.save());
    // The file chooser returns this path, so the open button loads the copy without any dialog.
    form.configurationFiles().setFileChooser(
        [path](bool, const QString&, const QString&, const QString&) { return path; });
    form.configurationFiles().ImageButtonSystemOpenClick();
    // Opening the file changes the setting but leaves the server listening until the next OK.
    QVERIFY(!form.settings().Automation.Enabled);

    QVERIFY(okAndRestart());
    QVERIFY(!server.IsListening());
    QTcpSocket late;
    QVERIFY(!connectTcp(late, QHostAddress::LocalHost, port));
}

// The field holds 4 decimals; the stored limit may hold more (a file edited by hand).
void TestSysConfig::cvMaxIsSentOnlyWhenChanged_data() {
    // storedShift is added to the stored limit, and fieldChange to the value typed into the field;
    // sends is how many VOLT:PROT lines OK must cause.
    QTest::addColumn<double>("storedShift");
    QTest::addColumn<double>("fieldChange");
    QTest::addColumn<int>("sends");
    // 0.00004 disappears in the field's 4 decimals, so the field shows the old value and nothing
    // is sent.
    QTest::newRow("below the resolution") << 0.00004 << 0.0 << 0;
    QTest::newRow("a real change") << 0.0 << -1.5 << 1;
}

void TestSysConfig::cvMaxIsSentOnlyWhenChanged() {
    QFETCH(double, storedShift);
    QFETCH(double, fieldChange);
    QFETCH(int, sends);
    // The shared window's record is changed directly, without being saved, to give a stored limit
    // finer than the field can show.
    SystemParaRecord& para = m_rig->form->settings().Para;
    const double before = para.CV_MAX;
    // Keeps the value after the −1.5 change above 0.5.
    QVERIFY(before > 2);
    para.CV_MAX = before + storedShift;
    QVERIFY(okAndRestart([&](SysConfigForm* form) {
        if (auto* cvMax = form->findChild<NumericField*>(QStringLiteral("iAnalogCV_MAX")))
            cvMax->setValue(before + fieldChange);
    }));
    const QStringList sent = voltProtSets(m_rig->sim.received());
    QCOMPARE(sent.size(), sends);
    if (sends > 0)
        QCOMPARE(sent.first(), QStringLiteral("VOLT:PROT ") + QString::number(before + fieldChange, 'f', 4));
    // Sent once: the next start-up leaves the limit alone.
    m_rig->sim.clearReceived();
    // A second start-up, not driven by the dialog, must send no further VOLT:PROT line.
    m_rig->form->startup().ScheduleStart(10);
    QVERIFY(m_rig->sim.waitForLine(QStringLiteral("SYST:REM"), 8000));
    QVERIFY(voltProtSets(m_rig->sim.received()).isEmpty());
}

void TestSysConfig::okReconnectsToTheTypedPort() {
    MainForm& form = *m_rig->form;
    const QString simPort = m_rig->sim.linkPath();
    QS_FIND(QLabel, model, &form, "LabelStatusBarModel");
    // A port that is not there: the start-up says so and the link stays down.
    form.settings().Para.CommPort = m_rig->dir.filePath(QStringLiteral("no-such-tty"));
    m_rig->boxes.clear();
    // The start-up is run directly; it must report exactly one message and leave the link offline.
    form.startup().InitCommPara();
    QVERIFY(!form.link().comm().CommOnline());
    QCOMPARE(m_rig->boxes.size(), 1);
    // The model label is emptied so that text there after OK proves the reconnect refilled it.
    model->clear();

    QVERIFY(okAndRestart([&](SysConfigForm* dialog) {
        if (auto* port = dialog->findChild<QComboBox*>(QStringLiteral("ComboBoxCommPort")))
            port->setEditText(simPort);
    }));
    QVERIFY(form.link().comm().CommOnline());
    QVERIFY(!model->text().isEmpty());
    // The typed path is kept verbatim in both the record and the file's SystemPara section.
    QCOMPARE(form.settings().Para.CommPort, simPort);
    QCOMPARE(IniFile(m_rig->config).readRawString(Section, QStringLiteral("CommPort"), {}), simPort);
}

void TestSysConfig::cancelChangesNothing() {
    MainForm& form = *m_rig->form;
    // The snapshots below are taken once the earlier OK's start-up has finished.
    QVERIFY(m_rig->waitWorking());
    const QByteArray before = fileBytes(m_rig->config);
    const SystemParaRecord record = form.settings().Para;
    const AutomationSettings automation = form.settings().Automation;
    // Any pending start-up is cancelled so that StartScheduled being false afterwards shows Cancel
    // scheduled none.
    form.startup().CancelStart();
    const bool opened = drive([](SysConfigForm* dialog) {
        QS_FIND(QComboBox, port, dialog, "ComboBoxCommPort");
        QS_FIND(QComboBox, baud, dialog, "ComboBoxCommBaud");
        QS_FIND(QRadioButton, chinese, dialog, "RadioLanguageOptionChinese");
        QS_FIND(QCheckBox, scripts, dialog, "CheckBoxAutomationEnabled");
        QS_FIND(QSpinBox, scriptPort, dialog, "SpinEditAutomationTcpPort");
        QS_FIND(QPushButton, cancel, dialog, "ButtonCancel");
        // Every page is edited before Cancel so that each kind of field is covered by the checks
        // below.
        port->setEditText(QStringLiteral("COM7"));
        baud->setEditText(QStringLiteral("4800"));
        chinese->click();
        scripts->click();
        scriptPort->setValue(6001);
        cancel->click();
    });
    QVERIFY(opened);
    QVERIFY(sameRecord(form.settings().Para, record));
    QVERIFY(form.settings().Automation == automation);
    // Also relies on the scripts having been left off by the earlier slots.
    QVERIFY(!automation.Enabled && !form.automation().IsListening());
    QCOMPARE(fileBytes(m_rig->config), before);
    QCOMPARE(form.uiLanguage(), EnglishLanguage);
    QVERIFY(!form.startup().StartScheduled());
    // The link opened by okReconnectsToTheTypedPort is still up after Cancel.
    QVERIFY(form.link().comm().CommOnline());
}

void TestSysConfig::okAppliesTheLanguageOnlyWhenItChanged() {
    MainForm& form = *m_rig->form;
    QS_FIND(QLabel, label, &form, "LabelVoltageSetValue");
    QString title;
    // Unchanged: the window's texts are left as they are.
    label->setText(QStringLiteral("untouched"));
    QVERIFY(okAndRestart([&](SysConfigForm* dialog) { title = dialog->windowTitle(); }));
    QCOMPARE(title, QStringLiteral("System Config"));
    QCOMPARE(label->text(), QStringLiteral("untouched"));

    // Builds an edit that picks manual mode and then the given language's radio.
    const auto chooseManual = [](UiLanguage language) {
        return [language](SysConfigForm* dialog) {
            QS_FIND(QRadioButton, manual, dialog, "RadioLanguageOptionSet2");
            QS_FIND(QRadioButton, choice, dialog,
                    language == ChineseLanguage ? "RadioLanguageOptionChinese"
                                                : "RadioLanguageOptionEnglish");
            manual->click();
            choice->click();
        };
    };
    QVERIFY(okAndRestart(chooseManual(ChineseLanguage)));
    QCOMPARE(form.uiLanguage(), ChineseLanguage);
    QCOMPARE(label->text(), QString::fromUtf8("设置值"));
    // The title is read before switching back, so it shows the dialog now opens in Chinese.
    QVERIFY(okAndRestart([&](SysConfigForm* dialog) {
        title = dialog->windowTitle();
        chooseManual(EnglishLanguage)(dialog);
    }));
    QCOMPARE(title, QString::fromUtf8("系统配置"));
    QCOMPARE(form.uiLanguage(), EnglishLanguage);
    QCOMPARE(label->text(), QStringLiteral("Setting Value"));
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSysConfig)
#include "tst_sysconfig.moc"
