/*
 * Declares the LIST editing panel's controls as public pointers, so the page code can reach each
 * one by its design name. The constructor creates them and layOut, called on each resize, places
 * them as fractions of the panel.
 */
#pragma once

#include "widgets/PanelFiller.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace qs {

class NumericField;
class ProgramGrid;

// The controls of the LIST editing panel (PanelProgramSetMain), by their names, and their layout.
class ListSetPanel : public PanelFiller {
    Q_OBJECT
public:
    explicit ListSetPanel(QWidget* panel);

    // The grid opens a popup menu that holds the three actions below.
    ProgramGrid* AdvStringGridProgram;
    QMenu* PopupMenuAdvStringGridProgram;
    QAction* PopupMenuAdvStringGridProgramSaveToXLS;
    QAction* PopupMenuAdvStringGridProgramImportCsv;
    QAction* PopupMenuAdvStringGridProgramExportCsv;
    QLabel* LabelProgramListMode;
    QComboBox* bsComboBoxProgramListArea;
    QLabel* LabelProgramEditFileNum;
    QComboBox* bsComboBoxProgramFileNum;
    QLabel* LabelProgramEditStepFrom;
    QComboBox* bsComboBoxProgramStepFrom;
    QLabel* LabelProgramEditStepTo;
    QComboBox* bsComboBoxProgramStepTo;
    QCheckBox* CheckRadioBoxProgramSetV;
    NumericField* iAnalogProgramSetVFrom;
    QLabel* LabelProgramSetVTo;
    NumericField* iAnalogProgramSetVTo;
    QCheckBox* CheckRadioBoxProgramSetC;
    NumericField* iAnalogProgramSetCFrom;
    QLabel* LabelProgramSetCTo;
    NumericField* iAnalogProgramSetCTo;
    QCheckBox* CheckRadioBoxProgramDelay;
    NumericField* iAnalogProgramDelay;
    QPushButton* ButtonProgramBatchSet;
    QPushButton* ButtonProgramBatchClear;

protected:
    // Runs after the base class has set the caption font, because the caption lines are measured
    // with it.
    void layOut() override;
};

} // namespace qs
