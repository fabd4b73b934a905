// Program entry: the command line, the application, the services, the main window, the enlarged
// plot window, the event loop.
#include "app/ErrorHandler.h"
#include "app/MainForm.h"
#include "app/SignalCloser.h"
#include "app/Style.h"
#include "services/CommandLine.h"
#include "services/Services.h"
#include "settings/ProgramFolders.h"

#include <QCoreApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    // --help and --version work without a display: the command line is read before the
    // application connects to one.
    qs::CommandLine commandLine;
    {
        QCoreApplication reader(argc, argv);
        commandLine = qs::ParseCommandLine(QCoreApplication::arguments());
    }
    if (commandLine.exitNow) {
        std::fputs(commandLine.message.toLocal8Bit().constData(),
                   commandLine.exitCode == 0 ? stdout : stderr);
        return commandLine.exitCode;
    }
    qs::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QS500"));
    qs::ApplyApplicationStyle(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qs500.svg")));

    qs::Services services(qs::DecideProgramFolders(commandLine.configFile), commandLine.port);
    qs::MainForm form(services);
    qs::SignalCloser closer(&form);
    form.CreateDisplayPlotForm();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.PlaceWindow(screen->size());
    form.showMaximized();
    return app.exec();
}
