/*
 * Builds the sweep panel's widgets, each with an objectName, so that layOut can place them from
 * VoltageSweepLayout's fractional rects. The constructor makes the labels, the numeric fields, the
 * buttons inside their frames and the read-out frame, then starts in the idle look.
 * setVoltageMaximum bounds the voltage fields to the supply's limit. showSweeping switches between
 * the idle and the running controls. Each layout pass places the panel's children first, then the
 * buttons inside their frames, then the read-outs, all at one font size taken from the panel's
 * height.
 */
#include "panel/VoltageSweepView.h"

#include "panel/KeyPanelGeometry.h"
#include "panel/VoltageSweepLayout.h"
#include "widgets/InstrumentColors.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qs {

namespace {

// This is one unit in the fields' fourth decimal, the same precision SweepStepVoltage rounds to.
constexpr double MinStepVolts = 0.0001;
// The delay field runs from 0.05 s (a 50 ms timer) up to 86400 s.
constexpr double MinStepSeconds = 0.05;
constexpr double MaxStepSeconds = 86400;

// Makes a named numeric field with its decimals, unit and the increment used by its arrows.
NumericField* field(QWidget* parent, const char* name, const char* unit, int decimals, double step) {
    NumericField* f = named<NumericField>(parent, name);
    f->setDecimals(decimals);
    f->setUnit(QLatin1String(unit));
    f->setSingleStep(step);
    return f;
}

// The frame is handed back through `wrapper` so that showSweeping can hide or show the whole frame
// rather than just the button.
QPushButton* wrappedButton(QWidget* parent, const char* wrapperName, const char* buttonName,
                           QFrame** wrapper) {
    *wrapper = named<QFrame>(parent, wrapperName);
    QPushButton* button = named<QPushButton>(*wrapper, buttonName);
    button->setProperty("panelKey", true);
    return button;
}

// Only the title is drawn bold; every other control gets the same size in regular weight.
void setPixelSize(QWidget* widget, int size, bool bold = false) {
    QFont font = widget->font();
    font.setPixelSize(size);
    font.setBold(bold);
    widget->setFont(font);
    // A spin box's editor keeps a font of its own.
    for (QLineEdit* editor : widget->findChildren<QLineEdit*>())
        editor->setFont(font);
}

} // namespace

