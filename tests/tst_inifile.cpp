/*
 * Exercises IniFile, a reader and writer of sectioned key=value settings files, through Qt Test
 * slots. Each slot builds a fixture file in a fresh temporary folder, then checks read results,
 * the exact bytes that save() writes, or that save() fails. Data-driven slots pair a _data
 * function, which adds columns and rows, with a slot that QFETCHes them, so one slot body runs
 * once per row. Reads show absence by returning the default. Writes are checked by reopening the
 * file with a new IniFile.
 */
#include "settings/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <unistd.h>

using namespace qs;

// Qt Test runs every private slot as a test case and calls init() before each one; the moc include
// at the end of the file provides the meta-object this Q_OBJECT class needs.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void newFileRoundTrip();
    void lookUpIgnoresCaseAndBlanks_data();
    void lookUpIgnoresCaseAndBlanks();
    void readStringValue_data();
    void readStringValue();
    void readInteger_data();
    void readInteger();
    void missingFileSectionAndKeyGiveDefaults();
    void firstOccurrenceWins();
    void crlfAndByteOrderMark();
    void legacyCodePageReadAndWrittenBackAsUtf8_data();
    void legacyCodePageReadAndWrittenBackAsUtf8();
    void updateKeepsEverythingElse();
    void writeValueWithLineBreakStaysOneLine();
    void saveIntoMissingFolderFails();
    void saveIntoReadOnlyFolderKeepsOldFile();
    void unreadableFileIsNeverOverwritten();

private:
    QString writeFile(const QByteArray& content);
    static QByteArray fileContent(const QString& path);

    // Owns the temporary folder; every fixture path comes from it, so init() must have run before
    // writeFile() or filePath().
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestIniFile::init() {
    // Resetting the pointer deletes the previous QTemporaryDir, which removes its folder, so no
    // test sees files left by another.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString TestIniFile::writeFile(const QByteArray& content) {
    // Each call uses the same name, so a second call in one test replaces the first fixture.
    const QString path = m_dir->filePath(QStringLiteral("syscfg.ini"));
    QFile file(path);
    // A short write counts as failure too; qFatal stops the whole run instead of reporting one
    // failed check.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture");
    return path;
}

QByteArray TestIniFile::fileContent(const QString& path) {
    QFile file(path);
    // The marker keeps an absent file from matching any expected content, including an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void TestIniFile::newFileRoundTrip() {
    const QString path = m_dir->filePath(QStringLiteral("new.ini"));
    {
        IniFile ini(path);
        ini.writeString("SystemPara", "CommPort", "COM3");
        ini.writeInteger("SystemPara", "CommBaud", 115200);
        ini.writeString("HotKeyPara", "HotKey1", "5.000V 1.000A");
        ini.writeInteger("SystemPara", "ManualLanguage", -1);
        QVERIFY(ini.save());
    }
    // Sections appear in order of first write, and keys appear in order of write. ManualLanguage,
    // written after HotKeyPara was created, still goes into the existing SystemPara block. Lines
    // end in LF, with no blanks around '=' and no empty lines.
    QCOMPARE(fileContent(path), QByteArray("[SystemPara]\n"
                                           "CommPort=COM3\n"
                                           "CommBaud=115200\n"
                                           "ManualLanguage=-1\n"
                                           "[HotKeyPara]\n"
                                           "HotKey1=5.000V 1.000A\n"));
    const IniFile ini(path);
    QCOMPARE(ini.readString("SystemPara", "CommPort", "x"), QString("COM3"));
    QCOMPARE(ini.readInteger("SystemPara", "CommBaud", 0), 115200);
    QCOMPARE(ini.readInteger("SystemPara", "ManualLanguage", 0), -1);
    QCOMPARE(ini.readString("HotKeyPara", "HotKey1", "x"), QString("5.000V 1.000A"));
    // Section lookup ignores case: "hotkeypara" finds [HotKeyPara].
    QVERIFY(ini.hasSection("hotkeypara"));
}

