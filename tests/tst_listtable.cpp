// The LIST table and its editing panel: area modes, edit-file lists, batch editing, cell
// editing, the input limits and the ProgramPara section of the settings file.
#include "gridtesting.h"
#include "list/ListSteps.h"
#include "listrig.h"
#include "settings/SystemPara.h"

#include <QLineEdit>
#include <QtTest>

using namespace qs;

// Each test builds a ListRig, in most cases without a supply, and checks the LIST page's widgets,
// grid and stored settings.
class TestListTable : public QObject {
    Q_OBJECT
private slots:
    void areaModes_data();
    void areaModes();
    void editFileOffersItsSteps();
    void batchSet_data();
    void batchSet();
    void batchClearKeepsStepAndFileColumns();
    void cellEditReformats_data();
    void cellEditReformats();
    void userColumnWidthsSurviveRelayout();
    void timesAndVerdicts();
    void inputLimitsFollowTheSupply();
    void settingsRoundTrip();
    void otherSeparatorIsConverted();
    void noSectionGivesDefaults();
};

// Area mode m splits the 200 rows into 2^m files of 200 / 2^m steps each. The combo's item text
// pads the step count to three places, as in "4 *  50".
void TestListTable::areaModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("lastItem");
    QTest::newRow("1 x 200") << 0 << 1 << 200 << QStringLiteral("1 * 200");
    QTest::newRow("2 x 100") << 1 << 2 << 100 << QStringLiteral("2 * 100");
    QTest::newRow("4 x 50") << 2 << 4 << 50 << QStringLiteral("4 *  50");
    QTest::newRow("8 x 25") << 3 << 8 << 25 << QStringLiteral("8 *  25");
}

void TestListTable::areaModes() {
    QFETCH(int, mode);
    QFETCH(int, files);
    QFETCH(int, steps);
    QFETCH(QString, lastItem);
    ListRig rig(ListRig::NoSupply);
    // A change of mode is what fills the file column (a fresh page leaves it empty).
    rig.set().bsComboBoxProgramListArea->setCurrentIndex((mode + 1) % 4);
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(mode);
    QCOMPARE(rig.set().bsComboBoxProgramListArea->currentText(), lastItem);
    QCOMPARE(ListArea::FileCount(mode), files);
    QCOMPARE(ListArea::StepsPerFile(mode), steps);

    ProgramGrid& grid = rig.grid();
    QCOMPARE(grid.bandLength(), steps);
    for (int row = 1; row <= 200; ++row) {
        // File of a row: with 50 steps, row 51 gives (51 - 1) / 50 + 1 = 2.
        const int file = (row - 1) / steps + 1;
        QCOMPARE(grid.cellText(row, ListColStep), QString::number(row));
        QCOMPARE(grid.cellText(row, ListColFile), QString::number(file));
        // Odd files take BandColor1 and even files BandColor2, so neighbouring files alternate
        // colours.
        QCOMPARE(grid.bandColor(row), file % 2 ? ProgramGrid::BandColor1 : ProgramGrid::BandColor2);
    }
    // The edit-file and run-file combos both list 1..files, with file 1 selected.
    for (QComboBox* box : {rig.set().bsComboBoxProgramFileNum, rig.run().bsComboBoxProgramRunFileNum}) {
        QCOMPARE(box->count(), files);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->itemText(files - 1), QString::number(files));
    }
    // The run step counts are 2..S with S selected.
    QComboBox* counts = rig.run().bsComboBoxProgramRunFileStepCount;
    // Counts start at 2, so S steps give S - 1 items; with 50 steps, 2..50 is 49 items.
    QCOMPARE(counts->count(), steps - 1);
    QCOMPARE(counts->itemText(0), QStringLiteral("2"));
    QCOMPARE(counts->currentText(), QString::number(steps));
    // The edit range starts out covering the whole of file 1.
    QCOMPARE(rig.set().bsComboBoxProgramStepFrom->currentText(), QStringLiteral("1"));
    QCOMPARE(rig.set().bsComboBoxProgramStepTo->currentText(), QString::number(steps));
}

