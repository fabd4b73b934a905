#pragma once

#include <QString>
#include <QStringList>

namespace qs {

// What the command line asks for: another settings file, a port for this run, or only a text
// to print (--help, --version, a mistake) and an exit code.
struct CommandLine {
    QString configFile; // empty: syscfg.ini beside the executable
    QString port;       // empty: CommPort of the settings
    bool exitNow = false;
    int exitCode = 0;
    QString message; // printed before exiting: to stdout for code 0, to stderr otherwise
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace qs
