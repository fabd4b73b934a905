/*
 * Runs a serial link to a supply as line-based transactions. Each send may set one awaited reply
 * type, where 0 means nothing is awaited. Received bytes collect until a chunk ends in a line
 * feed; the line then goes out as replyLine and the transaction is closed with transactionEnded.
 * Three timers share this state: a 300 ms reply time-out that ends an unanswered transaction as
 * not replied, a 600 ms watchdog that marks the link offline when no complete line follows a send,
 * and a 150 ms blinker for the TX/RX lights. Callers block in the pump waits until the receive
 * path or SetStopWaiting sets the flag they watch.
 */
#include "link/CommLink.h"

#include "link/LinkTexts.h"
#include "link/PortName.h"
#include "link/Tick.h"
#include "link/TimerUtil.h"

#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

namespace qs {

namespace {
// How long a close waits for the last line to leave.
constexpr int FlushTimeoutMs = 500;
} // namespace

// The blinker starts here and runs for the link's whole life, port open or not. The status text
// starts as the offline text, so SetStatusBarComm emits only once the state or the language really
// changes.
CommLink::CommLink(QObject* parent)
    : QObject(parent), m_port(new QSerialPort(this)), m_timerCommTimeOut(new QTimer(this)),
      m_timerCommState(new QTimer(this)), m_timerTXRX(new QTimer(this)) {
    m_port->setObjectName(QStringLiteral("CommPower"));
    m_timerCommTimeOut->setObjectName(QStringLiteral("TimerCommTimeOut"));
    m_timerCommTimeOut->setInterval(300);
    m_timerCommState->setObjectName(QStringLiteral("TimerCommState"));
    m_timerCommState->setInterval(600);
    m_timerTXRX->setObjectName(QStringLiteral("TimerTXRX"));
    m_timerTXRX->setInterval(150);
    m_rxBuffer.reserve(256);
    m_statusCommText = CommStatusText(false, ChineseLanguage);

    connect(m_timerCommTimeOut, &QTimer::timeout, this, &CommLink::TimerCommTimeOutTimer);
    connect(m_timerCommState, &QTimer::timeout, this, &CommLink::TimerCommStateTimer);
    connect(m_timerTXRX, &QTimer::timeout, this, &CommLink::TimerTXRXTimer);
    connect(m_port, &QSerialPort::readyRead, this, [this] { CommPowerReceiveData(m_port->readAll()); });
    connect(m_port, &QSerialPort::errorOccurred, this, &CommLink::onPortError);
    m_timerTXRX->start();
}

CommLink::~CommLink() {
    // No error signal may reach a half-destroyed link.
    disconnect(m_port, nullptr, this, nullptr);
}

// Any previous port is closed first, so reopening with new settings takes one call. Parity is
// forced to none before the open and the wanted parity is applied only after it. For example,
// parity 2 opens without parity and then asks for even; if that is refused, only a warning is
// logged.
bool CommLink::OpenPort(const QString& portName, qint32 baud, quint8 parity, QString* errorText) {
    ClosePort();
    const QString devicePath = ResolvePortName(portName);
    m_port->setPortName(devicePath);
    m_port->setBaudRate(baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // Parity codes other than 0..2 leave the port's parity as it was.
    const bool parityGiven = parity <= 2;
    if (parityGiven)
        m_port->setParity(QSerialPort::NoParity);
    if (!m_port->open(QIODevice::ReadWrite)) {
        // The message has two lines: what failed, then a hint chosen by openFailure from the
        // port's error.
        if (errorText)
            *errorText = PortOpenErrorText(portName, m_language) + QLatin1Char('\n') +
                         PortOpenHintText(openFailure(devicePath), portName, devicePath,
                                          m_port->errorString(), m_language);
        return false;
    }
    // Line settings a pseudo-terminal refuses (parity, modem lines) are warnings, not a failed open.
    const QSerialPort::Parity wanted = parity == 1   ? QSerialPort::OddParity
                                       : parity == 2 ? QSerialPort::EvenParity
                                                     : QSerialPort::NoParity;
    if (parityGiven && wanted != QSerialPort::NoParity && !m_port->setParity(wanted))
        qWarning("Port %s: parity not applied (%s)", qPrintable(portName), qPrintable(m_port->errorString()));
    if (!m_port->setDataTerminalReady(true) || !m_port->setRequestToSend(false))
        qWarning("Port %s: DTR/RTS not applied (%s)", qPrintable(portName),
                 qPrintable(m_port->errorString()));
    // A refused line setting must not stay behind as the port's current error.
    m_port->clearError();
    return true;
}

PortOpenFailure CommLink::openFailure(const QString& devicePath) const {
    switch (m_port->error()) {
    case QSerialPort::DeviceNotFoundError:
        return PortOpenFailure::NoDevice;
    case QSerialPort::PermissionError: {
        // Qt reports a port another program has locked the same way as a device we may not open.
        const QByteArray path = QFile::encodeName(devicePath);
        // If this process may read and write the device and the open still failed with a
        // permission error, something else is taken to hold it.
        return ::access(path.constData(), R_OK | W_OK) == 0 ? PortOpenFailure::Busy
                                                            : PortOpenFailure::NoPermission;
    }
    default:
        return PortOpenFailure::Other;
    }
}

void CommLink::ClosePort() {
    if (m_port->isOpen())
        m_port->close();
}

void CommLink::FlushAndClosePort() {
    if (!m_port->isOpen())
        return;
    // Each round waits up to 500 ms for bytes to leave. The loop stops when nothing is left or
    // when one wait makes no progress, so a stalled device delays the close by about one time-out.
    while (m_port->bytesToWrite() > 0 && m_port->waitForBytesWritten(FlushTimeoutMs)) {
    }
    m_port->close();
}

bool CommLink::IsPortOpen() const {
    return m_port->isOpen();
}

// On a closed port nothing happens: no expectation is set and no transaction ends. With NoReply
// the reply already awaited stays awaited. Otherwise ExpectReply ends any older awaited reply as
// unanswered. The flag is cleared before the write so that the pump below waits for this reply and
// not an earlier one.
void CommLink::SendDataToCommPort(const QString& command, quint8 replyType, int waitMs) {
    if (!m_port->isOpen())
        return;
    QByteArray line = command.toLatin1();
    line.append('\n');
    if (replyType != NoReply)
        ExpectReply(replyType);
    // Counts from the first send after the last completed reply: not restarted while running.
    if (!m_timerCommState->isActive())
        m_timerCommState->start();
    m_replyReceived = false;
    writeLine(line);
    PumpWaitReply(waitMs);
}

void CommLink::writeLine(const QByteArray& line) {
    // Straight to the device while nothing waits in the port's queue: QSerialPort's own write turns
    // a write notifier on and off again, which wakes the event loop twice more for every command.
    qsizetype written = 0;
    if (m_port->bytesToWrite() == 0) {
        const ssize_t result = ::write(m_port->handle(), line.constData(), size_t(line.size()));
        // A failed write (negative result) counts as nothing written, so the whole line then goes
        // through QSerialPort. A partial write queues only the remainder: a 10-byte line with 4
        // bytes written queues 6.
        written = std::max<qsizetype>(0, result);
    }
    if (written == line.size())
        return;
    // The rest, or the whole line after an error, which the port then reports itself.
    m_port->write(line.constData() + written, line.size() - written);
    m_port->flush();
}

void CommLink::ExpectReply(quint8 replyType) {
    const quint8 displaced = m_expectedReplyType;
    m_expectedReplyType = replyType;
    m_rxBuffer.resize(0);
    ResetTimer(m_timerCommTimeOut, true, 0);
    // Whoever awaited the older reply learns it will not come.
    if (displaced != 0)
        emit transactionEnded(displaced, false);
}

void CommLink::RestartReplyTimeOut() {
    ResetTimer(m_timerCommTimeOut, false, 0);
}

// A line is complete only when a chunk ends in a line feed; a line feed inside a chunk does not
// split it. "1.23" followed by "4\n" gives "1.234\n", line feed included. A complete line with
// nothing awaited still marks the link online and stops both timers, but it is not emitted.
void CommLink::CommPowerReceiveData(const QByteArray& data) {
    m_rxBuffer.append(data);
    if (m_rxBuffer.isEmpty() || m_rxBuffer.back() != '\n') {
        if (m_rxBuffer.size() > MaxRxBuffer)
            m_rxBuffer.resize(0);
        return;
    }
    emit replyCompleting();
    const quint32 tick = TickCount();
    const quint8 answered = m_expectedReplyType;
    if (answered != 0)
        emit replyLine(answered, m_rxBuffer, tick);

    m_replyReceived = true;
    m_timerCommTimeOut->stop();
    m_timerCommState->stop();
    m_rxBuffer.resize(0);
    m_commOnline = true;
    SetStatusBarComm();
    // The expectation is cleared before transactionEnded, so a receiver that sends the next
    // command from that signal gets no spurious displaced end.
    m_expectedReplyType = 0;
    if (answered != 0)
        emit transactionEnded(answered, true);
}

// The awaited reply type, the receive buffer and both timers stay untouched.
void CommLink::SendOutOfTurn(const QString& command) {
    if (!m_port->isOpen())
        return;
    QByteArray line = command.toLatin1();
    line.append('\n');
    writeLine(line);
}

// The three waits differ only in their condition. PumpWaitIdle ignores the stop flag and waits for
// the awaited reply to end in either way.
void CommLink::PumpWait(int timeMs) {
    PumpWaitUntil(timeMs, [this] { return m_stopWaiting; });
}

void CommLink::PumpWaitReply(int timeMs) {
    PumpWaitUntil(timeMs, [this] { return m_replyReceived || m_stopWaiting; });
}

void CommLink::PumpWaitIdle(int timeMs) {
    PumpWaitUntil(timeMs, [this] { return m_expectedReplyType == 0; });
}

bool CommLink::MessageDlgCommFailed() {
    if (m_commOnline)
        return false;
    emit errorMessage(CommFailedText(m_language));
    return true;
}

void CommLink::SetStatusBarComm() {
    const QString text = CommStatusText(m_commOnline, m_language);
    if (text == m_statusCommText)
        return;
    m_statusCommText = text;
    emit statusCommChanged(text);
}

void CommLink::setUiLanguage(UiLanguage language) {
    m_language = language;
    SetStatusBarComm();
}

// The receive buffer is left as it is; the next ExpectReply empties it.
void CommLink::TimerCommTimeOutTimer() {
    m_timerCommTimeOut->stop();
    const quint8 unanswered = m_expectedReplyType;
    m_expectedReplyType = 0;
    if (unanswered != 0)
        emit transactionEnded(unanswered, false);
}

// The timer repeats until a complete line stops it, so it keeps asserting offline every 600 ms.
// Repeat calls change nothing, because SetStatusBarComm emits only on a new text.
void CommLink::TimerCommStateTimer() {
    m_commOnline = false;
    SetStatusBarComm();
}

// Phases go 1, 2, 0: lights go on at 0, stay at 1 and go off at 2. That gives 300 ms on and 150 ms
// off in each 450 ms cycle, and only for a port that is open or a link that is online.
void CommLink::TimerTXRXTimer() {
    m_ledBlinkPhase = (m_ledBlinkPhase + 1) % 3;
    if (m_ledBlinkPhase == 0) {
        if (m_port->isOpen())
            setLedTx(true);
        if (m_commOnline)
            setLedRx(true);
    } else if (m_ledBlinkPhase == 2) {
        setLedTx(false);
        setLedRx(false);
    }
}

void CommLink::setLedTx(bool on) {
    if (m_ledTx == on)
        return;
    m_ledTx = on;
    emit ledTxChanged(on);
}

void CommLink::setLedRx(bool on) {
    if (m_ledRx == on)
        return;
    m_ledRx = on;
    emit ledRxChanged(on);
}

// Only read and resource errors on an open port close it; other errors are left to the caller.
void CommLink::onPortError(QSerialPort::SerialPortError error) {
    // A vanished device makes the port report errors in a busy loop until it is closed.
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && m_port->isOpen()) {
        m_port->close();
        emit portLost();
    }
}

} // namespace qs
