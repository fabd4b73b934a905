#pragma once

#include <QByteArray>

namespace qs::sim {

// Writes one line to stdout at once. When stdout is a pipe whose reader is slow, the rest
// waits in memory and goes out as the pipe drains: the device never stalls on its trace.
void printLine(const QByteArray& line);

// Writes whatever is still waiting, giving a slow reader up to timeoutMs; call before exit.
void flushConsole(int timeoutMs = 2000);

} // namespace qs::sim
