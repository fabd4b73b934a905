/*
 * Turns the simulator's command line into SimOptions. A QCommandLineParser declares every option,
 * and each value given is read over the defaults already in *options, checked, and stored in the
 * model configuration or the line behaviour. Numbers go through two helpers that leave their
 * target untouched when the option is absent and stop at the first bad value with a message in
 * *error. Range checks the helpers can't make, for output, area and the battery, follow the reads.
 */
#include "simoptions.h"

#include <QCommandLineParser>

#include <cmath>

namespace qs::sim {

namespace {

// Accepts any finite real, negatives included; a value that parses but is not finite is rejected,
// leaving *target unchanged.
bool readReal(const QCommandLineParser& parser, const QString& name, double* target, QString* error) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        *error = QStringLiteral("--%1: not a number: %2").arg(name, parser.value(name));
        return false;
    }
    *target = value;
    return true;
}

// Negatives are rejected, so 0 is the smallest value any integer option takes; --output 2 and
// --area 3 pass here and are caught by the caller's own checks.
bool readInt(const QCommandLineParser& parser, const QString& name, int* target, QString* error) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0) {
        *error = QStringLiteral("--%1: not a whole number >= 0: %2").arg(name, parser.value(name));
        return false;
    }
    *target = value;
    return true;
}

} // namespace

bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays one QS500 power supply on a pseudo-terminal. Prints the line's path as the first line of "
        "stdout, then serves until SIGTERM or SIGINT.\n"
        "Control commands on stdin, one a line: silent 0|1, delay MS, dvm V, load OHMS, noise A, "
        "idn-from N, short 0|1, crlf 0|1, split 0|1, garbage 0|1, battery CAP RINT OCVEMPTY OCVFULL SOC, "
        "battery off, integral reset (the exact ah, wh and on_s of the state from zero), "
        "state (prints STATE {json}), "
        "sync TOKEN (prints SYNC TOKEN), answer QUERY TEXT (replies TEXT to QUERY, e.g. "
        "\"answer CURR MAX 1e400\"), answer off."));
    parser.addHelpOption();
    // Builds an option that takes a value; the third argument names that value in the help text.
    auto value = [](const char* name, const char* text, const char* valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text),
                                  QString::fromLatin1(valueName));
    };
    auto flag = [](const char* name, const char* text) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text));
    };
    parser.addOptions({
        value("link", "Symlink to create for the pty's slave (a stale symlink is replaced).", "PATH"),
        flag("trace", "Print 'RX <ms> <line>' and 'TX <ms> <reply>' for the traffic."),
        value("idn", "Identification reply (default ZARNEX,QS501,SN000001,V1.20).", "TEXT"),
        value("volt", "Voltage set point at start (default 5).", "V"),
        value("curr", "Current set point at start (default 2).", "A"),
        value("output", "Output state at start, 0 or 1 (default 1).", "0|1"),
        value("vmax", "Voltage limit of the device, also the initial protection limit (default 31).", "V"),
        value("imax", "Current limit of the device (default 5.1).", "A"),
        value("area", "LIST area division at start: 1, 2, 4, 8, or 0 for none (default 1).", "N"),
        value("load", "Resistive load in ohms (default 10).", "OHMS"),
        value("dvm", "DVM input in volts (default 1.2345).", "V"),
        value(
            "battery",
            "A cell in place of the load: capacity in Ah, internal resistance in ohms, open-circuit voltage "
            "empty and full, state of charge 0..1; the DVM reads its terminals.",
            "CAP,RINT,OCVEMPTY,OCVFULL,SOC"),
        value("noise", "Amplitude of noise added to measurements (default 0).", "A"),
        value("reply-delay", "Milliseconds from a query line to its reply (default 2).", "MS"),
        flag("silent", "Never reply."),
        value("idn-from", "Answer *IDN? only from the Nth one on.", "N"),
        flag("split", "Write each reply in two halves about 5 ms apart."),
        flag("crlf", "End replies with CR LF."),
        flag("short", "Measurement replies too short (e.g. 1.5)."),
        flag("garbage", "Measurement replies are ERR."),
    });
    // parse reports unknown options and missing values without exiting, so the caller can return
    // the message.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // showHelp prints the help and ends the process with status 0, so nothing below runs.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }

    SupplyModel::Config& model = options->model;
    LineBehaviour& behaviour = options->behaviour;
    options->linkPath = parser.value(QStringLiteral("link"));
    options->trace = parser.isSet(QStringLiteral("trace"));
    if (parser.isSet(QStringLiteral("idn")))
        model.idn = parser.value(QStringLiteral("idn"));
    // The output state is read as an integer into a local that starts from the configured default,
    // then range-checked and turned back into a bool.
    int output = model.output ? 1 : 0;
    // The chain stops at the first failing option, so only one error is reported and the options
    // after it keep their earlier values.
    if (!readReal(parser, QStringLiteral("volt"), &model.volt, error) ||
        !readReal(parser, QStringLiteral("curr"), &model.curr, error) ||
        !readInt(parser, QStringLiteral("output"), &output, error) ||
        !readReal(parser, QStringLiteral("vmax"), &model.vmax, error) ||
        !readReal(parser, QStringLiteral("imax"), &model.imax, error) ||
        !readInt(parser, QStringLiteral("area"), &model.area, error) ||
        !readReal(parser, QStringLiteral("load"), &model.load, error) ||
        !readReal(parser, QStringLiteral("dvm"), &model.dvm, error) ||
        !readReal(parser, QStringLiteral("noise"), &model.noise, error) ||
        !readInt(parser, QStringLiteral("reply-delay"), &behaviour.replyDelayMs, error) ||
        !readInt(parser, QStringLiteral("idn-from"), &behaviour.idnFrom, error))
        return false;
    if (output > 1) {
        *error = QStringLiteral("--output must be 0 or 1");
        return false;
    }
    // 0 passes here, but the SupplyModel constructor calls setArea only for 1, 2, 4 or 8, so
    // --area 0 leaves the model with no LIST files.
    if (model.area != 0 && model.area != 1 && model.area != 2 && model.area != 4 && model.area != 8) {
        *error = QStringLiteral("--area must be 0, 1, 2, 4 or 8");
        return false;
    }
    model.output = output == 1;
    // The value is split at commas into five fields; parseBattery gives nothing for a wrong count,
    // a non-number or a value out of range, which the message below spells out.
    if (parser.isSet(QStringLiteral("battery"))) {
        model.battery =
            SupplyModel::parseBattery(parser.value(QStringLiteral("battery")).split(QLatin1Char(',')));
        if (!model.battery) {
            *error =
                QStringLiteral("--battery: give CAP,RINT,OCVEMPTY,OCVFULL,SOC with CAP and RINT above 0, "
                               "OCVFULL >= OCVEMPTY and SOC from 0 to 1");
            return false;
        }
    }
    // Each flag overwrites its field with whether it appeared, so unlike the numeric fields these
    // don't keep a value already in *options.
    behaviour.silent = parser.isSet(QStringLiteral("silent"));
    behaviour.split = parser.isSet(QStringLiteral("split"));
    behaviour.crlf = parser.isSet(QStringLiteral("crlf"));
    behaviour.shortReplies = parser.isSet(QStringLiteral("short"));
    behaviour.garbage = parser.isSet(QStringLiteral("garbage"));
    return true;
}

} // namespace qs::sim
