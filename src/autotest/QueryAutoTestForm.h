#pragma once

#include "autotest/QueryTexts.h"
#include "autotest/RecordReport.h"
#include "panel/ExportDelivery.h"
#include "results/ResultSource.h"
#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTimeEdit;
class QTimer;

namespace qs {

class BandedGrid;
class LineAnalyticsForm;
class CommLink;

// The query and report window: the result databases of the DB folder (or the names on the shared
// store), the records of one of them within a date and time range, deleting those records or the
// whole file, the report (preview and print), the spreadsheet and word-processor exports, and
// the runs as JSON or JUnit XML; the listed records can be narrowed to a serial number and a
// table digest. Line analytics opens from here on the chosen file or the shared store.
// Modal, made for each opening.
class QueryAutoTestForm : public QDialog {
    Q_OBJECT
public:
    // Record grid columns: 0 the running number, 1..9 the record's first nine values, 10 its
    // hidden key, 11..16 the unit's and the run's (serial number ... run verdict).
    static constexpr int GridColumns = 17;
    static constexpr int KeyColumn = 10;
    static constexpr int SerialNoColumn = 11;
    static constexpr int StationColumn = 13;
    static constexpr int DigestColumn = 15;
    // The digest's digits the grid shows; the whole is the cell's tooltip and goes to the exports.
    static constexpr int DigestDigitsShown = 12;

    // On the result files of programFolder/DB.
    QueryAutoTestForm(QWidget* owner, const QString& programFolder, CommLink& comm, UiLanguage language);
    QueryAutoTestForm(QWidget* owner, std::unique_ptr<ResultSource> source, CommLink& comm,
                      UiLanguage language);
    ~QueryAutoTestForm() override;

    QLabel* bsSkinLabelSelectFile;
    QComboBox* bsComboBoxFile;
    QPushButton* ButtonDeleteFile;
    QPushButton* ButtonSaveToXLS;
    QPushButton* ButtonSaveToDOC;
    QLabel* bsSkinLabelFromDate;
    QDateEdit* bsSkinDateEdit1;
    QTimeEdit* bsSkinTimeEdit1;
    QLabel* bsSkinLabelToDate;
    QDateEdit* bsSkinDateEdit2;
    QTimeEdit* bsSkinTimeEdit2;
    BandedGrid* AdvStringGrid1;
    QPushButton* ButtonQuery;
    QPushButton* ButtonDelete;
    QPushButton* ButtonPreview;
    QPushButton* ButtonPrint;
    QLabel* LabelQuerySerialNo;
    QLineEdit* EditQuerySerialNo;
    QLabel* LabelQueryDigest;
    QLineEdit* EditQueryDigest;
    QPushButton* ButtonLineAnalytics;
    QCheckBox* CheckQueryExportRun;
    QPushButton* ButtonQueryExportJson;
    QPushButton* ButtonQueryExportJUnit;
    QTimer* Timer1;

    void ChangeLanguage(UiLanguage language);
    void Timer1Timer();
    void ButtonQueryClick();
    void ButtonDeleteClick();
    void ButtonDeleteFileClick();
    void ButtonPreviewClick();
    void ButtonPrintClick();
    void ButtonSaveToXLSClick();
    void ButtonSaveToDOCClick();
    // The run of the current record (CheckQueryExportRun) or every listed record, as JSON or
    // JUnit XML in a file the user names.
    void ButtonQueryExportJsonClick();
    void ButtonQueryExportJUnitClick();
    // The line analytics window on the chosen file (or the shared store) and this range.
    void ButtonLineAnalyticsClick();
    // The line analytics window while it is open, else null.
    LineAnalyticsForm* analyticsForm() const { return m_analytics; }

    // The range's ends as the query compares them ("yyyy-MM-dd hh:mm:ss").
    QString beginText() const;
    QString endText() const;
    // The listed records (those whose serial number and table digest hold the filters' texts), each the key and
    // the record's values (TestRecordColumnNames).
    const QVector<QStringList>& records() const { return m_records; }
    // The report of the listed records on `printer`; false (and told) when it could not be made.
    bool PrintReportTo(QPrinter& printer);
    // How the exported files are opened; the desktop's opener unless replaced.
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    // How the export files are named; the file dialog unless replaced.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    void buildLayout();
    // Width of the grid with every visible column at its width.
    int gridWidthNeeded() const;
    // At least one record is listed from a chosen file: the report has something to show.
    bool hasRecords() const;
    // The grid's header and rows, the visible columns, as the exports write them.
    QVector<QStringList> exportRows() const;
    void showRecords();
    // m_records: the read records whose serial number and table digest hold the filters' texts.
    void applyRecordFilters();
    void exportRuns(bool json);
    bool ask(QueryMessage question);
    void tell(QueryMessage error);
    // The grid's columns that are shown, in order.
    QVector<int> visibleColumns() const;

    std::unique_ptr<ResultSource> m_source;
    CommLink& m_comm;
    UiLanguage m_language;
    QVector<QStringList> m_readRecords;
    QVector<QStringList> m_records;
    FileOpener m_openFile;
    FileChooser m_chooseFile;
    LineAnalyticsForm* m_analytics = nullptr;
};

} // namespace qs
