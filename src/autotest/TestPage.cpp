/*
 * Runs the automatic test page: the step grid and batch controls of the set panel, the run panel,
 * and the sequencer that drives the supply through them. Button, grid and spin-box handlers edit
 * the grid and a per-step retries list, while the sequencer calls back showRow, showResult and
 * showVerdict as steps run. A TestSchemeLock gates every edit: handlers check it, and
 * applyLockState greys the scheme controls. Settings and scheme files are read through
 * ReadTestPara, which lets the lock restore or refuse a table. Messages about a run are only
 * queued while a run is going and shown once control returns to the event loop.
 */
#include "autotest/TestPage.h"

#include "autotest/QueryAutoTestForm.h"
#include "autotest/TestGrid.h"
#include "autotest/TestLockDialog.h"
#include "autotest/TestPara.h"
#include "autotest/TestRunPanel.h"
#include "autotest/TestSequencer.h"
#include "autotest/TestSetPanel.h"
#include "autotest/TestVerdict.h"
#include "autotest/TestVerdictScreen.h"
#include "link/InstrumentLink.h"
#include "panel/FrontPanelContext.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "plot/StripChart.h"
#include "results/ResultDatabase.h"
#include "settings/IniFile.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/ComboLists.h"
#include "widgets/NumericField.h"
#include "widgets/UpdatesFrozen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

