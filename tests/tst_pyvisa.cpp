// Python scripts drive the running program through its socket as users' scripts will: Debian's
// python3 with PyVISA and PyMeasure, the real window, qs500-sim behind it.

#include "automationtesting.h"
#include "formrig.h"
#include "link/AutomationServer.h"
#include "list/ListRunPanel.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace qs;

namespace {

// Debian's, whatever python3 comes first on the PATH: the packages are Debian's.
const QString python = QStringLiteral("/usr/bin/python3");
constexpr int ScriptTimeoutMs = 120000;

// Whether the supply received `command`: the same header and, for a setting, the same value
// however the number was written.
bool sameCommand(const QString& line, const QString& command) {
    if (line.section(QLatin1Char(' '), 0, 0)
            .compare(command.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive))
        return false;
    const QString expected = command.section(QLatin1Char(' '), 1);
    const QString received = line.section(QLatin1Char(' '), 1);
    if (expected.isEmpty())
        return received.isEmpty();
    bool ok = false;
    const double value = received.toDouble(&ok); // QString's own conversion ignores the locale
    return ok && qAbs(value - expected.toDouble()) < 1e-6;
}

struct ScriptRun {
    bool ended = false;
    bool succeeded = false;
    int exitCode = -1;
    QString output;
};

// Runs a script of the source tree with Debian's python3 and pumps this thread's event loop
// meanwhile, since the program serves the script from it.
ScriptRun runScript(const QString& script, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, QStringList{QStringLiteral(QS500_SOURCE_DIR "/") + script} + arguments);
    ScriptRun run;
    run.ended = SimProcess::pumpUntil([&] { return process.state() == QProcess::NotRunning; }, ScriptTimeoutMs);
    if (!run.ended) {
        process.kill();
        process.waitForFinished();
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    run.exitCode = process.exitCode();
    run.succeeded = run.ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

} // namespace

class TestPyvisa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void scriptDrivesRunningProgram_data();
    void scriptDrivesRunningProgram();
    void commonCommandsExample();

private:
    QTemporaryDir m_runtime;
    quint16 m_port = 0;
    std::unique_ptr<FormRig> m_rig;
};

void TestPyvisa::initTestCase() {
    // Missing modules mean a machine set up wrong, not a test to skip.
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyvisa, pyvisa_py, pymeasure")});
    QVERIFY(probe.waitForFinished(30000));
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             qPrintable(QStringLiteral("%1 lacks PyVISA, its pure-Python backend or PyMeasure; "
                                       "scripts/deps.sh installs them (python3-pyvisa, "
                                       "python3-pyvisa-py, python3-pymeasure).\n%2")
                            .arg(python, QString::fromLocal8Bit(probe.readAllStandardError()))));

    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_port = freePort();
    QVERIFY(m_port != 0);
    // A set point no script sets, so following a script's setting is seen.
    m_rig = std::make_unique<FormRig>(EnglishLanguage,
                                      QStringList{QStringLiteral("--volt"), QStringLiteral("1.25")},
                                      FormRig::Simulated, automationSettings(true, m_port));
    QVERIFY(m_rig->ready);
    QVERIFY(m_rig->form->automation().IsListening());
    QVERIFY(m_rig->waitWorking());
}

void TestPyvisa::cleanupTestCase() {
    m_rig.reset();
}

void TestPyvisa::scriptDrivesRunningProgram_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    // The window's polls must fall between the script's lines `from` and `to`, beyond the
    // script's own measurement queries in that stretch.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("scriptMeasurements");
    QTest::addColumn<double>("lastVoltage");
    const QString port = QString::number(m_port);
    QTest::newRow("PyVISA, two resources")
        << QStringLiteral("tests/python/pyvisa_check.py") << QStringList{port} << QStringLiteral("*IDN?")
        << QStringLiteral("VOLT?") << 0 << 5.0;
    QTest::newRow("PyMeasure example") << QStringLiteral("examples/qs500_pymeasure.py")
                                       << QStringList{QStringLiteral("--port"),  port,
                                                      QStringLiteral("--steps"), QStringLiteral("3"),
                                                      QStringLiteral("--pause"), QStringLiteral("0.3")}
                                       << QStringLiteral("VOLT 1") << QStringLiteral("VOLT 3") << 4 << 3.0;
}

