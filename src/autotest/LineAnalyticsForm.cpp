/*
 * Analyses line test results from a local file or a shared store over a chosen time range, scheme,
 * station and operator, and shows them as yield and step tables, a histogram of one step and a
 * Pareto chart of failures. Construction builds the controls, sets the range and an optional
 * scheme, then starts two jobs on the global thread pool: one reads the filter choices, the other
 * runs an analysis. Each job copies what it needs, posts its result back through a queued call on
 * the application object, and holds a QPointer so that a result for a closed dialog is dropped.
 * m_pending counts outstanding jobs, and m_ticket numbers each analysis so that only the newest
 * one is shown. The rows built for the tables also feed the workbook export, while the PDF is a
 * scaled rendering of the window.
 */
#include "autotest/LineAnalyticsForm.h"

#include "autotest/LineAnalyticsTexts.h"
#include "exports/XlsxSheet.h"
#include "settings/SharedTexts.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"
#include "widgets/Theme.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

namespace qs {

namespace {

// The format in which the filter's moments are read and written. The editors display a different
// format with slashes; only this one is passed to the analysis. A string that does not fit it
// gives an invalid QDateTime in the constructor.
const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// One name serves both as the name DeliverExport offers and as the file that WriteWorkbook writes.
const QString XlsxFileName = QStringLiteral("PS_LineAnalytics.xlsx");
const QColor BarColour = Theme::Accent;
const QColor LimitColour = Theme::Notice;
const QColor CumulativeColour = Theme::Success;

// The base line, ticks and sub-ticks share one axis pen, and the grid behind them is dotted.
void styleAxis(QCPAxis* axis) {
    axis->setBasePen(QPen(Theme::ChartAxis, 1));
    axis->setTickPen(QPen(Theme::ChartAxis, 1));
    axis->setSubTickPen(QPen(Theme::ChartAxis, 1));
    axis->setTickLabelColor(Theme::Text);
    axis->setLabelColor(Theme::Caption);
    axis->grid()->setPen(QPen(Theme::ChartGrid, 1, Qt::DotLine));
}

// yAxis2 is styled here too, although only the Pareto chart makes it visible. Strong focus lets
// the charts take part in the tab order that buildLayout sets.
void stylePlot(QCustomPlot* plot) {
    plot->setBackground(Theme::Field);
    plot->axisRect()->setBackground(Theme::ChartArea);
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis, plot->yAxis2})
        styleAxis(axis);
    plot->setMinimumSize(280, 180);
    plot->setFocusPolicy(Qt::StrongFocus);
}

// A figure with no yield shows a dash. Otherwise the fraction is shown as a percentage with two
// decimals, e.g. 0.9375 gives "93.75%". The C locale keeps the decimal point whatever the system
// locale is.
QString yieldText(const YieldFigure& figure) {
    const std::optional<double> yield = figure.yield();
    return yield ? QLocale::c().toString(*yield * 100, 'f', 2) + QLatin1Char('%') : QStringLiteral("—");
}

// Replaces every row of the table. Cells beyond the table's column count are dropped.
void fillTable(QTableWidget* table, const QVector<QStringList>& rows) {
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // In the five-column yield table, columns 0 and 1 are left-aligned and the counts and
            // yield are right-aligned. In other tables, column 0 keeps the default alignment and
            // every later column is right-aligned.
            if (c > 0 || table->columnCount() == 5)
                item->setTextAlignment(c >= 2 || table->columnCount() != 5 ? Qt::AlignRight | Qt::AlignVCenter
                                                                           : Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
}

} // namespace