namespace qs {

namespace {

// Appended to a chosen scheme file name that has no suffix at all.
const QString SchemeSuffix = QStringLiteral("Gng");

} // namespace

TestPage::TestPage(FrontPanelContext& context, QWidget* testSetPanel, QWidget* testRunPanel, QObject* parent)
    : QObject(parent), m_ctx(context), m_set(new TestSetPanel(testSetPanel)),
      m_run(new TestRunPanel(testRunPanel)) {
    setObjectName(QStringLiteral("TestPage"));
    // The sequencer is given the page as its view, so it moves the current row, writes results and
    // shows verdicts through this object's methods.
    m_sequencer = new TestSequencer(context.link, context.activity, context.results,
                                    context.settings.Separators, context.settings.ResultStore, this);
    m_sequencer->setView(this);
    m_sequencer->setPolling(&context.polling);
    // Only a step whose result could not be recorded leads to a message; passes and fails of
    // single steps show in the grid only.
    connect(m_sequencer, &TestSequencer::stepFinished, this, [this](bool, bool recorded) {
        if (!recorded)
            tellLater(TestMessage::SaveFailed);
    });
    connect(m_sequencer, &TestSequencer::runFinished, this,
            [this](bool passed, bool recorded, const QString&) {
                // A failure to record outranks the verdict: an unrecorded run reports SaveFailed
                // even when it passed.
                tellLater(!recorded ? TestMessage::SaveFailed
                          : passed  ? TestMessage::Passed
                                    : TestMessage::Failed);
            });
    connect(m_sequencer, &TestSequencer::storeProblem, this,
            [this](StoreProblem problem, const QString& detail) {
                // Store problems from runs not started on this page, such as a script's, are not
                // shown here.
                if (!m_startedHere)
                    return;
                m_storeProblem = {problem, detail};
                tellLater(std::nullopt);
            });
    m_chooseFile = DialogFileChooser(m_ctx.window);
    // The file chooser and password prompt are held as callables and called through these members
    // by the handlers.
    m_askPassword = [this](bool locking) {
        return AskTestLockPassword(m_ctx.window, locking, m_ctx.language());
    };
    // Saved so that an unlock restores the grid's own edit triggers rather than a fixed set.
    m_editTriggers = int(m_set->AdvStringGridTest->editTriggers());
    InitAutoTestGrd();
    // The total list holds 1..MaxTestSteps in order, so index i means i + 1 steps; the handler
    // then sizes the grid to the selection.
    FillNumbers(m_set->bsComboBoxTestStepTotal, 1, MaxTestSteps);
    bsComboBoxTestStepTotalChange();
    connectControls();
    connect(&context.activity, &SupplyActivity::changed, this, &TestPage::updateRunButtons);
    connect(&context.activity, &SupplyActivity::changed, this, &TestPage::followActivity);
    updateRunButtons();
    showStepRetries();
}

TestPage::~TestPage() = default;

// Both panels' containers, the set panel first.
QList<QWidget*> TestPage::LockableControls() const {
    return {m_set->parentWidget(), m_run->parentWidget()};
}

void TestPage::connectControls() {
    TestSetPanel& s = *m_set;
    TestGrid* grid = s.AdvStringGridTest;
    connect(s.bsComboBoxTestStepTotal, &QComboBox::currentIndexChanged, this,
            &TestPage::bsComboBoxTestStepTotalChange);
    connect(s.PopupMenuAdvStringGridTestAdd, &QAction::triggered, this,
            &TestPage::PopupMenuAdvStringGridTestAddClick);
    connect(s.PopupMenuAdvStringGridTestInsert, &QAction::triggered, this,
            &TestPage::PopupMenuAdvStringGridTestInsertClick);
    connect(s.PopupMenuAdvStringGridTestDelete, &QAction::triggered, this,
            &TestPage::PopupMenuAdvStringGridTestDeleteClick);
    connect(grid, &TestGrid::editingDone, this, &TestPage::AdvStringGridTestEditingDone);
    connect(grid, &TestGrid::mouseDown, this, &TestPage::AdvStringGridTestMouseDown);
    // Keyboard requests open the item choice and drop its list down at once; while locked they do
    // nothing.
    connect(grid, &TestGrid::itemChoiceRequested, this, [this](const QPoint& pos) {
        if (m_lock.isLocked())
            return;
        openItemChoice(pos);
        QComboBox* choice = m_set->bsComboBoxTestGrdEditStepType;
        choice->setFocus();
        choice->showPopup();
    });
    connect(s.bsComboBoxTestGrdEditStepType, &QComboBox::activated, this,
            &TestPage::bsComboBoxTestGrdEditStepTypeClick);
    connect(s.bsComboBoxTestStepType, &QComboBox::currentIndexChanged, this,
            &TestPage::bsComboBoxTestStepTypeChange);
    connect(s.ButtonTestBatchSet, &QPushButton::clicked, this, &TestPage::ButtonTestBatchSetClick);
    connect(s.ButtonTestBatchClear, &QPushButton::clicked, this, &TestPage::ButtonTestBatchClearClick);
    // An unticked column is not written by a batch set; its inputs grey out to show it.
    for (const auto& [box, inputs] : s.batchColumns()) {
        connect(box, &QCheckBox::toggled, this, [inputs = inputs](bool on) {
            for (QWidget* input : inputs)
                input->setEnabled(on);
        });
    }
    connect(grid, &QTableWidget::currentCellChanged, this, &TestPage::showStepRetries);
    connect(s.SpinBoxTestStepRetries, &QSpinBox::valueChanged, this, &TestPage::SpinBoxTestStepRetriesChange);
    connect(s.ButtonTestLock, &QPushButton::clicked, this, &TestPage::ButtonTestLockClick);

    TestRunPanel& r = *m_run;
    connect(r.ButtonTestStep, &QPushButton::clicked, this, &TestPage::StartStep);
    connect(r.ButtonTestRun, &QPushButton::clicked, this, &TestPage::StartRun);
    connect(r.ButtonTestStop, &QPushButton::clicked, m_sequencer, &TestSequencer::StopRun);
    connect(r.ButtonTestClearRealValue, &QPushButton::clicked, this,
            &TestPage::ButtonTestClearRealValueClick);
    connect(r.ButtonTestSaveTestTable, &QPushButton::clicked, this, &TestPage::ButtonTestSaveTestTableClick);
    connect(r.ButtonTestOpenTestTable, &QPushButton::clicked, this, &TestPage::ButtonTestOpenTestTableClick);
    connect(&r, &TestRunPanel::databaseNameLeft, this, &TestPage::EditTestDBNameExit);
    connect(r.ButtonTestReportManage, &QPushButton::clicked, this, &TestPage::ButtonTestReportManageClick);
    connect(r.EditTestSerialNo, &QLineEdit::returnPressed, this, &TestPage::EditTestSerialNoReturnPressed);
}

// Every run-panel button waits for an idle supply; Open and Save also wait for an unlocked scheme.
void TestPage::updateRunButtons() {
    const ActivityKind current = m_ctx.activity.Current();
    const bool idle = current == NoActivity;
    TestRunPanel& r = *m_run;
    for (QWidget* control :
         QList<QWidget*>{r.ButtonTestStep, r.ButtonTestRun, r.EditTestDBName, r.ButtonTestClearRealValue,
                         r.ButtonTestOpenTestTable, r.ButtonTestSaveTestTable, r.ButtonTestReportManage})
        control->setEnabled(idle);
    for (QWidget* control : QList<QWidget*>{r.ButtonTestOpenTestTable, r.ButtonTestSaveTestTable})
        control->setEnabled(idle && !m_lock.isLocked());
    // Stop is enabled only for a full run, not for a single step.
    r.ButtonTestStop->setEnabled(current == &TestRunActivity);
    // The records take the identity at the run's end: it must not change meanwhile. The serial
    // field stays read-only rather than disabled, so it keeps the focus for the next scan.
    r.EditTestSerialNo->setReadOnly(!idle);
    r.EditTestOperator->setEnabled(idle);
    r.CheckBoxTestSerialRequired->setEnabled(idle);
}

// Acts only on the edges: entering a step or run and leaving it, tracked through m_testing.
void TestPage::followActivity() {
    const ActivityKind current = m_ctx.activity.Current();
    const bool testing = current == &TestStepActivity || current == &TestRunActivity;
    // A new test clears the previous verdict from both the banner and the full-screen view.
    if (testing && !m_testing) {
        m_verdict.reset();
        m_run->hideVerdict();
        if (m_screen)
            m_screen->hide();
    } else if (!testing && m_testing) {
        // A run stopped or over: whoever starts the next one is told its outcome.
        m_startedHere = false;
        if (m_screen && m_screen->isVisible())
            m_screen->setFocus(Qt::OtherFocusReason);
        else
            focusSerialNo();
    }
    m_testing = testing;
}

void TestPage::focusSerialNo() {
    QLineEdit* serial = m_run->EditTestSerialNo;
    serial->setFocus(Qt::OtherFocusReason);
    serial->selectAll();
}

// An empty scan means the screen was dismissed without scanning.
void TestPage::verdictScreenDismissed(const QString& scanned) {
    if (!scanned.isEmpty()) {
        // The scan is the next unit's serial: as if it had gone into the serial field.
        if (!SetSerialNo(scanned)) {
            focusSerialNo();
            return;
        }
        m_run->EditTestSerialNo->setFocus(Qt::OtherFocusReason);
        // Starts the next run, but only if the supply is idle.
        EditTestSerialNoReturnPressed();
        return;
    }
    // Without a required serial, the same serial stays and the next run starts at once.
    if (m_run->CheckBoxTestSerialRequired->isChecked()) {
        // The next unit needs its own serial: the field waits for its scan.
        m_run->EditTestSerialNo->clear();
        focusSerialNo();
        return;
    }
    m_run->EditTestSerialNo->setFocus(Qt::OtherFocusReason);
    EditTestSerialNoReturnPressed();
}

void TestPage::EditTestSerialNoReturnPressed() {
    if (m_ctx.activity.IsIdle())
        StartRun();
}

void TestPage::StartStep() {
    m_startedHere = true;
    // The flag is set before the call so that messages raised while the step runs are queued for
    // this page.
    const TestRefusal refusal = m_sequencer->StartStep(table(), currentRow(), runIdentity(), databaseName());
    // The step is over, whatever it found.
    m_startedHere = false;
    tellRefusal(refusal);
}

void TestPage::StartRun() {
    m_startedHere = true;
    const TestRefusal refusal = m_sequencer->StartRun(table(), runIdentity(), databaseName());
    // A refused run sends no outcome, so the flag drops at once; an accepted run keeps it until
    // followActivity sees the run end.
    if (refusal != TestRefusal::None)
        m_startedHere = false;
    tellRefusal(refusal);
}

void TestPage::tellRefusal(TestRefusal refusal) {
    // Busy: the buttons say so already; not connected: the link has told why.
    if (refusal != TestRefusal::SerialMissing)
        return;
    tell(TestMessage::SerialMissing);
    focusSerialNo();
}

// An empty message only schedules the call, which is how a store problem alone gets shown.
void TestPage::tellLater(std::optional<TestMessage> message) {
    if (!m_startedHere)
        return;
    // A scanner bench reads the verdict from the screen: no box to close between two units.
    if ((message == TestMessage::Passed || message == TestMessage::Failed) &&
        !m_set->CheckBoxTestVerdictBox->isChecked())
        message.reset();
    // A later outcome replaces an earlier queued one, so one call shows at most one outcome box.
    if (message)
        m_outcome = message;
    // Any number of calls before the queued call runs share it.
    if (m_tellScheduled)
        return;
    m_tellScheduled = true;
    // Once the supply is free: the boxes wait, and nothing may hold the run meanwhile. The
    // outcome first, then what the shared store refused.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tellScheduled = false;
            const std::optional<TestMessage> outcome = std::exchange(m_outcome, std::nullopt);
            const std::optional<std::pair<StoreProblem, QString>> problem =
                std::exchange(m_storeProblem, std::nullopt);
            if (outcome)
                tell(*outcome);
            if (problem)
                tellStoreProblem(problem->first, problem->second);
        },
        Qt::QueuedConnection);
}

