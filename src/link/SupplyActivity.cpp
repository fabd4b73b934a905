/*
 * Tracks the one activity holding the supply and hands out increasing tokens, so a run that pumps
 * messages can tell whether it was ended or replaced. Begin, End and RequestStop report through
 * signals, and the CommLink supplies the closing and connection state.
 */
#include "link/SupplyActivity.h"

#include "link/CommLink.h"

namespace qs {

QString ActivityConflictText(ActivityKind kind) {
    return QStringLiteral("Settings conflict; %1 running").arg(QLatin1String(kind ? kind->conflictName : ""));
}

QString ActivityUnderWayText(ActivityKind kind, UiLanguage language) {
    return kind ? kind->underWay.in(language) : QString();
}

QString SupplyNotConnectedText() {
    return QStringLiteral("Hardware error; supply not connected");
}

ScriptRefusal SupplyActivity::RefuseScriptCommand(bool readOnly) const {
    // The conflict is checked before the connection, so a busy supply reports -221 even when
    // offline; a read-only query passes only an activity that does not own the line.
    if (m_kind != NoActivity && (!readOnly || m_kind->ownsLine))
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
    if (kind == NoActivity || m_kind != NoActivity || m_comm.StopWaiting())
        return 0;
    m_kind = kind;
    m_token = ++m_lastToken;
    emit changed(m_kind);
    return m_token;
}

void SupplyActivity::End(Token token) {
    if (!IsCurrent(token))
        return;
    m_kind = NoActivity;
    m_token = 0;
    emit ended(token);
    emit changed(m_kind);
}

void SupplyActivity::RequestStop(const QString& reason) {
    if (m_token != 0)
        emit stopRequested(m_token, reason);
}

} // namespace qs
