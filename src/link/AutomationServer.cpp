#include "link/AutomationServer.h"

#include "link/LinkTexts.h"
#include "link/ReplyDecoder.h"
#include "link/ReplyParse.h"
#include "link/SupplyActivity.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>

namespace qs {

namespace {

constexpr int ReadChunk = 4096;
constexpr int ErrorQueueOverflow = -350;
// Long enough to name a refused command on the status line, short enough for garbage.
constexpr int RefusedTextLength = 60;

QString scpiError(int code, const QString& text) {
    return QString::number(code) + QStringLiteral(",\"") + text + QLatin1Char('"');
}

// Bytes a command line may hold: printable ASCII and the tab (the "\r" before the line feed is
// gone already; one inside the line is blank space to the parser).
bool printableLine(const QByteArray& line) {
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\r') || u > 0x7e)
            return false;
    }
    return true;
}

// One mnemonic of a header ("SYSTem"): its short form (the capitals) or the whole word, either case.
bool mnemonicMatches(const QString& given, const QString& pattern) {
    QString shortForm;
    for (const QChar c : pattern)
        if (!c.isLower())
            shortForm += c;
    return given.compare(shortForm, Qt::CaseInsensitive) == 0 ||
           given.compare(pattern, Qt::CaseInsensitive) == 0;
}

// `header` ("syst:prog:idn?", leading colon allowed) against a pattern ("SYSTem:PROGram:IDN?").
bool headerMatches(QString header, const QString& pattern) {
    if (header.startsWith(QLatin1Char(':')))
        header.remove(0, 1);
    const bool query = header.endsWith(QLatin1Char('?'));
    if (query != pattern.endsWith(QLatin1Char('?')))
        return false;
    if (query)
        header.chop(1);
    const QStringList given = header.split(QLatin1Char(':'));
    const QStringList wanted = pattern.left(pattern.size() - (query ? 1 : 0)).split(QLatin1Char(':'));
    if (given.size() != wanted.size())
        return false;
    for (int i = 0; i < given.size(); ++i)
        if (!mnemonicMatches(given[i], wanted[i]))
            return false;
    return true;
}

void abortDevice(QIODevice* device) {
    if (auto* tcp = qobject_cast<QTcpSocket*>(device))
        tcp->abort();
    else if (auto* local = qobject_cast<QLocalSocket*>(device))
        local->abort();
}

} // namespace

AutomationServer::AutomationServer(const ReplyDecoder& decoder, const SupplyActivity& activity,
                                   QObject* parent)
    : QObject(parent), m_decoder(decoder), m_activity(activity) {}

AutomationServer::~AutomationServer() {
    // No signals to a window that is going away.
    blockSignals(true);
    Close();
}

bool AutomationServer::Start(const AutomationSettings& settings, UiLanguage language) {
    Close();
    m_errorText.clear();
    if (!settings.Enabled)
        return true;
    QStringList errors;
    m_tcp = new QTcpServer(this);
    connect(m_tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
            // Only the loopback is ever listened on; this is the second lock on that door.
            if (!socket->peerAddress().isLoopback()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            addClient(socket);
        }
    });
    if (!m_tcp->listen(QHostAddress::LocalHost, quint16(settings.TcpPort))) {
        errors << AutomationListenErrorText(QStringLiteral("127.0.0.1:%1").arg(settings.TcpPort),
                                            m_tcp->errorString(), language);
        delete m_tcp;
        m_tcp = nullptr;
    }
    if (settings.UnixSocket) {
        const QString path = AutomationSettings::UnixSocketPath();
        // A socket file nobody answers on is left over from a crash; one that answers belongs to
        // another running copy and stays.
        if (QFile::exists(path)) {
            QLocalSocket probe;
            probe.connectToServer(path);
            if (!probe.waitForConnected(200))
                QLocalServer::removeServer(path);
        }
        m_local = new QLocalServer(this);
        m_local->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_local, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_local->nextPendingConnection())
                addClient(socket);
        });
        QString why;
        if (!m_local->listen(path)) {
            why = m_local->errorString();
        } else {
            // Qt's user-only access leaves 0700; a socket needs no execute bit.
            const QString file = m_local->fullServerName();
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            struct stat info {};
            if (::stat(QFile::encodeName(file).constData(), &info) != 0 || (info.st_mode & 0777) != 0600)
                why = QStringLiteral("mode %1").arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
        }
        if (!why.isEmpty()) {
            errors << AutomationListenErrorText(path, why, language);
            delete m_local;
            m_local = nullptr;
        }
    }
    m_errorText = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