void TestIniFile::lookUpIgnoresCaseAndBlanks_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    // Every row expects COM7, so a lookup that picks the wrong section or key yields COM1 or
    // "default" and the row fails.
    QTest::newRow("same spelling") << QByteArray("[SystemPara]\nCommPort=COM7\n") << "SystemPara"
                                   << "CommPort";
    QTest::newRow("lower-case query") << QByteArray("[SystemPara]\nCommPort=COM7\n") << "systempara"
                                      << "commport";
    QTest::newRow("upper-case file") << QByteArray("[SYSTEMPARA]\nCOMMPORT=COM7\n") << "SystemPara"
                                     << "CommPort";
    QTest::newRow("blanks in file") << QByteArray("  [ SystemPara ]  \n  CommPort  =  COM7  \n")
                                    << "SystemPara"
                                    << "CommPort";
    QTest::newRow("blanks in query") << QByteArray("[SystemPara]\nCommPort=COM7\n") << " SystemPara "
                                     << " CommPort ";
    // [A] also holds CommPort=COM1, and X=1 comes first in [SystemPara], so only a key inside the
    // requested section may match.
    QTest::newRow("after other sections")
        << QByteArray("[A]\nCommPort=COM1\n[SystemPara]\nX=1\nCommPort=COM7\n") << "SystemPara"
        << "CommPort";
}

void TestIniFile::lookUpIgnoresCaseAndBlanks() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    const IniFile ini(writeFile(content));
    QCOMPARE(ini.readString(section, key, "default"), QString("COM7"));
    QVERIFY(ini.hasSection(section));
}

// expected is checked against readString and raw against readRawString. The rows show that both
// trim blanks and strip one matching quote pair, and that only readString cuts long values.
void TestIniFile::readStringValue_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("raw");

    // Thirty characters, so left(29) is the longest value readString returns whole.
    const QString thirty = "123456789012345678901234567890";
    QTest::newRow("plain") << QByteArray("K=abc") << "abc"
                           << "abc";
    QTest::newRow("empty is not missing") << QByteArray("K=") << ""
                                          << "";
    QTest::newRow("blanks trimmed") << QByteArray("K=  a b \t") << "a b"
                                    << "a b";
    // Blanks outside the quotes are trimmed first; blanks inside the removed pair stay, giving " a
    // ".
    QTest::newRow("double quotes") << QByteArray("K=\" a \"") << " a "
                                   << " a ";
    QTest::newRow("single quotes") << QByteArray("K='x'") << "x"
                                   << "x";
    // Only the outer pair goes: ""x"" becomes "x" with its quotes.
    QTest::newRow("only one pair") << QByteArray("K=\"\"x\"\"") << "\"x\""
                                   << "\"x\"";
    // A quote without a matching partner is left in the value.
    QTest::newRow("mismatched quotes") << QByteArray("K=\"x'") << "\"x'"
                                       << "\"x'";
    QTest::newRow("lone quote") << QByteArray("K=\"") << "\""
                                << "\"";
    // Only the first '=' separates key from value.
    QTest::newRow("equals in value") << QByteArray("K=a=b") << "a=b"
                                     << "a=b";
    QTest::newRow("29 characters kept")
        << QByteArray("K=") + thirty.left(29).toUtf8() << thirty.left(29) << thirty.left(29);
    QTest::newRow("30 characters cut") << QByteArray("K=") + thirty.toUtf8() << thirty.left(29) << thirty;
    // The character takes several UTF-8 bytes, yet 29 of the 30 remain, so the limit counts QChar
    // units, not bytes.
    QTest::newRow("cut counts characters, not bytes")
        << QByteArray("K=") + QString(30, QChar(0x7535)).toUtf8() << QString(29, QChar(0x7535))
        << QString(30, QChar(0x7535));
}

void TestIniFile::readStringValue() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    QFETCH(QString, raw);
    // Each row's line sits alone in section S, ending with LF.
    const IniFile ini(writeFile("[S]\n" + line + "\n"));
    QCOMPARE(ini.readString("S", "K", "default"), expected);
    QCOMPARE(ini.readRawString("S", "K", "default"), raw);
}