// Step rows start at 1 in the grid; each row's texts, the stop option and the retries list form
// the table the sequencer runs.
TestTable TestPage::table() const {
    const TestGrid* grid = m_set->AdvStringGridTest;
    QVector<QStringList> rows;
    for (int row = 1; row <= grid->stepCount(); ++row)
        rows << grid->rowTexts(row);
    TestTable table = TestTable::FromCells(rows, m_ctx.settings.Separators);
    table.setStopAtFirstFail(m_set->CheckBoxTestStopAtFirstFail->isChecked());
    table.setRetries(m_retries);
    return table;
}

// The length is checked before trimming, so padding spaces can push a scan over the limit.
bool TestPage::SetSerialNo(const QString& text) {
    if (text.size() > m_run->EditTestSerialNo->maxLength())
        return false;
    m_run->EditTestSerialNo->setText(text.trimmed());
    return true;
}

bool TestPage::SetOperator(const QString& text) {
    if (text.size() > m_run->EditTestOperator->maxLength())
        return false;
    m_run->EditTestOperator->setText(text.trimmed());
    return true;
}

// One step, with its columns 1..8 emptied.
void TestPage::InitAutoTestGrd() {
    TestGrid* grid = m_set->AdvStringGridTest;
    grid->setStepCount(1);
    grid->clearRow(1);
}

void TestPage::bsComboBoxTestStepTotalChange() {
    // A change of the total while locked is undone with signals blocked, so the handler does not
    // run again; m_applying lets a restored locked scheme set its own total.
    if (m_lock.isLocked() && !m_applying) {
        const QSignalBlocker blocker(m_set->bsComboBoxTestStepTotal);
        m_set->bsComboBoxTestStepTotal->setCurrentIndex(stepCount() - 1);
        return;
    }
    const UpdatesFrozen frozen(m_set);
    // The text is parsed, not the index, and clamped, so an unreadable entry still yields
    // 1..MaxTestSteps steps.
    const int steps = qBound(
        1, int(ParseDisplayNumber(m_set->bsComboBoxTestStepTotal->currentText(), m_ctx.settings.Separators)),
        MaxTestSteps);
    m_set->AdvStringGridTest->setStepCount(steps);
    // The batch range lists follow the new total and reset to cover every step.
    FillNumbers(m_set->bsComboBoxTestStepFrom, 1, steps);
    FillNumbers(m_set->bsComboBoxTestStepTo, 1, steps);
    m_set->bsComboBoxTestStepFrom->setCurrentIndex(0);
    m_set->bsComboBoxTestStepTo->setCurrentIndex(steps - 1);
    // New steps get 0 retries; dropped steps take theirs with them.
    m_retries.resize(steps);
    showStepRetries();
}

// Index steps - 1 matches the 1..MaxTestSteps list; the change handler then resizes the grid and
// the retries.
void TestPage::selectStepTotal(int steps) {
    m_set->bsComboBoxTestStepTotal->setCurrentIndex(steps - 1);
}

void TestPage::PopupMenuAdvStringGridTestAddClick() {
    if (refusedWhileLocked())
        return;
    const int steps = stepCount();
    if (steps >= MaxTestSteps)
        return;
    // The new step is an empty row at the end of the table.
    selectStepTotal(steps + 1);
}

void TestPage::PopupMenuAdvStringGridTestInsertClick() {
    if (refusedWhileLocked())
        return;
    const int steps = stepCount();
    if (steps >= MaxTestSteps)
        return;
    // Read before the resize, which resets the batch range but not the current cell.
    const int row = currentRow();
    selectStepTotal(steps + 1);
    TestGrid* grid = m_set->AdvStringGridTest;
    // The grid is already one row longer, so nothing is lost. With 3 steps and step 2 current:
    // rows 2..3 move to 3..4 and row 2 is cleared.
    grid->shiftDownFrom(row);
    grid->clearRow(row);
    // The retries move with their steps.
    m_retries.insert(row - 1, 0);
    m_retries.resize(stepCount());
    showStepRetries();
}

void TestPage::PopupMenuAdvStringGridTestDeleteClick() {
    if (refusedWhileLocked())
        return;
    TestGrid* grid = m_set->AdvStringGridTest;
    const int steps = stepCount();
    // The table keeps at least one step, so deleting the only one just empties it and resets its
    // retries.
    if (steps <= 1) {
        grid->clearRow(1);
        m_retries = {0};
        showStepRetries();
        return;
    }
    const int row = currentRow();
    // The rows below move up before the total shrinks, so the shrink drops only the last row,
    // which is left empty.
    grid->shiftUpOnto(row);
    if (row - 1 < m_retries.size())
        m_retries.remove(row - 1);
    selectStepTotal(steps - 1);
}

