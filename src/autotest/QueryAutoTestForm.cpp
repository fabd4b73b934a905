/*
 * Lists the result names of a ResultSource, reads the records of the chosen name between two
 * moments, narrows them by serial-number and digest text, and shows them in a banded grid. From
 * the grid, records can be deleted, previewed, printed, exported as a workbook, a document, JSON
 * or JUnit XML, or passed to LineAnalyticsForm. On opening, a single-shot timer lists the names
 * and then queries the first, and each call to the source runs inside a PlotGapSuppressed scope on
 * the comm link. m_readRecords keeps what the source returned and m_records keeps the filtered
 * part. Deletion and the workbook and document exports read the grid's cells, while the report and
 * the run exports read m_records.
 */
#include "autotest/QueryAutoTestForm.h"

#include "autotest/LineAnalyticsForm.h"
#include "autotest/LineAnalyticsTexts.h"
#include "results/RunExport.h"

#include "exports/DocxTable.h"
#include "exports/XlsxSheet.h"
#include "link/CommLink.h"
#include "link/PlotGapSuppressed.h"
#include "settings/SharedTexts.h"
#include "widgets/BandedGrid.h"
#include "widgets/DestructiveQuestion.h"
#include "widgets/NamedWidget.h"
#include "widgets/UpdatesFrozen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qs {

namespace {

// Fixed file names: DeliverExport is given only the name, and the writer lambda receives the
// folder.
const QString XlsxFileName = QStringLiteral("PS_AutoTest.xlsx");
const QString DocxFileName = QStringLiteral("PS_AutoTest.docx");
// Shared by the time fields' display and by momentText, so the time shown and the time queried
// have the same form.
const QString TimeFormat = QStringLiteral("HH:mm:ss");
// The first file is listed this long after the window opened (or a file was deleted), so the
// window shows before the disk is read.
constexpr int ListDelayMs = 100;

// The moment a date picker and a time field stand for, as DateTimeStr holds it.
QString momentText(const QDateEdit* date, const QTimeEdit* time) {
    // The date comes first as yyyy-MM-dd, then a space, then the time as HH:mm:ss, for example an
    // end time written as "… 23:59:59".
    return date->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time->time().toString(TimeFormat);
}

} // namespace

QueryAutoTestForm::QueryAutoTestForm(QWidget* owner, const QString& programFolder, CommLink& comm,
                                     UiLanguage language)
    : QueryAutoTestForm(owner, MakeLocalResultSource(programFolder), comm, language) {}

QueryAutoTestForm::QueryAutoTestForm(QWidget* owner, std::unique_ptr<ResultSource> source, CommLink& comm,
                                     UiLanguage language)
    : QDialog(owner), m_source(std::move(source)), m_comm(comm), m_language(language),
      m_openFile(DesktopFileOpener()), m_chooseFile(DialogFileChooser(this)) {
    setObjectName(QStringLiteral("TQueryAutoTestForm"));
    setModal(true);
    buildLayout();

    // A fresh window covers today.
    const QDate today = QDate::currentDate();
    bsSkinDateEdit1->setDate(today);
    bsSkinDateEdit2->setDate(today);
    // 00:00:00 to 23:59:59 takes in every second of today, the last one included.
    bsSkinTimeEdit1->setTime(QTime(0, 0, 0));
    bsSkinTimeEdit2->setTime(QTime(23, 59, 59));
    // The grid starts with one blank row. showRecords keeps the same convention, and hasRecords
    // reads a blank first row as "nothing shown".
    AdvStringGrid1->setAllRows({QStringList()});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(ListDelayMs);
    connect(Timer1, &QTimer::timeout, this, &QueryAutoTestForm::Timer1Timer);
    // Starts the wait of ListDelayMs; Timer1Timer does the first listing and the first query.
    Timer1->start();

    // activated fires only when the user picks an entry, so the setCurrentIndex call in
    // Timer1Timer does not query; Timer1Timer calls ButtonQueryClick itself.
    connect(bsComboBoxFile, &QComboBox::activated, this, &QueryAutoTestForm::ButtonQueryClick);
    connect(ButtonQuery, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonQueryClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonDeleteClick);
    connect(ButtonDeleteFile, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonDeleteFileClick);
    connect(ButtonPreview, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonPreviewClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonPrintClick);
    connect(ButtonSaveToXLS, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonSaveToXLSClick);
    connect(ButtonSaveToDOC, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonSaveToDOCClick);
    connect(ButtonQueryExportJson, &QPushButton::clicked, this,
            &QueryAutoTestForm::ButtonQueryExportJsonClick);
    connect(ButtonQueryExportJUnit, &QPushButton::clicked, this,
            &QueryAutoTestForm::ButtonQueryExportJUnitClick);
    // Typing in either filter narrows m_readRecords again without reading the source.
    for (QLineEdit* edit : {EditQuerySerialNo, EditQueryDigest})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            applyRecordFilters();
            showRecords();
        });
    connect(ButtonLineAnalytics, &QPushButton::clicked, this, &QueryAutoTestForm::ButtonLineAnalyticsClick);
    // ChangeLanguage sets the grid's design widths before gridWidthNeeded adds up the column
    // widths below.
    ChangeLanguage(language);
    // Wide enough for every column where the owner's screen allows it.
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    // At least 682 pixels wide. The width is then capped at the screen's available width, for
    // example 900 needed on an 800-pixel screen gives 800.
    int width = qMax(682, gridWidthNeeded() + margins);
    // Uses the owner's screen when there is an owner, otherwise this window's own screen.
    if (const QScreen* screen = owner ? owner->screen() : this->screen())
        width = qMin(width, screen->availableGeometry().width());
    resize(width, 423);
}

