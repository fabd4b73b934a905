// Hot keys: presets read from the settings file, applied to the supply with one click, and
// edited in their dialog.
#include "panel/HotKeyPanel.h"
#include "panel/HotKeyPresets.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "panel/SetHotKeyForm.h"
#include "panelkeysrig.h"
#include "settings/SystemPara.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qs;

namespace {

// The object name of key `key`, counted from 1.
QString hotKeyButton(int key) {
    return QStringLiteral("ButtonHotKey%1").arg(key);
}

QString storedHotKey(const PanelKeysRig& rig, int key) {
    // The raw text of key `key` as the rig's settings file holds it now.
    return rig.stored(HotKeyPresets::SectionName(), HotKeyPresets::KeyName(key));
}

} // namespace

class TestHotKeys : public QObject {
    Q_OBJECT
private slots:
    void storedTextsAreNormalised_data();
    void storedTextsAreNormalised();
    void missingSectionGivesZeroAndAClickSendsOneLine();
    void presetsFromAnotherLocaleApplyTheirValues();
    void editorOkStoresTheFieldValues_data();
    void editorOkStoresTheFieldValues();
    void editorTakesTheTypedSeparator_data();
    void editorTakesTheTypedSeparator();
    void editorCancelChangesNothing();
    void editorSaveFailureIsTold();
};

void TestHotKeys::storedTextsAreNormalised_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("storedSeparator");
    QTest::addColumn<QString>("systemSeparator");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("amperes");
    // Already in its canonical form, so it is kept as it is.
    QTest::newRow("with units") << "12.5V/3A"
                                << "."
                                << "."
                                << "12.5V/3A" << 12.5 << 3.0;
    // Bare numbers get their V and A units.
    QTest::newRow("bare numbers") << "12.5/3"
                                  << "."
                                  << "."
                                  << "12.5V/3A" << 12.5 << 3.0;
    // Blanks and longer unit words are dropped.
    QTest::newRow("blanks and long units") << " 12.5 Volt / 3 Amp"
                                           << "."
                                           << "."
                                           << "12.5V/3A" << 12.5 << 3.0;
    // A file written under a comma is read under a point: each comma becomes the system's point.
    QTest::newRow("written under comma") << "12,5V/0,25A"
                                         << ","
                                         << "."
                                         << "12.5V/0.25A" << 12.5 << 0.25;
    // The other way round: the stored points become commas on the caption.
    QTest::newRow("read under comma") << "12.5V/0.25A"
                                      << "."
                                      << ","
                                      << "12,5V/0,25A" << 12.5 << 0.25;
    // Without a slash there is no current, so it shows as 0A.
    QTest::newRow("no slash") << "12.5V"
                              << "."
                              << "."
                              << "12.5V/0A" << 12.5 << 0.0;
    // Nothing parses as a number, so both values are 0.
    QTest::newRow("no digits") << "volts/amps"
                               << "."
                               << "."
                               << "0V/0A" << 0.0 << 0.0;
    QTest::newRow("empty") << ""
                           << "."
                           << "."
                           << "0V/0A" << 0.0 << 0.0;
    // "1.2.3" is not a number and becomes 0, while the current after the slash is still read.
    QTest::newRow("two points") << "1.2.3V/2A"
                                << "."
                                << "."
                                << "0V/2A" << 0.0 << 2.0;
    // Trailing zeros go: 0.10000 shows as 0.1 and 120.000 as 120.
    QTest::newRow("shortest form") << "0.10000V/120.000A"
                                   << "."
                                   << "."
                                   << "0.1V/120A" << 0.1 << 120.0;
}

void TestHotKeys::storedTextsAreNormalised() {
    QFETCH(QString, stored);
    QFETCH(QString, storedSeparator);
    QFETCH(QString, systemSeparator);
    QFETCH(QString, caption);
    QFETCH(double, volts);
    QFETCH(double, amperes);
    DecimalSeparators separators;
    separators.StoredDecimalSeparator = storedSeparator;
    separators.SystemDecimalSeparator = systemSeparator;
    // The caption is made from the stored text, then parsed back; the values a click sends come
    // from the caption, not from the file.
    QCOMPARE(NormaliseStoredHotKeyText(stored, separators), caption);
    // What a click applies is read back from the caption.
    const HotKeyValues values = ParseHotKeyText(caption, separators);
    QCOMPARE(values.volts, volts);
    QCOMPARE(values.amperes, amperes);
}

