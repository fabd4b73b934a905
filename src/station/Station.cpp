/*
 * Runs the program without a window, as the command line asks. Start reads the settings and
 * prepares a test scheme, a LIST file or a charge; when none of these is asked for, it serves
 * scripts and recording instead. It then calls Connect, and onConnected starts the prepared run,
 * checking test first, then LIST, then charge. Each run reports back through a signal
 * (testFinished, the list's completed, chargeRecorded), while the answer deadline, the link watch,
 * trips and Terminate can cut it short. Every path ends in fail or finish, and m_ending makes only
 * the first one count; finish releases the supply and emits finished with 0, 1 or 2.
 */
#include "station/Station.h"

#include "autotest/TestLock.h"
#include "autotest/TestPara.h"
#include "autotest/TestSequencer.h"
#include "charge/ChargeRun.h"
#include "link/AutomationServer.h"
#include "link/CommLink.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/SupplyActivity.h"
#include "list/ListRun.h"
#include "list/ProgramPara.h"
#include "results/MeasurementRecorder.h"
#include "results/ResultRecorder.h"
#include "results/RunExport.h"
#include "services/Services.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"
#include "settings/IniFile.h"
#include "station/StationListHost.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace qs {

namespace {
// A supply that has not answered by then is not there.
constexpr int AnswerDeadlineMs = 15000;
// How often watchLink checks the comm link while a test or LIST run is going.
constexpr int LinkWatchMs = 500;
// A failed charge waits this long for the supply to take its output-off.
constexpr int OutputOffWaitMs = 10000;

// Each line is flushed, so it reaches the log at once even when the stream is buffered, as it is
// when redirected to a file.
void printLine(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
} // namespace

// Every outside signal is wired here, before Start; the two timers are children, so they are
// destroyed with the Station.
Station::Station(Services& services, const CommandLine& line, QObject* parent)
    : QObject(parent), m_services(services), m_line(line), m_answerDeadline(new QTimer(this)),
      m_linkWatch(new QTimer(this)) {
    // Single-shot: it fires once, 15 s after starting, unless onConnected or finish stops it
    // first.
    m_answerDeadline->setSingleShot(true);
    m_answerDeadline->setInterval(AnswerDeadlineMs);
    connect(m_answerDeadline, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The supply does not answer on %1.").arg(m_services.settings().Para.CommPort));
    });
    m_linkWatch->setInterval(LinkWatchMs);
    connect(m_linkWatch, &QTimer::timeout, this, &Station::watchLink);
    ConnectionStartup& startup = m_services.startup();
    connect(&startup, &ConnectionStartup::connected, this, &Station::onConnected);
    // A port that cannot be opened ends the station with exit 2 through fail.
    connect(&startup, &ConnectionStartup::openFailed, this, [this](const QString& text) {
        fail(QStringLiteral("The port %1 cannot be opened: %2")
                 .arg(m_services.settings().Para.CommPort, text));
    });
    connect(&m_services.link().comm(), &CommLink::errorMessage, this,
            [](const QString& text) { printLine(stderr, text); });
    // A trip stops the run (the activity's own stop); the run then failed.
    connect(&m_services.trips(), &TripWatch::tripped, this, [this](const TripEvent& event) {
        printLine(stderr, QStringLiteral("qs500-station: ") + event.text);
        // A trip is only printed when it comes before the connection, after the end has begun, or
        // when no test or LIST run exists, which covers serve mode and a charge.
        if (!m_started || m_ending || (!m_sequencer && !m_listRun))
            return;
        // A zero timer defers the finish until the trip signal has returned, rather than running
        // it inside TripWatch's emission.
        QTimer::singleShot(0, this, [this] {
            m_linkWatch->stop();
            finish(Failed);
        });
    });
    connect(&m_services, &Services::recordingFailed, this, [](const QString& path, const QString& reason) {
        printLine(stderr,
                  QStringLiteral("Recording stopped: %1: %2").arg(QDir::toNativeSeparators(path), reason));
    });
}

