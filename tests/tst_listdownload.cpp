// LIST download and area mode against the simulated supply: the conversation on the line, what
// the supply's LIST memory holds afterwards, the questions and errors, the polling pause, and
// Stop ending a download between two lines.
#include "link/SupplyActivity.h"
#include "list/ListDownload.h"
#include "list/ListRun.h"
#include "list/ListSteps.h"
#include "listrig.h"
#include "panel/VoltageSweep.h"
#include "testwidgets.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProgressBar>
#include <QRegularExpression>
#include <QtTest>

using namespace qs;

namespace {

// These texts are compared word for word with the message boxes the rig records.
const QString AreaDiffers = QStringLiteral(
    "The current area mode is not the same as that in the power supply!\nDo you want to reset the area mode "
    "and then continue?");
const QString AreaNotSet = QStringLiteral("Area mode has not been set yet!\nDo you want to set it now?");
const QString AreaChange = QStringLiteral(
    "Setting the area mode deletes the list files in the power supply!\nDo you want to continue?");
const QString NoAnswer = QStringLiteral("Communication error or the function is unavailable!");

// The download is finished once it no longer reports a transfer and the Download button is enabled
// again. The test fails if that does not happen within the timeout, 15 s by default.
bool downloadDone(ListRig& rig, int timeoutMs = 15000) {
    return SimProcess::pumpUntil(
        [&] {
            return !rig.page().download().isTransferring() &&
                   rig.run().ButtonProgramDownloadFile->isEnabled();
        },
        timeoutMs);
}

} // namespace

class TestListDownload : public QObject {
    Q_OBJECT
private slots:
    void downloadsTheRunFile();
    void areaQuestions_data();
    void areaQuestions();
    void setAreaMode();
    void silentSupplyGivesNoAnswerError_data();
    void silentSupplyGivesNoAnswerError();
    void chineseMessages();
    void oneActivityAtATime();
    void closeDuringTheAreaQuery();
    void stopEndsTheDownloadBetweenLines_data();
    void stopEndsTheDownloadBetweenLines();
    void stopWhileTheAreaIsQueried();
};

