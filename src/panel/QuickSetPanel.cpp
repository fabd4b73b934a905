#include "panel/QuickSetPanel.h"

#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "link/TimerUtil.h"
#include "plot/StripChart.h"
#include "settings/SystemPara.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace qs {

namespace {
constexpr int SwitchPollDelay = 200;
constexpr int FocusReadPolls = 3;
} // namespace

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

    ReplyDecoder& decoder = m_link.decoder();
    connect(&decoder, &ReplyDecoder::presetVoltageRead, this, &QuickSetPanel::showPresetVoltage);
    connect(&decoder, &ReplyDecoder::presetCurrentRead, this, &QuickSetPanel::showPresetCurrent);
    connect(&decoder, &ReplyDecoder::measuredVoltageRead, this,
            [this](double volts, quint32) { m_c.iAnalogVoltageRealValue->display(volts); });
    connect(&decoder, &ReplyDecoder::measuredCurrentRead, this,
            [this](double amperes, double watts, quint32) {
                m_c.iAnalogCurrentRealValue->display(amperes);
                m_c.iAnalogPowerRealValue->display(watts);
            });
    connect(&decoder, &ReplyDecoder::measuredDvmRead, this,
            [this](double volts, quint32) { m_c.iAnalogDVMVoltageValue->display(volts); });
    connect(&startup, &ConnectionStartup::controlStatesRead, this,
            [this](bool remote, bool output, bool sense) {
                SetImageControlState(m_c.ImageRemoteState, remote);
                SetImageControlState(m_c.ImageOutputState, output);
                SetImageControlState(m_c.ImageSenseState, sense);
            });
}

void QuickSetPanel::setKeypadControls(SevenSegmentDisplay* display, QRadioButton* voltage,
                                      QRadioButton* current) {
    m_c.iAnalogCustomSetValue = display;
    m_c.RadioButtonCustomSetValueVoltage = voltage;
    m_c.RadioButtonCustomSetValueCurrent = current;
}

void QuickSetPanel::SetKnobVoltagePara() {
    Knob* knob = m_c.iKnobVoltage;
    knob->setArrowStep(m_para.CV_DirectKey / 2);
    knob->setPageStep(m_para.CV_PageUpDown / 2);
    knob->setWheelStep(m_para.CV_MouseScroll);
    knob->setRange(0, m_para.CV_MAX);
    emit voltageLimitsApplied(m_para.CV_MAX);
    if (m_c.iPlotPower)
        m_c.iPlotPower->setYRange(0, -3, m_para.CV_MAX + 6);
}

void QuickSetPanel::SetKnobCurrentPara() {
    Knob* knob = m_c.iKnobCurrent;
    knob->setArrowStep(m_para.CC_DirectKey / 2);
    knob->setPageStep(m_para.CC_PageUpDown / 2);
    knob->setWheelStep(m_para.CC_MouseScroll);
    knob->setRange(0, m_para.CC_MAX);
    if (m_c.iPlotPower) {
        m_c.iPlotPower->setYRange(1, -0.2, m_para.CC_MAX + 0.4);
        m_c.iPlotPower->setYRange(2, -5, m_para.CV_MAX * m_para.CC_MAX + 10);
    }
}

bool QuickSetPanel::customShowsVoltage() const {
    return m_c.RadioButtonCustomSetValueVoltage && m_c.RadioButtonCustomSetValueVoltage->isChecked();
}