// The controls must exist before the dates, scheme and captions are set. That is why buildLayout
// runs first.
LineAnalyticsForm::LineAnalyticsForm(QWidget* owner, const LineSource& source, const QString& begin,
                                     const QString& end, UiLanguage language, const QString& scheme)
    : QDialog(owner), m_source(source), m_language(language), m_openFile(DesktopFileOpener()),
      m_chooseFile(DialogFileChooser(this)) {
    setObjectName(QStringLiteral("TLineAnalyticsForm"));
    buildLayout();
    // Both moments come from the caller as MomentFormat text.
    EditAnalyticsBegin->setDateTime(QDateTime::fromString(begin, MomentFormat));
    EditAnalyticsEnd->setDateTime(QDateTime::fromString(end, MomentFormat));
    connect(ButtonAnalyse, &QPushButton::clicked, this, &LineAnalyticsForm::Analyse);
    connect(ButtonAnalyticsXlsx, &QPushButton::clicked, this, &LineAnalyticsForm::ButtonAnalyticsXlsxClick);
    connect(ButtonAnalyticsPdf, &QPushButton::clicked, this, &LineAnalyticsForm::ButtonAnalyticsPdfClick);
    connect(ButtonAnalyticsClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(GridAnalyticsSteps, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { showStep(row); });
    // Item 0 is the empty "all" entry that buildLayout adds. Index 1 is therefore the given
    // scheme, and the first analysis is limited to it.
    if (!scheme.isEmpty()) {
        ComboAnalyticsScheme->addItem(scheme, scheme);
        ComboAnalyticsScheme->setCurrentIndex(1);
    }
    // m_analysed is still false at this point, so this sets texts only and does not draw.
    ChangeLanguage(language);
    resize(1000, 700);
    // The choices and the first analysis run in parallel; showChoices later refills the combos
    // without losing the scheme selected above.
    readChoices();
    Analyse();
}

LineAnalyticsForm::~LineAnalyticsForm() = default;

// Every control gets an objectName, which ChangeLanguage relies on to find it when it applies
// captions and accessible names.
void LineAnalyticsForm::buildLayout() {
    LabelAnalyticsSource = named<QLabel>(this, QStringLiteral("LabelAnalyticsSource"));
    LabelAnalyticsSource->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelAnalyticsBegin = named<QLabel>(this, QStringLiteral("LabelAnalyticsBegin"));
    EditAnalyticsBegin = named<QDateTimeEdit>(this, QStringLiteral("EditAnalyticsBegin"));
    LabelAnalyticsEnd = named<QLabel>(this, QStringLiteral("LabelAnalyticsEnd"));
    EditAnalyticsEnd = named<QDateTimeEdit>(this, QStringLiteral("EditAnalyticsEnd"));
    for (QDateTimeEdit* edit : {EditAnalyticsBegin, EditAnalyticsEnd}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        edit->setCalendarPopup(true);
    }
    LabelAnalyticsScheme = named<QLabel>(this, QStringLiteral("LabelAnalyticsScheme"));
    ComboAnalyticsScheme = named<QComboBox>(this, QStringLiteral("ComboAnalyticsScheme"));
    LabelAnalyticsStation = named<QLabel>(this, QStringLiteral("LabelAnalyticsStation"));
    ComboAnalyticsStation = named<QComboBox>(this, QStringLiteral("ComboAnalyticsStation"));
    LabelAnalyticsOperator = named<QLabel>(this, QStringLiteral("LabelAnalyticsOperator"));
    ComboAnalyticsOperator = named<QComboBox>(this, QStringLiteral("ComboAnalyticsOperator"));
    for (QComboBox* combo : {ComboAnalyticsScheme, ComboAnalyticsStation, ComboAnalyticsOperator}) {
        combo->setMinimumContentsLength(10);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The empty first entry has empty data. ChangeLanguage gives it the "all" text, filter()
        // reads it as an empty key, and showChoices never removes it.
        combo->addItem(QString());
    }
    LabelAnalyticsBegin->setBuddy(EditAnalyticsBegin);
    LabelAnalyticsEnd->setBuddy(EditAnalyticsEnd);
    LabelAnalyticsScheme->setBuddy(ComboAnalyticsScheme);
    LabelAnalyticsStation->setBuddy(ComboAnalyticsStation);
    LabelAnalyticsOperator->setBuddy(ComboAnalyticsOperator);
    ButtonAnalyse = named<QPushButton>(this, QStringLiteral("ButtonAnalyse"));

    // The column counts match the five texts per row in yieldRows and the ten in stepRows;
    // fillTable drops any cell beyond them.
    GridAnalyticsYield = named<QTableWidget>(this, QStringLiteral("GridAnalyticsYield"), 0, 5);
    GridAnalyticsSteps = named<QTableWidget>(this, QStringLiteral("GridAnalyticsSteps"), 0, 10);
    for (QTableWidget* table : {GridAnalyticsYield, GridAnalyticsSteps}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setStretchLastSection(false);
        table->setTabKeyNavigation(false);
    }
    PlotAnalyticsHistogram = named<QCustomPlot>(this, QStringLiteral("PlotAnalyticsHistogram"));
    PlotAnalyticsPareto = named<QCustomPlot>(this, QStringLiteral("PlotAnalyticsPareto"));
    stylePlot(PlotAnalyticsHistogram);
    stylePlot(PlotAnalyticsPareto);
    LabelAnalyticsLeftOut = named<QLabel>(this, QStringLiteral("LabelAnalyticsLeftOut"));
    LabelAnalyticsLeftOut->setWordWrap(true);
    LabelAnalyticsStatus = named<QLabel>(this, QStringLiteral("LabelAnalyticsStatus"));
    LabelAnalyticsStatus->setWordWrap(true);
    ButtonAnalyticsXlsx = named<QPushButton>(this, QStringLiteral("ButtonAnalyticsXlsx"));
    ButtonAnalyticsPdf = named<QPushButton>(this, QStringLiteral("ButtonAnalyticsPdf"));
    ButtonAnalyticsClose = named<QPushButton>(this, QStringLiteral("ButtonAnalyticsClose"));
    // Enter counts again wherever the focus is; it never writes a file.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Because no button is auto-default, Enter reaches only this one.
    ButtonAnalyse->setDefault(true);

    auto* filters = new QGridLayout;
    filters->addWidget(LabelAnalyticsBegin, 0, 0);
    filters->addWidget(EditAnalyticsBegin, 0, 1);
    filters->addWidget(LabelAnalyticsEnd, 0, 2);
    filters->addWidget(EditAnalyticsEnd, 0, 3);
    filters->addWidget(ButtonAnalyse, 0, 5, Qt::AlignRight);
    filters->addWidget(LabelAnalyticsScheme, 1, 0);
    filters->addWidget(ComboAnalyticsScheme, 1, 1);
    filters->addWidget(LabelAnalyticsStation, 1, 2);
    filters->addWidget(ComboAnalyticsStation, 1, 3);
    filters->addWidget(LabelAnalyticsOperator, 1, 4);
    filters->addWidget(ComboAnalyticsOperator, 1, 5);
    // Only the editor and combo columns grow; the label columns keep their natural width.
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);

    auto* tables = new QSplitter(Qt::Vertical);
    tables->addWidget(GridAnalyticsYield);
    tables->addWidget(GridAnalyticsSteps);
    tables->setStretchFactor(1, 2);
    auto* plots = new QSplitter(Qt::Vertical);
    plots->addWidget(PlotAnalyticsHistogram);
    plots->addWidget(PlotAnalyticsPareto);
    auto* view = new QSplitter(Qt::Horizontal);
    view->setObjectName(QStringLiteral("SplitterAnalyticsView"));
    view->addWidget(tables);
    view->addWidget(plots);
    view->setStretchFactor(0, 3);
    view->setStretchFactor(1, 2);
    view->setChildrenCollapsible(false);
    // The charts get two fifths of the width, whatever the window's size.
    view->setSizes({600, 400});

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelAnalyticsStatus, 1);
    buttons->addWidget(ButtonAnalyticsXlsx);
    buttons->addWidget(ButtonAnalyticsPdf);
    buttons->addWidget(ButtonAnalyticsClose);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(10, 10, 10, 10);
    window->addWidget(LabelAnalyticsSource);
    window->addLayout(filters);
    window->addWidget(view, 1);
    window->addWidget(LabelAnalyticsLeftOut);
    window->addLayout(buttons);
    // The tab order follows the range, then Analyse, then the second filter row, the tables, the
    // charts and the buttons.
    setTabOrder(EditAnalyticsBegin, EditAnalyticsEnd);
    setTabOrder(EditAnalyticsEnd, ButtonAnalyse);
    setTabOrder(ButtonAnalyse, ComboAnalyticsScheme);
    setTabOrder(ComboAnalyticsScheme, ComboAnalyticsStation);
    setTabOrder(ComboAnalyticsStation, ComboAnalyticsOperator);
    setTabOrder(ComboAnalyticsOperator, GridAnalyticsYield);
    setTabOrder(GridAnalyticsYield, GridAnalyticsSteps);
    setTabOrder(GridAnalyticsSteps, PlotAnalyticsHistogram);
    setTabOrder(PlotAnalyticsHistogram, PlotAnalyticsPareto);
    setTabOrder(PlotAnalyticsPareto, ButtonAnalyticsXlsx);
    setTabOrder(ButtonAnalyticsXlsx, ButtonAnalyticsPdf);
    setTabOrder(ButtonAnalyticsPdf, ButtonAnalyticsClose);
}

