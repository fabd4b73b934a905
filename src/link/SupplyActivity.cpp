#include "link/SupplyActivity.h"

#include "link/CommLink.h"

namespace qs {

QString ActivityConflictText(ActivityKind kind) {
    const char* what = "";
    switch (kind) {
    case ActivityKind::None:
        break;
    case ActivityKind::VoltageSweep:
        what = "sweep";
        break;
    case ActivityKind::ListDownload:
        what = "LIST download";
        break;
    case ActivityKind::ListRun:
        what = "LIST run";
        break;
    case ActivityKind::TestStep:
        what = "test step";
        break;
    case ActivityKind::TestRun:
        what = "test run";
        break;
    }
    return QStringLiteral("Settings conflict; %1 running").arg(QLatin1String(what));
}

QString SupplyNotConnectedText() {
    return QStringLiteral("Hardware error; supply not connected");
}

ScriptRefusal SupplyActivity::RefuseScriptCommand(bool readOnly) const {
    if (m_kind != ActivityKind::None && (!readOnly || m_kind == ActivityKind::ListDownload))
        return {-221, ActivityConflictText(m_kind)};
    if (!m_comm.IsPortOpen() || !m_comm.CommOnline())
        return {-240, SupplyNotConnectedText()};
    return {};
}

SupplyActivity::SupplyActivity(const CommLink& comm, QObject* parent) : QObject(parent), m_comm(comm) {}

bool SupplyActivity::MayGoOn(Token token) const {
    return !m_comm.StopWaiting() && IsCurrent(token);
}

SupplyActivity::Token SupplyActivity::Begin(ActivityKind kind) {
    if (kind == ActivityKind::None || m_kind != ActivityKind::None || m_comm.StopWaiting())
        return 0;
    m_kind = kind;
    m_token = ++m_lastToken;
    emit changed(m_kind);
    return m_token;
}

void SupplyActivity::End(Token token) {
    if (!IsCurrent(token))
        return;
    m_kind = ActivityKind::None;
    m_token = 0;
    emit ended(token);
    emit changed(m_kind);
}

} // namespace qs