Station::~Station() = default;

void Station::Start() {
    m_services.ReadSettings(SettingsReason::StartUp);
    // What the station prints goes to logs: one language.
    m_services.link().setUiLanguage(EnglishLanguage);
    if (m_services.counters().RestoredAfterCrash())
        printLine(stderr,
                  QStringLiteral("qs500-station: ") + m_services.counters().RestoredText(EnglishLanguage));
    // Serving means none of the three run options was given; it is decided from the command line
    // alone, before any prepare step.
    const bool serving = m_line.runTest.isEmpty() && m_line.runList == 0 && !m_line.runCharge;
    // A prepare step that fails has already called fail, which released the supply and emitted
    // finished; Start returns, so Connect is never called.
    if (!m_line.runTest.isEmpty() && !prepareTest())
        return;
    if (m_line.runList > 0 && !prepareList())
        return;
    if (m_line.runCharge && !prepareCharge())
        return;
    if (serving) {
        // return fail(...) is allowed because Start and fail both return void.
        if (!m_services.ServeScripts(EnglishLanguage, true))
            return fail(m_services.automation().ErrorText());
        const MeasurementRecorder& recorder = m_services.measurements();
        // A recording that cannot start is reported, but serving goes on.
        if (m_services.settings().Recorder.Recording && !m_services.SetRecording(true))
            printLine(stderr,
                      QStringLiteral("Recording cannot start: %1: %2")
                          .arg(QDir::toNativeSeparators(recorder.ErrorPath()), recorder.ErrorReason()));
    } else {
        // Only runs get the answer deadline; a serving station may wait for the supply without
        // limit.
        m_answerDeadline->start();
    }
    m_services.Connect(0);
}