// Also called again after the dialog is built, so every text it sets must be recomputable from
// m_source, m_language and m_analysis.
void LineAnalyticsForm::ChangeLanguage(UiLanguage language) {
    m_language = language;
    setWindowTitle(LineAnalyticsCaption().in(language));
    ApplyCaptions(this, LineAnalyticsCaptions(), language);
    ApplyAccessibleNames(this, LineAnalyticsAccessibleNames(), language);
    // A shared source shows as host:port/database, e.g. "db:5432/line". A local one shows its file
    // path with the platform's separators.
    const QString where =
        m_source.isShared()
            ? QStringLiteral("%1:%2/%3").arg(m_source.shared.Host).arg(m_source.shared.Port).arg(m_source.shared.Database)
            : QDir::toNativeSeparators(m_source.localFile);
    LabelAnalyticsSource->setText(LineSourceText(m_source.isShared()).in(language).arg(where));
    // The accessible names are taken from label texts that ApplyCaptions has just set, so this
    // must come after it.
    for (QComboBox* combo : {ComboAnalyticsScheme, ComboAnalyticsStation, ComboAnalyticsOperator}) {
        combo->setItemText(0, LineAllChoice().in(language));
        combo->setAccessibleName(
            (combo == ComboAnalyticsScheme    ? LabelAnalyticsScheme
             : combo == ComboAnalyticsStation ? LabelAnalyticsStation
                                              : LabelAnalyticsOperator)
                ->text());
    }
    EditAnalyticsBegin->setAccessibleName(LabelAnalyticsBegin->text());
    EditAnalyticsEnd->setAccessibleName(LabelAnalyticsEnd->text());
    QStringList yieldHeaders, stepHeaders;
    for (const BilingualText& text : LineYieldHeaders())
        yieldHeaders << text.in(language);
    for (const BilingualText& text : LineStepHeaders())
        stepHeaders << text.in(language);
    GridAnalyticsYield->setHorizontalHeaderLabels(yieldHeaders);
    GridAnalyticsSteps->setHorizontalHeaderLabels(stepHeaders);
    // Before the first analysis there is nothing to redraw. Afterwards, the tables, histogram and
    // chart titles are rebuilt in the new language.
    if (m_analysed)
        showAnalysis();
}

