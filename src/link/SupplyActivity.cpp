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

QString ActivityUnderWayText(ActivityKind kind, UiLanguage language) {
    switch (kind) {
    case ActivityKind::None:
        break;
    case ActivityKind::VoltageSweep:
        return BilingualText{"电压扫描正在进行", "a voltage sweep is going on"}.in(language);
    case ActivityKind::ListDownload:
        return BilingualText{"LIST文件正在下载到电源", "a LIST file is being downloaded to the supply"}.in(
            language);
    case ActivityKind::ListRun:
        return BilingualText{"LIST程序正在运行", "a LIST program is running"}.in(language);
    case ActivityKind::TestStep:
        return BilingualText{"单步测试正在进行", "a test step is going on"}.in(language);
    case ActivityKind::TestRun:
        return BilingualText{"自动测试正在进行", "a test run is going on"}.in(language);
    }
    return QString();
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
