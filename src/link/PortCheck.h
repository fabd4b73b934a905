#pragma once

#include "settings/UiLanguage.h"

#include <QString>
#include <QVector>

#include <sys/types.h>

namespace qs {

// Who asks: the identity a port's owner, group and mode are judged against.
struct PortCheckUser {
    QString name;
    uid_t uid = 0;
    QVector<gid_t> activeGroups; // the groups this process has now (primary and supplementary)
    pid_t pid = 0;               // our own process: holding the port ourselves is no fault
    // True for this very process: the system's own access check (ACLs, uaccess) decides.
    bool thisProcess = false;
    static PortCheckUser Current();
};

// Where the system's trees are: "/" on a real machine, a folder of fakes in tests.
struct PortCheckSystem {
    QString root = QStringLiteral("/");
    QString path(const QString& absolute) const; // `absolute` below the root
};

// What a USB adapter says of itself in sysfs.
struct UsbAdapter {
    QString vendor, product, serial, manufacturer, model;
};

// In order of weight: the first ones stop the port from opening.
enum class PortFinding { Missing, HeldByOther, NoPermission, GroupNotActive, ModemManager, HeldByUs, Fine };

struct PortCheckItem {
    PortFinding finding;
    QString text; // what is wrong and the exact fix, in plain words
};

struct PortCheckResult {
    QString portName, devicePath;
    QVector<PortCheckItem> items; // the worst first; Fine alone when all is well
    bool usb = false;
    UsbAdapter adapter;
    QString udevRule;       // for a USB adapter: access, ModemManager kept away, a stable link
    QString installCommand; // the one command that installs the rule
    QString ruleText;       // the rule and its command with a word on what it does
    bool fine() const;
    QString text() const; // everything, for a dialog or a terminal
};

// Reads only: the device node, /proc and sysfs; changes nothing and installs nothing.
PortCheckResult CheckPort(const QString& portName, UiLanguage language, const PortCheckSystem& system = {},
                          const PortCheckUser& user = PortCheckUser::Current());

// The rule for one adapter, and the command that puts it in place. A serial number with
// characters udev could misread is left out of the match.
QString UdevRuleFor(const UsbAdapter& adapter);
QString UdevRuleFileName(const UsbAdapter& adapter);
QString UdevInstallCommand(const UsbAdapter& adapter);

} // namespace qs