VoltageSweepView::VoltageSweepView(QWidget* panel)
    : PanelFiller(panel, VoltageSweepLayout::CaptionPerPanelHeight(),
                  VoltageSweepLayout::DesignHeightPerWidth()) {
    setObjectName(QStringLiteral("VoltageSweepView"));
    LabelVoltageSweep = named<QLabel>(this, "LabelVoltageSweep");
    LabelVoltageSweep->setProperty("panelTitle", true);
    bsLabelVoltageSweepStart = named<QLabel>(this, "bsLabelVoltageSweepStart");
    bsLabelVoltageSweepStop = named<QLabel>(this, "bsLabelVoltageSweepStop");
    bsLabelVoltageSweepStep = named<QLabel>(this, "bsLabelVoltageSweepStep");
    bsLabelVoltageSweepDelay = named<QLabel>(this, "bsLabelVoltageSweepDelay");
    iAnalogVoltageSweepStart = field(this, "iAnalogVoltageSweepStart", "V", 4, 1.0);
    iAnalogVoltageSweepStop = field(this, "iAnalogVoltageSweepStop", "V", 4, 1.0);
    iAnalogVoltageSweepStep = field(this, "iAnalogVoltageSweepStep", "V", 4, 0.1);
    iAnalogVoltageSweepDelay = field(this, "iAnalogVoltageSweepDelay", "S", 3, 0.1);
    iAnalogVoltageSweepDelay->setRange(MinStepSeconds, MaxStepSeconds);
    // Buddies let each label's shortcut move the focus to its field.
    bsLabelVoltageSweepStart->setBuddy(iAnalogVoltageSweepStart);
    bsLabelVoltageSweepStop->setBuddy(iAnalogVoltageSweepStop);
    bsLabelVoltageSweepStep->setBuddy(iAnalogVoltageSweepStep);
    bsLabelVoltageSweepDelay->setBuddy(iAnalogVoltageSweepDelay);

    ButtonVoltageRun =
        wrappedButton(this, "PanelButtonVoltageRun", "ButtonVoltageRun", &PanelButtonVoltageRun);
    ButtonVoltagePause =
        wrappedButton(this, "PanelButtonVoltagePause", "ButtonVoltagePause", &PanelButtonVoltagePause);
    ButtonVoltageStop =
        wrappedButton(this, "PanelButtonVoltageStop", "ButtonVoltageStop", &PanelButtonVoltageStop);

    PanelVoltageSweeping = named<QFrame>(this, "PanelVoltageSweeping");
    bsLabelVoltageSweepStepCount = named<QLabel>(PanelVoltageSweeping, "bsLabelVoltageSweepStepCount");
    bsLabelVoltageSweepStepCountValue =
        named<QLabel>(PanelVoltageSweeping, "bsLabelVoltageSweepStepCountValue");
    bsLabelVoltageSweepStepNow = named<QLabel>(PanelVoltageSweeping, "bsLabelVoltageSweepStepNow");
    bsLabelVoltageSweepStepNowValue = named<QLabel>(PanelVoltageSweeping, "bsLabelVoltageSweepStepNowValue");
    // Both value labels are aligned right and marked with the dynamic "sweepValue" property.
    for (QLabel* value : {bsLabelVoltageSweepStepCountValue, bsLabelVoltageSweepStepNowValue}) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setProperty("sweepValue", true);
    }
    bsLabelVoltageSweepVoltageStepNow =
        named<QLabel>(PanelVoltageSweeping, "bsLabelVoltageSweepVoltageStepNow");
    iAnalogVoltageSweepStepNow =
        named<SevenSegmentDisplay>(PanelVoltageSweeping, "iAnalogVoltageSweepStepNow");
    iAnalogVoltageSweepStepNow->setColor(InstrumentColor::Voltage);

    // The view starts idle: the read-outs and Pause are hidden and Stop is disabled.
    showSweeping(false);
}

void VoltageSweepView::setVoltageMaximum(double cvMax) {
    // No limit leaves every voltage field unbounded (both bounds 0), the step too: a lower
    // bound alone would cap the step at it.
    const bool bounded = cvMax > 0;
    iAnalogVoltageSweepStart->setRange(0, bounded ? cvMax : 0);
    iAnalogVoltageSweepStop->setRange(0, bounded ? cvMax : 0);
    // With a limit of 30 V the step may range from 0.0001 V to 30 V, while start and stop may
    // range from 0 V to 30 V.
    iAnalogVoltageSweepStep->setRange(bounded ? MinStepVolts : 0, bounded ? cvMax : 0);
}

void VoltageSweepView::showSweeping(bool sweeping) {
    PanelVoltageSweeping->setVisible(sweeping);
    PanelButtonVoltagePause->setVisible(sweeping);
    PanelButtonVoltageRun->setVisible(!sweeping);
    // Stop stays visible at all times and is only disabled. Run and Pause take turns in the same
    // place.
    ButtonVoltageStop->setEnabled(sweeping);
}

void VoltageSweepView::layOut() {
    // The font size is worked out once for each layout pass and shared by every control.
    const int font = captionPixelSize();
    for (QWidget* control : PlaceNamedChildren(this, VoltageSweepLayout::PanelRects(width(), height())))
        setPixelSize(control, font, control == LabelVoltageSweep);
    // Buttons cover their wrapper's one-pixel edge.
    for (QPushButton* button : {ButtonVoltageRun, ButtonVoltagePause, ButtonVoltageStop}) {
        button->setGeometry(KeyPanelGeometry::ButtonInWrapper(button->parentWidget()->size()));
        setPixelSize(button, font);
    }
    // The frame's size is read after the first pass has placed it, so the read-outs scale to its
    // new size.
    const QSize sweeping = PanelVoltageSweeping->size();
    for (QWidget* control : PlaceNamedChildren(
             PanelVoltageSweeping, VoltageSweepLayout::SweepingRects(sweeping.width(), sweeping.height())))
        setPixelSize(control, font);
}

} // namespace qs
