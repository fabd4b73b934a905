// The scripts' socket of the running program: real sockets, the real window, qs500-sim behind it.

#include "automationtesting.h"
#include "formrig.h"
#include "link/AutomationServer.h"
#include "link/ReplyParse.h"
#include "testwidgets.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QLabel>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace qs;

// One rig, one simulator and one TCP client serve every slot in order, so server state such as the
// error queue and status masks carries from row to row; rows that leave errors or masks behind
// clear them with *CLS, *ESE 0 or *SRE 0.
class TestAutomation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandsAnswered_data();
    void commandsAnswered();
    void fetchMatchesDisplay_data();
    void fetchMatchesDisplay();
    void clientsHaveTheirOwnRepliesAndErrors();
    void selfTestAndReset();
    void unixSocketIsTheUsersOnly();
    void clientThatNeverReadsIsDropped();
    void nonLoopbackAddressIsNotListenedOn();
    void disabledListensNowhere();

private:
    // Serves as XDG_RUNTIME_DIR, where the server puts its socket file.
    QTemporaryDir m_runtime;
    quint16 m_port = 0;
    // Held by pointer so cleanupTestCase can destroy the window after the client is cut off.
    std::unique_ptr<FormRig> m_rig;
    QTcpSocket m_client;
};

void TestAutomation::initTestCase() {
    // A socket file of this test's own, whatever else runs on the machine.
    QVERIFY(m_runtime.isValid());
    // Must be set before the rig is built so the socket file lands in this directory.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_port = freePort();
    QVERIFY(m_port != 0);
    m_rig = std::make_unique<FormRig>(EnglishLanguage,
                                      QStringList{QStringLiteral("--volt"), QStringLiteral("7.25")},
                                      FormRig::Simulated, automationSettings(true, m_port));
    QVERIFY(m_rig->ready);
    QVERIFY(m_rig->form->automation().IsListening());
    // m_client stays connected for every later slot.
    QVERIFY(connectTcp(m_client, QHostAddress::LocalHost, m_port));
}

void TestAutomation::cleanupTestCase() {
    // Cut off at once, so the client is gone before the window and server are destroyed.
    m_client.abort();
    m_rig.reset();
}

void TestAutomation::commandsAnswered_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("expected");
    const QString noError = QStringLiteral("0,\"No error\"");
    QTest::newRow("program identity")
        << QByteArray("SYST:PROG:IDN?\n") << QStringList{QStringLiteral("QS500 program," QS500_VERSION)};
    QTest::newRow("long form, any case, CR LF")
        << QByteArray(":system:PROGram:Busy?\r\n") << QStringList{QStringLiteral("NONE")};
    // The second SYST:ERR? gives "No error": each read takes one entry off the queue.
    QTest::newRow("undefined header") << QByteArray("FOO:BAR 1\nSYST:ERR?\nSYST:ERR?\n")
                                      << QStringList{QStringLiteral("-113,\"Undefined header\""), noError};
    // A query with a parameter gives no value, so the only reply is the error.
    QTest::newRow("parameter on a query") << QByteArray("FETC:VOLT? 3\nSYST:ERR?\n")
                                          << QStringList{QStringLiteral("-108,\"Parameter not allowed\"")};
    // The line with the bad bytes gives one error, and the next line is parsed as usual.
    QTest::newRow("garbage bytes") << QByteArray("\x01\xff\x80SYST\x1b\nSYST:ERR?\nSYST:PROG:BUSY?\n")
                                   << QStringList{QStringLiteral("-101,\"Invalid character\""),
                                                  QStringLiteral("NONE")};
    // One error for the whole line, and nothing of its tail taken as a command.
    QTest::newRow("100 KiB line") << QByteArray(100 * 1024, 'A') + "\nSYST:ERR?\nSYST:ERR?\nSYST:PROG:BUSY?\n"
                                  << QStringList{QStringLiteral("-223,\"Too much data\""), noError,
                                                 QStringLiteral("NONE")};
    // 20 bad commands against a queue of MaxErrors entries: the first MaxErrors - 1 are kept and
    // the last slot says overflow, then the queue reads empty. The 17 queries must match the
    // MaxErrors + 1 replies, so this row holds only when MaxErrors is 16.
    QByteArray flood = QByteArray("X\n").repeated(20) + QByteArray("SYST:ERR?\n").repeated(17);
    QStringList floodReplies;
    for (int i = 0; i < AutomationServer::MaxErrors - 1; ++i)
        floodReplies << QStringLiteral("-113,\"Undefined header\"");
    floodReplies << QStringLiteral("-350,\"Queue overflow\"") << noError;
    QTest::newRow("error queue overflow") << flood << floodReplies;

    // IEEE 488.2 status: errors set ESR by class; ESE masks it into STB's bit 5, SRE into MSS.
    QTest::newRow("*ESR? by error class, cleared by reading")
        << QByteArray("*CLS\nFOO\n*ESR?\n*ESR?\n*ESE 300\nSYST:ERR?\nSYST:ERR?\n*ESR?\n*CLS\n")
        << QStringList{"32", "0", "-113,\"Undefined header\"", "-222,\"Data out of range\"", "16"};
    // With ESE 32 and SRE 36, FOO sets ESR bit 5, which ESE passes into STB as 32; the queued
    // error sets 4; both are enabled in SRE, so MSS adds 64: 32 + 4 + 64 = 100. *CLS brings it
    // back to 0, and the masks are reset for later rows.
    QTest::newRow("*STB? with ESE and SRE")
        << QByteArray("*CLS\n*ESE 32\n*SRE 36\n*ESE?\n*SRE?\n*STB?\nFOO\n*STB?\n*CLS\n*STB?\n*ESE 0\n*SRE 0\n")
        << QStringList{"32", "36", "0", "100", "0"};
    // 255 reads back as 191: bit 6, value 64, cannot be enabled.
    QTest::newRow("*SRE cannot enable MSS") << QByteArray("*SRE 255\n*SRE?\n*SRE 0\n") << QStringList{"191"};
    // Nothing is running, so *OPC sets ESR bit 0 at once, *OPC? answers 1 and *WAI gives no reply.
    QTest::newRow("*OPC sets the OPC bit at once with nothing running")
        << QByteArray("*CLS\n*OPC\n*ESR?\n*OPC?\n*WAI\nSYST:PROG:BUSY?\n") << QStringList{"1", "1", "NONE"};
    // A LIST table from CSV: the path must be a string; what goes wrong comes back as its error.
    QTest::newRow("PROG:LIST:LOAD refusals")
        << QByteArray("PROG:LIST:LOAD table.csv\nPROG:LIST:LOAD \"/nonexistent/t.csv\"\n"
                      "PROG:LIST:LOAD \"/nonexistent/t.csv\",9\nSYST:ERR?\nSYST:ERR?\nSYST:ERR?\n*CLS\n")
        << QStringList{"-151,\"Invalid string data\"",
                       "-200,\"Execution error; Cannot read /nonexistent/t.csv: No such file or directory\"",
                       "-222,\"Data out of range\""};
    QTest::newRow("*ESE without a number") << QByteArray("*ESE x\n*ESE\nSYST:ERR?\nSYST:ERR?\n*CLS\n")
                                           << QStringList{"-104,\"Data type error\"", "-109,\"Missing parameter\""};
}

