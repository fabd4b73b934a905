#pragma once

#include "panel/PageFeature.h"

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace qs {

class Knob;
class Led;
class MainBackground;
class PageTabStrip;
class PictureButton;
class SevenSegmentDisplay;
class StripChart;
class SwitchButton;

// Every control of the main window's frame, created with its objectName; the pages' own
// contents live in their page panels.
struct MainWidgets {
    explicit MainWidgets(QWidget* form);

    MainBackground* ImageMainBG;
    PageTabStrip* ImagePage[PageCount];
    QPushButton* LabelSelectPage[PageCount];
    PictureButton* ImageButtonSystemConfig;
    PictureButton* ImageButtonSystemSave;
    PictureButton* ImageButtonSystemOpen;
    PictureButton* ImageButtonSystemHelp;
    StripChart* iPlotPower;
    Knob* iKnobVoltage;
    Knob* iKnobCurrent;
    SevenSegmentDisplay* iAnalogVoltageRealValue;
    SevenSegmentDisplay* iAnalogVoltageSetValue;
    SevenSegmentDisplay* iAnalogCurrentRealValue;
    SevenSegmentDisplay* iAnalogCurrentSetValue;
    SevenSegmentDisplay* iAnalogPowerRealValue;
    SevenSegmentDisplay* iAnalogDVMVoltageValue;
    SwitchButton* ImageRemoteState;
    SwitchButton* ImageOutputState;
    SwitchButton* ImageSenseState;
    // Records every measurement to a file; its context menu opens the recorder's settings.
    SwitchButton* ImageRecordState;
    Led* iLedTX;
    Led* iLedRX;
    QLabel* LabelStatusBarModel;
    QLabel* LabelStatusBarSystem;
    QLabel* LabelStatusBarComm;
    QLabel* LabelStatusBarResults;
    QLabel* LabelStatusBarRemote;
    QLabel* LabelStatusBarRecording;
    QLabel* LabelRegulationMode = nullptr;
    QFrame* PanelProgramRunGuage;
    QProgressBar* bsSkinGaugeProgramRun;
    // The page panels the page features fill, in the order of their list.
    QList<QFrame*> featurePanels;
    // Text labels of the frame, laid out and translated by their names.
    QList<QLabel*> labels;

    // The page panels of one page.
    QList<QWidget*> pagePanels(int page) const;
    // The page panel of that name; nullptr when there is none.
    QFrame* featurePanel(const QString& name) const;
};

} // namespace qs
