/*
 * Matches SCPI command headers against long-form patterns, splits argument lists and builds
 * error-queue strings, keeping no state. ScpiHeaderMatches removes a header's leading colon and
 * query mark, then hands each colon-separated node to ScpiMnemonicMatches, which accepts either
 * the pattern's capitals or the whole word.
 */
#include "link/ScpiHeader.h"

namespace qs {

bool ScpiMnemonicMatches(const QString& given, const QString& pattern) {
    QString shortForm;
    // Every character that is not lowercase stays, so "VOLTage" gives "VOLT" and "IDN" gives
    // itself; a partial form such as "volta" matches neither.
    for (const QChar c : pattern)
        if (!c.isLower())
            shortForm += c;
    return given.compare(shortForm, Qt::CaseInsensitive) == 0 ||
           given.compare(pattern, Qt::CaseInsensitive) == 0;
}

bool ScpiHeaderMatches(QString header, const QString& pattern) {
    if (header.startsWith(QLatin1Char(':')))
        header.remove(0, 1);
    // The header and the pattern must agree on the query mark; both are then cut to bare node
    // lists, which must have the same count before the nodes are compared one by one.
    const bool query = header.endsWith(QLatin1Char('?'));
    if (query != pattern.endsWith(QLatin1Char('?')))
        return false;
    if (query)
        header.chop(1);
    const QStringList given = header.split(QLatin1Char(':'));
    const QStringList wanted = pattern.left(pattern.size() - (query ? 1 : 0)).split(QLatin1Char(':'));
    if (given.size() != wanted.size())
        return false;
    for (int i = 0; i < given.size(); ++i)
        if (!ScpiMnemonicMatches(given[i], wanted[i]))
            return false;
    return true;
}

QStringList ScpiArguments(const QString& arguments, QVector<bool>* quoted) {
    QStringList parts;
    QVector<bool> strings;
    QString current;
    bool inString = false, wasString = false;
    QChar quote;
    for (int i = 0; i < arguments.size(); ++i) {
        const QChar c = arguments[i];
        if (inString) {
            if (c != quote)
                current += c;
            else if (i + 1 < arguments.size() && arguments[i + 1] == quote)
                current += arguments[++i];
            else
                inString = false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inString = wasString = true;
            quote = c;
        } else if (c == QLatin1Char(',')) {
            parts << current.trimmed();
            strings << wasString;
            current.clear();
            wasString = false;
        } else {
            current += c;
        }
    }
    // Empty input gives no arguments, but a trailing comma ("a,") adds a last empty one, and a
    // lone "" gives one empty string.
    if (!current.trimmed().isEmpty() || wasString || !parts.isEmpty()) {
        parts << current.trimmed();
        strings << wasString;
    }
    if (quoted)
        *quoted = strings;
    return parts;
}

QString ScpiErrorText(int code, const QString& text) {
    // One line, and a quote inside the string doubled, as SCPI strings have it.
    QString quoted = text.simplified();
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QString::number(code) + QStringLiteral(",\"") + quoted + QLatin1Char('"');
}

} // namespace qs
