/*
 * Turns a finished charge into three forms: a record of fifteen texts for the result file, a JSON
 * object for export and scripts, and an indented JSON file written in one step. Numbers in the
 * record are written with a fixed dot. The JSON form carries them as real numbers. In both, an end
 * condition that was off stays empty (record) or null (JSON), so a reader can tell a disabled
 * limit from a zero one.
 */
#include "charge/ChargeSummary.h"

#include "settings/NumberText.h"

#include <QJsonDocument>
#include <QSaveFile>

namespace qs {

namespace {

// Stored and exported numbers always use a dot as the decimal point, never the user's chosen
// separators, so records read the same on every locale.
const QString Dot = QStringLiteral(".");

QString numberText(double value) {
    return FormatGeneralNumber(value, Dot);
}

// An end condition that was off is stored empty and exported as null.
QString conditionText(bool on, double value) {
    return on ? numberText(value) : QStringLiteral("");
}

QJsonValue conditionValue(bool on, double value) {
    return on ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

} // namespace

// There is no default branch, so an enumerator added later and left out of the switch draws a
// compiler warning instead of silently giving an empty name. None leaves the switch and gives the
// empty string.
QString ChargeEndName(ChargeEnd end) {
    switch (end) {
    case ChargeEnd::None:
        break;
    case ChargeEnd::Taper:
        return QStringLiteral("Taper");
    case ChargeEnd::Time:
        return QStringLiteral("Time");
    case ChargeEnd::Charge:
        return QStringLiteral("Charge");
    case ChargeEnd::Dvm:
        return QStringLiteral("Dvm");
    case ChargeEnd::Stopped:
        return QStringLiteral("Stopped");
    case ChargeEnd::Failed:
        return QStringLiteral("Failed");
    }
    return QString();
}

QString ChargeEndWord(ChargeEnd end) {
    // Upper-casing the stored name keeps the script spelling in step with the stored one; None
    // stays empty.
    return ChargeEndName(end).toUpper();
}

// None, like any value not listed, falls through to an empty text.
QString ChargeEndText(ChargeEnd end, UiLanguage language) {
    switch (end) {
    case ChargeEnd::None:
        break;
    case ChargeEnd::Taper:
        return BilingualText{"电流降到截止值", "current fell to the taper value"}.in(language);
    case ChargeEnd::Time:
        return BilingualText{"达到最长时间", "longest time reached"}.in(language);
    case ChargeEnd::Charge:
        return BilingualText{"达到最大电量", "largest charge reached"}.in(language);
    case ChargeEnd::Dvm:
        return BilingualText{"DVM电压达到设定值", "DVM voltage reached"}.in(language);
    case ChargeEnd::Stopped:
        return BilingualText{"已停止", "stopped"}.in(language);
    case ChargeEnd::Failed:
        return BilingualText{"失败", "failed"}.in(language);
    }
    return QString();
}

QString ChargeTimeText(const QDateTime& at) {
    // An invalid QDateTime, such as a default-constructed one, gives an empty string. ToJson
    // stores that as "" rather than null.
    return at.isValid() ? at.toUTC().toString(Qt::ISODate) : QString();
}

// Stopped, Failed and None count as not completed.
bool ChargeSummary::completed() const {
    return endReason == ChargeEnd::Taper || endReason == ChargeEnd::Time || endReason == ChargeEnd::Charge ||
           endReason == ChargeEnd::Dvm;
}

// Fifteen texts in a fixed order: times, totals, end reason, trip, detail, then the settings. A
// reordering here moves values into other positions of record.values. Both taper values depend on
// taperOn alone.
ChargeRecord ChargeSummary::ToRecord() const {
    const ChargeSettings& s = settings;
    ChargeRecord record;
    record.values = {ChargeTimeText(start),
                     ChargeTimeText(end),
                     numberText(ampereHours),
                     numberText(wattHours),
                     numberText(seconds),
                     ChargeEndName(endReason),
                     trip,
                     detail,
                     numberText(s.volts),
                     numberText(s.amperes),
                     conditionText(s.taperOn, s.taperAmperes),
                     conditionText(s.taperOn, s.taperHoldSeconds),
                     conditionText(s.timeOn, s.maxSeconds),
                     conditionText(s.chargeOn, s.maxAmpereHours),
                     conditionText(s.dvmOn, s.dvmVolts)};
    return record;
}

QJsonObject ChargeSummary::ToJson() const {
    const ChargeSettings& s = settings;
    // Totals and settings go in as JSON doubles, not through numberText. An empty detail or trip
    // becomes null here, unlike the record, which keeps them as empty texts.
    return QJsonObject{
        {QStringLiteral("start"), ChargeTimeText(start)},
        {QStringLiteral("end"), ChargeTimeText(end)},
        {QStringLiteral("ampereHours"), ampereHours},
        {QStringLiteral("wattHours"), wattHours},
        {QStringLiteral("seconds"), seconds},
        {QStringLiteral("endReason"), ChargeEndName(endReason)},
        {QStringLiteral("detail"), detail.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(detail)},
        {QStringLiteral("trip"), trip.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trip)},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("voltage"), s.volts},
                     {QStringLiteral("current"), s.amperes},
                     {QStringLiteral("taperCurrent"), conditionValue(s.taperOn, s.taperAmperes)},
                     {QStringLiteral("taperHoldSeconds"), conditionValue(s.taperOn, s.taperHoldSeconds)},
                     {QStringLiteral("maxSeconds"), conditionValue(s.timeOn, s.maxSeconds)},
                     {QStringLiteral("maxAmpereHours"), conditionValue(s.chargeOn, s.maxAmpereHours)},
                     {QStringLiteral("dvmVolts"), conditionValue(s.dvmOn, s.dvmVolts)}}},
    };
}

QByteArray ChargeSummary::ToJsonLine() const {
    // The compact form has no line breaks, so one summary fills exactly one line of a script's
    // output.
    return QJsonDocument(ToJson()).toJson(QJsonDocument::Compact);
}

bool SaveChargeSummaryJson(const QString& path, const ChargeSummary& summary, QString* error) {
    // QSaveFile writes to a temporary file and renames it over path only in commit(), so a failed
    // open or write leaves any earlier file as it was. The || chain stops at the first failure, so
    // commit is never reached after a failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(summary.ToJson()).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        // error is optional. When it is given, it receives the path and Qt's reason.
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace qs