void TestHotKeys::missingSectionGivesZeroAndAClickSendsOneLine() {
    PanelKeysRig rig;
    // With no hot-key section, every one of the Count keys shows zero volts and zero amperes.
    for (int key = 1; key <= HotKeyPresets::Count; ++key) {
        QS_FIND(QPushButton, button, rig.form, hotKeyButton(key));
        QCOMPARE(button->text(), QStringLiteral("0V/0A"));
    }
    QS_FIND(Knob, voltageKnob, rig.form, "iKnobVoltage");
    QS_FIND(Knob, currentKnob, rig.form, "iKnobCurrent");
    QS_FIND(SevenSegmentDisplay, currentSet, rig.form, "iAnalogCurrentSetValue");
    QS_FIND(QPushButton, button, rig.form, hotKeyButton(7));
    QS_FIND_ANY(HotKeyPanel, hotKeys, rig.form);
    QVERIFY(rig.waitWorking());
    // The supply starts at 5 V / 2 A, so the zeros are visible.
    QVERIFY(voltageKnob->position() > 0);

    // Steer the cycle away from the voltage; the click brings it back to the voltage first.
    rig.form->polling().SetPollStep(1);
    QTest::mouseClick(button, Qt::LeftButton);
    // One command line sets both values, with four decimals each.
    const QString line = QStringLiteral("VOLT 0.0000;CURR 0.0000");
    QVERIFY(rig.sim.waitForLine(line));
    QCOMPARE(hotKeys->SelectedHotKey(), 7);
    // Clicking leaves the key enabled for the next click.
    QVERIFY(button->isEnabled());
    QVERIFY(SimProcess::pumpUntil([&] { return rig.pollsAfter(line, 1).size() == 1; }, 2000));
    // The first poll after the set-points is the voltage measurement, whatever step the cycle was
    // on.
    QCOMPARE(rig.pollsAfter(line, 1), QStringList{QStringLiteral("MEAS:VOLT?")});
    // The click sends its line once only.
    QCOMPARE(rig.sim.received().count(line), 1);
    const QJsonObject state = rig.sim.state();
    QCOMPARE(state.value(QStringLiteral("volt")).toDouble(), 0.0);
    QCOMPARE(state.value(QStringLiteral("curr")).toDouble(), 0.0);
    // The knobs and the set display follow the values the key applied.
    QCOMPARE(voltageKnob->position(), 0.0);
    QCOMPARE(currentKnob->position(), 0.0);
    QCOMPARE(currentSet->value(), 0.0);
    // No message box came up; on failure their texts are printed.
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));
}

void TestHotKeys::presetsFromAnotherLocaleApplyTheirValues() {
    // The file was written under a comma: with units, with bare numbers, and with no current at
    // all.
    PanelKeysRig rig(EnglishLanguage, [](IniFile& ini) {
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("PreSysDecimal"), QStringLiteral(","));
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey1"), QStringLiteral("12,5V/3A"));
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey2"), QStringLiteral("12,5/3"));
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey3"), QStringLiteral("7,25V"));
    });
    // This run's locale uses ".", whatever the machine running the test says.
    rig.form->settings().Separators.SystemDecimalSeparator = QStringLiteral(".");
    QS_FIND_ANY(HotKeyPanel, hotKeys, rig.form);
    QS_FIND(QPushButton, key1, rig.form, hotKeyButton(1));
    QS_FIND(QPushButton, key2, rig.form, hotKeyButton(2));
    QS_FIND(QPushButton, key3, rig.form, hotKeyButton(3));
    QS_FIND(QPushButton, key4, rig.form, hotKeyButton(4));
    QS_FIND(SevenSegmentDisplay, voltageSet, rig.form, "iAnalogVoltageSetValue");
    QS_FIND(SevenSegmentDisplay, currentSet, rig.form, "iAnalogCurrentSetValue");
    QS_FIND(SevenSegmentDisplay, keypadDisplay, rig.form, "iAnalogCustomSetValue");
    QS_FIND(QRadioButton, keypadCurrent, rig.form, "RadioButtonCustomSetValueCurrent");
    // The texts are read from the file first, then put on the buttons as captions.
    hotKeys->ReadHotKeyPara();
    hotKeys->SetHotKeyPara();
    QCOMPARE(key1->text(), QStringLiteral("12.5V/3A"));
    QCOMPARE(key2->text(), QStringLiteral("12.5V/3A"));
    // No current in the text shows as 0A.
    QCOMPARE(key3->text(), QStringLiteral("7.25V/0A"));
    // A key the file does not name shows zeros.
    QCOMPARE(key4->text(), QStringLiteral("0V/0A"));

    QVERIFY(rig.waitWorking());
    QTest::mouseClick(key2, Qt::LeftButton);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("VOLT 12.5000;CURR 3.0000")));
    QCOMPARE(voltageSet->value(), 12.5);
    QCOMPARE(currentSet->value(), 3.0);
    // The keypad display follows the quantity its radio pair has chosen.
    QCOMPARE(keypadDisplay->value(), 12.5);
    // From now on the keypad display shows current.
    keypadCurrent->click();
    QTest::mouseClick(key3, Qt::LeftButton);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("VOLT 7.2500;CURR 0.0000")));
    // Key 3 sets 0 A, and the keypad display, now following current, shows it.
    QCOMPARE(keypadDisplay->value(), 0.0);
    // Reading never rewrites the file: its texts stay as they were written.
    QCOMPARE(storedHotKey(rig, 1), QStringLiteral("12,5V/3A"));
}

