#pragma once

#include "widgets/PanelFiller.h"

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

class NumericField;
class SevenSegmentDisplay;

// The sweep's controls inside the sweep page panel, which this widget fills. It only holds and
// places them; VoltageSweep gives them their behaviour.
class VoltageSweepView : public PanelFiller {
    Q_OBJECT
public:
    explicit VoltageSweepView(QWidget* panel);

    QLabel* LabelVoltageSweep;
    QLabel* bsLabelVoltageSweepStart;
    QLabel* bsLabelVoltageSweepStop;
    QLabel* bsLabelVoltageSweepStep;
    QLabel* bsLabelVoltageSweepDelay;
    NumericField* iAnalogVoltageSweepStart;
    NumericField* iAnalogVoltageSweepStop;
    NumericField* iAnalogVoltageSweepStep;
    NumericField* iAnalogVoltageSweepDelay;
    QFrame* PanelButtonVoltageRun;
    QFrame* PanelButtonVoltagePause;
    QFrame* PanelButtonVoltageStop;
    QPushButton* ButtonVoltageRun;
    QPushButton* ButtonVoltagePause;
    QPushButton* ButtonVoltageStop;
    QFrame* PanelVoltageSweeping;
    QLabel* bsLabelVoltageSweepStepCount;
    QLabel* bsLabelVoltageSweepStepCountValue;
    QLabel* bsLabelVoltageSweepStepNow;
    QLabel* bsLabelVoltageSweepStepNowValue;
    QLabel* bsLabelVoltageSweepVoltageStepNow;
    SevenSegmentDisplay* iAnalogVoltageSweepStepNow;

    // The voltage fields' upper bound follows the supply's voltage limit.
    void setVoltageMaximum(double cvMax);
    // Idle: Run shows, Stop is disabled and the read-outs are hidden; sweeping: the reverse.
    void showSweeping(bool sweeping);

protected:
    void layOut() override;
};

} // namespace qs