void TestPyvisa::scriptDrivesRunningProgram() {
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, scriptMeasurements);
    QFETCH(double, lastVoltage);

    m_rig->sim.clearReceived();
    const qint32 ticksBefore = m_rig->form->polling().PollTickCount();
    const ScriptRun run = runScript(script, arguments);
    QVERIFY2(run.ended, qPrintable(QStringLiteral("%1 did not end:\n%2").arg(script, run.output)));
    QVERIFY2(run.succeeded,
             qPrintable(QStringLiteral("%1 exited with %2:\n%3").arg(script).arg(run.exitCode).arg(run.output)));

    QVERIFY(m_rig->form->polling().PollTickCount() > ticksBefore);
    qsizetype first = -1;
    qsizetype last = -1;
    QStringList lines;
    SimProcess::pumpUntil(
        [&] {
            lines = m_rig->sim.received();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (first < 0 && sameCommand(lines[i], from))
                    first = i;
                if (sameCommand(lines[i], to))
                    last = i;
            }
            return first >= 0 && last > first;
        },
        3000);
    QVERIFY2(
        first >= 0 && last > first,
        qPrintable(
            QStringLiteral("no %1 ... %2 on the line:\n%3").arg(from, to, lines.join(QLatin1Char('\n')))));
    const QStringList between = lines.mid(first, last - first);
    const auto measurements = std::count_if(between.begin(), between.end(), FormRig::isPoll);
    QVERIFY2(measurements > scriptMeasurements, qPrintable(between.join(QLatin1Char('\n'))));

    // The window follows what the script set.
    QS_FIND(SevenSegmentDisplay, setDisplay, m_rig->form.get(), "iAnalogVoltageSetValue");
    QS_FIND(Knob, knob, m_rig->form.get(), "iKnobVoltage");
    QVERIFY2(
        SimProcess::pumpUntil(
            [&] {
                return qAbs(setDisplay->value() - lastVoltage) < 1e-3 &&
                       qAbs(knob->position() - lastVoltage) < 1e-3;
            },
            3000),
        qPrintable(QStringLiteral("set display %1, knob %2").arg(setDisplay->value()).arg(knob->position())));
}

// The IEEE 488.2 example: *OPC? after a LIST run the script loaded from CSV and started, *ESR?
// after a wrong command, *CLS, and a second client's status of its own.
void TestPyvisa::commonCommandsExample() {
    QS_FIND(QComboBox, steps, m_rig->form.get(), "bsComboBoxProgramRunFileStepCount");
    steps->setCurrentIndex(steps->findText(QStringLiteral("3")));
    QCOMPARE(steps->currentText(), QStringLiteral("3"));
    // Played through once, not a step per start.
    auto* runPanel = m_rig->form->findChild<ListRunPanel*>();
    QVERIFY(runPanel);
    runPanel->setRunOption(2);
    m_rig->sim.clearReceived();
    const ScriptRun run = runScript(QStringLiteral("examples/ieee488_opc.py"), {QString::number(m_port)});
    QVERIFY2(run.ended && run.succeeded, qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("*OPC? answered 1 after the LIST run")), qPrintable(run.output));
    // The run's three steps reached the supply before *OPC? answered.
    const QStringList lines = m_rig->sim.received();
    const QRegularExpression lastStep(QStringLiteral("^VOLT 3(\\.0*)?(;|$)"));
    QVERIFY2(!lines.filter(lastStep).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPyvisa)
#include "tst_pyvisa.moc"
