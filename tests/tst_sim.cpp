/*
 * Tests a simulated power supply by driving it through a real QSerialPort on the pseudo-terminal
 * link the simulator exposes. Bench pairs one SimProcess with one port: open() starts the
 * simulator, then send(), read() and ask() exchange newline-ended command lines and return the raw
 * reply bytes. Each test also checks the simulator's own record through received(), replies(),
 * state() JSON and control() commands. Every test or data row starts a fresh simulator with its
 * own command-line arguments, so no state carries over between rows. Reads end on timeouts, so a
 * missing reply shows up as an empty byte array.
 */
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qs;

namespace {

// A simulator and a plain serial port on its link.
struct Bench {
    explicit Bench(const QStringList& args = {}) : sim(args) {}
    // The port can only be configured after sim.start() succeeds, because linkPath() names the
    // link that start() created; the line runs 9600 baud, 8N1, without flow control.
    bool open() {
        if (!sim.start())
            return false;
        port.setPortName(sim.linkPath());
        port.setBaudRate(QSerialPort::Baud9600);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        return port.open(QIODevice::ReadWrite);
    }
    void send(const QByteArray& line) {
        // The simulator splits its input at the line feed, so each send() becomes exactly one
        // entry in received().
        port.write(line + '\n');
        port.waitForBytesWritten(1000);
    }
    // Reads until `lines` line feeds have come or the time is up, then a little longer to
    // catch anything extra.
    QByteArray read(int lines, int timeoutMs = 2000) {
        QByteArray data;
        QDeadlineTimer deadline(timeoutMs);
        // With lines == 0 this loop is skipped, and read(0) returns only what arrives before the
        // first 30 ms gap, which is how tests check that nothing was answered.
        while (data.count('\n') < lines && !deadline.hasExpired()) {
            port.waitForReadyRead(50);
            data += port.readAll();
        }
        // Draining until 30 ms pass without data makes an unexpected extra reply part of the
        // result, so an exact comparison catches it.
        while (port.waitForReadyRead(30))
            data += port.readAll();
        return data + port.readAll();
    }
    QByteArray ask(const QByteArray& line, int lines = 1, int timeoutMs = 2000) {
        send(line);
        return read(lines, timeoutMs);
    }

    SimProcess sim;
    QSerialPort port;
};

// QJsonArray::at gives an undefined value out of range, so a bad index yields an empty object and
// its fields read as zero.
QJsonObject fileAt(const QJsonObject& state, int index) {
    return state["files"].toArray().at(index).toObject();
}

} // namespace

// QtTest runs each private slot as a test; each _data slot supplies rows for the slot of the same
// name.
class TestSim : public QObject {
    Q_OBJECT
private slots:
    void queries_data();
    void queries();
    void settings_data();
    void settings();
    void listDownload();
    void loadChangesCvToCc();
    void controlSwitches_data();
    void controlSwitches();
    void noiseStaysWithinAmplitude();
    void integralCountsOnlyWhileOutputOn();
    void batteryChargesFromCcToCv();
    void badBatteryRefused();
    void idnFromSecond();
    void splitReplies();
    void repliesToAClosedLineAreLost();
    void linkLifecycle();
};

