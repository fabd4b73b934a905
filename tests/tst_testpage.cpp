// The unit under test on the test page against qs500-sim: a required serial number refuses a
// start, a scanned serial and its Enter start a run, the verdict banner after it, and the
// operator, the option and the scheme's name kept across program starts.
#include "autotest/TestVerdictScreen.h"
#include "settings/IniFile.h"
#include "testrig.h"
#include "testwidgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

using namespace qs;

class TestTestPage : public QObject {
    Q_OBJECT
private slots:
    void startWithoutARequiredSerialIsRefused_data();
    void startWithoutARequiredSerialIsRefused();
    void scanStartsARunAndShowsItsVerdict_data();
    void scanStartsARunAndShowsItsVerdict();
    void benchSettingsSurviveReopening();
    void schemeKeepsRetriesAndStopOption();
    void legacySettingsFileNamesTheDatabase();
    void resultsStayWholeInView_data();
    void resultsStayWholeInView();
    void retriesFollowTheCurrentStep();
    void verdictScreenDismissedByAScan_data();
    void verdictScreenDismissedByAScan();
};

namespace {
// 10 ohms at the simulator: 5 V gives 5 V, judged against a window that passes or fails it.
const QStringList PassingStep = {"5.0000", "1.0000", "V", "5.1000", "4.9000", "0.100"};
const QStringList FailingStep = {"5.0000", "1.0000", "V", "3.0000", "2.0000", "0.100"};

bool idleAgain(TestRig& rig) {
    return SimProcess::pumpUntil([&rig] { return rig.form->activity().IsIdle(); }, 20000);
}

bool sentASetPoint(TestRig& rig) {
    return !rig.commands().filter(QStringLiteral("VOLT ")).isEmpty();
}
} // namespace

void TestTestPage::startWithoutARequiredSerialIsRefused_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("serial");
    // 0: the Run button; otherwise the key pressed in the serial field.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("box");
    QTest::newRow("Return, empty") << EnglishLanguage << QString() << int(Qt::Key_Return)
                                   << QStringLiteral("Enter the unit's serial number first.");
    QTest::newRow("keypad Enter, blanks") << EnglishLanguage << QStringLiteral("   ") << int(Qt::Key_Enter)
                                          << QStringLiteral("Enter the unit's serial number first.");
    QTest::newRow("Run button, Chinese")
        << ChineseLanguage << QString() << 0 << QString::fromUtf8("请先输入被测件的序列号。");
}

void TestTestPage::startWithoutARequiredSerialIsRefused() {
    QFETCH(UiLanguage, language);
    QFETCH(QString, serial);
    QFETCH(int, key);
    QFETCH(QString, box);
    TestRig rig(TestRig::Simulated, language);
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(),
                     (QStringList{"EditTestSerialNo", "EditTestOperator", "CheckBoxTestSerialRequired"}));
    QVERIFY(rig.waitWorking());
    rig.setRow(1, PassingStep);
    TestRunPanel& run = rig.run();
    run.CheckBoxTestSerialRequired->setChecked(true);
    run.EditTestSerialNo->setText(serial);
    run.ButtonTestRun->setFocus();
    if (key == 0)
        run.ButtonTestRun->click();
    else
        QTest::keyClick(run.EditTestSerialNo, Qt::Key(key));
    QTRY_COMPARE(rig.boxes, QStringList{box});
    QVERIFY(rig.form->activity().IsIdle());
    QVERIFY(!sentASetPoint(rig));
    // The window's focus (offscreen, the window is not active again after the box).
    QTRY_COMPARE(rig.form->focusWidget(), run.EditTestSerialNo);

    // Without the option the same start goes ahead.
    run.CheckBoxTestSerialRequired->setChecked(false);
    run.ButtonTestRun->click();
    QVERIFY(idleAgain(rig));
    QVERIFY(sentASetPoint(rig));
    QCOMPARE(rig.grid().cellText(1, TestColPass), QStringLiteral("Pass"));
}