void TestPage::AdvStringGridTestEditingDone(int row, int column) {
    TestGrid* grid = m_set->AdvStringGridTest;
    // The cell is rewritten in the form EditedTestCellText gives for its column and the bench's
    // separators.
    grid->setCellText(row, column,
                      EditedTestCellText(column, grid->cellText(row, column), m_ctx.settings.Separators));
}

void TestPage::openItemChoice(const QPoint& pos) {
    TestGrid* grid = m_set->AdvStringGridTest;
    QComboBox* choice = m_set->bsComboBoxTestGrdEditStepType;
    const int row = currentRow();
    {
        // Blocked so that syncing the list to the cell's item triggers none of the list's
        // handlers.
        const QSignalBlocker blocker(choice);
        choice->setCurrentIndex(static_cast<int>(MeasuredItemOf(grid->cellText(row, TestColItem))));
    }
    // The cell takes the list's text, so any text the list does not offer becomes the item
    // MeasuredItemOf mapped it to.
    grid->setCellText(row, TestColItem, choice->currentText());
    // Kept inside the panel so that a click near its edge still shows the whole drop-down.
    QPoint at = grid->geometry().topLeft() + pos;
    // For example a panel 800 wide and a list 120 wide put a click at x 750 at 680.
    at.setX(qMin(at.x(), m_set->width() - choice->width()));
    at.setY(qMin(at.y(), m_set->height() - choice->height()));
    choice->move(at);
    choice->show();
    choice->raise();
}

void TestPage::AdvStringGridTestMouseDown(Qt::MouseButton button, const QPoint& pos) {
    TestGrid* grid = m_set->AdvStringGridTest;
    // Only a left click on the item column of a real row opens the choice; every other click hides
    // it.
    if (button == Qt::LeftButton && grid->currentColumn() == TestColItem && grid->currentRow() >= 0 &&
        !m_lock.isLocked())
        openItemChoice(pos);
    else
        m_set->bsComboBoxTestGrdEditStepType->hide();
}

void TestPage::bsComboBoxTestGrdEditStepTypeClick() {
    QComboBox* choice = m_set->bsComboBoxTestGrdEditStepType;
    // The list hides even when the change is refused.
    choice->hide();
    if (refusedWhileLocked())
        return;
    TestGrid* grid = m_set->AdvStringGridTest;
    grid->setCellText(currentRow(), TestColItem, choice->currentText());
    grid->setFocus();
}

void TestPage::bsComboBoxTestStepTypeChange() {
    // The unit of the chosen item goes to every measurement window input.
    const QString unit = MeasuredItemUnit(m_set->bsComboBoxTestStepType->currentText());
    for (NumericField* field : m_set->windowInputs())
        field->setUnit(unit);
    applyLimits();
}

void TestPage::LimitsChanged(double, double) {
    applyLimits();
}

// Set voltages and currents are capped at the supply's maxima; the window inputs follow the chosen
// item.
void TestPage::applyLimits() {
    const SystemParaRecord& para = m_ctx.settings.Para;
    TestSetPanel& s = *m_set;
    for (NumericField* f : {s.iAnalogTestSetVFrom, s.iAnalogTestSetVTo})
        f->setMaximum(para.CV_MAX);
    for (NumericField* f : {s.iAnalogTestSetCFrom, s.iAnalogTestSetCTo})
        f->setMaximum(para.CC_MAX);
    double windowMax = para.CV_MAX;
    switch (MeasuredItemOf(s.bsComboBoxTestStepType->currentText())) {
    case MeasuredItem::Current:
        windowMax = para.CC_MAX;
        break;
    case MeasuredItem::Power:
        // Power is capped at the product of the maxima, for example 60 V by 5 A giving 300.
        windowMax = para.CV_MAX * para.CC_MAX;
        break;
    default:
        break;
    }
    for (NumericField* f : s.windowInputs())
        f->setMaximum(windowMax);
}

// toInt gives 0 for empty or non-numeric text, so empty range lists refuse the batch; the order of
// from and to is not checked here.
bool TestPage::batchRange(int* from, int* to) const {
    *from = m_set->bsComboBoxTestStepFrom->currentText().toInt();
    *to = m_set->bsComboBoxTestStepTo->currentText().toInt();
    return *from >= 1 && *to >= 1;
}

void TestPage::ButtonTestBatchSetClick() {
    if (refusedWhileLocked())
        return;
    int from = 0, to = 0;
    if (!batchRange(&from, &to))
        return;
    const TestSetPanel& s = *m_set;
    TestBatchInput input;
    input.setVoltage = s.CheckRadioBoxTestSetV->isChecked();
    input.setCurrent = s.CheckRadioBoxTestSetC->isChecked();
    input.setItem = s.CheckRadioBoxTestType->isChecked();
    input.setMax = s.CheckRadioBoxTestMAX->isChecked();
    input.setMin = s.CheckRadioBoxTestMIN->isChecked();
    input.setDelay = s.CheckRadioBoxTestDelay->isChecked();
    input.voltsFrom = s.iAnalogTestSetVFrom->value();
    input.voltsTo = s.iAnalogTestSetVTo->value();
    input.ampsFrom = s.iAnalogTestSetCFrom->value();
    input.ampsTo = s.iAnalogTestSetCTo->value();
    input.maxFrom = s.iAnalogTestMAXFrom->value();
    input.maxTo = s.iAnalogTestMAXTo->value();
    input.minFrom = s.iAnalogTestMINFrom->value();
    input.minTo = s.iAnalogTestMINTo->value();
    input.seconds = s.iAnalogTestDelay->value();
    input.item = s.bsComboBoxTestStepType->currentText();
    TestGrid* grid = s.AdvStringGridTest;
    // Scrolled to the first step of the range before its cells change.
    grid->setTopStep(from);
    // Only ticked columns are written; the cells and their texts come from TestBatchSetCells.
    for (const CellUpdate& cell :
         TestBatchSetCells(from, to, input, m_ctx.settings.Separators.SystemDecimalSeparator))
        grid->setCellText(cell.row, cell.column, cell.text);
}

