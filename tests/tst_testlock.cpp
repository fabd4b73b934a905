// The engineer's lock on the test table and scheme: locking asks the password twice, a wrong
// password changes nothing, edits, opening and saving are refused in the page's operations (not
// only greyed), files cannot carry another table past the lock, the password never reaches a
// file, and a script may run a locked scheme but not replace it.
#include "automationtesting.h"
#include "autotest/TestLock.h"
#include "autotest/TestPara.h"
#include "settings/IniFile.h"
#include "testrig.h"
#include "testwidgets.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

using namespace qs;

class TestTestLock : public QObject {
    Q_OBJECT
private slots:
    void hashChecksThePasswordOnly();
    void lockRefusesEditOpenAndSave_data();
    void lockRefusesEditOpenAndSave();
    void filesCannotBringAnotherTable();
    void lockedSchemeFileLocksTheBench();
    void scriptsRunButCannotReplaceALockedScheme();
};

namespace {
const QString Password = QStringLiteral("Line3-Eng!");
const QStringList StepOne = {"5.0000", "1.0000", "V", "5.1000", "4.9000", "0.100"};

// The page's table as the cells show them, row by row.
QStringList tableTexts(TestRig& rig) {
    QStringList rows;
    for (int row = 1; row <= rig.grid().stepCount(); ++row)
        rows << rig.grid().rowTexts(row).join(QLatin1Char('|'));
    return rows;
}

// The password never stands in a file of the bench's folder, whatever else the lock wrote.
void verifyNoPasswordInFiles(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains(Password.toUtf8()), qPrintable(name));
        QVERIFY2(!bytes.contains(Password.toUtf8().toHex()), qPrintable(name));
    }
}
} // namespace

void TestTestLock::hashChecksThePasswordOnly() {
    const TestLockRecord lock = MakeTestLock(Password, QStringLiteral("abc"));
    QVERIFY(lock.isLocked());
    QVERIFY(lock.Hash.startsWith(QLatin1String("pbkdf2-sha256:")));
    QVERIFY(!lock.Hash.contains(Password) && !lock.Salt.isEmpty());
    QVERIFY(TestLockAccepts(lock, Password));
    for (const QString& wrong : {QString(), QStringLiteral("line3-eng!"), Password + QLatin1Char(' ')})
        QVERIFY2(!TestLockAccepts(lock, wrong), qPrintable(wrong));
    // Salted: the same password locks with another hash each time.
    QVERIFY(MakeTestLock(Password, QStringLiteral("abc")).Hash != lock.Hash);
    // A hash edited by hand (cheaper count, other digits) opens nothing.
    TestLockRecord edited = lock;
    edited.Hash.replace(QRegularExpression(QStringLiteral(":\\d+:")), QStringLiteral(":1:"));
    QVERIFY(!TestLockAccepts(edited, Password));
}

void TestTestLock::lockRefusesEditOpenAndSave_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("unlockCaption");
    QTest::addColumn<QString>("lockedBox");
    QTest::addColumn<QString>("wrongBox");
    QTest::newRow("English") << EnglishLanguage << QStringLiteral("Unlock")
                             << QStringLiteral("The test scheme is locked: it can run, but it cannot be "
                                               "edited, opened or saved.")
                             << QStringLiteral("Wrong password; the scheme stays locked.");
    QTest::newRow("Chinese") << ChineseLanguage << QString::fromUtf8("解锁")
                             << QString::fromUtf8("测试方案已锁定：可以运行，但不能修改、打开或保存方案。")
                             << QString::fromUtf8("密码错误；方案仍然锁定。");
}