// The slot passes -77 as the default, so every row expecting -77 is a value read as having no
// number.
void TestIniFile::readInteger_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << QByteArray("K=258") << 258;
    QTest::newRow("negative") << QByteArray("K=-5") << -5;
    QTest::newRow("plus sign") << QByteArray("K=+7") << 7;
    QTest::newRow("blanks") << QByteArray("K=  42  ") << 42;
    // Parsing stops at the first non-digit: "12abc" gives 12 and "3.9" gives 3.
    QTest::newRow("leading integer") << QByteArray("K=12abc") << 12;
    QTest::newRow("fraction ignored") << QByteArray("K=3.9") << 3;
    QTest::newRow("empty") << QByteArray("K=") << -77;
    QTest::newRow("no digits") << QByteArray("K=abc") << -77;
    QTest::newRow("sign only") << QByteArray("K=-") << -77;
    QTest::newRow("missing key") << QByteArray("Other=1") << -77;
    // Quotes are stripped before parsing, so "9" reads as 9.
    QTest::newRow("quoted") << QByteArray("K=\"9\"") << 9;
    // Out-of-range numbers clamp to the int limits instead of wrapping or falling back to the
    // default.
    QTest::newRow("too large") << QByteArray("K=99999999999") << INT_MAX;
    QTest::newRow("too small") << QByteArray("K=-99999999999") << INT_MIN;
}

void TestIniFile::readInteger() {
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    const IniFile ini(writeFile("[S]\n" + line + "\n"));
    QCOMPARE(ini.readInteger("S", "K", -77), expected);
}

void TestIniFile::missingFileSectionAndKeyGiveDefaults() {
    // An IniFile may be built on a path that does not exist; every read then returns its default.
    const IniFile none(m_dir->filePath(QStringLiteral("absent.ini")));
    QCOMPARE(none.readString("S", "K", "dflt"), QString("dflt"));
    QCOMPARE(none.readInteger("S", "K", 5), 5);
    QVERIFY(!none.hasSection("S"));
    QVERIFY(!QFile::exists(none.path())); // reading never creates the file

    // The comment line comes before any section. [S] holds a commented-out K and a line without
    // '=', and K=3 exists only in [T].
    const IniFile ini(writeFile("; comment=1\n[S]\nA=1\n;K=2\nKnoequals\n[T]\nK=3\n"));
    QCOMPARE(ini.readString("Missing", "A", "dflt"), QString("dflt"));
    QCOMPARE(ini.readString("S", "B", "dflt"), QString("dflt"));
    // A commented-out key and a key of the next section do not count.
    QCOMPARE(ini.readString("S", "K", "dflt"), QString("dflt"));
    // A line without '=' is not a key, even when its whole text matches the query.
    QCOMPARE(ini.readString("S", "Knoequals", "dflt"), QString("dflt"));
    // "; comment=1" is a comment, so it declares no section.
    QVERIFY(!ini.hasSection("comment"));
}

void TestIniFile::firstOccurrenceWins() {
    // [S] and [s] name the same section ignoring case, yet only the first block is searched: L,
    // which exists only in the second, reads as the default.
    IniFile ini(writeFile("[S]\nK=first\nK=second\n[s]\nK=third\nL=other\n"));
    QCOMPARE(ini.readString("S", "K", ""), QString("first"));
    QCOMPARE(ini.readString("S", "L", "dflt"), QString("dflt"));
    ini.writeString("S", "K", "new");
    QVERIFY(ini.save());
    // Only the first K line is rewritten; the duplicate K and the second block stay byte for byte.
    QCOMPARE(fileContent(ini.path()), QByteArray("[S]\nK=new\nK=second\n[s]\nK=third\nL=other\n"));
}