void TestSim::queries_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");

    // Rows without arguments rely on the defaults the expected replies show: output on, 5 V set, 2
    // A limit, 10 ohm load, DVM 1.2345.
    const QStringList none;
    QTest::newRow("idn") << none << QByteArray("*IDN?") << QByteArray("ZARNEX,QS501,SN000001,V1.20\n");
    QTest::newRow("idn option") << QStringList{"--idn", "ACME,QS503,7,V2"} << QByteArray("*IDN?")
                                << QByteArray("ACME,QS503,7,V2\n");
    QTest::newRow("output on") << none << QByteArray("OUTP?") << QByteArray("1\n");
    QTest::newRow("output off") << QStringList{"--output", "0"} << QByteArray("OUTP?") << QByteArray("0\n");
    QTest::newRow("sense") << none << QByteArray("SYST:SENS?") << QByteArray("0\n");
    QTest::newRow("protection") << QStringList{"--vmax", "76"} << QByteArray("VOLT:PROT?")
                                << QByteArray("76.0000\n");
    QTest::newRow("current max") << QStringList{"--imax", "2.1"} << QByteArray("CURR? MAX")
                                 << QByteArray("2.1000\n");
    QTest::newRow("voltage set") << QStringList{"--volt", "12.5"} << QByteArray("VOLT?")
                                 << QByteArray("12.5000\n");
    QTest::newRow("current set") << none << QByteArray("CURR?") << QByteArray("2.0000\n");
    // 5 V into 10 ohm draws 0.5 A, below the 2 A limit: constant voltage.
    QTest::newRow("meas volt cv") << none << QByteArray("MEAS:VOLT?") << QByteArray("5.0000\n");
    QTest::newRow("meas curr cv") << none << QByteArray("MEAS:CURR?") << QByteArray("0.5000\n");
    // ";:" returns the second query to the root, and a switched-off output measures zero on both.
    QTest::newRow("meas off") << QStringList{"--output", "0"} << QByteArray("MEAS:VOLT?;:MEAS:CURR?")
                              << QByteArray("0.0000\n0.0000\n");
    QTest::newRow("dvm") << none << QByteArray("MEAS:DVM?") << QByteArray("1.2345\n");
    QTest::newRow("area") << QStringList{"--area", "8"} << QByteArray("LIST:AREA?") << QByteArray("8\n");
    QTest::newRow("no area") << QStringList{"--area", "0"} << QByteArray("LIST:AREA?") << QByteArray("0\n");
    QTest::newRow("lower case, long form")
        << none << QByteArray("measure:voltage?") << QByteArray("5.0000\n");
    QTest::newRow("two queries, one line")
        << none << QByteArray("OUTP?;*IDN?") << QByteArray("1\nZARNEX,QS501,SN000001,V1.20\n");
    // Unknown headers produce no reply at all; had they answered, read() would have drained the
    // extra lines and the comparison would fail.
    QTest::newRow("unknown ignored") << none << QByteArray("FOO?;VOLT:FOO?;:CURR?") << QByteArray("2.0000\n");
    QTest::newRow("crlf") << QStringList{"--crlf"} << QByteArray("OUTP?") << QByteArray("1\r\n");
    // --short shortens only measurement replies: the next row shows VOLT? keeping four decimals.
    QTest::newRow("short") << QStringList{"--short", "--volt", "1.5"} << QByteArray("MEAS:VOLT?")
                           << QByteArray("1.5\n");
    QTest::newRow("short only measures")
        << QStringList{"--short"} << QByteArray("VOLT?") << QByteArray("5.0000\n");
    QTest::newRow("garbage") << QStringList{"--garbage"} << QByteArray("MEAS:DVM?") << QByteArray("ERR\n");
}

void TestSim::queries() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    Bench b(args);
    QVERIFY(b.open());
    // The count of line feeds in the expected reply tells read() how many lines to wait for;
    // "\r\n" still counts as one.
    QCOMPARE(b.ask(query, int(reply.count('\n'))), reply);
    QVERIFY(b.sim.waitForReceived(1, 2000));
    // The log holds the line as sent, without its line feed, as one entry even when it carries
    // several queries.
    QCOMPARE(b.sim.received(), QStringList{QString::fromLatin1(query)});
}

