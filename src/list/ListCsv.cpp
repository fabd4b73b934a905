/*
 * Reads and writes the voltage, current and width table of one LIST file as CSV text. ParseListCsv
 * splits each non-blank line with splitFields and takes the separator from the first such line. A
 * leading row of non-numbers can name the columns through columnsFromHeader, and every value
 * passes parseNumber and the limits before its step is kept. The decimal mark met while parsing
 * comes back with the table, so an export can match it. WriteListCsv goes the other way: it picks
 * the decimal mark from the separator and formats through number.
 */
#include "list/ListCsv.h"

#include <QStringList>

#include <cmath>

namespace qs {

namespace {

// Bounds for a step's width in seconds, checked after parsing; the error text quotes the same
// 0.001 and 86400.
constexpr double MinWidth = 0.001;
constexpr double MaxWidth = 86400;

// One line's fields; false when a quote is left open.
bool splitFields(const QString& line, QChar separator, QStringList* fields) {
    fields->clear();
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote, so "a""b" yields a"b; a
                // single quote closes the quoting.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting at any point of a field and is not kept, so 1"2"3 reads as
            // 123.
            quoted = true;
        } else if (c == separator) {
            // Spaces around a field are trimmed, but only after the whole field is built, so
            // quoted outer spaces are dropped too.
            fields->append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so a line with no separator gives one field and a
    // trailing separator gives a final empty field.
    fields->append(field.trimmed());
    return !quoted;
}

// A number with "." or "," as its decimal mark (one mark at most, no grouping).
bool parseNumber(const QString& text, double* value, bool* commaDecimal) {
    // A text with both marks, such as "1.234,5", is refused, because grouping is not supported.
    if (text.isEmpty() || (text.contains(QLatin1Char('.')) && text.contains(QLatin1Char(','))))
        return false;
    QString plain = text;
    // Exactly one comma becomes the decimal point and sets the caller's flag; the flag is only
    // ever set, never cleared. Two commas stay in the text and fail the character check below.
    if (plain.count(QLatin1Char(',')) == 1) {
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        *commaDecimal = true;
    }
    for (const QChar c : plain) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    }
    bool ok = false;
    *value = plain.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// A header names columns: none of its fields is a number. A data line with one bad value is
// still a data line, and is told as such.
bool isHeader(const QStringList& fields) {
    // Scratch outputs: a comma seen while testing a header does not count toward the file's
    // decimal mark.
    bool comma = false;
    double value = 0;
    for (const QString& field : fields) {
        if (parseNumber(field, &value, &comma))
            return false;
    }
    return true;
}

// The column of voltage, current and width from a header's names; -1 where none matches.
void columnsFromHeader(const QStringList& header, int columns[3]) {
    // Names are compared in lower case against the text before any "(". A one-letter name must
    // match the whole name, a longer one only its start, so "volts" matches "volt" while "vin"
    // does not match "v". A nullptr ends a shorter list.
    static const char* const Names[3][6] = {
        {"voltage", "volt", "电压", "u", "v", nullptr},
        {"current", "curr", "电流", "i", "a", nullptr},
        {"width", "delay", "time", "宽度", "延时", "s"},
    };
    for (int which = 0; which < 3; ++which) {
        columns[which] = -1;
        // The first column, from the left, whose name matches wins the role.
        for (int column = 0; column < header.size() && columns[which] < 0; ++column) {
            // "Voltage (V)" and "电压(V)" alike: the name before any unit.
            const QString name = header[column].section(QLatin1Char('('), 0, 0).trimmed().toLower();
            for (const char* candidate : Names[which]) {
                if (!candidate)
                    break;
                const QString word = QString::fromUtf8(candidate);
                if (word.size() > 1 ? name.startsWith(word) : name == word) {
                    columns[which] = column;
                    break;
                }
            }
        }
    }
}

QString number(double value, int decimals, QChar decimal) {
    // Fixed decimals, then the point is swapped for the requested mark, e.g. 1.5 with 4 decimals
    // and ',' gives "1,5000".
    QString text = QString::number(value, 'f', decimals);
    if (decimal != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

} // namespace

bool ParseListCsv(const QByteArray& data, const ListCsvLimits& limits, UiLanguage language,
                  ListCsvTable* table, ListCsvError* error) {
    auto fail = [&](int line, const QString& text) {
        error->line = line;
        error->text =
            line > 0 ? BilingualText{"第 %1 行：", "Line %1: "}.in(language).arg(line) + text : text;
        return false;
    };
    QString text = QString::fromUtf8(data);
    // A UTF-8 byte order mark, as some spreadsheets write it, would otherwise stick to the first
    // field.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting on '\n' and then chopping one '\r' per line accepts both LF and CRLF files.
    const QStringList lines = text.split(QLatin1Char('\n'));

    ListCsvTable result;
    bool separatorKnown = false;
    bool headerSeen = false;
    int columns[3] = {0, 1, 2};
    int fieldCount = 0;
    bool commaDecimal = false;
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        QString line = lines[index];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // The separator is fixed once, from the first non-blank line: ';' beats tab and tab beats
        // ','. For example, "1,5;2;0,1" is read as ';' with comma decimals.
        if (!separatorKnown) {
            // A spreadsheet under a "," decimal locale writes ";" between the fields.
            result.separator = line.contains(QLatin1Char(';'))    ? QLatin1Char(';')
                               : line.contains(QLatin1Char('\t')) ? QLatin1Char('\t')
                                                                  : QLatin1Char(',');
            separatorKnown = true;
        }
        QStringList fields;
        if (!splitFields(line, result.separator, &fields))
            return fail(lineNumber, BilingualText{"引号没有闭合。", "a quote is not closed."}.in(language));
        // Fields were already trimmed, so this also skips lines of separators and spaces only.
        if (fields.join(QString()).isEmpty())
            continue; // a row of empty cells, as spreadsheets leave below a table
        // At least one field is kept, so the count check below still sees the line.
        while (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast(); // cells a spreadsheet left empty to the right
        // A header is taken only once and only before any step; after the first data line sets
        // headerSeen, a later text row fails as data instead.
        if (!headerSeen && result.steps.isEmpty() && isHeader(fields)) {
            headerSeen = true;
            columnsFromHeader(fields, columns);
            // If any of the three names is not found, the header is still skipped, but the columns
            // fall back to the order voltage, current, width.
            if (columns[0] < 0 || columns[1] < 0 || columns[2] < 0) {
                columns[0] = 0;
                columns[1] = 1;
                columns[2] = 2;
            }
            // The header's field count, after empty trailing cells are dropped, becomes the count
            // that every data line must match.
            fieldCount = fields.size();
            continue;
        }
        headerSeen = true;
        // "1,5" unquoted in a comma file splits a value in two: the count of fields tells.
        if (fieldCount == 0)
            fieldCount = fields.size();
        // For example, an unquoted "1,5" in a comma file makes a three-value line four fields, and
        // it fails here rather than being read with its values shifted.
        if (fields.size() != fieldCount)
            return fail(lineNumber,
                        BilingualText{"有 %1 个字段，应为 %2 个。", "%1 fields where %2 were expected."}
                            .in(language)
                            .arg(fields.size())
                            .arg(fieldCount));
        double values[3] = {};
        for (int which = 0; which < 3; ++which) {
            // QStringList::value gives an empty string for a column past the end, so the check
            // below covers both a short line and an empty cell.
            const QString field = fields.value(columns[which]);
            if (columns[which] >= fields.size() || field.isEmpty())
                return fail(lineNumber, BilingualText{"需要三个值：电压、电流、宽度。",
                                                      "three values are needed: voltage, current, width."}
                                            .in(language));
            // The decimal flag carries across lines, so one comma value anywhere marks the whole
            // table as comma-decimal.
            if (!parseNumber(field, &values[which], &commaDecimal))
                return fail(lineNumber,
                            BilingualText{"“%1”不是数字。", "\"%1\" is not a number."}.in(language).arg(
                                field.left(40)));
        }
        // The limit messages quote the field as it was written, not the parsed number.
        if (values[0] < 0 || values[0] > limits.maxVolts)
            return fail(lineNumber,
                        BilingualText{"电压 %1 V 超出 0 … %2 V。", "the voltage %1 V is outside 0 … %2 V."}
                            .in(language)
                            .arg(fields.value(columns[0]))
                            .arg(limits.maxVolts));
        if (values[1] < 0 || values[1] > limits.maxAmperes)
            return fail(lineNumber,
                        BilingualText{"电流 %1 A 超出 0 … %2 A。", "the current %1 A is outside 0 … %2 A."}
                            .in(language)
                            .arg(fields.value(columns[1]))
                            .arg(limits.maxAmperes));
        if (values[2] < MinWidth || values[2] > MaxWidth)
            return fail(lineNumber, BilingualText{"宽度 %1 s 超出 0.001 … 86400 s。",
                                                  "the width %1 s is outside 0.001 … 86400 s."}
                                        .in(language)
                                        .arg(fields.value(columns[2])));
        // The check comes before the push, so exactly maxSteps steps are accepted and the next
        // data line fails; with maxSteps 0 the first data line fails.
        if (result.steps.size() == limits.maxSteps)
            return fail(lineNumber, BilingualText{"步数多于此 LIST 文件能容纳的 %1 步。",
                                                  "more steps than this LIST file holds (%1)."}
                                        .in(language)
                                        .arg(limits.maxSteps));
        result.steps.push_back({values[0], values[1], values[2]});
    }
    // A file of blanks, or of a header alone, ends here with a message that names no line.
    if (result.steps.isEmpty())
        return fail(0, BilingualText{"文件中没有任何步。", "The file holds no steps."}.in(language));
    result.decimal = commaDecimal ? QLatin1Char(',') : QLatin1Char('.');
    *table = result;
    return true;
}

QByteArray WriteListCsv(const QVector<ListStepValues>& steps, QChar separator) {
    // The decimal mark follows the separator, so a ';' file, e.g. 2.5 V, is written "2,5000" and
    // never clashes with a ',' separator.
    const QChar decimal = separator == QLatin1Char(';') ? QLatin1Char(',') : QLatin1Char('.');
    // The English header matches the prefixes columnsFromHeader looks for, so a written file reads
    // back with its columns named.
    QString text = QStringLiteral("Voltage (V)%1Current (A)%1Width (s)\r\n").arg(separator);
    for (const ListStepValues& step : steps)
        text += number(step.volts, 4, decimal) + separator + number(step.amperes, 4, decimal) + separator +
                number(step.seconds, 3, decimal) + QStringLiteral("\r\n");
    return text.toUtf8();
}

} // namespace qs