bool Station::prepareTest() {
    const SystemSettings& settings = m_services.settings();
    const QFileInfo scheme(m_line.runTest);
    // Checked before IniFile is built, so a missing or unreadable file gets its own message.
    if (!scheme.isFile() || !scheme.isReadable()) {
        fail(QStringLiteral("The scheme %1 cannot be read.").arg(QDir::toNativeSeparators(m_line.runTest)));
        return false;
    }
    const IniFile file(scheme.absoluteFilePath());
    if (!file.hasSection(QStringLiteral("TestPara"))) {
        fail(QStringLiteral("%1 is not a test scheme: it has no TestPara section.")
                 .arg(QDir::toNativeSeparators(m_line.runTest)));
        return false;
    }
    // The scheme's record is read once and used both for the lock check and for the table built
    // below.
    const TestParaRecord record = ReadTestParaRecord(file, settings.Separators);
    // A bench locked in its settings (or the copy kept beside them) runs its locked scheme only.
    TestSchemeLock lock(settings.ConfigFilePath);
    // Order matters: restore the lock, admit the settings file's own TestPara, then check the
    // requested scheme against it.
    lock.Restore(settings.Separators);
    const IniFile settingsFile(settings.ConfigFilePath);
    lock.Admit(settingsFile, ReadTestParaRecord(settingsFile, settings.Separators), settings.Separators);
    // All three SchemeAdmission values are handled; only Taken goes on to build the run.
    switch (lock.Check(file, record, settings.Separators)) {
    case SchemeAdmission::Taken:
        break;
    case SchemeAdmission::NotTheLockedScheme:
        fail(QStringLiteral("The test scheme is locked: %1 is not the locked scheme.")
                 .arg(QDir::toNativeSeparators(m_line.runTest)));
        return false;
    case SchemeAdmission::LockDoesNotMatch:
        fail(QStringLiteral("The test table in %1 is not the one its lock was made for.")
                 .arg(QDir::toNativeSeparators(m_line.runTest)));
        return false;
    }
    m_table = TestTable::FromRecord(record, settings.Separators);
    // As the window records after opening the scheme: its database, the bench's operator.
    m_database = TrimTestDBName(record.TestDBName);
    const TestBenchRecord bench = ReadTestBenchRecord(IniFile(settings.ConfigFilePath));
    // An operator given on the command line wins over the one stored for the bench.
    m_identity =
        RunIdentity{m_line.serial, m_line.operatorName.isEmpty() ? bench.Operator : m_line.operatorName,
                    scheme.fileName(), true};
    // The local result files need their folder; a run that could not be kept is not started.
    if (!settings.ResultStore.isShared()) {
        // Only a local store writes into DataFolder/DB; mkpath also succeeds when the folder
        // already exists, and isWritable then catches a read-only one.
        const QString folder = QDir(settings.DataFolder).filePath(QStringLiteral("DB"));
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
            fail(QStringLiteral("Results cannot be written: %1 is not a writable folder.")
                     .arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    // The sequencer is built only after every check has passed, so a non-null m_sequencer marks a
    // test that is ready to start.
    m_sequencer = new TestSequencer(m_services.link(), m_services.activity(), m_services.results(),
                                    settings.Separators, settings.ResultStore, this);
    m_sequencer->setPolling(&m_services.polling());
    connect(m_sequencer, &TestSequencer::runFinished, this,
            [this](bool passed, bool recorded, const QString&) { testFinished(passed, recorded); });
    connect(m_sequencer, &TestSequencer::storeProblem, this, [](StoreProblem problem, const QString& detail) {
        printLine(stderr, StoreProblemText(problem, detail, EnglishLanguage));
    });
    return true;
}

bool Station::prepareList() {
    const SystemSettings& settings = m_services.settings();
    const ProgramParaRecord table =
        ReadProgramParaRecord(IniFile(settings.ConfigFilePath), settings.Separators);
    // The host is built first because its fileCount, taken from the stored list area, bounds the
    // requested number: file 5 in an area of four files is refused.
    m_listHost = std::make_unique<StationListHost>(table, settings.Separators, m_line.runList);
    if (m_line.runList > m_listHost->fileCount()) {
        fail(QStringLiteral("There is no LIST file %1: the stored area holds %2.")
                 .arg(m_line.runList)
                 .arg(m_listHost->fileCount()));
        return false;
    }
    m_listRun = new ListRun(m_services.link(), m_services.activity(), *m_listHost, this);
    connect(m_listRun, &ListRun::completed, this, [this] {
        printLine(stdout, QStringLiteral("LIST file %1 played.").arg(m_line.runList));
        // The run ends right after it says it completed.
        QTimer::singleShot(0, this, [this] { finish(Passed); });
    });
    return true;
}

bool Station::prepareCharge() {
    const SystemSettings& settings = m_services.settings();
    m_charge.Read(settings.ConfigFilePath, settings.Separators);
    // The supply's limits are known once it answers; what needs none is checked now.
    const ChargeRefusal refusal = CheckChargeSettings(m_charge, 0, 0);
    if (refusal != ChargeRefusal::None) {
        fail(ChargeRefusalText(refusal, 0, 0, EnglishLanguage));
        return false;
    }
    m_chargeRun = new ChargeRun(m_services, this);
    connect(m_chargeRun, &ChargeRun::recorded, this, [this] {
        // Not from inside the charge's end: the activity is still ending.
        QTimer::singleShot(0, this, &Station::chargeRecorded);
    });
    return true;
}

void Station::startCharge() {
    // The supply has answered by now, so a refusal message can carry the real cvMax and ccMax
    // limits.
    const ChargeRefusal refusal = m_chargeRun->Start(m_charge);
    if (refusal != ChargeRefusal::None)
        fail(ChargeRefusalText(refusal, m_chargeRun->cvMax(), m_chargeRun->ccMax(), EnglishLanguage));
}

void Station::chargeRecorded() {
    // Nothing is reported once the station is ending, or when no summary exists.
    if (m_ending || !m_chargeRun->lastSummary())
        return;
    const ChargeSummary& summary = *m_chargeRun->lastSummary();
    // Energy prints with four decimals and time with one: 1.5 Ah prints as "1.5000".
    printLine(stdout, QStringLiteral("Charge %1 .. %2: %3 Ah, %4 Wh in %5 s, ended: %6")
                          .arg(ChargeTimeText(summary.start), ChargeTimeText(summary.end))
                          .arg(summary.ampereHours, 0, 'f', 4)
                          .arg(summary.wattHours, 0, 'f', 4)
                          .arg(summary.seconds, 0, 'f', 1)
                          .arg(ChargeEndName(summary.endReason)));
    if (!summary.trip.isEmpty())
        printLine(stdout, QStringLiteral("Trip: ") + summary.trip);
    if (m_chargeRun->lastOutcome() == ResultRecorder::Outcome::Failed)
        printLine(stderr, QStringLiteral("qs500-station: the charge was not recorded: ") +
                              m_chargeRun->lastRecordError());
    QString error;
    // A JSON file that cannot be written turns even a completed charge into exit 2.
    if (!m_line.jsonFile.isEmpty() && !SaveChargeSummaryJson(m_line.jsonFile, summary, &error))
        return fail(error);
    if (summary.endReason == ChargeEnd::Failed) {
        // The output goes off as soon as the supply answers again; give it that chance.
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + OutputOffWaitMs;
        auto* wait = new QTimer(this);
        wait->setInterval(200);
        // detail is captured by value because `summary` is a local reference that no longer exists
        // when the timer fires.
        connect(wait, &QTimer::timeout, this, [this, wait, deadline, detail = summary.detail] {
            if (m_chargeRun->outputOffPending() && QDateTime::currentMSecsSinceEpoch() < deadline)
                return;
            wait->stop();
            if (m_chargeRun->outputOffPending())
                printLine(stderr, QStringLiteral("qs500-station: the output may still be on."));
            fail(QStringLiteral("The charge failed: ") + detail);
        });
        wait->start();
        return;
    }
    // completed() decides the exit code: a charge stopped before its end condition exits 1.
    finish(summary.completed() ? Passed : Failed);
}

void Station::onConnected() {
    // Only the first connection starts a run; later connected signals, and one arriving after the
    // end has begun, are ignored.
    if (m_started || m_ending)
        return;
    m_started = true;
    m_answerDeadline->stop();
    // Only one run starts even if several were prepared: test first, then LIST, then charge.
    if (m_sequencer)
        startTest();
    else if (m_listRun)
        startList();
    else if (m_chargeRun)
        startCharge();
    else
        printLine(stdout,
                  QStringLiteral("Serving %1 on %2.")
                      .arg(m_services.link().decoder().ModelName, m_services.settings().Para.CommPort));
}

void Station::startTest() {
    // The link watch starts only on success; each refusal becomes exit 2 with its own message.
    const TestRefusal refusal = m_sequencer->StartRun(m_table, m_identity, m_database);
    switch (refusal) {
    case TestRefusal::None:
        m_linkWatch->start();
        return;
    case TestRefusal::NoSteps:
        return fail(QStringLiteral("The scheme has no steps."));
    case TestRefusal::NotConnected:
        return fail(QStringLiteral("The supply does not answer."));
    case TestRefusal::SerialMissing:
        return fail(QStringLiteral("A serial number is required."));
    case TestRefusal::Busy:
        return fail(QStringLiteral("The supply is busy."));
    }
}

void Station::startList() {
    m_listRun->Start();
    // A Start that leaves the activity idle did not begin, and that counts as a failure.
    if (!m_services.activity().IsIdle())
        m_linkWatch->start();
    else
        fail(QStringLiteral("The LIST file could not be started."));
}

void Station::watchLink() {
    // While the link is online, a tick does nothing; the first offline tick stops the run and
    // fails.
    if (m_ending || m_services.link().comm().CommOnline())
        return;
    m_linkWatch->stop();
    if (m_sequencer)
        m_sequencer->StopRun();
    if (m_listRun)
        m_listRun->Stop();
    fail(QStringLiteral("The supply stopped answering during the run; nothing of it was recorded."));
}

void Station::testFinished(bool passed, bool recorded) {
    m_linkWatch->stop();
    // An unrecorded run fails with exit 2 before anything is printed or exported.
    if (!recorded)
        return fail(
            QStringLiteral("The results were not recorded: %1").arg(m_services.results().lastError()));
    printRun(passed);
    QString error;
    if (!writeRunFiles(&error))
        return fail(error);
    // Rows are numbered from 1. Any step with an empty measurement makes the run exit 2 even when
    // its verdicts passed, and this check comes after the export files are written.
    for (int row = 1; row <= m_table.stepCount(); ++row) {
        // A step judged without a measurement is the supply's failure, not the unit's.
        if (m_sequencer->table().actual(row).isEmpty())
            return fail(QStringLiteral("Step %1 got no measurement from the supply.").arg(row));
    }
    // Not from inside the run's end: the activity is still ending.
    QTimer::singleShot(0, this, [this, passed] { finish(passed ? Passed : Failed); });
}

bool Station::writeRunFiles(QString* error) const {
    // Both export formats are made from the same runs; an empty path skips that file, and the
    // first write error stops the rest.
    const QVector<RecordRun> runs{m_sequencer->lastRecords()};
    if (!m_line.jsonFile.isEmpty() && !WriteExportFile(m_line.jsonFile, RunsJson(runs), error))
        return false;
    if (!m_line.junitFile.isEmpty() && !WriteExportFile(m_line.junitFile, RunsJUnitXml(runs), error))
        return false;
    return true;
}

void Station::printRun(bool passed) const {
    const TestTable& table = m_sequencer->table();
    printLine(stdout, QStringLiteral("Unit %1, scheme %2, %3 steps:")
                          .arg(m_identity.SerialNo, m_identity.SchemeName)
                          .arg(table.stepCount()));
    for (int row = 1; row <= table.stepCount(); ++row) {
        const TestStepValues step = table.step(row);
        // Limits print lower first, whatever order the step stores them in: min 5, max 3 shows "(3
        // .. 5)". A missing measurement prints "-".
        printLine(stdout, QStringLiteral("  %1  %2 %3 (%4 .. %5)  %6")
                              .arg(row, 3)
                              .arg(MeasuredItemText(step.item),
                                   table.actual(row).isEmpty() ? QStringLiteral("-") : table.actual(row))
                              .arg(qMin(step.min, step.max))
                              .arg(qMax(step.min, step.max))
                              .arg(table.verdict(row)));
    }
    printLine(stdout, passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
}

void Station::Terminate() {
    if (m_ending)
        return;
    // A charge ends as stopped, output off, and is recorded and told as such.
    if (m_chargeRun && m_chargeRun->isRunning())
        return m_chargeRun->Stop(QStringLiteral("SIGTERM"));
    // Idle is read before the stops below, so it tells whether anything was running when the
    // signal came.
    const bool running = !m_services.activity().IsIdle();
    if (m_sequencer)
        m_sequencer->StopRun();
    if (m_listRun)
        m_listRun->Stop();
    const bool serving = m_line.runTest.isEmpty() && m_line.runList == 0 && !m_line.runCharge;
    // A serving station with nothing in progress ends as a pass; every other case ends with exit
    // 2.
    if (serving && !running)
        return finish(Passed);
    fail(QStringLiteral("Stopped by a signal; nothing of the run was recorded."));
}

void Station::fail(const QString& reason) {
    // Only the first reason is printed; later failures during the end stay silent.
    if (m_ending)
        return;
    printLine(stderr, QStringLiteral("qs500-station: ") + reason);
    finish(CouldNotRun);
}

void Station::finish(int exitCode) {
    if (m_ending)
        return;
    // Set before Release, so fail, finish, watchLink and onConnected reached during Release return
    // at once.
    m_ending = true;
    m_answerDeadline->stop();
    m_linkWatch->stop();
    // "SYST:LOC" is the last line the supply gets.
    m_services.Release();
    emit finished(exitCode);
}

} // namespace qs