void TestSim::settings_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");

    QTest::newRow("remote") << QByteArrayList{"SYST:REM"} << "remote" << 1.0;
    QTest::newRow("local") << QByteArrayList{"SYST:REM", "SYST:LOC"} << "remote" << 0.0;
    QTest::newRow("output off") << QByteArrayList{"OUTP 0"} << "output" << 0.0;
    QTest::newRow("sense on") << QByteArrayList{"SYST:SENS 1"} << "sense" << 1.0;
    QTest::newRow("voltage") << QByteArrayList{"VOLT 12.5000"} << "volt" << 12.5;
    // Settings outside the limits are clamped rather than refused: these rows show 31 V and 5.1 A
    // as the default ceilings and 0 as the floor.
    QTest::newRow("voltage above limit") << QByteArrayList{"VOLT 40.0000"} << "volt" << 31.0;
    QTest::newRow("voltage negative") << QByteArrayList{"VOLT -1.0000"} << "volt" << 0.0;
    QTest::newRow("current above limit") << QByteArrayList{"CURR 9.0000"} << "curr" << 5.1;
    // CURR after "VOLT 7.0000;" is resolved from the root, so it sets the current limit.
    QTest::newRow("root current after voltage")
        << QByteArrayList{"VOLT 7.0000;CURR 1.2500"} << "curr" << 1.25;
    QTest::newRow("protection") << QByteArrayList{"VOLT:PROT 20.0000"} << "prot" << 20.0;
    QTest::newRow("protection above vmax") << QByteArrayList{"VOLT:PROT 50.0000"} << "prot" << 31.0;
    // The protection level caps the set voltage in both orders: lowering it pulls the voltage
    // down, and a later higher voltage is cut to it.
    QTest::newRow("protection pulls voltage")
        << QByteArrayList{"VOLT 12.0000", "VOLT:PROT 10.0000"} << "volt" << 10.0;
    QTest::newRow("voltage kept under protection")
        << QByteArrayList{"VOLT:PROT 10.0000", "VOLT 12.0000"} << "volt" << 10.0;
    QTest::newRow("unparsable ignored") << QByteArrayList{"VOLT abc"} << "volt" << 5.0;
    QTest::newRow("unknown then known") << QByteArrayList{"BOGUS 1;VOLT 8.0000"} << "volt" << 8.0;
}

void TestSim::settings() {
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, key);
    QFETCH(double, value);
    Bench b;
    QVERIFY(b.open());
    for (const QByteArray& line : lines)
        b.send(line);
    QVERIFY(b.sim.waitForReceived(int(lines.size()), 2000));
    const QJsonObject state = b.sim.state();
    QCOMPARE(state[key].toDouble(), value);
    // rx counts received lines, so every line, including ignored ones, was taken in.
    QCOMPARE(state["rx"].toInt(), int(lines.size()));
    // Settings are never answered.
    QCOMPARE(b.read(0), QByteArray());
    QVERIFY(b.sim.replies().isEmpty());
}

void TestSim::listDownload() {
    Bench b;
    QVERIFY(b.open());
    // The download of run file 3 with 20 steps into a memory of 4 files, then values the
    // device must refuse.
    QByteArrayList lines{"LIST:AREA 4", "LIST:RCL 3", "LIST:MODE LOOP", "LIST:COUN 20"};
    // For n = 3 this sends "LIST:VOLT 3,1.5000;CURR 3,0.3000;WIDT 3,300".
    for (int n = 1; n <= 20; ++n)
        lines << QString::asprintf("LIST:VOLT %d,%.4f;CURR %d,%.4f;WIDT %d,%d", n, n * 0.5, n, n * 0.1, n,
                                   n * 100)
                     .toLatin1();
    // All of these must leave the state alone: step 51 exceeds a file's 50 steps, 9 A exceeds the
    // limit, width 0, count 51, RUN, file 5 of 4 and area 3; the checks below show mode, count,
    // selection and area unchanged.
    lines << "LIST:VOLT 51,1.0000"
          << "LIST:CURR 2,9.0000"
          << "LIST:WIDT 3,0"
          << "LIST:COUN 51"
          << "LIST:MODE RUN"
          << "LIST:RCL 5"
          << "LIST:AREA 3";
    for (const QByteArray& line : lines)
        b.send(line);
    QVERIFY(b.sim.waitForReceived(int(lines.size()), 3000));

    QJsonObject state = b.sim.state();
    QCOMPARE(state["area"].toInt(), 4);
    QCOMPARE(state["selected"].toInt(), 3);
    QCOMPARE(state["files"].toArray().size(), 4);
    // Index 2 is run file 3, since the files are numbered from one.
    const QJsonObject file = fileAt(state, 2);
    QCOMPARE(file["mode"].toString(), QStringLiteral("LOOP"));
    QCOMPARE(file["count"].toInt(), 20);
    const QJsonArray steps = file["steps"].toArray();
    // Four files get 50 steps each here; the two files after "LIST:AREA 2" get 100 each.
    QCOMPARE(steps.size(), 50);
    for (int n = 1; n <= 20; ++n) {
        const QJsonArray step = steps.at(n - 1).toArray();
        QCOMPARE(step.at(0).toDouble(), n * 0.5);
        // Rounding through "%.4f" matches what was sent: n * 0.1 for n = 3 is 0.30000000000000004
        // in binary, while the file holds 0.3.
        QCOMPARE(step.at(1).toDouble(), QString::asprintf("%.4f", n * 0.1).toDouble());
        QCOMPARE(step.at(2).toInt(), n * 100);
    }
    // Step 21 was never written and stays all zero.
    QCOMPARE(steps.at(20).toArray(), (QJsonArray{0, 0, 0}));
    QCOMPARE(fileAt(state, 0)["count"].toInt(), 0);

    // A new division throws the stored files away.
    b.send("LIST:AREA 2");
    // Waiting for the answer also ensures "LIST:AREA 2" was handled before state() is read.
    QCOMPARE(b.ask("LIST:AREA?"), QByteArray("2\n"));
    state = b.sim.state();
    QCOMPARE(state["files"].toArray().size(), 2);
    for (int f = 0; f < 2; ++f) {
        QCOMPARE(fileAt(state, f)["count"].toInt(), 0);
        QCOMPARE(fileAt(state, f)["steps"].toArray().size(), 100);
        QCOMPARE(fileAt(state, f)["steps"].toArray().at(0).toArray(), (QJsonArray{0, 0, 0}));
    }
}

