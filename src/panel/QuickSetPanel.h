#pragma once

#include <QObject>

namespace qs {

class ConnectionStartup;
class InstrumentLink;
class Knob;
class PollingCycle;
class SevenSegmentDisplay;
class StripChart;
class SwitchButton;
struct SystemParaRecord;

// The controls of the quick-set panel, owned by the main window.
struct QuickSetControls {
    Knob* iKnobVoltage = nullptr;
    Knob* iKnobCurrent = nullptr;
    SevenSegmentDisplay* iAnalogVoltageSetValue = nullptr;
    SevenSegmentDisplay* iAnalogCurrentSetValue = nullptr;
    SevenSegmentDisplay* iAnalogVoltageRealValue = nullptr;
    SevenSegmentDisplay* iAnalogCurrentRealValue = nullptr;
    SevenSegmentDisplay* iAnalogPowerRealValue = nullptr;
    SevenSegmentDisplay* iAnalogDVMVoltageValue = nullptr;
    SwitchButton* ImageRemoteState = nullptr;
    SwitchButton* ImageOutputState = nullptr;
    SwitchButton* ImageSenseState = nullptr;
    StripChart* iPlotPower = nullptr;
};

// The supply's front panel on screen: knobs and switches send set points and states, the
// read-outs follow the replies.
class QuickSetPanel : public QObject {
    Q_OBJECT
public:
    enum class Quantity { Voltage, Current };

    QuickSetPanel(const QuickSetControls& controls, InstrumentLink& link, PollingCycle& polling,
                  ConnectionStartup& startup, const SystemParaRecord& para, QObject* parent = nullptr);

    const QuickSetControls& controls() const { return m_c; }

    void SetKnobVoltagePara();
    void SetKnobCurrentPara();
    void iKnobVoltagePositionChangeFinished();
    void iKnobCurrentPositionChangeFinished();
    // The knob moves to `value` (within its range) and the change is finished as if the user
    // had turned it there: display, polling steered, set command sent. Returns the knob's position.
    double SetKnobAsIfTurned(Quantity quantity, double value);
    void ImageRemoteStateMouseDown(Qt::MouseButton button);
    void ImageOutputStateMouseDown(Qt::MouseButton button);
    void ImageSenseStateMouseDown(Qt::MouseButton button);
    void SetImageControlState(SwitchButton* image, bool on);
    void SetInphaseVoltageCurrent(double volts, double amperes);
    // The voltage knob moves to `volts` (within its range) and its set-value display follows;
    // returns the knob's position. Nothing is sent.
    double ShowVoltageSetPoint(double volts);
    double ShowCurrentSetPoint(double amperes);

signals:
    // A set-value display shows a new set point (the keypad's display follows its choice).
    void voltageSetPointShown(double volts);
    void currentSetPointShown(double amperes);

private:
    Knob* knob(Quantity quantity) const;
    void showSetPoint(Quantity quantity, double value);
    void knobChangeFinished(Quantity quantity);
    void toggleSwitch(SwitchButton* image, bool& state, Qt::MouseButton button,
                      void (QuickSetPanel::*send)(bool));
    void sendRemote(bool on);
    void sendOutput(bool on);
    void sendSense(bool on);

    QuickSetControls m_c;
    InstrumentLink& m_link;
    PollingCycle& m_polling;
    ConnectionStartup& m_startup;
    const SystemParaRecord& m_para;
};

} // namespace qs
