#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qs::sim {

// One command of a program line, with its header resolved to an absolute path of
// short-form, upper-case nodes ("LIST:CURR" -> {"LIST", "CURR"}, "*IDN?" -> {"*IDN"}).
struct ScpiCommand {
    QStringList path;
    bool query = false;
    QString args; // text after the header, trimmed
    QString header() const { return path.join(QLatin1Char(':')); }
};

// Splits a line at ";" and resolves each header against the path of the one before it, as
// SCPI does: after "LIST:VOLT 1,5" a bare "CURR" means LIST:CURR, a leading ":" starts at the
// root, and common commands ("*IDN?") neither use nor change the path.
QList<ScpiCommand> parseScpiLine(const QString& line);

// Long or short form of a keyword to its short form in upper case; unknown keywords come
// back upper-cased.
QString shortKeyword(const QString& node);

} // namespace qs::sim