// Reads each combo's data, not its text, so a scheme shown as "name (key)" passes its full key.
// The "all" entry passes an empty string.
AnalyticsFilter LineAnalyticsForm::filter() const {
    AnalyticsFilter filter;
    filter.begin = EditAnalyticsBegin->dateTime().toString(MomentFormat);
    filter.end = EditAnalyticsEnd->dateTime().toString(MomentFormat);
    filter.scheme = ComboAnalyticsScheme->currentData().toString();
    filter.station = ComboAnalyticsStation->currentData().toString();
    filter.operatorName = ComboAnalyticsOperator->currentData().toString();
    return filter;
}

void LineAnalyticsForm::readChoices() {
    // A copy, so that the worker never reads the form.
    const LineSource source = m_source;
    // The whole file's choices: the range may change, the lists need not.
    QPointer<LineAnalyticsForm> self(this);
    ++m_pending;
    QThreadPool::globalInstance()->start([self, source] {
        LineChoices choices;
        LineAnalytics::ReadChoices(source, QStringLiteral("0000"), QStringLiteral("9999"), &choices);
        // The queued call runs the callback on the thread of the application object, so
        // showChoices touches widgets only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, choices] {
                // If the dialog is gone, the choices are dropped and its counter is not touched.
                if (!self)
                    return;
                --self->m_pending;
                self->showChoices(choices);
            },
            Qt::QueuedConnection);
    });
}

