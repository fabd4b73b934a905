#pragma once

#include "widgets/PanelFiller.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qs {

// The controls of the test run panel (PanelTestRunMain), by their names, and their layout.
// Run and Stop sit on two panels in the same place; only one of them is visible. The unit's
// identity sits above the database name, the verdict banner beside them.
class TestRunPanel : public PanelFiller {
    Q_OBJECT
public:
    explicit TestRunPanel(QWidget* panel);

    QLabel* LabelTestSerialNo;
    QLineEdit* EditTestSerialNo;
    QLabel* LabelTestOperator;
    QLineEdit* EditTestOperator;
    QCheckBox* CheckBoxTestSerialRequired;
    QLabel* LabelTestDBName;
    QLineEdit* EditTestDBName;
    QPushButton* ButtonTestStep;
    QFrame* PanelButtonTestRun;
    QPushButton* ButtonTestRun;
    QFrame* PanelButtonTestStop;
    QPushButton* ButtonTestStop;
    QPushButton* ButtonTestClearRealValue;
    QPushButton* ButtonTestOpenTestTable;
    QPushButton* ButtonTestSaveTestTable;
    QPushButton* ButtonTestReportManage;
    QLabel* LabelTestVerdict;

    // Stop shows while an automatic run goes on, Run otherwise.
    void showRunning(bool running);
    // The big verdict banner, green or red.
    void showVerdict(bool passed, const QString& text, const QString& accessibleName);
    void hideVerdict();

signals:
    // The database name field lost the focus.
    void databaseNameLeft();

protected:
    void layOut() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The largest bold font up to a third of the banner's height that fits its text.
    void fitVerdictFont();
};

} // namespace qs
