// The numeric keypad: typing a number, cancel, and confirm through the chosen knob. ctest runs it
// under LC_ALL=de_DE.UTF-8: the separator key follows the system, the commands do not.
#include "panel/KeypadPanel.h"
#include "panel/QuickSetPanel.h"
#include "panelkeysrig.h"
#include "settings/SystemPara.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qs;

// One rig and keypad are shared by every test function: initTestCase builds them once, init puts
// the limits, the chosen knob and the entry back before each test or data row, and cleanupTestCase
// tears them down.
class TestKeypad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void typing_data();
    void typing();
    void confirmHandsTheValueToTheKnob_data();
    void confirmHandsTheValueToTheKnob();
    void confirmAppliesWhateverTheDisplayShows();
    void limitedConfirmIsTold();
    void separatorKeyFollowsTheSystem_data();
    void separatorKeyFollowsTheSystem();

private:
    // Presses the keys of `keys`, blank-separated: digits, "." or "," (the separator key, which
    // must show that separator), "esc", and "vN" for the user turning the voltage knob to N
    // between key presses.
    void press(const QString& keys);
    SevenSegmentDisplay* display() { return m_keypad->display(); }

    // Owns the whole panel under test; m_keypad points into its form, so it is only usable between
    // initTestCase and cleanupTestCase.
    std::unique_ptr<PanelKeysRig> m_rig;
    KeypadPanel* m_keypad = nullptr;
};

// Order matters here. The separator key is first checked against the system separator. Only then
// is the setting overridden and the key relabelled, because press() compares each key's label with
// the typed key.
void TestKeypad::initTestCase() {
    m_rig = std::make_unique<PanelKeysRig>();
    QS_FIND_ANY(KeypadPanel, keypad, m_rig->form);
    m_keypad = keypad;
    QCOMPARE(m_keypad->button(KeypadPanel::SeparatorKey)->text(),
             m_rig->form->settings().Separators.SystemDecimalSeparator);
    // The tables are written with ".", whatever the machine's locale.
    m_rig->form->settings().Separators.SystemDecimalSeparator = QStringLiteral(".");
    // Without relabelling, the key would still show the system separator and every "." in the
    // tables would fail the label check in press().
    m_keypad->ShowDecimalSeparator();
    // Every later test assumes the rig came up; if it did not, the whole case stops here.
    QVERIFY(m_rig->waitWorking());
}

// Later tests lower the limits (limitedConfirmIsTold sets 31 V), so both maxima are restored and
// pushed to the knobs again before each row. The rows of confirmHandsTheValueToTheKnob clamp at
// these 120 V and 30 A.
void TestKeypad::init() {
    SystemParaRecord& para = m_rig->form->settings().Para;
    para.CV_MAX = 120;
    para.CC_MAX = 30;
    m_rig->form->quickSet().SetKnobVoltagePara();
    m_rig->form->quickSet().SetKnobCurrentPara();
    // Rows that want the current knob click its radio themselves; everything else types into the
    // voltage target.
    m_keypad->voltageRadio()->setChecked(true);
    // Cancel empties the entry left by the previous row, so each row starts with KeypadText empty.
    QTest::mouseClick(m_keypad->button(KeypadPanel::CancelKey), Qt::LeftButton);
    // Commands sent during set-up are dropped, so waitForLine and the count of a line see only the
    // row's own traffic.
    m_rig->sim.clearReceived();
}

// Any entries left in boxes fail the case, and all of them are printed, one per line.
void TestKeypad::cleanupTestCase() {
    QVERIFY2(m_rig->boxes.isEmpty(), qPrintable(m_rig->boxes.join(QLatin1Char('\n'))));
    m_rig.reset();
}

