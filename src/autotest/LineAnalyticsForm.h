#pragma once

#include "panel/ExportDelivery.h"
#include "results/LineAnalytics.h"
#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QDialog>

class QComboBox;
class QCustomPlot;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qs {

// The line analytics window: yields, step figures with a histogram of the selected step, and the
// Pareto of failing steps over a range, a scheme, a station and an operator, from one result file
// or the shared store. The counting runs on a worker thread; the window stays usable meanwhile.
// Exports the tables as a workbook and the whole view as a PDF.
class LineAnalyticsForm : public QDialog {
    Q_OBJECT
public:
    // `scheme`: a digest, scheme or (shared store) database name chosen from the start.
    LineAnalyticsForm(QWidget* owner, const LineSource& source, const QString& begin, const QString& end,
                      UiLanguage language, const QString& scheme = QString());
    ~LineAnalyticsForm() override;

    QLabel* LabelAnalyticsSource;
    QLabel* LabelAnalyticsBegin;
    QDateTimeEdit* EditAnalyticsBegin;
    QLabel* LabelAnalyticsEnd;
    QDateTimeEdit* EditAnalyticsEnd;
    QLabel* LabelAnalyticsScheme;
    QComboBox* ComboAnalyticsScheme;
    QLabel* LabelAnalyticsStation;
    QComboBox* ComboAnalyticsStation;
    QLabel* LabelAnalyticsOperator;
    QComboBox* ComboAnalyticsOperator;
    QPushButton* ButtonAnalyse;
    QTableWidget* GridAnalyticsYield;
    QTableWidget* GridAnalyticsSteps;
    QCustomPlot* PlotAnalyticsHistogram;
    QCustomPlot* PlotAnalyticsPareto;
    QLabel* LabelAnalyticsLeftOut;
    QLabel* LabelAnalyticsStatus;
    QPushButton* ButtonAnalyticsXlsx;
    QPushButton* ButtonAnalyticsPdf;
    QPushButton* ButtonAnalyticsClose;

    void ChangeLanguage(UiLanguage language);
    // Counts again with the window's range and choices; analysisFinished tells the end.
    void Analyse();
    bool isBusy() const { return m_pending > 0; }
    const LineAnalysis& analysis() const { return m_analysis; }
    AnalyticsFilter filter() const;
    // The workbook (yields, steps, failing steps) and the PDF of the view; false when not written.
    bool WriteWorkbook(const QString& folder, const QString& fileName) const;
    bool WritePdf(const QString& path);
    void ButtonAnalyticsXlsxClick();
    void ButtonAnalyticsPdfClick();

    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

signals:
    void analysisFinished(bool ok);

private:
    void buildLayout();
    void readChoices();
    void showChoices(const LineChoices& choices);
    void showAnalysis();
    void showStep(int row);
    void drawPareto();
    QVector<QStringList> yieldRows() const;
    QVector<QStringList> stepRows() const;
    QVector<QStringList> paretoRows() const;
    void finished(int ticket, bool ok, const LineAnalysis& result, const QString& error);

    LineSource m_source;
    UiLanguage m_language;
    LineAnalysis m_analysis;
    QString m_error;
    int m_ticket = 0;
    int m_pending = 0;
    bool m_analysed = false;
    FileOpener m_openFile;
    FileChooser m_chooseFile;
};

} // namespace qs