// The current selection is read before the lists are refilled, so that it can be reselected
// afterwards.
void LineAnalyticsForm::showChoices(const LineChoices& choices) {
    const AnalyticsFilter chosen = filter();
    // Removes everything but the "all" entry, adds the new items and selects by key. findData
    // returns -1 for a key that is no longer offered, and qMax turns that into 0. For example, an
    // operator missing from the new lists falls back to "all".
    auto fill = [](QComboBox* combo, const QVector<QPair<QString, QString>>& items, const QString& current) {
        while (combo->count() > 1)
            combo->removeItem(1);
        for (const auto& [text, key] : items)
            combo->addItem(text, key);
        combo->setCurrentIndex(qMax(0, combo->findData(current)));
    };
    QVector<QPair<QString, QString>> schemes, stations, operators;
    for (const LineChoices::Scheme& scheme : choices.schemes) {
        // A scheme whose name is empty or equal to its key shows only the key. Otherwise it shows
        // its name with up to 12 characters of the key, while its data keeps the full key.
        const QString text = scheme.name.isEmpty() || scheme.name == scheme.key
                                 ? scheme.key
                                 : QStringLiteral("%1 (%2)").arg(scheme.name, scheme.key.left(12));
        schemes.append({text, scheme.key});
    }
    for (const QString& station : choices.stations)
        stations.append({station, station});
    for (const QString& op : choices.operators)
        operators.append({op, op});
    // A choice given from the start stays offered.
    if (!chosen.scheme.isEmpty() && std::none_of(schemes.begin(), schemes.end(), [&](const auto& item) {
            return item.second == chosen.scheme;
        }))
        schemes.prepend({chosen.scheme, chosen.scheme});
    fill(ComboAnalyticsScheme, schemes, chosen.scheme);
    fill(ComboAnalyticsStation, stations, chosen.station);
    fill(ComboAnalyticsOperator, operators, chosen.operatorName);
}

// Each call takes a new ticket, so a result from an earlier, slower call arrives with a stale
// number.
void LineAnalyticsForm::Analyse() {
    const int ticket = ++m_ticket;
    const LineSource source = m_source;
    const AnalyticsFilter chosen = filter();
    ++m_pending;
    LabelAnalyticsStatus->setText(LineBusyText().in(m_language));
    QPointer<LineAnalyticsForm> self(this);
    // The worker receives copies of the source, the filter and the ticket, and no pointer it could
    // use on another thread.
    QThreadPool::globalInstance()->start([self, source, chosen, ticket] {
        LineAnalysis result;
        QString error;
        const bool ok = LineAnalytics::Analyse(source, chosen, &result, &error);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, ok, result, error] {
                if (self)
                    self->finished(ticket, ok, result, error);
            },
            Qt::QueuedConnection);
    });
}

// The counter drops even for a stale result, because every started job ends here once.
void LineAnalyticsForm::finished(int ticket, bool ok, const LineAnalysis& result, const QString& error) {
    --m_pending;
    // An older request's figures never replace a newer one's.
    if (ticket != m_ticket)
        return;
    m_analysed = true;
    // A failed analysis shows empty tables and charts together with the error, rather than the
    // previous figures.
    m_analysis = ok ? result : LineAnalysis();
    m_error = ok ? QString() : error;
    showAnalysis();
    emit analysisFinished(ok);
}

