#pragma once

#include "widgets/PanelFiller.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qs {

// The controls of the LIST run panel (PanelProgramRunMain), by their names, and their layout.
class ListRunPanel : public PanelFiller {
    Q_OBJECT
public:
    explicit ListRunPanel(QWidget* panel);

    QLabel* LabelProgramRunTimes;
    QFrame* PanelProgramRunOption;
    QRadioButton* RadioButtonProgramRunOption1;
    QRadioButton* RadioButtonProgramRunOption2;
    QRadioButton* RadioButtonProgramRunOption3;
    QLabel* LabelProgramRunFileNum;
    QComboBox* bsComboBoxProgramRunFileNum;
    QLabel* LabelProgramRunFileStepCount;
    QComboBox* bsComboBoxProgramRunFileStepCount;
    QPushButton* ButtonProgramSetAreaMode;
    QPushButton* ButtonProgramDownloadFile;
    QPushButton* ButtonProgramRun;
    QPushButton* ButtonProgramStop;

    // 1, 2 or 3 for the selected run option: the last selected of the three wins; 0 for none.
    int runOption() const;
    void setRunOption(int option);

protected:
    void layOut() override;
};

} // namespace qs
