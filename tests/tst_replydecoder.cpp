// Reply dispatch by reply type, identification and the model limits it sets.
#include "link/CommLink.h"
#include "link/InstrumentLink.h"
#include "link/PowerCommands.h"
#include "link/ReplyDecoder.h"
#include "settings/SystemPara.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qs;

// Drives ReplyDecoder and the link's receive handler directly with raw reply bytes and watches its
// fields and signals.
class TestReplyDecoder : public QObject {
    Q_OBJECT
private slots:
    void stateReplies_data();
    void stateReplies();
    void measurements();
    void limitsReachSettings();
    void identification_data();
    void identification();
    void modelStatusText();
    void receivePath();
};

// Per the rows, a state reply is parsed as a number, truncated toward zero and kept in eight bits.
// 2.9 gives 2, 257 gives 1, -0.5 gives 0, and unreadable text gives 0. A list-area reply of 3 is
// stored as 0, while 4 and 8 are kept.
void TestReplyDecoder::stateReplies_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("sense");
    QTest::addColumn<int>("area");
    QTest::newRow("output on") << int(ReplyOutputState) << QByteArray("1\n") << 1 << 0 << 0;
    QTest::newRow("output 2.9 truncates") << int(ReplyOutputState) << QByteArray("2.9\n") << 2 << 0 << 0;
    QTest::newRow("output garbled is off") << int(ReplyOutputState) << QByteArray("ON\n") << 0 << 0 << 0;
    QTest::newRow("output low 8 bits") << int(ReplyOutputState) << QByteArray("257\n") << 1 << 0 << 0;
    QTest::newRow("sense on with CR") << int(ReplySenseState) << QByteArray("1\r\n") << 0 << 1 << 0;
    QTest::newRow("sense -0.5 is 0") << int(ReplySenseState) << QByteArray("-0.5\n") << 0 << 0 << 0;
    QTest::newRow("area 4.0") << int(ReplyListArea) << QByteArray("4.0\n") << 0 << 0 << 4;
    QTest::newRow("area 3 is no division") << int(ReplyListArea) << QByteArray("3\n") << 0 << 0 << 0;
    QTest::newRow("area 8") << int(ReplyListArea) << QByteArray("8\n") << 0 << 0 << 8;
    // Type 5 is none of the state replies, so all three fields stay at 0.
    QTest::newRow("unknown type") << 5 << QByteArray("1\n") << 0 << 0 << 0;
}

void TestReplyDecoder::stateReplies() {
    QFETCH(int, type);
    QFETCH(QByteArray, reply);
    QFETCH(int, output);
    QFETCH(int, sense);
    QFETCH(int, area);
    // Each row gets a fresh record and decoder, so no earlier row's state carries over.
    SystemParaRecord para;
    ReplyDecoder decoder(para);
    // The last argument is passed on as the second argument of the measurement signals, as
    // measurements checks with 7.
    decoder.Dispatch(static_cast<quint8>(type), reply, 0);
    QCOMPARE(int(decoder.OutputState), output);
    QCOMPARE(int(decoder.SenseState), sense);
    QCOMPARE(decoder.ListAreaReply, area);
}

void TestReplyDecoder::measurements() {
    SystemParaRecord para;
    ReplyDecoder decoder(para);
    QSignalSpy voltage(&decoder, &ReplyDecoder::measuredVoltageRead);
    QSignalSpy current(&decoder, &ReplyDecoder::measuredCurrentRead);
    QSignalSpy dvm(&decoder, &ReplyDecoder::measuredDvmRead);

    decoder.Dispatch(ReplyMeasVoltage, "12.000\n", 7);
    // Three characters fail the reply check, so MeasuredVoltage keeps 12.0 and no second signal is
    // sent.
    decoder.Dispatch(ReplyMeasVoltage, "1.5\n", 8); // too short: dropped
    QCOMPARE(decoder.MeasuredVoltage, 12.0);
    QCOMPARE(voltage.count(), 1);
    QCOMPARE(voltage.at(0).at(1).toUInt(), 7u);

    decoder.Dispatch(ReplyMeasCurrent, "0.5000\n", 9);
    QCOMPARE(decoder.MeasuredCurrent, 0.5);
    // Power is taken from the last accepted voltage: 12.0 × 0.5 = 6.0.
    QCOMPARE(decoder.MeasuredPower, 6.0);
    QCOMPARE(current.count(), 1);
    // A unit suffix and a two-number reply both fail the check, so the signal count stays at 1.
    decoder.Dispatch(ReplyMeasCurrent, "0.5000A\n", 10);
    decoder.Dispatch(ReplyMeasCurrent, "1.000,2.000\n", 10);
    QCOMPARE(current.count(), 1);

    decoder.Dispatch(ReplyMeasDvm, "1.2345\n", 11);
    // The CR before the line feed fails the check, so this reply is dropped and the single signal
    // comes from the first one.
    decoder.Dispatch(ReplyMeasDvm, "1.2345\r\n", 12);
    QCOMPARE(decoder.MeasuredDvm, 1.2345);
    QCOMPARE(dvm.count(), 1);
}