QueryAutoTestForm::~QueryAutoTestForm() = default;

void QueryAutoTestForm::buildLayout() {
    bsSkinLabelSelectFile = named<QLabel>(this, "bsSkinLabelSelectFile");
    bsComboBoxFile = named<QComboBox>(this, "bsComboBoxFile");
    // Keeps room for at least 16 characters of the name, however short the entries are.
    bsComboBoxFile->setMinimumContentsLength(16);
    ButtonDeleteFile = named<QPushButton>(this, "ButtonDeleteFile");
    ButtonSaveToXLS = named<QPushButton>(this, "ButtonSaveToXLS");
    ButtonSaveToDOC = named<QPushButton>(this, "ButtonSaveToDOC");
    bsSkinLabelFromDate = named<QLabel>(this, "bsSkinLabelFromDate");
    bsSkinDateEdit1 = named<QDateEdit>(this, "bsSkinDateEdit1");
    bsSkinTimeEdit1 = named<QTimeEdit>(this, "bsSkinTimeEdit1");
    bsSkinLabelToDate = named<QLabel>(this, "bsSkinLabelToDate");
    bsSkinDateEdit2 = named<QDateEdit>(this, "bsSkinDateEdit2");
    bsSkinTimeEdit2 = named<QTimeEdit>(this, "bsSkinTimeEdit2");
    for (QDateEdit* date : {bsSkinDateEdit1, bsSkinDateEdit2}) {
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {bsSkinTimeEdit1, bsSkinTimeEdit2})
        time->setDisplayFormat(TimeFormat);
    for (QLabel* label : {bsSkinLabelSelectFile, bsSkinLabelFromDate, bsSkinLabelToDate})
        label->setBuddy(label == bsSkinLabelSelectFile ? static_cast<QWidget*>(bsComboBoxFile)
                        : label == bsSkinLabelFromDate ? static_cast<QWidget*>(bsSkinDateEdit1)
                                                       : static_cast<QWidget*>(bsSkinDateEdit2));

    LabelQuerySerialNo = named<QLabel>(this, "LabelQuerySerialNo");
    EditQuerySerialNo = named<QLineEdit>(this, "EditQuerySerialNo");
    EditQuerySerialNo->setClearButtonEnabled(true);
    LabelQuerySerialNo->setBuddy(EditQuerySerialNo);
    LabelQueryDigest = named<QLabel>(this, "LabelQueryDigest");
    EditQueryDigest = named<QLineEdit>(this, "EditQueryDigest");
    EditQueryDigest->setClearButtonEnabled(true);
    LabelQueryDigest->setBuddy(EditQueryDigest);
    ButtonLineAnalytics = named<QPushButton>(this, "ButtonLineAnalytics");

    AdvStringGrid1 = named<BandedGrid>(this, "AdvStringGrid1", 1, GridColumns, 1);
    AdvStringGrid1->setBandLength(1);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setShrinkToFit(false);
    // The key column is hidden but kept, because deletion reads each row's key from it.
    AdvStringGrid1->setColumnHidden(KeyColumn, true);
    AdvStringGrid1->setAbbreviatedColumn(DigestColumn, DigestDigitsShown);
    // Rows are the font height plus 6 pixels. Setting the minimum as well stops rows from being
    // shrunk below the text.
    const int rowHeight = AdvStringGrid1->fontMetrics().height() + 6;
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    AdvStringGrid1->verticalHeader()->setMinimumSectionSize(rowHeight);

    ButtonQuery = named<QPushButton>(this, "ButtonQuery");
    ButtonDelete = named<QPushButton>(this, "ButtonDelete");
    ButtonPreview = named<QPushButton>(this, "ButtonPreview");
    ButtonPrint = named<QPushButton>(this, "ButtonPrint");
    CheckQueryExportRun = named<QCheckBox>(this, "CheckQueryExportRun");
    ButtonQueryExportJson = named<QPushButton>(this, "ButtonQueryExportJson");
    ButtonQueryExportJUnit = named<QPushButton>(this, "ButtonQueryExportJUnit");

    auto* files = new QHBoxLayout;
    files->addWidget(bsSkinLabelSelectFile);
    files->addWidget(bsComboBoxFile, 1);
    files->addWidget(ButtonDeleteFile);
    files->addWidget(ButtonSaveToXLS);
    files->addWidget(ButtonSaveToDOC);
    auto* range = new QHBoxLayout;
    range->addWidget(bsSkinLabelFromDate);
    range->addWidget(bsSkinDateEdit1);
    range->addWidget(bsSkinTimeEdit1);
    range->addSpacing(16);
    range->addWidget(bsSkinLabelToDate);
    range->addWidget(bsSkinDateEdit2);
    range->addWidget(bsSkinTimeEdit2);
    range->addSpacing(16);
    range->addWidget(LabelQuerySerialNo);
    range->addWidget(EditQuerySerialNo, 1);
    range->addSpacing(16);
    range->addWidget(LabelQueryDigest);
    range->addWidget(EditQueryDigest, 1);
    // Enter queries again, wherever the focus is: it never deletes.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    ButtonQuery->setDefault(true);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {ButtonQuery, ButtonDelete, ButtonPreview, ButtonPrint, ButtonLineAnalytics})
        actions->addWidget(button);
    actions->addStretch(1);
    actions->addWidget(CheckQueryExportRun);
    actions->addWidget(ButtonQueryExportJson);
    actions->addWidget(ButtonQueryExportJUnit);
    // Giving the layout the dialog as parent makes it the dialog's layout; the nested layouts and
    // widgets are adopted when they are added.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(10, 10, 10, 10);
    window->addLayout(files);
    window->addLayout(range);
    window->addWidget(AdvStringGrid1, 1);
    window->addLayout(actions);
}

