// The automatic test table and its set-up panel: step total, row operations, cell editing, the
// measured-item drop-down, batch editing, input limits, the TestPara section and scheme files.
#include "gridtesting.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "testrig.h"
#include "testwidgets.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace qs;

// Qt Test suite for the test table: QTEST_MAIN runs each private slot as a test, and each slot
// ending in _data supplies named rows that the slot of the same name runs once per row, reading
// the columns with QFETCH.
class TestTestTable : public QObject {
    Q_OBJECT
private slots:
    void stepTotalResizesTheTable();
    void rowOperations_data();
    void rowOperations();
    void cellEditReformats_data();
    void cellEditReformats();
    void measuredItemDropDown();
    void batchSet_data();
    void batchSet();
    void batchClearAndClearResults();
    void windowInputsFollowTheMeasuredItem();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void schemeRoundTrip();
    void legacySchemeKeepsItsChinese();
    void databaseNameIsTrimmed();
    void tableDigest_data();
    void tableDigest();
};

namespace {
// Column `column` of every step.
QStringList columnTexts(TestGrid& grid, int column) {
    // Steps are numbered from 1 in cellText and stepCount, while the model indexes used further
    // down count from 0, so model row 1 is step 2.
    QStringList texts;
    for (int row = 1; row <= grid.stepCount(); ++row)
        texts << grid.cellText(row, column);
    return texts;
}
} // namespace

// Steps 4 and 5 are filled, the table is cut to 3 and grown back to 5: the cut steps come back
// empty while step 2 keeps its "x2", and the step column is renumbered 1 to 5.
void TestTestTable::stepTotalResizesTheTable() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    TestGrid& grid = rig.grid();
    // A fresh table starts with a single step.
    QCOMPARE(grid.stepCount(), 1);
    rig.setStepTotal(5);
    // Fills every column from TestColVolt to the last; the step column, which lies before
    // TestColVolt, keeps its number.
    for (int row : {2, 4, 5})
        for (int column = TestColVolt; column < TestColumnCount; ++column)
            grid.setCellText(row, column, QStringLiteral("x%1").arg(row));
    rig.setStepTotal(3);
    QCOMPARE(grid.stepCount(), 3);
    rig.setStepTotal(5);
    QCOMPARE(columnTexts(grid, TestColStep), (QStringList{"1", "2", "3", "4", "5"}));
    for (int column = TestColVolt; column < TestColumnCount; ++column) {
        QCOMPARE(grid.cellText(2, column), QStringLiteral("x2"));
        QCOMPARE(grid.cellText(4, column), QString());
        QCOMPARE(grid.cellText(5, column), QString());
    }
    // The batch range offers the steps there are, all of them selected.
    TestSetPanel& s = rig.set();
    // Both range combos list one entry per step: From sits on the first and To on the last.
    QCOMPARE(s.bsComboBoxTestStepFrom->count(), 5);
    QCOMPARE(s.bsComboBoxTestStepFrom->currentText(), QStringLiteral("1"));
    QCOMPARE(s.bsComboBoxTestStepTo->currentText(), QStringLiteral("5"));
}

// Each row gives the step total, the current step, the popup action and the TestColVolt text of
// every step afterwards; "rN" marks where the original step N ended up.
void TestTestTable::rowOperations_data() {
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after"); // column 1 of every step afterwards
    // Insert puts the empty step at the current position and pushes the current one down: 4 steps
    // with current 2 give r1, "", r2, r3, r4.
    QTest::newRow("insert on step 2 of 4") << 4 << 2 << "insert" << QStringList{"r1", "", "r2", "r3", "r4"};
    QTest::newRow("insert on the last") << 3 << 3 << "insert" << QStringList{"r1", "r2", "", "r3"};
    // Add appends at the end whatever step is current.
    QTest::newRow("add") << 3 << 1 << "add" << QStringList{"r1", "r2", "r3", ""};
    QTest::newRow("delete step 2 of 4") << 4 << 2 << "delete" << QStringList{"r1", "r3", "r4"};
    QTest::newRow("delete the last") << 3 << 3 << "delete" << QStringList{"r1", "r2"};
    // Deleting the only step leaves one empty step, never an empty table.
    QTest::newRow("delete with one step") << 1 << 1 << "delete" << QStringList{""};
}

