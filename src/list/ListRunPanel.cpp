/*
 * Fills the LIST run panel with the work-mode radio group, the file-number and step-count combo
 * boxes and four buttons, each a named child. It places them in rows proportional to the panel's
 * size. The constructor checks Step and disables Stop; runOption and setRunOption map the radio
 * group to and from the 1..3 numbering of ListRunSelection.
 */
#include "list/ListRunPanel.h"

#include "widgets/NamedWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace qs {

namespace {

// Captions of the main window are 0.0125 of its height; this panel is 0.213 of it.
constexpr double CaptionPerPanelHeight = 0.0125 / 0.213;
// Its shape in the 1530 x 1055 design: 0.213 of the height, 0.286 of the width.
constexpr double DesignHeightPerWidth = 0.213 * 1055 / (0.286 * 1530);

} // namespace

// PanelFiller gets the caption-to-height ratio, about 0.059, and the design's height-per-width,
// about 0.51.
ListRunPanel::ListRunPanel(QWidget* panel) : PanelFiller(panel, CaptionPerPanelHeight, DesignHeightPerWidth) {
    setObjectName(QStringLiteral("ListRunPanel"));
    LabelProgramRunTimes = named<QLabel>(this, "LabelProgramRunTimes");
    PanelProgramRunOption = named<QFrame>(this, "PanelProgramRunOption");
    RadioButtonProgramRunOption1 = named<QRadioButton>(PanelProgramRunOption, "RadioButtonProgramRunOption1");
    RadioButtonProgramRunOption2 = named<QRadioButton>(PanelProgramRunOption, "RadioButtonProgramRunOption2");
    RadioButtonProgramRunOption3 = named<QRadioButton>(PanelProgramRunOption, "RadioButtonProgramRunOption3");
    RadioButtonProgramRunOption1->setChecked(true);
    LabelProgramRunFileNum = named<QLabel>(this, "LabelProgramRunFileNum");
    bsComboBoxProgramRunFileNum = named<QComboBox>(this, "bsComboBoxProgramRunFileNum");
    LabelProgramRunFileStepCount = named<QLabel>(this, "LabelProgramRunFileStepCount");
    bsComboBoxProgramRunFileStepCount = named<QComboBox>(this, "bsComboBoxProgramRunFileStepCount");
    ButtonProgramSetAreaMode = named<QPushButton>(this, "ButtonProgramSetAreaMode");
    ButtonProgramDownloadFile = named<QPushButton>(this, "ButtonProgramDownloadFile");
    ButtonProgramRun = named<QPushButton>(this, "ButtonProgramRun");
    ButtonProgramStop = named<QPushButton>(this, "ButtonProgramStop");
    ButtonProgramStop->setEnabled(false);
    for (QLabel* label : {LabelProgramRunTimes, LabelProgramRunFileNum, LabelProgramRunFileStepCount})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Returns the last checked button in order. It returns 0 when none is checked, which a run treats
// like continuous.
int ListRunPanel::runOption() const {
    int option = 0;
    if (RadioButtonProgramRunOption1->isChecked())
        option = 1;
    if (RadioButtonProgramRunOption2->isChecked())
        option = 2;
    if (RadioButtonProgramRunOption3->isChecked())
        option = 3;
    return option;
}

// Values outside 1..3 leave the current choice unchanged.
void ListRunPanel::setRunOption(int option) {
    QRadioButton* buttons[] = {RadioButtonProgramRunOption1, RadioButtonProgramRunOption2,
                               RadioButtonProgramRunOption3};
    if (option >= 1 && option <= 3)
        buttons[option - 1]->setChecked(true);
}

// Every line is 0.19 of the panel's height, with tops at 0.03, 0.27, 0.53 and 0.77.
void ListRunPanel::layOut() {
    const double rh = 0.19;
    const int lineHeight = frac(0, 0, 1, rh).height();
    const int top = frac(0, 0.03, 1, rh).top();
    // The caption gets its hint plus 2% of the width, capped at a third. At width 400 with a hint
    // of 90, that gives 98.
    const int captionWidth = std::min(LabelProgramRunTimes->sizeHint().width() + width() / 50, width() / 3);
    LabelProgramRunTimes->setGeometry(0, top, captionWidth, lineHeight);
    PanelProgramRunOption->setGeometry(captionWidth + width() / 50, top,
                                       width() - captionWidth - width() / 50, lineHeight);
    const QRect options = PanelProgramRunOption->rect();
    QRadioButton* buttons[] = {RadioButtonProgramRunOption1, RadioButtonProgramRunOption2,
                               RadioButtonProgramRunOption3};
    // Each option as wide as its caption needs, the spare room shared out.
    int needed = 0;
    for (QRadioButton* button : buttons)
        needed += button->sizeHint().width();
    // Example: an option area 300 wide with hints 60, 90 and 70 needs 220, leaving 26 spare for
    // each button. The widths come out as 86, 116 and 98, because the last button takes whatever
    // remains, including rounding.
    const int spare = std::max(0, options.width() - needed) / 3;
    int x = 0;
    for (QRadioButton* button : buttons) {
        const int w = button == buttons[2] ? options.width() - x : button->sizeHint().width() + spare;
        button->setGeometry(x, 0, w, options.height());
        x += w;
    }
    // Each combo box is 16% of the panel's width, beside its caption.
    const int listWidth = int(0.16 * width());
    layOutLine(frac(0, 0.27, 1, rh).top(), lineHeight,
               {{LabelProgramRunFileNum, bsComboBoxProgramRunFileNum, listWidth},
                {LabelProgramRunFileStepCount, bsComboBoxProgramRunFileStepCount, listWidth}});
    // Buttons sit two to a line, each 0.49 wide with a 0.02 gap between them.
    ButtonProgramSetAreaMode->setGeometry(frac(0, 0.53, 0.49, rh));
    ButtonProgramDownloadFile->setGeometry(frac(0.51, 0.53, 0.49, rh));
    ButtonProgramRun->setGeometry(frac(0, 0.77, 0.49, rh));
    ButtonProgramStop->setGeometry(frac(0.51, 0.77, 0.49, rh));
}

} // namespace qs
