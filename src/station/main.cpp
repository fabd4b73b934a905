// The station without a screen: the command line, the services, the runner, the event loop.
#include "results/LineAnalytics.h"
#include "services/CommandLine.h"
#include "services/LineFigures.h"
#include "services/Services.h"
#include "services/TerminationSignals.h"
#include "settings/ProgramFolders.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

namespace {

// --analyse: the figures as JSON, counted once; the supply is not touched.
int writeLineFigures(const qs::SystemSettings& settings, const qs::CommandLine& line) {
    // Returns exit code 2 when counting or writing fails and 0 on success.
    qs::LineSource source;
    QString error;
    qs::LineAnalysis analysis;
    const qs::AnalyticsFilter filter =
        qs::LineFilterFor(settings.ResultStore, line.analyseFrom, line.analyseTo, line.analyseDatabase);
    // Thanks to the short-circuit, Analyse runs only when a source was found; either failure
    // leaves its reason in `error`.
    if (!qs::LineSourceFor(settings.ResultStore, settings.DataFolder, line.analyseDatabase, &source, &error) ||
        !qs::LineAnalytics::Analyse(source, filter, &analysis, &error)) {
        std::fprintf(stderr, "Line figures not counted: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    const QByteArray json = qs::LineAnalysisJson(filter, analysis);
    // A file name of "-" sends the JSON to standard output instead of a file.
    if (line.analyseFile == QLatin1String("-")) {
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return 0;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(line.analyseFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        std::fprintf(stderr, "Line figures not written: %s: %s\n",
                     QDir::toNativeSeparators(line.analyseFile).toLocal8Bit().constData(),
                     file.errorString().toLocal8Bit().constData());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QS500"));
    const qs::CommandLine line =
        qs::ParseCommandLine(QCoreApplication::arguments(), qs::CommandLineProgram::Station);
    // The parser asked to stop (for example on a parse error): exit code 0 prints its message on
    // stdout, and any other code prints it on stderr.
    if (line.exitNow) {
        std::fputs(line.message.toLocal8Bit().constData(), line.exitCode == 0 ? stdout : stderr);
        return line.exitCode;
    }
    qs::Services services(qs::DecideProgramFolders(line.configFile), line.port);
    // --analyse returns before a Station is built, so only the services exist.
    if (!line.analyseFile.isEmpty())
        return writeLineFigures(services.settings(), line);
    qs::Station station(services, line);
    qs::TerminationSignals termination;
    QObject::connect(&termination, &qs::TerminationSignals::arrived, &station, &qs::Station::Terminate);
    // Queued, so the loop exits after Station's finished emission has returned rather than from
    // inside it.
    QObject::connect(
        &station, &qs::Station::finished, &app, [](int code) { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
    // Start runs once the event loop is running, after the termination connection is in place.
    QTimer::singleShot(0, &station, &qs::Station::Start);
    return app.exec();
}
