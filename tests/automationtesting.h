#pragma once

// Talking to the program's scripting socket from a test: a free port, the settings that switch
// it on, and line-wise questions and answers over a real socket.

#include "settings/IniFile.h"
#include "simprocess.h"

#include <QIODevice>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace qs {

inline quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

inline std::function<void(IniFile&)> automationSettings(bool enabled, quint16 port) {
    return [enabled, port](IniFile& ini) {
        ini.writeInteger(QStringLiteral("Automation"), QStringLiteral("Enabled"), enabled ? 1 : 0);
        ini.writeInteger(QStringLiteral("Automation"), QStringLiteral("TcpPort"), port);
    };
}

inline bool connectTcp(QTcpSocket& socket, const QHostAddress& address, quint16 port) {
    socket.connectToHost(address, port);
    SimProcess::pumpUntil(
        [&] {
            return socket.state() != QAbstractSocket::ConnectingState &&
                   socket.state() != QAbstractSocket::HostLookupState;
        },
        3000);
    return socket.state() == QAbstractSocket::ConnectedState;
}

// The next `count` reply lines, without their line feeds; fewer when they do not come.
inline QStringList readReplies(QIODevice& socket, int count, int timeoutMs = 5000) {
    QStringList lines;
    SimProcess::pumpUntil(
        [&] {
            while (lines.size() < count && socket.canReadLine())
                lines << QString::fromLatin1(socket.readLine()).chopped(1);
            return lines.size() == count;
        },
        timeoutMs);
    return lines;
}

inline QStringList ask(QIODevice& socket, const QByteArray& lines, int replies) {
    socket.write(lines);
    return readReplies(socket, replies);
}

} // namespace qs