void TestTestTable::rowOperations() {
    QFETCH(int, steps);
    QFETCH(int, current);
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    TestGrid& grid = rig.grid();
    rig.setStepTotal(steps);
    // Each step gets "rN" as its voltage and "Pass" as its result, so the checks below can tell
    // whether a moved step kept its cells.
    for (int row = 1; row <= steps; ++row) {
        grid.setCellText(row, TestColVolt, QStringLiteral("r%1").arg(row));
        grid.setCellText(row, TestColPass, QStringLiteral("Pass"));
    }
    grid.setCurrentStep(current);
    TestSetPanel& s = rig.set();
    // Any action other than "insert" or "add" picks Delete.
    QAction* item = action == QLatin1String("insert") ? s.PopupMenuAdvStringGridTestInsert
                    : action == QLatin1String("add")  ? s.PopupMenuAdvStringGridTestAdd
                                                      : s.PopupMenuAdvStringGridTestDelete;
    item->trigger();
    QCOMPARE(columnTexts(grid, TestColVolt), after);
    // The step-total combo and the To combo both follow the new count.
    QCOMPARE(s.bsComboBoxTestStepTotal->currentText(), QString::number(after.size()));
    QCOMPARE(s.bsComboBoxTestStepTo->count(), after.size());
    QStringList numbers;
    for (int n = 1; n <= after.size(); ++n)
        numbers << QString::number(n);
    // Steps are renumbered 1..n after every operation.
    QCOMPARE(columnTexts(grid, TestColStep), numbers);
    // A step moves with all its cells; a new or emptied step has none.
    for (int row = 1; row <= after.size(); ++row)
        QCOMPARE(grid.cellText(row, TestColPass),
                 after[row - 1].isEmpty() ? QString() : QStringLiteral("Pass"));
}

// Voltage, current, max and min are shown with four decimals and the delay with three; a trailing
// unit is dropped and text that is not a number becomes zero.
void TestTestTable::cellEditReformats_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("volts") << int(TestColVolt) << "12"
                           << "12.0000";
    QTest::newRow("amperes, unit dropped") << int(TestColCurr) << "0.5 A"
                                           << "0.5000";
    QTest::newRow("max, not a number") << int(TestColMax) << "abc"
                                       << "0.0000";
    QTest::newRow("min, negative") << int(TestColMin) << "-1.25"
                                   << "-1.2500";
    QTest::newRow("delay") << int(TestColDelay) << "3"
                           << "3.000";
}

void TestTestTable::cellEditReformats() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    TestGrid& grid = rig.grid();
    rig.setStepTotal(3);
    // typeIntoCell works on model row 1, which cellText numbers as step 2; its result must equal
    // 8.
    QCOMPARE(typeIntoCell(grid, 1, column, typed), 8);
    // QTRY_COMPARE retries for a while, so the reformatted text may arrive after typeIntoCell
    // returns.
    QTRY_COMPARE(grid.cellText(2, column), shown);
    // The measured item has its drop-down, the results are the sequencer's.
    for (int locked : {int(TestColStep), int(TestColItem), int(TestColActual), int(TestColPass)})
        QVERIFY(!(grid.item(1, locked)->flags() & Qt::ItemIsEditable));
}

