#pragma once

#include "widgets/PanelFiller.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qs {

// The controls of the test run panel (PanelTestRunMain), by their names, and their layout.
// Run and Stop sit on two panels in the same place; only one of them is visible.
class TestRunPanel : public PanelFiller {
    Q_OBJECT
public:
    explicit TestRunPanel(QWidget* panel);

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

    // Stop shows while an automatic run goes on, Run otherwise.
    void showRunning(bool running);

signals:
    // The database name field lost the focus.
    void databaseNameLeft();

protected:
    void layOut() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qs
