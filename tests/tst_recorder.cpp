// The measurement recorder: one CSV line per measurement reply of the real simulated supply,
// whole lines only after the real program is killed, "." decimals under a "," locale (this test
// runs under LC_ALL=de_DE.UTF-8), new files at the rotation size, and a folder that cannot be
// written stopping the recording with the message.
#include "formrig.h"
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "link/ReplyDecoder.h"
#include "results/MeasurementRecorder.h"
#include "testwidgets.h"
#include "widgets/SwitchButton.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

using namespace qs;

namespace {

struct Row {
    QDateTime utc;
    double seconds = 0;
    QStringList values; // V, A, W, DVM; empty where unknown
    QStringList counts; // Ah, Wh, output-on seconds, inferred mode
};

struct Recording {
    QStringList header; // the lines before the first row, the column line included
    QList<Row> rows;
    QString fault; // empty when every line is whole and well formed
};

Recording readRecording(const QString& path) {
    static const QRegularExpression utcForm(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
    static const QRegularExpression secondsForm(QStringLiteral("^\\d+\\.\\d{3}$"));
    static const QRegularExpression numberForm(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    Recording r;
    const QString text = QString::fromUtf8(fileBytes(path));
    if (!text.endsWith(QLatin1Char('\n'))) {
        r.fault = QStringLiteral("no whole last line");
        return r;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast();
    for (const QString& line : lines) {
        if (r.rows.isEmpty() &&
            (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("UTC")))) {
            r.header << line;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(','));
        // Time, seconds, V, A, W, DVM, Ah, Wh, output-on seconds, mode, event (none here).
        bool ok = fields.size() == 11 && utcForm.match(fields[0]).hasMatch() &&
                  secondsForm.match(fields[1]).hasMatch() && fields[10].isEmpty();
        for (int i = 2; ok && i < 9; ++i)
            ok = fields[i].isEmpty() || numberForm.match(fields[i]).hasMatch();
        ok = ok && (fields[9].isEmpty() || fields[9] == QLatin1String("CV") || fields[9] == QLatin1String("CC"));
        if (!ok) {
            r.fault = QStringLiteral("bad line \"%1\"").arg(line);
            return r;
        }
        r.rows.append({QDateTime::fromString(fields[0], Qt::ISODateWithMs), QLocale::c().toDouble(fields[1]),
                       fields.mid(2, 4), fields.mid(6, 4)});
    }
    return r;
}

QStringList recordingFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

int measurementPolls(const QStringList& received) {
    int polls = 0;
    for (const QString& line : received)
        polls += FormRig::isPoll(line) ? 1 : 0;
    return polls;
}

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT
private slots:
    void recordsEveryMeasurementReply();
    void killedProgramLeavesWholeLines();
    void rotatesAtTheSetSize();
    void gapIsALineOfTimesOnly();
    void settingsDialogFromTheContextMenu();
    void unwritableFolderStopsWithMessage_data();
    void unwritableFolderStopsWithMessage();
};

void TestRecorder::recordsEveryMeasurementReply() {
    FormRig rig(EnglishLanguage);
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    QTimer* polling = rig.form->polling().TimerAutoReadVCM();
    CommLink& comm = rig.form->link().comm();
    polling->stop();
    QVERIFY(SimProcess::pumpUntil([&comm] { return comm.ExpectedReplyType() == 0; }, 2000));
    rig.sim.clearReceived();

    QS_FIND(SwitchButton, record, rig.form.get(), "ImageRecordState");
    QVERIFY(!record->accessibleName().isEmpty());
    record->setFocus();
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QTest::keyClick(record, Qt::Key_Space);
    QVERIFY(record->isOn());
    QCOMPARE(rig.stored(QStringLiteral("Recorder"), QStringLiteral("Recording")), QStringLiteral("1"));
    polling->start();
    QTest::qWait(2000);
    polling->stop();
    QVERIFY(SimProcess::pumpUntil([&comm] { return comm.ExpectedReplyType() == 0; }, 2000));
    QS_FIND(QLabel, status, rig.form.get(), "LabelStatusBarRecording");
    QTRY_VERIFY(status->isVisible());
    const QString path = rig.form->measurementRecorder().FilePath();
    QVERIFY2(status->text().startsWith(QStringLiteral("Recording: ") + QFileInfo(path).fileName() + " ("),
             qPrintable(status->text()));
    QTest::keyClick(record, Qt::Key_Space);
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    QVERIFY(!record->isOn());
    QVERIFY(!status->isVisible());
    QCOMPARE(rig.stored(QStringLiteral("Recorder"), QStringLiteral("Recording")), QStringLiteral("0"));

    // The default folder, one file named by its start.
    const QString folder = rig.dir.filePath(QStringLiteral("Recordings"));
    QCOMPARE(recordingFiles(folder), QStringList{QFileInfo(path).fileName()});
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("QS500 ")));
    const Recording r = readRecording(path);
    QVERIFY2(r.fault.isEmpty(), qPrintable(r.fault));
    const QString header = r.header.join(QLatin1Char('\n'));
    QVERIFY2(header.contains(rig.form->link().decoder().ModelName) &&
                 header.contains(rig.form->link().decoder().Identification) &&
                 header.contains(QStringLiteral("QS500 " QS500_VERSION)) &&
                 r.header.last().contains(QStringLiteral("Voltage (V)")),
             qPrintable(header));
    // Every query was answered before the recording stopped: a line for each.
    const int polls = measurementPolls(rig.sim.received());
    QVERIFY(polls > 10);
    QCOMPARE(r.rows.size(), polls);
    for (int i = 0; i < r.rows.size(); ++i) {
        const Row& row = r.rows[i];
        QVERIFY(row.utc >= before && row.utc <= after);
        if (i > 0) {
            QVERIFY(row.utc >= r.rows[i - 1].utc);
            QVERIFY(row.seconds >= r.rows[i - 1].seconds);
        }
    }
    // Once a reply of each kind came, every value is there, the counts and the mode too.
    QVERIFY(!r.rows.last().values.contains(QString()));
    QVERIFY(!r.rows.last().counts.contains(QString()));
    QVERIFY(r.rows.last().counts.first().toDouble() > 0);
}

