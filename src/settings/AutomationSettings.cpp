/*
 * Reads and writes the automation settings in the Automation section of the settings file, and
 * works out where the Unix socket lives.
 */
#include "settings/AutomationSettings.h"

#include "settings/IniFile.h"

#include <QDir>

namespace qs {

namespace {
constexpr int DefaultTcpPort = 5025;
const QString SocketName = QStringLiteral("qs500-scpi");
} // namespace

QString AutomationSettings::SectionName() {
    return QStringLiteral("Automation");
}

QString AutomationSettings::UnixSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR set to /run/user/1000 the path is /run/user/1000/qs500-scpi; unset or
    // empty, the name goes into QDir::tempPath() instead.
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(SocketName);
}

AutomationSettings AutomationSettings::Read(const IniFile& ini) {
    const QString section = SectionName();
    AutomationSettings s;
    // Only 1 switches it on: a typo keeps the door shut.
    s.Enabled = ini.readInteger(section, QStringLiteral("Enabled"), 0) == 1;
    s.TcpPort = ini.readInteger(section, QStringLiteral("TcpPort"), DefaultTcpPort);
    // A port outside 1..65535, such as 0 or 70000, falls back to 5025 rather than being clamped.
    if (s.TcpPort <= 0 || s.TcpPort > 65535)
        s.TcpPort = DefaultTcpPort;
    // Unlike Enabled, any nonzero value switches the socket on, and a missing key leaves it on.
    s.UnixSocket = ini.readInteger(section, QStringLiteral("UnixSocket"), 1) != 0;
    return s;
}

void AutomationSettings::Write(IniFile& ini) const {
    const QString section = SectionName();
    ini.writeInteger(section, QStringLiteral("Enabled"), Enabled ? 1 : 0);
    ini.writeInteger(section, QStringLiteral("TcpPort"), TcpPort);
    ini.writeInteger(section, QStringLiteral("UnixSocket"), UnixSocket ? 1 : 0);
}

} // namespace qs