void QueryAutoTestForm::ChangeLanguage(UiLanguage language) {
    // Repainting is held off while captions, headers and widths change together.
    const UpdatesFrozen frozen(this);
    m_language = language;
    ApplyCaptions(this, QueryFormCaptions(), language);
    ApplyAccessibleNames(this, QueryFormAccessibleNames(), language);
    QStringList headers;
    for (int column = 0; column < AdvStringGrid1->columnCount(); ++column)
        headers.append(QueryGridHeader(column).in(language));
    AdvStringGrid1->setHorizontalHeaderLabels(headers);
    // The design widths, widened where this font needs more room for a header or a date-time.
    QVector<int> widths = QueryGridWidths(language);
    const QFontMetrics header(AdvStringGrid1->horizontalHeader()->font());
    const QFontMetrics cells(AdvStringGrid1->font());
    for (int column : visibleColumns())
        widths[column] = qMax(widths[column], header.horizontalAdvance(headers[column]) + 16);
    // Column 1 holds a date-time, so its width is measured on a sample in that form.
    widths[1] = qMax(widths[1], cells.horizontalAdvance(QStringLiteral("2000-00-00 00:00:00")) + 16);
    // The digest column is sized to the abbreviated text the grid would show for a 64-character
    // digest.
    widths[DigestColumn] = qMax(
        widths[DigestColumn],
        cells.horizontalAdvance(AdvStringGrid1->shownText(DigestColumn, QString(64, QLatin1Char('d')))) + 16);
    AdvStringGrid1->setDesignWidths(widths);
}