void TestRecorder::killedProgramLeavesWholeLines() {
    QTemporaryDir dir;
    SimProcess sim;
    QVERIFY(sim.start());
    const QString config = dir.filePath(QStringLiteral("syscfg.ini"));
    IniFile ini(config);
    ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), sim.linkPath());
    ini.writeInteger(QStringLiteral("Recorder"), QStringLiteral("Recording"), 1);
    QVERIFY(ini.save());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QS500_PROGRAM_PATH), {QStringLiteral("--config"), config});
    QVERIFY(program.waitForStarted());
    // Recording from the start; killed a few seconds into it.
    const QString folder = dir.filePath(QStringLiteral("Recordings"));
    QVERIFY2(SimProcess::pumpUntil(
                 [&folder] {
                     const QStringList files = recordingFiles(folder);
                     return !files.isEmpty() && !readRecording(folder + "/" + files.first()).rows.isEmpty();
                 },
                 15000),
             program.readAllStandardError().constData());
    QTest::qWait(2500);
    program.kill();
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QTest::qWait(300); // the simulator's trace of the last queries

    const QStringList files = recordingFiles(folder);
    QCOMPARE(files.size(), 1);
    const Recording r = readRecording(folder + "/" + files.first());
    QVERIFY2(r.fault.isEmpty(), qPrintable(r.fault));
    // Lost at most the reply in flight when the program died: far less than the last second.
    const int polls = measurementPolls(sim.received());
    QVERIFY2(r.rows.size() >= polls - 1 && r.rows.size() <= polls,
             qPrintable(QStringLiteral("%1 lines for %2 polls").arg(r.rows.size()).arg(polls)));
    // The switch was remembered on: a restarted program records on.
    QCOMPARE(IniFile(config).readString(QStringLiteral("Recorder"), QStringLiteral("Recording"), QString()),
             QStringLiteral("1"));
}

