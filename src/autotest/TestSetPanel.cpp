/*
 * Builds the controls of the test set-up panel as named children and places them by fractions of
 * the panel's size. The constructor creates each widget, wires the grid's context menu, fills both
 * measured-item lists and sets the starting check states. layOut then places everything in two
 * bands: the grid with two lines of run options above, and seven editing rows below. batchColumns,
 * schemeControls and windowInputs build their lists from the member pointers on each call, so they
 * are only meaningful once the constructor has run.
 */
#include "autotest/TestSetPanel.h"

#include "autotest/TestGrid.h"
#include "autotest/TestSteps.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

namespace qs {

namespace {

// Captions of the main window are 0.0125 of its height; this panel is 0.55 of it.
constexpr double CaptionPerPanelHeight = 0.0125 / 0.55;
// Its shape in the 1530 x 1055 design: 0.55 of the height, 0.286 of the width.
constexpr double DesignHeightPerWidth = 0.55 * 1055 / (0.286 * 1530);

// The menu is the action's parent, so the menu owns and deletes it; the object name lets other
// code find the action by name.
QAction* menuItem(QMenu* menu, const char* name) {
    auto* action = new QAction(menu);
    action->setObjectName(QLatin1String(name));
    menu->addAction(action);
    return action;
}

} // namespace

// PanelFiller receives the caption ratio (0.0125 / 0.55, about 0.0227 of the panel's height) and
// the design shape (580.25 / 437.58, about 1.326 height per width).
TestSetPanel::TestSetPanel(QWidget* panel) : PanelFiller(panel, CaptionPerPanelHeight, DesignHeightPerWidth) {
    setObjectName(QStringLiteral("TestSetPanel"));
    AdvStringGridTest = named<TestGrid>(this, "AdvStringGridTest");
    // With a custom policy the grid emits customContextMenuRequested instead of showing a default
    // menu; the lambda below pops up the three-item menu.
    AdvStringGridTest->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenuAdvStringGridTest = named<QMenu>(AdvStringGridTest, "PopupMenuAdvStringGridTest");
    PopupMenuAdvStringGridTestAdd = menuItem(PopupMenuAdvStringGridTest, "PopupMenuAdvStringGridTestAdd");
    PopupMenuAdvStringGridTestInsert =
        menuItem(PopupMenuAdvStringGridTest, "PopupMenuAdvStringGridTestInsert");
    PopupMenuAdvStringGridTestDelete =
        menuItem(PopupMenuAdvStringGridTest, "PopupMenuAdvStringGridTestDelete");
    // The point is mapped from the viewport to the screen, because a scroll area reports the
    // request position in its viewport's coordinates.
    connect(AdvStringGridTest, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenuAdvStringGridTest->popup(AdvStringGridTest->viewport()->mapToGlobal(at));
    });
    // This list offers the same choices as the batch item list below but starts hidden. layOut
    // only sizes it and never places it. It is among schemeControls, so the lock holds it too.
    bsComboBoxTestGrdEditStepType = named<QComboBox>(this, "bsComboBoxTestGrdEditStepType");
    bsComboBoxTestGrdEditStepType->addItems(MeasuredItemChoices());
    bsComboBoxTestGrdEditStepType->hide();

    LabelTestStepTotal = named<QLabel>(this, "LabelTestStepTotal");
    bsComboBoxTestStepTotal = named<QComboBox>(this, "bsComboBoxTestStepTotal");
    LabelTestEditStepFrom = named<QLabel>(this, "LabelTestEditStepFrom");
    bsComboBoxTestStepFrom = named<QComboBox>(this, "bsComboBoxTestStepFrom");
    LabelTestEditStepTo = named<QLabel>(this, "LabelTestEditStepTo");
    bsComboBoxTestStepTo = named<QComboBox>(this, "bsComboBoxTestStepTo");

