// The link's pure rules: number formatting for commands, reply parsing, field splitting,
// the model table and the timing class.
#include "link/ModelTable.h"
#include "link/PortName.h"
#include "link/ReplyParse.h"

#include <QtTest>

using namespace qs;

// Calls only free functions of the link layer, so each row checks one input against one output.
class TestReplyParse : public QObject {
    Q_OBJECT
private slots:
    void formatCommandNumber_data();
    void formatCommandNumber();
    void formatCommandNumberIgnoresLocale();
    void convert_data();
    void convert();
    void extractField_data();
    void extractField();
    void modelTable_data();
    void modelTable();
    void timingClass_data();
    void timingClass();
    void timingTable();
    void portNames_data();
    void portNames();
};

void TestReplyParse::formatCommandNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("5 V") << 5.0 << "5.0000";
    QTest::newRow("12.5") << 12.5 << "12.5000";
    QTest::newRow("zero") << 0.0 << "0.0000";
    QTest::newRow("negative") << -1.0 << "-1.0000";
    QTest::newRow("rounded up") << 1.23456 << "1.2346";
    QTest::newRow("rounded down") << 1.23454 << "1.2345";
    QTest::newRow("tiny negative has no sign") << -0.00001 << "0.0000";
    QTest::newRow("large") << 505.0 << "505.0000";
}

void TestReplyParse::formatCommandNumber() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatCommandNumber(value), text);
}

void TestReplyParse::formatCommandNumberIgnoresLocale() {
    // The default locale is restored before comparing, because a failing QCOMPARE returns at once
    // and would leave the German default set for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = FormatCommandNumber(12.5);
    QLocale::setDefault(saved);
    QCOMPARE(text, QStringLiteral("12.5000"));
}

// The parsed value and the check result are independent. "1.5\n" parses to 1.5 yet fails the
// check, while "1.000 2.000\n" and "--1.0000\n" pass the check but parse to 0.
void TestReplyParse::convert_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QByteArray("12.3400\n") << 12.34 << true;
    QTest::newRow("three characters is too short") << QByteArray("1.5\n") << 1.5 << false;
    QTest::newRow("four characters") << QByteArray("1.50\n") << 1.5 << true;
    QTest::newRow("CR LF fails the check, still parses") << QByteArray("1.500\r\n") << 1.5 << false;
    QTest::newRow("leading blank") << QByteArray(" 2.000\n") << 2.0 << true;
    QTest::newRow("leading sign") << QByteArray("-0.500\n") << -0.5 << true;
    QTest::newRow("plus sign") << QByteArray("+3.250\n") << 3.25 << true;
    QTest::newRow("exponent") << QByteArray("5E-1\n") << 0.5 << true;
    QTest::newRow("exponent long") << QByteArray("5.0E-1\n") << 0.5 << true;
    QTest::newRow("two numbers: first taken") << QByteArray("1.000,2.000\n") << 1.0 << false;
    QTest::newRow("two numbers with blank") << QByteArray("1.000 2.000\n") << 0.0 << true;
    QTest::newRow("lone sign") << QByteArray("-\n") << 0.0 << false;
    QTest::newRow("two signs") << QByteArray("--1.0000\n") << 0.0 << true;
    QTest::newRow("unit text") << QByteArray("5.000V\n") << 5.0 << false;
    QTest::newRow("garbage") << QByteArray("ERROR\n") << 0.0 << false;
    QTest::newRow("empty line") << QByteArray("\n") << 0.0 << false;
    QTest::newRow("integer") << QByteArray("4\n") << 4.0 << false;
    QTest::newRow("exponent without digits") << QByteArray("1.0E\n") << 0.0 << true;
}

void TestReplyParse::convert() {
    QFETCH(QByteArray, reply);
    QFETCH(double, value);
    QFETCH(bool, valid);
    // Both functions take the index of the reply's final byte, the line feed. For "12.3400\n" that
    // index is 7.
    const int last = static_cast<int>(reply.size()) - 1;
    QCOMPARE(ConvRevDataToNumericalValue(reply, last), value);
    QCOMPARE(CheckRevDataValidValue(reply, last), valid);
}

void TestReplyParse::extractField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");
    // Fields are counted from 0. Per the rows, quotes protect delimiters and doubled quotes,
    // leading control characters are skipped, a later control character ends the field, and "A,,B"
    // gives an empty field 1 and "B" as field 2.
    QTest::newRow("space survives") << "A,B C,D"
                                    << "," << 1 << "B C";
    QTest::newRow("no such field") << "A,B C,D"
                                   << "," << 3 << "";
    QTest::newRow("port with description") << "COM3 (x)"
                                           << "(" << 0 << "COM3 ";
    QTest::newRow("identification model") << "ZARNEX,QS515,SN1,V1.0"
                                          << "," << 1 << "QS515";
    QTest::newRow("blank after comma kept") << "ZARNEX, QS501,x"
                                            << "," << 1 << " QS501";
    QTest::newRow("empty between delimiters") << "A,,B"
                                              << "," << 1 << "";
    QTest::newRow("after empty") << "A,,B"
                                 << "," << 2 << "B";
    QTest::newRow("final empty field") << "A,"
                                       << "," << 1 << "";
    QTest::newRow("quoted with delimiter") << "\"a,b\",c"
                                           << "," << 0 << "a,b";
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",c"
                                   << "," << 0 << "say \"hi\"";
    QTest::newRow("leading control skipped") << "\t\nX,Y"
                                             << "," << 0 << "X";
    QTest::newRow("control ends field") << "AB\rC,D"
                                        << "," << 0 << "AB";
    QTest::newRow("carriage return keeps next field") << "A,QS501\r"
                                                      << "," << 1 << "QS501";
    QTest::newRow("space delimiter") << "one two  three"
                                     << " " << 2 << "three";
    QTest::newRow("one field only") << "QS501"
                                    << "," << 1 << "";
    QTest::newRow("empty text") << ""
                                << "," << 0 << "";
    QTest::newRow("high characters belong") << QString::fromUtf8("é,ü") << "," << 1 << QString::fromUtf8("ü");
}

