#pragma once

#include "autotest/TestPageHost.h"
#include "autotest/TestPara.h"
#include "panel/PageFeature.h"
#include "widgets/FileChooser.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QPoint;

namespace qs {

class TestRunPanel;
class TestSequencer;
class TestSetPanel;
struct FrontPanelContext;

// The automatic test page: the test table with its step total, row operations, measured-item
// drop-down and batch editing; the settings section TestPara and the scheme files (*.Gng);
// the database name; and the run panel whose Step and Run drive the TestSequencer.
class TestPage : public QObject, public PageFeature, private TestPageHost {
    Q_OBJECT
public:
    TestPage(FrontPanelContext& context, QWidget* testSetPanel, QWidget* testRunPanel,
             QObject* parent = nullptr);
    ~TestPage() override;

    TestSetPanel& setPanel() { return *m_set; }
    TestRunPanel& runPanel() { return *m_run; }
    TestSequencer& sequencer() { return *m_sequencer; }

    void InitAutoTestGrd();
    void bsComboBoxTestStepTotalChange();
    void PopupMenuAdvStringGridTestAddClick();
    void PopupMenuAdvStringGridTestInsertClick();
    void PopupMenuAdvStringGridTestDeleteClick();
    void AdvStringGridTestEditingDone(int row, int column);
    void AdvStringGridTestMouseDown(Qt::MouseButton button, const QPoint& pos);
    void bsComboBoxTestGrdEditStepTypeClick();
    void bsComboBoxTestStepTypeChange();
    void ButtonTestBatchSetClick();
    void ButtonTestBatchClearClick();
    void ButtonTestClearRealValueClick();
    void ButtonTestSaveTestTableClick();
    void ButtonTestOpenTestTableClick();
    void EditTestDBNameExit();
    // Opens the query and report window on the result databases, modally.
    void ButtonTestReportManageClick();
    // Return or Enter in the serial field (a scanner ends with it) starts a run, as Run does.
    void EditTestSerialNoReturnPressed();

    // `fileName` empty: the settings file of the program.
    void ReadTestPara(const QString& fileName = QString());
    bool WriteTestPara(const QString& fileName = QString());

    // The settings add the bench's keys (operator, serial option, scheme name) to the table's.
    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    void LimitsChanged(double cvMax, double ccMax) override;
    QList<QWidget*> LockableControls() const override;

    // How the scheme dialogs ask for a file; the file dialogs unless replaced.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    int stepCount() const override;
    QStringList rowTexts(int row) const override;
    int currentRow() const override;
    void showRow(int row, int topRow) override;
    void showResult(int row, const QString& actual, const QString& verdict) override;
    QString databaseName() const override;
    void lockWindow(SupplyActivity::Token token) override;
    void setGauge(SupplyActivity::Token token, bool visible, double fraction) override;
    void showSetPoint(double volts, double amperes) override;
    void showRunning(bool running) override;
    RunIdentity runIdentity() const override;
    bool readyToStart() override;
    void showVerdict(bool passed) override;
    void tell(TestMessage message) override;
    void tellStoreProblem(StoreProblem problem, const QString& detail) override;

    void connectControls();
    // Step, Run and the scheme and name controls follow what the supply is busy with.
    void updateRunButtons();
    // A step or run of this page began (the old verdict goes) or ended (the serial is asked for).
    void followActivity();
    // The serial field takes the focus with its text selected: the next scan replaces it.
    void focusSerialNo();
    void showVerdictText(UiLanguage language);
    // The table and the batch inputs as section TestPara stores them.
    TestParaRecord testParaRecord() const;
    // Selects the step total n, which resizes the table through its change handler.
    void selectStepTotal(int steps);
    // Opens the measured-item drop-down at `pos` (grid coordinates) on the current cell.
    void openItemChoice(const QPoint& pos);
    bool batchRange(int* from, int* to) const;
    void applyLimits();
    QString settingsPath(const QString& fileName) const;

    FrontPanelContext& m_ctx;
    TestSetPanel* m_set;
    TestRunPanel* m_run;
    TestSequencer* m_sequencer;
    FileChooser m_chooseFile;
    QString m_schemeName;
    bool m_testing = false;
    // The verdict the banner shows; none while hidden.
    std::optional<bool> m_verdict;
};

} // namespace qs
