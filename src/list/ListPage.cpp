/*
 * Ties the LIST page's two panels to the download and run engines, and acts as their ListPageHost
 * and ListPrompts. The edit grid holds every row of the supply's LIST memory. The area combo
 * decides how many files share those rows, and its change handler rebuilds the file and step
 * combos in a fixed chain. Batch set, batch clear, CSV import and cell editing all end in grid
 * cell writes. ListDownload and ListRun read the grid back through runSelection and stepValues,
 * and drive the window lock, gauge and message boxes through the host methods at the end. Settings
 * are kept in an INI file through ProgramParaRecord.
 */
#include "list/ListPage.h"

#include "exports/XlsxSheet.h"
#include "link/InstrumentLink.h"
#include "list/ListCsv.h"
#include "list/ListDownload.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "list/ListSetPanel.h"
#include "list/ProgramGrid.h"
#include "list/ProgramPara.h"
#include "panel/ExportDelivery.h"
#include "panel/FrontPanelContext.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "plot/StripChart.h"
#include "settings/IniFile.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/ComboLists.h"
#include "widgets/DestructiveQuestion.h"
#include "widgets/NumericField.h"
#include "widgets/UpdatesFrozen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSaveFile>
#include <QUrl>

namespace qs {

namespace {

// The name serves both as the file DeliverExport offers and as the file WriteXlsxSheet writes into
// the chosen folder.
const QString ExportFileName = QStringLiteral("PS_SetList.xlsx");

} // namespace

ListPage::ListPage(FrontPanelContext& context, QWidget* programSetPanel, QWidget* programRunPanel,
                   QObject* parent)
    : QObject(parent), m_ctx(context), m_set(new ListSetPanel(programSetPanel)),
      m_run(new ListRunPanel(programRunPanel)), m_openFile(DesktopFileOpener()),
      m_chooseFile(DialogFileChooser(context.window)) {
    setObjectName(QStringLiteral("ListPage"));
    // Both engines get the page itself as their host, so they must not outlive it; as its QObject
    // children they do not.
    m_download = new ListDownload(context.link, context.polling, context.activity, *this, this);
    m_player = new ListRun(context.link, context.activity, *this, this);
    // The grid and combos are filled before connectControls, so this first rebuild runs through
    // direct calls, not signals.
    InitAutoProgramGrd();
    connectControls();
    // Buttons follow every activity change; began re-runs the update once the download's token is
    // stored, because the Stop button checks isDownloading.
    connect(&context.activity, &SupplyActivity::changed, this, &ListPage::updateRunButtons);
    connect(m_download, &ListDownload::began, this, &ListPage::updateRunButtons);
    updateRunButtons();
}

QList<QWidget*> ListPage::LockableControls() const {
    // The two panels' parent widgets and the run option panel, for the window lock to handle.
    return {m_run->parentWidget(), m_set->parentWidget(), m_run->PanelProgramRunOption};
}

ListPage::~ListPage() = default;

void ListPage::connectControls() {
    ListSetPanel& s = *m_set;
    connect(s.bsComboBoxProgramListArea, &QComboBox::currentIndexChanged, this,
            &ListPage::bsComboBoxProgramListAreaChange);
    connect(s.bsComboBoxProgramFileNum, &QComboBox::currentIndexChanged, this,
            &ListPage::bsComboBoxProgramFileNumChange);
    connect(s.ButtonProgramBatchSet, &QPushButton::clicked, this, &ListPage::ButtonProgramBatchSetClick);
    connect(s.ButtonProgramBatchClear, &QPushButton::clicked, this, &ListPage::ButtonProgramBatchClearClick);
    connect(s.AdvStringGridProgram, &ProgramGrid::editingDone, this,
            &ListPage::AdvStringGridProgramEditingDone);
    connect(s.PopupMenuAdvStringGridProgramSaveToXLS, &QAction::triggered, this,
            &ListPage::PopupMenuAdvStringGridProgramSaveToXLSClick);
    connect(s.PopupMenuAdvStringGridProgramImportCsv, &QAction::triggered, this,
            &ListPage::PopupMenuAdvStringGridProgramImportCsvClick);
    connect(s.PopupMenuAdvStringGridProgramExportCsv, &QAction::triggered, this,
            &ListPage::PopupMenuAdvStringGridProgramExportCsvClick);
    // An unticked column is not written by a batch set; its inputs grey out to show it.
    auto follow = [this](QCheckBox* box, QList<QWidget*> inputs) {
        connect(box, &QCheckBox::toggled, this, [inputs](bool on) {
            for (QWidget* input : inputs)
                input->setEnabled(on);
        });
    };
    follow(s.CheckRadioBoxProgramSetV, {s.iAnalogProgramSetVFrom, s.iAnalogProgramSetVTo});
    follow(s.CheckRadioBoxProgramSetC, {s.iAnalogProgramSetCFrom, s.iAnalogProgramSetCTo});
    follow(s.CheckRadioBoxProgramDelay, {s.iAnalogProgramDelay});

    ListRunPanel& r = *m_run;
    connect(r.ButtonProgramSetAreaMode, &QPushButton::clicked, this,
            [this] { m_download->SetAreaMode(*this); });
    // Start's refusal is not shown; the prompts and the button state tell the user what happened.
    connect(r.ButtonProgramDownloadFile, &QPushButton::clicked, this, [this] { m_download->Start(*this); });
    connect(r.ButtonProgramRun, &QPushButton::clicked, this, [this] { m_player->Start(); });
    connect(r.ButtonProgramStop, &QPushButton::clicked, this, &ListPage::ButtonProgramStopClick);
}

void ListPage::ButtonProgramStopClick() {
    // Each stops only its own activity.
    m_player->Stop();
    m_download->Stop();
}

int ListPage::areaMode() const {
    // An empty combo reports index -1, which is clamped to the first mode.
    return qMax(0, m_set->bsComboBoxProgramListArea->currentIndex());
}

int ListPage::fileCount() const {
    return ListArea::FileCount(areaMode());
}

void ListPage::InitAutoProgramGrd() {
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    QComboBox* area = m_set->bsComboBoxProgramListArea;
    {
        // The blocker keeps each addItem from reaching a change handler; the single explicit call
        // below rebuilds everything once.
        const QSignalBlocker blocker(area);
        area->clear();
        for (int mode = 0; mode < ListArea::ModeCount; ++mode)
            area->addItem(ListAreaItem(mode).in(m_ctx.language()));
    }
    // Grid rows are numbered from 1, and the step column shows that number.
    for (int row = 1; row <= ListArea::TotalSteps; ++row)
        grid->setCellText(row, ListColStep, QString::number(row));
    bsComboBoxProgramListAreaChange();
}

void ListPage::bsComboBoxProgramListAreaChange() {
    const UpdatesFrozen frozen(m_set);
    const int mode = areaMode();
    const int files = ListArea::FileCount(mode);
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    // A new area mode changes the rows per file, the file number shown on each row, and the
    // choices of both file combos; the two file handlers then refill the step combos.
    grid->setBandLength(ListArea::StepsPerFile(mode));
    for (int row = 1; row <= ListArea::TotalSteps; ++row)
        grid->setCellText(row, ListColFile, QString::number(ListArea::FileNumberOfRow(files, row)));
    for (QComboBox* box : {m_set->bsComboBoxProgramFileNum, m_run->bsComboBoxProgramRunFileNum})
        FillNumbers(box, 1, files);
    bsComboBoxProgramFileNumChange();
    bsComboBoxProgramRunFileNumChange();
}

void ListPage::bsComboBoxProgramFileNumChange() {
    const UpdatesFrozen frozen(m_set);
    const int files = fileCount();
    const int index = qMax(0, m_set->bsComboBoxProgramFileNum->currentIndex());
    const int first = ListArea::FirstRowOfFile(index, files);
    const int last = ListArea::LastRowOfFile(index, files);
    FillNumbers(m_set->bsComboBoxProgramStepFrom, first, last);
    FillNumbers(m_set->bsComboBoxProgramStepTo, first, last);
    // The "to" combo is set to the file's last row: for rows 11 to 20 that is index 9.
    m_set->bsComboBoxProgramStepTo->setCurrentIndex(last - first);
    showRow(first);
}

void ListPage::bsComboBoxProgramRunFileNumChange() {
    const int mode = areaMode();
    const int index = qMax(0, m_run->bsComboBoxProgramRunFileNum->currentIndex());
    const int first = ListArea::FirstRowOfFile(index, ListArea::FileCount(mode));
    QComboBox* counts = m_run->bsComboBoxProgramRunFileStepCount;
    // Run step counts go from 2 to the full file length, and the full length is preselected.
    FillNumbers(counts, 2, ListArea::StepsPerFile(mode));
    counts->setCurrentIndex(counts->count() - 1);
    showRow(first);
}

bool ListPage::batchRange(int* from, int* to) const {
    *from = m_set->bsComboBoxProgramStepFrom->currentText().toInt();
    *to = m_set->bsComboBoxProgramStepTo->currentText().toInt();
    // A combo with no items gives empty text, toInt gives 0, and the batch does nothing.
    return *from >= 1 && *to >= 1;
}

void ListPage::applyBatchCells(int from, const QVector<CellUpdate>& cells) {
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    // The grid scrolls to the batch's first row before the cells change, so the user sees the
    // edit.
    grid->setTopStep(from);
    for (const CellUpdate& cell : cells)
        grid->setCellText(cell.row, cell.column, cell.text);
}

void ListPage::ButtonProgramBatchSetClick() {
    int from = 0, to = 0;
    if (!batchRange(&from, &to))
        return;
    ListSetPanel& s = *m_set;
    BatchSetInput input;
    input.setVoltage = s.CheckRadioBoxProgramSetV->isChecked();
    input.setCurrent = s.CheckRadioBoxProgramSetC->isChecked();
    input.setDelay = s.CheckRadioBoxProgramDelay->isChecked();
    input.voltsFrom = s.iAnalogProgramSetVFrom->value();
    input.voltsTo = s.iAnalogProgramSetVTo->value();
    input.ampsFrom = s.iAnalogProgramSetCFrom->value();
    input.ampsTo = s.iAnalogProgramSetCTo->value();
    input.seconds = s.iAnalogProgramDelay->value();
    // The cell texts use the system decimal separator, as ParseListStep later reads them back.
    applyBatchCells(from, BatchSetCells(from, to, input, m_ctx.settings.Separators.SystemDecimalSeparator));
}

void ListPage::ButtonProgramBatchClearClick() {
    int from = 0, to = 0;
    if (batchRange(&from, &to))
        applyBatchCells(from, BatchClearCells(from, to));
}

void ListPage::AdvStringGridProgramEditingDone(int row, int column) {
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    // The typed text is rewritten through EditedCellText for the column, with the system
    // separators.
    grid->setCellText(row, column,
                      EditedCellText(column, grid->cellText(row, column), m_ctx.settings.Separators));
}

QString ListPage::settingsPath(const QString& fileName) const {
    // An empty name means the application's own configuration file.
    return fileName.isEmpty() ? m_ctx.settings.ConfigFilePath : fileName;
}

void ListPage::ReadProgramPara(const QString& fileName) {
    const IniFile ini(settingsPath(fileName));
    const ProgramParaRecord r = ReadProgramParaRecord(ini, m_ctx.settings.Separators);
    ListSetPanel& s = *m_set;
    // A changed area or edit file rebuilds the lists through their change handlers.
    SelectIfPresent(s.bsComboBoxProgramListArea, r.ListAreaIndex);
    SelectIfPresent(s.bsComboBoxProgramFileNum, r.EditFileNumIndex);
    SelectIfPresent(s.bsComboBoxProgramStepFrom, r.batch.EditStepFromIndex);
    SelectIfPresent(s.bsComboBoxProgramStepTo, r.batch.EditStepToIndex);
    s.CheckRadioBoxProgramSetV->setChecked(r.batch.CheckSetV);
    s.iAnalogProgramSetVFrom->setValue(r.batch.SetVFrom);
    s.iAnalogProgramSetVTo->setValue(r.batch.SetVTo);
    s.CheckRadioBoxProgramSetC->setChecked(r.batch.CheckSetC);
    s.iAnalogProgramSetCFrom->setValue(r.batch.SetCFrom);
    s.iAnalogProgramSetCTo->setValue(r.batch.SetCTo);
    s.CheckRadioBoxProgramDelay->setChecked(r.batch.CheckDelay);
    s.iAnalogProgramDelay->setValue(r.batch.DelayTime);
    // Stored modes 0 to 2 map to run options 1 to 3; any other value leaves the current option
    // alone.
    if (r.RunListModeIndex >= 0 && r.RunListModeIndex <= 2)
        m_run->setRunOption(r.RunListModeIndex + 1);
    SelectIfPresent(m_run->bsComboBoxProgramRunFileNum, r.RunFileNumIndex);
    SelectIfPresent(m_run->bsComboBoxProgramRunFileStepCount, r.RunFileStepCountIndex);
    ProgramGrid* grid = s.AdvStringGridProgram;
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        for (int column = 0; column < 4; ++column)
            grid->setCellText(row, ListColFile + column, r.rows[row - 1][column]);
    }
}