void TestReplyDecoder::limitsReachSettings() {
    SystemParaRecord para;
    // Starting values differ from the replies, so the comparisons show that Dispatch writes into
    // the caller's record.
    para.CV_MAX = 120;
    para.CC_MAX = 30;
    ReplyDecoder decoder(para);
    QSignalSpy voltageLimit(&decoder, &ReplyDecoder::voltageLimitRead);
    QSignalSpy presetVoltage(&decoder, &ReplyDecoder::presetVoltageRead);
    decoder.Dispatch(ReplyVoltageLimit, "31.0000\n", 0);
    // Unlike a measurement, a limit reply ending in CR LF is still taken: CC_MAX becomes 5.1.
    decoder.Dispatch(ReplyCurrentLimit, "5.1\r\n", 0);
    QCOMPARE(para.CV_MAX, 31.0);
    QCOMPARE(para.CC_MAX, 5.1);
    QCOMPARE(voltageLimit.count(), 1);
    // A garbled limit reply is taken as 0, as the supply said nothing usable.
    decoder.Dispatch(ReplyVoltageLimit, "ERR\n", 0);
    QCOMPARE(para.CV_MAX, 0.0);
    decoder.Dispatch(ReplyPresetVoltage, "12.5\n", 0);
    // The preset value travels as the signal's first argument.
    QCOMPARE(presetVoltage.at(0).at(0).toDouble(), 12.5);
}

void TestReplyDecoder::identification_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("vmax");
    QTest::addColumn<double>("imax");
    QTest::addColumn<int>("timingClass");
    // The model comes from the second comma field, blanks and case kept, and its limits come from
    // the model table. A renamed code is shown under its new name.
    QTest::newRow("renamed model, fast")
        << QByteArray("ZARNEX,QS515,SN1,V1.0\n") << "QS513B" << 202.0 << 0.202 << 1;
    QTest::newRow("lower case model kept")
        << QByteArray("ZARNEX,qs503,SN1,V1.0\n") << "qs503" << 151.0 << 1.1 << 1;
    QTest::newRow("blank after comma") << QByteArray("ZARNEX, QS504,SN1\n") << " QS504" << 31.0 << 5.1 << 1;
    QTest::newRow("old firmware standard")
        << QByteArray("ZARNEX ELECTRONIC CO.LTD.,QS502,SN1,V6.00\n") << "QS502" << 76.0 << 2.1 << 0;
    // With one field there is no model, and the limits fall back to those of an unknown code, 31 V
    // and 5.1 A.
    QTest::newRow("one field") << QByteArray("QS501\n") << "" << 31.0 << 5.1 << 0;
    QTest::newRow("CR stays out of the model") << QByteArray("ACME,QS501\r\n") << "QS501" << 31.0 << 5.1 << 0;
}

void TestReplyDecoder::identification() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, model);
    QFETCH(double, vmax);
    QFETCH(double, imax);
    QFETCH(int, timingClass);
    SystemParaRecord para;
    ReplyDecoder decoder(para);
    // TimingClass is preset to the opposite of the expected value, so a match proves Dispatch set
    // it.
    decoder.TimingClass = 1 - timingClass;
    decoder.Dispatch(ReplyIdentification, reply, 0);
    QCOMPARE(decoder.ModelName, model);
    QCOMPARE(para.ModelVoltageMax, vmax);
    QCOMPARE(para.ModelCurrentMax, imax);
    QCOMPARE(decoder.TimingClass, timingClass);
}

void TestReplyDecoder::modelStatusText() {
    SystemParaRecord para;
    InstrumentLink link(para);
    QSignalSpy model(&link, &InstrumentLink::statusModelChanged);
    link.decoder().ModelName = QStringLiteral("QS513B");
    link.setUiLanguage(EnglishLanguage);
    // Switching the language sends the model text again, in the new language.
    QCOMPARE(model.last().at(0).toString(), QStringLiteral("Model: QS513B DC Power Supply"));
    link.setUiLanguage(ChineseLanguage);
    QCOMPARE(model.last().at(0).toString(), QString::fromUtf8("电源类型: QS513B可编程直流电源"));
    link.decoder().ModelName.clear();
    link.SetStatusBarModel();
    // With no model name, only the prefix remains.
    QCOMPARE(model.last().at(0).toString(), QString::fromUtf8("电源类型: "));
}

// Lines completed by the receive handler: chunks are gathered until one ends with a line feed,
// a line with nothing awaited only closes the transaction, and a babbling run is dropped.
void TestReplyDecoder::receivePath() {
    // CommLink is used alone here, with no instrument behind it.
    CommLink link;
    QSignalSpy lines(&link, &CommLink::replyLine);
    QSignalSpy status(&link, &CommLink::statusCommChanged);
    // Chunks without a line feed pile up in RxBuffer and emit nothing.
    link.CommPowerReceiveData("1.2");
    link.CommPowerReceiveData("34");
    QCOMPARE(lines.count(), 0);
    QCOMPARE(link.RxBuffer(), QByteArray("1.234"));
    link.CommPowerReceiveData("\n");
    // Nothing awaited: no dispatch, but the link is up and the buffer is empty.
    QCOMPARE(lines.count(), 0);
    QVERIFY(link.CommOnline());
    QVERIFY(link.ReplyReceived());
    QVERIFY(link.RxBuffer().isEmpty());
    // The status signal fires once, when the link first comes online.
    QCOMPARE(status.count(), 1);

    // A run longer than MaxRxBuffer with no line feed is discarded entirely rather than kept.
    link.CommPowerReceiveData(QByteArray(CommLink::MaxRxBuffer + 1, '7'));
    QVERIFY(link.RxBuffer().isEmpty());
    link.CommPowerReceiveData("1.000\n2.0");
    // The second line is completed across two chunks, and once it ends nothing is left buffered.
    link.CommPowerReceiveData("00\n");
    QVERIFY(link.RxBuffer().isEmpty());
}

// Runs under a core application without GUI, enough for signals and QSignalSpy.
QTEST_GUILESS_MAIN(TestReplyDecoder)
#include "tst_replydecoder.moc"
