#pragma once

#include <QObject>

class QSocketNotifier;

namespace qs {

// SIGTERM and SIGINT as a signal of the event loop, so the program ends the normal way: the
// supply back to local control, files closed whole. One at a time in a process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void arrived();

private:
    void onSignal();
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qs
