/*
 * Works out why a serial port cannot be used and returns findings with texts in the chosen
 * language. Every file path goes through PortCheckSystem::path, so the check can run against
 * another root directory as well as the real system. CheckPort resolves the port name and stats
 * the node, finds a USB adapter above the tty in sysfs and builds a udev rule for it. It then
 * scans /proc for processes holding the device and for ModemManager, and checks read-write access
 * for the user. The findings are sorted by their enum order, and a Fine item is added when nothing
 * but this program's own hold was found.
 */
#include "link/PortCheck.h"

#include "link/PortName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qs {

namespace {

QString tr2(UiLanguage language, const char* chinese, const char* english) {
    return language == ChineseLanguage ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

QString readFirstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty string; only the first line, length-bounded, is
    // read.
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

struct GroupEntry {
    QString name;
    QStringList members;
};

// Lines have the form name:password:gid:members, so a line needs at least four fields. Example:
// "dialout:x:20:u1,u2" for gid 20 gives name "dialout" with members u1 and u2.
GroupEntry groupOf(const PortCheckSystem& system, gid_t gid) {
    QFile file(system.path(QStringLiteral("/etc/group")));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(':'));
            bool number = false;
            if (fields.size() >= 4 && fields[2].toUInt(&number) == gid && number)
                return {fields[0], fields[3].split(QLatin1Char(','), Qt::SkipEmptyParts)};
        }
    }
    // Groups from elsewhere than the file (a directory service) on the real system.
    if (system.root == QLatin1String("/")) {
        if (const group* entry = ::getgrgid(gid)) {
            GroupEntry result{QString::fromLocal8Bit(entry->gr_name), {}};
            for (char** member = entry->gr_mem; member && *member; ++member)
                result.members << QString::fromLocal8Bit(*member);
            return result;
        }
    }
    // Unknown group: its number stands in as the name, with no members.
    return {QString::number(gid), {}};
}

// Lines need at least three fields, name:password:uid; an unknown uid comes back as its number.
QString userName(const PortCheckSystem& system, uid_t uid) {
    QFile file(system.path(QStringLiteral("/etc/passwd")));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QStringList fields = QString::fromUtf8(file.readLine()).split(QLatin1Char(':'));
            bool number = false;
            if (fields.size() >= 3 && fields[2].toUInt(&number) == uid && number)
                return fields[0];
        }
    }
    return QString::number(uid);
}

QString modeText(mode_t mode) {
    QString text;
    const char* letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return text;
}

bool modeAllowsReadWrite(const struct stat& node, const PortCheckUser& user, bool inGroup) {
    // The classes are exclusive as in Unix: the owner is judged by the owner bits only, so mode
    // 0060 denies its own owner.
    if (user.uid == 0)
        return true;
    if (node.st_uid == user.uid)
        return (node.st_mode & 0600) == 0600;
    if (inGroup)
        return (node.st_mode & 0060) == 0060;
    return (node.st_mode & 0006) == 0006;
}

struct Holder {
    pid_t pid;
    QString name;
};

// Processes whose open files include `device`. Other users' processes are hidden from a user
// who is not root, as the kernel wants.
QVector<Holder> holdersOf(const PortCheckSystem& system, const QString& device, QVector<Holder>* modemManagers) {
    // Only numeric entries in /proc are processes. Every ModemManager process is recorded, whether
    // or not it holds the device. A process whose fd directory cannot be read lists no links and
    // so is never a holder.
    QVector<Holder> holders;
    const QDir proc(system.path(QStringLiteral("/proc")));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QString comm = readFirstLine(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm == QLatin1String("ModemManager"))
            modemManagers->push_back({pid, comm});
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        const QStringList links = fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& link : links) {
            if (QFile::symLinkTarget(fds.filePath(link)) == device) {
                holders.push_back({pid, comm});
                // One entry per process, however many of its descriptors point at the device.
                break;
            }
        }
    }
    return holders;
}

