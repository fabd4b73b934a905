// Scripts drive the supply through the running program: the supply's own commands on the shared
// serial line, the window following them, and the pages' runs started, stopped and awaited from a
// socket, each refused while another holds the supply. Real sockets, the real window, qs500-sim.
// Runs under a "," locale (see CMakeLists.txt): the wire must still carry ".".

#include "automationtesting.h"
#include "autotest/TestRunPanel.h"
#include "autotest/TestSequencer.h"
#include "link/AutomationServer.h"
#include "link/PollingCycle.h"
#include "link/SupplyActivity.h"
#include "list/ListDownload.h"
#include "list/ListPage.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "panel/QuickSetPanel.h"
#include "panel/VoltageSweepView.h"
#include "testrig.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

const QString NoError = QStringLiteral("0,\"No error\"");

// Each reply must match its pattern whole.
bool repliesMatch(const QStringList& replies, const QStringList& patterns) {
    if (replies.size() != patterns.size())
        return false;
    for (int i = 0; i < replies.size(); ++i) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns[i]));
        if (!pattern.match(replies[i]).hasMatch())
            return false;
    }
    return true;
}

} // namespace

class TestScripting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void supplyCommands_data();
    void supplyCommands();
    void windowFollowsSettings();
    void clientsShareTheLine();
    void clientVanishingMidQuery();
    void scriptRunHoldsTheSupply();
    void windowRunRefusesScripts();
    void testRunAnswersWithVerdict();
    void sweepAndDownloadFromAScript();
    void stopEndsADownload();
    void fileChosenWhileAScriptStartsARun_data();
    void fileChosenWhileAScriptStartsARun();

private:
    ListPage& listPage() { return *m_rig->form->findChild<ListPage*>(); }
    bool idle() {
        return SimProcess::pumpUntil([this] { return m_rig->form->activity().IsIdle(); }, 20000);
    }

    QTemporaryDir m_runtime;
    quint16 m_port = 0;
    std::unique_ptr<TestRig> m_rig;
    QTcpSocket m_client;
};

void TestScripting::initTestCase() {
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_port = freePort();
    QVERIFY(m_port != 0);
    m_rig = std::make_unique<TestRig>(FormRig::Simulated, EnglishLanguage, QStringList{},
                                      automationSettings(true, m_port));
    QVERIFY(m_rig->ready && m_rig->templateMade);
    QVERIFY(m_rig->waitWorking());
    QVERIFY(connectTcp(m_client, QHostAddress::LocalHost, m_port));
}

void TestScripting::cleanupTestCase() {
    m_client.abort();
    m_rig.reset();
}

void TestScripting::init() {
    QVERIFY(idle());
    // Nothing left over from the test before.
    m_client.readAll();
    for (int i = 0;
         i < AutomationServer::MaxErrors && ask(m_client, "SYST:ERR?\n", 1) != QStringList{NoError}; ++i) {
    }
    m_rig->sim.clearReceived();
}