void TestListTable::editFileOffersItsSteps() {
    ListRig rig(ListRig::NoSupply);
    // Mode 3 is 8 x 25; index 2 is file 3, which holds rows (3 - 1) * 25 + 1 = 51 through 75.
    rig.set().bsComboBoxProgramListArea->setCurrentIndex(3);
    rig.set().bsComboBoxProgramFileNum->setCurrentIndex(2);
    QComboBox* from = rig.set().bsComboBoxProgramStepFrom;
    QComboBox* to = rig.set().bsComboBoxProgramStepTo;
    QCOMPARE(from->count(), 25);
    QCOMPARE(from->itemText(0), QStringLiteral("51"));
    QCOMPARE(from->itemText(24), QStringLiteral("75"));
    QCOMPARE(from->currentText(), QStringLiteral("51"));
    QCOMPARE(to->currentText(), QStringLiteral("75"));
    // Choosing the edit file moves the grid's current and top step to the first row of that file.
    QCOMPARE(rig.grid().currentStep(), 51);
    QCOMPARE(rig.grid().topStep(), 51);
    // The run lists are rebuilt only by the area mode, not by the edit file.
    QCOMPARE(rig.run().bsComboBoxProgramRunFileStepCount->currentText(), QStringLiteral("25"));
}

void TestListTable::batchSet_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("setV");
    QTest::addColumn<bool>("setC");
    QTest::addColumn<bool>("setT");
    // Expected texts of columns 2, 3, 4 for rows 9..21.
    QTest::addColumn<QStringList>("volts");
    QTest::addColumn<QStringList>("amps");
    QTest::addColumn<QStringList>("times");

    // Builds count numbers first, first + step, ... in fixed decimals; for example numbers(0, 1,
    // 3, 4) gives 0.0000, 1.0000, 2.0000.
    auto numbers = [](double first, double step, int count, int decimals) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QString::number(first + i * step, 'f', decimals);
        return texts;
    };
    // The values prefilled by batchSet; row 9 and row 21 keep them, which shows that the range
    // stops at its ends.
    const QString old = QStringLiteral("9.9999");
    const QString oldT = QStringLiteral("9.999");
    // Rows 10..20 with voltage 0 -> 10 V, current 1 -> 2 A, time 0.25 s; rows 9 and 21 untouched.
    QTest::newRow("10 to 20") << 10 << 20 << true << true << true
                              << (QStringList{old} + numbers(0, 1, 11, 4) + QStringList{old})
                              << (QStringList{old} + numbers(1, 0.1, 11, 4) + QStringList{old})
                              << (QStringList{oldT} + numbers(0.25, 0, 11, 3) + QStringList{oldT});
    // With from greater than to, the ramp runs from the to row back to the from row: row 20 gets 0
    // V and row 10 gets 10 V. The constant time needs no reversing.
    QStringList reversed = numbers(0, 1, 11, 4);
    std::reverse(reversed.begin(), reversed.end());
    QStringList reversedC = numbers(1, 0.1, 11, 4);
    std::reverse(reversedC.begin(), reversedC.end());
    QTest::newRow("20 to 10") << 20 << 10 << true << true << true
                              << (QStringList{old} + reversed + QStringList{old})
                              << (QStringList{old} + reversedC + QStringList{old})
                              << (QStringList{oldT} + numbers(0.25, 0, 11, 3) + QStringList{oldT});
    // A one-row range takes only the from values; index 15 - 9 = 6 is row 15 among rows 9..21.
    QStringList single = QStringList(13, old);
    single[15 - 9] = QStringLiteral("0.0000");
    QStringList singleC = QStringList(13, old);
    singleC[15 - 9] = QStringLiteral("1.0000");
    QStringList singleT = QStringList(13, oldT);
    singleT[15 - 9] = QStringLiteral("0.250");
    QTest::newRow("from = to") << 15 << 15 << true << true << true << single << singleC << singleT;
    // With voltage and current unticked, only the time column changes.
    QTest::newRow("time only") << 10 << 20 << false << false << true << QStringList(13, old)
                               << QStringList(13, old)
                               << (QStringList{oldT} + numbers(0.25, 0, 11, 3) + QStringList{oldT});
}