void TestSim::loadChangesCvToCc() {
    Bench b;
    QVERIFY(b.open());
    QCOMPARE(b.ask("MEAS:VOLT?;:MEAS:CURR?", 2), QByteArray("5.0000\n0.5000\n"));
    // 5 V into 2 ohm would need 2.5 A: the 2 A limit holds and the voltage drops to 4 V.
    QVERIFY(b.sim.control("load 2"));
    // At the 2 A limit a 2 ohm load gives 2 A * 2 ohm = 4 V.
    QCOMPARE(b.ask("MEAS:VOLT?;:MEAS:CURR?", 2), QByteArray("4.0000\n2.0000\n"));
    // Raising the limit brings it back to constant voltage.
    b.send("CURR 3.0000");
    // With a 3 A limit, 5 V / 2 ohm = 2.5 A fits, so the full 5 V returns.
    QCOMPARE(b.ask("MEAS:VOLT?;:MEAS:CURR?", 2), QByteArray("5.0000\n2.5000\n"));
}

void TestSim::controlSwitches_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("silent") << "silent 1" << QByteArray("*IDN?") << QByteArray();
    QTest::newRow("dvm") << "dvm 9.87" << QByteArray("MEAS:DVM?") << QByteArray("9.8700\n");
    QTest::newRow("short") << "short 1" << QByteArray("MEAS:CURR?") << QByteArray("0.5\n");
    QTest::newRow("garbage") << "garbage 1" << QByteArray("MEAS:VOLT?") << QByteArray("ERR\n");
    QTest::newRow("crlf") << "crlf 1" << QByteArray("VOLT?") << QByteArray("5.0000\r\n");
}

void TestSim::controlSwitches() {
    QFETCH(QString, command);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    Bench b;
    QVERIFY(b.open());
    QVERIFY(b.sim.control(command));
    b.send(query);
    // Rows expecting silence wait only 300 ms, because read() always runs to its timeout when no
    // line feed arrives.
    QCOMPARE(b.read(1, reply.isEmpty() ? 300 : 2000), reply);
}

void TestSim::noiseStaysWithinAmplitude() {
    Bench b({"--noise", "0.01"});
    QVERIFY(b.open());
    QSet<QByteArray> seen;
    for (int i = 0; i < 10; ++i) {
        const QByteArray reply = b.ask("MEAS:VOLT?");
        // Noise does not change the format: the reply keeps four decimals.
        QVERIFY2(QRegularExpression("^\\d+\\.\\d{4}\n$").match(QString::fromLatin1(reply)).hasMatch(),
                 reply.constData());
        QVERIFY(qAbs(reply.trimmed().toDouble() - 5.0) <= 0.01);
        seen.insert(reply);
    }
    // At least two distinct readings show the noise is actually applied.
    QVERIFY(seen.size() > 1);
}

