#pragma once

#include <QObject>

namespace qs::sim {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread (self-pipe), so the
// simulator can clean up its link and exit normally.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    bool isValid() const { return m_valid; }

signals:
    void terminationRequested();

private:
    bool m_valid = false;
};

} // namespace qs::sim