void TestHotKeys::editorOkStoresTheFieldValues_data() {
    QTest::addColumn<double>("cvMax");
    QTest::addColumn<double>("ccMax");
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("amperes");
    QTest::addColumn<QString>("caption");
    QTest::newRow("within the limits") << 120.0 << 30.0 << 33.3 << 1.25 << "33.3V/1.25A";
    // Values above the supply's limits are stored as the limits: 120 V and 30 A.
    QTest::newRow("above the limits") << 120.0 << 30.0 << 150.0 << 45.0 << "120V/30A";
    // Limits of 0 clamp nothing: 500 V and 45 A are kept.
    QTest::newRow("no limits known") << 0.0 << 0.0 << 500.0 << 45.0 << "500V/45A";
}

void TestHotKeys::editorOkStoresTheFieldValues() {
    QFETCH(double, cvMax);
    QFETCH(double, ccMax);
    QFETCH(double, volts);
    QFETCH(double, amperes);
    QFETCH(QString, caption);
    PanelKeysRig rig(EnglishLanguage, [](IniFile& ini) {
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey4"),
                        QStringLiteral("1.5V/0.25A"));
    });
    QS_FIND(QPushButton, button, rig.form, hotKeyButton(4));
    QS_FIND_ANY(HotKeyPanel, hotKeys, rig.form);
    QVERIFY(rig.waitWorking());
    // Set after the start-up, which takes the supply's own limits.
    rig.form->settings().Para.CV_MAX = cvMax;
    rig.form->settings().Para.CC_MAX = ccMax;
    // Cleared so the check below sees only what was sent while the editor was open.
    rig.sim.clearReceived();

    QString title;
    double shownVolts = -1, shownAmperes = -1, maxVolts = -1;
    // The first lambda opens the dialog with a right press, the second works in it; the result
    // tells whether the dialog opened.
    const bool opened = DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::RightButton); },
                                                  [&](SetHotKeyForm* editor) {
                                                      title = editor->windowTitle();
                                                      shownVolts = editor->voltageField()->value();
                                                      shownAmperes = editor->currentField()->value();
                                                      maxVolts = editor->voltageField()->maximum();
                                                      editor->voltageField()->setValue(volts);
                                                      editor->currentField()->setValue(amperes);
                                                      QTest::mouseClick(editor->okButton(), Qt::LeftButton);
                                                  });
    QVERIFY(opened);
    QCOMPARE(title, QStringLiteral("HotKey Setting"));
    QCOMPARE(shownVolts, 1.5);
    QCOMPARE(shownAmperes, 0.25);
    // The voltage field's maximum is CV_MAX, even when that is 0 and the row still keeps 500 V.
    QCOMPARE(maxVolts, cvMax);
    QCOMPARE(button->text(), caption);
    QCOMPARE(storedHotKey(rig, 4), caption);
    // All ten keys are written at once.
    QCOMPARE(storedHotKey(rig, 10), QStringLiteral("0V/0A"));
    QCOMPARE(hotKeys->presets().HotKeyText(4), caption);
    // Editing sends nothing to the supply.
    for (const QString& line : rig.sim.received())
        QVERIFY2(line.startsWith(QLatin1String("MEAS:")), qPrintable(line));
    // OK closed the dialog.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHotKeys::editorTakesTheTypedSeparator_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("volts");
    QTest::addColumn<QString>("amperes");
    // A German locale writes decimals with a comma.
    const QLocale comma(QLocale::German, QLocale::Germany);
    // Typed first, the separator starts a fraction: never 5 V, never 25 A.
    QTest::newRow("dot locale") << QLocale::c() << ".5"
                                << ".25";
    QTest::newRow("comma locale, comma") << comma << ",5"
                                         << ",25";
    QTest::newRow("comma locale, dot") << comma << ".5"
                                       << ".25";
}

