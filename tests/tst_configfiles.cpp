// Configuration files (*.Par): the whole settings file saved under a name of the user's, and
// such a file put in its place and applied to every page at once; what is not a settings file
// never replaces it.

#include "formrig.h"
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "testwidgets.h"
#include "widgets/BandedGrid.h"
#include "widgets/Knob.h"
#include "widgets/NumericField.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace qs;

namespace {

struct ConfigRig : FormRig {
    explicit ConfigRig(Supply supply = NoSupply) : FormRig(EnglishLanguage, {}, supply) {
        form->configurationFiles().setFileChooser(
            [this](bool save, const QString& title, const QString& folder, const QString& filter) {
                dialogs << QStringLiteral("%1|%2|%3|%4").arg(save ? "save" : "open", title, folder, filter);
                return chosenFile;
            });
    }
    void save(const QString& path) {
        chosenFile = path;
        form->configurationFiles().ImageButtonSystemSaveClick();
    }
    void open(const QString& path) {
        chosenFile = path;
        form->configurationFiles().ImageButtonSystemOpenClick();
    }
    QString chosenFile;
    QStringList dialogs;
};

QString hotKey1(MainForm& form) {
    return form.findChild<QPushButton*>(QStringLiteral("ButtonHotKey1"))->text();
}

} // namespace

class TestConfigFiles : public QObject {
    Q_OBJECT
private slots:
    void saveThenOpenKeepsEverySection();
    void openAppliesEveryPageAtOnce();
    void newLimitsComeBeforeTheValues();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void saveFailureIsTold();
    void legacyConfigurationKeepsItsChinese();
};

void TestConfigFiles::saveThenOpenKeepsEverySection() {
    ConfigRig rig;
    QVERIFY(rig.ready);
    const QByteArray before = fileBytes(rig.config);
    rig.save(QString()); // cancelled
    QCOMPARE(fileBytes(rig.config), before);
    QCOMPARE(QDir(rig.dir.path()).entryList({"*.Par"}, QDir::Files), QStringList());
    QCOMPARE(rig.dialogs.value(0),
             QStringLiteral("save|Save System Config As|%1|Param files (*.Par)").arg(rig.dir.path()));

    QS_FIND(NumericField, sweepStart, rig.form.get(), "iAnalogVoltageSweepStart");
    QS_FIND(QLineEdit, dbName, rig.form.get(), "EditTestDBName");
    sweepStart->setValue(1.25);
    dbName->setText(QStringLiteral("LineA"));
    // A name typed without an extension gets one.
    rig.save(rig.dir.filePath(QStringLiteral("bench")));
    const QString saved = rig.dir.filePath(QStringLiteral("bench.Par"));
    QVERIFY(QFile::exists(saved));
    QCOMPARE(fileBytes(saved), fileBytes(rig.config));
    QCOMPARE(IniFile(saved).readString(QStringLiteral("TestPara"), QStringLiteral("TestDBName"), QString()),
             QStringLiteral("LineA"));

    sweepStart->setValue(4.5);
    dbName->setText(QStringLiteral("LineZ"));
    rig.open(saved);
    QCOMPARE(rig.boxes, QStringList());
    QCOMPARE(sweepStart->value(), 1.25);
    QCOMPARE(dbName->text(), QStringLiteral("LineA"));
    // Closing writes every section again: nothing moved.
    rig.form->close();
    QCOMPARE(fileBytes(rig.config), fileBytes(saved));
}

// A file from another bench: hot keys, knob ranges, sweep, LIST and test pages change together;
// the open port stays as it is until the next start-up.
void TestConfigFiles::openAppliesEveryPageAtOnce() {
    ConfigRig rig(FormRig::Simulated);
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    const QString other = rig.dir.filePath(QStringLiteral("other.Par"));
    rig.save(other);
    {
        IniFile ini(other);
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CommPort"), QStringLiteral("COM7"));
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QStringLiteral("12.5"));
        ini.writeString(QStringLiteral("HotKeyPara"), QStringLiteral("HotKey1"), QStringLiteral("5V/1A"));
        ini.writeString(QStringLiteral("VoltSweepPara"), QStringLiteral("VoltSweepStart"),
                        QStringLiteral("2.5"));
        ini.writeString(QStringLiteral("ProgramPara"), QStringLiteral("GrdV1"), QStringLiteral("7.0000"));
        ini.writeString(QStringLiteral("TestPara"), QStringLiteral("TestDBName"), QStringLiteral("LineB"));
        QVERIFY(ini.save());
    }
    QVERIFY(hotKey1(*rig.form) != QStringLiteral("5V/1A"));
    rig.open(other);
    QCOMPARE(rig.boxes, QStringList());
    QCOMPARE(rig.dialogs.last(),
             QStringLiteral("open|Open System Config File|%1|Param files (*.Par)").arg(rig.dir.path()));
    QCOMPARE(hotKey1(*rig.form), QStringLiteral("5V/1A"));
    QS_FIND(Knob, knob, rig.form.get(), "iKnobVoltage");
    QCOMPARE(knob->maximum(), 12.5);
    QS_FIND(NumericField, sweepStart, rig.form.get(), "iAnalogVoltageSweepStart");
    QCOMPARE(sweepStart->value(), 2.5);
    QS_FIND(BandedGrid, program, rig.form.get(), "AdvStringGridProgram");
    QCOMPARE(program->cellText(1, 2), QStringLiteral("7.0000"));
    QS_FIND(QLineEdit, dbName, rig.form.get(), "EditTestDBName");
    QCOMPARE(dbName->text(), QStringLiteral("LineB"));
    // Still the same supply on the same port.
    const int ticks = rig.form->polling().PollTickCount();
    QVERIFY(SimProcess::pumpUntil([&] { return rig.form->polling().PollTickCount() > ticks + 5; }, 5000));
    QVERIFY(rig.form->link().comm().CommOnline());
}