void TestTestPage::scanStartsARunAndShowsItsVerdict_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("step");
    QTest::addColumn<Qt::Key>("enter");
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("pass, English") << EnglishLanguage << PassingStep << Qt::Key_Return
                                   << QString::fromUtf8("✔ PASS") << QStringLiteral("Verdict: PASS");
    QTest::newRow("fail, English") << EnglishLanguage << FailingStep << Qt::Key_Enter
                                   << QString::fromUtf8("✘ FAIL") << QStringLiteral("Verdict: FAIL");
    QTest::newRow("pass, Chinese") << ChineseLanguage << PassingStep << Qt::Key_Return
                                   << QString::fromUtf8("✔ 合格") << QString::fromUtf8("判定：合格");
    QTest::newRow("fail, Chinese") << ChineseLanguage << FailingStep << Qt::Key_Return
                                   << QString::fromUtf8("✘ 不合格") << QString::fromUtf8("判定：不合格");
}

void TestTestPage::scanStartsARunAndShowsItsVerdict() {
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, step);
    QFETCH(Qt::Key, enter);
    QFETCH(QString, banner);
    QFETCH(QString, accessibleName);
    TestRig rig(TestRig::Simulated, language);
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"EditTestSerialNo", "LabelTestVerdict"}));
    QVERIFY(rig.waitWorking());
    rig.setRow(1, step);
    TestRunPanel& run = rig.run();
    QLineEdit* serial = run.EditTestSerialNo;
    QLabel* verdict = run.LabelTestVerdict;
    run.CheckBoxTestSerialRequired->setChecked(true);
    QVERIFY(!verdict->isVisible());

    // The scanner types the serial and its Enter, twice: the second unit replaces the first.
    for (const QString& unit : {QStringLiteral("SN-0001"), QStringLiteral("SN-0002")}) {
        serial->setFocus();
        QTest::keyClicks(serial, unit);
        QCOMPARE(serial->text(), unit);
        QTest::keyClick(serial, enter);
        QVERIFY(rig.page().sequencer().isRunning());
        QVERIFY(!verdict->isVisible());
        QCOMPARE(rig.page().runIdentity().SerialNo, unit);
        QVERIFY(idleAgain(rig));
        QTRY_VERIFY(verdict->isVisible());
        QCOMPARE(verdict->text(), banner);
        QCOMPARE(verdict->accessibleName(), accessibleName);
        QTRY_COMPARE(rig.form->focusWidget(), serial);
        QCOMPARE(serial->selectedText(), unit);
    }
    // Only the serial field answers the scanner's Enter: elsewhere it starts nothing.
    const int runs = rig.boxes.size();
    QTest::keyClick(run.EditTestOperator, Qt::Key_Return);
    QVERIFY(rig.form->activity().IsIdle());
    QCOMPARE(rig.boxes.size(), runs);
    // The verdict follows the language; the next start takes it away.
    const UiLanguage other = language == ChineseLanguage ? EnglishLanguage : ChineseLanguage;
    rig.form->ChangeLanguage(other);
    QVERIFY(verdict->isVisible());
    QVERIFY(verdict->text() != banner);
    run.ButtonTestStep->click();
    QVERIFY(!verdict->isVisible());
    QVERIFY(idleAgain(rig));
}

void TestTestPage::benchSettingsSurviveReopening() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"EditTestOperator", "CheckBoxTestSerialRequired"}));
    QCOMPARE(rig.page().runIdentity().SchemeName, QString());
    rig.run().EditTestOperator->setText(QStringLiteral("  Wang Fang, line 3 (night shift)  "));
    rig.run().CheckBoxTestSerialRequired->setChecked(true);
    rig.run().EditTestSerialNo->setText(QStringLiteral("SN-7"));
    rig.chosenFile = rig.dir.filePath(QStringLiteral("schemes/psu-a"));
    QVERIFY(QDir().mkpath(rig.dir.filePath(QStringLiteral("schemes"))));
    rig.run().ButtonTestSaveTestTable->click();
    QVERIFY(QFile::exists(rig.chosenFile + QStringLiteral(".Gng")));
    const RunIdentity saved = rig.page().runIdentity();
    QCOMPARE(saved.SerialNo, QStringLiteral("SN-7"));
    QCOMPARE(saved.Operator, QStringLiteral("Wang Fang, line 3 (night shift)"));
    QCOMPARE(saved.SchemeName, QStringLiteral("psu-a.Gng"));
    // The scheme carries the table, not who tests with it.
    QVERIFY(!fileBytes(rig.chosenFile + QStringLiteral(".Gng")).contains("Operator"));

    rig.reopen();
    QCOMPARE(rig.run().EditTestOperator->text(), QStringLiteral("Wang Fang, line 3 (night shift)"));
    QVERIFY(rig.run().CheckBoxTestSerialRequired->isChecked());
    QCOMPARE(rig.page().runIdentity().SchemeName, QStringLiteral("psu-a.Gng"));

    // Opening a scheme names it and leaves the operator alone.
    rig.run().EditTestOperator->setText(QStringLiteral("Li"));
    rig.chosenFile += QStringLiteral(".Gng");
    QVERIFY(QFile::copy(rig.chosenFile, rig.dir.filePath(QStringLiteral("psu-b.Gng"))));
    rig.chosenFile = rig.dir.filePath(QStringLiteral("psu-b.Gng"));
    rig.run().ButtonTestOpenTestTable->click();
    QCOMPARE(rig.page().runIdentity().SchemeName, QStringLiteral("psu-b.Gng"));
    QCOMPARE(rig.run().EditTestOperator->text(), QStringLiteral("Li"));
    rig.run().CheckBoxTestSerialRequired->setChecked(false);
    rig.reopen();
    QCOMPARE(rig.run().EditTestOperator->text(), QStringLiteral("Li"));
    QVERIFY(!rig.run().CheckBoxTestSerialRequired->isChecked());
    QCOMPARE(rig.page().runIdentity().SchemeName, QStringLiteral("psu-b.Gng"));
}