void TestTestTable::measuredItemDropDown() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    TestGrid& grid = rig.grid();
    QComboBox* choice = rig.set().bsComboBoxTestGrdEditStepType;
    // The drop-down stays hidden until an item cell asks for it.
    QVERIFY(!choice->isVisible());
    rig.setStepTotal(3);
    // Step 3 is preset to "C" so that a later click shows the drop-down opening on the cell's
    // current value.
    grid.setCellText(3, TestColItem, QStringLiteral("C"));

    // A click on an empty item cell writes "V" there and opens the drop-down at the click.
    const QPoint click = grid.visualRect(grid.model()->index(1, TestColItem)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, click);
    QCOMPARE(grid.cellText(2, TestColItem), QStringLiteral("V"));
    QVERIFY(choice->isVisible());
    QCOMPARE(choice->currentText(), QStringLiteral("V"));
    // The drop-down is placed at the click: the grid's top-left corner plus the click point mapped
    // from the viewport into grid coordinates.
    QCOMPARE(choice->pos(), grid.geometry().topLeft() + grid.viewport()->mapTo(&grid, click));
    // Choosing "C" writes it and closes the drop-down.
    choice->setFocus();
    // Down moves the selection from "V" to "C", which is written at once and hides the drop-down.
    QTest::keyClick(choice, Qt::Key_Down);
    QCOMPARE(grid.cellText(2, TestColItem), QStringLiteral("C"));
    QVERIFY(!choice->isVisible());

    // A cell holding "C" opens with "C"; a click elsewhere closes it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(2, TestColItem)).center());
    QCOMPARE(choice->currentText(), QStringLiteral("C"));
    QVERIFY(choice->isVisible());
    // Clicking step 1's voltage cell closes the drop-down; step 1's item stays empty because only
    // a click on an item cell writes "V".
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(0, TestColVolt)).center());
    QVERIFY(!choice->isVisible());
    QCOMPARE(grid.cellText(1, TestColItem), QString());

    // The keyboard reaches it too.
    grid.setFocus();
    // Model row 0 is step 1; F2 on its item cell opens the drop-down and writes "V" there, just as
    // a click would.
    grid.setCurrentCell(0, TestColItem);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(choice->isVisible());
    QCOMPARE(grid.cellText(1, TestColItem), QStringLiteral("V"));
    choice->hidePopup();
}

// From and To are 1-based step numbers. The max ramps evenly from 10 to 12 in the From-to-To
// direction: over five steps each step adds (12-10)/4 = 0.5, and going downwards step 5 gets 10
// and step 1 gets 12.
void TestTestTable::batchSet_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("onlyItem");
    QTest::addColumn<QStringList>("maxColumn");
    QTest::addColumn<QStringList>("itemColumn");
    // Expected max column when nothing but the item is written.
    const QStringList none{"", "", "", "", ""};
    QTest::newRow("upwards") << 1 << 5 << false
                             << QStringList{"10.0000", "10.5000", "11.0000", "11.5000", "12.0000"}
                             << QStringList{"C", "C", "C", "C", "C"};
    QTest::newRow("downwards") << 5 << 1 << false
                               << QStringList{"12.0000", "11.5000", "11.0000", "10.5000", "10.0000"}
                               << QStringList{"C", "C", "C", "C", "C"};
    // A one-step range gets the From value, not the To value.
    QTest::newRow("one step") << 3 << 3 << false << QStringList{"", "", "10.0000", "", ""}
                              << QStringList{"", "", "C", "", ""};
    QTest::newRow("only the measured item") << 2 << 4 << true << none << QStringList{"", "C", "C", "C", ""};
}