void TestListTable::batchSet() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, setV);
    QFETCH(bool, setC);
    QFETCH(bool, setT);
    QFETCH(QStringList, volts);
    QFETCH(QStringList, amps);
    QFETCH(QStringList, times);
    ListRig rig(ListRig::NoSupply);
    // Every row gets a recognisable value first, so a cell the batch leaves alone can be told from
    // one it wrote.
    for (int row = 1; row <= 200; ++row) {
        rig.grid().setCellText(row, ListColVolt, QStringLiteral("9.9999"));
        rig.grid().setCellText(row, ListColCurr, QStringLiteral("9.9999"));
        rig.grid().setCellText(row, ListColDelay, QStringLiteral("9.999"));
    }
    rig.set().CheckRadioBoxProgramSetV->setChecked(setV);
    rig.set().CheckRadioBoxProgramSetC->setChecked(setC);
    rig.set().CheckRadioBoxProgramDelay->setChecked(setT);
    // Ticking voltage is what enables its from input.
    QCOMPARE(rig.set().iAnalogProgramSetVFrom->isEnabled(), setV);
    rig.batchSet(0, from, to, 0, 10, 1, 2, 0.25);
    for (int row = 9; row <= 21; ++row) {
        QCOMPARE(rig.grid().cellText(row, ListColVolt), volts.at(row - 9));
        QCOMPARE(rig.grid().cellText(row, ListColCurr), amps.at(row - 9));
        QCOMPARE(rig.grid().cellText(row, ListColDelay), times.at(row - 9));
    }
    // After the batch, the grid is scrolled so the from row is at the top.
    QCOMPARE(rig.grid().topStep(), from);
}

void TestListTable::batchClearKeepsStepAndFileColumns() {
    ListRig rig(ListRig::NoSupply);
    rig.grid().setCellText(13, ListColFile, QStringLiteral("1"));
    // Fills rows 10..20, so the clear below has values to remove on both sides of its range.
    rig.batchSet(0, 10, 20, 1, 2, 0.5, 0.5, 1);
    // In mode 0 the step lists hold 1..200, so index n - 1 is step n. From 14 to 12 is a reversed
    // range, yet it still clears rows 12, 13 and 14.
    rig.set().bsComboBoxProgramStepFrom->setCurrentIndex(14 - 1);
    rig.set().bsComboBoxProgramStepTo->setCurrentIndex(12 - 1);
    rig.set().ButtonProgramBatchClear->click();
    for (int row = 10; row <= 20; ++row) {
        const bool cleared = row >= 12 && row <= 14;
        for (int column : {ListColVolt, ListColCurr, ListColDelay})
            QCOMPARE(rig.grid().cellText(row, column).isEmpty(), cleared);
        // Clearing leaves the step column, and row 13's file text, as they were.
        QCOMPARE(rig.grid().cellText(row, ListColStep), QString::number(row));
    }
    QCOMPARE(rig.grid().cellText(13, ListColFile), QStringLiteral("1"));
}

// Voltage and current are shown with four decimals and time with three. A non-number becomes zero,
// and a trailing unit is dropped.
void TestListTable::cellEditReformats_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole volts") << int(ListColVolt) << "12"
                                 << "12.0000";
    QTest::newRow("not a number") << int(ListColVolt) << "abc"
                                  << "0.0000";
    QTest::newRow("unit dropped") << int(ListColCurr) << "0.5 A"
                                  << "0.5000";
    QTest::newRow("time") << int(ListColDelay) << "3"
                          << "3.000";
    // Only the first eight typed characters are kept, so 1234567890 becomes 12345678.
    QTest::newRow("eight characters") << int(ListColDelay) << "1234567890"
                                      << "12345678.000";
}

void TestListTable::cellEditReformats() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ListRig rig(ListRig::NoSupply);
    ProgramGrid& grid = rig.grid();
    // typeIntoCell and item use widget rows, which sit one above the step number cellText takes:
    // widget row 4 holds step 5.
    QCOMPARE(typeIntoCell(grid, 4, column, typed), 8);
    // The editor commits on the next pass of the event loop.
    QTRY_COMPARE(grid.cellText(5, column), shown);
    // Fixed columns take no edits.
    QVERIFY(!(grid.item(4, ListColFile)->flags() & Qt::ItemIsEditable));
}