void TestSim::integralCountsOnlyWhileOutputOn() {
    Bench b;
    QVERIFY(b.open());
    QVERIFY(b.sim.control("integral reset"));
    QTest::qWait(400);
    b.send("OUTP 0");
    // The pause lets "OUTP 0" take effect before the snapshot, so later growth would show up as a
    // difference.
    QTest::qWait(300);
    const QJsonObject off = b.sim.state();
    QTest::qWait(300); // nothing grows with the output off
    const QJsonObject later = b.sim.state();
    QCOMPARE(later["ah"].toDouble(), off["ah"].toDouble());
    // 5 V into 10 ohm: 0.5 A, 2.5 W for the time the output was on.
    const double on = off["on_s"].toDouble();
    QVERIFY2(on > 0.35 && on < 1.5, qPrintable(QString::number(on)));
    // Charge is current times on-time in hours: 0.7 s on gives 0.5 * 0.7 / 3600, about 9.7e-5 Ah.
    QVERIFY(qAbs(off["ah"].toDouble() - 0.5 * on / 3600) < 1e-12);
    QVERIFY(qAbs(off["wh"].toDouble() - 2.5 * on / 3600) < 1e-12);
    // With a plain resistor load there is no state of charge, so the field is null.
    QVERIFY(off["soc"].isNull());
}

void TestSim::batteryChargesFromCcToCv() {
    // 3.9 V empty..4.2 V full, 0.1 ohm, tiny capacity: the cell fills within a second or two.
    Bench b({"--battery", "0.0002,0.1,3.9,4.2,0.5", "--volt", "4.1", "--curr", "1"});
    QVERIFY(b.open());
    // Open-circuit 4.05 V: (4.1 - 4.05) / 0.1 = 0.5 A below the 1 A limit, so CV from the start,
    // falling as the cell fills.
    const double cv = b.ask("MEAS:CURR?").trimmed().toDouble();
    // The upper bound is the starting 0.5 A; the lower bound allows for the cell filling before
    // the query is answered.
    QVERIFY2(cv > 0.4 && cv <= 0.5, qPrintable(QString::number(cv)));
    b.send("VOLT 4.2");
    // 1.5 A would flow: the limit holds, the terminals read open-circuit + 1 A * 0.1 ohm.
    const double cc = b.ask("MEAS:VOLT?").trimmed().toDouble();
    // At half charge 4.05 V + 1 A * 0.1 ohm = 4.15 V, rising as the cell fills, but below the 4.2
    // V set.
    QVERIFY2(cc > 4.14 && cc < 4.2, qPrintable(QString::number(cc)));
    const QList<QByteArray> both = b.ask("MEAS:DVM?;:MEAS:VOLT?", 2).split('\n');
    // With a battery the DVM reads the same terminal voltage as MEAS:VOLT?.
    QCOMPARE(both.value(0), both.value(1));
    // Polls the current until it falls under 0.1 A as the cell approaches full, giving up after 8
    // s.
    QVERIFY(SimProcess::pumpUntil([&] { return b.ask("MEAS:CURR?").trimmed().toDouble() < 0.1; }, 8000));
    const QJsonObject state = b.sim.state();
    QVERIFY(state["soc"].toDouble() > 0.95);
    // What went in is what the state of charge took up.
    QVERIFY(qAbs(state["ah"].toDouble() - (state["soc"].toDouble() - 0.5) * 0.0002) < 1e-9);
    b.send("OUTP 0");
    QCOMPARE(b.ask("MEAS:CURR?").trimmed().toDouble(), 0.0);
    QVERIFY(b.ask("MEAS:VOLT?").trimmed().toDouble() > 4.18); // the cell stays on the terminals
}

