#pragma once

#include <QString>
#include <QStringList>

namespace qs {

// Which program reads the command line: the window, or the station without a screen, which
// also takes what to run.
enum class CommandLineProgram { Window, Station };

// What the command line asks for: another settings file, a port for this run, for the station
// a run, or only a text to print (--help, --version, a mistake) and an exit code.
struct CommandLine {
    QString configFile; // empty: syscfg.ini beside the executable
    QString port;       // empty: CommPort of the settings
    bool exitNow = false;
    int exitCode = 0;
    QString message; // printed before exiting: to stdout for code 0, to stderr otherwise

    // The station's run: a scheme (.Gng) for one unit, or a LIST file (1..n); neither: serve.
    QString runTest;
    QString serial;
    QString operatorName;
    QString jsonFile;
    QString junitFile;
    int runList = 0;
    // One charge with the settings file's Charge section.
    bool runCharge = false;
    // The line figures from `analyseFrom` to `analyseTo` (database `analyseDatabase`) as JSON
    // into this file ("-": standard output); nothing is run.
    QString analyseFile;
    QString analyseFrom, analyseTo, analyseDatabase;
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments,
                             CommandLineProgram program = CommandLineProgram::Window);

} // namespace qs
