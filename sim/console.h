#pragma once

#include <QByteArray>

namespace qs::sim {

// Writes one line to stdout and flushes it, so a reader on a pipe sees it at once.
void printLine(const QByteArray& line);

} // namespace qs::sim