int QueryAutoTestForm::gridWidthNeeded() const {
    // Adds both frame sides and the vertical scroll bar's width, so all visible columns still fit
    // when the scroll bar appears.
    int width = 2 * AdvStringGrid1->frameWidth() + AdvStringGrid1->verticalScrollBar()->sizeHint().width();
    for (int column : visibleColumns())
        width += AdvStringGrid1->columnWidth(column);
    return width;
}

QVector<int> QueryAutoTestForm::visibleColumns() const {
    QVector<int> columns;
    for (int column = 0; column < AdvStringGrid1->columnCount(); ++column)
        if (column != KeyColumn)
            columns.append(column);
    return columns;
}

void QueryAutoTestForm::Timer1Timer() {
    Timer1->stop();
    // Emptied before reading. If the listing fails, the list stays empty and ButtonQueryClick
    // returns at once.
    bsComboBoxFile->clear();
    QStringList names;
    bool listed = false;
    {
        // The scope covers only the source call, so it has ended before any message box opens.
        const PlotGapSuppressed quiet(m_comm);
        listed = m_source->ListNames(&names);
    }
    if (!listed) {
        qWarning("Result names not read: %s", qPrintable(m_source->lastError()));
        tell(QueryMessage::ListFailed);
        return;
    }
    bsComboBoxFile->addItems(names);
    if (bsComboBoxFile->count() > 0)
        bsComboBoxFile->setCurrentIndex(0);
    // Called directly because setCurrentIndex does not emit activated. With no names the query
    // returns at the empty name.
    ButtonQueryClick();
}

QString QueryAutoTestForm::beginText() const {
    return momentText(bsSkinDateEdit1, bsSkinTimeEdit1);
}

QString QueryAutoTestForm::endText() const {
    return momentText(bsSkinDateEdit2, bsSkinTimeEdit2);
}

void QueryAutoTestForm::ButtonQueryClick() {
    const QString file = bsComboBoxFile->currentText();
    // With no name chosen, nothing is read and the grid keeps what it shows.
    if (file.isEmpty())
        return;
    QVector<QStringList> found;
    bool read = false;
    {
        const PlotGapSuppressed quiet(m_comm);
        read = m_source->SelectRecords(file, beginText(), endText(), &found);
    }
    // On a failed read the list names a file the grid has nothing of: the previous file's rows
    // go, so neither the report, the exports nor a deletion can take them for this file's.
    m_readRecords = read ? std::move(found) : QVector<QStringList>();
    // The filters must run before showRecords, which shows only m_records.
    applyRecordFilters();
    showRecords();
    if (!read) {
        qWarning("Result database not read: %s", qPrintable(m_source->lastError()));
        tell(QueryMessage::ReadFailed);
    }
}

void QueryAutoTestForm::applyRecordFilters() {
    const QString serial = EditQuerySerialNo->text().trimmed();
    const QString digest = EditQueryDigest->text().trimmed();
    // Adds 1 because each record carries its key first, before the named fields, as showRecords
    // shows by moving value(0) into the key column.
    const int serialIndex = TestRecordColumnNames().indexOf(QStringLiteral("SerialNo")) + 1;
    const int digestIndex = TestRecordColumnNames().indexOf(QStringLiteral("TableDigest")) + 1;
    // With both filters empty, every record read is shown.
    if (serial.isEmpty() && digest.isEmpty()) {
        m_records = m_readRecords;
        return;
    }
    m_records.clear();
    for (const QStringList& record : std::as_const(m_readRecords)) {
        // A case-insensitive substring test, for example "ab" matches "XAB12". An empty filter
        // matches anything, so one filter alone decides, and a record too short to have the field
        // matches only an empty filter.
        if (record.value(serialIndex).contains(serial, Qt::CaseInsensitive) &&
            record.value(digestIndex).contains(digest, Qt::CaseInsensitive))
            m_records.append(record);
    }
}

void QueryAutoTestForm::showRecords() {
    QVector<QStringList> rows;
    rows.reserve(m_records.size());
    for (int n = 0; n < m_records.size(); ++n) {
        const QStringList& record = m_records.at(n);
        // Running number, the first nine values, the key, then the unit's and the run's.
        rows.append(QStringList{QString::number(n + 1)} + record.mid(1, KeyColumn - 1) +
                    QStringList{record.value(0)} + record.mid(KeyColumn));
    }
    if (rows.isEmpty())
        rows.append(QStringList());
    const UpdatesFrozen frozen(AdvStringGrid1);
    AdvStringGrid1->setAllRows(rows);
}