    const QString volts = QStringLiteral("V");
    const QString amperes = QStringLiteral("A");
    CheckRadioBoxTestSetV = named<QCheckBox>(this, "CheckRadioBoxTestSetV");
    iAnalogTestSetVFrom = CentredNumericField(this, QStringLiteral("iAnalogTestSetVFrom"), volts, 4);
    LabelTestSetVTo = named<QLabel>(this, "LabelTestSetVTo");
    iAnalogTestSetVTo = CentredNumericField(this, QStringLiteral("iAnalogTestSetVTo"), volts, 4);
    CheckRadioBoxTestSetC = named<QCheckBox>(this, "CheckRadioBoxTestSetC");
    iAnalogTestSetCFrom = CentredNumericField(this, QStringLiteral("iAnalogTestSetCFrom"), amperes, 4);
    LabelTestSetCTo = named<QLabel>(this, "LabelTestSetCTo");
    iAnalogTestSetCTo = CentredNumericField(this, QStringLiteral("iAnalogTestSetCTo"), amperes, 4);
    CheckRadioBoxTestType = named<QCheckBox>(this, "CheckRadioBoxTestType");
    bsComboBoxTestStepType = named<QComboBox>(this, "bsComboBoxTestStepType");
    bsComboBoxTestStepType->addItems(MeasuredItemChoices());
    CheckRadioBoxTestMAX = named<QCheckBox>(this, "CheckRadioBoxTestMAX");
    iAnalogTestMAXFrom = CentredNumericField(this, QStringLiteral("iAnalogTestMAXFrom"), volts, 4);
    LabelTestMAXTo = named<QLabel>(this, "LabelTestMAXTo");
    iAnalogTestMAXTo = CentredNumericField(this, QStringLiteral("iAnalogTestMAXTo"), volts, 4);
    CheckRadioBoxTestMIN = named<QCheckBox>(this, "CheckRadioBoxTestMIN");
    iAnalogTestMINFrom = CentredNumericField(this, QStringLiteral("iAnalogTestMINFrom"), volts, 4);
    LabelTestMINTo = named<QLabel>(this, "LabelTestMINTo");
    iAnalogTestMINTo = CentredNumericField(this, QStringLiteral("iAnalogTestMINTo"), volts, 4);
    CheckRadioBoxTestDelay = named<QCheckBox>(this, "CheckRadioBoxTestDelay");
    iAnalogTestDelay = CentredNumericField(this, QStringLiteral("iAnalogTestDelay"), QStringLiteral("S"), 3);
    // Delay runs from 0.1 s to 86400 s; the lower bound matches the 100 ms floor TestSettleTimeMs
    // applies anyway.
    iAnalogTestDelay->setRange(0.1, 86400);
    ButtonTestBatchSet = named<QPushButton>(this, "ButtonTestBatchSet");
    ButtonTestBatchClear = named<QPushButton>(this, "ButtonTestBatchClear");
    CheckBoxTestStopAtFirstFail = named<QCheckBox>(this, "CheckBoxTestStopAtFirstFail");
    LabelTestStepRetries = named<QLabel>(this, "LabelTestStepRetries");
    LabelTestStepRetries->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpinBoxTestStepRetries = named<QSpinBox>(this, "SpinBoxTestStepRetries");
    // Retries are capped at MaxTestRetries (5), the range a step's retries may take.
    SpinBoxTestStepRetries->setRange(0, MaxTestRetries);
    SpinBoxTestStepRetries->setAlignment(Qt::AlignCenter);
    // As buddy, the label's mnemonic moves keyboard focus to the spin box.
    LabelTestStepRetries->setBuddy(SpinBoxTestStepRetries);
    CheckBoxTestVerdictScreen = named<QCheckBox>(this, "CheckBoxTestVerdictScreen");
    CheckBoxTestVerdictBox = named<QCheckBox>(this, "CheckBoxTestVerdictBox");
    // The verdict box starts ticked while the verdict screen starts unticked.
    CheckBoxTestVerdictBox->setChecked(true);
    ButtonTestLock = named<QPushButton>(this, "ButtonTestLock");

