#pragma once

#include <QString>

#include <functional>
#include <limits>

namespace qs {

class CommLink;

// Reply type codes of the queries: what the decoder does with the line that answers them.
enum ReplyType : quint8 {
    ReplyNone = 0,
    ReplyIdentification = 1,
    ReplyOutputState = 3,
    ReplySenseState = 4,
    ReplyVoltageLimit = 6,
    ReplyCurrentLimit = 7,
    ReplyPresetVoltage = 8,
    ReplyPresetCurrent = 9,
    ReplyMeasVoltage = 10,
    ReplyMeasCurrent = 11,
    ReplyMeasDvm = 12,
    ReplyListArea = 13,
    // A script's query through the automation socket: its line goes back to the script only.
    ReplyScript = 14,
};

// The program's whole vocabulary towards the supply: one sender per command. Each builds its
// line and hands it to the link with the reply it awaits; `waitMs` is passed on.
class PowerCommands {
public:
    explicit PowerCommands(CommLink& link) : m_link(link) {}

    void SendPowerReadProductInfomation(int waitMs);
    void SendPowerReadOutputState(int waitMs);
    void SendPowerReadSenseState(int waitMs);
    void SendPowerReadCVMAX(int waitMs);
    void SendPowerReadCCMAX(int waitMs);
    void SendPowerReadPreSetVoltage(int waitMs);
    void SendPowerReadPreSetCurrent(int waitMs);
    void SendPowerReadMeasVoltage(int waitMs);
    void SendPowerReadMeasCurrent(int waitMs);
    void SendPowerReadMeasDVM(int waitMs);
    void SendPowerReadListArea(int waitMs);

    void SendPowerSetRemoteState(bool on, int waitMs);
    // While the output is held off (after a trip), "OUTP 1" is not sent.
    void SendPowerSetOutputState(bool on, int waitMs);
    // "OUTP 0" now, ahead of any poll (a trip).
    void SendPowerOutputOffNow();
    // A trip holds the output off until the user switches it on or acknowledges the trip:
    // nothing that runs may switch it back on meanwhile.
    void SetOutputHeldOff(bool held) { m_outputHeldOff = held; }
    bool OutputHeldOff() const { return m_outputHeldOff; }
    void SendPowerSetSenseState(bool on, int waitMs);
    void SendPowerSetCVMAX(double volts, int waitMs);
    void SendPowerSetVoltage(double volts, int waitMs);
    void SendPowerSetCurrent(double amperes, int waitMs);
    void SendPowerSetVoltageCurrent(double volts, double amperes, int waitMs);
    void SendPowerSetListArea(int areaLayout, int waitMs);
    void SendPowerSetListRCL(int fileNumber, int waitMs);
    void SendPowerSetListMode(const QString& mode, int waitMs);
    void SendPowerSetListStepCount(int stepCount, int waitMs);
    void SendPowerSetListVoltageCurrentWidth(int step, double volts, double amperes, int width, int waitMs);

    // The voltage and current set last through these senders (or read back with SetPointsRead),
    // NaN while none was; a LIST run on the supply changes them unseen.
    double SentVoltage() const { return m_sentVolts; }
    double SentCurrent() const { return m_sentAmperes; }
    void SetPointsRead(double volts, double amperes);
    // Told of every output switch sent, so the state the program keeps follows whoever sent it
    // (a LIST run, a test, a charge, a trip), not only the front panel's switch.
    void OnOutputSent(std::function<void(bool on)> told) { m_outputSent = std::move(told); }

private:
    void query(const char* text, ReplyType type, int waitMs);
    void set(const QString& text, int waitMs);
    CommLink& m_link;
    double m_sentVolts = std::numeric_limits<double>::quiet_NaN();
    double m_sentAmperes = std::numeric_limits<double>::quiet_NaN();
    std::function<void(bool on)> m_outputSent;
    bool m_outputHeldOff = false;
};

} // namespace qs
