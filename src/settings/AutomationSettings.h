#pragma once

#include <QString>

namespace qs {

class IniFile;

// The local socket through which scripts drive the running program. Off unless switched on: an
// open port is a door, even on the loopback only.
struct AutomationSettings {
    bool Enabled = false;
    int TcpPort = 5025; // the port SCPI tools try first
    bool UnixSocket = true;

    bool operator==(const AutomationSettings& other) const {
        return Enabled == other.Enabled && TcpPort == other.TcpPort && UnixSocket == other.UnixSocket;
    }
    bool operator!=(const AutomationSettings& other) const { return !(*this == other); }

    // Where the Unix socket lives: the session's runtime folder, else the temporary folder.
    static QString UnixSocketPath();
    static QString SectionName();
    static AutomationSettings Read(const IniFile& ini);
    void Write(IniFile& ini) const;
};

} // namespace qs