void TestPage::ButtonTestBatchClearClick() {
    if (refusedWhileLocked())
        return;
    int from = 0, to = 0;
    if (!batchRange(&from, &to))
        return;
    TestGrid* grid = m_set->AdvStringGridTest;
    grid->setTopStep(from);
    for (const CellUpdate& cell : TestBatchClearCells(from, to))
        grid->setCellText(cell.row, cell.column, cell.text);
}

// Clears only measured values and verdicts, which are not part of the scheme, so the lock does not
// stop it.
void TestPage::ButtonTestClearRealValueClick() {
    TestGrid* grid = m_set->AdvStringGridTest;
    for (int row = 1; row <= stepCount(); ++row) {
        grid->setCellText(row, TestColActual, QString());
        grid->setCellText(row, TestColPass, QString());
    }
}

void TestPage::ButtonTestReportManageClick() {
    if (!m_ctx.activity.IsIdle())
        return;
    const UiLanguage language = m_ctx.language();
    // The query form reads results from the configured store and folder and runs modally until
    // closed.
    QueryAutoTestForm form(m_ctx.window,
                           MakeResultSource(m_ctx.settings.ResultStore, m_ctx.settings.DataFolder),
                           m_ctx.link.comm(), language);
    form.setWindowTitle(QueryWindowCaption().in(language));
    form.exec();
}

void TestPage::EditTestDBNameExit() {
    QLineEdit* name = m_run->EditTestDBName;
    // Rewritten only when trimming changed it, so an unchanged name triggers no text change.
    const QString trimmed = TrimTestDBName(name->text());
    if (trimmed != name->text())
        name->setText(trimmed);
}

// An empty name means the bench's own configuration file.
QString TestPage::settingsPath(const QString& fileName) const {
    return fileName.isEmpty() ? m_ctx.settings.ConfigFilePath : fileName;
}

void TestPage::ReadSettings(const QString& fileName) {
    ReadTestPara(fileName);
    // The bench fields come from the same file the scheme was read from.
    const TestBenchRecord bench = ReadTestBenchRecord(IniFile(settingsPath(fileName)));
    m_run->EditTestOperator->setText(bench.Operator);
    m_run->CheckBoxTestSerialRequired->setChecked(bench.SerialRequired);
    m_set->CheckBoxTestVerdictScreen->setChecked(bench.VerdictScreen);
    m_set->CheckBoxTestVerdictBox->setChecked(bench.VerdictBox);
    m_schemeName = bench.SchemeName;
}

// Writes the scheme, the lock and the bench fields into one file and reports whether saving
// worked.
bool TestPage::WriteSettings(const QString& fileName) {
    TestBenchRecord bench;
    bench.Operator = m_run->EditTestOperator->text().trimmed();
    bench.SerialRequired = m_run->CheckBoxTestSerialRequired->isChecked();
    bench.SchemeName = m_schemeName;
    bench.VerdictScreen = m_set->CheckBoxTestVerdictScreen->isChecked();
    bench.VerdictBox = m_set->CheckBoxTestVerdictBox->isChecked();
    IniFile ini(settingsPath(fileName));
    WriteTestParaRecord(ini, testParaRecord(), m_ctx.settings.Separators.SystemDecimalSeparator);
    WriteTestLockRecord(ini, m_lock.record());
    WriteTestBenchRecord(ini, bench);
    return ini.save();
}

void TestPage::ReadTestPara(const QString& fileName) {
    const DecimalSeparators& separators = m_ctx.settings.Separators;
    // The kept copy is always looked for beside the configuration file, even when another file is
    // being read.
    m_lock.setSettingsPath(m_ctx.settings.ConfigFilePath);
    // A lock kept beside the settings holds whatever the file says, its table with it.
    const bool wasLocked = m_lock.isLocked();
    const std::optional<TestParaRecord> kept = m_lock.Restore(separators);
    // Only a lock newly taken up from the kept copy brings its table; a bench already locked
    // already shows it.
    if (!wasLocked && kept)
        applyTestParaRecord(*kept);
    const QString path = settingsPath(fileName);
    const IniFile ini(path);
    const TestParaRecord r = ReadTestParaRecord(ini, separators);
    // Admit may lock the bench with the file's own lock even when the file's table is refused.
    const SchemeAdmission admission = m_lock.Admit(ini, r, separators);
    if (admission == SchemeAdmission::Taken)
        applyTestParaRecord(r);
    else
        tellAdmission(admission, path);
    // Run in every case, since restore or admission may have locked the bench.
    applyLockState();
}

void TestPage::applyTestParaRecord(const TestParaRecord& r) {
    // Restored at the end, so a nested apply leaves the outer one's state.
    const bool wasApplying = std::exchange(m_applying, true);
    TestSetPanel& s = *m_set;
    const UpdatesFrozen frozen(&s);
    // A changed total resizes the table through its change handler.
    SelectIfPresent(s.bsComboBoxTestStepTotal, r.TestStepTotalIndex);
    // The range and other lists pick an index only when it exists, after the total has sized the
    // lists.
    SelectIfPresent(s.bsComboBoxTestStepFrom, r.batch.EditStepFromIndex);
    SelectIfPresent(s.bsComboBoxTestStepTo, r.batch.EditStepToIndex);
    s.CheckRadioBoxTestSetV->setChecked(r.batch.CheckSetV);
    s.iAnalogTestSetVFrom->setValue(r.batch.SetVFrom);
    s.iAnalogTestSetVTo->setValue(r.batch.SetVTo);
    s.CheckRadioBoxTestSetC->setChecked(r.batch.CheckSetC);
    s.iAnalogTestSetCFrom->setValue(r.batch.SetCFrom);
    s.iAnalogTestSetCTo->setValue(r.batch.SetCTo);
    // The item first: it sets the limit the maximum and minimum are then kept within.
    s.CheckRadioBoxTestType->setChecked(r.CheckTestType);
    SelectIfPresent(s.bsComboBoxTestStepType, r.TestTypeIndex);
    s.CheckRadioBoxTestMAX->setChecked(r.CheckMAX);
    s.iAnalogTestMAXFrom->setValue(r.MAXFrom);
    s.iAnalogTestMAXTo->setValue(r.MAXTo);
    s.CheckRadioBoxTestMIN->setChecked(r.CheckMIN);
    s.iAnalogTestMINFrom->setValue(r.MINFrom);
    s.iAnalogTestMINTo->setValue(r.MINTo);
    s.CheckRadioBoxTestDelay->setChecked(r.batch.CheckDelay);
    s.iAnalogTestDelay->setValue(r.batch.DelayTime);
    m_run->EditTestDBName->setText(r.TestDBName);
    s.CheckBoxTestStopAtFirstFail->setChecked(r.StopAtFirstFail);
    m_retries = r.retries;
    TestGrid* grid = s.AdvStringGridTest;
    // Only rows the grid now has are filled; extra rows in the record are ignored.
    for (int row = 1; row <= qMin(int(r.rows.size()), grid->stepCount()); ++row) {
        // The six scheme columns of each step, in the order TestParaColumns gives.
        for (int i = 0; i < 6; ++i)
            grid->setCellText(row, TestParaColumns[i], r.rows[row - 1][i]);
    }
    // Retries from the record are fitted to the grid: missing steps get 0, extra entries go.
    m_retries.resize(grid->stepCount());
    showStepRetries();
    m_applying = wasApplying;
}

