// The port check on fake /dev, /sys, /proc and /etc trees: each thing that keeps a port from
// opening is found and told with its fix, in both languages; a USB adapter gets its own rule.

#include "app/SysConfigForm.h"
#include "link/PortCheck.h"
#include "settings/SystemPara.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace qs;

namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void link(const QString& target, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(QFile::link(target, path));
}

// A machine with one FTDI adapter at /dev/ttyUSB0.
struct FakeMachine {
    // Temporary root of the fake machine; every fake path lives under it, and it is removed when
    // the FakeMachine goes out of scope.
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // Prefixes the temporary root with no separator added, so the argument must begin with '/',
    // e.g. "/dev/ttyS0" becomes "<root>/dev/ttyS0".
    QString path(const QString& absolute) const { return dir.path() + absolute; }
    // Filled by build from the fake ttyUSB0; its uid and gid are those of whoever runs the test,
    // and findings derives the user's ids and groups from them.
    struct stat node {};

    // mode gives the permission bits of the fake ttyUSB0, and dialoutMembers is the
    // comma-separated member field of the group line. ttyS0 exists so a missing port can list two
    // present ports.
    void build(mode_t mode, const QString& dialoutMembers) {
        write(path("/dev/ttyUSB0"), {});
        write(path("/dev/ttyS0"), {});
        // chmod on the created file makes the node's bits exactly the row's mode, whatever the
        // umask gave at creation.
        QVERIFY(::chmod(QFile::encodeName(path("/dev/ttyUSB0")).constData(), mode) == 0);
        QVERIFY(::stat(QFile::encodeName(path("/dev/ttyUSB0")).constData(), &node) == 0);
        // The node's group, whichever it is here, plays "dialout".
        write(path("/etc/group"),
              QStringLiteral("dialout:x:%1:%2\n").arg(node.st_gid).arg(dialoutMembers).toUtf8());
        // An owner entry with the node's uid and gid, so the node's owner resolves to a name.
        write(path("/etc/passwd"), QStringLiteral("owner:x:%1:%2::/:/bin/sh\n")
                                       .arg(node.st_uid)
                                       .arg(node.st_gid)
                                       .toUtf8());
        // USB descriptors of the adapter; the serial written here is the one findings expects in
        // result.adapter.
        const QString usb = path("/sys/devices/pci0000:00/usb1/1-2");
        write(usb + "/idVendor", "0403\n");
        write(usb + "/idProduct", "6001\n");
        write(usb + "/serial", "A1B2C3D4\n");
        write(usb + "/manufacturer", "FTDI\n");
        write(usb + "/product", "FT232R USB UART\n");
        QDir().mkpath(path("/sys/bus/usb-serial"));
        QDir().mkpath(usb + "/1-2:1.0/ttyUSB0");
        // The subsystem link marks the interface's tty as usb-serial. The class/tty device link
        // leads from the tty name back into the USB device folder, whose parent holds idVendor and
        // the other descriptors.
        link(path("/sys/bus/usb-serial"), usb + "/1-2:1.0/ttyUSB0/subsystem");
        link(usb + "/1-2:1.0/ttyUSB0", path("/sys/class/tty/ttyUSB0/device"));
        // PID 1 has a name but no fd folder, so it holds nothing.
        QDir().mkpath(path("/proc/1"));
        write(path("/proc/1/comm"), "systemd\n");
    }
    // A process folder whose fd 7 links to the absolute /dev/ttyUSB0, as /proc fd entries name the
    // device. The target need not exist under the fake root, since only the link text is compared.
    // Given PID 31337, which is user.pid in findings, the holder is this program itself.
    void holder(int pid, const QByteArray& name) {
        write(path(QStringLiteral("/proc/%1/comm").arg(pid)), name + "\n");
        link(QStringLiteral("/dev/ttyUSB0"), path(QStringLiteral("/proc/%1/fd/7").arg(pid)));
    }
};

} // namespace

class TestPortCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void udevRuleKeepsOddSerialsOut();
    void dialogTellsTheResult();
};

void TestPortCheck::findings_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inGroupNow");
    QTest::addColumn<QString>("dialoutMembers");
    // Empty adds nothing. "holder" adds minicom as PID 4242, "modem" adds a ModemManager process
    // as PID 812, and "ours" adds this program as PID 31337.
    QTest::addColumn<QString>("extra"); // "holder", "modem", "ours"
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    QTest::newRow("missing") << "ttyUSB3" << 0660 << true << "ann" << "" << int(PortFinding::Missing)
                             << "The device /dev/ttyUSB3 does not exist" << "设备 /dev/ttyUSB3 不存在";
    // A port given with its /dev prefix is found missing the same way. The present ports are
    // listed in name order.
    QTest::newRow("missing lists the ports") << "/dev/ttyACM0" << 0660 << true << "ann" << ""
                                             << int(PortFinding::Missing) << "Ports present: ttyS0, ttyUSB0"
                                             << "现有串口：ttyS0, ttyUSB0";
    // ann is neither in the group's members nor in the session's groups, so there is no
    // permission.
    QTest::newRow("not in dialout") << "ttyUSB0" << 0660 << false << "bob" << "" << int(PortFinding::NoPermission)
                                    << "Fix: sudo adduser ann dialout, then log out and log in again"
                                    << "sudo adduser ann dialout，然后注销并重新登录";
    // ann is listed in /etc/group but the session's groups lack the gid, so the group is known but
    // not active.
    QTest::newRow("added, not logged in again")
        << "ttyUSB0" << 0660 << false << "bob,ann" << "" << int(PortFinding::GroupNotActive)
        << "was added to the group dialout, but this session began before that" << "已加入 dialout 组";
    QTest::newRow("ModemManager") << "ttyUSB0" << 0660 << true << "ann" << "modem" << int(PortFinding::ModemManager)
                                  << "ModemManager is running (PID 812)" << "ModemManager 正在运行（PID 812）";
    QTest::newRow("held by minicom") << "ttyUSB0" << 0660 << true << "ann" << "holder"
                                     << int(PortFinding::HeldByOther)
                                     << "Another program holds /dev/ttyUSB0: minicom (PID 4242). Close that "
                                        "program, or end it with: kill 4242"
                                     << "/dev/ttyUSB0 正被其他程序占用：minicom（PID 4242）";
    QTest::newRow("fine") << "ttyUSB0" << 0660 << true << "ann" << "" << int(PortFinding::Fine)
                          << "/dev/ttyUSB0 is there, this user may read and write it" << "当前用户可以读写";
    QTest::newRow("fine, ours") << "ttyUSB0" << 0660 << true << "ann" << "ours" << int(PortFinding::HeldByUs)
                                << "This program has /dev/ttyUSB0 open itself" << "本程序自己已打开";
    // 0666 lets others read and write, so the port is fine with no group at all.
    QTest::newRow("open to all") << "ttyUSB0" << 0666 << false << "" << "" << int(PortFinding::Fine)
                                 << "may read and write it" << "可以读写";
}

