// The station without a screen: the command line, the services, the runner, the event loop.
#include "services/CommandLine.h"
#include "services/Services.h"
#include "services/TerminationSignals.h"
#include "settings/ProgramFolders.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QS500"));
    const qs::CommandLine line =
        qs::ParseCommandLine(QCoreApplication::arguments(), qs::CommandLineProgram::Station);
    if (line.exitNow) {
        std::fputs(line.message.toLocal8Bit().constData(), line.exitCode == 0 ? stdout : stderr);
        return line.exitCode;
    }
    qs::Services services(qs::DecideProgramFolders(line.configFile), line.port);
    qs::Station station(services, line);
    qs::TerminationSignals termination;
    QObject::connect(&termination, &qs::TerminationSignals::arrived, &station, &qs::Station::Terminate);
    QObject::connect(
        &station, &qs::Station::finished, &app, [](int code) { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
    QTimer::singleShot(0, &station, &qs::Station::Start);
    return app.exec();
}
