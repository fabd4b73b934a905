/*
 * Decodes a reply line by the ReplyType its query awaited. Each case parses the number, stores it
 * in a public field or in the shared SystemParaRecord, and emits a signal. Identification replies
 * fill in the model name, the model's limits and the timing class. Unknown types, ReplyScript and
 * ReplyNone included, are ignored.
 */
#include "link/ReplyDecoder.h"

#include "link/ModelTable.h"
#include "link/PowerCommands.h"
#include "link/ReplyParse.h"
#include "settings/SystemPara.h"

#include <cmath>

namespace qs {

namespace {
// For example, 3.9 gives 3, -3.9 gives -3, and NaN or 3e9 give 0.
qint32 integerPart(double value) {
    // Truncation towards zero; out-of-range garbage reads as 0 rather than overflowing.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483647.0)
        return 0;
    return static_cast<qint32>(value);
}
} // namespace

ReplyDecoder::ReplyDecoder(SystemParaRecord& para, QObject* parent) : QObject(parent), m_para(para) {}

void ReplyDecoder::Dispatch(quint8 replyType, const QByteArray& reply, quint32 tick) {
    // last is the index of the reply's final byte, and -1 for an empty reply.
    const int last = static_cast<int>(reply.size()) - 1;
    switch (replyType) {
    case ReplyIdentification:
        HandleIdentification(reply);
        break;
    case ReplyOutputState:
        OutputState = static_cast<quint8>(integerPart(ConvRevDataToNumericalValue(reply, last)));
        emit outputStateRead(OutputState);
        break;
    case ReplySenseState:
        SenseState = static_cast<quint8>(integerPart(ConvRevDataToNumericalValue(reply, last)));
        emit senseStateRead(SenseState);
        break;
    case ReplyVoltageLimit:
        m_para.CV_MAX = ConvRevDataToNumericalValue(reply, last);
        emit voltageLimitRead();
        break;
    case ReplyCurrentLimit:
        m_para.CC_MAX = ConvRevDataToNumericalValue(reply, last);
        emit currentLimitRead();
        break;
    case ReplyPresetVoltage:
        emit presetVoltageRead(ConvRevDataToNumericalValue(reply, last));
        break;
    case ReplyPresetCurrent:
        emit presetCurrentRead(ConvRevDataToNumericalValue(reply, last));
        break;
    case ReplyMeasVoltage:
        // A reading that fails the check leaves the field as it was and emits nothing.
        if (CheckRevDataValidValue(reply, last)) {
            MeasuredVoltage = ConvRevDataToNumericalValue(reply, last);
            emit measuredVoltageRead(MeasuredVoltage, tick);
        }
        break;
    case ReplyMeasCurrent:
        if (CheckRevDataValidValue(reply, last)) {
            MeasuredCurrent = ConvRevDataToNumericalValue(reply, last);
            // Uses the voltage stored last, so it pairs with this current only when the voltage
            // reply came first: 12 V and 0.5 A give 6 W.
            MeasuredPower = MeasuredVoltage * MeasuredCurrent;
            emit measuredCurrentRead(MeasuredCurrent, MeasuredPower, tick);
        }
        break;
    case ReplyMeasDvm:
        if (CheckRevDataValidValue(reply, last)) {
            MeasuredDvm = ConvRevDataToNumericalValue(reply, last);
            emit measuredDvmRead(MeasuredDvm, tick);
        }
        break;
    case ReplyListArea: {
        const qint32 area = integerPart(ConvRevDataToNumericalValue(reply, last));
        // Only 1, 2, 4 or 8 is kept; any other value, such as 3, reads as 0.
        ListAreaReply = (area == 1 || area == 2 || area == 4 || area == 8) ? area : 0;
        emit listAreaRead(ListAreaReply);
        break;
    }
    default:
        break;
    }
}

void ReplyDecoder::HandleIdentification(const QByteArray& reply) {
    // Drops the reply's last byte, so a one-byte or empty reply gives empty text.
    const QString text = QString::fromLatin1(reply.constData(), qMax<qsizetype>(reply.size() - 1, 0));
    ModelName = ExtractField(text, QLatin1Char(','), 1).left(255);
    Identification = text.trimmed().left(255);
    // Runs after ModelName is set from the raw field, because a display name from the table
    // replaces it.
    SetCVCCLimit(ModelName);
    TimingClass = TimingClassForIdentification(text);
    emit identified();
}

void ReplyDecoder::SetCVCCLimit(const QString& model) {
    // The limits are written even when the table has no display name for the model.
    const ModelLimits limits = LookupModelLimits(model);
    m_para.ModelVoltageMax = limits.voltageMax;
    m_para.ModelCurrentMax = limits.currentMax;
    if (!limits.displayName.isEmpty())
        ModelName = limits.displayName;
}

} // namespace qs
