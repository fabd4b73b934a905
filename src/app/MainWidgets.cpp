/*
 * Creates every child control of the main window, each through named<> with the objectName that
 * MainLayout's rectangles and the caption tables look up. It sets the fixed units, colours, tab
 * behaviour and starting visibility. Labels that are only reached by name are looked up again
 * among the form's children. The page panels are created in PagePanels() order, and
 * pagePanels(page) depends on featurePanels keeping that order, because it pairs the two lists
 * index by index.
 */
#include "app/MainWidgets.h"

#include "app/MainBackground.h"
#include "app/PageTabStrip.h"
#include "app/Pages.h"
#include "plot/StripChart.h"
#include "widgets/InstrumentColors.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/NamedWidget.h"
#include "widgets/PictureButton.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace qs {

namespace {

// The dynamic pagePanel property sets these frames apart from the window's other QFrames, such as
// the run gauge's panel.
QFrame* pagePanel(QWidget* parent, const char* name) {
    QFrame* panel = named<QFrame>(parent, name);
    panel->setProperty("pagePanel", true);
    return panel;
}

// Starting at 0.0 gives the display a number to show before the first reading arrives.
SevenSegmentDisplay* display(QWidget* parent, const char* name, const QColor& color) {
    SevenSegmentDisplay* d = named<SevenSegmentDisplay>(parent, name);
    d->setColor(color);
    d->display(0.0);
    return d;
}

} // namespace