TestParaRecord TestPage::testParaRecord() const {
    const TestSetPanel& s = *m_set;
    TestParaRecord r;
    r.TestStepTotalIndex = s.bsComboBoxTestStepTotal->currentIndex();
    r.batch.EditStepFromIndex = s.bsComboBoxTestStepFrom->currentIndex();
    r.batch.EditStepToIndex = s.bsComboBoxTestStepTo->currentIndex();
    r.batch.CheckSetV = s.CheckRadioBoxTestSetV->isChecked();
    r.batch.SetVFrom = s.iAnalogTestSetVFrom->value();
    r.batch.SetVTo = s.iAnalogTestSetVTo->value();
    r.batch.CheckSetC = s.CheckRadioBoxTestSetC->isChecked();
    r.batch.SetCFrom = s.iAnalogTestSetCFrom->value();
    r.batch.SetCTo = s.iAnalogTestSetCTo->value();
    r.batch.CheckDelay = s.CheckRadioBoxTestDelay->isChecked();
    r.batch.DelayTime = s.iAnalogTestDelay->value();
    r.CheckTestType = s.CheckRadioBoxTestType->isChecked();
    r.TestTypeIndex = s.bsComboBoxTestStepType->currentIndex();
    r.CheckMAX = s.CheckRadioBoxTestMAX->isChecked();
    r.MAXFrom = s.iAnalogTestMAXFrom->value();
    r.MAXTo = s.iAnalogTestMAXTo->value();
    r.CheckMIN = s.CheckRadioBoxTestMIN->isChecked();
    r.MINFrom = s.iAnalogTestMINFrom->value();
    r.MINTo = s.iAnalogTestMINTo->value();
    r.TestDBName = m_run->EditTestDBName->text();
    r.StopAtFirstFail = s.CheckBoxTestStopAtFirstFail->isChecked();
    r.retries = m_retries;
    // Sized to the grid so a short list still writes a count for every step.
    r.retries.resize(s.AdvStringGridTest->stepCount());
    const TestGrid* grid = s.AdvStringGridTest;
    r.rows.resize(grid->stepCount());
    for (int row = 1; row <= grid->stepCount(); ++row) {
        for (int i = 0; i < 6; ++i)
            r.rows[row - 1][i] = grid->cellText(row, TestParaColumns[i]);
    }
    return r;
}

// Writes the scheme and lock only, leaving the bench fields in the file as they are.
bool TestPage::WriteTestPara(const QString& fileName) {
    IniFile ini(settingsPath(fileName));
    WriteTestParaRecord(ini, testParaRecord(), m_ctx.settings.Separators.SystemDecimalSeparator);
    WriteTestLockRecord(ini, m_lock.record());
    return ini.save();
}

void TestPage::ButtonTestSaveTestTableClick() {
    if (refusedWhileLocked())
        return;
    const UiLanguage language = m_ctx.language();
    QString path =
        m_chooseFile(true, SaveSchemeTitle().in(language), m_ctx.settings.DataFolder, SchemeFileFilter());
    if (path.isEmpty())
        return;
    // Only a name with no suffix gets one, so "bench1" is saved as "bench1.Gng".
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + SchemeSuffix;
    if (!WriteTestPara(path))
        tell(TestMessage::SaveFailed);
    else
        m_schemeName = QFileInfo(path).fileName();
}

void TestPage::ButtonTestOpenTestTableClick() {
    if (!m_ctx.activity.IsIdle() || refusedWhileLocked())
        return;
    const QString path = m_chooseFile(false, OpenSchemeTitle().in(m_ctx.language()),
                                      m_ctx.settings.DataFolder, SchemeFileFilter());
    // The dialog let other handlers run: the window may be closing, or a script may have started
    // a run on this very table.
    if (path.isEmpty() || m_ctx.link.comm().StopWaiting())
        return;
    // A run started while the dialog was open: the file is not read under it.
    if (!m_ctx.activity.IsIdle()) {
        // Told on the screen even under a script's run: the user who chose the file is there.
        const UiLanguage language = m_ctx.language();
        QMessageBox::warning(
            m_ctx.window, BoxTitle(),
            SchemeNotOpenedText(language).arg(ActivityUnderWayText(m_ctx.activity.Current(), language),
                                              QDir::toNativeSeparators(path)),
            QMessageBox::Ok);
        return;
    }
    // The dialog may have outlasted an unlock or lock by a script.
    if (refusedWhileLocked())
        return;
    ReadTestPara(path);
    m_schemeName = QFileInfo(path).fileName();
}

