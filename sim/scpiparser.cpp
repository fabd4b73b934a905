/*
 * Splits a SCPI line at semicolons into commands, each with a header path of short upper-case
 * keywords, a query flag and its argument text. A relative header continues the previous command's
 * path without its last node.
 */
#include "scpiparser.h"

#include <QHash>
#include <QRegularExpression>

namespace qs::sim {

// Upper-cases a node and maps a listed long form to its short one: "Voltage" and "volt" both give
// "VOLT", and unlisted nodes pass through upper-cased.
QString shortKeyword(const QString& node) {
    static const QHash<QString, QString> longForms = {
        {"VOLTAGE", "VOLT"}, {"CURRENT", "CURR"}, {"MEASURE", "MEAS"},    {"SYSTEM", "SYST"},
        {"OUTPUT", "OUTP"},  {"SENSE", "SENS"},   {"REMOTE", "REM"},      {"LOCAL", "LOC"},
        {"COUNT", "COUN"},   {"WIDTH", "WIDT"},   {"PROTECTION", "PROT"},
    };
    const QString upper = node.toUpper();
    return longForms.value(upper, upper);
}

QList<ScpiCommand> parseScpiLine(const QString& line) {
    QList<ScpiCommand> commands;
    QStringList context; // header path that a relative header continues
    const QStringList units = line.split(QLatin1Char(';'));
    for (const QString& rawUnit : units) {
        const QString unit = rawUnit.trimmed();
        if (unit.isEmpty())
            continue;
        // The header ends at the first whitespace: "VOLT 5.0" gives header "VOLT" and args "5.0".
        const qsizetype blank = unit.indexOf(QRegularExpression(QStringLiteral("\\s")));
        QString header = blank < 0 ? unit : unit.left(blank);
        ScpiCommand cmd;
        cmd.args = blank < 0 ? QString() : unit.mid(blank).trimmed();
        if (header.endsWith(QLatin1Char('?'))) {
            cmd.query = true;
            header.chop(1);
        }
        // Common commands such as "*idn?" become the single node "*IDN" and leave the context
        // unchanged.
        if (header.startsWith(QLatin1Char('*'))) {
            cmd.path = {header.toUpper()};
            commands.append(cmd);
            continue;
        }
        const bool absolute = header.startsWith(QLatin1Char(':'));
        if (absolute)
            header.remove(0, 1);
        QStringList nodes;
        for (const QString& node : header.split(QLatin1Char(':')))
            nodes.append(shortKeyword(node));
        // "MEAS:VOLT?;CURR?" gives [MEAS, VOLT] and then [MEAS, CURR]. A leading colon starts
        // again from the root.
        cmd.path = absolute ? nodes : context + nodes;
        context = cmd.path.mid(0, cmd.path.size() - 1);
        commands.append(cmd);
    }
    return commands;
}

} // namespace qs::sim