void TestListTable::userColumnWidthsSurviveRelayout() {
    ListRig rig(ListRig::NoSupply);
    ProgramGrid& grid = rig.grid();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QVERIFY(grid.isVisible());
    // The step and file columns form the frozen part at the left.
    QCOMPARE(grid.fixedColumnCount(), 2);
    // The user widens the voltage column by dragging its header edge.
    const int before = grid.columnWidth(ListColVolt);
    dragHeaderEdge(grid.horizontalHeader(), ListColVolt, 30);
    QCOMPARE(grid.columnWidth(ListColVolt), before + 30);
    const QVector<int> widths = columnWidths(grid);

    // A new window size lays the page out again (geometry and fonts); then the language changes.
    const int gridWidth = grid.width();
    // The resize and then the language change each lay the page out again; the widths the user set
    // must survive both.
    rig.form->resize(rig.form->size() + QSize(200, 120));
    QCoreApplication::processEvents();
    QVERIFY(grid.width() > gridWidth);
    rig.form->ChangeLanguage(rig.form->uiLanguage() == ChineseLanguage ? EnglishLanguage : ChineseLanguage);
    QCoreApplication::processEvents();
    for (int column = 0; column < ListColumnCount; ++column)
        QCOMPARE(grid.columnWidth(column), widths.at(column));
    // The frozen part is exactly as wide as its two columns, so it stays aligned with the rest of
    // the grid.
    QCOMPARE(grid.fixedPart()->width(), widths.at(ListColStep) + widths.at(ListColFile));
}

void TestListTable::timesAndVerdicts() {
    // Download widths are in milliseconds, never below 1: zero and negative seconds both give 1.
    QCOMPARE(DownloadWidthMs(0.0), 1);
    QCOMPARE(DownloadWidthMs(2.5), 2500);
    QCOMPARE(DownloadWidthMs(1.001), 1001);
    QCOMPARE(DownloadWidthMs(-3), 1);
    // Run holds never go below 50 ms, and a huge time is held at INT_MAX instead of overflowing.
    QCOMPARE(RunHoldMs(0.0), 50);
    QCOMPARE(RunHoldMs(0.049), 50);
    QCOMPARE(RunHoldMs(0.051), 51);
    QCOMPARE(RunHoldMs(1e12), INT_MAX);
    // The first argument is the supply's answer and the second the count asked for: equal means
    // Done, another positive value means SettingError, and zero or below means no answer.
    QCOMPARE(JudgeAreaSetting(4, 4), AreaSetResult::Done);
    QCOMPARE(JudgeAreaSetting(8, 4), AreaSetResult::SettingError);
    QCOMPARE(JudgeAreaSetting(0, 4), AreaSetResult::NoAnswer);
    QCOMPARE(JudgeAreaSetting(-1, 4), AreaSetResult::NoAnswer);
    QCOMPARE(RunModeWord(0), QStringLiteral("STEP"));
    QCOMPARE(RunModeWord(2), QStringLiteral("CONT"));
    QCOMPARE(RunModeWord(3), QStringLiteral("LOOP"));
    // After the last row of the range, single step wraps back to its first row.
    QCOMPARE(NextSingleStepRow(7, 1, 10), 8);
    QCOMPARE(NextSingleStepRow(10, 1, 10), 1);
}

void TestListTable::inputLimitsFollowTheSupply() {
    // The simulator is started with an 18 V and 3 A limit.
    ListRig rig(
        ListRig::Simulated, EnglishLanguage,
        {QStringLiteral("--vmax"), QStringLiteral("18"), QStringLiteral("--imax"), QStringLiteral("3")});
    // 25 V is set before the limits arrive, so the test can see the later limit pull the value
    // down.
    rig.set().iAnalogProgramSetVTo->setValue(25);
    QVERIFY(rig.waitWorking());
    // The limit replies of the start-up reach the LIST inputs.
    QTRY_COMPARE(rig.set().iAnalogProgramSetVFrom->maximum(), 18.0);
    QCOMPARE(rig.set().iAnalogProgramSetVTo->maximum(), 18.0);
    QCOMPARE(rig.set().iAnalogProgramSetVTo->value(), 18.0);
    QCOMPARE(rig.set().iAnalogProgramSetCFrom->maximum(), 3.0);
    QCOMPARE(rig.set().iAnalogProgramSetCTo->maximum(), 3.0);
    // The delay range of 0.001 to 86400 s does not depend on the supply.
    QCOMPARE(rig.set().iAnalogProgramDelay->maximum(), 86400.0);
    QCOMPARE(rig.set().iAnalogProgramDelay->minimum(), 0.001);

    // New maxima in the settings take effect only when SetListTestVoltageCurrentMAXPara runs; the
    // 18 V value is then cut to 12 V.
    rig.form->settings().Para.CV_MAX = 12;
    rig.form->settings().Para.CC_MAX = 1.5;
    rig.page().SetListTestVoltageCurrentMAXPara();
    QCOMPARE(rig.set().iAnalogProgramSetVTo->value(), 12.0);
    QCOMPARE(rig.set().iAnalogProgramSetCTo->maximum(), 1.5);
}