void TestTestTable::batchSet() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, onlyItem);
    QFETCH(QStringList, maxColumn);
    QFETCH(QStringList, itemColumn);
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    // CC_MAX 15 leaves room for a max of 12 on a current item; the windows take their caps from
    // LimitsChanged.
    rig.form->settings().Para.CV_MAX = 31;
    rig.form->settings().Para.CC_MAX = 15;
    rig.page().LimitsChanged(31, 15);
    rig.setStepTotal(5);
    TestSetPanel& s = rig.set();
    // The range combos count from 0, so index from-1 selects step `from`.
    s.bsComboBoxTestStepFrom->setCurrentIndex(from - 1);
    s.bsComboBoxTestStepTo->setCurrentIndex(to - 1);
    // Index 1 is the item that ends up as "C" in the table.
    s.bsComboBoxTestStepType->setCurrentIndex(1);
    s.iAnalogTestMAXFrom->setValue(10);
    s.iAnalogTestMAXTo->setValue(12);
    s.iAnalogTestSetVFrom->setValue(1);
    s.iAnalogTestSetVTo->setValue(3);
    s.iAnalogTestDelay->setValue(0.25);
    if (onlyItem) {
        // Unchecking all five value boxes disables their inputs, so the batch writes only the
        // measured item.
        for (QCheckBox* box : {s.CheckRadioBoxTestSetV, s.CheckRadioBoxTestSetC, s.CheckRadioBoxTestMAX,
                               s.CheckRadioBoxTestMIN, s.CheckRadioBoxTestDelay}) {
            box->setChecked(false);
        }
        QVERIFY(!s.iAnalogTestMAXFrom->isEnabled());
        QVERIFY(!s.iAnalogTestDelay->isEnabled());
    }
    s.ButtonTestBatchSet->click();
    TestGrid& grid = rig.grid();
    QCOMPARE(columnTexts(grid, TestColMax), maxColumn);
    QCOMPARE(columnTexts(grid, TestColItem), itemColumn);
    for (int row = 1; row <= 5; ++row) {
        // A step got values only if the range covered it and the batch was not item-only; its min
        // is 0.0000 because the min inputs were never set. Results are never written.
        const bool written = !onlyItem && !maxColumn[row - 1].isEmpty();
        QCOMPARE(grid.cellText(row, TestColDelay), written ? QStringLiteral("0.250") : QString());
        QCOMPARE(grid.cellText(row, TestColMin), written ? QStringLiteral("0.0000") : QString());
        QCOMPARE(grid.cellText(row, TestColActual), QString());
    }
    // The voltage ramp starts at its From value of 1 on step `from`.
    if (!onlyItem)
        QCOMPARE(grid.cellText(from, TestColVolt), QStringLiteral("1.0000"));
}

// Every cell of four steps is set to "1".
void TestTestTable::batchClearAndClearResults() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    TestGrid& grid = rig.grid();
    rig.setStepTotal(4);
    for (int row = 1; row <= 4; ++row)
        for (int column = TestColVolt; column < TestColumnCount; ++column)
            grid.setCellText(row, column, QStringLiteral("1"));
    TestSetPanel& s = rig.set();
    // From is step 3 and To is step 2: the reversed range still clears steps 2 and 3, pass column
    // included.
    s.bsComboBoxTestStepFrom->setCurrentIndex(2);
    s.bsComboBoxTestStepTo->setCurrentIndex(1);
    s.ButtonTestBatchClear->click();
    QCOMPARE(columnTexts(grid, TestColMin), (QStringList{"1", "", "", "1"}));
    QCOMPARE(columnTexts(grid, TestColPass), (QStringList{"1", "", "", "1"}));
    // Clearing results empties the actual and pass cells of every step and leaves the settings
    // columns as they were.
    rig.run().ButtonTestClearRealValue->click();
    QCOMPARE(columnTexts(grid, TestColActual), (QStringList{"", "", "", ""}));
    QCOMPARE(columnTexts(grid, TestColPass), (QStringList{"", "", "", ""}));
    QCOMPARE(columnTexts(grid, TestColMax), (QStringList{"1", "", "", "1"}));
}

// With CV_MAX 60 and CC_MAX 30, a voltage item caps the windows at 60, so 50 stays, while the
// set-current input is capped at 30 and 50 becomes 30.
void TestTestTable::windowInputsFollowTheMeasuredItem() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    rig.form->settings().Para.CV_MAX = 60;
    rig.form->settings().Para.CC_MAX = 30;
    rig.page().LimitsChanged(60, 30);
    TestSetPanel& s = rig.set();
    s.iAnalogTestMAXFrom->setValue(50);
    s.iAnalogTestMINTo->setValue(45);
    s.iAnalogTestSetCFrom->setValue(50);
    QCOMPARE(s.iAnalogTestMAXFrom->value(), 50.0);
    QCOMPARE(s.iAnalogTestSetCFrom->value(), 30.0);
    // Switching to the current item (index 1) clamps the max and min windows to 30 and shows "A".
    s.bsComboBoxTestStepType->setCurrentIndex(1);
    QCOMPARE(s.iAnalogTestMAXFrom->value(), 30.0);
    QCOMPARE(s.iAnalogTestMINTo->value(), 30.0);
    QCOMPARE(s.iAnalogTestMAXFrom->unit(), QStringLiteral("A"));
    // Back on voltage, the cap is 60 again and the unit is "V".
    s.bsComboBoxTestStepType->setCurrentIndex(0);
    QCOMPARE(s.iAnalogTestMAXFrom->maximum(), 60.0);
    QCOMPARE(s.iAnalogTestMINFrom->unit(), QStringLiteral("V"));
}