void TestScripting::supplyCommands_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("replies"); // patterns
    QTest::addColumn<QStringList>("wire");    // lines the supply must have received
    QTest::newRow("identity of the supply")
        << QByteArray("*IDN?\n") << QStringList{"ZARNEX,QS501,SN000001,V1\\.20"} << QStringList{"*IDN?"};
    QTest::newRow("set and read back, long forms, point under a comma locale")
        << QByteArray("VOLTage 5.25\n:volt?\nSYST:ERR?\n") << QStringList{"5\\.250*", NoError}
        << QStringList{"VOLT 5.2500", "VOLT?"};
    QTest::newRow("two settings on a line")
        << QByteArray("VOLT 4;CURR 1.5\nCURR?\n") << QStringList{"1\\.50*"}
        << QStringList{"VOLT 4.0000;CURR 1.5000"};
    QTest::newRow("a LIST step keeps its header path")
        << QByteArray("LIST:VOLT 1,5;CURR 1,0.5;WIDT 1,100\nSYST:ERR?\n") << QStringList{NoError}
        << QStringList{"LIST:VOLT 1,5.0000;CURR 1,0.5000;WIDT 1,100"};
    QTest::newRow("limit query with its parameter")
        << QByteArray("CURR? MAXimum\n") << QStringList{"[0-9.]+"} << QStringList{"CURR? MAX"};
    QTest::newRow("beyond the knob's range")
        << QByteArray("VOLT 999\nSYST:ERR?\n") << QStringList{"-222,\"Data out of range\""} << QStringList{};
    QTest::newRow("a comma is no decimal point here")
        << QByteArray("VOLT 5,5\nSYST:ERR?\n") << QStringList{"-104,\"Data type error\""} << QStringList{};
    QTest::newRow("switch takes 0, 1, ON, OFF only")
        << QByteArray("OUTP 2\nSYST:ERR?\n") << QStringList{"-104,\"Data type error\""} << QStringList{};
    QTest::newRow("missing value") << QByteArray("CURR\nSYST:ERR?\n")
                                   << QStringList{"-109,\"Missing parameter\""} << QStringList{};
    QTest::newRow("two queries on a line")
        << QByteArray("VOLT?;CURR?\nSYST:ERR?\n")
        << QStringList{"-110,\"Command header error; one query per line\""} << QStringList{};
    QTest::newRow("area layouts 1, 2, 4, 8 only")
        << QByteArray("LIST:AREA 3\nSYST:ERR?\n") << QStringList{"-222,\"Data out of range\""}
        << QStringList{};
    QTest::newRow("unknown header in a chain sends nothing")
        << QByteArray("VOLT 3;BOGUS 1\nSYST:ERR?\n") << QStringList{"-113,\"Undefined header\""}
        << QStringList{};
}

void TestScripting::supplyCommands() {
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, wire);
    const QStringList got = ask(m_client, sent, int(replies.size()));
    QVERIFY2(repliesMatch(got, replies), qPrintable(got.join(QLatin1String(" | "))));
    QCOMPARE(m_client.bytesAvailable(), 0);
    const QStringList received = m_rig->sim.received();
    for (const QString& line : wire)
        QVERIFY2(received.contains(line),
                 qPrintable(line + QLatin1String(" not in ") + received.join(" | ")));
    // Only well-formed lines of the command set reach the supply: never a script's rejected text.
    for (const QString& line : received)
        QVERIFY2(!line.contains(QLatin1String("999")) && !line.contains(QLatin1String("BOGUS")) &&
                     !line.contains(QLatin1String("5,5")),
                 qPrintable(line));
}

void TestScripting::windowFollowsSettings() {
    QuickSetPanel& quick = m_rig->form->quickSet();
    const QuickSetControls& c = quick.controls();
    m_client.write("VOLT 7.5\nCURR 1.25\nOUTP 1\nSYST:LOC\n");
    QVERIFY(SimProcess::pumpUntil(
        [&] {
            return qAbs(c.iAnalogVoltageSetValue->value() - 7.5) < 1e-9 &&
                   qAbs(c.iKnobCurrent->position() - 1.25) < 1e-9 && c.ImageOutputState->isOn() &&
                   !c.ImageRemoteState->isOn();
        },
        3000));
    QCOMPARE(c.iKnobVoltage->position(), 7.5);
    QVERIFY(!m_rig->form->startup().RemoteState);
    m_client.write("OUTP OFF\nSYST:REM\n");
    QVERIFY(SimProcess::pumpUntil([&] { return !c.ImageOutputState->isOn() && c.ImageRemoteState->isOn(); },
                                  3000));
    QVERIFY(m_rig->form->startup().RemoteState);
}