// The rows come in a fixed order: first pass, final yield, then first pass by day, by station and
// by operator. kind picks the caption of each group. The five texts match the yield table's
// columns and the workbook's yield sheet.
QVector<QStringList> LineAnalyticsForm::yieldRows() const {
    QVector<QStringList> rows;
    auto add = [&](int kind, const YieldFigure& figure) {
        rows << QStringList{LineYieldGroup(kind).in(m_language), figure.group, QString::number(figure.units),
                            QString::number(figure.passed), yieldText(figure)};
    };
    add(0, m_analysis.firstPass);
    add(1, m_analysis.finalYield);
    for (const YieldFigure& figure : m_analysis.firstPassByDay)
        add(2, figure);
    for (const YieldFigure& figure : m_analysis.firstPassByStation)
        add(3, figure);
    for (const YieldFigure& figure : m_analysis.firstPassByOperator)
        add(4, figure);
    return rows;
}

// There are ten texts per step, in the step table's column order. Cp and Cpk get three decimals;
// the other figures use FigureText's default.
QVector<QStringList> LineAnalyticsForm::stepRows() const {
    QVector<QStringList> rows;
    for (const StepFigures& s : m_analysis.steps)
        rows << QStringList{s.label(),           QString::number(s.count),   QString::number(s.leftOut),
                            QString::number(s.failures), FigureText(s.mean), FigureText(s.sigma),
                            FigureText(s.minimum),       FigureText(s.maximum), FigureText(s.cp, 3),
                            FigureText(s.cpk, 3)};
    return rows;
}

// Each row holds a step, its failures and the cumulative share of all failures up to that row, in
// the order of m_analysis.pareto. For example, failures of 6, 3 and 1 give 60.0, 90.0 and 100.0.
QVector<QStringList> LineAnalyticsForm::paretoRows() const {
    QVector<QStringList> rows;
    qint64 total = 0, running = 0;
    for (const StepFailures& f : m_analysis.pareto)
        total += f.failures;
    for (const StepFailures& f : m_analysis.pareto) {
        running += f.failures;
        rows << QStringList{f.label, QString::number(f.failures),
                            QLocale::c().toString(100.0 * double(running) / double(total), 'f', 1)};
    }
    return rows;
}

// Shared by a finished analysis and a language change, so it draws only from m_analysis and
// m_error.
void LineAnalyticsForm::showAnalysis() {
    fillTable(GridAnalyticsYield, yieldRows());
    fillTable(GridAnalyticsSteps, stepRows());
    for (QTableWidget* table : {GridAnalyticsYield, GridAnalyticsSteps})
        table->resizeColumnsToContents();
    // The group takes what room is left; a step's figures scroll rather than cut its name.
    GridAnalyticsYield->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The total of all steps' left-out readings, shown under the view.
    qint64 leftOut = 0;
    for (const StepFigures& s : m_analysis.steps)
        leftOut += s.leftOut;
    LabelAnalyticsLeftOut->setText(LineLeftOutText().in(m_language).arg(leftOut));
    LabelAnalyticsStatus->setText(m_error.isEmpty() ? QString() : LineFailedText().in(m_language).arg(m_error));
    // The step with the most failures first, else the first.
    int row = m_analysis.steps.isEmpty() ? -1 : 0;
    if (!m_analysis.pareto.isEmpty()) {
        // Matches by label. If labels repeat, the last matching step wins.
        for (int i = 0; i < m_analysis.steps.size(); ++i)
            if (m_analysis.steps[i].label() == m_analysis.pareto.first().label)
                row = i;
    }
    // Changing the current cell may already call showStep through currentCellChanged. The explicit
    // call below is still needed when there is no step, or when the current cell stays the same
    // and the signal does not fire.
    if (row >= 0)
        GridAnalyticsSteps->setCurrentCell(row, 0);
    showStep(row);
    drawPareto();
}

