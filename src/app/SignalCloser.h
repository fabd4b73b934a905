#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qs {

// SIGTERM and SIGINT close the main window the normal way, so its close query runs: the
// supply goes back to local control and the settings are saved.
class SignalCloser : public QObject {
    Q_OBJECT
public:
    explicit SignalCloser(QWidget* window, QObject* parent = nullptr);

private:
    QPointer<QWidget> m_window;
};

} // namespace qs