void TestAutomation::commandsAnswered() {
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, expected);
    QCOMPARE(ask(m_client, sent, int(expected.size())), expected);
    // No reply beyond those expected may have arrived.
    QCOMPARE(m_client.bytesAvailable(), 0);
}

void TestAutomation::fetchMatchesDisplay_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("display");
    QTest::newRow("voltage") << QByteArray("FETC:VOLT?\n") << QStringLiteral("iAnalogVoltageRealValue");
    QTest::newRow("current") << QByteArray("fetch:current?\n") << QStringLiteral("iAnalogCurrentRealValue");
    QTest::newRow("power") << QByteArray("FETC:POW?\n") << QStringLiteral("iAnalogPowerRealValue");
    QTest::newRow("DVM") << QByteArray("FETC:DVM?\n") << QStringLiteral("iAnalogDVMVoltageValue");
}

void TestAutomation::fetchMatchesDisplay() {
    QFETCH(QByteArray, query);
    QFETCH(QString, display);
    // A nonzero display value shows at least one poll of the supply has been shown.
    QVERIFY(m_rig->waitWorking());
    QS_FIND(SevenSegmentDisplay, shown, m_rig->form.get(), display);
    QVERIFY(SimProcess::pumpUntil([&] { return shown->value() != 0; }, 3000));
    // The simulator's measurements are steady, so a poll between the two reads changes nothing.
    const QStringList reply = ask(m_client, query, 1);
    // The reply must be the display's own value in the command number format, character for
    // character.
    QCOMPARE(reply, QStringList{FormatCommandNumber(shown->value())});
}

void TestAutomation::clientsHaveTheirOwnRepliesAndErrors() {
    QS_FIND(QLabel, remote, m_rig->form.get(), "LabelStatusBarRemote");
    // The label counts the connected clients: m_client alone makes 1, the local socket makes 2.
    QCOMPARE(remote->text(), QStringLiteral("Remote: 1"));
    QLocalSocket second;
    second.connectToServer(m_rig->form->automation().UnixSocketPath());
    QVERIFY(second.waitForConnected(3000));
    QVERIFY(SimProcess::pumpUntil([&] { return remote->text() == QStringLiteral("Remote: 2"); }, 3000));
    QVERIFY(remote->isVisible());

    // Both ask before either reads: each gets its own answers and only its own error.
    m_client.write("NOT:A:COMMAND\nSYST:PROG:BUSY?\n");
    second.write("SYST:ERR?\nSYST:PROG:IDN?\n");
    // The second client reads "No error" despite m_client's error, and gets its own two replies in
    // order.
    QCOMPARE(readReplies(second, 2),
             (QStringList{QStringLiteral("0,\"No error\""), QStringLiteral("QS500 program," QS500_VERSION)}));
    QCOMPARE(readReplies(m_client, 1), QStringList{QStringLiteral("NONE")});
    // The error is still waiting in m_client's own queue.
    QCOMPARE(ask(m_client, "SYST:ERR?\n", 1), QStringList{QStringLiteral("-113,\"Undefined header\"")});

    second.abort();
    QVERIFY(SimProcess::pumpUntil([&] { return remote->text() == QStringLiteral("Remote: 1"); }, 3000));
}

