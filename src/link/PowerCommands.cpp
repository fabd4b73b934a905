/*
 * Builds each command line for the supply and hands it to CommLink. Queries go through query with
 * the ReplyType that tells the decoder how to read the answer, and settings go through set with no
 * reply awaited. Alongside this the class keeps the last voltage and current sent, the hold that
 * blocks switching the output on, and the callback told of each output switch.
 */
#include "link/PowerCommands.h"

#include "link/CommLink.h"
#include "link/ReplyParse.h"

#include <cmath>

namespace qs {

void PowerCommands::query(const char* text, ReplyType type, int waitMs) {
    m_link.SendDataToCommPort(QLatin1String(text), type, waitMs);
}

void PowerCommands::set(const QString& text, int waitMs) {
    m_link.SendDataToCommPort(text, CommLink::NoReply, waitMs);
}

void PowerCommands::SendPowerReadProductInfomation(int w) {
    query("*IDN?", ReplyIdentification, w);
}
void PowerCommands::SendPowerReadOutputState(int w) {
    query("OUTP?", ReplyOutputState, w);
}
void PowerCommands::SendPowerReadSenseState(int w) {
    query("SYST:SENS?", ReplySenseState, w);
}
void PowerCommands::SendPowerReadCVMAX(int w) {
    query("VOLT:PROT?", ReplyVoltageLimit, w);
}
void PowerCommands::SendPowerReadCCMAX(int w) {
    query("CURR? MAX", ReplyCurrentLimit, w);
}
void PowerCommands::SendPowerReadPreSetVoltage(int w) {
    query("VOLT?", ReplyPresetVoltage, w);
}
void PowerCommands::SendPowerReadPreSetCurrent(int w) {
    query("CURR?", ReplyPresetCurrent, w);
}
void PowerCommands::SendPowerReadMeasVoltage(int w) {
    query("MEAS:VOLT?", ReplyMeasVoltage, w);
}
void PowerCommands::SendPowerReadMeasCurrent(int w) {
    query("MEAS:CURR?", ReplyMeasCurrent, w);
}
void PowerCommands::SendPowerReadMeasDVM(int w) {
    query("MEAS:DVM?", ReplyMeasDvm, w);
}
void PowerCommands::SendPowerReadListArea(int w) {
    query("LIST:AREA?", ReplyListArea, w);
}

void PowerCommands::SendPowerSetRemoteState(bool on, int w) {
    set(on ? QStringLiteral("SYST:REM") : QStringLiteral("SYST:LOC"), w);
}

void PowerCommands::SendPowerSetOutputState(bool on, int w) {
    // Only switching on is blocked while held; "OUTP 0" always goes out, and a blocked call
    // neither tells the callback nor sends anything.
    if (on && m_outputHeldOff)
        return;
    // Before the send: its wait may pump replies that already belong to the new state.
    if (m_outputSent)
        m_outputSent(on);
    set(on ? QStringLiteral("OUTP 1") : QStringLiteral("OUTP 0"), w);
}

void PowerCommands::SendPowerOutputOffNow() {
    // Tells the callback first, as SendPowerSetOutputState does, but leaves the hold flag as it
    // is; SendOutOfTurn takes no wait time.
    if (m_outputSent)
        m_outputSent(false);
    m_link.SendOutOfTurn(QStringLiteral("OUTP 0"));
}

void PowerCommands::SendPowerSetSenseState(bool on, int w) {
    set(on ? QStringLiteral("SYST:SENS 1") : QStringLiteral("SYST:SENS 0"), w);
}

void PowerCommands::SendPowerSetCVMAX(double volts, int w) {
    set(QStringLiteral("VOLT:PROT ") + FormatCommandNumber(volts), w);
}

void PowerCommands::SetPointsRead(double volts, double amperes) {
    // NaN stands for a value not read and keeps the one held before, so a caller can update the
    // voltage or the current alone.
    if (!std::isnan(volts))
        m_sentVolts = volts;
    if (!std::isnan(amperes))
        m_sentAmperes = amperes;
}

void PowerCommands::SendPowerSetVoltage(double volts, int w) {
    // Recorded before the send, whatever then becomes of the line.
    m_sentVolts = volts;
    set(QStringLiteral("VOLT ") + FormatCommandNumber(volts), w);
}

void PowerCommands::SendPowerSetCurrent(double amperes, int w) {
    m_sentAmperes = amperes;
    set(QStringLiteral("CURR ") + FormatCommandNumber(amperes), w);
}

void PowerCommands::SendPowerSetVoltageCurrent(double volts, double amperes, int w) {
    // Both set points go in one line joined by ';', as "VOLT <volts>;CURR <amperes>", with each
    // number from FormatCommandNumber.
    m_sentVolts = volts;
    m_sentAmperes = amperes;
    set(QStringLiteral("VOLT ") + FormatCommandNumber(volts) + QStringLiteral(";CURR ") +
            FormatCommandNumber(amperes),
        w);
}

void PowerCommands::SendPowerSetListArea(int areaLayout, int w) {
    set(QStringLiteral("LIST:AREA ") + QString::number(areaLayout), w);
}

void PowerCommands::SendPowerSetListRCL(int fileNumber, int w) {
    set(QStringLiteral("LIST:RCL ") + QString::number(fileNumber), w);
}

// The mode text is sent as given, without any check.
void PowerCommands::SendPowerSetListMode(const QString& mode, int w) {
    set(QStringLiteral("LIST:MODE ") + mode, w);
}

void PowerCommands::SendPowerSetListStepCount(int stepCount, int w) {
    set(QStringLiteral("LIST:COUN ") + QString::number(stepCount), w);
}

void PowerCommands::SendPowerSetListVoltageCurrentWidth(int step, double volts, double amperes, int width,
                                                        int w) {
    // Step 3 yields "LIST:VOLT 3,<volts>;CURR 3,<amperes>;WIDT 3,<width>": every part carries the
    // step number, and the width is sent as a whole number.
    const QString n = QString::number(step);
    set(QStringLiteral("LIST:VOLT ") + n + QLatin1Char(',') + FormatCommandNumber(volts) +
            QStringLiteral(";CURR ") + n + QLatin1Char(',') + FormatCommandNumber(amperes) +
            QStringLiteral(";WIDT ") + n + QLatin1Char(',') + QString::number(width),
        w);
}

} // namespace qs
