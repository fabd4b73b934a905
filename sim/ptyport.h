#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <termios.h>

class QSocketNotifier;

namespace qs::sim {

// The device's end of a pseudo-terminal. The program opens the slave side (through the
// symlink); we talk on the master and hold a slave handle of our own, so the master never
// sees a hang-up while no program has the line open.
//
// That handle also keeps whatever we write queued in the slave while nobody listens, which a
// real wire would lose: a program opening the port later would read stale replies. So the
// slave is left with settings of our own that no client would choose, and EXTPROC with packet
// mode on the master reports every time a client sets the line up. Once a client has done
// that, the line being back at our settings (QSerialPort restores them on close) means it
// has gone: queued bytes are discarded and replies are dropped.
class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(QObject* parent = nullptr);
    ~PtyPort() override;

    // Creates the pty and, when linkPath is not empty, the symlink to its slave. On failure
    // returns false with errorString() set.
    bool open(const QString& linkPath);
    QString slavePath() const { return m_slavePath; }
    QString errorString() const { return m_error; }

    // Queues bytes for the master; whatever the pty cannot take at once goes out when it can.
    void write(const QByteArray& bytes);

    // Removes the symlink if it still points at our slave (another instance may have taken it).
    void removeLink();

signals:
    // One complete line, without its line feed and with carriage returns removed.
    void lineReceived(const QByteArray& line);

private:
    void readMaster();
    void flushOutput();
    bool makeLink(const QString& linkPath);
    void lineSettingsChanged();
    bool lineIdle() const;

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    QString m_error;
    QByteArray m_input;
    QByteArray m_output;
    termios m_idleSettings{};
    bool m_clientConfigures = false; // a client has set up the line since we started
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};

} // namespace qs::sim
