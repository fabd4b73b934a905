#pragma once

#include "simserver.h"
#include "supplymodel.h"

#include <QString>
#include <QStringList>

namespace qs::sim {

struct SimOptions {
    QString linkPath;
    bool trace = false;
    SupplyModel::Config model;
    LineBehaviour behaviour;
};

// Parses the command line; --help prints the options and exits. On a bad value returns
// false with the reason in *error.
bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error);

} // namespace qs::sim