void TestScripting::clientsShareTheLine() {
    QLocalSocket second;
    second.connectToServer(m_rig->form->automation().UnixSocketPath());
    QVERIFY(second.waitForConnected(3000));
    QCOMPARE(ask(m_client, "OUTP 1\nVOLT 6\nVOLT?\n", 1).value(0).toDouble(), 6.0);
    const qint32 pollsBefore = m_rig->form->polling().PollTickCount();
    // Both ask many at once, each a kind of its own: every answer must be of its asker's kind.
    constexpr int Rounds = 20;
    m_client.write(QByteArray("*IDN?\n").repeated(Rounds));
    second.write(QByteArray("VOLT?\nFETC:VOLT?\n").repeated(Rounds));
    const QStringList first = readReplies(m_client, Rounds, 20000);
    const QStringList other = readReplies(second, 2 * Rounds, 20000);
    QCOMPARE(first.size(), Rounds);
    QCOMPARE(other.size(), 2 * Rounds);
    for (const QString& reply : first)
        QVERIFY2(reply.startsWith(QLatin1String("ZARNEX,QS501")), qPrintable(reply));
    for (const QString& reply : other)
        QVERIFY2(qAbs(reply.toDouble() - 6.0) < 0.05, qPrintable(reply));
    // The window polled on meanwhile, taking turns with the scripts.
    const int polls = m_rig->form->polling().PollTickCount() - pollsBefore;
    // At least one poll between two of the scripts' queries.
    QVERIFY2(polls >= 2 * Rounds - 1, qPrintable(QString::number(polls)));
}

void TestScripting::clientVanishingMidQuery() {
    AutomationServer& server = m_rig->form->automation();
    for (int i = 0; i < 5; ++i) {
        QTcpSocket gone;
        QVERIFY(connectTcp(gone, QHostAddress::LocalHost, m_port));
        gone.write("*IDN?\nVOLT?\n");
        gone.flush();
        // Gone once its query is on the line.
        QVERIFY(m_rig->sim.waitForLine(QStringLiteral("*IDN?"), 3000));
        gone.abort();
        QVERIFY(SimProcess::pumpUntil([&] { return server.ClientCount() == 1; }, 3000));
        m_rig->sim.clearReceived();
    }
    // The answers meant for it went nowhere, least of all to the next asker.
    QCOMPARE(ask(m_client, "VOLT 3.5\nVOLT?\nSYST:ERR?\n", 2),
             (QStringList{QStringLiteral("3.5000"), NoError}));
    const qint32 polls = m_rig->form->polling().PollTickCount();
    QVERIFY(SimProcess::pumpUntil([&] { return m_rig->form->polling().PollTickCount() > polls + 10; }, 3000));
}

void TestScripting::scriptRunHoldsTheSupply() {
    QS_REQUIRE_NAMED(m_rig->form.get(), QStringList{"ListPage"});
    ListRunPanel& run = listPage().runPanel();
    run.setRunOption(3); // loop: runs until stopped
    QCOMPARE(ask(m_client, "PROG:LIST:RUN\nSYST:PROG:BUSY?\nSYST:ERR?\n", 2), (QStringList{"LIST", NoError}));
    QVERIFY(!run.ButtonProgramRun->isEnabled());
    // The window's start is refused while the script holds the supply.
    m_rig->run().ButtonTestRun->click();
    QCOMPARE(m_rig->form->activity().Current(), &ListRunActivity);
    // So are the script's own settings, and a second script's start, each saying why.
    QTcpSocket other;
    QVERIFY(connectTcp(other, QHostAddress::LocalHost, m_port));
    QCOMPARE(ask(other, "VOLT 5\nPROG:TEST:RUN\nSYST:ERR?\nSYST:ERR?\nFETC:VOLT?\n", 3).mid(0, 2),
             (QStringList{"-221,\"Settings conflict; LIST run running\"",
                          "-221,\"Settings conflict; LIST run running\""}));
    QS_FIND(QLabel, status, m_rig->form.get(), "LabelStatusBarSystem");
    QCOMPARE(status->text(), QStringLiteral("Refused: PROG:TEST:RUN"));
    // Queries still go between the polls.
    QVERIFY(!ask(other, "MEAS:VOLT?\n", 1).isEmpty());
    // The operator stops it from the window; the script's wait learns so.
    m_client.write("PROG:WAIT?\n");
    QTest::qWait(100);
    QVERIFY(!m_client.canReadLine());
    run.ButtonProgramStop->click();
    QCOMPARE(readReplies(m_client, 1), QStringList{"STOPPED"});
    QCOMPARE(ask(m_client, "PROG:WAIT?\n", 1), QStringList{"STOPPED"});
    QCOMPARE(ask(other, "PROG:WAIT?\n", 1), QStringList{"NONE"});
}

