/*
 * Checks a script's line against a fixed table of the supply's commands and writes it again in the
 * form the program itself sends. Each ";"-separated unit gets its full header by SCPI's path rule,
 * is looked up in kEntries, and has its argument rewritten by writeArgument within the given
 * limits. The first unknown header or bad argument ends the parse with an SCPI error. Accepted
 * units are joined, each with the shortest header it allows, and a line holding more than one
 * query is refused.
 */
#include "link/SupplyCommandSyntax.h"

#include "link/ReplyParse.h"
#include "link/ScpiHeader.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <optional>

namespace qs {

namespace {

// Every step number, step count and file number is checked inclusively against these bounds.
constexpr int ListSteps = 200;
constexpr int ListFiles = 8;
constexpr int MaxWidthMs = 86400000;

// How a command's argument is checked and rewritten; writeArgument chooses its branch on this
// value.
enum class Arg {
    None,
    Bool,
    Volts,
    Amperes,
    ProtectionVolts,
    AreaLayout,
    FileNumber,
    StepCount,
    RunMode,
    StepVolts,
    StepAmperes,
    StepWidth,
    OptionalMax, // "CURR?" or "CURR? MAX"
};

struct Entry {
    const char* pattern; // long form; the capitals are the short form
    const char* wire;    // the header the supply is sent
    Arg arg;
    // The read-back or state the window follows after this setting; empty for every query in the
    // table.
    std::optional<SettingFollowUp> followUp;
};

// Scanned in order, and the first entry whose pattern matches the full header is taken. Headers
// match only with the same node count and query mark, so "VOLTage?" and "VOLTage:PROTection?"
// never compete.
const Entry kEntries[] = {
    {"*IDN?", "*IDN?", Arg::None, {}},
    {"OUTPut?", "OUTP?", Arg::None, {}},
    {"SYSTem:SENSe?", "SYST:SENS?", Arg::None, {}},
    {"VOLTage:PROTection?", "VOLT:PROT?", Arg::None, {}},
    {"CURRent?", "CURR?", Arg::OptionalMax, {}},
    {"VOLTage?", "VOLT?", Arg::None, {}},
    {"MEASure:VOLTage?", "MEAS:VOLT?", Arg::None, {}},
    {"MEASure:CURRent?", "MEAS:CURR?", Arg::None, {}},
    {"MEASure:DVM?", "MEAS:DVM?", Arg::None, {}},
    {"LIST:AREA?", "LIST:AREA?", Arg::None, {}},
    {"SYSTem:REMote", "SYST:REM", Arg::None, SettingFollowUp::RemoteOn},
    {"SYSTem:LOCal", "SYST:LOC", Arg::None, SettingFollowUp::RemoteOff},
    {"OUTPut", "OUTP", Arg::Bool, SettingFollowUp::OutputState},
    {"SYSTem:SENSe", "SYST:SENS", Arg::Bool, SettingFollowUp::SenseState},
    {"VOLTage:PROTection", "VOLT:PROT", Arg::ProtectionVolts, SettingFollowUp::VoltageLimit},
    {"VOLTage", "VOLT", Arg::Volts, SettingFollowUp::PresetVoltage},
    {"CURRent", "CURR", Arg::Amperes, SettingFollowUp::PresetCurrent},
    {"LIST:AREA", "LIST:AREA", Arg::AreaLayout, {}},
    {"LIST:RCL", "LIST:RCL", Arg::FileNumber, {}},
    {"LIST:MODE", "LIST:MODE", Arg::RunMode, {}},
    {"LIST:COUNt", "LIST:COUN", Arg::StepCount, {}},
    {"LIST:VOLTage", "LIST:VOLT", Arg::StepVolts, {}},
    {"LIST:CURRent", "LIST:CURR", Arg::StepAmperes, {}},
    {"LIST:WIDTh", "LIST:WIDT", Arg::StepWidth, {}},
};

struct Failure {
    int code;
    const char* text;
};

const Failure kMissing{-109, "Missing parameter"};
const Failure kNotAllowed{-108, "Parameter not allowed"};
const Failure kDataType{-104, "Data type error"};
const Failure kOutOfRange{-222, "Data out of range"};

// The C locale makes "1.5" read the same everywhere. Group separators are refused, so "1,000" is a
// data type error rather than one thousand; infinities and NaN are refused too.
std::optional<double> realValue(const QString& text) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> intValue(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A unit's argument written as the supply takes it, or the reason it cannot be.
struct Written {
    QString text;
    // Points at one of this file's Failure constants; null with empty text means nothing is
    // written after the header.
    const Failure* failure = nullptr;
};

// Keeps the address of `failure`, so only objects that outlive the result, such as the constants
// above, may be passed.
Written fail(const Failure& failure) {
    return Written{QString(), &failure};
}

Written writeReal(const QString& text, double maximum) {
    const std::optional<double> value = realValue(text);
    if (!value)
        return fail(kDataType);
    // What is sent is the value rounded to the protocol's four decimals; that is what must fit.
    const QString written = FormatCommandNumber(*value);
    // For example, "-0.00004" is written "0.0000" (the minus of a zero is dropped) and passes as
    // 0, while "-0.001" becomes "-0.0010" and is out of range.
    const double sent = written.toDouble();
    if (sent < 0 || sent > maximum)
        return fail(kOutOfRange);
    return Written{written};
}

Written writeInt(const QString& text, int minimum, int maximum) {
    const std::optional<int> value = intValue(text);
    if (!value)
        return fail(kDataType);
    if (*value < minimum || *value > maximum)
        return fail(kOutOfRange);
    return Written{QString::number(*value)};
}

Written writeStep(const QString& text, bool integral, double maximum) {
    const QStringList parts = text.split(QLatin1Char(','));
    // The argument is "step,value": with no comma the value is missing, and with two or more
    // commas there is one parameter too many. For example, "3,12.5" becomes "3,12.5000".
    if (parts.size() != 2)
        return fail(parts.size() < 2 ? kMissing : kNotAllowed);
    const Written step = writeInt(parts[0].trimmed(), 1, ListSteps);
    if (step.failure)
        return step;
    const Written value =
        integral ? writeInt(parts[1].trimmed(), 0, MaxWidthMs) : writeReal(parts[1].trimmed(), maximum);
    if (value.failure)
        return value;
    return Written{step.text + QLatin1Char(',') + value.text};
}

Written writeArgument(Arg arg, const QString& text, const SupplyCommandLimits& limits) {
    if (arg == Arg::None)
        return text.isEmpty() ? Written{} : fail(kNotAllowed);
    if (arg == Arg::OptionalMax) {
        if (text.isEmpty())
            return Written{};
        // Any accepted spelling, such as "max" or "MAXIMUM", is sent as "MAX", and that written
        // text later marks the query as the supply's current limit.
        return ScpiMnemonicMatches(text, QStringLiteral("MAXimum")) ? Written{QStringLiteral("MAX")}
                                                                    : fail(kDataType);
    }
    if (text.isEmpty())
        return fail(kMissing);
    switch (arg) {
    case Arg::Bool:
        if (text == QLatin1String("1") || text.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
            return Written{QStringLiteral("1")};
        if (text == QLatin1String("0") || text.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0)
            return Written{QStringLiteral("0")};
        return fail(kDataType);
    case Arg::Volts:
        return writeReal(text, limits.voltageMax);
    case Arg::Amperes:
        return writeReal(text, limits.currentMax);
    case Arg::ProtectionVolts:
        return writeReal(text, limits.protectionMax);
    case Arg::AreaLayout: {
        const Written area = writeInt(text, 1, ListFiles);
        // The supply's memory splits into 1, 2, 4 or 8 files.
        if (!area.failure && (area.text.toInt() & (area.text.toInt() - 1)) != 0)
            return fail(kOutOfRange);
        return area;
    }
    case Arg::FileNumber:
        return writeInt(text, 1, ListFiles);
    case Arg::StepCount:
        return writeInt(text, 1, ListSteps);
    case Arg::RunMode:
        for (const char* mode : {"STEP", "CONTinuous", "LOOP"}) {
            if (ScpiMnemonicMatches(text, QLatin1String(mode)))
                return Written{QString::fromLatin1(mode).left(4).toUpper()};
        }
        return fail(kDataType);
    case Arg::StepVolts:
        return writeStep(text, false, limits.voltageMax);
    case Arg::StepAmperes:
        return writeStep(text, false, limits.currentMax);
    case Arg::StepWidth:
        return writeStep(text, true, 0);
    // Both are handled before the switch; they are listed here so the switch names every Arg.
    case Arg::None:
    case Arg::OptionalMax:
        break;
    }
    return fail(kDataType);
}

// The header's path, that is all its nodes but the last; a relative header after ";" continues it.
QStringList pathOf(const QStringList& nodes) {
    return nodes.mid(0, nodes.size() - 1);
}

} // namespace

SupplyCommand ParseSupplyCommand(const QString& line, const SupplyCommandLimits& limits) {
    SupplyCommand command;
    QStringList context;     // the header path a relative header continues (the script's)
    QStringList wireContext; // the same for the line as it will be sent
    QStringList wireUnits;
    int queries = 0;
    // The line is split at every ";", and a blank unit, as from ";;" or a trailing ";", is
    // skipped.
    for (const QString& rawUnit : line.split(QLatin1Char(';'))) {
        const QString unit = rawUnit.trimmed();
        if (unit.isEmpty())
            continue;
        qsizetype blank = 0;
        while (blank < unit.size() && !unit.at(blank).isSpace())
            ++blank;
        QString header = unit.left(blank);
        const QString argument = unit.mid(blank).trimmed();

        // The full header, by SCPI's rule for headers after ";".
        const bool common = header.startsWith(QLatin1Char('*'));
        QStringList nodes;
        if (common) {
            nodes = QStringList{header};
        } else {
            const bool absolute = header.startsWith(QLatin1Char(':'));
            if (absolute)
                header.remove(0, 1);
            // A common header ("*IDN?") neither uses nor changes the path, and an absolute one
            // starts from the root. For example, in "SYST:REM;LOC" the second unit becomes
            // "SYST:LOC".
            nodes = (absolute ? QStringList() : context) + header.split(QLatin1Char(':'));
            context = pathOf(nodes);
        }
        const QString fullHeader = nodes.join(QLatin1Char(':'));

        const Entry* entry = nullptr;
        for (const Entry& candidate : kEntries) {
            if (ScpiHeaderMatches(fullHeader, QLatin1String(candidate.pattern))) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) {
            // An unknown header anywhere makes the whole line unknown, even when earlier units
            // were the supply's.
            command.known = false;
            command.errorCode = -113;
            command.errorText = QStringLiteral("Undefined header");
            return command;
        }
        command.known = true;
        const Written written = writeArgument(entry->arg, argument, limits);
        if (written.failure) {
            command.errorCode = written.failure->code;
            command.errorText = QLatin1String(written.failure->text);
            return command;
        }
        const QString wireHeader = QLatin1String(entry->wire);
        if (wireHeader.endsWith(QLatin1Char('?'))) {
            ++queries;
            command.query = true;
            // Among queries, only the "CURR? MAX" form writes argument text, so non-empty text
            // marks the limit query.
            command.currentLimitQuery = !written.text.isEmpty();
        }
        if (entry->followUp)
            command.followUps << *entry->followUp;

        // Written as short as SCPI allows: relative where the path goes on, absolute where not.
        const QStringList wireNodes = wireHeader.split(QLatin1Char(':'));
        QString wireText;
        // The first unit and common headers are always written whole. For example, "SYST:REM;LOC"
        // is sent as "SYST:REM;LOC", while "SYST:REM;:VOLT 5" keeps the colon because VOLT's path
        // differs from SYST's.
        if (wireUnits.isEmpty() || wireHeader.startsWith(QLatin1Char('*')))
            wireText = wireHeader;
        else if (pathOf(wireNodes) == wireContext)
            wireText = wireNodes.last();
        else
            wireText = QLatin1Char(':') + wireHeader;
        if (!wireHeader.startsWith(QLatin1Char('*')))
            wireContext = pathOf(wireNodes);
        if (!written.text.isEmpty())
            wireText += QLatin1Char(' ') + written.text;
        wireUnits << wireText;
    }
    // A line holding only blanks and ";" is refused here, with `known` still false.
    if (wireUnits.isEmpty()) {
        command.errorCode = -113;
        command.errorText = QStringLiteral("Undefined header");
        return command;
    }
    if (queries > 1) {
        // The supply answers a line with one line: two answers could not be told apart.
        command.errorCode = -110;
        command.errorText = QStringLiteral("Command header error; one query per line");
        return command;
    }
    command.wireLine = wireUnits.join(QLatin1Char(';'));
    return command;
}

} // namespace qs