void TestKeypad::press(const QString& keys) {
    // SkipEmptyParts lets the tables use extra blanks without producing empty keys.
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QPushButton* button = nullptr;
        if (key == QLatin1String("esc")) {
            button = m_keypad->button(KeypadPanel::CancelKey);
        } else if (key == QLatin1String(".") || key == QLatin1String(",")) {
            button = m_keypad->button(KeypadPanel::SeparatorKey);
        } else if (key.startsWith(QLatin1Char('v'))) {
            // A knob word presses no key: the knob is turned as the user would, and continue skips
            // the label check and click below. For "v3", mid(1) is "3", so the knob goes to 3.0.
            QS_FIND(Knob, knob, m_rig->form, "iKnobVoltage");
            knob->setPositionByUser(key.mid(1).toDouble());
            continue;
        } else {
            // Digit keys are found by asking each key number from 1 to KeyCount which digit it
            // carries, so the tables need not know the layout; "7" picks the key whose DigitOfKey
            // is 7.
            for (int n = 1; n <= KeypadPanel::KeyCount; ++n)
                if (KeypadPanel::DigitOfKey(n) == key.toInt())
                    button = m_keypad->button(n);
        }
        // A word that matched no key leaves button null and fails here, naming the word.
        QVERIFY2(button, qPrintable(key));
        // The label must equal the typed word, so "." or "," also checks what the separator key
        // shows; the cancel key reads "ESC" in English.
        QCOMPARE(button->text(), key == QLatin1String("esc") ? QStringLiteral("ESC") : key);
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Each row checks three views of one entry: the display's text, the display's numeric value and
// the keypad's own raw text.
void TestKeypad::typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("text");
    // The display shows the entry as typed, its point and trailing zeros too, but no leading zeros.
    QTest::newRow("leading zeros") << "0 0 5"
                                   << "5" << 5.0 << "005";
    // For ". 5" the entry starts as "0." because the separator comes first, so the value is 0.5,
    // not 5.
    QTest::newRow("separator first starts 0.") << ". 5"
                                               << "0.5" << 0.5 << "0.5";
    QTest::newRow("separator first, trailing zero") << ". 5 0"
                                                    << "0.50" << 0.5 << "0.50";
    // Two separators with no digits leave "0." and a value of 0.
    QTest::newRow("separator alone") << ". ."
                                     << "0." << 0.0 << "0.";
    QTest::newRow("zeros before the separator") << "0 0 . 5"
                                                << "0.5" << 0.5 << "00.5";
    QTest::newRow("trailing separator") << "1 2 ."
                                        << "12." << 12.0 << "12.";
    // The second "." is dropped: "1 . . 5 0" gives the text "1.50" and the value 1.5.
    QTest::newRow("second separator is ignored") << "1 . . 5 0"
                                                 << "1.50" << 1.5 << "1.50";
    // After cancel the display falls back to zero with four decimals, while the raw text is empty.
    QTest::newRow("cancel clears") << "1 2 esc"
                                   << "0.0000" << 0.0 << "";
    // A separator right after cancel starts "0." again, giving 0.2.
    QTest::newRow("cancel, then separator") << "1 2 esc . 2"
                                            << "0.2" << 0.2 << "0.2";
    // More digits than the display has: the value, with the decimals that fit.
    QTest::newRow("every digit key") << "9 8 7 6 . 5 4 3 2 1 0"
                                     << "9876.5432" << 9876.54321 << "9876.543210";
    // Nine integer digits do not fit: the display reads "OL" while its value still holds
    // 123456789.
    QTest::newRow("too many integer digits") << "1 2 3 4 5 6 7 8 9"
                                             << "OL" << 123456789.0 << "123456789";
    // The knob shows its value on the display but the typed text goes on from where it was.
    QTest::newRow("knob between keys") << "1 2 v3 4"
                                       << "124" << 124.0 << "124";
    // The knob's 3 is not part of the entry: ". 5" still starts from "0.", giving 0.5 rather than
    // 3.5.
    QTest::newRow("knob, then separator first") << "v3 . 5"
                                                << "0.5" << 0.5 << "0.5";
}

void TestKeypad::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, digits);
    QFETCH(double, shown);
    QFETCH(QString, text);
    press(keys);
    QCOMPARE(display()->text(), digits);
    QCOMPARE(display()->value(), shown);
    QCOMPARE(m_keypad->KeypadText(), text);
}