// The retries and the stop option travel in the scheme, after the keys older files have.
void TestTestPage::schemeKeepsRetriesAndStopOption() {
    TestRig rig(TestRig::NoSupply, EnglishLanguage, {}, [](IniFile& ini) {
        ini.writeString(QStringLiteral("TestPara"), QStringLiteral("GrdRetry_1"), QStringLiteral("2"));
    });
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"CheckBoxTestStopAtFirstFail"});
    QVERIFY(!rig.set().CheckBoxTestStopAtFirstFail->isChecked());
    rig.set().CheckBoxTestStopAtFirstFail->setChecked(true);
    rig.chosenFile = rig.dir.filePath(QStringLiteral("psu-r"));
    rig.run().ButtonTestSaveTestTable->click();
    const QByteArray scheme = fileBytes(rig.chosenFile + QStringLiteral(".Gng"));
    QVERIFY(scheme.contains("\nGrdRetry_1=2"));
    QVERIFY(scheme.contains("\nTestStopAtFirstFail=1"));
    QVERIFY(scheme.indexOf("GrdRetry_1=") > scheme.indexOf("Grd7_1="));
    rig.reopen();
    QVERIFY(rig.set().CheckBoxTestStopAtFirstFail->isChecked());
    QCOMPARE(rig.page().table().step(1).retries, 2);
}

// A settings file the older Windows program left in GBK: the database name and the operator read
// as they were typed, the run's records go to DB/测试.mdb, and closing writes the file back in
// UTF-8 with every value kept, a section this program does not know included.
void TestTestPage::legacySettingsFileNamesTheDatabase() {
    TestRig rig(TestRig::Simulated);
    QVERIFY(rig.ready && rig.templateMade);
    rig.form->close();
    QString text = QString::fromUtf8(fileBytes(rig.config));
    const QRegularExpression name(QStringLiteral("(?m)^TestDBName=.*$"));
    const QRegularExpression person(QStringLiteral("(?m)^Operator=.*$"));
    QVERIFY(text.contains(name) && text.contains(person));
    text.replace(name, QString::fromUtf8("TestDBName=测试"));
    text.replace(person, QString::fromUtf8("Operator=王芳"));
    text += QString::fromUtf8("[车间]\n工位=三号线\n");
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray legacy = legacyCodePageBytes(text);
    QVERIFY(legacy.contains("TestDBName=\xB2\xE2\xCA\xD4")); // 测试 in GBK
    QFile file(rig.config);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(legacy) == legacy.size());
    file.close();

    rig.reopen();
    QCOMPARE(rig.run().EditTestDBName->text(), QString::fromUtf8("测试"));
    QCOMPARE(rig.run().EditTestOperator->text(), QString::fromUtf8("王芳"));
    QVERIFY(rig.waitWorking());
    rig.setRow(1, PassingStep);
    rig.run().ButtonTestRun->click();
    QVERIFY(idleAgain(rig));
    QCOMPARE(QDir(rig.dir.filePath(QStringLiteral("DB"))).entryList({QStringLiteral("*.mdb")}, QDir::Files),
             QStringList{QString::fromUtf8("测试.mdb")});
    QCOMPARE(rig.records(QString::fromUtf8("测试")).size(), 1);

    rig.form->close();
    const QByteArray written = fileBytes(rig.config);
    QVERIFY(isUtf8(written));
    const QString after = QString::fromUtf8(written);
    for (const char* line : {"TestDBName=测试", "Operator=王芳", "[车间]", "工位=三号线"})
        QVERIFY2(after.contains(QString::fromUtf8(line)), line);
}

