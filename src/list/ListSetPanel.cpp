/*
 * Builds the LIST editing panel and places its controls as fractions of the panel. The constructor
 * creates the grid with its popup menu, the area, file and step lists, and the volt, ampere and
 * delay batch rows. It gives the captions their alignment and ticks the three batch check boxes.
 * On every resize the base class sets the font and then calls layOut, which gives the grid the top
 * 56.5% and lays out five rows of controls below it.
 */
#include "list/ListSetPanel.h"

#include "list/ProgramGrid.h"
#include "widgets/NamedWidget.h"
#include "widgets/NumericField.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace qs {

namespace {

// Captions of the main window are 0.0125 of its height; this panel is 0.517 of it.
constexpr double CaptionPerPanelHeight = 0.0125 / 0.517;
// Its shape in the 1530 x 1055 design: 0.517 of the height, 0.286 of the width.
constexpr double DesignHeightPerWidth = 0.517 * 1055 / (0.286 * 1530);

} // namespace

// The base class receives the caption's share of the panel height and the panel's design shape, so
// captions scale with the panel.
ListSetPanel::ListSetPanel(QWidget* panel) : PanelFiller(panel, CaptionPerPanelHeight, DesignHeightPerWidth) {
    setObjectName(QStringLiteral("ListSetPanel"));
    AdvStringGridProgram = named<ProgramGrid>(this, "AdvStringGridProgram");
    // With a custom policy the grid emits customContextMenuRequested instead of showing a menu of
    // its own, and the lambda below opens the popup.
    AdvStringGridProgram->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenuAdvStringGridProgram = named<QMenu>(AdvStringGridProgram, "PopupMenuAdvStringGridProgram");
    // The three actions belong to the popup menu, which holds them in the order they are added:
    // Save to XLS, Import CSV, Export CSV.
    PopupMenuAdvStringGridProgramSaveToXLS = new QAction(PopupMenuAdvStringGridProgram);
    PopupMenuAdvStringGridProgramSaveToXLS->setObjectName(
        QStringLiteral("PopupMenuAdvStringGridProgramSaveToXLS"));
    PopupMenuAdvStringGridProgram->addAction(PopupMenuAdvStringGridProgramSaveToXLS);
    PopupMenuAdvStringGridProgramImportCsv = new QAction(PopupMenuAdvStringGridProgram);
    PopupMenuAdvStringGridProgramImportCsv->setObjectName(QStringLiteral("PopupMenuAdvStringGridProgramImportCsv"));
    PopupMenuAdvStringGridProgram->addAction(PopupMenuAdvStringGridProgramImportCsv);
    PopupMenuAdvStringGridProgramExportCsv = new QAction(PopupMenuAdvStringGridProgram);
    PopupMenuAdvStringGridProgramExportCsv->setObjectName(QStringLiteral("PopupMenuAdvStringGridProgramExportCsv"));
    PopupMenuAdvStringGridProgram->addAction(PopupMenuAdvStringGridProgramExportCsv);
    // The request's point is in the grid's viewport coordinates, so it is mapped to screen
    // coordinates before the popup is placed at the cursor.
    connect(AdvStringGridProgram, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenuAdvStringGridProgram->popup(AdvStringGridProgram->viewport()->mapToGlobal(at));
    });

    LabelProgramListMode = named<QLabel>(this, "LabelProgramListMode");
    bsComboBoxProgramListArea = named<QComboBox>(this, "bsComboBoxProgramListArea");
    LabelProgramEditFileNum = named<QLabel>(this, "LabelProgramEditFileNum");
    bsComboBoxProgramFileNum = named<QComboBox>(this, "bsComboBoxProgramFileNum");
    LabelProgramEditStepFrom = named<QLabel>(this, "LabelProgramEditStepFrom");
    bsComboBoxProgramStepFrom = named<QComboBox>(this, "bsComboBoxProgramStepFrom");
    LabelProgramEditStepTo = named<QLabel>(this, "LabelProgramEditStepTo");
    bsComboBoxProgramStepTo = named<QComboBox>(this, "bsComboBoxProgramStepTo");

    CheckRadioBoxProgramSetV = named<QCheckBox>(this, "CheckRadioBoxProgramSetV");
    // Volts and amperes are edited with 4 decimals and the delay with 3, the same as CellDecimals
    // gives for their table columns.
    iAnalogProgramSetVFrom =
        CentredNumericField(this, QStringLiteral("iAnalogProgramSetVFrom"), QStringLiteral("V"), 4);
    LabelProgramSetVTo = named<QLabel>(this, "LabelProgramSetVTo");
    iAnalogProgramSetVTo =
        CentredNumericField(this, QStringLiteral("iAnalogProgramSetVTo"), QStringLiteral("V"), 4);
    CheckRadioBoxProgramSetC = named<QCheckBox>(this, "CheckRadioBoxProgramSetC");
    iAnalogProgramSetCFrom =
        CentredNumericField(this, QStringLiteral("iAnalogProgramSetCFrom"), QStringLiteral("A"), 4);
    LabelProgramSetCTo = named<QLabel>(this, "LabelProgramSetCTo");
    iAnalogProgramSetCTo =
        CentredNumericField(this, QStringLiteral("iAnalogProgramSetCTo"), QStringLiteral("A"), 4);
    CheckRadioBoxProgramDelay = named<QCheckBox>(this, "CheckRadioBoxProgramDelay");
    iAnalogProgramDelay =
        CentredNumericField(this, QStringLiteral("iAnalogProgramDelay"), QStringLiteral("S"), 3);
    // The delay runs from 1 ms to 86400 s, which is one day. The lower bound matches the 1 ms
    // floor DownloadWidthMs puts on a step width.
    iAnalogProgramDelay->setRange(0.001, 86400);
    ButtonProgramBatchSet = named<QPushButton>(this, "ButtonProgramBatchSet");
    ButtonProgramBatchClear = named<QPushButton>(this, "ButtonProgramBatchClear");

    // Ticked at design time, like the settings' defaults.
    for (QCheckBox* box : {CheckRadioBoxProgramSetV, CheckRadioBoxProgramSetC, CheckRadioBoxProgramDelay})
        box->setChecked(true);
    // These captions sit against the list to their right, so they are right-aligned.
    for (QLabel* label :
         {LabelProgramListMode, LabelProgramEditFileNum, LabelProgramEditStepFrom, LabelProgramEditStepTo})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The "~" labels sit between a From and a To field, so they are centred.
    for (QLabel* label : {LabelProgramSetVTo, LabelProgramSetCTo})
        label->setAlignment(Qt::AlignCenter);
}