// The columns are the keys typed, whether the current target is chosen, where the knob must end
// up, the one command line expected, and the text of the limited label, empty when none is shown.
void TestKeypad::confirmHandsTheValueToTheKnob_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("current");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("limited");
    // 200 exceeds the 120 V set in init, so the knob stops at 120 and the label tells it; likewise
    // 45.5 A stops at 30.
    QTest::newRow("voltage above the limit") << "2 0 0" << false << 120.0 << "VOLT 120.0000"
                                             << "Limited to 120.0000 V";
    QTest::newRow("current above the limit") << "4 5 . 5" << true << 30.0 << "CURR 30.0000"
                                             << "Limited to 30.0000 A";
    // Exactly 120 equals the limit and is not called limited.
    QTest::newRow("at the limit") << "1 2 0" << false << 120.0 << "VOLT 120.0000"
                                  << "";
    QTest::newRow("current") << "1 . 2 5" << true << 1.25 << "CURR 1.2500"
                             << "";
    // Never 5 or 50: the separator typed first is a fraction of a volt.
    QTest::newRow("separator first") << ". 5" << false << 0.5 << "VOLT 0.5000"
                                     << "";
    QTest::newRow("separator first, two digits") << ". 5 0" << false << 0.5 << "VOLT 0.5000"
                                                 << "";
    QTest::newRow("separator first, current") << ". 0 5" << true << 0.05 << "CURR 0.0500"
                                              << "";
    // Cancel leaves an empty entry and a display at zero, so confirm sends 0 V.
    QTest::newRow("cancel, then confirm") << "7 esc" << false << 0.0 << "VOLT 0.0000"
                                          << "";
}

void TestKeypad::confirmHandsTheValueToTheKnob() {
    QFETCH(QString, keys);
    QFETCH(bool, current);
    QFETCH(double, position);
    QFETCH(QString, line);
    QFETCH(QString, limited);
    // The knob and the set-value display are looked up by name per row, chosen by the current
    // column.
    QS_FIND(Knob, knob, m_rig->form, current ? "iKnobCurrent" : "iKnobVoltage");
    QS_FIND(SevenSegmentDisplay, setValue, m_rig->form,
            current ? "iAnalogCurrentSetValue" : "iAnalogVoltageSetValue");
    QS_FIND(QLabel, limitedLabel, m_rig->form, "LabelCustomSetValueLimited");
    // init left voltage chosen, so only current rows switch, and the next line proves the choice
    // took.
    if (current)
        m_keypad->currentRadio()->click();
    QCOMPARE(m_keypad->currentRadio()->isChecked(), current);
    press(keys);
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);

    // The command is awaited before the widgets are read; then the knob, the set-value display and
    // the keypad display must all agree on the position.
    QVERIFY(m_rig->sim.waitForLine(line));
    QCOMPARE(knob->position(), position);
    QCOMPARE(setValue->value(), position);
    QCOMPARE(display()->value(), position);
    // Confirm empties the entry.
    QVERIFY(m_keypad->KeypadText().isEmpty());
    QCOMPARE(limitedLabel->text(), limited);
    // The label shows only when there is a limited text.
    QCOMPARE(limitedLabel->isVisible(), !limited.isEmpty());
    // As with a knob turned by hand, the next polls read what was set.
    const QString poll = current ? QStringLiteral("MEAS:CURR?") : QStringLiteral("MEAS:VOLT?");
    // Waits until three polls have followed the command, then requires all three to read the
    // quantity just set.
    QVERIFY(SimProcess::pumpUntil([&] { return m_rig->pollsAfter(line, 3).size() == 3; }, 2000));
    QCOMPARE(m_rig->pollsAfter(line, 3), QStringList({poll, poll, poll}));
    // The set command went out exactly once; init cleared earlier traffic, so this count is the
    // row's alone.
    QCOMPARE(m_rig->sim.received().count(line), 1);
}

