// The scripting socket sharing the serial line with the polling: script queries per second
// through the socket while the polling runs at the fast class, the polling rate meanwhile against
// its ideal, and the latency of FETC:VOLT?, which never touches the line. The script is a client
// in a thread of its own with blocking reads, as a PyVISA script waits for each answer.
#include "benchutil.h"
#include "link/AutomationServer.h"
#include "link/SupplyActivity.h"
#include "link/SupplyPassThrough.h"
#include "linkrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace qs;

namespace {

constexpr int PhaseMs = 5000;

// Polls the simulator saw in the last `ms`, per second.
double pollRate(LinkRig& rig, int ms) {
    rig.sim.clearReceived();
    QElapsedTimer clock;
    clock.start();
    qs::bench::RunEventLoop(ms);
    const double seconds = clock.nsecsElapsed() / 1e9;
    int polls = 0;
    for (const QString& line : rig.sim.received())
        polls += line.startsWith(QLatin1String("MEAS:")) ? 1 : 0;
    return polls / seconds;
}

struct ClientResult {
    int answered = 0;
    int wrong = 0;
    std::vector<qint64> latencyNs;
};

// Asks `query` over and over for `ms`, each answer awaited before the next question.
void askInTurn(quint16 port, QByteArray query, int ms, bool keepLatencies, ClientResult* result) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return;
    QElapsedTimer total;
    total.start();
    QElapsedTimer one;
    while (total.elapsed() < ms) {
        one.start();
        socket.write(query);
        socket.flush();
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(3000)) {
                ++result->wrong;
                return;
            }
        }
        const QByteArray reply = socket.readLine();
        if (keepLatencies)
            result->latencyNs.push_back(one.nsecsElapsed());
        if (reply.isEmpty() || reply.startsWith('-'))
            ++result->wrong;
        ++result->answered;
    }
}

double percentile(std::vector<qint64> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size())));
    return values[index] / 1e6;
}

// The script's client runs in its thread while this thread's event loop serves it and polls.
ClientResult runClient(quint16 port, const QByteArray& query, bool keepLatencies) {
    ClientResult result;
    std::atomic<bool> done{false};
    std::thread client([&] {
        askInTurn(port, query, PhaseMs, keepLatencies, &result);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    client.join();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    LinkRig rig;
    if (!rig.bringUp()) {
        std::printf("the start-up did not reach polling\n");
        return 1;
    }
    SupplyActivity activity(rig.link.comm());
    AutomationServer server(rig.link.decoder(), activity);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    AutomationSettings settings;
    settings.Enabled = true;
    settings.UnixSocket = false;
    settings.TcpPort = probe.serverPort();
    probe.close();
    if (!server.Start(settings, EnglishLanguage)) {
        std::printf("the socket did not start: %s\n", qPrintable(server.ErrorText()));
        return 1;
    }
    SupplyPassThrough passThrough(server, rig.link, rig.polling, activity, rig.settings.Para);
    const quint16 port = server.TcpPort();
    const int timingClass = rig.link.decoder().TimingClass;
    const double ideal = 20.0 * 1000.0 /
                         (19.0 * TimingTable(TimingRow::PollInterval, timingClass) +
                          TimingTable(TimingRow::PollIntervalLong, timingClass));
    qs::bench::RunEventLoop(300);

    const double alone = pollRate(rig, PhaseMs);
    std::printf("timing class %d, 9600 baud; ideal polling rate %.1f/s\n", timingClass, ideal);
    std::printf("polling alone: %.1f polls/s (%.2f of ideal)\n", alone, alone / ideal);

    struct Phase {
        const char* label;
        QByteArray query;
    };
    for (const Phase& phase : {Phase{"VOLT? (through the line)", "VOLT?\n"},
                               Phase{"*IDN? (through the line, long reply)", "*IDN?\n"}}) {
        rig.sim.clearReceived();
        QElapsedTimer clock;
        clock.start();
        const ClientResult result = runClient(port, phase.query, false);
        const double seconds = clock.nsecsElapsed() / 1e9;
        int polls = 0;
        for (const QString& line : rig.sim.received())
            polls += line.startsWith(QLatin1String("MEAS:")) ? 1 : 0;
        std::printf("script asking %s in turn for %.1f s:\n", phase.label, seconds);
        std::printf("  %.1f script queries/s (%d answered, %d wrong or missing)\n", result.answered / seconds,
                    result.answered, result.wrong);
        std::printf("  polling meanwhile %.1f polls/s (%.2f of ideal, %.2f of polling alone)\n",
                    polls / seconds, polls / seconds / ideal, polls / seconds / alone);
    }

    const ClientResult fetch = runClient(port, "FETC:VOLT?\n", true);
    std::printf(
        "FETC:VOLT? in turn: %d answered (%d wrong); latency median %.3f ms, p99 %.3f ms, max %.3f ms\n",
        fetch.answered, fetch.wrong, percentile(fetch.latencyNs, 0.5), percentile(fetch.latencyNs, 0.99),
        percentile(fetch.latencyNs, 1.0));
    return 0;
}
