#pragma once

// The services as main() builds them, without any window, on a simulated supply: a settings file
// in a temporary folder that names the simulator's line, then the start-up until polling runs.

#include "link/ConnectionStartup.h"
#include "link/PollingCycle.h"
#include "services/Services.h"
#include "settings/IniFile.h"
#include "settings/ProgramFolders.h"
#include "simprocess.h"

#include <QTemporaryDir>

#include <memory>

namespace qs {

struct ServicesRig {
    // `settings`: more lines of the settings file, after the line's own section; `simArgs`: the
    // simulator's options.
    explicit ServicesRig(const QString& settings = QString(), const QStringList& simArgs = {})
        : dir(QStringLiteral("/tmp/qsXXXXXX")), sim(simArgs) {
        const QString config = dir.filePath(QStringLiteral("syscfg.ini"));
        if (!dir.isValid() || !sim.start(dir.filePath(QStringLiteral("tty"))))
            return;
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("[SystemPara]\nCommPort=%1\n%2").arg(sim.linkPath(), settings).toUtf8());
        file.close();
        services = std::make_unique<Services>(ProgramFolders::Beside(config));
        services->ReadSettings(SettingsReason::StartUp);
    }

    // The start-up run; true once the supply is polled.
    bool bringUp() {
        if (!services)
            return false;
        bool connected = false;
        QObject::connect(&services->startup(), &ConnectionStartup::connected,
                         [&connected] { connected = true; });
        services->Connect(0);
        return SimProcess::pumpUntil([&] { return connected; }, 10000) &&
               sim.waitForLine(QStringLiteral("SYST:REM"), 2000);
    }

    QTemporaryDir dir;
    SimProcess sim;
    std::unique_ptr<Services> services;
};

} // namespace qs