bool ListPage::WriteProgramPara(const QString& fileName) {
    ListSetPanel& s = *m_set;
    ProgramParaRecord r;
    r.ListAreaIndex = s.bsComboBoxProgramListArea->currentIndex();
    r.EditFileNumIndex = s.bsComboBoxProgramFileNum->currentIndex();
    r.batch.EditStepFromIndex = s.bsComboBoxProgramStepFrom->currentIndex();
    r.batch.EditStepToIndex = s.bsComboBoxProgramStepTo->currentIndex();
    r.batch.CheckSetV = s.CheckRadioBoxProgramSetV->isChecked();
    r.batch.SetVFrom = s.iAnalogProgramSetVFrom->value();
    r.batch.SetVTo = s.iAnalogProgramSetVTo->value();
    r.batch.CheckSetC = s.CheckRadioBoxProgramSetC->isChecked();
    r.batch.SetCFrom = s.iAnalogProgramSetCFrom->value();
    r.batch.SetCTo = s.iAnalogProgramSetCTo->value();
    r.batch.CheckDelay = s.CheckRadioBoxProgramDelay->isChecked();
    r.batch.DelayTime = s.iAnalogProgramDelay->value();
    // The inverse of the read above; an option below 1 is stored as mode 0.
    r.RunListModeIndex = qMax(0, m_run->runOption() - 1);
    r.RunFileNumIndex = m_run->bsComboBoxProgramRunFileNum->currentIndex();
    r.RunFileStepCountIndex = m_run->bsComboBoxProgramRunFileStepCount->currentIndex();
    ProgramGrid* grid = s.AdvStringGridProgram;
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        for (int column = 0; column < 4; ++column)
            r.rows[row - 1][column] = grid->cellText(row, ListColFile + column);
    }
    IniFile ini(settingsPath(fileName));
    WriteProgramParaRecord(ini, r, m_ctx.settings.Separators.SystemDecimalSeparator);
    // The caller learns only whether the INI file could be saved.
    return ini.save();
}