void TestTestTable::settingsRoundTrip_data() {
    QTest::addColumn<QString>("separator");
    QTest::newRow("decimal point") << ".";
    QTest::newRow("decimal comma") << ",";
}

void TestTestTable::settingsRoundTrip() {
    QFETCH(QString, separator);
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    rig.form->settings().Para.CV_MAX = 31;
    rig.form->settings().Para.CC_MAX = 5;
    rig.page().LimitsChanged(31, 5);
    // This window runs under `separator`; the next reads under the test's decimal point.
    rig.form->settings().Separators.SystemDecimalSeparator = separator;
    TestSetPanel& s = rig.set();
    rig.setStepTotal(4);
    // From is step 2 and To is step 3.
    s.bsComboBoxTestStepFrom->setCurrentIndex(1);
    s.bsComboBoxTestStepTo->setCurrentIndex(2);
    s.iAnalogTestSetVFrom->setValue(1.25);
    s.iAnalogTestMAXTo->setValue(20.5);
    s.iAnalogTestDelay->setValue(0.125);
    // Step 2 gets the From max and step 3 the To max of 20.5.
    s.ButtonTestBatchSet->click();
    // The box is unchecked after the batch; its state is stored and must come back unchecked.
    s.CheckRadioBoxTestSetC->setChecked(false);
    // An item V with a maximum above CC_MAX: reading must not cut it to the current's limit.
    s.bsComboBoxTestStepType->setCurrentIndex(0);
    // Step 4 gets a lower-case "c" and a result of 9.9; the result must not survive the round
    // trip.
    rig.grid().setCellText(4, TestColItem, QStringLiteral("c"));
    rig.grid().setCellText(4, TestColActual, QStringLiteral("9.9"));
    // The surrounding spaces must not reach the file.
    rig.run().EditTestDBName->setText(QStringLiteral("  line 3 "));
    // Numbers as this window writes them.
    auto local = [&separator](QString text) { return text.replace(QLatin1Char('.'), separator); };
    QCOMPARE(rig.grid().cellText(2, TestColMax), local(QStringLiteral("1.0000")));

    // reopen gives a fresh window on the same file, so its limits must be set again before
    // reading.
    rig.reopen();
    rig.form->settings().Para.CV_MAX = 31;
    rig.form->settings().Para.CC_MAX = 5;
    rig.page().LimitsChanged(31, 5);
    // Read while the page measures the current: the stored item comes first and sets the limit.
    rig.set().bsComboBoxTestStepType->setCurrentIndex(1);
    rig.page().ReadTestPara();
    const QString section = QStringLiteral("TestPara");
    // Stored values keep the separator of the window that wrote them.
    QCOMPARE(rig.stored(section, QStringLiteral("SetVFrom")), local(QStringLiteral("1.25")));
    QCOMPARE(rig.stored(section, QStringLiteral("TestDBName")), QStringLiteral("line 3"));
    // Grid keys read as Grd<column>_<step>: Grd5_3 is step 3's max.
    QCOMPARE(rig.stored(section, QStringLiteral("Grd5_3")), local(QStringLiteral("20.5000")));
    // Results are never stored.
    const QString text = QString::fromUtf8(fileBytes(rig.config));
    // Columns 4 (actual) and 8 (pass) have no key in any step.
    QVERIFY(!text.contains(QLatin1String("Grd4_")));
    QVERIFY(!text.contains(QLatin1String("Grd8_")));
    // TestDBName is written before the first grid key.
    QVERIFY(text.indexOf(QLatin1String("TestDBName=")) < text.indexOf(QLatin1String("Grd1_1=")));

    TestSetPanel& t = rig.set();
    TestGrid& grid = rig.grid();
    QCOMPARE(grid.stepCount(), 4);
    QCOMPARE(t.bsComboBoxTestStepFrom->currentText(), QStringLiteral("2"));
    QCOMPARE(t.bsComboBoxTestStepTo->currentText(), QStringLiteral("3"));
    // Read back under the test's decimal point, whichever separator wrote it.
    QCOMPARE(grid.cellText(3, TestColMax), QStringLiteral("20.5000"));
    QCOMPARE(grid.cellText(2, TestColDelay), QStringLiteral("0.125"));
    // The lower-case item is kept as typed.
    QCOMPARE(grid.cellText(4, TestColItem), QStringLiteral("c"));
    QCOMPARE(grid.cellText(4, TestColActual), QString());
    QCOMPARE(t.iAnalogTestSetVFrom->value(), 1.25);
    QCOMPARE(t.iAnalogTestMAXTo->value(), 20.5);
    QCOMPARE(t.iAnalogTestDelay->value(), 0.125);
    QVERIFY(!t.CheckRadioBoxTestSetC->isChecked());
    // An unchecked box also leaves its input disabled after reading.
    QVERIFY(!t.iAnalogTestSetCFrom->isEnabled());
    QCOMPARE(rig.run().EditTestDBName->text(), QStringLiteral("line 3"));
}