void TestTestLock::lockRefusesEditOpenAndSave() {
    QFETCH(UiLanguage, language);
    QFETCH(QString, unlockCaption);
    QFETCH(QString, lockedBox);
    QFETCH(QString, wrongBox);
    TestRig rig(TestRig::NoSupply, language);
    QS_REQUIRE_NAMED(rig.form.get(), (QStringList{"ButtonTestLock", "SpinBoxTestStepRetries"}));
    TestPage& page = rig.page();
    rig.setStepTotal(2);
    rig.setRow(1, StepOne);
    QStringList answers;
    int asked = 0;
    page.setPasswordAsker([&](bool) {
        ++asked;
        return std::optional<QStringList>(answers);
    });

    // Two entries that differ, or none, lock nothing.
    answers = {Password, Password + QLatin1Char('x')};
    rig.set().ButtonTestLock->click();
    QCOMPARE(page.LockScheme(QString(), QString()), LockRefusal::EmptyPassword);
    QVERIFY(!page.isSchemeLocked());
    QCOMPARE(rig.boxes.size(), 1);
    answers = {Password, Password};
    rig.set().ButtonTestLock->click();
    QVERIFY(page.isSchemeLocked());
    QCOMPARE(asked, 2);
    QCOMPARE(rig.set().ButtonTestLock->text(), unlockCaption);
    // The records of this table name the digest the lock keeps for finding them.
    QCOMPARE(page.schemeLock().record().TableDigest, page.table().digest());
    QVERIFY(rig.set().ButtonTestLock->toolTip().contains(page.table().digest()));
    const QStringList locked = tableTexts(rig);

    // Greyed, and refused where the operation itself is called.
    QCOMPARE(rig.grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    for (QWidget* control :
         QList<QWidget*>{rig.set().ButtonTestBatchSet, rig.set().bsComboBoxTestStepTotal,
                         rig.set().SpinBoxTestStepRetries, rig.run().ButtonTestOpenTestTable,
                         rig.run().ButtonTestSaveTestTable})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(rig.set().ButtonTestLock->isEnabled() && rig.run().ButtonTestRun->isEnabled());
    rig.boxes.clear();
    page.PopupMenuAdvStringGridTestAddClick();
    page.PopupMenuAdvStringGridTestDeleteClick();
    page.ButtonTestBatchClearClick();
    rig.set().bsComboBoxTestStepTotal->setCurrentIndex(4);
    rig.set().SpinBoxTestStepRetries->setValue(3);
    rig.chosenFile = rig.dir.filePath(QStringLiteral("copy.Gng"));
    page.ButtonTestSaveTestTableClick();
    page.ButtonTestOpenTestTableClick();
    QCOMPARE(tableTexts(rig), locked);
    QCOMPARE(page.table().step(1).retries, 0);
    QVERIFY(!QFile::exists(rig.chosenFile));
    QVERIFY(rig.dialogs.isEmpty());
    QTRY_COMPARE(rig.boxes.size(), 6);
    QCOMPARE(rig.boxes.filter(lockedBox).size(), 6);

    // A wrong password is told and leaves the lock as it was.
    rig.boxes.clear();
    QVERIFY(page.WriteTestPara());
    const QByteArray settingsBefore = fileBytes(rig.config);
    answers = {QStringLiteral("guess")};
    rig.set().ButtonTestLock->click();
    QCOMPARE(rig.boxes, QStringList{wrongBox});
    QVERIFY(page.isSchemeLocked());
    QCOMPARE(fileBytes(rig.config), settingsBefore);
    verifyNoPasswordInFiles(rig.dir.path());
    QVERIFY(settingsBefore.contains("\nTestLockHash=pbkdf2-sha256:"));

    answers = {Password};
    rig.set().ButtonTestLock->click();
    QVERIFY(!page.isSchemeLocked());
    QVERIFY(rig.set().ButtonTestBatchSet->isEnabled() && rig.run().ButtonTestSaveTestTable->isEnabled());
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("TestLock.Gng"))));
    page.PopupMenuAdvStringGridTestAddClick();
    QCOMPARE(rig.grid().stepCount(), 3);
    rig.form->close();
    QVERIFY(fileBytes(rig.config).contains("\nTestLockHash=\n"));
    verifyNoPasswordInFiles(rig.dir.path());
}

void TestTestLock::filesCannotBringAnotherTable() {
    TestRig rig(TestRig::NoSupply);
    rig.setRow(1, StepOne);
    // Another table in a scheme file and in a configuration file, written before the lock.
    const QString other = rig.dir.filePath(QStringLiteral("other.Gng"));
    {
        IniFile ini(other);
        ini.writeString(QStringLiteral("TestPara"), QStringLiteral("Grd1_1"), QStringLiteral("9.0000"));
        QVERIFY(ini.save());
    }
    QVERIFY(rig.page().LockScheme(Password, Password) == LockRefusal::None);
    const QStringList locked = tableTexts(rig);
    QString why;
    QVERIFY(!rig.page().OpenScheme(other, &why));
    QVERIFY(why.contains(QLatin1String("locked")));
    rig.boxes.clear();
    rig.page().ReadSettings(other);
    QCOMPARE(tableTexts(rig), locked);
    QTRY_COMPARE(rig.boxes.size(), 1);
    QVERIFY(rig.boxes.first().contains(QLatin1String("is not the locked one")));

    // The lock taken out of the settings by hand, and the table changed there: the copy kept
    // beside them locks again and brings the locked table back.
    rig.form->close();
    rig.form.reset();
    QString text = QString::fromUtf8(fileBytes(rig.config));
    text.remove(QRegularExpression(QStringLiteral("(?m)^TestLock\\w+=.*\\n")));
    text.replace(QRegularExpression(QStringLiteral("(?m)^Grd1_1=.*$")), QStringLiteral("Grd1_1=7.0000"));
    QFile file(rig.config);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0);
    file.close();
    rig.boxes.clear();
    rig.reopen();
    QVERIFY(rig.page().isSchemeLocked());
    QCOMPARE(tableTexts(rig), locked);
    QTRY_COMPARE(rig.boxes.size(), 1);
    // And the copy taken away while the settings keep the lock: still locked.
    rig.form->close();
    rig.form.reset();
    QVERIFY(QFile::remove(rig.dir.filePath(QStringLiteral("TestLock.Gng"))));
    rig.reopen();
    QVERIFY(rig.page().isSchemeLocked());
    QCOMPARE(tableTexts(rig), locked);
    QVERIFY(rig.page().UnlockScheme(QStringLiteral("guess")) == LockRefusal::WrongPassword);
    QVERIFY(rig.page().UnlockScheme(Password) == LockRefusal::None);
    QVERIFY(rig.page().OpenScheme(other));
    QCOMPARE(rig.grid().cellText(1, TestColVolt), QStringLiteral("9.0000"));
}