void QuickSetPanel::knobChangeFinished(Quantity quantity) {
    const bool voltage = quantity == Quantity::Voltage;
    Knob* knob = voltage ? m_c.iKnobVoltage : m_c.iKnobCurrent;
    const double position = knob->position();
    (voltage ? m_c.iAnalogVoltageSetValue : m_c.iAnalogCurrentSetValue)->display(position);
    QRadioButton* choice =
        voltage ? m_c.RadioButtonCustomSetValueVoltage : m_c.RadioButtonCustomSetValueCurrent;
    if (m_c.iAnalogCustomSetValue && choice && choice->isChecked())
        m_c.iAnalogCustomSetValue->display(position);
    m_polling.SetFocusRead(voltage ? 1 : 2, FocusReadPolls);
    ResetTimer(m_polling.TimerAutoReadVCM(), false,
               static_cast<unsigned>(TimingTable(TimingRow::KnobSetPollDelay, m_link.decoder().TimingClass)));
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

void QuickSetPanel::showPresetVoltage(double volts) {
    m_c.iKnobVoltage->setPosition(volts);
    m_c.iAnalogVoltageSetValue->display(m_c.iKnobVoltage->position());
    if (m_c.iAnalogCustomSetValue && customShowsVoltage())
        m_c.iAnalogCustomSetValue->display(m_c.iKnobVoltage->position());
}

void QuickSetPanel::showPresetCurrent(double amperes) {
    m_c.iKnobCurrent->setPosition(amperes);
    m_c.iAnalogCurrentSetValue->display(m_c.iKnobCurrent->position());
    if (m_c.iAnalogCustomSetValue && m_c.RadioButtonCustomSetValueCurrent &&
        m_c.RadioButtonCustomSetValueCurrent->isChecked())
        m_c.iAnalogCustomSetValue->display(m_c.iKnobCurrent->position());
}

void QuickSetPanel::toggleSwitch(SwitchButton* image, bool& state, Qt::MouseButton button,
                                 void (QuickSetPanel::*send)(bool)) {
    if (button != Qt::LeftButton)
        return;
    image->setEnabled(false);
    m_polling.PollStep = 0;
    ResetTimer(m_polling.TimerAutoReadVCM(), false, SwitchPollDelay);
    state = !state;
    // The picture changes before the command goes out: it shows what was asked for.
    SetImageControlState(image, state);
    (this->*send)(state);
    m_polling.PollStep = 0;
    ResetTimer(m_polling.TimerAutoReadVCM(), false, 0);
    image->setEnabled(true);
}

void QuickSetPanel::sendRemote(bool on) {
    m_link.commands().SendPowerSetRemoteState(on, 0);
}
void QuickSetPanel::sendOutput(bool on) {
    m_link.commands().SendPowerSetOutputState(on, 0);
}
void QuickSetPanel::sendSense(bool on) {
    m_link.commands().SendPowerSetSenseState(on, 0);
}

void QuickSetPanel::ImageRemoteStateMouseDown(Qt::MouseButton button) {
    toggleSwitch(m_c.ImageRemoteState, m_startup.RemoteState, button, &QuickSetPanel::sendRemote);
}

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

void QuickSetPanel::SetImageControlState(SwitchButton* image, bool on) {
    if (image)
        image->setOn(on);
}

void QuickSetPanel::SetInphaseVoltageCurrent(double volts, double amperes) {
    m_c.iKnobVoltage->setPosition(volts);
    m_c.iKnobCurrent->setPosition(amperes);
    m_c.iAnalogVoltageSetValue->display(volts);
    m_c.iAnalogCurrentSetValue->display(amperes);
    if (m_c.iAnalogCustomSetValue)
        m_c.iAnalogCustomSetValue->display(customShowsVoltage() ? volts : amperes);
}

void QuickSetPanel::LockFormControls(bool enable, const QList<QWidget*>& exempt) {
    for (QWidget* control : m_lockable) {
        if (control && !exempt.contains(control))
            control->setEnabled(enable);
    }
    for (QWidget* control : exempt) {
        if (control)
            control->setEnabled(true);
    }
}

int QuickSetPanel::GaugePercent(double fraction) {
    return static_cast<int>(std::trunc(fraction * 100 + 0.5));
}

void QuickSetPanel::SetGaugeProgressPara(bool visible, double fraction) {
    if (m_c.bsSkinGaugeProgramRun)
        m_c.bsSkinGaugeProgramRun->setValue(GaugePercent(fraction));
    if (m_c.PanelProgramRunGuage)
        m_c.PanelProgramRunGuage->setVisible(visible);
}

} // namespace qs
