// The query and report window on a result database of 1,000,000 records, 2,000 of them today:
// from opening the window to a filled grid, the report of those records written to PDF, and
// both exports of them.
// Usage: bench_querywindow  (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "autotest/QueryAutoTestForm.h"
#include "autotest/RecordReport.h"
#include "link/CommLink.h"
#include "resultfill.h"
#include "results/ResultDatabase.h"
#include "widgets/BandedGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <vector>

using namespace qs;

namespace {

constexpr int kDays = 500;
constexpr int kPerDay = 2000;
constexpr int kStepsPerRun = 10;
constexpr int kRepeats = 10;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    ResultDatabase setup(folder.path());
    if (!ResultDatabase::CreateTemplate(setup.TemplatePath()))
        return 1;
    QDir(folder.path()).mkpath(QStringLiteral("DB"));
    const QString path = setup.DatabasePath(QStringLiteral("ZeVO"));
    QFile::copy(setup.TemplatePath(), path);
    QElapsedTimer clock;
    clock.start();
    // The last day is today: a fresh window lists its 2,000 records.
    if (!bench::FillResultDatabase(path, QDate::currentDate().addDays(1 - kDays), kDays, kPerDay,
                                   kStepsPerRun))
        return 1;
    std::printf("filled %d records, %d today, in runs of %d: %.1f s, file %.0f MB\n", kDays * kPerDay,
                kPerDay, kStepsPerRun, clock.elapsed() / 1000.0, QFileInfo(path).size() / 1e6);
    // The first open adds the index an old database lacks; it is timed on its own.
    clock.restart();
    if (!setup.OpenResultDatabase(QStringLiteral("ZeVO")))
        return 1;
    setup.Close();
    std::printf("first open, adding the DateTimeStr index: %.0f ms\n", double(clock.elapsed()));

    CommLink comm;
    std::vector<double> open;
    std::vector<double> report;
    std::vector<double> xlsx;
    std::vector<double> docx;
    int listed = 0;
    for (int run = 0; run < kRepeats; ++run) {
        clock.restart();
        // As the test page's button does it; the list step runs at once instead of 100 ms later.
        QueryAutoTestForm form(nullptr, folder.path(), comm, EnglishLanguage);
        form.show();
        form.Timer1Timer();
        listed = form.AdvStringGrid1->rowCount();
        QCoreApplication::processEvents();
        open.push_back(clock.nsecsElapsed() / 1e6);
        if (listed != kPerDay)
            std::fprintf(stderr, "listed %d records\n", listed);

        clock.restart();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(folder.path()).filePath(QStringLiteral("report.pdf")));
        SetUpReportPage(printer);
        if (!form.PrintReportTo(printer))
            return 1;
        report.push_back(clock.nsecsElapsed() / 1e6);

        bool opened = false;
        form.setFileOpener([&opened](const QUrl&) { return opened = true; });
        clock.restart();
        form.ButtonSaveToXLSClick();
        xlsx.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        form.ButtonSaveToDOCClick();
        docx.push_back(clock.nsecsElapsed() / 1e6);
        if (!opened)
            return 1;
    }
    std::printf("listed %d records of today\n", listed);
    bench::PrintFigures("open the window to a filled grid:", open, 100);
    bench::PrintFigures("report of them to PDF:", report);
    bench::PrintFigures("export to PS_AutoTest.xlsx:", xlsx);
    bench::PrintFigures("export to PS_AutoTest.docx:", docx);
    const QFileInfo pdf(QDir(folder.path()).filePath(QStringLiteral("report.pdf")));
    std::printf("report.pdf %.0f kB\n", pdf.size() / 1e3);
    return 0;
}