void TestScripting::windowRunRefusesScripts() {
    ListRunPanel& run = listPage().runPanel();
    run.setRunOption(3);
    run.ButtonProgramRun->click();
    QCOMPARE(m_rig->form->activity().Current(), &ListRunActivity);
    QCOMPARE(ask(m_client, "PROG:SWE:RUN\nPROG:LIST:STOP\nSYST:ERR?\nSYST:ERR?\nSYST:PROG:BUSY?\n", 3),
             (QStringList{"-221,\"Settings conflict; LIST run running\"",
                          "-221,\"Settings conflict; LIST run running from the window\"", "LIST"}));
    run.ButtonProgramStop->click();
    QVERIFY(idle());
    // A stop with nothing to stop is no error.
    QCOMPARE(ask(m_client, "PROG:LIST:STOP\nSYST:ERR?\n", 1), QStringList{NoError});
}

void TestScripting::testRunAnswersWithVerdict() {
    // The table shows numbers as the user's locale writes them.
    auto setRow = [this](int row, QStringList cells) {
        for (QString& cell : cells)
            cell.replace(QLatin1Char('.'), m_rig->form->settings().Separators.SystemDecimalSeparator);
        m_rig->setRow(row, cells);
    };
    QCOMPARE(ask(m_client, "OUTP 1\nOUTP?\n", 1), QStringList{"1"});
    m_rig->setStepTotal(2);
    setRow(1, {"5.0000", "1.0000", "V", "5.1000", "4.9000", "0.100"});
    setRow(2, {"6.0000", "1.0000", "V", "3.0000", "2.0000", "0.100"}); // fails
    const int boxes = int(m_rig->boxes.size());
    QCOMPARE(ask(m_client, "PROG:TEST:RUN\nPROG:WAIT?\n", 1).value(0).left(5), QStringLiteral("FAIL,"));
    const QVector<QStringList> records = m_rig->records();
    QVERIFY(records.size() >= 2);
    QCOMPARE(ask(m_client, "PROG:WAIT?\n", 1), QStringList{"FAIL," + records.last().value(0)});
    // The verdict went to the script, not into a box nobody may be there to close.
    QCOMPARE(int(m_rig->boxes.size()), boxes);
    setRow(2, {"6.0000", "1.0000", "V", "6.1000", "5.9000", "0.100"});
    QCOMPARE(ask(m_client, "PROG:TEST:RUN\nPROG:WAIT?\nSYST:ERR?\n", 2).value(0).left(5),
             QStringLiteral("PASS,"));

    // A serial number the page requires: the script gives it as a scanner would.
    m_rig->run().CheckBoxTestSerialRequired->setChecked(true);
    m_rig->run().EditTestSerialNo->clear();
    QCOMPARE(ask(m_client, "PROG:TEST:RUN\nSYST:ERR?\n", 1),
             QStringList{"-200,\"Execution error; Enter the unit's serial number first.\""});
    QVERIFY(m_rig->form->activity().IsIdle());
    QCOMPARE(ask(m_client, "PROG:TEST:SER \"SN \"\"7\"\"\"\nPROG:TEST:OPER Ana\nPROG:TEST:SER?\n", 1),
             QStringList{"\"SN \"\"7\"\"\""});
    const QStringList verdict = ask(m_client, "PROG:TEST:RUN\nPROG:WAIT?\nSYST:ERR?\n", 2);
    QCOMPARE(verdict.value(0).left(5), QStringLiteral("PASS,"));
    QCOMPARE(verdict.value(1), NoError);
    QCOMPARE(m_rig->run().EditTestOperator->text(), QStringLiteral("Ana"));
    m_rig->run().CheckBoxTestSerialRequired->setChecked(false);
}