void ListPage::SetListTestVoltageCurrentMAXPara() {
    const SystemParaRecord& para = m_ctx.settings.Para;
    // The batch inputs are capped at the supply's CV_MAX and CC_MAX from the system parameters.
    for (NumericField* f : {m_set->iAnalogProgramSetVFrom, m_set->iAnalogProgramSetVTo})
        f->setMaximum(para.CV_MAX);
    for (NumericField* f : {m_set->iAnalogProgramSetCFrom, m_set->iAnalogProgramSetCTo})
        f->setMaximum(para.CC_MAX);
}

void ListPage::PopupMenuAdvStringGridProgramSaveToXLSClick() {
    const UiLanguage language = m_ctx.language();
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    QVector<QStringList> rows;
    QStringList header;
    for (int column = 0; column < ListColumnCount; ++column) {
        const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
        // A column without a header item gets an empty caption rather than being skipped, so rows
        // and header stay aligned.
        header.append(item ? item->text() : QString());
    }
    rows.append(header);
    for (int row = 1; row <= ListArea::TotalSteps; ++row) {
        QStringList cells;
        // Every grid row and column goes into the sheet, including the file and step columns and
        // blank rows.
        for (int column = 0; column < ListColumnCount; ++column)
            cells.append(grid->cellText(row, column));
        rows.append(cells);
    }
    DeliverExport(
        m_ctx.window, language, ExportFileName,
        [&](const QString& folder) {
            // DeliverExport decides the folder; the lambda writes the sheet there and reports
            // success back to it.
            return WriteXlsxSheet(folder, ExportFileName, ListSheetName().in(language), rows);
        },
        m_openFile);
}

