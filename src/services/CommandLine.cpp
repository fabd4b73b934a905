/*
 * Turns the program's arguments into a CommandLine: either the settings to carry on with, or an
 * exit code and a message to print. One parser takes the options both programs share, and the
 * station's run, charge and analysis options are added only for the station, so the window rejects
 * them as unknown. After parsing, help, version and stray positional arguments end it first. Then
 * the values are read and checked for options that exclude or need each other, and each refusal is
 * exit code 2 with one line of text.
 */
#include "services/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace qs {

namespace {

// Every other field keeps its default, so a result that exits carries no settings file, port or
// run.
CommandLine exitWith(int code, const QString& message) {
    CommandLine result;
    result.exitNow = true;
    result.exitCode = code;
    result.message = message;
    return result;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, CommandLineProgram program) {
    const bool station = program == CommandLineProgram::Station;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        station
            ? QStringLiteral("qs500-station: runs a QS500 supply without a screen. Without a run option it "
                             "serves: connects, polls, serves scripts, records and keeps results.\n"
                             "Exit status of a run: 0 pass, 1 fail, 2 could not run (reason on stderr).")
            : QStringLiteral("QS500: control program for the QS500 programmable DC power supplies."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Use FILE as the settings file instead of syscfg.ini beside "
                       "the program (one settings file per station)."),
        QStringLiteral("FILE"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Use the serial port NAME for this run (COM1, ttyUSB0, a device "
                       "path); the settings file keeps its own."),
        QStringLiteral("NAME"));
    // These four are the options the window also knows; the ones declared below reach the parser
    // only at the `if (station)` further down.
    parser.addOptions({help, version, config, port});
    const QCommandLineOption runTest(QStringLiteral("run-test"),
                                     QStringLiteral("Run the test scheme FILE (.Gng) once for one unit."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("The unit's serial number."),
                                    QStringLiteral("SN"));
    const QCommandLineOption operatorName(
        QStringLiteral("operator"), QStringLiteral("Who tests (default: the operator of the settings)."),
        QStringLiteral("NAME"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Write the run as JSON to FILE, as the query window exports it."),
        QStringLiteral("FILE"));
    const QCommandLineOption junit(QStringLiteral("junit"),
                                   QStringLiteral("Write the run as JUnit XML to FILE."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption runList(QStringLiteral("run-list"),
                                     QStringLiteral("Play LIST file N of the settings' LIST table."),
                                     QStringLiteral("N"));
    const QCommandLineOption runCharge(
        QStringLiteral("run-charge"),
        QStringLiteral("Run one CC-CV charge with the Charge section of the settings file; exit status 0 "
                       "when an end condition ended it, 1 when it was stopped, 2 when it could not run or "
                       "failed."));
    const QCommandLineOption analyse(
        QStringLiteral("analyse"),
        QStringLiteral("Write the line figures (yields, step statistics, failing steps) of the records from "
                       "--from to --to as JSON to FILE (- for standard output) and exit: 0 written, 2 not."),
        QStringLiteral("FILE"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("With --analyse: the range's begin, \"yyyy-MM-dd hh:mm:ss\"."),
                                  QStringLiteral("TIME"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("With --analyse: the range's end."),
                                QStringLiteral("TIME"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("With --analyse: the local result database NAME; on the shared store a database name, "
                       "scheme or table digest that narrows the records."),
        QStringLiteral("NAME"));
    // Only the station adds these, so for the window --run-test and the rest fail in parse() below
    // as unknown options.
    if (station)
        parser.addOptions({runTest, serial, operatorName, json, junit, runList, runCharge, analyse, from, to,
                           database});

    // parse() rather than process() keeps the parser from exiting by itself; an unknown option or
    // a missing value comes back as exit code 2 with the error and the full help.
    if (!parser.parse(arguments))
        return exitWith(2, parser.errorText() + QStringLiteral("\n\n") + parser.helpText());
    // Help is checked before version and before positional arguments, so "--help --version extra"
    // still prints the help with code 0.
    if (parser.isSet(help))
        return exitWith(0, parser.helpText());
    if (parser.isSet(version))
        return exitWith(0, QStringLiteral("%1 %2\n").arg(station ? QStringLiteral("qs500-station")
                                                                 : QStringLiteral("qs500"),
                                                         QStringLiteral(QS500_VERSION)));
    if (!parser.positionalArguments().isEmpty())
        return exitWith(2, QStringLiteral("Unexpected argument: %1\n\n%2")
                               .arg(parser.positionalArguments().constFirst(), parser.helpText()));
    CommandLine result;
    // Made absolute against the current directory at parse time, so the path keeps meaning the
    // same file if the directory changes later.
    if (parser.isSet(config))
        result.configFile = QFileInfo(parser.value(config)).absoluteFilePath();
    // value() of an option not given is empty, and empty means the settings' own port.
    result.port = parser.value(port).trimmed();
    // The window stops here, so all the station's fields keep their defaults.
    if (!station)
        return result;
    result.runTest = parser.value(runTest);
    result.serial = parser.value(serial).trimmed();
    result.operatorName = parser.value(operatorName).trimmed();
    result.jsonFile = parser.value(json);
    result.junitFile = parser.value(junit);
    // toInt() with its flag refuses text: "3" gives 3, while "0", "-2" and "x" are refused. When
    // the option is not given, runList stays 0, meaning no LIST run.
    if (parser.isSet(runList)) {
        bool number = false;
        result.runList = parser.value(runList).toInt(&number);
        if (!number || result.runList < 1)
            return exitWith(2, QStringLiteral("--run-list takes a LIST file number from 1.\n"));
    }
    result.runCharge = parser.isSet(runCharge);
    result.analyseFile = parser.value(analyse);
    result.analyseFrom = parser.value(from).trimmed();
    result.analyseTo = parser.value(to).trimmed();
    result.analyseDatabase = parser.value(database).trimmed();
    // An analysis excludes every run: "--analyse out.json --run-list 2" is refused, and so is
    // --analyse without both --from and --to.
    if (!result.analyseFile.isEmpty()) {
        if (!result.runTest.isEmpty() || result.runList > 0 || result.runCharge)
            return exitWith(2, QStringLiteral("--analyse runs nothing: give it alone.\n"));
        if (result.analyseFrom.isEmpty() || result.analyseTo.isEmpty())
            return exitWith(2, QStringLiteral("--analyse needs --from and --to.\n"));
    } else if (parser.isSet(from) || parser.isSet(to) || parser.isSet(database)) {
        return exitWith(2, QStringLiteral("--from, --to and --database go with --analyse.\n"));
    }
    // Counts the run options given: "--run-test a.Gng --run-charge" gives 1 + 0 + 1 = 2 and is
    // refused.
    if (int(!result.runTest.isEmpty()) + int(result.runList > 0) + int(result.runCharge) > 1)
        return exitWith(2, QStringLiteral("Give one of --run-test, --run-list and --run-charge.\n"));
    if (!result.runTest.isEmpty() && result.serial.isEmpty())
        return exitWith(2, QStringLiteral("--run-test needs the unit's --serial.\n"));
    // --json is left out of this test on purpose, because a charge run may still write JSON.
    if (result.runCharge && (parser.isSet(serial) || parser.isSet(junit) || parser.isSet(operatorName)))
        return exitWith(2, QStringLiteral("--run-charge takes --json only.\n"));
    // This also catches --serial and the like next to --run-list, or with no run at all.
    if (result.runTest.isEmpty() && !result.runCharge &&
        (parser.isSet(serial) || parser.isSet(json) || parser.isSet(junit) || parser.isSet(operatorName)))
        return exitWith(2, QStringLiteral("--serial, --operator, --json and --junit go with --run-test.\n"));
    // With no run option and no analysis left, the station serves.
    return result;
}

} // namespace qs