void TestScripting::sweepAndDownloadFromAScript() {
    auto* sweep = m_rig->form->findChild<VoltageSweepView*>();
    QVERIFY(sweep);
    // A range the page would refuse in a box comes back as the script's one error, in English.
    sweep->iAnalogVoltageSweepStart->setValue(3);
    sweep->iAnalogVoltageSweepStop->setValue(1);
    const int boxes = int(m_rig->boxes.size());
    QCOMPARE(ask(m_client, "PROG:SWE:RUN\nSYST:ERR?\nSYST:ERR?\nPROG:WAIT?\n", 3),
             (QStringList{
                 "-200,\"Execution error; End value should be bigger than begin value, please reset it.\"",
                 NoError, "NONE"}));
    QVERIFY(m_rig->form->activity().IsIdle());
    QCOMPARE(int(m_rig->boxes.size()), boxes);
    QVERIFY(m_rig->sim.received().filter(QRegularExpression(QStringLiteral("^VOLT "))).isEmpty());

    sweep->iAnalogVoltageSweepStart->setValue(1);
    sweep->iAnalogVoltageSweepStop->setValue(3);
    sweep->iAnalogVoltageSweepStep->setValue(1);
    sweep->iAnalogVoltageSweepDelay->setValue(0.1);
    QCOMPARE(ask(m_client, "PROG:SWE:RUN\nSYST:PROG:BUSY?\nPROG:WAIT?\nSYST:ERR?\n", 3),
             (QStringList{"SWEEP", "DONE", NoError}));
    QCOMPARE(m_rig->form->quickSet().controls().iKnobVoltage->position(), 3.0);

    // The page would ask whether to change the supply's area; a script's answer is no, the
    // question comes back as its error, on one line, and the download ends unfinished.
    QCOMPARE(ask(m_client, "LIST:AREA 8\nPROG:LIST:DOWN\nSYST:ERR?\nPROG:WAIT?\n", 2),
             (QStringList{
                 "-200,\"Execution error; The current area mode is not the same as that in the power supply! "
                 "Do you want to reset the area mode and then continue?\"",
                 "STOPPED"}));
    QVERIFY(m_rig->form->activity().IsIdle());
    QVERIFY(m_rig->boxes.isEmpty() || !m_rig->boxes.last().contains(QLatin1String("area mode")));
}

// A script's LIST:STOP ends the download it started, as the window's Stop does, and the script
// hears what the window would have said; the window's own download stays the operator's.
void TestScripting::stopEndsADownload() {
    const QString stopped =
        QStringLiteral("-200,\"Execution error; Download stopped: the supply's LIST file 1 is incomplete.\"");
    QCOMPARE(ask(m_client,
                 "LIST:AREA 1\nLIST:AREA?\nPROG:LIST:DOWN 1\nPROG:LIST:STOP\nSYST:ERR?\nPROG:WAIT?\n", 3),
             (QStringList{"1", stopped, "STOPPED"}));
    QVERIFY(m_rig->form->activity().IsIdle());
    QVERIFY(m_rig->sim.received().contains(QStringLiteral("LIST:RCL 1")));

    const int boxes = int(m_rig->boxes.size());
    ListRunPanel& run = listPage().runPanel();
    run.ButtonProgramDownloadFile->click();
    QCOMPARE(m_rig->form->activity().Current(), &ListDownloadActivity);
    QCOMPARE(ask(m_client, "PROG:LIST:STOP\nSYST:ERR?\n", 1),
             QStringList{"-221,\"Settings conflict; LIST download running from the window\""});
    QCOMPARE(m_rig->form->activity().Current(), &ListDownloadActivity);
    run.ButtonProgramStop->click();
    QVERIFY(m_rig->form->activity().IsIdle());
    QCOMPARE(m_rig->boxes.mid(boxes),
             QStringList{QStringLiteral("Download stopped: the supply's LIST file 1 is incomplete.")});
}

