/*
 * Parses the program's options into a CommandLine. Help, version and any error set exitNow with a
 * message to print. Only when none of these applies are the settings file and port filled in.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace qs {

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("QS500: control program for the QS500 programmable DC power supplies."));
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
    parser.addOptions({help, version, config, port});

    CommandLine result;
    // An unknown option or a missing option value gives exit code 2, with the error followed by
    // the help text.
    if (!parser.parse(arguments)) {
        result.exitNow = true;
        result.exitCode = 2;
        result.message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return result;
    }
    // Help is checked before version, so when both are given only the help is shown.
    if (parser.isSet(help)) {
        result.exitNow = true;
        result.message = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.exitNow = true;
        result.message = QStringLiteral("qs500 %1\n").arg(QStringLiteral(QS500_VERSION));
        return result;
    }
    // Any positional argument gives code 2, and the message names the first one.
    if (!parser.positionalArguments().isEmpty()) {
        result.exitNow = true;
        result.exitCode = 2;
        result.message = QStringLiteral("Unexpected argument: %1\n\n%2")
                             .arg(parser.positionalArguments().constFirst(), parser.helpText());
        return result;
    }
    if (parser.isSet(config))
        result.configFile = QFileInfo(parser.value(config)).absoluteFilePath();
    // Trimmed; when the option is absent, the port is empty.
    result.port = parser.value(port).trimmed();
    return result;
}

} // namespace qs