bool ListPage::ImportListCsv(const QString& path, UiLanguage language, QString* error) {
    // Import is refused while any activity runs, since a download or run reads the grid.
    if (!m_ctx.activity.IsIdle()) {
        *error = ListCsvBusyText().in(language);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = ListCsvOpenErrorText().in(language).arg(path, file.errorString());
        return false;
    }
    const int fileIndex = qMax(0, m_set->bsComboBoxProgramFileNum->currentIndex());
    const int first = ListArea::FirstRowOfFile(fileIndex, fileCount());
    const int last = ListArea::LastRowOfFile(fileIndex, fileCount());
    ListCsvLimits limits;
    limits.maxVolts = m_ctx.settings.Para.CV_MAX;
    limits.maxAmperes = m_ctx.settings.Para.CC_MAX;
    // One file's rows limit the import: for rows 11 to 20, at most 10 steps are accepted.
    limits.maxSteps = last - first + 1;
    ListCsvTable table;
    ListCsvError parseError;
    // Anything beyond a LIST file's few kilobytes is not one.
    if (!ParseListCsv(file.read(1 << 20), limits, language, &table, &parseError)) {
        *error = parseError.text;
        return false;
    }
    const QString separator = m_ctx.settings.Separators.SystemDecimalSeparator;
    auto cell = [&separator](double value, int decimals) {
        // Imported values are written in the system decimal separator, like batch set values, so
        // stepValues reads them back.
        return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), separator);
    };
    // The clear updates come first, so the whole edit file is emptied and the imported steps then
    // overwrite its top rows; rows past the last imported step stay empty.
    QVector<CellUpdate> cells = BatchClearCells(first, last);
    for (int step = 0; step < table.steps.size(); ++step) {
        const ListStepValues& v = table.steps[step];
        cells += {{first + step, ListColVolt, cell(v.volts, 4)},
                  {first + step, ListColCurr, cell(v.amperes, 4)},
                  {first + step, ListColDelay, cell(v.seconds, 3)}};
    }
    applyBatchCells(first, cells);
    return true;
}