// Clears the bars, the limit lines and the title row of the step shown before. A layout with more
// than one row has such a title; removing it and simplifying leaves the plot with its axis rect
// alone.
void LineAnalyticsForm::showStep(int row) {
    QCustomPlot* plot = PlotAnalyticsHistogram;
    plot->clearPlottables();
    plot->clearItems();
    if (plot->plotLayout()->rowCount() > 1)
        plot->plotLayout()->removeAt(0), plot->plotLayout()->simplify();
    // An out-of-range row, such as -1 for no steps, leaves an empty plot.
    if (row < 0 || row >= m_analysis.steps.size()) {
        plot->replot();
        return;
    }
    const StepFigures& s = m_analysis.steps[row];
    plot->plotLayout()->insertRow(0);
    // The step in the title, its window under the axis: a long title would be cut off.
    auto* title = new QCPTextElement(
        plot, LineHistogramTitle().in(m_language).arg(QStringLiteral("%1 %2 V %3 A").arg(s.item, s.setVoltage, s.setCurrent)));
    title->setTextColor(Theme::Text);
    plot->xAxis->setLabel(QStringLiteral("[%1 .. %2]").arg(s.minText, s.maxText));
    plot->plotLayout()->addElement(0, 0, title);
    auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
    bars->setObjectName(QStringLiteral("HistogramBars"));
    // The bin width is the window divided by AnalyticsBins. If AnalyticsBins were 20, bins from
    // 4.9 to 5.1 would be 0.01 wide, and bin 0 would be centred at 4.905. A window with no width
    // falls back to 1.
    const double width = s.binHigh > s.binLow ? (s.binHigh - s.binLow) / AnalyticsBins : 1.0;
    QVector<double> keys, values;
    qint64 most = 0;
    for (int i = 0; i < s.bins.size(); ++i) {
        keys << s.binLow + (i + 0.5) * width;
        values << double(s.bins[i]);
        most = std::max(most, s.bins[i]);
    }
    bars->setData(keys, values, true);
    // Bars fill 90% of a bin, leaving a gap between neighbours.
    bars->setWidth(width * 0.9);
    bars->setPen(QPen(BarColour.lighter(130)));
    bars->setBrush(BarColour);
    // The window's limits as upright lines.
    for (const QString& text : {s.minText, s.maxText}) {
        // A limit text that does not parse draws no line.
        if (const std::optional<double> limit = ParseFigure(text)) {
            auto* line = new QCPItemStraightLine(plot);
            line->setObjectName(QStringLiteral("HistogramLimit"));
            // Both points share one x coordinate, so the straight line stands upright through the
            // whole plot at the limit.
            line->point1->setCoords(*limit, 0);
            line->point2->setCoords(*limit, 1);
            line->setPen(QPen(LimitColour, 2, Qt::DashLine));
        }
    }
    // Two bin widths of room on each side keep the limit lines and the edge bars inside the axis.
    const double margin = width * 2;
    plot->xAxis->setRange(s.binLow - margin, s.binHigh + margin);
    // The top is at least 1, so an empty histogram still has an axis, and the tallest bar gets 10%
    // of headroom.
    plot->yAxis->setRange(0, std::max<double>(1, double(most) * 1.1));
    plot->replot();
}

// Called after every analysis and language change. The title row is created once and found again
// at (0, 0), while its text is set every time.
void LineAnalyticsForm::drawPareto() {
    QCustomPlot* plot = PlotAnalyticsPareto;
    // The Pareto graph is a plottable too, so this removes both the old bars and the old line.
    plot->clearPlottables();
    if (plot->plotLayout()->rowCount() < 2) {
        plot->plotLayout()->insertRow(0);
        auto* title = new QCPTextElement(plot, QString());
        title->setObjectName(QStringLiteral("ParetoTitle"));
        title->setTextColor(Theme::Text);
        plot->plotLayout()->addElement(0, 0, title);
    }
    if (auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0)))
        title->setText(LineParetoTitle().in(m_language));
    auto* bars = new QCPBars(plot->xAxis, plot->yAxis);
    bars->setObjectName(QStringLiteral("ParetoBars"));
    bars->setPen(QPen(BarColour.lighter(130)));
    bars->setBrush(BarColour);
    auto* cumulative = plot->addGraph(plot->xAxis, plot->yAxis2);
    cumulative->setObjectName(QStringLiteral("ParetoCumulative"));
    cumulative->setPen(QPen(CumulativeColour, 2));
    cumulative->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
    QVector<double> keys, values, shares;
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    qint64 total = 0, running = 0, most = 0;
    for (const StepFailures& f : m_analysis.pareto)
        total += f.failures;
    // Steps sit at keys 1 to n. Each tick shows the first two space-separated words of the step's
    // label, and the line carries the cumulative percentage on yAxis2.
    for (int i = 0; i < m_analysis.pareto.size(); ++i) {
        const StepFailures& f = m_analysis.pareto[i];
        running += f.failures;
        most = std::max(most, f.failures);
        keys << i + 1;
        values << double(f.failures);
        shares << 100.0 * double(running) / double(total);
        ticker->addTick(i + 1, f.label.section(QLatin1Char(' '), 0, 1));
    }
    bars->setData(keys, values, true);
    cumulative->setData(keys, shares, true);
    plot->xAxis->setTicker(ticker);
    // Labels are slanted only when there are more than two bars, where they could crowd.
    plot->xAxis->setTickLabelRotation(keys.size() > 2 ? 45 : 0);
    // Half a key of room around the bars. With no entries the axis still spans 0.4 to 1.6.
    plot->xAxis->setRange(0.4, std::max<double>(1, keys.size()) + 0.6);
    plot->yAxis->setRange(0, std::max<double>(1, double(most) * 1.1));
    plot->yAxis2->setVisible(true);
    // The axis stops at 105, so the 100% point does not sit on the edge.
    plot->yAxis2->setRange(0, 105);
    plot->yAxis2->setLabel(LineCumulativeText().in(m_language));
    plot->replot();
}