void TestSim::badBatteryRefused() {
    for (const char* bad :
         {"0,0.1,3,4,0.5", "1,0,3,4,0.5", "1,0.1,4,3,0.5", "1,0.1,3,4,1.5", "1,0.1,3,4", "x,1,2,3,0"}) {
        SimProcess sim({"--battery", QString::fromLatin1(bad)});
        // A refused battery makes the process fail start() within 2 s.
        QVERIFY2(!sim.start({}, 2000), bad);
    }
    Bench b;
    QVERIFY(b.open());
    QVERIFY(b.sim.control("battery 1 0.1 4 3 0.5")); // refused: the resistor stays
    // The 10 ohm default still draws 0.5 A at 5 V.
    QCOMPARE(b.ask("MEAS:CURR?"), QByteArray("0.5000\n"));
}

void TestSim::idnFromSecond() {
    Bench b({"--idn-from", "2", "--reply-delay", "20"});
    QVERIFY(b.open());
    // The first identification query goes unanswered, so the read ends empty after 300 ms.
    QCOMPARE(b.ask("*IDN?", 1, 300), QByteArray());
    QCOMPARE(b.ask("OUTP?;*IDN?", 2), QByteArray("1\nZARNEX,QS501,SN000001,V1.20\n"));
    QCOMPARE(b.sim.state()["idn_queries"].toInt(), 2);
    // The reply delay is counted from the query line, in the simulator's own clock.
    const auto rx = b.sim.receivedTimed();
    const auto tx = b.sim.repliesTimed();
    QCOMPARE(tx.size(), 2);
    // tx has no entry for the ignored first query, so tx.at(0) answers rx.at(1); both times come
    // from the simulator's clock in milliseconds.
    QVERIFY(tx.at(0).first - rx.at(1).first >= 20);
}

void TestSim::splitReplies() {
    Bench b({"--split"});
    QVERIFY(b.open());
    const QByteArray idn("ZARNEX,QS501,SN000001,V1.20\n");
    // The halves are 5 ms apart; a busy machine may deliver them together now and then.
    bool sawHalf = false;
    for (int attempt = 0; attempt < 5 && !sawHalf; ++attempt) {
        b.send("*IDN?");
        QVERIFY(b.port.waitForReadyRead(2000));
        const QByteArray first = b.port.readAll();
        // The 28-byte reply splits into halves of 14, so the first read equals left(14) only when
        // the halves came apart.
        sawHalf = first == idn.left(idn.size() / 2);
        // If the first read already ends the line, read(0) just drains; either way the joined
        // bytes must form one whole reply.
        QCOMPARE(first + b.read(first.endsWith('\n') ? 0 : 1), idn);
    }
    QVERIFY(sawHalf);
}

void TestSim::repliesToAClosedLineAreLost() {
    Bench b({"--reply-delay", "100"});
    QVERIFY(b.open());
    b.send("*IDN?");
    // The port closes before the 100 ms reply delay elapses.
    b.port.close();
    QVERIFY(b.sim.waitForReplies(1, 2000)); // written while nobody had the line open
    QVERIFY(b.port.open(QIODevice::ReadWrite));
    // An exact comparison proves the earlier identification reply is not waiting in the reopened
    // line.
    QCOMPARE(b.ask("OUTP?"), QByteArray("1\n"));
}

void TestSim::linkLifecycle() {
    QTemporaryDir dir;
    const QString link = dir.filePath("tty");
    // A stale link from an earlier run is replaced.
    QVERIFY(QFile::link("/dev/pts/no-such-pty", link));
    {
        SimProcess sim;
        QVERIFY(sim.start(link));
        QCOMPARE(sim.linkPath(), link);
        QVERIFY(QFileInfo(link).isSymLink());
        // The new link leads to a live pseudo-terminal, not the stale target.
        QVERIFY(QFileInfo(link).symLinkTarget().startsWith("/dev/pts/"));
        QVERIFY(QFileInfo::exists(QFileInfo(link).symLinkTarget()));
        sim.stop();
        QCOMPARE(sim.exitCode(), 0);
        // A clean stop removes the link it made.
        QVERIFY(!QFileInfo(link).isSymLink());
    }
    // A regular file is never clobbered.
    QFile file(link);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    SimProcess sim;
    // start() refuses when the link path is a regular file, and the checks below show its contents
    // untouched.
    QVERIFY(!sim.start(link));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
}

// Runs under a QCoreApplication; the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