void TestRecorder::rotatesAtTheSetSize() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    constexpr qint64 RotateBytes = 600;
    constexpr int Lines = 40;
    MeasurementRecorder recorder;
    recorder.SetSupply(QStringLiteral("QS513A"), QStringLiteral("ACME,QS513A,SN7,V2.1"));
    QVERIFY(recorder.Start(folder, RotateBytes));
    for (int i = 0; i < Lines; ++i) {
        recorder.AddVoltage(12.5 + i / 1000.0);
        recorder.AddCurrent(1.25, 15.625);
        if (i % 5 == 0)
            recorder.AddDvm(-0.000125);
    }
    recorder.Stop();

    // Files of one second are told apart by a number, in the order they began.
    QStringList files = recordingFiles(folder);
    const auto order = [](const QString& name) {
        static const QRegularExpression numbered(QStringLiteral("^(.*) \\((\\d+)\\)\\.csv$"));
        const QRegularExpressionMatch m = numbered.match(name);
        return m.hasMatch() ? qMakePair(m.captured(1), m.captured(2).toInt()) : qMakePair(name.chopped(4), 1);
    };
    std::sort(files.begin(), files.end(),
              [&order](const QString& a, const QString& b) { return order(a) < order(b); });
    QVERIFY2(files.size() > 3, qPrintable(files.join(QLatin1Char('|'))));
    QList<Row> rows;
    for (const QString& file : files) {
        const QString path = folder + "/" + file;
        QVERIFY(QFileInfo(path).size() <= RotateBytes);
        const Recording r = readRecording(path);
        QVERIFY2(r.fault.isEmpty(), qPrintable(r.fault));
        QVERIFY(!r.rows.isEmpty());
        QVERIFY(r.header.join(QLatin1Char('\n')).contains(QStringLiteral("ACME,QS513A,SN7,V2.1")));
        rows << r.rows;
    }
    QCOMPARE(rows.size(), 2 * Lines + Lines / 5);
    // The recording's clock runs on across its files.
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows[i].seconds >= rows[i - 1].seconds);
    QCOMPARE(rows.first().values, (QStringList{"12.5", "", "", ""}));
    QCOMPARE(rows.at(2).values, (QStringList{"12.5", "1.25", "15.625", "-0.000125"}));
    QCOMPARE(rows.last().values.first(), QStringLiteral("12.539"));
}

void TestRecorder::gapIsALineOfTimesOnly() {
    QTemporaryDir dir;
    MeasurementRecorder recorder;
    QVERIFY(recorder.Start(dir.path(), 1 << 20));
    // Nothing to break before the first line.
    recorder.MarkBreak(false, false, 10);
    recorder.AddVoltage(5);
    recorder.AddCurrent(0.5, 2.5);
    recorder.MarkBreak(true, false, 10);  // online: no gap
    recorder.MarkBreak(false, true, 10);  // a dialog's wait: no gap
    recorder.MarkBreak(false, false, 3);  // another reply: no gap
    recorder.MarkBreak(false, false, 11); // the first measurement after an outage
    recorder.MarkBreak(false, false, 11); // one gap per outage
    recorder.AddVoltage(6);
    recorder.Stop();
    const Recording r = readRecording(recorder.FilePath());
    QVERIFY2(r.fault.isEmpty(), qPrintable(r.fault));
    QCOMPARE(r.rows.size(), 4);
    QCOMPARE(r.rows[2].values, (QStringList{"", "", "", ""}));
    // After the outage only what came since is known.
    QCOMPARE(r.rows[3].values, (QStringList{"6", "", "", ""}));
}

