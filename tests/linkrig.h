#pragma once

// The link as the program builds it, on a simulated supply: a settings file in a temporary
// folder that names the simulator's line, the settings record, the link, the polling cycle and
// the connection start-up.

#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "simprocess.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace qs {

struct LinkRig {
    explicit LinkRig(const QStringList& simArgs = {})
        // A short path keeps the line readable in traces.
        : dir(QStringLiteral("/tmp/qsXXXXXX")), sim(simArgs),
          settings(dir.filePath(QStringLiteral("syscfg.ini"))), link(settings.Para),
          polling(link, settings.Para), startup(link, polling, settings) {}

    QString linkPath() const { return dir.filePath(QStringLiteral("tty")); }

    // Starts the simulator and writes syscfg.ini; "%1" in `commPort` stands for the line's path.
    bool start(const QString& commPort = QStringLiteral("%1"), int baud = 9600, bool trackDvm = true) {
        if (!dir.isValid() || !sim.start(linkPath()))
            return false;
        writeSettings(commPort.arg(linkPath()), baud, trackDvm);
        return true;
    }

    void writeSettings(const QString& commPort, int baud, bool trackDvm) {
        IniFile ini(settings.ConfigFilePath);
        const QString section = QStringLiteral("SystemPara");
        ini.writeString(section, QStringLiteral("CommPort"), commPort);
        ini.writeInteger(section, QStringLiteral("CommBaud"), baud);
        ini.writeString(section, QStringLiteral("AllowTrackDVMCurve"),
                        trackDvm ? QStringLiteral("1") : QStringLiteral("0"));
        ini.save();
        settings.ReadSysDecimalPara(QStringLiteral("."));
        settings.ReadSystemPara();
    }

    // Simulator started, start-up run; true when polling runs afterwards.
    bool bringUp(bool trackDvm = true) {
        if (!start(QStringLiteral("%1"), 9600, trackDvm))
            return false;
        startup.InitCommPara();
        // Queries are traced before their replies; the last line of the start-up awaits none.
        return polling.PollingEnabled() && polling.TimerAutoReadVCM()->isActive() &&
               sim.waitForLine(QStringLiteral("SYST:REM"), 2000);
    }

    bool waitIdle(int timeoutMs = 1000) {
        return SimProcess::pumpUntil([this] { return link.comm().ExpectedReplyType() == 0; }, timeoutMs);
    }

    // Stops the polling timer and lets the last reply come back, so ticks can be driven by hand.
    bool holdPolling() {
        polling.TimerAutoReadVCM()->stop();
        return waitIdle();
    }

    // One tick by hand, then the reply; the lines the simulator received in between.
    QStringList pollByHand(int ticks) {
        sim.clearReceived();
        for (int i = 0; i < ticks; ++i) {
            polling.TimerAutoReadVCMTimer();
            waitIdle();
        }
        return sim.received();
    }

    QTemporaryDir dir;
    SimProcess sim;
    SystemSettings settings;
    InstrumentLink link;
    PollingCycle polling;
    ConnectionStartup startup;
};

} // namespace qs
