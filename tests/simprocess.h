#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace qs {

// Runs qs500-sim for a test: the real other end of a real serial line. Always passes --link
// and --trace and collects the traced traffic from its stdout. Every wait pumps the Qt event
// loop, so code under test that lives in the same thread keeps running meanwhile.
class SimProcess : public QObject {
    Q_OBJECT
public:
    explicit SimProcess(QStringList extraArgs = {}, QObject* parent = nullptr);
    ~SimProcess() override; // stops the simulator (SIGTERM) and waits

    // Starts the simulator with its link at linkPath (empty: a unique path in a temporary
    // folder owned by this object) and waits until it has printed the path.
    bool start(const QString& linkPath = {}, int timeoutMs = 5000);
    QString linkPath() const { return m_linkPath; }
    bool isRunning() const;
    // SIGTERM, then waits for the exit (the simulator removes its link on the way out).
    void stop();
    int exitCode() const;

    // Traffic seen so far: command lines received by the simulator and replies it wrote.
    QStringList received();
    QList<QPair<qint64, QString>> receivedTimed(); // with the simulator's millisecond stamps
    QStringList replies();
    QList<QPair<qint64, QString>> repliesTimed();
    void clearReceived(); // forgets received lines and replies
    bool waitForReceived(int count, int timeoutMs);
    bool waitForReplies(int count, int timeoutMs);
    // Waits until the simulator has received `line`.
    bool waitForLine(const QString& line, int timeoutMs = 2000);
    // Runs `action` once, from the event loop, as soon as the simulator has received `line`.
    void whenReceived(const QString& line, std::function<void()> action);

    // One control command ("silent 1", "delay 50", ...); returns once the simulator applied it.
    bool control(const QString& line, int timeoutMs = 3000);
    // The simulator's "state" as JSON; an empty object when it did not answer in time.
    QJsonObject state(int timeoutMs = 3000);

    // Pumps the event loop until done() holds or the time is up; returns done().
    static bool pumpUntil(const std::function<bool()>& done, int timeoutMs);

signals:
    void outputArrived();

private:
    void readOutput();  // takes what is in the pipe now, then parses
    void parseOutput(); // parses what QProcess has buffered
    bool waitUntil(const std::function<bool()>& done, int timeoutMs);
    static bool pump(const std::function<bool()>& done, int timeoutMs, SimProcess* wake);
    void handleLine(const QString& line);
    bool hasReceived(const QString& line) const; // among the lines parsed so far
    void writeControl(const QString& line);

    QStringList m_extraArgs;
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_linkPath;
    QByteArray m_partial;
    bool m_pathSeen = false;
    QString m_firstLine;
    QList<QPair<qint64, QString>> m_received;
    QList<QPair<qint64, QString>> m_replies;
    QList<QString> m_states;
    QStringList m_syncs;
    int m_nextSync = 0;
};

} // namespace qs
