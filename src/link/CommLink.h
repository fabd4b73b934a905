#pragma once

#include "link/LinkTexts.h"
#include "settings/UiLanguage.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QTimer;

namespace qs {

// The serial transaction layer: one command line out, at most one reply awaited, received
// bytes gathered into lines, the reply time-out and communication-state watchdogs, and the
// message-pumping waits with which callers pace their dialogue with the supply.
class CommLink : public QObject {
    Q_OBJECT
public:
    static constexpr quint8 NoReply = 255;
    // A run this long without a line feed cannot be a reply; it is dropped so a babbling
    // device cannot grow the buffer without end.
    static constexpr int MaxRxBuffer = 64 * 1024;

    explicit CommLink(QObject* parent = nullptr);
    ~CommLink() override;

    // Opens the port (8N1, no flow control, DTR on, RTS off). On failure returns false and sets
    // `errorText` to the user's message in the current language.
    bool OpenPort(const QString& portName, qint32 baud, quint8 parity, QString* errorText);
    void ClosePort();
    // Writes out what is still buffered for the port, then closes it.
    void FlushAndClosePort();
    bool IsPortOpen() const;
    QSerialPort* port() { return m_port; }

    void SendDataToCommPort(const QString& command, quint8 replyType, int waitMs);
    // A line that may not wait for its turn (a trip's "OUTP 0"): written at once, ahead of the
    // next poll, with the reply awaited and its time-out left as they are. Nothing pumps.
    void SendOutOfTurn(const QString& command);
    // The bookkeeping of a send that awaits `replyType`: expectation set, buffer emptied,
    // reply time-out restarted.
    void ExpectReply(quint8 replyType);
    void CommPowerReceiveData(const QByteArray& data);
    // A reply still awaited gets its full time again (a supply answering late while it settles).
    void RestartReplyTimeOut();

    void PumpWait(int timeMs);
    void PumpWaitReply(int timeMs);
    void PumpWaitIdle(int timeMs);

    // True (after telling the user) when the instrument does not answer.
    bool MessageDlgCommFailed();
    void SetStatusBarComm();

    void setUiLanguage(UiLanguage language);
    UiLanguage uiLanguage() const { return m_language; }

    quint8 ExpectedReplyType() const { return m_expectedReplyType; }
    const QByteArray& RxBuffer() const { return m_rxBuffer; }
    void ClearRxBuffer() { m_rxBuffer.resize(0); }
    bool ReplyReceived() const { return m_replyReceived; }
    bool StopWaiting() const { return m_stopWaiting; }
    void SetStopWaiting() { m_stopWaiting = true; }
    bool CommOnline() const { return m_commOnline; }
    void SetCommOnline(bool online) { m_commOnline = online; }
    // Set while a blocking action runs with the link up, so the live plot marks no false gap.
    bool SuppressPlotGap() const { return m_suppressPlotGap; }
    void SetSuppressPlotGap(bool suppress) { m_suppressPlotGap = suppress; }
    int LedBlinkPhase() const { return m_ledBlinkPhase; }
    bool LedTxOn() const { return m_ledTx; }
    bool LedRxOn() const { return m_ledRx; }

    QTimer* TimerCommTimeOut() const { return m_timerCommTimeOut; }
    QTimer* TimerCommState() const { return m_timerCommState; }
    QTimer* TimerTXRX() const { return m_timerTXRX; }

signals:
    // A complete line is about to be dispatched (the live plot marks gaps here).
    void replyCompleting();
    // The complete line awaited as `replyType`, with the tick read once for it.
    void replyLine(quint8 replyType, const QByteArray& reply, quint32 tick);
    // The reply awaited as `replyType` came (`replied`) or timed out: the line is free.
    void transactionEnded(quint8 replyType, bool replied);
    void statusCommChanged(const QString& text);
    void ledTxChanged(bool on);
    void ledRxChanged(bool on);
    // An error box with one OK button is wanted; the receiver shows it modally.
    void errorMessage(const QString& text);
    // The open port failed under us (adapter pulled, peer gone); it has been closed.
    void portLost();

private:
    // Why the last open of `devicePath` failed.
    PortOpenFailure openFailure(const QString& devicePath) const;
    void TimerCommTimeOutTimer();
    void TimerCommStateTimer();
    void TimerTXRXTimer();
    void onPortError(QSerialPort::SerialPortError error);
    void writeLine(const QByteArray& line);
    void setLedTx(bool on);
    void setLedRx(bool on);

    QSerialPort* m_port;
    QTimer* m_timerCommTimeOut;
    QTimer* m_timerCommState;
    QTimer* m_timerTXRX;
    UiLanguage m_language = ChineseLanguage;
    QString m_statusCommText;

    quint8 m_expectedReplyType = 0;
    QByteArray m_rxBuffer;
    bool m_replyReceived = false;
    bool m_stopWaiting = false;
    bool m_commOnline = false;
    bool m_suppressPlotGap = false;
    int m_ledBlinkPhase = 0;
    bool m_ledTx = false;
    bool m_ledRx = false;
};

} // namespace qs
