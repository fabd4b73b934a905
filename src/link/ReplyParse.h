#pragma once

#include <QByteArray>
#include <QString>

namespace qs {

// "%-.4f" with "." as the decimal point whatever the locale: what the supply always receives.
QString FormatCommandNumber(double value);

// The number at the start of a reply: the leading run of blanks, signs, points, digits and
// exponent letters, converted with "."; 0 when there is none or it is not one number.
// Looks at bytes 0..lastIndex of the reply.
double ConvRevDataToNumericalValue(const QByteArray& reply, int lastIndex);
// A measurement reply is taken only when it is at least five bytes long (line feed included) and
// everything before the last byte is number characters.
bool CheckRevDataValidValue(const QByteArray& reply, int lastIndex);

// Field n (from 0) of `text` split at `delimiter`, following delimited-list rules: blanks and
// control characters around fields are skipped, a field starting with a double quote is a quoted
// string, and spaces never split fields unless the delimiter is a space. Empty when there is no
// field n.
QString ExtractField(const QString& text, QChar delimiter, int n);

} // namespace qs
