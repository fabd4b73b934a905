#pragma once

#include "autotest/TestLock.h"
#include "autotest/TestPara.h"
#include "autotest/TestRunView.h"
#include "autotest/TestTable.h"
#include "autotest/TestTexts.h"
#include "panel/PageFeature.h"
#include "results/SharedResultStore.h"
#include "widgets/FileChooser.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QPoint;

namespace qs {

class TestRunPanel;
class TestSequencer;
class TestSetPanel;
class TestVerdictScreen;
struct FrontPanelContext;

// The automatic test page: the test table with its step total, row operations, measured-item
// drop-down and batch editing; the settings section TestPara and the scheme files (*.Gng);
// the database name; and the run panel whose Step and Run drive the TestSequencer, which shows
// its steps through this page.
class TestPage : public QObject, public PageFeature, private TestRunView {
    Q_OBJECT
public:
    // The page panels it fills, in the order its constructor takes them.
    static QVector<PagePanel> Panels() {
        return {{"PanelTestSetMain", 2, 0.696, 0.169, 0.286, 0.55},
                {"PanelTestRunMain", 2, 0.696, 0.746, 0.286, 0.186}};
    }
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
    // Lock asks the password twice and locks the table and the scheme controls; Unlock asks it
    // once. A refusal is told in a box.
    void ButtonTestLockClick();
    // The lock's operations: what the button does once it has the passwords.
    LockRefusal LockScheme(const QString& password, const QString& repeated);
    LockRefusal UnlockScheme(const QString& password);
    bool isSchemeLocked() const { return m_lock.isLocked(); }
    const TestSchemeLock& schemeLock() const { return m_lock; }
    // Opens scheme file `path` as Open Scheme does after its dialog; false with the reason told
    // in `why` (English for scripts) when locked, busy or not a file.
    bool OpenScheme(const QString& path, QString* why = nullptr);
    // The verdict screen over the window; null until the first verdict it showed.
    TestVerdictScreen* verdictScreen() const { return m_screen; }
    // Step and Run of the window: the table as the grid shows it, for the unit its fields name;
    // a refusal is told in a box.
    void StartStep();
    void StartRun();

    // What a run started elsewhere (a script) needs of the page.
    TestTable table() const;
    RunIdentity runIdentity() const;
    QString databaseName() const;
    // The unit and the operator as the run panel holds them; false when the text is too long.
    bool SetSerialNo(const QString& text);
    bool SetOperator(const QString& text);

    // `fileName` empty: the settings file of the program.
    void ReadTestPara(const QString& fileName = QString());
    bool WriteTestPara(const QString& fileName = QString());

    // The settings add the bench's keys (operator, serial option, scheme name) to the table's.
    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    void LimitsChanged(double cvMax, double ccMax) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;
    void AddScriptCommands(ScriptRuns& runs) override;

    // How the scheme dialogs ask for a file; the file dialogs unless replaced.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // How Lock and Unlock ask for the password: twice to lock, once to unlock; none when the
    // user cancelled. The lock dialog unless replaced.
    using PasswordAsker = std::function<std::optional<QStringList>(bool locking)>;
    void setPasswordAsker(PasswordAsker asker) { m_askPassword = std::move(asker); }

private:
    int stepCount() const;
    int currentRow() const;
    void showRow(int row, int topRow) override;
    void showResult(int row, const QString& actual, const QString& verdict) override;
    void lockWindow(SupplyActivity::Token token) override;
    void setGauge(SupplyActivity::Token token, bool visible, double fraction) override;
    void showSetPoint(double volts, double amperes) override;
    void showRunning(bool running) override;
    void showVerdict(bool passed) override;
    // A modal message box.
    void tell(TestMessage message);
    // Why the window's Step or Run did not start.
    void tellRefusal(TestRefusal refusal);
    // The shared result store refused the run for a reason the user must put right (the run
    // waits on this computer meanwhile): a modal box with the problem in plain words.
    void tellStoreProblem(StoreProblem problem, const QString& detail);
    // The end of a step or run this window started: what it found (and what the shared store
    // refused), in boxes once the supply is free again.
    void tellLater(std::optional<TestMessage> message);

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
    // Retries of each step as the settings, the scheme or the spin box gave them; the grid has
    // no column for them.
    QVector<int> m_retries;
    // The spin box shows the retries of the grid's current row.
    void showStepRetries();
    void SpinBoxTestStepRetriesChange(int retries);
    // Puts a record of section TestPara on the page.
    void applyTestParaRecord(const TestParaRecord& r);
    // The lock's state on the controls: the grid read-only, the scheme controls disabled.
    void applyLockState();
    // Lock or Unlock, with the locked table's digest as its hint.
    void showLockButton(UiLanguage language);
    // Edits of the table and scheme refused while locked: true (and told) when locked.
    bool refusedWhileLocked();
    // A file's table not taken: told once the window is up.
    void tellAdmission(SchemeAdmission admission, const QString& path);
    void tellLock(LockRefusal refusal);
    void tellText(const QString& text);
    // The verdict screen or the box, as the bench's options say; the screen dismissed by Enter
    // or a scan starts the next unit.
    void showVerdictScreen(bool passed);
    void verdictScreenDismissed(const QString& scanned);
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
    // The step or run going on was started here, so its outcome is told in a box.
    bool m_startedHere = false;
    std::optional<TestMessage> m_outcome;
    std::optional<std::pair<StoreProblem, QString>> m_storeProblem;
    bool m_tellScheduled = false;
    // The verdict the banner shows; none while hidden.
    std::optional<bool> m_verdict;
    TestSchemeLock m_lock;
    PasswordAsker m_askPassword;
    TestVerdictScreen* m_screen = nullptr;
    // The grid's edit triggers when it is not locked.
    int m_editTriggers = 0;
    // A record being put on the page: the step total follows it even while locked.
    bool m_applying = false;
};

} // namespace qs
