#pragma once

// A charge on the services without a window, against the simulated supply, with a result
// template beside the settings so its summary can be kept.

#include "charge/ChargeRun.h"
#include "results/ResultDatabase.h"
#include "servicesrig.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <memory>

namespace qs {

struct ChargeRig {
    explicit ChargeRig(const QString& settings = QString(), const QStringList& simArgs = {})
        : services(settings, simArgs) {
        templateMade = ResultDatabase::CreateTemplate(services.dir.filePath(QStringLiteral("sysdb.dll")));
        if (services.services)
            run = std::make_unique<ChargeRun>(*services.services);
    }

    bool bringUp() { return templateMade && services.bringUp(); }
    SimProcess& sim() { return services.sim; }
    Services& svc() { return *services.services; }

    // Starts and waits until the supply has the output on.
    bool start(const ChargeSettings& settings) {
        sim().clearReceived();
        return run->Start(settings) == ChargeRefusal::None &&
               sim().waitForLine(QStringLiteral("OUTP 1"), 3000);
    }
    bool ended(int timeoutMs = 20000) {
        return SimProcess::pumpUntil([this] { return !run->isRunning(); }, timeoutMs);
    }
    // "OUTP 0" reached the supply after "OUTP 1".
    bool outputSwitchedOff() {
        const QStringList lines = sim().received();
        const int on = int(lines.lastIndexOf(QStringLiteral("OUTP 1")));
        return lines.indexOf(QStringLiteral("OUTP 0"), on < 0 ? 0 : on) >= 0;
    }
    // The rows of `columns` in table ChargeRecords of the local result file, oldest first.
    QList<QStringList> localRows(const QString& columns, const QString& dbName = QStringLiteral("ZeVO")) {
        QList<QStringList> rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("charge-check"));
            db.setDatabaseName(services.dir.filePath(QStringLiteral("DB/%1.mdb").arg(dbName)));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(
                        QStringLiteral("SELECT %1 FROM ChargeRecords ORDER BY AUTOINC").arg(columns))) {
                    while (query.next()) {
                        QStringList row;
                        for (int i = 0; i < query.record().count(); ++i)
                            row << query.value(i).toString();
                        rows << row;
                    }
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("charge-check"));
        return rows;
    }

    ServicesRig services;
    bool templateMade = false;
    std::unique_ptr<ChargeRun> run;
};

// 5 V, 1 A into the simulator's 10 Ω: 0.5 A, constant voltage; only the time condition, long.
inline ChargeSettings guardedCharge() {
    ChargeSettings settings;
    settings.volts = 5;
    settings.amperes = 1;
    settings.taperOn = false;
    settings.chargeOn = false;
    settings.dvmOn = false;
    settings.timeOn = true;
    settings.maxSeconds = 60;
    return settings;
}

} // namespace qs