    // Ticked at design time, like the settings' defaults.
    for (QCheckBox* box : {CheckRadioBoxTestSetV, CheckRadioBoxTestSetC, CheckRadioBoxTestType,
                           CheckRadioBoxTestMAX, CheckRadioBoxTestMIN, CheckRadioBoxTestDelay})
        box->setChecked(true);
    for (QLabel* label : {LabelTestStepTotal, LabelTestEditStepFrom, LabelTestEditStepTo})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {LabelTestSetVTo, LabelTestSetCTo, LabelTestMAXTo, LabelTestMINTo})
        label->setAlignment(Qt::AlignCenter);
}

// Each pair maps a check box to the inputs it governs. The item column has one combo box and the
// delay column one field; the other four have a From and a To input.
QList<std::pair<QCheckBox*, QList<QWidget*>>> TestSetPanel::batchColumns() const {
    return {{CheckRadioBoxTestSetV, {iAnalogTestSetVFrom, iAnalogTestSetVTo}},
            {CheckRadioBoxTestSetC, {iAnalogTestSetCFrom, iAnalogTestSetCTo}},
            {CheckRadioBoxTestType, {bsComboBoxTestStepType}},
            {CheckRadioBoxTestMAX, {iAnalogTestMAXFrom, iAnalogTestMAXTo}},
            {CheckRadioBoxTestMIN, {iAnalogTestMINFrom, iAnalogTestMINTo}},
            {CheckRadioBoxTestDelay, {iAnalogTestDelay}}};
}

// The grid, both verdict check boxes and ButtonTestLock itself are not in this list, so the lock
// button is not held by its own lock.
QList<QWidget*> TestSetPanel::schemeControls() const {
    return {bsComboBoxTestStepTotal, bsComboBoxTestStepFrom,
            bsComboBoxTestStepTo,    CheckRadioBoxTestSetV,
            iAnalogTestSetVFrom,     iAnalogTestSetVTo,
            CheckRadioBoxTestSetC,   iAnalogTestSetCFrom,
            iAnalogTestSetCTo,       CheckRadioBoxTestType,
            bsComboBoxTestStepType,  CheckRadioBoxTestMAX,
            iAnalogTestMAXFrom,      iAnalogTestMAXTo,
            CheckRadioBoxTestMIN,    iAnalogTestMINFrom,
            iAnalogTestMINTo,        CheckRadioBoxTestDelay,
            iAnalogTestDelay,        ButtonTestBatchSet,
            ButtonTestBatchClear,    CheckBoxTestStopAtFirstFail,
            SpinBoxTestStepRetries,  bsComboBoxTestGrdEditStepType};
}

// Only the MAX and MIN From/To fields; each was created with the "V" unit and 4 decimals.
QList<NumericField*> TestSetPanel::windowInputs() const {
    return {iAnalogTestMAXFrom, iAnalogTestMAXTo, iAnalogTestMINFrom, iAnalogTestMINTo};
}

