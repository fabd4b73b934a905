#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace qs {

// One mnemonic as given ("volt") against its pattern ("VOLTage"): the short form (the capitals)
// or the whole word, in any case.
bool ScpiMnemonicMatches(const QString& given, const QString& pattern);

// A whole header ("syst:prog:idn?", a leading colon allowed) against a pattern
// ("SYSTem:PROGram:IDN?"); a query matches only a query.
bool ScpiHeaderMatches(QString header, const QString& pattern);

// A command's comma-separated arguments, each a string in "..." or '...' (its quote doubled
// inside) or plain, without their quotes and outer blanks. `quoted`, when given, tells which
// were strings.
QStringList ScpiArguments(const QString& arguments, QVector<bool>* quoted = nullptr);

// The error queue's entry: -221,"Settings conflict; LIST run running", always one line.
QString ScpiErrorText(int code, const QString& text);

} // namespace qs
