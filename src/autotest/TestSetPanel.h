#pragma once

#include "widgets/PanelFiller.h"

#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

namespace qs {

class NumericField;
class TestGrid;

// The controls of the test set-up panel (PanelTestSetMain), by their names, and their layout.
class TestSetPanel : public PanelFiller {
    Q_OBJECT
public:
    explicit TestSetPanel(QWidget* panel);

    TestGrid* AdvStringGridTest;
    QMenu* PopupMenuAdvStringGridTest;
    QAction* PopupMenuAdvStringGridTestAdd;
    QAction* PopupMenuAdvStringGridTestInsert;
    QAction* PopupMenuAdvStringGridTestDelete;
    QComboBox* bsComboBoxTestGrdEditStepType;
    QLabel* LabelTestStepTotal;
    QComboBox* bsComboBoxTestStepTotal;
    QLabel* LabelTestEditStepFrom;
    QComboBox* bsComboBoxTestStepFrom;
    QLabel* LabelTestEditStepTo;
    QComboBox* bsComboBoxTestStepTo;
    QCheckBox* CheckRadioBoxTestSetV;
    NumericField* iAnalogTestSetVFrom;
    QLabel* LabelTestSetVTo;
    NumericField* iAnalogTestSetVTo;
    QCheckBox* CheckRadioBoxTestSetC;
    NumericField* iAnalogTestSetCFrom;
    QLabel* LabelTestSetCTo;
    NumericField* iAnalogTestSetCTo;
    QCheckBox* CheckRadioBoxTestType;
    QComboBox* bsComboBoxTestStepType;
    QCheckBox* CheckRadioBoxTestMAX;
    NumericField* iAnalogTestMAXFrom;
    QLabel* LabelTestMAXTo;
    NumericField* iAnalogTestMAXTo;
    QCheckBox* CheckRadioBoxTestMIN;
    NumericField* iAnalogTestMINFrom;
    QLabel* LabelTestMINTo;
    NumericField* iAnalogTestMINTo;
    QCheckBox* CheckRadioBoxTestDelay;
    NumericField* iAnalogTestDelay;
    QPushButton* ButtonTestBatchSet;
    QPushButton* ButtonTestBatchClear;
    QCheckBox* CheckBoxTestStopAtFirstFail;
    // Retries of the step of the grid's current row.
    QLabel* LabelTestStepRetries;
    QSpinBox* SpinBoxTestStepRetries;
    QCheckBox* CheckBoxTestVerdictScreen;
    QCheckBox* CheckBoxTestVerdictBox;
    // Locks or unlocks the table and the scheme controls with a password.
    QPushButton* ButtonTestLock;

    // Each batch column's check box with the inputs it enables.
    QList<std::pair<QCheckBox*, QList<QWidget*>>> batchColumns() const;
    // What the lock holds still: everything that edits the table or the scheme.
    QList<QWidget*> schemeControls() const;

    // The four maximum and minimum inputs.
    QList<NumericField*> windowInputs() const;

protected:
    void layOut() override;
};

} // namespace qs