// The user picks a file in an open dialog while a script starts a test run: the file is not
// applied, the running table and the settings file stay as they were, and the user (not the
// script, which did nothing wrong) is told why.
void TestScripting::fileChosenWhileAScriptStartsARun_data() {
    QTest::addColumn<bool>("scheme");
    QTest::newRow("test scheme") << true;
    QTest::newRow("configuration") << false;
}

void TestScripting::fileChosenWhileAScriptStartsARun() {
    QFETCH(bool, scheme);
    TestRig& rig = *m_rig;
    // The file holds another table: one step, another database.
    rig.setStepTotal(1);
    rig.run().EditTestDBName->setText(QStringLiteral("other"));
    const QString file = rig.dir.filePath(scheme ? QStringLiteral("other.Gng") : QStringLiteral("other.Par"));
    const FileChooser choose = [file](bool, const QString&, const QString&, const QString&) { return file; };
    rig.page().setFileChooser(choose);
    rig.form->configurationFiles().setFileChooser(choose);
    if (scheme)
        rig.run().ButtonTestSaveTestTable->click();
    else
        rig.form->configurationFiles().ImageButtonSystemSaveClick();
    QVERIFY(QFile::exists(file));

    // The table the script runs: still running when the dialog closes.
    const QStringList step = {"5.0000", "1.0000", "V", "5.1000", "4.9000", "10.000"};
    rig.setStepTotal(2);
    rig.setRow(1, step);
    rig.setRow(2, step);
    rig.run().EditTestDBName->setText(QStringLiteral("running"));
    const QByteArray settings = fileBytes(rig.config);
    const int boxes = int(rig.boxes.size());
    const FileChooser startsARun = [&](bool, const QString&, const QString&, const QString&) {
        m_client.write("PROG:TEST:RUN\n");
        SimProcess::pumpUntil([&rig] { return !rig.form->activity().IsIdle(); }, 5000);
        return file;
    };
    if (scheme) {
        rig.page().setFileChooser(startsARun);
        rig.run().ButtonTestOpenTestTable->click();
    } else {
        rig.form->configurationFiles().setFileChooser(startsARun);
        rig.form->configurationFiles().ImageButtonSystemOpenClick();
    }
    QCOMPARE(rig.form->activity().Current(), &TestRunActivity);
    QCOMPARE(rig.grid().stepCount(), 2);
    QCOMPARE(rig.grid().rowTexts(2).mid(1, 3), step.mid(0, 3));
    QCOMPARE(rig.run().EditTestDBName->text(), QStringLiteral("running"));
    QCOMPARE(fileBytes(rig.config), settings);
    QCOMPARE(int(rig.boxes.size()), boxes + 1);
    const QString told = rig.boxes.last();
    QVERIFY2(told.startsWith(scheme
                                 ? QStringLiteral("The scheme file was not opened: a test run is going on.")
                                 : QStringLiteral("The configuration file was not opened: a test run is "
                                                  "going on.")),
             qPrintable(told));
    QVERIFY(told.contains(file));
    QCOMPARE(ask(m_client, "PROG:TEST:STOP\nSYST:ERR?\n", 1), QStringList{NoError});
    QVERIFY(idle());
    rig.hookDialogs();
    rig.form->configurationFiles().setFileChooser(
        [](bool, const QString&, const QString&, const QString&) { return QString(); });
}

QTEST_MAIN(TestScripting)
#include "tst_scripting.moc"
