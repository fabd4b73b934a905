// The line analytics window on a real result file, offscreen: opened from the query window, its
// tables, histogram and Pareto filled from the counted figures, and its workbook and PDF written.
#include "analyticsfixture.h"
#include "querywindowrig.h"
#include "testwidgets.h"
#include "ziptesting.h"

#include "autotest/LineAnalyticsForm.h"
#include "autotest/QueryAutoTestForm.h"
#include "results/ResultDatabase.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

using namespace qs;
using namespace qs::analytics;

namespace {

QStringList rowTexts(QTableWidget* table, int row) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

bool waitForFigures(LineAnalyticsForm* form) {
    return SimProcess::pumpUntil([form] { return !form->isBusy(); }, 20000);
}

} // namespace

class TestAnalyticsWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(ResultDatabase::CreateTemplate(m_dir.filePath(QStringLiteral("sysdb.dll"))));
        ResultDatabase db(m_dir.path());
        QVERIFY(db.OpenResultDatabase(QStringLiteral("Line")));
        for (const FixtureRun& run : fixtureRuns())
            QVERIFY(db.AppendTestRecords(run.records));
    }

    // The query window's button opens it on the chosen file and range; the scheme list offers
    // the file's digests.
    void opensFromTheQueryWindow() {
        QueryWindowRig rig;
        auto query = rig.shown(std::make_unique<QueryAutoTestForm>(nullptr, m_dir.path(), rig.comm, EnglishLanguage),
                               3000);
        QS_FIND(QPushButton, button, query.get(), "ButtonLineAnalytics");
        QCOMPARE(button->text(), QStringLiteral("Line analytics"));
        query->bsSkinDateEdit1->setDate(QDate(2026, 3, 1));
        query->bsSkinDateEdit2->setDate(QDate(2026, 3, 2));
        bool seen = false;
        QTimer::singleShot(0, [&] {
            LineAnalyticsForm* form = query->analyticsForm();
            QVERIFY(form);
            QVERIFY(waitForFigures(form));
            seen = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("Line analytics"));
            QCOMPARE(form->filter().begin, QStringLiteral("2026-03-01 00:00:00"));
            QCOMPARE(form->filter().end, QStringLiteral("2026-03-02 23:59:59"));
            QVERIFY(form->LabelAnalyticsSource->text().contains(QStringLiteral("Line.mdb")));
            QCOMPARE(form->ComboAnalyticsScheme->findData(QStringLiteral("D1")), 1);
            QCOMPARE(form->ComboAnalyticsScheme->findData(QStringLiteral("D2")), 2);
            QCOMPARE(form->ComboAnalyticsStation->count(), 3); // (all), A, B
            // Every scheme counts until one is chosen: SN7 of D2 is a fifth unit.
            QCOMPARE(form->analysis().firstPass.units, 5);
            form->reject();
        });
        button->click();
        QVERIFY(seen);
        QVERIFY(!query->analyticsForm());
    }

    void figuresDrawnAndExported() {
        LineSource source;
        source.localFile = m_dir.filePath(QStringLiteral("DB/Line.mdb"));
        LineAnalyticsForm form(nullptr, source, QStringLiteral("2026-03-01 00:00:00"),
                               QStringLiteral("2026-03-02 23:59:59"), EnglishLanguage);
        form.show();
        QVERIFY(waitForFigures(&form));
        form.ComboAnalyticsScheme->setCurrentIndex(form.ComboAnalyticsScheme->findData(QStringLiteral("D1")));
        // Enter counts again.
        QTest::keyClick(form.EditAnalyticsEnd, Qt::Key_Return);
        QVERIFY(form.isBusy());
        QVERIFY(waitForFigures(&form));
        verifyFixtureAnalysis(form.analysis());

        QCOMPARE(rowTexts(form.GridAnalyticsYield, 0), (QStringList{"First pass", "", "4", "2", "50.00%"}));
        QCOMPARE(rowTexts(form.GridAnalyticsYield, 1), (QStringList{"Final", "", "4", "3", "75.00%"}));
        QCOMPARE(rowTexts(form.GridAnalyticsYield, 2), (QStringList{"By day", "2026-03-01", "2", "1", "50.00%"}));
        QCOMPARE(form.GridAnalyticsSteps->rowCount(), 3);
        // No window width: no Cp or Cpk, shown as a dash.
        QCOMPARE(rowTexts(form.GridAnalyticsSteps, 0).mid(8), (QStringList{"—", "—"}));
        QVERIFY(form.LabelAnalyticsLeftOut->text().startsWith(QStringLiteral("2 left out")));

        // The step with the most failures is selected and drawn: its bins and both limits.
        QCOMPARE(form.GridAnalyticsSteps->currentRow(), 2);
        auto* bars = qobject_cast<QCPBars*>(form.PlotAnalyticsHistogram->plottable(0));
        QVERIFY(bars);
        QCOMPARE(bars->data()->size(), AnalyticsBins);
        double total = 0;
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
            total += it->value;
        QCOMPARE(total, 4.0);
        QCOMPARE(form.PlotAnalyticsHistogram->itemCount(), 2);
        auto* limit = qobject_cast<QCPItemStraightLine*>(form.PlotAnalyticsHistogram->item(0));
        QCOMPARE(limit->point1->coords().x(), 4.9);
        // Choosing another step draws it.
        QTest::keyClick(form.GridAnalyticsSteps, Qt::Key_Up);
        QCOMPARE(form.GridAnalyticsSteps->currentRow(), 1);
        QCOMPARE(qobject_cast<QCPItemStraightLine*>(form.PlotAnalyticsHistogram->item(1))->point1->coords().x(), 3.4);

        // The Pareto: failures falling, the cumulative share rising to 100 %.
        auto* pareto = qobject_cast<QCPBars*>(form.PlotAnalyticsPareto->plottable(0));
        QCOMPARE(pareto->data()->size(), 2);
        QCOMPARE(pareto->data()->at(0)->value, 2.0);
        QCOMPARE(pareto->data()->at(1)->value, 1.0);
        QCPGraph* cumulative = form.PlotAnalyticsPareto->graph(0);
        QCOMPARE(cumulative->data()->at(1)->value, 100.0);

        // The workbook: three sheets, the figures as the window shows them.
        QVERIFY(form.WriteWorkbook(m_dir.path(), QStringLiteral("line.xlsx")));
        const QString book = m_dir.filePath(QStringLiteral("line.xlsx"));
        QVERIFY(zipMember(book, "xl/worksheets/sheet3.xml").size() > 0);
        const QString strings = QString::fromUtf8(zipMember(book, "xl/sharedStrings.xml"));
        for (const char* text : {"First pass", "50.00%", "Cpk", "Cumulative %", "2026-03-02"})
            QVERIFY2(strings.contains(QLatin1String(text)), text);
        QVERIFY(strings.contains(form.analysis().steps[2].label()));
        // A folder that is a plain file: not written.
        const QString plain = m_dir.filePath(QStringLiteral("plain"));
        QFile(plain).open(QIODevice::WriteOnly);
        QVERIFY(!form.WriteWorkbook(plain, QStringLiteral("line.xlsx")));

        // The PDF of the view.
        const QString pdf = m_dir.filePath(QStringLiteral("line.pdf"));
        QString offered;
        form.setFileChooser([&](bool save, const QString&, const QString& proposal, const QString&) {
            offered = proposal;
            return save ? pdf : QString();
        });
        form.ButtonAnalyticsPdf->click();
        QVERIFY(offered.endsWith(QStringLiteral(".pdf")));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() > 10000);
        QVERIFY(file.read(5) == "%PDF-");

        // Chinese: the tables' texts switch, the figures stay.
        form.ChangeLanguage(ChineseLanguage);
        QCOMPARE(rowTexts(form.GridAnalyticsYield, 0).first(), QStringLiteral("一次通过率"));
        QCOMPARE(form.ButtonAnalyse->text(), QStringLiteral("分析"));
        QCOMPARE(form.PlotAnalyticsPareto->accessibleName(), QStringLiteral("失败步骤柏拉图"));
    }

    // A file that cannot be read: the reason, no figures.
    void unreadableFile() {
        LineSource source;
        source.localFile = m_dir.filePath(QStringLiteral("DB/Missing.mdb"));
        LineAnalyticsForm form(nullptr, source, QStringLiteral("2026-03-01 00:00:00"),
                               QStringLiteral("2026-03-02 23:59:59"), EnglishLanguage);
        QSignalSpy done(&form, &LineAnalyticsForm::analysisFinished);
        QVERIFY(waitForFigures(&form));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0][0].toBool(), false);
        QVERIFY(form.LabelAnalyticsStatus->text().startsWith(QStringLiteral("Could not analyse")));
        QCOMPARE(form.GridAnalyticsSteps->rowCount(), 0);
    }
};

QTEST_MAIN(TestAnalyticsWindow)
#include "tst_analyticswindow.moc"
