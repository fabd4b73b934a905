// Cost of the receive path per reply line: gather, decode, dispatch, close.
// Prints nanoseconds and heap bytes allocated per line.
#include "link/InstrumentLink.h"
#include "link/PowerCommands.h"
#include "settings/SystemPara.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Totals raised by the replaced global operator new below; each measured loop reads them before
// and after and divides the difference by the line count.
static std::atomic<unsigned long long> g_allocatedBytes{0};
static std::atomic<unsigned long long> g_allocations{0};

// Replaces the program-wide allocation function, so allocations made inside Qt and the link are
// counted too, and so are array allocations, since the default array form calls this one. A
// zero-byte request still asks malloc for one byte; a failed malloc throws std::bad_alloc.
void* operator new(std::size_t size) {
    g_allocatedBytes += size;
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the counting new came from malloc, so it must go back through free; frees are not
// counted, so the figures are bytes allocated, not bytes held.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace qs;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SystemParaRecord para;
    InstrumentLink link(para);
    CommLink& comm = link.comm();
    double sink = 0;
    // Sums the decoded voltages so the decode has an observable use; the sum is printed as the
    // checksum.
    QObject::connect(&link.decoder(), &ReplyDecoder::measuredVoltageRead,
                     [&](double v, quint32) { sink += v; });

    // Entry i % 3 of lines is decoded as types[i % 3], so "12.3456\n" is armed as a measured
    // voltage reply.
    const QByteArray lines[] = {"12.3456\n", "0.5000\n", "1.2345\n"};
    const quint8 types[] = {ReplyMeasVoltage, ReplyMeasCurrent, ReplyMeasDvm};
    const int warmup = 10000;
    const int count = 1000000;
    // The warm-up keeps one-time costs, such as buffers growing to size, out of the measured
    // lines.
    for (int i = 0; i < warmup; ++i) {
        comm.ExpectReply(types[i % 3]);
        comm.CommPowerReceiveData(lines[i % 3]);
    }
    // Replies arrive in pieces as well as whole: measure both.
    for (int split = 0; split < 2; ++split) {
        const unsigned long long bytesBefore = g_allocatedBytes;
        const unsigned long long allocsBefore = g_allocations;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            comm.ExpectReply(types[i % 3]);
            const QByteArray& line = lines[i % 3];
            if (split) {
                // Split after byte 3: "12.3456\n" arrives as "12." and "3456\n", so the first
                // chunk has to be held until the line closes.
                comm.CommPowerReceiveData(line.left(3));
                comm.CommPowerReceiveData(line.mid(3));
            } else {
                comm.CommPowerReceiveData(line);
            }
        }
        // For example, 1,000,000 lines in 0.8 s print 800 ns per line.
        const double ns = double(clock.nsecsElapsed()) / count;
        std::printf("receive path, %s: %.0f ns per line, %.1f bytes and %.2f allocations per line\n",
                    split ? "each line in two chunks (chunk copies included)" : "one chunk per line", ns,
                    double(g_allocatedBytes - bytesBefore) / count,
                    double(g_allocations - allocsBefore) / count);
    }
    // What arming the expectation costs by itself (the reply time-out timer's restart), so the
    // receive path's own share can be told apart.
    {
        const unsigned long long bytesBefore = g_allocatedBytes;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            comm.ExpectReply(types[i % 3]);
            // Stopping the restarted timer at once keeps a time-out from firing during the loop.
            comm.TimerCommTimeOut()->stop();
        }
        std::printf("of which arming the expectation alone: %.0f ns, %.1f bytes per line\n",
                    double(clock.nsecsElapsed()) / count, double(g_allocatedBytes - bytesBefore) / count);
    }
    std::printf("(checksum %.1f)\n", sink);
    return 0;
}