void AutomationServer::Close() {
    const bool hadClients = !m_clients.empty();
    while (!m_clients.empty()) {
        QIODevice* device = m_clients.begin()->second.device;
        m_clients.erase(m_clients.begin());
        device->disconnect(this);
        // Replies already written still go out; the socket goes once they have.
        if (auto* tcp = qobject_cast<QTcpSocket*>(device)) {
            connect(tcp, &QTcpSocket::disconnected, tcp, &QObject::deleteLater);
            tcp->disconnectFromHost();
            if (tcp->state() == QAbstractSocket::UnconnectedState)
                tcp->deleteLater();
        } else if (auto* local = qobject_cast<QLocalSocket*>(device)) {
            connect(local, &QLocalSocket::disconnected, local, &QObject::deleteLater);
            local->disconnectFromServer();
            if (local->state() == QLocalSocket::UnconnectedState)
                local->deleteLater();
        }
    }
    delete m_tcp;
    m_tcp = nullptr;
    delete m_local; // removes its socket file
    m_local = nullptr;
    if (hadClients)
        emit clientsChanged(0);
}

bool AutomationServer::IsListening() const {
    return (m_tcp && m_tcp->isListening()) || (m_local && m_local->isListening());
}

quint16 AutomationServer::TcpPort() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

QString AutomationServer::UnixSocketPath() const {
    return m_local ? m_local->fullServerName() : QString();
}

qint64 AutomationServer::PendingOutputBytes() const {
    qint64 bytes = 0;
    for (const auto& entry : m_clients)
        bytes += entry.second.device->bytesToWrite();
    return bytes;
}

void AutomationServer::addClient(QIODevice* device) {
    const Client client = m_nextClient++;
    device->setParent(this);
    m_clients[client].device = device;
    connect(device, &QIODevice::readyRead, this, [this, client] { readClient(client); });
    auto gone = [this, client] { dropClient(client); };
    if (auto* tcp = qobject_cast<QTcpSocket*>(device))
        connect(tcp, &QTcpSocket::disconnected, this, gone);
    else if (auto* local = qobject_cast<QLocalSocket*>(device))
        connect(local, &QLocalSocket::disconnected, this, gone);
    emit clientsChanged(ClientCount());
    // Bytes that came with the connection.
    if (device->bytesAvailable() > 0)
        readClient(client);
}

void AutomationServer::dropClient(Client client) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    QIODevice* device = it->second.device;
    m_clients.erase(it);
    device->disconnect(this);
    abortDevice(device);
    device->deleteLater();
    emit clientsChanged(ClientCount());
}

void AutomationServer::readClient(Client client) {
    char chunk[ReadChunk];
    for (;;) {
        // Looked up again each time: a reply may have dropped the client.
        const auto it = m_clients.find(client);
        if (it == m_clients.end())
            return;
        const qint64 got = it->second.device->read(chunk, sizeof chunk);
        if (got <= 0)
            return;
        qint64 at = 0;
        while (at < got) {
            const auto found = m_clients.find(client);
            if (found == m_clients.end())
                return;
            Connection& c = found->second;
            const char* end = static_cast<const char*>(memchr(chunk + at, '\n', size_t(got - at)));
            const qint64 stop = end ? end - chunk : got;
            if (!c.discarding) {
                c.line.append(chunk + at, stop - at);
                if (c.line.size() > MaxLineBytes) {
                    c.line.clear();
                    c.line.squeeze();
                    c.discarding = true;
                    QueueError(client, -223, QStringLiteral("Too much data"));
                }
            }
            at = end ? stop + 1 : got;
            if (!end)
                continue;
            if (c.discarding) {
                c.discarding = false;
                continue;
            }
            QByteArray line;
            line.swap(c.line);
            handleLine(client, line);
        }
    }
}

