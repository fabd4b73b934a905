#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace qs {

struct SystemParaRecord;

// Turns each complete reply line into the instrument's decoded state, by the reply type its
// query awaited. Widgets follow the signals; nothing here knows a window.
class ReplyDecoder : public QObject {
    Q_OBJECT
public:
    explicit ReplyDecoder(SystemParaRecord& para, QObject* parent = nullptr);

    void Dispatch(quint8 replyType, const QByteArray& reply, quint32 tick);

    // Identification: model field, limits from the model table, timing class.
    void HandleIdentification(const QByteArray& reply);
    void SetCVCCLimit(const QString& model);

    quint8 OutputState = 0;
    quint8 SenseState = 0;
    double MeasuredVoltage = 0;
    double MeasuredCurrent = 0;
    double MeasuredPower = 0;
    double MeasuredDvm = 0;
    qint32 ListAreaReply = 0;
    QString ModelName;
    // The whole identification reply, as the supply sent it.
    QString Identification;
    int TimingClass = 0;

signals:
    void identified();
    void outputStateRead(quint8 state);
    void senseStateRead(quint8 state);
    // CV_MAX or CC_MAX now hold the instrument's limit.
    void voltageLimitRead();
    void currentLimitRead();
    void presetVoltageRead(double volts);
    void presetCurrentRead(double amperes);
    void measuredVoltageRead(double volts, quint32 tick);
    void measuredCurrentRead(double amperes, double watts, quint32 tick);
    void measuredDvmRead(double volts, quint32 tick);
    void listAreaRead(qint32 area);

private:
    SystemParaRecord& m_para;
};

} // namespace qs