void TestPortCheck::findings() {
    QFETCH(QString, port);
    QFETCH(int, mode);
    QFETCH(bool, inGroupNow);
    QFETCH(QString, dialoutMembers);
    QFETCH(QString, extra);
    QFETCH(int, first);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    FakeMachine machine;
    machine.build(mode_t(mode), dialoutMembers);
    if (extra == "holder")
        machine.holder(4242, "minicom");
    if (extra == "modem")
        write(machine.path("/proc/812/comm"), "ModemManager\n");
    if (extra == "ours")
        machine.holder(31337, "qs500");

    PortCheckSystem system;
    system.root = machine.root();
    PortCheckUser user;
    user.name = "ann";
    // Neither the node's owner nor root, whoever runs the test.
    user.uid = machine.node.st_uid + 1000;
    // Matches the PID the "ours" holder is given.
    user.pid = 31337;
    // The node's gid among the active groups means the group already took effect in this session;
    // gid+1000 cannot match it.
    if (inGroupNow)
        user.activeGroups = {machine.node.st_gid};
    else
        user.activeGroups = {gid_t(machine.node.st_gid + 1000)};

    // Each row is checked in both languages, and the expected phrase need only appear somewhere in
    // the text.
    for (const UiLanguage language : {EnglishLanguage, ChineseLanguage}) {
        const PortCheckResult result = CheckPort(port, language, system, user);
        QVERIFY(!result.items.isEmpty());
        QCOMPARE(int(result.items.front().finding), first);
        const QString expected = language == EnglishLanguage ? english : chinese;
        QVERIFY2(result.text().contains(expected), qPrintable(result.text()));
        // Only Fine and HeldByUs count as fine.
        QCOMPARE(result.fine(), first == int(PortFinding::Fine) || first == int(PortFinding::HeldByUs));
        // When the port exists, the adapter is resolved through the sysfs links, and the text
        // carries its install command.
        if (first != int(PortFinding::Missing)) {
            // The adapter is found through sysfs, whatever else is wrong.
            QVERIFY(result.usb);
            QCOMPARE(result.adapter.serial, QStringLiteral("A1B2C3D4"));
            QVERIFY(result.text().contains(result.installCommand));
        }
    }
}

void TestPortCheck::udevRuleKeepsOddSerialsOut() {
    UsbAdapter adapter{"0403", "6001", "A1B2C3D4", "FTDI", "FT232R"};
    QCOMPARE(UdevRuleFor(adapter),
             QStringLiteral("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
                            "ATTRS{serial}==\"A1B2C3D4\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\", "
                            "SYMLINK+=\"qs500-A1B2C3D4\""));
    QVERIFY(UdevInstallCommand(adapter).contains("/etc/udev/rules.d/61-qs500-A1B2C3D4.rules"));
    // A serial that would break the rule's quoting or the shell's is left out of both.
    adapter.serial = "x\"' $(reboot)";
    const QString rule = UdevRuleFor(adapter);
    QVERIFY(!rule.contains("serial"));
    QVERIFY(rule.contains("SYMLINK+=\"qs500-0403-6001\""));
    QVERIFY(!UdevInstallCommand(adapter).contains("reboot"));
}

// For each language a fresh form checks a port path inside the temporary folder that does not
// exist.
void TestPortCheck::dialogTellsTheResult() {
    QTemporaryDir dir;
    for (const UiLanguage language : {EnglishLanguage, ChineseLanguage}) {
        SystemSettings settings(dir.filePath("syscfg.ini"));
        settings.Para.CommPort = dir.filePath("no-such-port");
        SysConfigForm form(settings, language, nullptr, [] { return QStringList(); });
        form.show();
        auto* button = form.findChild<QPushButton*>("ButtonCheckPort");
        QVERIFY(button);
        // The button's caption follows the form's language.
        QCOMPARE(button->text(), language == EnglishLanguage ? QStringLiteral("Check port")
                                                             : QString::fromUtf8("检查端口"));
        // The click runs the check. The result appears in a text field found by name under the
        // form, whose text must name the checked path and which must carry an accessible name.
        button->click();
        auto* memo = form.findChild<QPlainTextEdit*>("MemoPortCheck");
        QVERIFY(memo);
        QVERIFY2(memo->toPlainText().contains(dir.filePath("no-such-port")), qPrintable(memo->toPlainText()));
        QVERIFY(!memo->accessibleName().isEmpty());
        // QTRY_VERIFY keeps the event loop running until the field is gone, so its removal may
        // come after close returns.
        memo->window()->close();
        QTRY_VERIFY(!form.findChild<QPlainTextEdit*>("MemoPortCheck"));
    }
}

// QTEST_MAIN rather than the GUI-less variant, since the last test shows widgets.
QTEST_MAIN(TestPortCheck)
#include "tst_portcheck.moc"