void TestReplyParse::extractField() {
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(int, n);
    QFETCH(QString, field);
    // The delimiter is stored as a string column, and only its first character is passed.
    QCOMPARE(ExtractField(text, delimiter.at(0), n), field);
}

void TestReplyParse::modelTable_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("vmax");
    QTest::addColumn<double>("imax");
    QTest::addColumn<QString>("shown");
    // A code matches case-insensitively but otherwise exactly. A leading blank, a longer code, an
    // empty code or another maker's model all get the first row's 31 V and 5.1 A, with no display
    // name.
    QTest::newRow("first row") << "QS501" << 31.0 << 5.1 << "";
    QTest::newRow("lower case matches") << "qs503" << 151.0 << 1.1 << "";
    QTest::newRow("renamed") << "QS515" << 202.0 << 0.202 << "QS513B";
    QTest::newRow("renamed first") << "QS514" << 202.0 << 3.03 << "QS513A";
    QTest::newRow("renamed last") << "QS522" << 76.0 << 35.35 << "QS509B";
    QTest::newRow("last row") << "QS524" << 30.3 << 20.1 << "";
    // This is why the identification reply " QS504" ends with 31 V and 5.1 A.
    QTest::newRow("leading blank is unknown") << " QS501" << 31.0 << 5.1 << "";
    QTest::newRow("prefix is unknown") << "QS5010" << 31.0 << 5.1 << "";
    QTest::newRow("empty") << "" << 31.0 << 5.1 << "";
    QTest::newRow("other") << "E3631A" << 31.0 << 5.1 << "";
}

void TestReplyParse::modelTable() {
    QFETCH(QString, code);
    QFETCH(double, vmax);
    QFETCH(double, imax);
    QFETCH(QString, shown);
    const ModelLimits limits = LookupModelLimits(code);
    QCOMPARE(limits.voltageMax, vmax);
    QCOMPARE(limits.currentMax, imax);
    QCOMPARE(limits.displayName, shown);
}

void TestReplyParse::timingClass_data() {
    QTest::addColumn<QString>("idn");
    QTest::addColumn<int>("timingClass");
    // The maker field is matched without regard to case. The long maker name gives class 0 on
    // V6.00 and class 1 on V6.01, and any other maker or an empty string gives 0.
    QTest::newRow("maker") << "ZARNEX,QS515,SN1,V1.0" << 1;
    QTest::newRow("maker lower case") << "zarnex,QS501,SN1,V1.0" << 1;
    QTest::newRow("old firmware") << "ZARNEX ELECTRONIC CO.LTD.,QS501,SN1,V6.00" << 0;
    QTest::newRow("newer firmware") << "ZARNEX ELECTRONIC CO.LTD.,QS501,SN1,V6.01" << 1;
    QTest::newRow("other maker") << "ACME,QS501,SN1,V6.00" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestReplyParse::timingClass() {
    QFETCH(QString, idn);
    QFETCH(int, timingClass);
    QCOMPARE(TimingClassForIdentification(idn), timingClass);
}

void TestReplyParse::timingTable() {
    // Entries are read by row and timing class. Class 1 polls twice as often as class 0: 10
    // against 20.
    QCOMPARE(TimingTable(TimingRow::PollInterval, 0), 20);
    QCOMPARE(TimingTable(TimingRow::PollInterval, 1), 10);
    QCOMPARE(TimingTable(TimingRow::PollIntervalLong, 0), 300);
    QCOMPARE(TimingTable(TimingRow::CommTimeOutInterval, 1), 300);
    QCOMPARE(TimingTable(TimingRow::CommStateInterval, 0), 1000);
    QCOMPARE(TimingTable(TimingRow::ListDownloadInterval, 1), 300);
    QCOMPARE(TimingTable(TimingRow::KnobSetPollDelay, 0), 100);
}

void TestReplyParse::portNames_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    // A COMn name, case-insensitive and trimmed, maps to /dev/ttyS(n-1), so COM12 becomes
    // /dev/ttyS11. A bare device name gets /dev/ in front, and an absolute path is kept as given.
    QTest::newRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::newRow("com12") << "com12"
                           << "/dev/ttyS11";
    QTest::newRow("bare") << "ttyUSB0"
                          << "/dev/ttyUSB0";
    QTest::newRow("path") << "/tmp/qs500-sim"
                          << "/tmp/qs500-sim";
    QTest::newRow("trimmed") << " COM3 "
                             << "/dev/ttyS2";
}

void TestReplyParse::portNames() {
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QCOMPARE(ResolvePortName(stored), device);
}

// Needs no application object, since only free functions are called.
QTEST_APPLESS_MAIN(TestReplyParse)
#include "tst_replyparse.moc"
