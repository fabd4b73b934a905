/*
 * Runs the simulated device: it parses the options, makes a termination request quit the event
 * loop, opens the pty with its optional symlink and wires that port and the stdin control lines to
 * the server. It prints the link path, runs until quit, then removes the link and flushes the
 * console.
 */
#include "console.h"
#include "ptyport.h"
#include "signalwatcher.h"
#include "simoptions.h"
#include "simserver.h"
#include "stdinreader.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

using namespace qs::sim;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qs500-sim"));
    // A reader that went away must not kill the device: stdout errors are simply ignored.
    std::signal(SIGPIPE, SIG_IGN);

    SimOptions options;
    QString error;
    if (!parseSimOptions(QCoreApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "qs500-sim: %s\n", qPrintable(error));
        return 2;
    }

    SignalWatcher signalWatcher;
    if (!signalWatcher.isValid()) {
        std::fprintf(stderr, "qs500-sim: cannot install signal handlers\n");
        return 1;
    }
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, &QCoreApplication::quit);

    PtyPort port;
    if (!port.open(options.linkPath)) {
        std::fprintf(stderr, "qs500-sim: %s\n", qPrintable(port.errorString()));
        return 1;
    }
    SimServer server(&port, options.model, options.behaviour, options.trace);
    StdinReader control;
    QObject::connect(&control, &StdinReader::lineReceived, &server, &SimServer::control);

    // The first stdout line is the path a client opens: the symlink when one was asked for, else
    // the pty's slave path.
    printLine(QFile::encodeName(options.linkPath.isEmpty() ? port.slavePath() : options.linkPath));
    const int rc = app.exec();
    // Once the loop ends, the link is removed only if it still points at this instance's slave,
    // and waiting output gets up to two seconds.
    port.removeLink();
    flushConsole();
    return rc;
}
