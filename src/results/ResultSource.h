#pragma once

// Where the query window finds its records: the local result files or the shared store. The
// window does the same things with either; only the finding differs.

#include "results/LineAnalytics.h"
#include "settings/ResultStoreSettings.h"
#include "settings/UiLanguage.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace qs {

class ResultSource {
public:
    virtual ~ResultSource() = default;

    // The names the window's "file" list offers, in the order it shows them.
    virtual bool ListNames(QStringList* names) = 0;
    // The records of `name` with begin <= DateTimeStr <= end, newest run first; each the key and
    // the record's values (TestRecordColumnNames; on the shared store the station is the run's).
    virtual bool SelectRecords(const QString& name, const QString& begin, const QString& end,
                               QVector<QStringList>* records) = 0;
    // Deletes the records with these keys: all or none.
    virtual bool DeleteRecords(const QVector<qint64>& keys) = 0;
    // Deletes `name` with every record it holds.
    virtual bool DeleteName(const QString& name) = 0;
    // Where the line figures of `name` come from: that file, or the whole shared store.
    virtual LineSource lineSource(const QString& name) const = 0;
    // The shared store: its failures are the server's.
    virtual bool isShared() const = 0;
    // What the user is told about the last failure beside the window's own message; empty when
    // the window's message says it all.
    virtual QString problemText(UiLanguage language) const = 0;
    // The last failure's text for the log.
    virtual QString lastError() const = 0;
};

// The source `settings` choose; local files live in dataFolder/DB.
std::unique_ptr<ResultSource> MakeResultSource(const ResultStoreSettings& settings,
                                               const QString& dataFolder);
std::unique_ptr<ResultSource> MakeLocalResultSource(const QString& dataFolder);

} // namespace qs
