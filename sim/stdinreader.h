#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace qs::sim {

// Reads control lines from stdin. End of input just stops reading: the simulator keeps
// running for whoever holds the line.
class StdinReader : public QObject {
    Q_OBJECT
public:
    explicit StdinReader(QObject* parent = nullptr);

signals:
    void lineReceived(const QString& line);

private:
    QByteArray m_buffer;
};

} // namespace qs::sim
