#pragma once

// What the benchmarks share: CPU time, a timed event loop, a widget shown and exposed.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

namespace qs::bench {

// CPU seconds, user and system, of this process (RUSAGE_SELF) or of its waited-for children.
inline double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for `ms` milliseconds.
inline void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows `widget` and waits (2 s at most) until its window is exposed, so it really paints.
inline void ShowExposed(QWidget& widget) {
    widget.show();
    QDeadlineTimer exposed(2000);
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && !exposed.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

} // namespace qs::bench