MainWidgets::MainWidgets(QWidget* form) {
    ImageMainBG = named<MainBackground>(form, "ImageMainBG");
    // Each strip gets its zero-based page index while its name counts from 1, so page 0 is
    // ImagePage1.
    for (int page = 0; page < PageCount; ++page)
        ImagePage[page] = named<PageTabStrip>(form, QStringLiteral("ImagePage%1").arg(page + 1), page);
    // The current page's tab is the checked one: its look follows without a re-polish, which
    // would drop the tab's font. A group of their own: auto-exclusive buttons would take in every
    // radio button of the window.
    auto* tabs = new QButtonGroup(form);
    for (int page = 0; page < PageCount; ++page) {
        LabelSelectPage[page] = named<QPushButton>(form, QStringLiteral("LabelSelectPage%1").arg(page + 1));
        LabelSelectPage[page]->setFlat(true);
        LabelSelectPage[page]->setProperty("tabLabel", true);
        LabelSelectPage[page]->setCheckable(true);
        // The button's id is its zero-based page. The group is exclusive by default, so checking
        // one tab unchecks the one before it.
        tabs->addButton(LabelSelectPage[page], page);
    }
    ImageButtonSystemConfig =
        named<PictureButton>(form, "ImageButtonSystemConfig", PictureButton::Kind::Config);
    ImageButtonSystemSave = named<PictureButton>(form, "ImageButtonSystemSave", PictureButton::Kind::Save);
    ImageButtonSystemOpen = named<PictureButton>(form, "ImageButtonSystemOpen", PictureButton::Kind::Open);
    ImageButtonSystemHelp = named<PictureButton>(form, "ImageButtonSystemHelp", PictureButton::Kind::Help);

    iPlotPower = named<StripChart>(form, "iPlotPower");
    iKnobVoltage = named<Knob>(form, "iKnobVoltage");
    iKnobVoltage->setUnit(QStringLiteral("V"));
    iKnobVoltage->setAccentColor(InstrumentColor::Voltage);
    iKnobCurrent = named<Knob>(form, "iKnobCurrent");
    iKnobCurrent->setUnit(QStringLiteral("A"));
    iKnobCurrent->setAccentColor(InstrumentColor::Current);

    iAnalogVoltageRealValue = display(form, "iAnalogVoltageRealValue", InstrumentColor::Voltage);
    iAnalogVoltageSetValue = display(form, "iAnalogVoltageSetValue", InstrumentColor::Voltage);
    iAnalogCurrentRealValue = display(form, "iAnalogCurrentRealValue", InstrumentColor::Current);
    iAnalogCurrentSetValue = display(form, "iAnalogCurrentSetValue", InstrumentColor::Current);
    iAnalogPowerRealValue = display(form, "iAnalogPowerRealValue", InstrumentColor::Power);
    iAnalogDVMVoltageValue = display(form, "iAnalogDVMVoltageValue", InstrumentColor::Dvm);

    ImageRemoteState = named<SwitchButton>(form, "ImageRemoteState");
    ImageOutputState = named<SwitchButton>(form, "ImageOutputState");
    ImageSenseState = named<SwitchButton>(form, "ImageSenseState");
    ImageRecordState = named<SwitchButton>(form, "ImageRecordState");
    ImageRecordState->setOnColor(QColor(0xe5, 0x48, 0x3c));
    // With a custom policy, a right click emits customContextMenuRequested instead of opening a
    // default menu, so the recorder settings can be attached from outside.
    ImageRecordState->setContextMenuPolicy(Qt::CustomContextMenu);
    iLedTX = named<Led>(form, "iLedTX");
    iLedTX->setColor(QColor(0xff, 0x9a, 0x1f));
    iLedRX = named<Led>(form, "iLedRX");

    LabelStatusBarModel = named<QLabel>(form, "LabelStatusBarModel");
    LabelStatusBarSystem = named<QLabel>(form, "LabelStatusBarSystem");
    LabelStatusBarComm = named<QLabel>(form, "LabelStatusBarComm");
    // The link's label starts with the Chinese waiting text only; no English text is set here.
    LabelStatusBarComm->setText(QString::fromUtf8("通信等待..."));
    // Shown only while test results wait for the shared result server.
    LabelStatusBarResults = named<QLabel>(form, "LabelStatusBarResults");
    LabelStatusBarResults->hide();
    // Shown only while scripts are connected.
    LabelStatusBarRemote = named<QLabel>(form, "LabelStatusBarRemote");
    LabelStatusBarRemote->hide();
    // Shown only while recording.
    LabelStatusBarRecording = named<QLabel>(form, "LabelStatusBarRecording");
    LabelStatusBarRecording->hide();
    // A shared property marks all six status labels as one group, including the three that start
    // hidden.
    for (QLabel* status : {LabelStatusBarModel, LabelStatusBarSystem, LabelStatusBarComm,
                           LabelStatusBarResults, LabelStatusBarRemote, LabelStatusBarRecording})
        status->setProperty("statusLabel", true);

    PanelProgramRunGuage = named<QFrame>(form, "PanelProgramRunGuage");
    // The gauge is a child of its panel, so hiding the panel at the end of this block also hides
    // the gauge. The 0 to 100 range makes the value the percentage itself.
    bsSkinGaugeProgramRun = named<QProgressBar>(PanelProgramRunGuage, "bsSkinGaugeProgramRun");
    bsSkinGaugeProgramRun->setRange(0, 100);
    bsSkinGaugeProgramRun->setFormat(QStringLiteral("Running  %p%"));
    PanelProgramRunGuage->hide();

    // featurePanels follows PagePanels() order one to one, which is what pagePanels() and the
    // layout's per-panel rectangles rely on.
    for (const PagePanel& panel : PagePanels())
        featurePanels.append(pagePanel(form, panel.name));

    const char* labelNames[] = {
        "LabelVoltageRealValue", "LabelVoltageSetValue", "LabelCurrentRealValue",
        "LabelCurrentSetValue",  "LabelVoltageNotice",   "LabelCurrentNotice",
        "LabelVoltageRealUnit",  "LabelVoltageSetUnit",  "LabelCurrentRealUnit",
        "LabelCurrentSetUnit",   "LabelPowerRealValue",  "LabelPowerUnit",
        "LabelRegulationMode",   "LabelDVMVoltageValue", "LabelDVMUnit",
        "LabelRemoteStateON",    "LabelRemoteStateOFF",  "LabelOutputStateON",
        "LabelOutputStateOFF",   "LabelSenseStateON",    "LabelSenseStateOFF",
        "LabelRecordState",      "LabelLedRX",           "LabelLedTX",
        "LabelPCControlNotice",  "LabelKnobVoltage",     "LabelKnobCurrent",
    };
    for (const char* name : labelNames)
        labels.append(named<QLabel>(form, name));
    // The label was created in the loop above and is fetched back by name. Its right alignment
    // suits its place over the power display's right half.
    LabelRegulationMode = form->findChild<QLabel*>(QStringLiteral("LabelRegulationMode"));
    LabelRegulationMode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : labels) {
        const QString name = label->objectName();
        // "Notice" matches the three notices. "StateO" matches the six ON/OFF position labels, but
        // not LabelRecordState, which has nothing after "State".
        if (name.endsWith(QLatin1String("Notice")) || name.contains(QLatin1String("StateO")))
            label->setWordWrap(true);
    }
    // Unit and lamp names are the same in both languages, so they are set once here rather than
    // kept in the caption tables.
    form->findChild<QLabel*>(QStringLiteral("LabelVoltageRealUnit"))->setText(QStringLiteral("V"));
    form->findChild<QLabel*>(QStringLiteral("LabelVoltageSetUnit"))->setText(QStringLiteral("V"));
    form->findChild<QLabel*>(QStringLiteral("LabelCurrentRealUnit"))->setText(QStringLiteral("A"));
    form->findChild<QLabel*>(QStringLiteral("LabelCurrentSetUnit"))->setText(QStringLiteral("A"));
    form->findChild<QLabel*>(QStringLiteral("LabelPowerUnit"))->setText(QStringLiteral("W"));
    form->findChild<QLabel*>(QStringLiteral("LabelDVMUnit"))->setText(QStringLiteral("V"));
    form->findChild<QLabel*>(QStringLiteral("LabelDVMVoltageValue"))->setText(QStringLiteral("DVM"));
    form->findChild<QLabel*>(QStringLiteral("LabelLedRX"))->setText(QStringLiteral("RX"));
    form->findChild<QLabel*>(QStringLiteral("LabelLedTX"))->setText(QStringLiteral("TX"));
}

QList<QWidget*> MainWidgets::pagePanels(int page) const {
    QList<QWidget*> panels;
    const QVector<PagePanel> places = PagePanels();
    // Index i of PagePanels() and of featurePanels name the same panel. Bounding by both sizes
    // keeps a shorter list from being read past its end. A page with no panels gives an empty
    // list.
    for (int i = 0; i < places.size() && i < featurePanels.size(); ++i) {
        if (places[i].page == page)
            panels.append(featurePanels[i]);
    }
    return panels;
}

QFrame* MainWidgets::featurePanel(const QString& name) const {
    // A linear search by objectName returns the first match, or nullptr when no panel has that
    // name.
    for (QFrame* panel : featurePanels) {
        if (panel->objectName() == name)
            return panel;
    }
    return nullptr;
}

} // namespace qs