// Turning the current knob to 1.75 puts 1.75 on the keypad display with no key pressed. After
// switching to voltage, confirm sends that shown value as 1.75 V and the voltage knob moves there.
void TestKeypad::confirmAppliesWhateverTheDisplayShows() {
    QS_FIND(Knob, currentKnob, m_rig->form, "iKnobCurrent");
    QS_FIND(Knob, voltageKnob, m_rig->form, "iKnobVoltage");
    m_keypad->currentRadio()->click();
    currentKnob->setPositionByUser(1.75);
    QCOMPARE(display()->value(), 1.75);
    // Switching the target leaves the display as it is; confirm sends that value as a voltage.
    m_keypad->voltageRadio()->click();
    QCOMPARE(display()->value(), 1.75);
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);
    QVERIFY(m_rig->sim.waitForLine(QStringLiteral("VOLT 1.7500")));
    QCOMPARE(voltageKnob->position(), 1.75);
}

// Told beside the display, in the window's language, until the next key.
void TestKeypad::limitedConfirmIsTold() {
    QS_FIND(QLabel, limited, m_rig->form, "LabelCustomSetValueLimited");
    // Lowering the voltage limit to 31 and re-applying it makes "5 0" (50 V) clamp to 31; init
    // restores 120 for the next test.
    m_rig->form->settings().Para.CV_MAX = 31;
    m_rig->form->quickSet().SetKnobVoltagePara();
    press("5 0");
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);
    QVERIFY(m_rig->sim.waitForLine(QStringLiteral("VOLT 31.0000")));
    QCOMPARE(limited->text(), QStringLiteral("Limited to 31.0000 V"));
    QVERIFY(limited->isVisible());
    // The label is re-rendered on a language switch. It is switched back so later tests see the
    // English key labels that press() compares.
    m_rig->form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(limited->text(), QStringLiteral("已限制为 31.0000 V"));
    m_rig->form->ChangeLanguage(EnglishLanguage);
    QCOMPARE(limited->text(), QStringLiteral("Limited to 31.0000 V"));

    // Any key press hides and empties the label.
    press("2");
    QVERIFY(!limited->isVisible());
    QVERIFY(limited->text().isEmpty());

    // A confirm within the range after a limited one says nothing.
    press("4 0");
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);
    QVERIFY(limited->isVisible());
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);
    QVERIFY(!limited->isVisible());
}

// The columns are the keys typed with ",", the keypad's raw text keeping ",", the display's text
// with ".", and the command, which always uses ".".
void TestKeypad::separatorKeyFollowsTheSystem_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("line");
    // The display has one kind of point; the command has its own, whatever the locale.
    QTest::newRow("fraction") << "1 , 5"
                              << "1,5"
                              << "1.5"
                              << "VOLT 1.5000";
    QTest::newRow("separator first") << ", 5"
                                     << "0,5"
                                     << "0.5"
                                     << "VOLT 0.5000";
    QTest::newRow("separator first, trailing zero") << ", 5 0"
                                                    << "0,50"
                                                    << "0.50"
                                                    << "VOLT 0.5000";
    // "," alone gives the raw text "0," and the display "0."; the command sends 0.
    QTest::newRow("separator alone") << ","
                                     << "0,"
                                     << "0."
                                     << "VOLT 0.0000";
}

// The setting is changed through a reference and the key relabelled to "," so press() accepts ",".
// At the end both are put back to "." for the tests that follow.
void TestKeypad::separatorKeyFollowsTheSystem() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(QString, line);
    QString& separator = m_rig->form->settings().Separators.SystemDecimalSeparator;
    separator = QStringLiteral(",");
    m_keypad->ShowDecimalSeparator();
    press(keys);
    QCOMPARE(m_keypad->KeypadText(), text);
    QCOMPARE(display()->text(), digits);
    QTest::mouseClick(m_keypad->affirmButton(), Qt::LeftButton);
    QVERIFY(m_rig->sim.waitForLine(line));
    separator = QStringLiteral(".");
    m_keypad->ShowDecimalSeparator();
}

QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