void ListSetPanel::layOut() {
    // The grid fills the full width and the top 0.565 of the height. The control rows start just
    // below it at 0.588.
    AdvStringGridProgram->setGeometry(frac(0, 0, 1, 0.565));
    // The columns keep their design widths in pixels: the grid's font is chosen to fit them.
    AdvStringGridProgram->fitFontToColumns(captionPixelSize());

    // The rows are 0.073 apart and 0.062 high, which leaves a 0.011 gap between them. The last row
    // ends at 0.88 + 0.062 = 0.942 of the height.
    const double rh = 0.062;
    const double row[5] = {0.588, 0.661, 0.734, 0.807, 0.88};
    // Two caption/list pairs per line.
    const int lineHeight = frac(0, 0, 1, rh).height();
    // Each list in the two caption lines is given a fifth of the panel width.
    const int listWidth = int(0.2 * width());
    layOutLines({frac(0, row[0], 1, rh).top(), frac(0, row[1], 1, rh).top()}, lineHeight,
                {{{LabelProgramListMode, bsComboBoxProgramListArea, listWidth},
                  {LabelProgramEditFileNum, bsComboBoxProgramFileNum, listWidth}},
                 {{LabelProgramEditStepFrom, bsComboBoxProgramStepFrom, listWidth},
                  {LabelProgramEditStepTo, bsComboBoxProgramStepTo, listWidth}}});
    // Check box, From, "~", To.
    CheckRadioBoxProgramSetV->setGeometry(frac(0.01, row[2], 0.27, rh));
    // The From, "~" and To fields span 0.28 to 1.0 with no gaps. Because frac rounds both edges,
    // neighbours share a pixel edge. At a width of 1000, From runs from x 280 to 600, "~" from 600
    // to 680, and To from 680 to 1000.
    iAnalogProgramSetVFrom->setGeometry(frac(0.28, row[2], 0.32, rh));
    LabelProgramSetVTo->setGeometry(frac(0.6, row[2], 0.08, rh));
    iAnalogProgramSetVTo->setGeometry(frac(0.68, row[2], 0.32, rh));
    CheckRadioBoxProgramSetC->setGeometry(frac(0.01, row[3], 0.27, rh));
    iAnalogProgramSetCFrom->setGeometry(frac(0.28, row[3], 0.32, rh));
    LabelProgramSetCTo->setGeometry(frac(0.6, row[3], 0.08, rh));
    iAnalogProgramSetCTo->setGeometry(frac(0.68, row[3], 0.32, rh));
    CheckRadioBoxProgramDelay->setGeometry(frac(0.01, row[4], 0.27, rh));
    iAnalogProgramDelay->setGeometry(frac(0.28, row[4], 0.32, rh));
    // The Set and Clear buttons share the delay row, to the right of its field: 0.64 to 0.81 and
    // 0.83 to 1.0.
    ButtonProgramBatchSet->setGeometry(frac(0.64, row[4], 0.17, rh));
    ButtonProgramBatchClear->setGeometry(frac(0.83, row[4], 0.17, rh));
}

} // namespace qs