// Positions are fractions of the panel: frac maps x, y, width and height fractions to a rectangle.
void TestSetPanel::layOut() {
    // The grid takes the top 0.318 of the height.
    AdvStringGridTest->setGeometry(frac(0, 0, 1, 0.318));
    // Two lines of the run's options under the grid: stop and retries, verdict and lock.
    const double optionHeight = 0.056;
    // Option lines sit at 0.322 and 0.383, each 0.056 high, so the second ends at 0.439, just
    // above the first editing row at 0.445.
    CheckBoxTestStopAtFirstFail->setGeometry(frac(0.01, 0.322, 0.52, optionHeight));
    LabelTestStepRetries->setGeometry(frac(0.53, 0.322, 0.27, optionHeight));
    SpinBoxTestStepRetries->setGeometry(frac(0.81, 0.322, 0.19, optionHeight));
    CheckBoxTestVerdictScreen->setGeometry(frac(0.01, 0.383, 0.35, optionHeight));
    CheckBoxTestVerdictBox->setGeometry(frac(0.37, 0.383, 0.35, optionHeight));
    ButtonTestLock->setGeometry(frac(0.74, 0.383, 0.26, optionHeight));
    // The columns keep their design widths in pixels: the grid's font is chosen to fit them.
    AdvStringGridTest->fitFontToColumns(captionPixelSize());
    // The hidden item editor keeps its natural width and takes 0.06 of the panel's height; only
    // its size is set here.
    bsComboBoxTestGrdEditStepType->resize(bsComboBoxTestGrdEditStepType->sizeHint().width(),
                                          frac(0, 0, 1, 0.06).height());

    const double rh = 0.062;
    // The rows start 0.079 apart and are 0.062 high, leaving a gap of 0.017; the last row spans
    // 0.919 to 0.981.
    const double row[7] = {0.445, 0.524, 0.603, 0.682, 0.761, 0.84, 0.919};
    const int lineHeight = frac(0, 0, 1, rh).height();
    // Both step lists get the same pixel width, 0.2 of the panel's width, and layOutLine places
    // each one after its label.
    const int listWidth = int(0.2 * width());
    // Step total at the left, the measured item at the right.
    LabelTestStepTotal->setGeometry(frac(0, row[0], 0.29, rh));
    bsComboBoxTestStepTotal->setGeometry(frac(0.3, row[0], 0.18, rh));
    CheckRadioBoxTestType->setGeometry(frac(0.5, row[0], 0.33, rh));
    bsComboBoxTestStepType->setGeometry(frac(0.83, row[0], 0.17, rh));
    // layOutLine is given the pixel top of row 1, taken from frac, plus a shared line height.
    layOutLine(frac(0, row[1], 1, rh).top(), lineHeight,
               {{LabelTestEditStepFrom, bsComboBoxTestStepFrom, listWidth},
                {LabelTestEditStepTo, bsComboBoxTestStepTo, listWidth}});
    // Check box, From, "~", To.
    struct Line {
        QCheckBox* box;
        NumericField* from;
        QLabel* tilde;
        NumericField* to;
    };
    const Line lines[4] = {{CheckRadioBoxTestSetV, iAnalogTestSetVFrom, LabelTestSetVTo, iAnalogTestSetVTo},
                           {CheckRadioBoxTestSetC, iAnalogTestSetCFrom, LabelTestSetCTo, iAnalogTestSetCTo},
                           {CheckRadioBoxTestMAX, iAnalogTestMAXFrom, LabelTestMAXTo, iAnalogTestMAXTo},
                           {CheckRadioBoxTestMIN, iAnalogTestMINFrom, LabelTestMINTo, iAnalogTestMINTo}};
    // All four lines share the same columns: check box 0.01–0.28, From 0.28–0.60, "~" 0.60–0.68
    // and To 0.68–1.0, on rows 2 to 5.
    for (int i = 0; i < 4; ++i) {
        lines[i].box->setGeometry(frac(0.01, row[2 + i], 0.27, rh));
        lines[i].from->setGeometry(frac(0.28, row[2 + i], 0.32, rh));
        lines[i].tilde->setGeometry(frac(0.6, row[2 + i], 0.08, rh));
        lines[i].to->setGeometry(frac(0.68, row[2 + i], 0.32, rh));
    }
    // The delay row reuses the check box and From columns; the two batch buttons fill 0.64–0.81
    // and 0.83–1.0 in place of "~" and To.
    CheckRadioBoxTestDelay->setGeometry(frac(0.01, row[6], 0.27, rh));
    iAnalogTestDelay->setGeometry(frac(0.28, row[6], 0.32, rh));
    ButtonTestBatchSet->setGeometry(frac(0.64, row[6], 0.17, rh));
    ButtonTestBatchClear->setGeometry(frac(0.83, row[6], 0.17, rh));
}

} // namespace qs