void TestListTable::settingsRoundTrip() {
    ListRig rig(ListRig::NoSupply);
    ListSetPanel& s = rig.set();
    // Mode 2 is 4 x 50, so file 2 holds rows 51..100. The step indices 3 and 40 below are
    // therefore steps 54 and 91.
    s.bsComboBoxProgramListArea->setCurrentIndex(2);
    rig.batchSet(1, 60, 55, 1.25, 7.5, 0.1, 0.35, 0.75);
    // A non-number and an empty file cell have to come back exactly as they were written.
    rig.grid().setCellText(100, ListColVolt, QStringLiteral("abc"));
    rig.grid().setCellText(3, ListColFile, QString());
    s.bsComboBoxProgramStepFrom->setCurrentIndex(3);
    s.bsComboBoxProgramStepTo->setCurrentIndex(40);
    s.CheckRadioBoxProgramSetV->setChecked(false);
    s.CheckRadioBoxProgramDelay->setChecked(false);
    s.iAnalogProgramDelay->setValue(86400);
    rig.chooseRun(2, 17, 3);

    // Closing writes the page; a new window reads it back.
    const auto allCells = [&rig] {
        QStringList texts;
        for (int row = 1; row <= 200; ++row)
            for (int column = 0; column < ListColumnCount; ++column)
                texts << rig.grid().cellText(row, column);
        return texts;
    };
    const QStringList cells = allCells();
    // Closes the window, which writes the page, and opens a new one, which reads it.
    rig.open();
    ListSetPanel& t = rig.set();
    const QStringList read = allCells();
    QCOMPARE(read, cells);
    QCOMPARE(t.bsComboBoxProgramListArea->currentIndex(), 2);
    QCOMPARE(t.bsComboBoxProgramFileNum->currentIndex(), 1);
    QCOMPARE(t.bsComboBoxProgramStepFrom->currentText(), QStringLiteral("54"));
    QCOMPARE(t.bsComboBoxProgramStepTo->currentText(), QStringLiteral("91"));
    QVERIFY(!t.CheckRadioBoxProgramSetV->isChecked());
    // The restored unticked voltage also disables its inputs, just as a click would.
    QVERIFY(!t.iAnalogProgramSetVFrom->isEnabled());
    QVERIFY(t.CheckRadioBoxProgramSetC->isChecked());
    QVERIFY(!t.CheckRadioBoxProgramDelay->isChecked());
    QCOMPARE(t.iAnalogProgramSetVFrom->value(), 1.25);
    QCOMPARE(t.iAnalogProgramSetVTo->value(), 7.5);
    QCOMPARE(t.iAnalogProgramSetCFrom->value(), 0.1);
    QCOMPARE(t.iAnalogProgramSetCTo->value(), 0.35);
    QCOMPARE(t.iAnalogProgramDelay->value(), 86400.0);
    QVERIFY(rig.run().RadioButtonProgramRunOption3->isChecked());
    QCOMPARE(rig.run().bsComboBoxProgramRunFileNum->currentIndex(), 2);
    QCOMPARE(rig.run().bsComboBoxProgramRunFileStepCount->currentText(), QStringLiteral("17"));

    // The keys as stored: general numbers, 0/1 ticks, cell texts unchanged, grid keys last.
    const QString section = QStringLiteral("ProgramPara");
    QCOMPARE(rig.stored(section, QStringLiteral("SetCTo")), QStringLiteral("0.35"));
    QCOMPARE(rig.stored(section, QStringLiteral("CheckSetV")), QStringLiteral("0"));
    QCOMPARE(rig.stored(section, QStringLiteral("RunListModeIndex")), QStringLiteral("2"));
    QCOMPARE(rig.stored(section, QStringLiteral("GrdV100")), QStringLiteral("abc"));
    // W holds row 57's delay in the time column's three-decimal text.
    QCOMPARE(rig.stored(section, QStringLiteral("GrdW57")), QStringLiteral("0.750"));
    const QString text = QString::fromUtf8(fileBytes(rig.config));
    // The general keys are written before the grid keys, and within a row the C key comes before
    // the W key.
    QVERIFY(text.indexOf(QLatin1String("RunFileStepCountIndex=")) <
            text.indexOf(QLatin1String("GrdFileNumStr1=")));
    QVERIFY(text.indexOf(QLatin1String("GrdC200=")) < text.indexOf(QLatin1String("GrdW200=")));
}