void TestTestPage::resultsStayWholeInView_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QSize>("size");
    QTest::newRow("800 x 600, English") << EnglishLanguage << QSize(800, 600);
    QTest::newRow("800 x 600, Chinese") << ChineseLanguage << QSize(800, 600);
    QTest::newRow("1280 x 1024, English") << EnglishLanguage << QSize(1280, 1024);
    QTest::newRow("1920 x 1080, English") << EnglishLanguage << QSize(1920, 1080);
    QTest::newRow("1920 x 1080, Chinese") << ChineseLanguage << QSize(1920, 1080);
}

void TestTestPage::resultsStayWholeInView() {
    QFETCH(UiLanguage, language);
    QFETCH(QSize, size);
    TestRig rig(TestRig::Simulated, language);
    QVERIFY(rig.ready && rig.templateMade);
    rig.form->resize(size);
    QVERIFY(rig.waitWorking());
    const int steps = 12;
    rig.setStepTotal(steps);
    for (int row = 1; row <= steps; ++row)
        rig.setRow(row, row % 3 ? PassingStep : FailingStep);
    // The user last worked in the voltage column.
    TestGrid& grid = rig.grid();
    grid.setCurrentCell(0, TestColVolt);
    rig.run().ButtonTestRun->click();
    QVERIFY(idleAgain(rig));
    QCOMPARE(grid.cellText(steps, TestColPass), FailText());
    QCoreApplication::processEvents();
    // Beside the fixed step column and inside the viewport, whichever row is shown: the value and
    // verdict with what lies between them where that fits, else the value from the fixed edge.
    const int row = grid.rowAt(0);
    const int room = grid.viewport()->width() - grid.fixedWidth();
    int span = 0;
    for (int column = TestColActual; column <= TestColPass; ++column)
        span += grid.columnWidth(column);
    const QRect actual = grid.visualRect(grid.model()->index(row, TestColActual));
    const QRect verdict = grid.visualRect(grid.model()->index(row, TestColPass));
    const QString where = QStringLiteral("value %1..%2, verdict %3..%4, fixed part %5, viewport %6")
                              .arg(actual.left())
                              .arg(actual.right())
                              .arg(verdict.left())
                              .arg(verdict.right())
                              .arg(grid.fixedWidth())
                              .arg(grid.viewport()->width());
    QVERIFY2(actual.left() >= grid.fixedWidth() && actual.right() < grid.viewport()->width(),
             qPrintable(where));
    // No column is cut at the fixed part's edge, where the scroll range lets the view start at one.
    const QScrollBar* bar = grid.horizontalScrollBar();
    if (bar->value() < bar->maximum())
        QCOMPARE(grid.columnViewportPosition(grid.columnAt(grid.fixedWidth())), grid.fixedWidth());
    if (span <= room)
        QVERIFY2(verdict.right() < grid.viewport()->width(), qPrintable(where));
    else
        QCOMPARE(actual.left(), grid.fixedWidth());
}

// The spin box edits the retries of the grid's current step; they move with their step when a
// row is inserted or deleted, and come back from the settings.
void TestTestPage::retriesFollowTheCurrentStep() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"SpinBoxTestStepRetries", "LabelTestStepRetries"}));
    QSpinBox* spin = rig.set().SpinBoxTestStepRetries;
    QCOMPARE(spin->maximum(), 5);
    rig.setStepTotal(3);
    rig.grid().setCurrentStep(2);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(rig.page().table().step(2).retries, 2);
    rig.grid().setCurrentStep(1);
    QCOMPARE(spin->value(), 0);
    rig.page().PopupMenuAdvStringGridTestInsertClick();
    QCOMPARE(rig.page().table().step(3).retries, 2);
    rig.grid().setCurrentStep(3);
    QCOMPARE(spin->value(), 2);
    rig.grid().setCurrentStep(2);
    rig.page().PopupMenuAdvStringGridTestDeleteClick();
    QCOMPARE(rig.page().table().step(2).retries, 2);
    rig.reopen();
    QCOMPARE(rig.stored(QStringLiteral("TestPara"), QStringLiteral("GrdRetry_2")), QStringLiteral("2"));
    rig.grid().setCurrentStep(2);
    QCOMPARE(rig.set().SpinBoxTestStepRetries->value(), 2);
}