// Refuses while locked, while the supply is busy, or when the path is not a file with a TestPara
// section; the reason, in English, goes to why when it is given.
bool TestPage::OpenScheme(const QString& path, QString* why) {
    QString reason;
    if (m_lock.isLocked())
        reason = QStringLiteral("the test scheme is locked");
    else if (!m_ctx.activity.IsIdle())
        reason = ActivityUnderWayText(m_ctx.activity.Current(), EnglishLanguage);
    else if (!QFileInfo(path).isFile() || !IniFile(path).hasSection(QStringLiteral("TestPara")))
        reason = QStringLiteral("%1 is not a test scheme").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return false;
    }
    ReadTestPara(path);
    m_schemeName = QFileInfo(path).fileName();
    return true;
}

// The lock.

LockRefusal TestPage::LockScheme(const QString& password, const QString& repeated) {
    // The record locked is taken from the page as it stands now.
    const LockRefusal refusal = m_lock.Lock(password, repeated, testParaRecord(), m_ctx.settings.Separators);
    if (refusal == LockRefusal::None) {
        // The settings carry the lock at once: a program killed now comes back locked.
        WriteTestPara();
        applyLockState();
    }
    return refusal;
}

LockRefusal TestPage::UnlockScheme(const QString& password) {
    const LockRefusal refusal = m_lock.Unlock(password);
    if (refusal == LockRefusal::None) {
        // With the lock cleared, the settings' lock keys are written empty.
        WriteTestPara();
        applyLockState();
    }
    return refusal;
}

void TestPage::ButtonTestLockClick() {
    if (!m_ctx.activity.IsIdle())
        return;
    // The prompt is for locking when the bench is unlocked, and for unlocking otherwise.
    const bool locking = !m_lock.isLocked();
    const std::optional<QStringList> entries = m_askPassword(locking);
    // The dialog let other handlers run: the window may be closing, a script may have locked.
    if (!entries || m_ctx.link.comm().StopWaiting() || locking == m_lock.isLocked())
        return;
    const LockRefusal refusal =
        locking ? LockScheme(entries->value(0), entries->value(1)) : UnlockScheme(entries->value(0));
    tellLock(refusal);
}

void TestPage::applyLockState() {
    const bool locked = m_lock.isLocked();
    TestSetPanel& s = *m_set;
    // The scheme controls and grid menu go with the lock; the run controls follow through
    // updateRunButtons.
    for (QWidget* control : s.schemeControls())
        control->setEnabled(!locked);
    if (locked) {
        s.bsComboBoxTestGrdEditStepType->hide();
    } else {
        // Unticked batch columns keep their inputs greyed.
        for (const auto& [box, inputs] : s.batchColumns()) {
            for (QWidget* input : inputs)
                input->setEnabled(box->isChecked());
        }
    }
    // Locked, no cell can be edited; unlocked, the triggers saved at construction come back.
    s.AdvStringGridTest->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                                : QAbstractItemView::EditTriggers(m_editTriggers));
    for (QAction* action : s.PopupMenuAdvStringGridTest->actions())
        action->setEnabled(!locked);
    showLockButton(m_ctx.language());
    updateRunButtons();
}

void TestPage::showLockButton(UiLanguage language) {
    const bool locked = m_lock.isLocked();
    QPushButton* button = m_set->ButtonTestLock;
    // The tool tip names the locked table's digest, and is empty when unlocked or no digest was
    // recorded.
    button->setText(TestLockButtonText(locked).in(language));
    // Which records came from the locked table: the digest they name.
    button->setToolTip(locked && !m_lock.record().TableDigest.isEmpty()
                           ? LockedTableHint().in(language).arg(m_lock.record().TableDigest)
                           : QString());
}

// Returns whether the caller must stop, and tells the user why when it must.
bool TestPage::refusedWhileLocked() {
    if (!m_lock.isLocked())
        return false;
    tellText(SchemeLockedText(m_ctx.language()));
    return true;
}

void TestPage::tellText(const QString& text) {
    QMessageBox::warning(m_ctx.window, BoxTitle(), text, QMessageBox::Ok);
}

void TestPage::tellLock(LockRefusal refusal) {
    if (refusal != LockRefusal::None)
        tellText(
            LockRefusalText(refusal, QDir::toNativeSeparators(m_lock.keptSchemePath()), m_ctx.language()));
}

void TestPage::tellAdmission(SchemeAdmission admission, const QString& path) {
    const QString text = SchemeAdmissionText(admission, m_ctx.language()).arg(QDir::toNativeSeparators(path));
    // Read while the window is being built, too: told once it is up.
    QTimer::singleShot(0, this, [this, text] { tellText(text); });
}

void TestPage::showStepRetries() {
    QSpinBox* spin = m_set->SpinBoxTestStepRetries;
    const QSignalBlocker blocker(spin);
    // Steps beyond the retries list show 0; signals are blocked so showing the value is not taken
    // as an edit.
    spin->setValue(m_retries.value(currentRow() - 1));
}

void TestPage::SpinBoxTestStepRetriesChange(int retries) {
    // A refused change puts the spin box back to the stored value.
    if (refusedWhileLocked()) {
        showStepRetries();
        return;
    }
    const int row = currentRow();
    if (m_retries.size() < stepCount())
        m_retries.resize(stepCount());
    // Clamped to 0..MaxTestRetries, with step numbers from 1 mapping to list index row - 1.
    m_retries[row - 1] = qBound(0, retries, MaxTestRetries);
}

NamedTexts TestPage::Captions() const {
    return TestPageCaptions();
}

NamedTexts TestPage::AccessibleNames() const {
    return TestPageAccessibleNames();
}