void TestTestTable::schemeRoundTrip() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    rig.setStepTotal(3);
    // setRow takes voltage, current, item, max, min and delay; steps 1 and 3 are filled and step 2
    // stays empty.
    rig.setRow(1, {"1.0000", "0.5000", "V", "1.1000", "0.9000", "0.100"});
    rig.setRow(3, {"3.0000", "0.5000", "C", "0.6000", "0.4000", "2.000"});
    rig.run().EditTestDBName->setText(QStringLiteral("batch7"));
    // A name typed without an extension gets ".Gng".
    rig.chosenFile = rig.dir.filePath(QStringLiteral("scheme"));
    rig.run().ButtonTestSaveTestTable->click();
    const QString scheme = rig.dir.filePath(QStringLiteral("scheme.Gng"));
    QVERIFY(QFile::exists(scheme));
    // The save dialog opens in the folder of the configuration file.
    QCOMPARE(rig.dialogs.last(),
             QStringLiteral("save|Save Auto Test Scheme As|%1").arg(QFileInfo(rig.config).absolutePath()));
    const QString text = QString::fromUtf8(fileBytes(scheme));
    // 3 steps × 6 stored columns (1, 2, 3, 5, 6, 7) give 18 keys; the pattern allows a one-digit
    // column and any step number.
    QCOMPARE(
        text.count(QRegularExpression(QStringLiteral("^Grd\\d_\\d+="), QRegularExpression::MultilineOption)),
        18);

    // Opening it on a 10-step table gives the three steps back.
    rig.setStepTotal(10);
    // Step 2 gets data and step 1 gets a "Fail" result before the scheme is opened over them.
    rig.setRow(2, {"9", "9", "C", "9", "9", "9"});
    rig.grid().setCellText(1, TestColPass, QStringLiteral("Fail"));
    rig.run().EditTestDBName->setText(QStringLiteral("other"));
    rig.chosenFile = scheme;
    rig.run().ButtonTestOpenTestTable->click();
    QCOMPARE(rig.dialogs.last().section(QLatin1Char('|'), 0, 1),
             QStringLiteral("open|Open Auto Test Scheme File"));
    TestGrid& grid = rig.grid();
    // The step total comes from the scheme.
    QCOMPARE(grid.stepCount(), 3);
    // Step 1 keeps its "Fail" because a scheme holds no results; every stored column is written
    // back.
    QCOMPARE(grid.rowTexts(1),
             (QStringList{"1", "1.0000", "0.5000", "V", "", "1.1000", "0.9000", "0.100", "Fail"}));
    // Step 2 is emptied, because the scheme stores it empty.
    QCOMPARE(grid.rowTexts(2), (QStringList{"2", "", "", "", "", "", "", "", ""}));
    QCOMPARE(grid.cellText(3, TestColItem), QStringLiteral("C"));
    QCOMPARE(rig.run().EditTestDBName->text(), QStringLiteral("batch7"));

    // A file without the section gives a one-step empty table and the defaults.
    rig.chosenFile = rig.config + QStringLiteral(".none");
    rig.run().ButtonTestOpenTestTable->click();
    QCOMPARE(grid.stepCount(), 1);
    QCOMPARE(grid.cellText(1, TestColVolt), QString());
    // With no section, the name and the set-voltage input fall back to their defaults.
    QCOMPARE(rig.run().EditTestDBName->text(), QStringLiteral("ZeVO"));
    QCOMPARE(rig.set().iAnalogTestSetVFrom->value(), 5.0);

    // A scheme that cannot be written is told, not lost silently.
    rig.chosenFile = rig.dir.filePath(QStringLiteral("no-folder/scheme.Gng"));
    // A plain file named "no-folder" stands where the folder would be, so the scheme's path cannot
    // be written.
    QFile blocker(rig.dir.filePath(QStringLiteral("no-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.run().ButtonTestSaveTestTable->click();
    // rig.boxes holds the texts of the message boxes shown; the last one must report the failure.
    QTRY_COMPARE(rig.boxes.value(rig.boxes.size() - 1), QStringLiteral("File error, save failed!"));
}

// A scheme the older Windows program saved in GBK opens with its Chinese; saved over, it is
// written in UTF-8 and a section of its own keeps its text.
void TestTestTable::legacySchemeKeepsItsChinese() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    // The file name itself is not ASCII.
    const QString scheme = rig.dir.filePath(QString::fromUtf8("出厂检验.Gng"));
    QFile file(scheme);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // CRLF lines, a section of its own before TestPara, and TestStepTotalIndex=1, which gives two
    // steps because the index counts from 0.
    file.write(legacyCodePageBytes(QString::fromUtf8("[说明]\r\n用途=三号线出厂检验\r\n"
                                                     "[TestPara]\r\nTestStepTotalIndex=1\r\n"
                                                     "TestDBName=测试\r\nGrd1_2=7.5000\r\n")));
    file.close();
    rig.chosenFile = scheme;
    rig.run().ButtonTestOpenTestTable->click();
    QCOMPARE(rig.run().EditTestDBName->text(), QString::fromUtf8("测试"));
    QCOMPARE(rig.grid().stepCount(), 2);
    // Grd1_2 is step 2's voltage.
    QCOMPARE(rig.grid().cellText(2, TestColVolt), QStringLiteral("7.5000"));

    // Saves to the same file, because chosenFile still names it.
    rig.run().ButtonTestSaveTestTable->click();
    QVERIFY(isUtf8(fileBytes(scheme)));
    // IniFile reads the rewritten file, and the section of its own is still there.
    const IniFile saved(scheme);
    QCOMPARE(saved.readString(QString::fromUtf8("说明"), QString::fromUtf8("用途"), QString()),
             QString::fromUtf8("三号线出厂检验"));
    QCOMPARE(saved.readString(QStringLiteral("TestPara"), QStringLiteral("TestDBName"), QString()),
             QString::fromUtf8("测试"));
}

void TestTestTable::databaseNameIsTrimmed() {
    TestRig rig(TestRig::NoSupply);
    QS_REQUIRE_NAMED(rig.form.get(), QStringList{"TestPage"});
    QLineEdit* name = rig.run().EditTestDBName;
    // The field starts with the default name.
    QCOMPARE(name->text(), QStringLiteral("ZeVO"));
    // The window must be active so that focus can actually move between the two widgets.
    rig.form->activateWindow();
    // Leaving the field trims what was typed; an empty field goes back to the default name.
    for (const auto& [typed, left] : {std::pair{"  my run  ", "my run"}, std::pair{"", "ZeVO"}}) {
        name->setFocus();
        // Focus changes arrive through the event loop, so these checks retry until they land.
        QTRY_VERIFY(name->hasFocus());
        name->setText(QLatin1String(typed));
        rig.run().ButtonTestStep->setFocus();
        QTRY_COMPARE(name->text(), QLatin1String(left));
    }
}

// The canonical text of TableRows, which every locale must come to.
const QByteArray CanonicalTable = "5.0000,1.0000,V,5.1000,4.9000,0.100\n"
                                  "12.5000,0.2500,C,0.2600,0.2400,1.500";

// The digest covers voltage, current, item, max, min and delay in that order, normalized as in
// CanonicalTable: four decimals (three for the delay), "." as separator and upper-case V. Fields
// are joined by commas and steps by newlines.
void TestTestTable::tableDigest_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QVector<QStringList>>("rows"); // V, C, item, max, min, delay of each step
    QTest::addColumn<bool>("same");                 // digest of CanonicalTable
    const QVector<QStringList> rows{{"5.0000", "1.0000", "V", "5.1000", "4.9000", "0.100"},
                                    {"12.5000", "0.2500", "C", "0.2600", "0.2400", "1.500"}};
    QVector<QStringList> comma = rows;
    for (QStringList& row : comma)
        row.replaceInStrings(QStringLiteral("."), QStringLiteral(","));
    QVector<QStringList> shorter = rows;
    // "5" must normalize to 5.0000 and "v" to "V", so this table gives the same digest.
    shorter[0] = QStringList{"5", "1", "v", "5.1", "4.9", "0.1"};
    QVector<QStringList> limit = rows;
    // Changes step 2's max from 0.2600 to 0.2700.
    limit[1][3] = QStringLiteral("0.2700");
    // Step order is part of the digest.
    QVector<QStringList> swapped{rows[1], rows[0]};
    // Only "C" judges the current; a lower-case "c" judges the voltage, a different test.
    QVector<QStringList> lowerCaseC = rows;
    lowerCaseC[1][2] = QStringLiteral("c");
    QTest::newRow("\".\" locale") << "." << rows << true;
    QTest::newRow("\",\" locale") << "," << comma << true;
    QTest::newRow("fewer decimals, lower-case item") << "." << shorter << true;
    QTest::newRow("a limit changed") << "." << limit << false;
    QTest::newRow("steps in another order") << "." << swapped << false;
    QTest::newRow("judged on the voltage instead") << "." << lowerCaseC << false;
}