void TestTestPage::verdictScreenDismissedByAScan_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("step");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("steps");
    QTest::newRow("pass, English") << EnglishLanguage << PassingStep << QStringLiteral("PASS") << QString();
    QTest::newRow("fail, English") << EnglishLanguage << FailingStep << QStringLiteral("FAIL")
                                   << QString::fromUtf8("step 1: 5.0000 V (2.0000 … 3.0000 V)");
    QTest::newRow("fail, Chinese") << ChineseLanguage << FailingStep << QString::fromUtf8("不合格")
                                   << QString::fromUtf8("步骤 1：5.0000 V（2.0000 … 3.0000 V）");
}

// With the screen on and the box off, a scan into the screen dismisses it and tests the next
// unit under the scanned serial; Enter alone, with a serial required, waits for the next scan.
void TestTestPage::verdictScreenDismissedByAScan() {
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, step);
    QFETCH(QString, word);
    QFETCH(QString, steps);
    TestRig rig(TestRig::Simulated, language);
    QVERIFY(rig.ready && rig.templateMade);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"CheckBoxTestVerdictScreen", "CheckBoxTestVerdictBox"}));
    QVERIFY(rig.waitWorking());
    rig.setRow(1, step);
    TestRunPanel& run = rig.run();
    run.CheckBoxTestSerialRequired->setChecked(true);
    // The verdict box stays the default; the screen is the option.
    QVERIFY(rig.set().CheckBoxTestVerdictBox->isChecked());
    QVERIFY(!rig.set().CheckBoxTestVerdictScreen->isChecked());
    rig.set().CheckBoxTestVerdictScreen->setChecked(true);
    rig.set().CheckBoxTestVerdictBox->setChecked(false);
    rig.boxes.clear();

    QLineEdit* serial = run.EditTestSerialNo;
    serial->setFocus();
    QTest::keyClicks(serial, QStringLiteral("SN-0001"));
    QTest::keyClick(serial, Qt::Key_Return);
    QVERIFY(idleAgain(rig));
    TestVerdictScreen* screen = rig.page().verdictScreen();
    QVERIFY(screen);
    QTRY_VERIFY(screen->isVisible());
    QCOMPARE(screen->LabelTestVerdictScreenWord->text(), word);
    QCOMPARE(screen->LabelTestVerdictScreenSteps->text(), steps);
    QVERIFY(screen->accessibleName().contains(word));
    QCOMPARE(screen->geometry(), rig.form->rect());
    QTRY_COMPARE(rig.form->focusWidget(), screen);

    // The next unit's scan goes to the screen: it goes, and that unit's run starts.
    QTest::keyClicks(rig.form->focusWidget(), QStringLiteral("SN-0002"));
    QTest::keyClick(rig.form->focusWidget(), Qt::Key_Return);
    QVERIFY(!screen->isVisible());
    QVERIFY(rig.page().sequencer().isRunning());
    QCOMPARE(rig.page().runIdentity().SerialNo, QStringLiteral("SN-0002"));
    QVERIFY(idleAgain(rig));
    QTRY_VERIFY(screen->isVisible());
    QCOMPARE(rig.records().size(), 2);

    // Enter alone: the screen goes, the serial field waits empty for the next scan.
    QTRY_COMPARE(rig.form->focusWidget(), screen);
    QTest::keyClick(screen, Qt::Key_Enter);
    QVERIFY(!screen->isVisible());
    QVERIFY(rig.form->activity().IsIdle());
    QCOMPARE(serial->text(), QString());
    QTRY_COMPARE(rig.form->focusWidget(), serial);
    // No verdict box came up.
    QVERIFY(rig.boxes.isEmpty());
}

QTEST_MAIN(TestTestPage)
#include "tst_testpage.moc"