// A file with a higher voltage limit: its sweep values are read within the new limit, not cut to
// the old one.
void TestConfigFiles::newLimitsComeBeforeTheValues() {
    ConfigRig rig;
    QVERIFY(rig.ready);
    rig.form->settings().Para.CV_MAX = 10;
    QVERIFY(rig.form->settings().WriteSystemPara());
    rig.form->close();
    rig.FormRig::open();
    rig.form->configurationFiles().setFileChooser(
        [&rig](bool, const QString&, const QString&, const QString&) { return rig.chosenFile; });
    QS_FIND(NumericField, sweepStart, rig.form.get(), "iAnalogVoltageSweepStart");
    QCOMPARE(sweepStart->maximum(), 10.0);
    const QString higher = rig.dir.filePath(QStringLiteral("higher.Par"));
    QVERIFY(QFile::copy(rig.config, higher));
    {
        IniFile ini(higher);
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QStringLiteral("50"));
        ini.writeString(QStringLiteral("VoltSweepPara"), QStringLiteral("VoltSweepStart"),
                        QStringLiteral("40"));
        QVERIFY(ini.save());
    }
    rig.open(higher);
    QCOMPARE(rig.boxes, QStringList());
    QCOMPARE(sweepStart->maximum(), 50.0);
    QCOMPARE(sweepStart->value(), 40.0);
}

void TestConfigFiles::refusedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("told");
    QTest::newRow("binary with a section inside") << QByteArray("\x7f"
                                                                "ELF\0\0\0[SystemPara]\r\nCV_MAX=99\r\n",
                                                                26)
                                                  << "not a QS500 configuration file";
    QTest::newRow("text without a known section")
        << QByteArray("[Desktop Entry]\nName=x\n") << "not a QS500 configuration file";
    QTest::newRow("missing file") << QByteArray() << "could not be read";
}

void TestConfigFiles::refusedFilesChangeNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    ConfigRig rig;
    QVERIFY(rig.ready);
    rig.form->close(); // everything written: the settings file is what it will be
    rig.FormRig::open();
    rig.form->configurationFiles().setFileChooser(
        [&rig](bool, const QString&, const QString&, const QString&) { return rig.chosenFile; });
    const QByteArray before = fileBytes(rig.config);
    const double cvMax = rig.form->settings().Para.CV_MAX;
    const QString path = rig.dir.filePath(QStringLiteral("foreign.Par"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    rig.open(path);
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY2(rig.boxes.first().contains(told), qPrintable(rig.boxes.first()));
    QVERIFY(rig.boxes.first().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(fileBytes(rig.config), before);
    QCOMPARE(rig.form->settings().Para.CV_MAX, cvMax);
}

// Where the copy cannot go (a plain file where a folder should be), the user hears of it; and a
// settings file that cannot be replaced stays as it was.
void TestConfigFiles::saveFailureIsTold() {
    ConfigRig rig;
    QVERIFY(rig.ready);
    QFile plain(rig.dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    rig.save(rig.dir.filePath(QStringLiteral("plain/bench.Par")));
    QCOMPARE(rig.boxes.size(), 1);
    QVERIFY(rig.boxes.first().startsWith(QStringLiteral("File error, save failed!")));

    const QString good = rig.dir.filePath(QStringLiteral("good.Par"));
    rig.save(good);
    QVERIFY(QFile::exists(good));
    // The settings file's place is taken by a folder: it cannot be replaced.
    const QString config = rig.config;
    QVERIFY(QFile::remove(config) && QDir().mkdir(config));
    rig.open(good);
    QCOMPARE(rig.boxes.size(), 2);
    QVERIFY(rig.boxes.last().startsWith(QStringLiteral("File error, save failed!")));
    QVERIFY(QFileInfo(config).isDir());
    QVERIFY(QDir().rmdir(config));
}

// A configuration the older Windows program saved in GBK is applied with its Chinese, and the
// settings file it became is written back in UTF-8 with a section this program does not know.
void TestConfigFiles::legacyConfigurationKeepsItsChinese() {
    ConfigRig rig;
    QVERIFY(rig.ready);
    const QString saved = rig.dir.filePath(QStringLiteral("bench.Par"));
    rig.save(saved);
    QString text = QString::fromUtf8(fileBytes(saved));
    text.replace(QRegularExpression(QStringLiteral("(?m)^TestDBName=.*$")),
                 QString::fromUtf8("TestDBName=测试"));
    text += QString::fromUtf8("[车间]\n工位=三号线\n");
    const QString legacy = rig.dir.filePath(QStringLiteral("legacy.Par"));
    QFile file(legacy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(legacyCodePageBytes(text));
    file.close();

    rig.open(legacy);
    QCOMPARE(rig.boxes, QStringList());
    QS_FIND(QLineEdit, dbName, rig.form.get(), "EditTestDBName");
    QCOMPARE(dbName->text(), QString::fromUtf8("测试"));
    rig.form->close();
    const QByteArray written = fileBytes(rig.config);
    QVERIFY(isUtf8(written));
    QCOMPARE(IniFile(rig.config).readString(QString::fromUtf8("车间"), QString::fromUtf8("工位"), QString()),
             QString::fromUtf8("三号线"));
    QVERIFY(QString::fromUtf8(written).contains(QString::fromUtf8("TestDBName=测试")));
}

QTEST_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