bool ListPage::ExportListCsv(const QString& path, QChar separator, UiLanguage language, QString* error) {
    const int fileIndex = qMax(0, m_set->bsComboBoxProgramFileNum->currentIndex());
    const int first = ListArea::FirstRowOfFile(fileIndex, fileCount());
    int last = ListArea::LastRowOfFile(fileIndex, fileCount());
    const ProgramGrid* grid = m_set->AdvStringGridProgram;
    // A row counts as a step if any of voltage, current or width has text.
    auto filled = [grid](int row) {
        for (int column : {ListColVolt, ListColCurr, ListColDelay})
            if (!grid->cellText(row, column).trimmed().isEmpty())
                return true;
        return false;
    };
    // Only empty rows at the end are dropped; an empty row between filled ones is exported with
    // whatever values stepValues gives for it. With no filled row, only the header is written.
    while (last >= first && !filled(last))
        --last;
    QVector<ListStepValues> steps;
    for (int row = first; row <= last; ++row)
        steps.append(stepValues(row));
    QSaveFile file(path);
    // QSaveFile replaces the target only on a successful commit, so a failed write leaves any
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteListCsv(steps, separator)) < 0 || !file.commit()) {
        *error = ListCsvWriteErrorText().in(language).arg(path, file.errorString());
        return false;
    }
    return true;
}

void ListPage::PopupMenuAdvStringGridProgramImportCsvClick() {
    const UiLanguage language = m_ctx.language();
    const QString path = m_chooseFile(false, ListCsvImportTitle().in(language), m_ctx.settings.DataFolder,
                                      ListCsvFilter().in(language));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!ImportListCsv(path, language, &error))
        QMessageBox::warning(m_ctx.window, ListCsvImportTitle().in(language), error);
}

void ListPage::PopupMenuAdvStringGridProgramExportCsvClick() {
    const UiLanguage language = m_ctx.language();
    QString path = m_chooseFile(true, ListCsvExportTitle().in(language), m_ctx.settings.DataFolder,
                                ListCsvFilter().in(language));
    if (path.isEmpty())
        return;
    // A name without an extension gets ".csv"; a name with any extension is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    // The user's locale decides, as a spreadsheet there expects it.
    const QChar separator =
        m_ctx.settings.Separators.SystemDecimalSeparator == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
    QString error;
    if (!ExportListCsv(path, separator, language, &error))
        QMessageBox::warning(m_ctx.window, ListCsvExportTitle().in(language), error);
}