void AutomationServer::handleLine(Client client, const QByteArray& bytes) {
    QByteArray line = bytes;
    if (line.endsWith('\r'))
        line.chop(1);
    if (!printableLine(line)) {
        QueueError(client, -101, QStringLiteral("Invalid character"));
        return;
    }
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.isEmpty())
        return;
    qsizetype blank = 0;
    while (blank < text.size() && !text.at(blank).isSpace())
        ++blank;
    const QString header = text.left(blank);
    const QString arguments = text.mid(blank).trimmed();
    if (answerProgramCommand(client, header, arguments))
        return;
    if (forward && forward(client, text))
        return;
    QueueError(client, -113, QStringLiteral("Undefined header"));
    emit commandRefused(text.left(RefusedTextLength));
}

bool AutomationServer::answerProgramCommand(Client client, const QString& header, const QString& arguments) {
    struct Query {
        const char* pattern;
        std::function<QString()> answer;
    };
    const Query queries[] = {
        {"SYSTem:ERRor?",
         [this, client] {
             Connection& c = m_clients.at(client);
             if (c.errors.empty())
                 return scpiError(0, QStringLiteral("No error"));
             const QString error = c.errors.front();
             c.errors.pop_front();
             return error;
         }},
        {"SYSTem:PROGram:IDN?", [] { return QStringLiteral("QS500 program," QS500_VERSION); }},
        {"SYSTem:PROGram:BUSY?", [this] { return busyText(); }},
        {"FETCh:VOLTage?", [this] { return FormatCommandNumber(m_decoder.MeasuredVoltage); }},
        {"FETCh:CURRent?", [this] { return FormatCommandNumber(m_decoder.MeasuredCurrent); }},
        {"FETCh:POWer?", [this] { return FormatCommandNumber(m_decoder.MeasuredPower); }},
        {"FETCh:DVM?", [this] { return FormatCommandNumber(m_decoder.MeasuredDvm); }},
    };
    for (const Query& query : queries) {
        if (!headerMatches(header, QLatin1String(query.pattern)))
            continue;
        if (!arguments.isEmpty()) {
            QueueError(client, -108, QStringLiteral("Parameter not allowed"));
            emit commandRefused(header + QLatin1Char(' ') + arguments.left(RefusedTextLength));
        } else {
            Reply(client, query.answer());
        }
        return true;
    }
    return false;
}

QString AutomationServer::busyText() const {
    switch (m_activity.Current()) {
    case ActivityKind::None:
        break;
    case ActivityKind::VoltageSweep:
        return QStringLiteral("SWEEP");
    case ActivityKind::ListDownload:
    case ActivityKind::ListRun:
        return QStringLiteral("LIST");
    case ActivityKind::TestStep:
    case ActivityKind::TestRun:
        return QStringLiteral("TEST");
    }
    return QStringLiteral("NONE");
}

void AutomationServer::Reply(Client client, const QString& text) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    QIODevice* device = it->second.device;
    device->write(text.toLatin1() + '\n');
    // A client that never reads would otherwise grow this without end.
    if (device->bytesToWrite() > MaxPendingOutput)
        dropClient(client);
}

void AutomationServer::QueueError(Client client, int code, const QString& text) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    std::deque<QString>& errors = it->second.errors;
    if (int(errors.size()) < MaxErrors - 1) {
        errors.push_back(scpiError(code, text));
    } else if (int(errors.size()) == MaxErrors - 1) {
        // The last place tells that errors were lost, as SCPI wants.
        errors.push_back(scpiError(ErrorQueueOverflow, QStringLiteral("Queue overflow")));
    }
}

} // namespace qs