// The USB device above the tty in sysfs, if the tty hangs off one.
bool findUsbAdapter(const PortCheckSystem& system, const QString& ttyName, UsbAdapter* adapter) {
    const QString device = system.path(QStringLiteral("/sys/class/tty/%1/device").arg(ttyName));
    // The subsystem link's last path part tells the bus; anything but usb or usb-serial is not an
    // adapter.
    const QString bus = QFileInfo(QFile::symLinkTarget(device + QStringLiteral("/subsystem"))).fileName();
    if (bus != QLatin1String("usb") && bus != QLatin1String("usb-serial"))
        return false;
    const QString sysTop = QDir::cleanPath(system.path(QStringLiteral("/sys")));
    QString dir = QFileInfo(device).canonicalFilePath();
    // Walks up from the tty's device directory to the first one with an idVendor file, never above
    // the sys top.
    while (!dir.isEmpty() && dir.startsWith(sysTop) && dir != sysTop) {
        if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) {
            adapter->vendor = readFirstLine(dir + QStringLiteral("/idVendor"));
            adapter->product = readFirstLine(dir + QStringLiteral("/idProduct"));
            adapter->serial = readFirstLine(dir + QStringLiteral("/serial"));
            adapter->manufacturer = readFirstLine(dir + QStringLiteral("/manufacturer"));
            adapter->model = readFirstLine(dir + QStringLiteral("/product"));
            return true;
        }
        dir = QFileInfo(dir).path();
    }
    // The vendor stays empty in this case, and CheckPort builds no rule for it.
    return true; // on USB, but its IDs are not to be found
}

bool safeForUdev(const QString& value) {
    // Letters, digits, dot, underscore and dash only; an empty value does not match.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return safe.match(value).hasMatch();
}

QString presentPorts(const PortCheckSystem& system) {
    const QStringList names = QDir(system.path(QStringLiteral("/dev")))
                                  .entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"),
                                              QStringLiteral("ttyS*")},
                                             QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // Lists the nodes sorted by name; "-" when there are none.
    return names.isEmpty() ? QStringLiteral("-") : names.join(QStringLiteral(", "));
}

} // namespace

PortCheckUser PortCheckUser::Current() {
    PortCheckUser user;
    user.uid = ::getuid();
    user.pid = ::getpid();
    // Marks the running process, so CheckPort asks the kernel with access() instead of judging
    // mode bits.
    user.thisProcess = true;
    if (const passwd* entry = ::getpwuid(user.uid))
        user.name = QString::fromLocal8Bit(entry->pw_name);
    else
        user.name = QString::number(user.uid);
    // The primary group comes first, then the supplementary ones. If the second getgroups call
    // returns a different count, only the primary group is kept.
    user.activeGroups.push_back(::getgid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        QVector<gid_t> groups(count);
        if (::getgroups(count, groups.data()) == count)
            user.activeGroups += groups;
    }
    return user;
}

QString PortCheckSystem::path(const QString& absolute) const {
    // Example: root "/tmp/fake" with "/dev/ttyUSB0" gives "/tmp/fake/dev/ttyUSB0"; cleanPath
    // removes the doubled slash.
    return root == QLatin1String("/") ? absolute : QDir::cleanPath(root + QLatin1Char('/') + absolute);
}

