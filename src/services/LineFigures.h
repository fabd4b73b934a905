#pragma once

// Line figures for scripts and the station: the analysis the line analytics window shows, on the
// result store the settings choose.

#include "results/LineAnalytics.h"
#include "settings/ResultStoreSettings.h"

#include <QString>
#include <QStringList>

namespace qs {

// The source of `name` under these settings: the local result file `name` (".mdb" optional) in
// dataFolder/DB, or the shared store. Empty `localFile` and false for a local store without a
// usable name, with the reason in `error`.
bool LineSourceFor(const ResultStoreSettings& store, const QString& dataFolder, const QString& name,
                   LineSource* source, QString* error);
// The filter for a range and a name: on the shared store the name (a database name, scheme or
// digest) narrows the records; a local file is its own.
AnalyticsFilter LineFilterFor(const ResultStoreSettings& store, const QString& begin, const QString& end,
                              const QString& name);
// A script's answer: "<first pass yield>,<final yield>,<steps>", yields as fractions with six
// decimals, 9.91E+37 (not a number) when no unit was tested.
QString LineFiguresReply(const LineAnalysis& analysis);

} // namespace qs