void TestPage::ChangeLanguage(UiLanguage language) {
    TestGrid* grid = m_set->AdvStringGridTest;
    QStringList headers;
    // One header per column in the chosen language, with design widths to match.
    for (int column = 0; column < TestColumnCount; ++column)
        headers.append(TestGridHeader(column).in(language));
    grid->setHorizontalHeaderLabels(headers);
    grid->setDesignWidths(TestGridWidths(language));
    m_set->PopupMenuAdvStringGridTestAdd->setText(TestAddRowText().in(language));
    for (QComboBox* choice : {m_set->bsComboBoxTestGrdEditStepType, m_set->bsComboBoxTestStepType}) {
        for (int index = 0; index < choice->count(); ++index)
            choice->setItemData(index, MeasuredItemHint(index).in(language), Qt::ToolTipRole);
    }
    m_set->PopupMenuAdvStringGridTestInsert->setText(TestInsertRowText().in(language));
    m_set->PopupMenuAdvStringGridTestDelete->setText(TestDeleteRowText().in(language));
    showVerdictText(language);
    showLockButton(language);
    // A verdict screen that is up is redrawn in the new language with the same verdict and failed
    // steps.
    if (m_screen && m_screen->isVisible() && m_verdict) {
        m_screen->showVerdict(
            *m_verdict, VerdictWord(*m_verdict).in(language),
            FailedStepLines(m_sequencer->table(), m_ctx.settings.Separators.SystemDecimalSeparator, language),
            VerdictScreenHint().in(language), VerdictAccessibleName(*m_verdict, language));
    }
    // The captions just changed (the main window set them); their room follows.
    m_set->relayout();
    m_run->relayout();
}

// What the sequencer shows through the page.

int TestPage::stepCount() const {
    return m_set->AdvStringGridTest->stepCount();
}

int TestPage::currentRow() const {
    // The grid's current step clamped to 1..stepCount, so no current cell reads as step 1.
    return qBound(1, m_set->AdvStringGridTest->currentStep(), stepCount());
}

void TestPage::showRow(int row, int topRow) {
    TestGrid* grid = m_set->AdvStringGridTest;
    // The current step moves first, then the view scrolls to put topRow first.
    grid->setCurrentStep(row);
    grid->setTopStep(topRow);
    // Making a row current scrolls to its current cell; the results stay in sight.
    grid->showColumns(TestColActual, TestColPass);
}

void TestPage::showResult(int row, const QString& actual, const QString& verdict) {
    TestGrid* grid = m_set->AdvStringGridTest;
    grid->setCellText(row, TestColActual, actual);
    grid->setCellText(row, TestColPass, verdict);
    // A narrow table scrolls to the row and sideways to the value and verdict just written,
    // both whole: a value cut at the fixed column reads as another number.
    if (QTableWidgetItem* cell = grid->item(row - 1, TestColPass))
        grid->scrollToItem(cell, QAbstractItemView::EnsureVisible);
    grid->showColumns(TestColActual, TestColPass);
}

QString TestPage::databaseName() const {
    return TrimTestDBName(m_run->EditTestDBName->text());
}

// Locks the window for the activity's token, leaving the run panel and the power plot out.
void TestPage::lockWindow(SupplyActivity::Token token) {
    // The run panel (for Stop) and the plot stay usable.
    m_ctx.lock.Lock(token, {m_run->parentWidget(), m_ctx.quickSet.controls().iPlotPower});
}

// Progress for the running activity goes to the window lock's gauge, under the same token.
void TestPage::setGauge(SupplyActivity::Token token, bool visible, double fraction) {
    m_ctx.lock.SetGaugeProgressPara(token, visible, fraction);
}

void TestPage::showSetPoint(double volts, double amperes) {
    m_ctx.quickSet.SetInphaseVoltageCurrent(volts, amperes);
}

void TestPage::showRunning(bool running) {
    m_run->showRunning(running);
}

void TestPage::tellStoreProblem(StoreProblem problem, const QString& detail) {
    const UiLanguage language = m_ctx.language();
    // Added under every store problem message.
    const QString waiting =
        BilingualText{"测试结果暂存在本机，服务器可以接收时会自动上传。",
                      "The results wait on this computer and are sent when the server takes them."}
            .in(language);
    QMessageBox::warning(m_ctx.window, BoxTitle(),
                         StoreProblemText(problem, detail, language) + QLatin1Char('\n') + waiting,
                         QMessageBox::Ok);
}

RunIdentity TestPage::runIdentity() const {
    // Serial and operator trimmed, with the scheme name last opened or saved and whether a serial
    // is required.
    return RunIdentity{m_run->EditTestSerialNo->text().trimmed(), m_run->EditTestOperator->text().trimmed(),
                       m_schemeName, m_run->CheckBoxTestSerialRequired->isChecked()};
}

void TestPage::showVerdict(bool passed) {
    // Kept so that a language change can redraw the banner and the screen.
    m_verdict = passed;
    showVerdictText(m_ctx.language());
    if (m_set->CheckBoxTestVerdictScreen->isChecked())
        showVerdictScreen(passed);
}

void TestPage::showVerdictScreen(bool passed) {
    // Made once, on first use, and reused for later verdicts.
    if (!m_screen) {
        m_screen = new TestVerdictScreen(m_ctx.window);
        connect(m_screen, &TestVerdictScreen::dismissed, this, &TestPage::verdictScreenDismissed);
        // Cancelling the screen returns the focus to the serial field without starting a run.
        connect(m_screen, &TestVerdictScreen::cancelled, this, &TestPage::focusSerialNo);
    }
    const UiLanguage language = m_ctx.language();
    m_screen->showVerdict(
        passed, VerdictWord(passed).in(language),
        FailedStepLines(m_sequencer->table(), m_ctx.settings.Separators.SystemDecimalSeparator, language),
        VerdictScreenHint().in(language), VerdictAccessibleName(passed, language));
}

void TestPage::showVerdictText(UiLanguage language) {
    // Nothing to show before the first verdict or after a new test cleared it.
    if (!m_verdict)
        return;
    m_run->showVerdict(*m_verdict, VerdictBannerText(*m_verdict, language),
                       VerdictAccessibleName(*m_verdict, language));
}

void TestPage::tell(TestMessage message) {
    const QString text = TestMessageText(message, m_ctx.language());
    // A pass shows as information, a missing serial as a warning, and every other message as
    // critical.
    if (message == TestMessage::Passed)
        QMessageBox::information(m_ctx.window, BoxTitle(), text, QMessageBox::Ok);
    else if (message == TestMessage::SerialMissing)
        QMessageBox::warning(m_ctx.window, BoxTitle(), text, QMessageBox::Ok);
    else
        QMessageBox::critical(m_ctx.window, BoxTitle(), text, QMessageBox::Ok);
}

} // namespace qs