void TestTestTable::tableDigest() {
    QFETCH(QString, separator);
    QFETCH(QVector<QStringList>, rows);
    QFETCH(bool, same);
    // The table's rows as the page holds them: step number first, results after the delay.
    QVector<QStringList> table;
    // Each row is built in the page's layout: step number, voltage, current, item, a placeholder
    // actual of 9.9999, max, min, delay, then "Fail". The canonical text has no results, so these
    // must not change the digest.
    for (int i = 0; i < rows.size(); ++i)
        table << (QStringList{QString::number(i + 1)} + rows[i].mid(0, 3) + QStringList{"9.9999"} +
                  rows[i].mid(3) + QStringList{"Fail"});
    // Both members of DecimalSeparators get the same separator.
    const DecimalSeparators separators{separator, separator};
    const QString digest = TestTableDigest(table, separators);
    // The expected digest is the SHA-256 of CanonicalTable in lower-case hex.
    const QString canonical =
        QString::fromLatin1(QCryptographicHash::hash(CanonicalTable, QCryptographicHash::Sha256).toHex());
    QCOMPARE(digest == canonical, same);
    // A 32-byte SHA-256 shows as 64 hex characters.
    QCOMPARE(digest.size(), 64);
}

// QTEST_MAIN creates the application object and runs every private slot in turn.
QTEST_MAIN(TestTestTable)
#include "tst_testtable.moc"
