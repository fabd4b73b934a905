// Protocol text under a user locale whose decimal separator is ",": ctest runs this program with
// LC_ALL=de_DE.UTF-8, so the C library (strtod, printf) follows that locale once Qt has started.
#include "autotest/TestSteps.h"
#include "link/ReplyParse.h"
#include "linkrig.h"

#include <QCryptographicHash>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <string>

using namespace qs;

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void replyNumbers_data();
    void replyNumbers();
    void commandNumbers();
    void startupUnderCommaLocale();
    void tableDigest();
};

void TestLocale::initTestCase() {
    // Qt has called setlocale(LC_ALL, "") by now; without the locale there is nothing to show.
    if (std::string(std::localeconv()->decimal_point) != ",")
        QSKIP("de_DE.UTF-8 is not installed (scripts/test makes it with localedef)");
}

void TestLocale::replyNumbers_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<double>("value");
    QTest::newRow("fraction") << QByteArray("12.5000\n") << 12.5;
    QTest::newRow("exponent") << QByteArray("5E-1\n") << 0.5;
    QTest::newRow("signs and blanks") << QByteArray(" +0.0250 \n") << 0.025;
    QTest::newRow("negative") << QByteArray("-1.2500\n") << -1.25;
    QTest::newRow("comma is no point") << QByteArray("12,5000\n") << 12.0;
    QTest::newRow("beyond a double") << QByteArray("1e400\n") << 0.0;
    QTest::newRow("negative beyond a double") << QByteArray("-1E+999\n") << 0.0;
    QTest::newRow("3000 digits") << QByteArray(3000, '9').append('\n') << 0.0;
}

void TestLocale::replyNumbers() {
    QFETCH(QByteArray, reply);
    QFETCH(double, value);
    QCOMPARE(ConvRevDataToNumericalValue(reply, int(reply.size()) - 1), value);
}

void TestLocale::commandNumbers() {
    QCOMPARE(FormatCommandNumber(5.005), QStringLiteral("5.0050"));
    QCOMPARE(FormatCommandNumber(-0.00001), QStringLiteral("0.0000"));
}

// The simulator runs under the same locale; its replies and the program's reading of them
// keep their fractions, and limits beyond a double read as 0 rather than infinity.
void TestLocale::startupUnderCommaLocale() {
    LinkRig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.sim.control(QStringLiteral("answer VOLT:PROT 12.5000")));
    QVERIFY(rig.sim.control(QStringLiteral("answer CURR MAX 1e400")));
    rig.startup.InitCommPara();
    QVERIFY(rig.polling.PollingEnabled());
    QCOMPARE(rig.settings.Para.CV_MAX, 12.5);
    QCOMPARE(rig.settings.Para.CC_MAX, 0.0);

    rig.link.commands().SendPowerSetVoltage(5.005, 0);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("VOLT 5.0050"), 2000));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.link.decoder().MeasuredVoltage > 5.0; }, 3000));
    QCOMPARE(rig.link.decoder().MeasuredVoltage, 5.005);
}

// A step's canonical text keeps its "." under this locale, so stations of any locale agree.
void TestLocale::tableDigest() {
    const QVector<QStringList> table{{"1", "5,0000", "1,0000", "V", "", "5,1000", "4,9000", "0,100", ""}};
    const QString digest =
        TestTableDigest(table, DecimalSeparators{QStringLiteral(","), QStringLiteral(",")});
    QCOMPARE(digest, QString::fromLatin1(QCryptographicHash::hash("5.0000,1.0000,V,5.1000,4.9000,0.100",
                                                                  QCryptographicHash::Sha256)
                                             .toHex()));
}

QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
