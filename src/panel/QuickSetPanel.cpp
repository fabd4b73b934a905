/*
 * Drives the on-screen front panel: knob releases and switch presses become commands on the
 * InstrumentLink, and decoder replies update the read-outs, knobs and switch pictures.
 * knobChangeFinished is the single path for a finished knob change, whether it comes from the user
 * or from SetKnobAsIfTurned. It shows the knob's position, steers polling to read that quantity
 * back, then sends the set command. Every set-value display change goes through showSetPoint,
 * which also emits the signals the keypad follows. Switch presses go through toggleSwitch, which
 * flips a state held elsewhere and sends it.
 */
#include "panel/QuickSetPanel.h"

#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "plot/StripChart.h"
#include "settings/SystemPara.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

namespace qs {

namespace {
// Passed to Postpone before a switch command is sent. FocusReadPolls is the count given to
// SetFocusRead after a knob change.
constexpr int SwitchPollDelay = 200;
constexpr int FocusReadPolls = 3;
} // namespace

// The controls struct is kept by value, so later changes to the caller's struct are not seen.
QuickSetPanel::QuickSetPanel(const QuickSetControls& controls, InstrumentLink& link, PollingCycle& polling,
                             ConnectionStartup& startup, const SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_c(controls), m_link(link), m_polling(polling), m_startup(startup), m_para(para) {
    connect(m_c.iKnobVoltage, &Knob::positionChangeFinished, this,
            &QuickSetPanel::iKnobVoltagePositionChangeFinished);
    connect(m_c.iKnobCurrent, &Knob::positionChangeFinished, this,
            &QuickSetPanel::iKnobCurrentPositionChangeFinished);
    connect(m_c.ImageRemoteState, &SwitchButton::pressed, this, &QuickSetPanel::ImageRemoteStateMouseDown);
    connect(m_c.ImageOutputState, &SwitchButton::pressed, this, &QuickSetPanel::ImageOutputStateMouseDown);
    connect(m_c.ImageSenseState, &SwitchButton::pressed, this, &QuickSetPanel::ImageSenseStateMouseDown);

    // Replies feed the displays directly. Preset read-backs go through ShowVoltageSetPoint and
    // ShowCurrentSetPoint, so they move the knobs without sending anything.
    ReplyDecoder& decoder = m_link.decoder();
    connect(&decoder, &ReplyDecoder::presetVoltageRead, this, &QuickSetPanel::ShowVoltageSetPoint);
    connect(&decoder, &ReplyDecoder::presetCurrentRead, this, &QuickSetPanel::ShowCurrentSetPoint);
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, this,
            [this](double volts, quint32) { m_c.iAnalogVoltageRealValue->display(volts); });
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, this,
            [this](double amperes, double watts, quint32) {
                m_c.iAnalogCurrentRealValue->display(amperes);
                m_c.iAnalogPowerRealValue->display(watts);
            });
    connect(&decoder, &ReplyDecoder::measuredDvmRead, this,
            [this](double volts, quint32) { m_c.iAnalogDVMVoltageValue->display(volts); });
    // A script's switch settings come back through these read-backs.
    connect(&decoder, &ReplyDecoder::outputStateRead, this,
            [this](quint8 state) { SetImageControlState(m_c.ImageOutputState, state != 0); });
    connect(&decoder, &ReplyDecoder::senseStateRead, this,
            [this](quint8 state) { SetImageControlState(m_c.ImageSenseState, state != 0); });
    connect(&startup, &ConnectionStartup::controlStatesRead, this,
            [this](bool remote, bool output, bool sense) {
                SetImageControlState(m_c.ImageRemoteState, remote);
                SetImageControlState(m_c.ImageOutputState, output);
                SetImageControlState(m_c.ImageSenseState, sense);
            });
}

// Arrow and page steps are half the configured values, while the wheel step is used as is. Axis 0
// is padded around the range; with CV_MAX = 30 it runs from −3 to 36.
void QuickSetPanel::SetKnobVoltagePara() {
    Knob* knob = m_c.iKnobVoltage;
    knob->setArrowStep(m_para.CV_DirectKey / 2);
    knob->setPageStep(m_para.CV_PageUpDown / 2);
    knob->setWheelStep(m_para.CV_MouseScroll);
    knob->setRange(0, m_para.CV_MAX);
    if (m_c.iPlotPower)
        m_c.iPlotPower->setYRange(0, -3, m_para.CV_MAX + 6);
}

void QuickSetPanel::SetKnobCurrentPara() {
    Knob* knob = m_c.iKnobCurrent;
    knob->setArrowStep(m_para.CC_DirectKey / 2);
    knob->setPageStep(m_para.CC_PageUpDown / 2);
    knob->setWheelStep(m_para.CC_MouseScroll);
    knob->setRange(0, m_para.CC_MAX);
    // The power axis reads CV_MAX too, yet only this method sets it. With 30 V and 5 A it runs
    // from −5 to 160.
    if (m_c.iPlotPower) {
        m_c.iPlotPower->setYRange(1, -0.2, m_para.CC_MAX + 0.4);
        m_c.iPlotPower->setYRange(2, -5, m_para.CV_MAX * m_para.CC_MAX + 10);
    }
}