// What is typed counts at OK, left unconfirmed in the field as a user leaves it.
void TestHotKeys::editorTakesTheTypedSeparator() {
    QFETCH(QLocale, locale);
    QFETCH(QString, volts);
    QFETCH(QString, amperes);
    PanelKeysRig rig;
    QS_FIND(QPushButton, button, rig.form, hotKeyButton(2));
    QVERIFY(rig.waitWorking());
    const bool opened =
        DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::RightButton); },
                                  [&](SetHotKeyForm* editor) {
                                      // Each field with the text to type into it.
                                      const std::pair<NumericField*, QString> typed[] = {
                                          {editor->voltageField(), volts}, {editor->currentField(), amperes}};
                                      for (const auto& [field, text] : typed) {
                                          field->setLocale(locale);
                                          field->setFocus();
                                          // Selecting all makes the typed text replace the field's
                                          // 0.
                                          field->selectAll();
                                          // No Enter is typed: the value is still unconfirmed when
                                          // OK is clicked.
                                          QTest::keyClicks(field, text);
                                      }
                                      QTest::mouseClick(editor->okButton(), Qt::LeftButton);
                                  });
    QVERIFY(opened);
    // Every row's spelling gives 0.5 V and 0.25 A.
    QCOMPARE(button->text(), QStringLiteral("0.5V/0.25A"));
    QCOMPARE(storedHotKey(rig, 2), QStringLiteral("0.5V/0.25A"));
}

void TestHotKeys::editorCancelChangesNothing() {
    PanelKeysRig rig(ChineseLanguage, [](IniFile& ini) {
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey9"), QStringLiteral("2V/1A"));
    });
    QS_FIND(QPushButton, button, rig.form, hotKeyButton(9));
    QS_FIND_ANY(HotKeyPanel, hotKeys, rig.form);
    // The start-up records the supply's limits in the file; compare from then on.
    QVERIFY(rig.waitWorking());
    // Bytes of the settings file after start-up, to compare once Cancel has been clicked.
    const QByteArray before = fileBytes(rig.config);
    QString title, voltageLabel, cancelText;
    const bool opened =
        DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::RightButton); },
                                  [&](SetHotKeyForm* editor) {
                                      title = editor->windowTitle();
                                      QS_FIND(QLabel, label, editor, "LabelVoltage");
                                      voltageLabel = label->text();
                                      cancelText = editor->cancelButton()->text();
                                      editor->voltageField()->setValue(7);
                                      editor->currentField()->setValue(0.5);
                                      QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
                                  });
    QVERIFY(opened);
    QCOMPARE(title, QString::fromUtf8("设置热键"));
    // The Chinese label starts with a blank, and the comparison keeps it.
    QCOMPARE(voltageLabel, QString::fromUtf8(" 电压"));
    QCOMPARE(cancelText, QString::fromUtf8("取消"));
    QCOMPARE(button->text(), QStringLiteral("2V/1A"));
    QCOMPARE(hotKeys->presets().HotKeyText(9), QStringLiteral("2V/1A"));
    // Cancel left the file unchanged byte for byte.
    QCOMPARE(fileBytes(rig.config), before);

    // Only the right button opens the editor.
    const bool middleOpened = DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::MiddleButton); },
                                                        [](SetHotKeyForm*) {});
    // A middle press opens nothing.
    QVERIFY(!middleOpened);

    // A locked panel (a sweep or a LIST run in progress) opens no editor either.
    rig.form->panelLock().LockFormControls(false);
    // LockFormControls(false) disables the keys; the call with true at the end enables them again.
    QVERIFY(!button->isEnabled());
    const bool lockedOpened =
        DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::RightButton); }, [](SetHotKeyForm*) {});
    QVERIFY(!lockedOpened);
    rig.form->panelLock().LockFormControls(true);
}

// A save that fails says so, and the caption keeps showing what the file holds.
void TestHotKeys::editorSaveFailureIsTold() {
    PanelKeysRig rig(EnglishLanguage, [](IniFile& ini) {
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey5"), QStringLiteral("2V/1A"));
    });
    QS_FIND(QPushButton, button, rig.form, hotKeyButton(5));
    QS_FIND_ANY(HotKeyPanel, hotKeys, rig.form);
    QVERIFY(rig.waitWorking());
    // A folder where the settings file should be stops every save, root's too.
    QVERIFY(QFile::remove(rig.config));
    // A directory in the settings file's place.
    QVERIFY(QDir().mkdir(rig.config));
    bool openAfterOk = false;
    const bool opened = DriveModal<SetHotKeyForm>([&] { QTest::mousePress(button, Qt::RightButton); },
                                                  [&](SetHotKeyForm* editor) {
                                                      editor->voltageField()->setValue(7);
                                                      QTest::mouseClick(editor->okButton(), Qt::LeftButton);
                                                      // The editor stays open after OK when the save
                                                      // fails.
                                                      openAfterOk = editor->isVisible();
                                                  });
    QVERIFY(opened);
    QVERIFY(openAfterOk);
    // Exactly one message box, with the save error.
    QCOMPARE(rig.boxes, QStringList{QStringLiteral("File error, save failed!")});
    QCOMPARE(button->text(), QStringLiteral("2V/1A"));
    // The presets still hold the old text, the same as the file.
    QCOMPARE(hotKeys->presets().HotKeyText(5), QStringLiteral("2V/1A"));
}

QTEST_MAIN(TestHotKeys)
#include "tst_hotkeys.moc"