void TestListTable::otherSeparatorIsConverted() {
    ListRig rig(ListRig::NoSupply);
    // This window runs under a decimal comma.
    rig.form->settings().Separators.SystemDecimalSeparator = QStringLiteral(",");
    rig.batchSet(0, 1, 3, 1.5, 2.5, 0.25, 0.25, 0.5);
    rig.set().iAnalogProgramSetVFrom->setValue(2.75);
    // Row 2 is the middle of the 1.5 to 2.5 ramp, written with the comma.
    QCOMPARE(rig.grid().cellText(2, ListColVolt), QStringLiteral("2,0000"));
    rig.open();
    // The stored numbers keep the comma they were written with.
    QCOMPARE(rig.stored(QStringLiteral("ProgramPara"), QStringLiteral("SetVFrom")), QStringLiteral("2,75"));
    // Read under a decimal point.
    QCOMPARE(rig.form->settings().Separators.SystemDecimalSeparator, QStringLiteral("."));
    // Cell texts written with a comma are read back with the current separator.
    QCOMPARE(rig.grid().cellText(1, ListColVolt), QStringLiteral("1.5000"));
    QCOMPARE(rig.grid().cellText(2, ListColVolt), QStringLiteral("2.0000"));
    QCOMPARE(rig.grid().cellText(3, ListColDelay), QStringLiteral("0.500"));
    QCOMPARE(rig.set().iAnalogProgramSetVFrom->value(), 2.75);
}

void TestListTable::noSectionGivesDefaults() {
    ListRig rig(ListRig::NoSupply);
    // Something other than the defaults first, so the read has to change it.
    rig.set().CheckRadioBoxProgramSetC->setChecked(false);
    rig.run().setRunOption(2);
    // The rig's settings file has no ProgramPara section here, so every value comes from the
    // defaults.
    rig.page().ReadProgramPara();
    ListSetPanel& s = rig.set();
    QCOMPARE(s.bsComboBoxProgramListArea->currentIndex(), 0);
    QCOMPARE(s.bsComboBoxProgramFileNum->currentIndex(), 0);
    for (QCheckBox* box :
         {s.CheckRadioBoxProgramSetV, s.CheckRadioBoxProgramSetC, s.CheckRadioBoxProgramDelay})
        QVERIFY(box->isChecked());
    QCOMPARE(s.iAnalogProgramSetVFrom->value(), 5.0);
    QCOMPARE(s.iAnalogProgramSetVTo->value(), 5.0);
    QCOMPARE(s.iAnalogProgramSetCFrom->value(), 1.0);
    QCOMPARE(s.iAnalogProgramSetCTo->value(), 1.0);
    QCOMPARE(s.iAnalogProgramDelay->value(), 1.0);
    QVERIFY(rig.run().RadioButtonProgramRunOption1->isChecked());
    // 199 is beyond the 1 x 200 list (2..200): the count the area mode chose stays.
    QCOMPARE(rig.run().bsComboBoxProgramRunFileStepCount->currentText(), QStringLiteral("200"));
    // The defaults leave only the step numbers; every other cell is empty.
    for (int row = 1; row <= 200; ++row) {
        QCOMPARE(rig.grid().cellText(row, ListColStep), QString::number(row));
        for (int column = ListColFile; column < ListColumnCount; ++column)
            QVERIFY(rig.grid().cellText(row, column).isEmpty());
    }
}

QTEST_MAIN(TestListTable)
#include "tst_listtable.moc"