// A scheme saved locked (the copy kept beside the settings is one) locks the bench that opens
// it; the same file with its table changed by hand does not bring that table in.
void TestTestLock::lockedSchemeFileLocksTheBench() {
    QTemporaryDir engineer;
    QString lockedScheme;
    {
        TestRig rig(TestRig::NoSupply);
        rig.setRow(1, StepOne);
        QVERIFY(rig.page().LockScheme(Password, Password) == LockRefusal::None);
        lockedScheme = engineer.filePath(QStringLiteral("locked.Gng"));
        QVERIFY(QFile::copy(rig.dir.filePath(QStringLiteral("TestLock.Gng")), lockedScheme));
    }
    const QString tampered = engineer.filePath(QStringLiteral("tampered.Gng"));
    {
        QString text = QString::fromUtf8(fileBytes(lockedScheme));
        text.replace(QRegularExpression(QStringLiteral("(?m)^Grd5_1=.*$")), QStringLiteral("Grd5_1=9.0000"));
        QFile file(tampered);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
    }
    TestRig rig(TestRig::NoSupply);
    const QStringList before = tableTexts(rig);
    rig.boxes.clear();
    QVERIFY(rig.page().OpenScheme(tampered));
    QCOMPARE(tableTexts(rig), before);
    QVERIFY(rig.page().isSchemeLocked());
    QTRY_COMPARE(rig.boxes.size(), 1);
    QVERIFY(rig.boxes.first().contains(QLatin1String("its lock was made for")));
    QVERIFY(rig.page().UnlockScheme(Password) == LockRefusal::None);
    QVERIFY(rig.page().OpenScheme(lockedScheme));
    QVERIFY(rig.page().isSchemeLocked());
    QCOMPARE(rig.grid().cellText(1, TestColMax), QStringLiteral("5.1000"));
}

void TestTestLock::scriptsRunButCannotReplaceALockedScheme() {
    const quint16 port = freePort();
    TestRig rig(TestRig::Simulated, EnglishLanguage, {}, automationSettings(true, port));
    QVERIFY(rig.ready && rig.templateMade);
    QVERIFY(rig.waitWorking());
    rig.setRow(1, StepOne);
    const QString other = rig.dir.filePath(QStringLiteral("other.Gng"));
    {
        IniFile ini(other);
        ini.writeString(QStringLiteral("TestPara"), QStringLiteral("Grd1_1"), QStringLiteral("9.0000"));
        QVERIFY(ini.save());
    }
    QTcpSocket client;
    QVERIFY(connectTcp(client, QHostAddress::LocalHost, port));
    QCOMPARE(ask(client, "PROG:TEST:LOCK?\n", 1), QStringList{"0"});
    QVERIFY(rig.page().LockScheme(Password, Password) == LockRefusal::None);
    const QStringList locked = tableTexts(rig);
    const QByteArray open = "PROG:TEST:SCH \"" + other.toUtf8() + "\"\n";
    QCOMPARE(ask(client, "PROG:TEST:LOCK?\n" + open + "SYST:ERR?\n", 2),
             (QStringList{"1", "-203,\"Command protected; test scheme locked\""}));
    QCOMPARE(tableTexts(rig), locked);
    // It still runs, on the locked table.
    QCOMPARE(ask(client, "PROG:TEST:RUN\nPROG:WAIT?\n", 1).value(0).left(5), QStringLiteral("PASS,"));
    QVERIFY(rig.page().UnlockScheme(Password) == LockRefusal::None);
    QCOMPARE(ask(client, open + "SYST:ERR?\nPROG:TEST:SCH?\n", 2),
             (QStringList{"0,\"No error\"", "\"other.Gng\""}));
    QCOMPARE(rig.grid().cellText(1, TestColVolt), QStringLiteral("9.0000"));
}

QTEST_MAIN(TestTestLock)
#include "tst_testlock.moc"