void QueryAutoTestForm::ButtonDeleteClick() {
    if (!ask(QueryMessage::DeleteRecordsQuestion))
        return;
    QVector<qint64> keys;
    // Grid rows are counted from 1 here. The keys of every shown row are collected, so the
    // deletion covers all filtered records, not only the selected ones.
    for (int row = 1; row <= AdvStringGrid1->rowCount(); ++row) {
        bool ok = false;
        const qint64 key = AdvStringGrid1->cellText(row, KeyColumn).toLongLong(&ok);
        // A blank row has no number in the key column and is skipped; when nothing is left, the
        // delete stops before reaching the source.
        if (ok)
            keys.append(key);
    }
    if (keys.isEmpty())
        return;
    bool deleted = false;
    {
        const PlotGapSuppressed quiet(m_comm);
        deleted = m_source->DeleteRecords(keys);
    }
    if (!deleted) {
        qWarning("Records not deleted: %s", qPrintable(m_source->lastError()));
        tell(QueryMessage::DeleteRecordsFailed);
        return;
    }
    // Reading again shows what is left after the deletion.
    ButtonQueryClick();
}

void QueryAutoTestForm::ButtonDeleteFileClick() {
    if (!ask(QueryMessage::DeleteFileQuestion))
        return;
    const QString file = bsComboBoxFile->currentText();
    // With no name there is nothing to delete, and it counts as success so the list is still
    // refreshed.
    bool deleted = true;
    if (!file.isEmpty()) {
        const PlotGapSuppressed quiet(m_comm);
        deleted = m_source->DeleteName(file);
    }
    if (!deleted) {
        qWarning("Result database not deleted: %s", qPrintable(m_source->lastError()));
        tell(QueryMessage::DeleteFileFailed);
    }
    // Lists the names again after ListDelayMs, whether the deletion worked or not, which also
    // queries the first name.
    Timer1->start();
}

bool QueryAutoTestForm::hasRecords() const {
    // Needs a chosen name and a running number in row 1; the blank placeholder row fails this
    // test.
    return !bsComboBoxFile->currentText().isEmpty() && !AdvStringGrid1->cellText(1, 0).isEmpty();
}

bool QueryAutoTestForm::PrintReportTo(QPrinter& printer) {
    bool printed = false;
    {
        const PlotGapSuppressed quiet(m_comm);
        // Builds and prints the report from m_records, not from the grid's cells.
        printed = PaintRecordReport(printer, BuildReportTable(m_records));
    }
    if (!printed)
        tell(QueryMessage::PrintFailed);
    return printed;
}

void QueryAutoTestForm::ButtonPreviewClick() {
    if (!hasRecords())
        return;
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPage(printer);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.setWindowTitle(RecordReportTitle());
    ReportTable table;
    {
        const PlotGapSuppressed quiet(m_comm);
        // The table is built once, before the dialog opens. The lambda holds it by reference, and
        // it lives until this function returns after exec.
        table = BuildReportTable(m_records);
    }
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&table](QPrinter* target) { PaintRecordReport(*target, table); });
    preview.exec();
}