void TestRecorder::settingsDialogFromTheContextMenu() {
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply);
    QVERIFY(rig.ready);
    QS_FIND(SwitchButton, record, rig.form.get(), "ImageRecordState");
    rig.form->recordSwitch().ImageRecordStateMouseDown(Qt::LeftButton);
    const QString firstFile = rig.form->measurementRecorder().FilePath();
    QVERIFY(firstFile.startsWith(rig.dir.filePath(QStringLiteral("Recordings/"))));
    const QString chosen = rig.dir.filePath(QStringLiteral("elsewhere"));
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("EditRecordFolder"));
        auto* size = dialog->findChild<QSpinBox*>(QStringLiteral("SpinRecordRotateSize"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ButtonRecordOK"));
        if (!folder || !size || !ok) {
            dialog->reject();
            return;
        }
        folder->setText(chosen);
        size->setValue(5000); // beyond the range: kept to its top
        ok->click();
    });
    // The menu key, as the keyboard sends it.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), record->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(record, &menuKey);
    QCOMPARE(title, QStringLiteral("Recorder Settings"));
    QCOMPARE(rig.stored(QStringLiteral("Recorder"), QStringLiteral("RotateSizeMB")), QStringLiteral("4096"));
    QCOMPARE(
        IniFile(rig.config).readRawString(QStringLiteral("Recorder"), QStringLiteral("Folder"), QString()),
        chosen);
    // Recording goes on in the new folder.
    QVERIFY(record->isOn());
    QVERIFY(rig.form->measurementRecorder().FilePath().startsWith(chosen + QLatin1Char('/')));
}

void TestRecorder::unwritableFolderStopsWithMessage_data() {
    QTest::addColumn<QString>("folderKey"); // the Folder setting; %1 is the test's folder
    QTest::addColumn<bool>("atStart");      // Recording=1 in the file, else the switch pressed
    QTest::newRow("default folder is a file") << QString() << false;
    QTest::newRow("chosen folder below a file") << QStringLiteral("%1/Recordings/day") << false;
    QTest::newRow("restarted recording") << QString() << true;
}

void TestRecorder::unwritableFolderStopsWithMessage() {
    QFETCH(QString, folderKey);
    QFETCH(bool, atStart);
    FormRig rig(ChineseLanguage, {}, FormRig::Simulated, [&](IniFile& ini) {
        // A plain file where the folder should be stops root too.
        const QString folder = QFileInfo(ini.path()).absolutePath();
        QFile blocker(folder + QStringLiteral("/Recordings"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        ini.writeString(QStringLiteral("Recorder"), QStringLiteral("Folder"),
                        folderKey.isEmpty() ? QString() : folderKey.arg(folder));
        ini.writeInteger(QStringLiteral("Recorder"), QStringLiteral("Recording"), atStart ? 1 : 0);
    });
    QVERIFY(rig.ready);
    QS_FIND(SwitchButton, record, rig.form.get(), "ImageRecordState");
    if (!atStart)
        rig.form->recordSwitch().ImageRecordStateMouseDown(Qt::LeftButton);
    QTRY_COMPARE(rig.boxes.size(), 1);
    QVERIFY2(rig.boxes.first().startsWith(QString::fromUtf8("无法写入测量记录文件")),
             qPrintable(rig.boxes.first()));
    QVERIFY2(rig.boxes.first().contains(rig.dir.filePath(QStringLiteral("Recordings"))),
             qPrintable(rig.boxes.first()));
    QVERIFY(!record->isOn());
    QVERIFY(!rig.form->measurementRecorder().IsRecording());
    QS_FIND(QLabel, status, rig.form.get(), "LabelStatusBarRecording");
    QVERIFY(status->isHidden());
    QCOMPARE(rig.stored(QStringLiteral("Recorder"), QStringLiteral("Recording")), QStringLiteral("0"));
    // The rest goes on: the supply is polled.
    QVERIFY(rig.waitWorking());
    QCOMPARE(rig.boxes.size(), 1);
}

QTEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