QString UdevRuleFor(const UsbAdapter& adapter) {
    // The serial is matched only when it passes safeForUdev; otherwise the rule matches every
    // adapter with this vendor and product.
    QString rule = QStringLiteral("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", ")
                       .arg(adapter.vendor, adapter.product);
    const bool serial = safeForUdev(adapter.serial);
    if (serial)
        rule += QStringLiteral("ATTRS{serial}==\"%1\", ").arg(adapter.serial);
    rule += QStringLiteral("TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\", SYMLINK+=\"%1\"")
                .arg(UdevRuleFileName(adapter).mid(3).chopped(6));
    return rule;
}

QString UdevRuleFileName(const UsbAdapter& adapter) {
    // With no usable serial the id is vendor-product, e.g. "vvvv-pppp".
    const QString id = safeForUdev(adapter.serial) ? adapter.serial
                                                   : QStringLiteral("%1-%2").arg(adapter.vendor, adapter.product);
    return QStringLiteral("61-qs500-%1.rules").arg(id);
}

QString UdevInstallCommand(const UsbAdapter& adapter) {
    // The rule is wrapped in single quotes for printf; it holds only double quotes. The command
    // writes the file, reloads the rules and re-triggers the tty devices.
    return QStringLiteral("printf '%s\\n' '%1' | sudo tee /etc/udev/rules.d/%2 >/dev/null && sudo udevadm "
                          "control --reload && sudo udevadm trigger --subsystem-match=tty")
        .arg(UdevRuleFor(adapter), UdevRuleFileName(adapter));
}

PortCheckResult CheckPort(const QString& portName, UiLanguage language, const PortCheckSystem& system,
                          const PortCheckUser& user) {
    PortCheckResult result;
    result.portName = portName;
    result.devicePath = ResolvePortName(portName.trimmed());
    const QString node = system.path(result.devicePath);
    struct stat status {};
    // No path or no node under the root ends the check at once with Missing, naming the ports that
    // are present.
    if (result.devicePath.isEmpty() || ::stat(QFile::encodeName(node).constData(), &status) != 0) {
        result.items.push_back(
            {PortFinding::Missing,
             tr2(language, "设备 %1 不存在。请插上适配器并检查电缆，或选择其他串口。现有串口：%2",
                 "The device %1 does not exist. Plug in the adapter and check the cable, or choose another "
                 "port. Ports present: %2")
                 .arg(result.devicePath.isEmpty() ? portName : result.devicePath, presentPorts(system))});
        return result;
    }
    // A link such as /dev/serial/by-id/... names the node it points to in /proc and sysfs.
    QString device = result.devicePath;
    // Under another root, the canonical path has that root's prefix cut off, e.g.
    // "/tmp/fake/dev/ttyUSB0" with top "/tmp/fake" gives "/dev/ttyUSB0". The device is thus named
    // as it is in /proc and sysfs.
    const QString canonical = QFileInfo(node).canonicalFilePath();
    if (!canonical.isEmpty()) {
        const QString top = QDir::cleanPath(system.path(QStringLiteral("/")));
        device = system.root == QLatin1String("/") ? canonical : canonical.mid(top.size());
    }
    const QString ttyName = QFileInfo(device).fileName();
    result.usb = findUsbAdapter(system, ttyName, &result.adapter);
    // A USB tty whose IDs were not found gets no rule.
    if (result.usb && !result.adapter.vendor.isEmpty()) {
        result.udevRule = UdevRuleFor(result.adapter);
        result.installCommand = UdevInstallCommand(result.adapter);
        const UsbAdapter& a = result.adapter;
        result.ruleText =
            tr2(language,
                "此适配器（%1 %2，厂商 %3，产品 %4，序列号 %5）的 udev 规则：让登录的用户可以访问，让 "
                "ModemManager 不碰它，并建立固定的链接 /dev/%6。\n%7\n用这一条命令安装：\n%8",
                "A udev rule for this adapter (%1 %2, vendor %3, product %4, serial %5): it lets the "
                "logged-in user use it, keeps ModemManager away and makes the stable link /dev/%6.\n%7\n"
                "Install it with this one command:\n%8")
                .arg(a.manufacturer, a.model, a.vendor, a.product,
                     a.serial.isEmpty() ? QStringLiteral("-") : a.serial,
                     UdevRuleFileName(a).mid(3).chopped(6), result.udevRule, result.installCommand);
    }

    QVector<Holder> modemManagers;
    const QVector<Holder> holders = holdersOf(system, device, &modemManagers);
    for (const Holder& holder : holders) {
        // This program's own hold is reported but is not counted as a fault below.
        if (holder.pid == user.pid) {
            result.items.push_back({PortFinding::HeldByUs,
                                    tr2(language, "本程序自己已打开 %1（已连接）。",
                                        "This program has %1 open itself (it is connected).")
                                        .arg(device)});
            continue;
        }
        result.items.push_back(
            {PortFinding::HeldByOther,
             tr2(language, "%1 正被其他程序占用：%2（PID %3）。请关闭该程序，或用此命令结束它：kill %3",
                 "Another program holds %1: %2 (PID %3). Close that program, or end it with: kill %3")
                 .arg(device, holder.name.isEmpty() ? QStringLiteral("?") : holder.name)
                 .arg(holder.pid)});
    }

    const GroupEntry group = groupOf(system, status.st_gid);
    // Membership is the process's active groups, not the group file; the two differ until the user
    // logs in again.
    const bool inGroup = user.activeGroups.contains(status.st_gid);
    // For the running process the kernel decides through access(); for another user the mode bits
    // are compared.
    const bool allowed = user.thisProcess
                             ? ::access(QFile::encodeName(node).constData(), R_OK | W_OK) == 0
                             : modeAllowsReadWrite(status, user, inGroup);
    if (!allowed) {
        const bool listed = group.members.contains(user.name);
        // Listed in the group file but not active means the session predates the change; any other
        // denial gets the adduser advice.
        if (listed && !inGroup) {
            result.items.push_back(
                {PortFinding::GroupNotActive,
                 tr2(language,
                     "用户 %1 已加入 %2 组，但当前会话是在此之前登录的：请注销并重新登录（或重启计算机），"
                     "然后重新启动本程序。",
                     "The user %1 was added to the group %2, but this session began before that: log out "
                     "and log in again (or restart the computer), then start the program again.")
                     .arg(user.name, group.name)});
        } else {
            result.items.push_back(
                {PortFinding::NoPermission,
                 tr2(language,
                     "用户 %1 无权读写 %2（所有者 %3，组 %4，权限 %5），且不在 %4 组中。解决：sudo adduser %1 "
                     "%4，然后注销并重新登录。",
                     "The user %1 may not read and write %2 (owner %3, group %4, mode %5) and is not in the "
                     "group %4. Fix: sudo adduser %1 %4, then log out and log in again.")
                     .arg(user.name, device, userName(system, status.st_uid), group.name,
                          modeText(status.st_mode))});
        }
    }
    if (result.usb) {
        // ModemManager is reported only for USB ports, one item per running instance.
        for (const Holder& manager : modemManagers) {
            result.items.push_back(
                {PortFinding::ModemManager,
                 tr2(language,
                     "ModemManager 正在运行（PID %1），它会探测新插入的 USB 串口适配器，可能占用串口数秒并发送 AT "
                     "命令。解决：安装下面的 udev 规则（让 ModemManager 不再碰此适配器），或停止它：sudo systemctl "
                     "disable --now ModemManager",
                     "ModemManager is running (PID %1) and probes new USB serial adapters: it can hold the port "
                     "for seconds and send it AT commands. Fix: install the udev rule below (it keeps "
                     "ModemManager away from this adapter), or stop it: sudo systemctl disable --now "
                     "ModemManager")
                     .arg(manager.pid)});
        }
    }
    // The worst first: what stops the port from opening, then what disturbs it.
    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const PortCheckItem& a, const PortCheckItem& b) { return a.finding < b.finding; });
    // Anything but HeldByUs counts, so Fine is added when the list is empty or holds only
    // HeldByUs.
    const bool fault = std::any_of(result.items.begin(), result.items.end(), [](const PortCheckItem& item) {
        return item.finding != PortFinding::HeldByUs;
    });
    if (!fault)
        result.items.push_back({PortFinding::Fine,
                                tr2(language, "%1 存在，当前用户可以读写，也没有其他程序占用它。",
                                    "%1 is there, this user may read and write it, and no other program "
                                    "holds it.")
                                    .arg(device)});
    return result;
}

bool PortCheckResult::fine() const {
    // True for an empty list too, though CheckPort always adds at least one item.
    return std::all_of(items.begin(), items.end(), [](const PortCheckItem& item) {
        return item.finding == PortFinding::Fine || item.finding == PortFinding::HeldByUs;
    });
}

QString PortCheckResult::text() const {
    // Item texts first, then the rule text, each separated by a blank line.
    QStringList parts;
    for (const PortCheckItem& item : items)
        parts << item.text;
    if (!ruleText.isEmpty())
        parts << ruleText;
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace qs