void TestIniFile::crlfAndByteOrderMark() {
    // The fixture starts with a UTF-8 byte order mark, uses CRLF endings and has an empty line
    // between sections.
    IniFile ini(writeFile("\xEF\xBB\xBF[S]\r\nK=value\r\nN=12\r\n\r\n[T]\r\nZ=1\r\n"));
    QCOMPARE(ini.readString("S", "K", ""), QString("value"));
    QCOMPARE(ini.readInteger("S", "N", 0), 12);
    QCOMPARE(ini.readInteger("T", "Z", 0), 1);
    ini.writeString("S", "K", "v2");
    QVERIFY(ini.save());
    // Saved with LF line ends; the mark stays where it was.
    QCOMPARE(fileContent(ini.path()), QByteArray("\xEF\xBB\xBF[S]\nK=v2\nN=12\n\n[T]\nZ=1\n"));
}

// The older Windows program wrote its files in the system code page (GBK on a Chinese system).
// Such a file reads with its characters, and the next save writes every line of it, the
// sections this program does not know included, in UTF-8 with the same characters.
void TestIniFile::legacyCodePageReadAndWrittenBackAsUtf8_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bom");

    const QString plain = QString::fromUtf8("[S]\nK=测试\n");
    const QString foreign = QString::fromUtf8("; 旧程序的设置\n[未知]\n名称 = 电源一号\n[S]\nK=测试\n");
    // Many plain lines before the first byte that is not UTF-8.
    QString late;
    // Builds "Key0=0" through "Key199=199" under [A], then appends plain.
    for (int i = 0; i < 200; ++i)
        late += QStringLiteral("Key%1=%1\n").arg(i);
    late = QStringLiteral("[A]\n") + late + plain;
    QTest::newRow("UTF-8") << plain << QByteArray("UTF-8") << QByteArray();
    QTest::newRow("UTF-8 with byte order mark")
        << foreign << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("GBK") << plain << QByteArray("GB18030") << QByteArray();
    QTest::newRow("GBK, comment and unknown section") << foreign << QByteArray("GB18030") << QByteArray();
    QTest::newRow("GBK after 200 plain lines") << late << QByteArray("GB18030") << QByteArray();
}

void TestIniFile::legacyCodePageReadAndWrittenBackAsUtf8() {
    QFETCH(QString, text);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bom);
    // isValid() is false when Qt does not know the encoding name, so the row fails here rather
    // than comparing garbage.
    QStringEncoder encoder(encoding.constData());
    QVERIFY(encoder.isValid());
    const QByteArray bytes = encoder.encode(text);
    // bom is empty except in the byte-order-mark row.
    IniFile ini(writeFile(bom + bytes));
    QCOMPARE(ini.readString("S", "K", ""), QString::fromUtf8("测试"));
    // Only the foreign text has the unknown section, so only those rows check that its key reads
    // back.
    if (text.contains(QStringLiteral("[未知]")))
        QCOMPARE(ini.readString(QString::fromUtf8("未知"), QString::fromUtf8("名称"), ""),
                 QString::fromUtf8("电源一号"));
    ini.writeString("S", "N", "1");
    QVERIFY(ini.save());
    // The expected bytes keep the mark, turn the whole text into UTF-8 and add N=1 at the end,
    // because [S] is the last section and the text ends with its line.
    QCOMPARE(fileContent(ini.path()), bom + (text + QStringLiteral("N=1\n")).toUtf8());
}