// Writes three sheets, each a header row followed by the rows the tables show. The yield and step
// sheets are named after captions in the current language, and the third is always "Pareto". Its
// header takes the step and failure headers and the cumulative text. One set of column widths
// serves all three sheets.
bool LineAnalyticsForm::WriteWorkbook(const QString& folder, const QString& fileName) const {
    auto withHeader = [this](const QVector<BilingualText>& header, QVector<QStringList> rows) {
        QStringList texts;
        for (const BilingualText& text : header)
            texts << text.in(m_language);
        rows.prepend(texts);
        return rows;
    };
    XlsxSheetLayout layout;
    layout.columnWidths = {28, 14, 10, 10, 12, 12, 12, 12, 8, 8};
    const QVector<BilingualText> paretoHeader{LineStepHeaders()[0], LineStepHeaders()[3], LineCumulativeText()};
    const QVector<XlsxSheetData> sheets{
        {LineYieldHeaders()[4].in(m_language), withHeader(LineYieldHeaders(), yieldRows()), layout},
        {LineStepHeaders()[0].in(m_language), withHeader(LineStepHeaders(), stepRows()), layout},
        {QStringLiteral("Pareto"), withHeader(paretoHeader, paretoRows()), layout},
    };
    return WriteXlsxSheets(folder, fileName, sheets);
}

// DeliverExport picks the folder and calls back to write the workbook into it; m_openFile is
// passed along with it.
void LineAnalyticsForm::ButtonAnalyticsXlsxClick() {
    DeliverExport(
        this, m_language, XlsxFileName, [&](const QString& folder) { return WriteWorkbook(folder, XlsxFileName); },
        m_openFile);
}

// Draws the window onto one landscape page, keeping its proportions. For example, a page of 9000 ×
// 6000 px and a window of 1000 × 700 give min(9, 8.57) = 8.57. The file counts as written only
// when the painter ends without error and the file is not empty.
bool LineAnalyticsForm::WritePdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(LineExportTitle().in(m_language));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The window as it shows, scaled to the page.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = std::min(double(page.width()) / width(), double(page.height()) / height());
    painter.scale(scale, scale);
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool ok = painter.end();
    return ok && QFileInfo(path).size() > 0;
}

void LineAnalyticsForm::ButtonAnalyticsPdfClick() {
    // The suggested file lies in the user's home folder.
    const QString suggested = QDir(QDir::homePath()).filePath(QStringLiteral("LineAnalytics.pdf"));
    QString path = m_chooseFile(true, LineExportTitle().in(m_language), suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the chooser was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .pdf.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (!WritePdf(path))
        QMessageBox::critical(this, BoxTitle(), LineExportFailed().in(m_language).arg(path), QMessageBox::Ok);
}

} // namespace qs