// *TST? is 0 while the supply answers; *RST switches its output off.
void TestAutomation::selfTestAndReset() {
    QCOMPARE(ask(m_client, "*TST?\n", 1), QStringList{"0"});
    // Cleared so the checks below see only lines sent from here on.
    m_rig->sim.clearReceived();
    m_client.write("OUTP 1\n");
    QVERIFY(SimProcess::pumpUntil([&] { return m_rig->sim.received().contains(QStringLiteral("OUTP 1")); }, 3000));
    // *RST is done by the time *OPC? answers 1, with no error, and the supply then receives OUTP
    // 0.
    QCOMPARE(ask(m_client, "*RST\n*OPC?\nSYST:ERR?\n", 2), (QStringList{"1", "0,\"No error\""}));
    QVERIFY(SimProcess::pumpUntil([&] { return m_rig->sim.received().contains(QStringLiteral("OUTP 0")); }, 3000));
}

void TestAutomation::unixSocketIsTheUsersOnly() {
    const QString path = m_rig->form->automation().UnixSocketPath();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_runtime.path()).absoluteFilePath());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // Only the owner may read and write the socket file.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
}

void TestAutomation::clientThatNeverReadsIsDropped() {
    AutomationServer& server = m_rig->form->automation();
    QTcpSocket lazy;
    // Qt would read on its own into an unbounded buffer; this client truly takes nothing.
    lazy.setReadBufferSize(1024);
    QVERIFY(connectTcp(lazy, QHostAddress::LocalHost, m_port));
    QVERIFY(SimProcess::pumpUntil([&] { return server.ClientCount() == 2; }, 3000));
    // Queries without end, their replies never read: the kernel's buffers fill, then the server's.
    // A few at a time, so the server's backlog is seen growing towards its cap.
    const QByteArray queries = QByteArray("SYST:PROG:IDN?\n").repeated(64);
    qint64 written = 0;
    qint64 peakPending = 0;
    // Writes the next batch of 64 queries only when the last has left, and stops once the server
    // cuts the connection or 64 MiB have gone out.
    while (lazy.state() == QAbstractSocket::ConnectedState && written < 64 * 1024 * 1024) {
        if (lazy.bytesToWrite() == 0)
            written += lazy.write(queries);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The server's backlog is sampled after each pass of events.
        peakPending = std::max(peakPending, server.PendingOutputBytes());
    }
    QVERIFY(SimProcess::pumpUntil([&] { return lazy.state() == QAbstractSocket::UnconnectedState; }, 5000));
    // Dropped only for a backlog over the cap; the backlog seen between events never went past it.
    const QString peak = QString::number(peakPending);
    // One reply line may arrive on top of a backlog already at the cap before the server drops the
    // client, so the peak is allowed up to that sum.
    QVERIFY2(peakPending <= AutomationServer::MaxPendingOutput + AutomationServer::MaxLineBytes,
             qPrintable(peak));
    QCOMPARE(server.ClientCount(), 1);
    // The others are served on.
    QCOMPARE(ask(m_client, "SYST:PROG:BUSY?\n", 1), QStringList{QStringLiteral("NONE")});
}

void TestAutomation::nonLoopbackAddressIsNotListenedOn() {
    QHostAddress outside;
    // Takes the first IPv4 address that is neither loopback nor link-local.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && !address.isLinkLocal() &&
            address.protocol() == QAbstractSocket::IPv4Protocol) {
            outside = address;
            break;
        }
    }
    if (outside.isNull())
        QSKIP("This machine has no address but the loopback.");
    QTcpSocket socket;
    // Refused there, because the server listens on the loopback only.
    QVERIFY(!connectTcp(socket, outside, m_port));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

void TestAutomation::disabledListensNowhere() {
    const quint16 port = freePort();
    QVERIFY(port != 0);
    QTemporaryDir runtime;
    // A directory of its own, so a socket file of this disabled rig could not be mistaken for the
    // shared rig's; the shared one is set again at once for the slots after it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply, automationSettings(false, port));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(rig.ready);
    QVERIFY(!rig.form->automation().IsListening());
    QS_FIND(QLabel, remote, rig.form.get(), "LabelStatusBarRemote");
    // With automation off the remote label stays hidden.
    QVERIFY(!remote->isVisible());
    QTcpSocket socket;
    QVERIFY(!connectTcp(socket, QHostAddress::LocalHost, port));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    // No socket file either: nothing listens on the local socket.
    QVERIFY(!QFile::exists(QDir(runtime.path()).filePath(QStringLiteral("qs500-scpi"))));
}

QTEST_MAIN(TestAutomation)
#include "tst_automation.moc"