void TestListDownload::downloadsTheRunFile() {
    // The supply starts with an area of 4, matching the page's area index 2, so no area question
    // may appear.
    ListRig rig(ListRig::Simulated, EnglishLanguage, {QStringLiteral("--area"), QStringLiteral("4")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QVERIFY(rig.waitWorking());
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(2);
    rig.batchSet(2, 101, 120, 1, 20, 0.5, 2.4, 0.5);
    // The edits are chosen to show how cells become lines: a 0.000 s width goes out as 1 ms, 2.500
    // s as 2500 ms, and a voltage of "abc" as 0.0000. Row 121 lies outside the 20 steps and is
    // never sent.
    rig.grid().setCellText(105, ListColDelay, QStringLiteral("0.000"));
    rig.grid().setCellText(110, ListColDelay, QStringLiteral("2.500"));
    rig.grid().setCellText(111, ListColVolt, QStringLiteral("abc"));
    rig.grid().setCellText(121, ListColVolt, QStringLiteral("30.0000")); // beyond the file's 20 steps
    // File index 2 appears on the line as "LIST:RCL 3", because the supply numbers its files from
    // 1.
    rig.chooseRun(2, 20, 2);
    // The log is cleared so that only this download's lines are compared.
    rig.sim.clearReceived();

    rig.run().ButtonProgramDownloadFile->click();
    // While the steps go out the page is locked and the polling rests.
    QVERIFY(rig.page().download().isTransferring());
    QVERIFY(!rig.form->polling().PollingEnabled());
    QVERIFY(!rig.set().parentWidget()->isEnabled());
    // The run panel's parent stays enabled so that Stop can still be reached, while its options
    // and Run are greyed out.
    QVERIFY(rig.run().parentWidget()->isEnabled());
    QVERIFY(!rig.run().PanelProgramRunOption->isEnabled());
    QVERIFY(!rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(runGauge->isVisible());
    QVERIFY(downloadDone(rig));
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));

    QStringList expected = {QStringLiteral("LIST:AREA?"), QStringLiteral("LIST:RCL 3"),
                            QStringLiteral("LIST:MODE CONT"), QStringLiteral("LIST:COUN 20")};
    QJsonArray steps;
    for (int n = 1; n <= 20; ++n) {
        // Rows 101–120 become steps 1–20. For example, at n = 20 the current is 0.5 + 19 × 0.1 =
        // 2.4 A, and step 5 (row 105) carries a width of 1 ms.
        const int row = 100 + n;
        const double volts = row == 111 ? 0.0 : n;
        const double amps = 0.5 + (n - 1) * 0.1;
        const int width = row == 105 ? 1 : row == 110 ? 2500 : 500;
        // %1 is the step number and appears three times, so each step's volts, amperes and width
        // share one line.
        expected << QStringLiteral("LIST:VOLT %1,%2;CURR %1,%3;WIDT %1,%4")
                        .arg(n)
                        .arg(volts, 0, 'f', 4)
                        .arg(amps, 0, 'f', 4)
                        .arg(width);
        steps.append(QJsonArray{volts, amps, width});
    }
    QCOMPARE(rig.commands(), expected);
    // No poll between the announcement and the last step.
    const QStringList all = rig.sim.received();
    const int first = all.indexOf(QStringLiteral("LIST:RCL 3"));
    const int last = all.indexOf(expected.last());
    for (int i = first; i <= last; ++i)
        QVERIFY2(!all.at(i).startsWith(QLatin1String("MEAS:")), qPrintable(all.at(i)));

    const QJsonObject state = rig.sim.state();
    QCOMPARE(state.value(QStringLiteral("area")).toInt(), 4);
    // Entry 2 of the supply's files is the one recalled as "LIST:RCL 3".
    const QJsonObject file = state.value(QStringLiteral("files")).toArray().at(2).toObject();
    QCOMPARE(file.value(QStringLiteral("mode")).toString(), QStringLiteral("CONT"));
    QCOMPARE(file.value(QStringLiteral("count")).toInt(), 20);
    const QJsonArray held = file.value(QStringLiteral("steps")).toArray();
    // The file keeps 50 slots under an area of 4; only the first 20 were written and are compared.
    // Volts and amperes allow for floating-point error, and widths must match exactly.
    QCOMPARE(held.size(), 50);
    for (int n = 0; n < 20; ++n) {
        const QJsonArray step = held.at(n).toArray();
        const QJsonArray want = steps.at(n).toArray();
        QVERIFY2(qAbs(step.at(0).toDouble() - want.at(0).toDouble()) < 1e-9, qPrintable(QString::number(n)));
        QVERIFY(qAbs(step.at(1).toDouble() - want.at(1).toDouble()) < 1e-9);
        QCOMPARE(step.at(2).toInt(), want.at(2).toInt());
    }

    // Afterwards everything is usable again and the polling runs.
    QVERIFY(rig.form->polling().PollingEnabled());
    QVERIFY(rig.set().parentWidget()->isEnabled());
    QVERIFY(rig.run().PanelProgramRunOption->isEnabled());
    QVERIFY(rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(!rig.run().ButtonProgramStop->isEnabled());
    QVERIFY(runGauge->isHidden());
    // Five more lines within two seconds show that the polling really talks to the supply again.
    const int polls = rig.sim.received().size();
    QVERIFY(rig.sim.waitForReceived(polls + 5, 2000));
}

void TestListDownload::areaQuestions_data() {
    QTest::addColumn<QString>("supplyArea");
    QTest::addColumn<bool>("yes");
    // With a key set, the staged Yes is overridden: Enter and Escape must both decline, so those
    // rows send only the area query.
    QTest::addColumn<int>("key"); // where set, the answer instead of a click: it must mean No
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("lines");
    const QString rcl = QStringLiteral("LIST:RCL 1");
    QTest::newRow("same") << "4" << true << 0 << QString() << QStringList{QStringLiteral("LIST:AREA?"), rcl};
    QTest::newRow("differs, yes") << "2" << true << 0 << AreaDiffers
                                  << QStringList{QStringLiteral("LIST:AREA?"), QStringLiteral("LIST:AREA 4"),
                                                 rcl};
    QTest::newRow("differs, no") << "2" << false << 0 << AreaDiffers
                                 << QStringList{QStringLiteral("LIST:AREA?")};
    QTest::newRow("differs, Enter") << "2" << true << int(Qt::Key_Return) << AreaDiffers
                                    << QStringList{QStringLiteral("LIST:AREA?")};
    // When the supply has no area set, a Yes sets it and queries it again to confirm before the
    // recall.
    QTest::newRow("not set, yes") << "0" << true << 0 << AreaNotSet
                                  << QStringList{QStringLiteral("LIST:AREA?"), QStringLiteral("LIST:AREA 4"),
                                                 QStringLiteral("LIST:AREA?"), rcl};
    QTest::newRow("not set, no") << "0" << false << 0 << AreaNotSet
                                 << QStringList{QStringLiteral("LIST:AREA?")};
    QTest::newRow("not set, Escape") << "0" << true << int(Qt::Key_Escape) << AreaNotSet
                                     << QStringList{QStringLiteral("LIST:AREA?")};
}

void TestListDownload::areaQuestions() {
    QFETCH(QString, supplyArea);
    QFETCH(bool, yes);
    QFETCH(int, key);
    QFETCH(QString, question);
    QFETCH(QStringList, lines);
    ListRig rig(ListRig::Simulated, EnglishLanguage, {QStringLiteral("--area"), supplyArea});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    rig.answer = yes ? QMessageBox::Yes : QMessageBox::No;
    rig.key = key;
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(2);
    rig.chooseRun(0, 2, 1);
    rig.sim.clearReceived();
    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(downloadDone(rig));
    QCOMPARE(rig.boxes, question.isEmpty() ? QStringList() : QStringList{question});
    const QStringList sent = rig.commands();
    QCOMPARE(sent.mid(0, lines.size()), lines);
    // A download counts as having happened when the recall was the last expected line. It is then
    // followed by four more lines, starting with "LIST:MODE STEP".
    const bool downloaded = lines.last() == QLatin1String("LIST:RCL 1");
    QCOMPARE(sent.size(), downloaded ? lines.size() + 4 : lines.size());
    if (downloaded) {
        QCOMPARE(sent.at(lines.size()), QStringLiteral("LIST:MODE STEP"));
        QCOMPARE(rig.sim.state().value(QStringLiteral("area")).toInt(), 4);
    }
    QVERIFY(rig.form->polling().PollingEnabled());
}

void TestListDownload::setAreaMode() {
    ListRig rig(ListRig::Simulated, EnglishLanguage, {QStringLiteral("--area"), QStringLiteral("1")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    // Area index 3 is sent as "LIST:AREA 8", and the supply then holds 8 files.
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(3);
    rig.answer = QMessageBox::No;
    rig.run().ButtonProgramSetAreaMode->click();
    QCOMPARE(rig.boxes, QStringList{AreaChange});
    QVERIFY(!rig.commands().contains(QStringLiteral("LIST:AREA 8")));
    // Enter alone does not clear the supply's files either.
    rig.answer = QMessageBox::Yes;
    // Yes is staged but Enter answers the box, and Enter alone must not clear the supply's files.
    rig.key = Qt::Key_Return;
    rig.run().ButtonProgramSetAreaMode->click();
    QCOMPARE(rig.boxes, (QStringList{AreaChange, AreaChange}));
    QVERIFY(!rig.commands().contains(QStringLiteral("LIST:AREA 8")));
    // Clearing the key lets the next box take the staged answer.
    rig.key = 0;

    rig.answer = QMessageBox::Yes;
    rig.boxes.clear();
    rig.sim.clearReceived();
    rig.run().ButtonProgramSetAreaMode->click();
    // Only the question: the supply confirmed the new division.
    QCOMPARE(rig.boxes, QStringList{AreaChange});
    QCOMPARE(rig.commands(), (QStringList{QStringLiteral("LIST:AREA 8"), QStringLiteral("LIST:AREA?")}));
    const QJsonObject state = rig.sim.state();
    QCOMPARE(state.value(QStringLiteral("area")).toInt(), 8);
    QCOMPARE(state.value(QStringLiteral("files")).toArray().size(), 8);
    QVERIFY(rig.form->polling().PollingEnabled());
}

void TestListDownload::silentSupplyGivesNoAnswerError_data() {
    QTest::addColumn<bool>("setArea");
    QTest::newRow("set area mode") << true;
    QTest::newRow("download") << false;
}

void TestListDownload::silentSupplyGivesNoAnswerError() {
    QFETCH(bool, setArea);
    ListRig rig(ListRig::Simulated);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    // The simulated supply stops replying while the link still counts as online, so the page
    // starts its conversation and has to give up with the no-answer message, sending no recall.
    QVERIFY(rig.sim.control(QStringLiteral("silent 1")));
    // Clicked while the link still counts as up: the supply falls silent mid-conversation.
    QVERIFY(rig.form->link().comm().CommOnline());
    (setArea ? rig.run().ButtonProgramSetAreaMode : rig.run().ButtonProgramDownloadFile)->click();
    QCOMPARE(rig.boxes.last(), NoAnswer);
    QVERIFY(!rig.commands().contains(QStringLiteral("LIST:RCL 1")));
    QVERIFY(rig.form->polling().PollingEnabled());
    // The polling picks the supply up again once it answers.
    QVERIFY(rig.sim.control(QStringLiteral("silent 0")));
    // Five further replies within three seconds show that the polling reached the supply again
    // after "silent 0".
    const int replies = rig.sim.replies().size();
    QVERIFY(rig.sim.waitForReplies(replies + 5, 3000));
}

void TestListDownload::chineseMessages() {
    // With an area of 0 the download asks whether to set the area now; the staged No then ends
    // both actions after their questions, which must be in Chinese.
    ListRig rig(ListRig::Simulated, ChineseLanguage, {QStringLiteral("--area"), QStringLiteral("0")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    rig.answer = QMessageBox::No;
    rig.run().ButtonProgramDownloadFile->click();
    rig.run().ButtonProgramSetAreaMode->click();
    QCOMPARE(rig.boxes,
             (QStringList{QString::fromUtf8("区域划分模式尚未设置！\n是否立即设置？"),
                          QString::fromUtf8("设置区域划分模式将清除电源原有的列表文件！\n是否继续？")}));
}

// The area query's wait lets clicks through; while the download holds the supply, a LIST run
// or a sweep is refused (buttons greyed, handlers checking too), and a stray Stop changes nothing.
void TestListDownload::oneActivityAtATime() {
    ListRig rig(ListRig::Simulated, EnglishLanguage, {QStringLiteral("--area"), QStringLiteral("1")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    rig.grid().setCellText(1, ListColDelay, QStringLiteral("0.050"));
    rig.chooseRun(0, 2, 3);
    QS_FIND_ANY(VoltageSweep, sweep, rig.form);
    QS_FIND(QPushButton, sweepRun, rig.form, "ButtonVoltageRun");
    bool runEnabled = true, sweepEnabled = true, stopEnabled = true;
    // The zero timer fires inside the event loop that the download runs while it waits for the
    // area reply. It records the button states at that moment and then tries a run, a Stop and a
    // sweep, all of which must be refused.
    QTimer::singleShot(0, rig.form.get(), [&] {
        runEnabled = rig.run().ButtonProgramRun->isEnabled();
        stopEnabled = rig.run().ButtonProgramStop->isEnabled();
        sweepEnabled = sweepRun->isEnabled();
        rig.page().run().Start();
        rig.page().run().Stop();
        sweep->ButtonVoltageRunClick();
    });
    rig.sim.clearReceived();
    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(!runEnabled);
    QVERIFY(stopEnabled); // the download's own Stop
    QVERIFY(!sweepEnabled);
    QVERIFY(!rig.page().run().isRunning());
    QVERIFY(!sweep->logic().isActive());
    // The shared activity tracker names the download as the holder of the supply.
    QCOMPARE(rig.form->activity().Current(), &ListDownloadActivity);
    QVERIFY(downloadDone(rig));

    // Only the download talked to the supply, and its end gives everything back.
    for (const QString& line : rig.commands())
        QVERIFY2(line.startsWith(QLatin1String("LIST:")), qPrintable(line));
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(sweepRun->isEnabled());
    QVERIFY(rig.set().parentWidget()->isEnabled());
    QVERIFY(rig.form->polling().PollingEnabled());
}

// Closing the window while the area query waits: no box, no transfer, nothing after "SYST:LOC".
void TestListDownload::closeDuringTheAreaQuery() {
    ListRig rig(ListRig::Simulated, EnglishLanguage, {QStringLiteral("--area"), QStringLiteral("4")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    // The close is queued so that it happens while the area query is waiting. "SYST:LOC" is taken
    // as the last line; the 1.5 s wait gives any later line time to show up.
    QTimer::singleShot(0, rig.form.get(), [&] { rig.form->close(); });
    rig.sim.clearReceived();
    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC")));
    QTest::qWait(1500);
    QCOMPARE(rig.boxes, QStringList());
    QVERIFY(!rig.page().download().isTransferring());
    QCOMPARE(rig.sim.received().last(), QStringLiteral("SYST:LOC"));
}

void TestListDownload::stopEndsTheDownloadBetweenLines_data() {
    QTest::addColumn<int>("language");
    // The gauge shows this prefix followed by its own percentage. The message counts files from 1,
    // so file index 1 is reported as file 2.
    QTest::addColumn<QString>("gaugeText"); // before the percentage
    QTest::addColumn<QString>("told");
    QTest::newRow("English") << int(EnglishLanguage) << QStringLiteral("Downloading ")
                             << QStringLiteral("Download stopped: the supply's LIST file 2 is incomplete.");
    QTest::newRow("Chinese") << int(ChineseLanguage) << QString::fromUtf8("下载中 ")
                             << QString::fromUtf8("下载已停止：电源的列表文件 2 不完整。");
}

// The supply keeps exactly the lines sent before Stop; the window, the polling and the supply are
// free again at once, and a new download makes the file whole.
void TestListDownload::stopEndsTheDownloadBetweenLines() {
    QFETCH(int, language);
    QFETCH(QString, gaugeText);
    QFETCH(QString, told);
    constexpr int Steps = 12;
    ListRig rig(ListRig::Simulated, UiLanguage(language), {QStringLiteral("--area"), QStringLiteral("2")});
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QS_FIND(QProgressBar, gauge, rig.form, "bsSkinGaugeProgramRun");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QVERIFY(rig.waitWorking());
    // Area index 1 with a supply area of 2 gives two files of 100 steps, which is why the supply's
    // file 1 starts out with 100 entries.
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(1);
    rig.batchSet(1, 101, 100 + Steps, 1, Steps, 0.5, 1.6, 0.5);
    rig.chooseRun(1, Steps, 2);
    auto heldSteps = [&rig] {
        return rig.sim.state()
            .value(QStringLiteral("files"))
            .toArray()
            .at(1)
            .toObject()
            .value("steps")
            .toArray();
    };
    const QJsonArray before = heldSteps();
    QCOMPARE(before.size(), 100);
    // Step n has n volts, 0.4 + n × 0.1 amperes and a 500 ms width; for example, step 3 is
    // "3.0000", "0.7000" and 500.
    auto stepLine = [](int n) {
        return QStringLiteral("LIST:VOLT %1,%2.0000;CURR %1,%3;WIDT %1,500")
            .arg(n)
            .arg(n)
            .arg(0.4 + n * 0.1, 0, 'f', 4);
    };
    auto stepLinesSent = [&rig] {
        return int(rig.sim.received().filter(QRegularExpression(QStringLiteral("^LIST:VOLT "))).size());
    };
    rig.sim.clearReceived();

    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(rig.page().download().isTransferring());
    QVERIFY(rig.run().ButtonProgramStop->isEnabled());
    // Stop is pressed only after the third step line has gone out, so it lands partway through the
    // twelve.
    QVERIFY(rig.sim.waitForLine(stepLine(3), 10000));
    QVERIFY(runGauge->isVisible());
    QVERIFY(gauge->value() > 0);
    QCOMPARE(gauge->text(), gaugeText + QString::number(gauge->value()) + QLatin1Char('%'));
    rig.run().ButtonProgramStop->click();

    // Stop acts at once: these checks run right after click() returns, with no event pumping in
    // between.
    QCOMPARE(rig.boxes, QStringList{told});
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(!rig.page().download().isTransferring());
    QVERIFY(runGauge->isHidden());
    QVERIFY(rig.form->polling().PollingEnabled());
    QVERIFY(rig.set().parentWidget()->isEnabled());
    QVERIFY(rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(!rig.run().ButtonProgramStop->isEnabled());
    // The polls resume and no step line follows them.
    const int sent = stepLinesSent();
    // At least three step lines and fewer than twelve means the transfer ended between two lines.
    QVERIFY(sent >= 3 && sent < Steps);
    // Five more lines and a further second pass with no new step line, so nothing was left queued.
    QVERIFY(rig.sim.waitForReceived(int(rig.sim.received().size()) + 5, 3000));
    QTest::qWait(1000);
    QCOMPARE(stepLinesSent(), sent);
    const QJsonArray held = heldSteps();
    // Steps that were sent hold their new values; the rest must equal what the supply held before
    // the download.
    for (int n = 1; n <= Steps; ++n) {
        const QJsonArray step = held.at(n - 1).toArray();
        if (n <= sent) {
            QVERIFY2(qAbs(step.at(0).toDouble() - n) < 1e-9 && step.at(2).toInt() == 500,
                     qPrintable(QString::number(n)));
        } else {
            QVERIFY2(step == before.at(n - 1).toArray(), qPrintable(QString::number(n)));
        }
    }

    // Another download starts and runs to its end.
    rig.sim.clearReceived();
    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(downloadDone(rig));
    // The list of boxes is unchanged, so the second, complete download adds no message of its own.
    QCOMPARE(rig.boxes, QStringList{told});
    QCOMPARE(stepLinesSent(), Steps);
    QVERIFY(qAbs(heldSteps().at(Steps - 1).toArray().at(0).toDouble() - Steps) < 1e-9);
}

// Stop while the download still waits to ask the supply for its area: nothing more goes out.
void TestListDownload::stopWhileTheAreaIsQueried() {
    ListRig rig(ListRig::Simulated);
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    // The queued Stop fires while the download waits to send its area query, before anything for
    // the download has gone out.
    QTimer::singleShot(0, rig.form.get(), [&rig] { rig.run().ButtonProgramStop->click(); });
    rig.sim.clearReceived();
    rig.run().ButtonProgramDownloadFile->click();
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(rig.boxes.isEmpty());
    QVERIFY(rig.form->polling().PollingEnabled());
    QVERIFY(!rig.run().ButtonProgramStop->isEnabled());
    const int lines = int(rig.sim.received().size());
    // Once the polls are seen to resume, commands() must still be empty, so the stopped download
    // never reached the supply.
    QVERIFY(rig.sim.waitForReceived(lines + 5, 3000));
    QCOMPARE(rig.commands(), QStringList());
}

QTEST_MAIN(TestListDownload)
#include "tst_listdownload.moc"