void QueryAutoTestForm::ButtonPrintClick() {
    if (!hasRecords())
        return;
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    // When there is a default printer, the report goes straight to it without a dialog.
    if (!installed.isNull()) {
        QPrinter printer(installed, QPrinter::HighResolution);
        SetUpReportPage(printer);
        PrintReportTo(printer);
        return;
    }
    // No printer here: the dialog still offers a PDF file, so the report can be kept.
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPage(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintReportTo(printer);
}

QVector<QStringList> QueryAutoTestForm::exportRows() const {
    QVector<QStringList> rows;
    const QVector<int> columns = visibleColumns();
    // The first row holds the visible columns' headers in the current language. The key column
    // never reaches the files.
    QStringList header;
    for (int column : columns)
        header.append(QueryGridHeader(column).in(m_language));
    rows.append(header);
    // Copies each grid row's visible cells; when there are no records the blank row is exported as
    // empty texts.
    for (int row = 1; row <= AdvStringGrid1->rowCount(); ++row) {
        QStringList texts;
        for (int column : columns)
            texts.append(AdvStringGrid1->cellText(row, column));
        rows.append(texts);
    }
    return rows;
}

void QueryAutoTestForm::ButtonSaveToXLSClick() {
    // Held for the whole export, file choice and opening included, not only for the write.
    const PlotGapSuppressed quiet(m_comm);
    const QVector<QStringList> rows = exportRows();
    XlsxSheetLayout layout;
    layout.centred = true;
    layout.columnWidths = {0, 22};
    DeliverExport(
        this, m_language, XlsxFileName,
        [&](const QString& folder) {
            // Writes into the folder that DeliverExport passes in, using the workbook export title
            // as the sheet's title.
            return WriteXlsxSheet(folder, XlsxFileName, RecordExportTitle().in(m_language), rows, layout);
        },
        m_openFile);
}

void QueryAutoTestForm::ButtonSaveToDOCClick() {
    const PlotGapSuppressed quiet(m_comm);
    const QVector<QStringList> rows = exportRows();
    DocxTableLayout layout;
    layout.landscape = true;
    layout.columnWidthsPt = {40, 110};
    DeliverExport(
        this, m_language, DocxFileName,
        [&](const QString& folder) {
            // The same flow as the workbook export, with a landscape document table instead.
            return WriteDocxTable(folder, DocxFileName, RecordExportTitle().in(m_language), rows, layout);
        },
        m_openFile);
}

void QueryAutoTestForm::ButtonQueryExportJsonClick() {
    exportRuns(true);
}

void QueryAutoTestForm::ButtonQueryExportJUnitClick() {
    exportRuns(false);
}

void QueryAutoTestForm::exportRuns(bool json) {
    // Runs come from m_records, so with nothing read or everything filtered out there is nothing
    // to export.
    if (m_records.isEmpty())
        return;
    QVector<RecordRun> runs;
    if (CheckQueryExportRun->isChecked())
        runs.append(RunOfRecord(m_records, qMax(1, AdvStringGrid1->currentStep()) - 1));
    else
        runs = RecordRuns(m_records);
    const QString extension = json ? QStringLiteral(".json") : QStringLiteral(".xml");
    // Suggests a file in the home folder, named after the first run, with the format's extension.
    const QString suggested = QDir(QDir::homePath()).filePath(RunExportBaseName(runs.first()) + extension);
    QString path = m_chooseFile(true, QueryExportTitle(json).in(m_language), suggested,
                                json ? QStringLiteral("JSON (*.json)") : QStringLiteral("JUnit XML (*.xml)"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    // Adds the extension only when none was typed: "report" becomes "report.json", but
    // "report.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    QString error;
    const QByteArray contents = json ? RunsJson(runs) : RunsJUnitXml(runs);
    if (!WriteExportFile(path, contents, &error)) {
        qWarning("Runs not exported: %s", qPrintable(error));
        QMessageBox::critical(this, BoxTitle(),
                              QueryMessageText(QueryMessage::ExportFailed).in(m_language).arg(path),
                              QMessageBox::Ok);
    }
}

void QueryAutoTestForm::ButtonLineAnalyticsClick() {
    const QString file = bsComboBoxFile->currentText();
    // A local source needs a chosen file; the shared store opens the window even without one.
    if (!m_source->isShared() && file.isEmpty())
        return;
    // On the shared store the chosen database name narrows the figures from the start.
    LineAnalyticsForm form(this, m_source->lineSource(file), beginText(), endText(), m_language,
                           m_source->isShared() ? file : QString());
    // m_analytics points at the form on the stack only while exec runs, and is cleared before the
    // form is destroyed.
    m_analytics = &form;
    form.exec();
    m_analytics = nullptr;
}

bool QueryAutoTestForm::ask(QueryMessage question) {
    // A false answer makes the calling handler stop before anything is deleted.
    return AskBeforeDestroying(this, BoxTitle(), QueryMessageText(question).in(m_language));
}

void QueryAutoTestForm::tell(QueryMessage error) {
    // The shared store gets its own server wording of the same message.
    const BilingualText text = m_source->isShared() ? QueryServerMessageText(error) : QueryMessageText(error);
    QString message = text.in(m_language);
    // Only messages with a %1 get the chosen name filled in.
    if (message.contains(QLatin1String("%1")))
        message = message.arg(bsComboBoxFile->currentText());
    const QString problem =
        error == QueryMessage::PrintFailed ? QString() : m_source->problemText(m_language);
    if (!problem.isEmpty())
        message += QStringLiteral("\n\n") + problem;
    QMessageBox::critical(this, BoxTitle(), message, QMessageBox::Ok);
}

} // namespace qs
