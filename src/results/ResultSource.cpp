/*
 * Builds the ResultSource the query window works through. The local kind reads and deletes through
 * a ResultDatabase of per-name files; the shared kind passes each call on to a SharedResultStore
 * on the server. MakeResultSource picks between them from the settings. The local source keeps
 * open the file its last SelectRecords opened, so DeleteRecords acts on that file, and only after
 * a read that succeeded.
 */
#include "results/ResultSource.h"

#include "results/ResultDatabase.h"
#include "results/SharedResultStore.h"

namespace qs {

namespace {

// Holds one ResultDatabase for its whole lifetime; each SelectRecords call may change which file
// it has open.
class LocalResultSource : public ResultSource {
public:
    explicit LocalResultSource(const QString& dataFolder) : m_database(dataFolder) {}

    // Always reports success: whatever ListDatabaseFiles returns, an empty list included, is the
    // answer.
    bool ListNames(QStringList* names) override {
        *names = m_database.ListDatabaseFiles();
        return true;
    }
    bool SelectRecords(const QString& name, const QString& begin, const QString& end,
                       QVector<QStringList>* records) override {
        // Fails without reading when OpenListedDatabase refuses the name; lastError then gives the
        // database's reason.
        if (!m_database.OpenListedDatabase(name))
            return false;
        if (m_database.SelectRecords(begin, end, records))
            return true;
        // Nothing of it is listed: nothing may be deleted from it either.
        m_database.Close();
        return false;
    }
    // The keys belong to the file last read: after a failed read there is none to delete from.
    bool DeleteRecords(const QVector<qint64>& keys) override {
        return m_database.isOpen() && m_database.DeleteRecords(keys);
    }
    bool DeleteName(const QString& name) override { return m_database.DeleteDatabaseFile(name); }
    LineSource lineSource(const QString& name) const override {
        LineSource source;
        source.localFile = m_database.ListedDatabasePath(name);
        // An unsafe name reads no file at all rather than the shared store.
        if (source.localFile.isEmpty())
            source.localFile = QStringLiteral("/");
        return source;
    }
    bool isShared() const override { return false; }
    // Local failures need no text beside the window's own message, so this is always empty.
    QString problemText(UiLanguage) const override { return QString(); }
    QString lastError() const override { return m_database.lastError(); }

private:
    ResultDatabase m_database;
};

// Keeps a copy of the settings next to the store so that lineSource can pass them on; the figures
// then come from the whole store, whatever name is asked for.
class SharedResultSource : public ResultSource {
public:
    explicit SharedResultSource(const ResultStoreSettings& settings) : m_settings(settings), m_store(settings) {}

    bool ListNames(QStringList* names) override {
        *names = m_store.ListDatabaseNames();
        // The names are empty on failure too, so success is judged by the problem the store
        // recorded, which its Open clears first.
        return m_store.problem() == StoreProblem::None;
    }
    bool SelectRecords(const QString& name, const QString& begin, const QString& end,
                       QVector<QStringList>* records) override {
        return m_store.SelectRecords(name, begin, end, records);
    }
    bool DeleteRecords(const QVector<qint64>& keys) override { return m_store.DeleteRecords(keys); }
    bool DeleteName(const QString& name) override { return m_store.DeleteDatabaseName(name); }
    LineSource lineSource(const QString&) const override { return LineSource{QString(), m_settings}; }
    bool isShared() const override { return true; }
    QString problemText(UiLanguage language) const override {
        return StoreProblemText(m_store.problem(), m_store.lastError(), language);
    }
    QString lastError() const override { return m_store.lastError(); }

private:
    ResultStoreSettings m_settings;
    SharedResultStore m_store;
};

} // namespace

std::unique_ptr<ResultSource> MakeResultSource(const ResultStoreSettings& settings,
                                               const QString& dataFolder) {
    // Shared settings win; otherwise the records are read from files under dataFolder.
    if (settings.isShared())
        return std::make_unique<SharedResultSource>(settings);
    return MakeLocalResultSource(dataFolder);
}

std::unique_ptr<ResultSource> MakeLocalResultSource(const QString& dataFolder) {
    return std::make_unique<LocalResultSource>(dataFolder);
}

} // namespace qs