Knob* QuickSetPanel::knob(Quantity quantity) const {
    return quantity == Quantity::Voltage ? m_c.iKnobVoltage : m_c.iKnobCurrent;
}

void QuickSetPanel::showSetPoint(Quantity quantity, double value) {
    if (quantity == Quantity::Voltage) {
        m_c.iAnalogVoltageSetValue->display(value);
        emit voltageSetPointShown(value);
    } else {
        m_c.iAnalogCurrentSetValue->display(value);
        emit currentSetPointShown(value);
    }
}

void QuickSetPanel::knobChangeFinished(Quantity quantity) {
    const bool voltage = quantity == Quantity::Voltage;
    // The position is read back from the knob, so a value clamped by setPosition is what gets
    // shown and sent.
    const double position = knob(quantity)->position();
    showSetPoint(quantity, position);
    // Polling is steered to the quantity (1 voltage, 2 current) before the command goes out.
    m_polling.SetFocusRead(voltage ? 1 : 2, FocusReadPolls);
    m_polling.Postpone(TimingRow::KnobSetPollDelay);
    if (voltage)
        m_link.commands().SendPowerSetVoltage(position, 0);
    else
        m_link.commands().SendPowerSetCurrent(position, 0);
}

void QuickSetPanel::iKnobVoltagePositionChangeFinished() {
    knobChangeFinished(Quantity::Voltage);
}
void QuickSetPanel::iKnobCurrentPositionChangeFinished() {
    knobChangeFinished(Quantity::Current);
}

double QuickSetPanel::SetKnobAsIfTurned(Quantity quantity, double value) {
    knob(quantity)->setPosition(value);
    knobChangeFinished(quantity);
    // Returns the position after clamping, which lets the keypad compare it with what it asked
    // for.
    return knob(quantity)->position();
}

// Nothing is sent, because knobChangeFinished is not called. The return is the clamped position.
double QuickSetPanel::ShowVoltageSetPoint(double volts) {
    m_c.iKnobVoltage->setPosition(volts);
    showSetPoint(Quantity::Voltage, m_c.iKnobVoltage->position());
    return m_c.iKnobVoltage->position();
}

double QuickSetPanel::ShowCurrentSetPoint(double amperes) {
    m_c.iKnobCurrent->setPosition(amperes);
    showSetPoint(Quantity::Current, m_c.iKnobCurrent->position());
    return m_c.iKnobCurrent->position();
}

// `state` refers to the caller's stored state and flips before the send. Buttons other than the
// left one change nothing. The picture is disabled during the exchange, and polling restarts at
// voltage both before and after the command.
void QuickSetPanel::toggleSwitch(SwitchButton* image, bool& state, Qt::MouseButton button,
                                 void (QuickSetPanel::*send)(bool)) {
    if (button != Qt::LeftButton)
        return;
    image->setEnabled(false);
    m_polling.RestartAtVoltage();
    m_polling.Postpone(SwitchPollDelay);
    state = !state;
    // The picture changes before the command goes out: it shows what was asked for.
    SetImageControlState(image, state);
    (this->*send)(state);
    m_polling.RestartAtVoltage();
    m_polling.Postpone(0);
    image->setEnabled(true);
}

void QuickSetPanel::sendRemote(bool on) {
    m_link.commands().SendPowerSetRemoteState(on, 0);
}
void QuickSetPanel::sendOutput(bool on) {
    // The user's own switch is what ends a trip's hold on the output.
    if (on)
        m_link.commands().SetOutputHeldOff(false);
    m_link.commands().SendPowerSetOutputState(on, 0);
}
void QuickSetPanel::sendSense(bool on) {
    m_link.commands().SendPowerSetSenseState(on, 0);
}

void QuickSetPanel::ImageRemoteStateMouseDown(Qt::MouseButton button) {
    toggleSwitch(m_c.ImageRemoteState, m_startup.RemoteState, button, &QuickSetPanel::sendRemote);
}

// The decoder keeps the state as a number. It is copied into a bool for toggleSwitch and written
// back as 1 or 0, unchanged when the press was ignored.
void QuickSetPanel::ImageOutputStateMouseDown(Qt::MouseButton button) {
    bool state = m_link.decoder().OutputState != 0;
    toggleSwitch(m_c.ImageOutputState, state, button, &QuickSetPanel::sendOutput);
    m_link.decoder().OutputState = state ? 1 : 0;
}

void QuickSetPanel::ImageSenseStateMouseDown(Qt::MouseButton button) {
    bool state = m_link.decoder().SenseState != 0;
    toggleSwitch(m_c.ImageSenseState, state, button, &QuickSetPanel::sendSense);
    m_link.decoder().SenseState = state ? 1 : 0;
}

// A null picture is ignored.
void QuickSetPanel::SetImageControlState(SwitchButton* image, bool on) {
    if (image)
        image->setOn(on);
}

// No command is sent and polling is not steered.
void QuickSetPanel::SetInphaseVoltageCurrent(double volts, double amperes) {
    // The displays show the values as given, even beyond the knobs' ranges.
    m_c.iKnobVoltage->setPosition(volts);
    m_c.iKnobCurrent->setPosition(amperes);
    showSetPoint(Quantity::Voltage, volts);
    showSetPoint(Quantity::Current, amperes);
}

} // namespace qs