void ListPage::ChangeLanguage(UiLanguage language) {
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    QStringList headers;
    for (int column = 0; column < ListColumnCount; ++column)
        headers.append(ListGridHeader(column).in(language));
    grid->setHorizontalHeaderLabels(headers);
    QComboBox* area = m_set->bsComboBoxProgramListArea;
    // Item texts are replaced in place, so the selected area and its handlers are not disturbed.
    for (int mode = 0; mode < area->count(); ++mode)
        area->setItemText(mode, ListAreaItem(mode).in(language));
    m_set->PopupMenuAdvStringGridProgramSaveToXLS->setText(ListSaveToXlsText().in(language));
    m_set->PopupMenuAdvStringGridProgramImportCsv->setText(ListCsvImportTitle().in(language));
    m_set->PopupMenuAdvStringGridProgramExportCsv->setText(ListCsvExportTitle().in(language));
    // The captions just changed (the main window set them); their room follows.
    m_set->relayout();
    m_run->relayout();
}

// What the download and the run see of the page.

ListRunSelection ListPage::runSelection() const {
    // The run file's index locates its rows in the grid, while its number, parsed from the combo
    // text, is what the supply is told.
    ListRunSelection s;
    s.fileCount = fileCount();
    s.runFileIndex = qMax(0, m_run->bsComboBoxProgramRunFileNum->currentIndex());
    s.runFileNumber = m_run->bsComboBoxProgramRunFileNum->currentText().toInt();
    s.stepCount = m_run->bsComboBoxProgramRunFileStepCount->currentText().toInt();
    s.runOption = m_run->runOption();
    return s;
}

ListStepValues ListPage::stepValues(int row) const {
    const ProgramGrid* grid = m_set->AdvStringGridProgram;
    // The three cell texts are parsed with the system separators, the same ones the cells were
    // written in.
    return ParseListStep(grid->cellText(row, ListColVolt), grid->cellText(row, ListColCurr),
                         grid->cellText(row, ListColDelay), m_ctx.settings.Separators);
}

int ListPage::currentRow() const {
    return m_set->AdvStringGridProgram->currentStep();
}

void ListPage::showRow(int row) {
    ProgramGrid* grid = m_set->AdvStringGridProgram;
    // The row becomes both current and top, so it is selected and scrolled into view.
    grid->setCurrentStep(row);
    grid->setTopStep(row);
}

void ListPage::lockWindow(SupplyActivity::Token token, ActivityKind kind) {
    // A run leaves the plot usable; a download locks it too.
    QList<QWidget*> exempt{m_run->parentWidget()};
    if (kind == &ListRunActivity)
        exempt.append(m_ctx.quickSet.controls().iPlotPower);
    m_ctx.lock.Lock(token, exempt);
}

void ListPage::updateRunButtons() {
    const ActivityKind current = m_ctx.activity.Current();
    const bool idle = current == NoActivity;
    ListRunPanel& r = *m_run;
    r.ButtonProgramSetAreaMode->setEnabled(idle);
    r.ButtonProgramDownloadFile->setEnabled(idle);
    r.ButtonProgramRun->setEnabled(idle);
    // Stop is enabled for a running list, and for a download only once it holds its token, which
    // began signals.
    r.ButtonProgramStop->setEnabled(current == &ListRunActivity ||
                                    (current == &ListDownloadActivity && m_download->isDownloading()));
}

void ListPage::setGauge(SupplyActivity::Token token, ActivityKind kind, bool visible, double fraction) {
    // Only the download's gauge has a caption; any other activity gets an empty one.
    const QString caption =
        kind == &ListDownloadActivity ? ListDownloadGaugeText().in(m_ctx.language()) : QString();
    // The lock's gauge is driven by the caller's token.
    m_ctx.lock.SetGaugeProgressPara(token, visible, fraction, caption);
}

void ListPage::showSetPoint(double volts, double amperes) {
    m_ctx.quickSet.SetInphaseVoltageCurrent(volts, amperes);
}

ListAnswer ListPage::ask(ListMessage question) {
    // Each question clears or rewrites the supply's LIST memory on Yes.
    return AskBeforeDestroying(m_ctx.window, BoxTitle(), ListMessageText(question).in(m_ctx.language()))
               ? ListAnswer::Yes
               : ListAnswer::No;
}

void ListPage::tell(ListMessage error) {
    // Errors use a critical box with a single OK button.
    QMessageBox::critical(m_ctx.window, BoxTitle(), ListMessageText(error).in(m_ctx.language()),
                          QMessageBox::Ok);
}

void ListPage::tellDownloadStopped(int fileNumber) {
    // The message is filled with the number of the supply file the stopped download was writing.
    QMessageBox::warning(m_ctx.window, BoxTitle(),
                         ListDownloadStoppedText().in(m_ctx.language()).arg(fileNumber), QMessageBox::Ok);
}

} // namespace qs
