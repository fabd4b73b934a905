#include "link/SupplyActivity.h"

#include "link/CommLink.h"

namespace qs {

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