void TestIniFile::updateKeepsEverythingElse() {
    const QString path = writeFile("; settings of the program\n"
                                   "[Foreign]\n"
                                   "Anything = goes ; here\n"
                                   "\n"
                                   "[SystemPara]\n"
                                   "CommPort = COM1\n"
                                   "; a comment inside\n"
                                   "Unknown=kept\n"
                                   "CV_MAX=120\n"
                                   "\n"
                                   "\n"
                                   "[HotKeyPara]\n"
                                   "HotKey1=1V\n"
                                   "[Tail]");
    // The expected output shows four rules. A rewritten line keeps the file's key spelling and the
    // text before '=', then writes the value with no leading blank ("CommPort =COM9"). A new key
    // goes after the section's last non-blank line. A missing final line break is added. An
    // unknown section is appended at the end.
    IniFile ini(path);
    ini.writeString("systempara", "commport", "COM9");       // in place, spelling of the file kept
    ini.writeString("SYSTEMPARA", "CV_max", "30");           // in place
    ini.writeString("SystemPara", "CC_MAX", "5");            // appended before the blank lines
    ini.writeString("tail", "Last", "x");                    // section without keys, no final line break
    ini.writeString("VoltSweepPara", "VoltSweepStart", "0"); // a new section at the end
    ini.writeInteger("VoltSweepPara", "VoltSweepStop", 10);
    QVERIFY(ini.save());
    QCOMPARE(fileContent(path), QByteArray("; settings of the program\n"
                                           "[Foreign]\n"
                                           "Anything = goes ; here\n"
                                           "\n"
                                           "[SystemPara]\n"
                                           "CommPort =COM9\n"
                                           "; a comment inside\n"
                                           "Unknown=kept\n"
                                           "CV_MAX=30\n"
                                           "CC_MAX=5\n"
                                           "\n"
                                           "\n"
                                           "[HotKeyPara]\n"
                                           "HotKey1=1V\n"
                                           "[Tail]\n"
                                           "Last=x\n"
                                           "[VoltSweepPara]\n"
                                           "VoltSweepStart=0\n"
                                           "VoltSweepStop=10\n"));
    const IniFile reread(path);
    QCOMPARE(reread.readString("SystemPara", "CommPort", ""), QString("COM9"));
    // A ';' inside a value is not a comment; the value is only trimmed.
    QCOMPARE(reread.readString("Foreign", "Anything", ""), QString("goes ; here"));
}

void TestIniFile::writeValueWithLineBreakStaysOneLine() {
    IniFile ini(m_dir->filePath(QStringLiteral("x.ini")));
    // After saving, the reread file has no [Evil] section and L still reads 1, so the line breaks
    // in K's value could not split it into new lines.
    ini.writeString("S", "K", "a\r\n[Evil]\nb");
    ini.writeString("S", "L", "1");
    QVERIFY(ini.save());
    const IniFile reread(ini.path());
    QVERIFY(!reread.hasSection("Evil"));
    QCOMPARE(reread.readInteger("S", "L", 0), 1);
}

void TestIniFile::saveIntoMissingFolderFails() {
    const QString folder = m_dir->filePath(QStringLiteral("not/there"));
    // The parent folder "not/there" does not exist.
    IniFile ini(folder + QStringLiteral("/syscfg.ini"));
    ini.writeString("S", "K", "v");
    QVERIFY(!ini.save());
    // save() fails without creating the missing folders.
    QVERIFY(!QFile::exists(folder)); // no folder made on the way
}

void TestIniFile::saveIntoReadOnlyFolderKeepsOldFile() {
    // Root ignores folder permission bits, so the failing save cannot be produced.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString path = writeFile("[S]\nK=old\n");
    // Owner may list and enter the folder but not create or rename files in it.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(path);
    ini.writeString("S", "K", "new");
    const bool saved = ini.save();
    // Permissions are restored before any check, because a failing QVERIFY returns at once and
    // would leave a folder the next init() cannot remove.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    // The failed save left the old file untouched.
    QCOMPARE(fileContent(path), QByteArray("[S]\nK=old\n"));
}

void TestIniFile::unreadableFileIsNeverOverwritten() {
    // A path that exists but cannot be read as a file (here a folder) must not be replaced.
    const QString path = m_dir->filePath(QStringLiteral("folder.ini"));
    // mkpath creates folder.ini as a folder with a child folder, so the path exists but is not a
    // readable file.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    IniFile ini(path);
    QCOMPARE(ini.readString("S", "K", "dflt"), QString("dflt"));
    ini.writeString("S", "K", "v");
    QVERIFY(!ini.save());
    // The child folder still exists, so save() neither removed nor replaced the folder.
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// Provides main() with a QCoreApplication, as no GUI is needed.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
