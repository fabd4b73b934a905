#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QProgressBar;
class QRadioButton;
class QWidget;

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
    QWidget* PanelProgramRunGuage = nullptr;
    QProgressBar* bsSkinGaugeProgramRun = nullptr;
    // The keypad's display and its voltage/current choice, where the keypad exists.
    SevenSegmentDisplay* iAnalogCustomSetValue = nullptr;
    QRadioButton* RadioButtonCustomSetValueVoltage = nullptr;
    QRadioButton* RadioButtonCustomSetValueCurrent = nullptr;
};

// The supply's front panel on screen: knobs and switches send set points and states, the
// read-outs follow the replies, long operations lock the panel and show their progress.
class QuickSetPanel : public QObject {
    Q_OBJECT
public:
    QuickSetPanel(const QuickSetControls& controls, InstrumentLink& link, PollingCycle& polling,
                  ConnectionStartup& startup, const SystemParaRecord& para, QObject* parent = nullptr);

    const QuickSetControls& controls() const { return m_c; }
    // The keypad's display and voltage/current choice, created after this panel.
    void setKeypadControls(SevenSegmentDisplay* display, QRadioButton* voltage, QRadioButton* current);

    void SetKnobVoltagePara();
    void SetKnobCurrentPara();
    void iKnobVoltagePositionChangeFinished();
    void iKnobCurrentPositionChangeFinished();
    void ImageRemoteStateMouseDown(Qt::MouseButton button);
    void ImageOutputStateMouseDown(Qt::MouseButton button);
    void ImageSenseStateMouseDown(Qt::MouseButton button);
    void SetImageControlState(SwitchButton* image, bool on);
    void SetInphaseVoltageCurrent(double volts, double amperes);
    // The controls that a long operation locks, in their order; `ImageRemoteState` is never among them.
    void setLockableControls(const QList<QWidget*>& controls) { m_lockable = controls; }
    void LockFormControls(bool enable, const QList<QWidget*>& exempt = {});
    void SetGaugeProgressPara(bool visible, double fraction);

    // Gauge value for a fraction 0..1: rounded to whole percent, halves up.
    static int GaugePercent(double fraction);

signals:
    // The voltage-knob limits changed; fields that depend on CV_MAX follow (sweep, list, test).
    void voltageLimitsApplied(double cvMax);

private:
    enum class Quantity { Voltage, Current };
    void knobChangeFinished(Quantity quantity);
    void showPresetVoltage(double volts);
    void showPresetCurrent(double amperes);
    void toggleSwitch(SwitchButton* image, bool& state, Qt::MouseButton button,
                      void (QuickSetPanel::*send)(bool));
    void sendRemote(bool on);
    void sendOutput(bool on);
    void sendSense(bool on);
    bool customShowsVoltage() const;

    QuickSetControls m_c;
    InstrumentLink& m_link;
    PollingCycle& m_polling;
    ConnectionStartup& m_startup;
    const SystemParaRecord& m_para;
    QList<QWidget*> m_lockable;
};

} // namespace qs
