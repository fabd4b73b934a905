// The LIST page's script commands: PROG:LIST:RUN, PROG:LIST:DOWN (each with an optional file
// number), PROG:LIST:STOP, and PROG:LIST:LOAD "file.csv"[,<edit file>].
#include "list/ListDownload.h"
#include "list/ListPage.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "link/ScpiHeader.h"
#include "list/ListSetPanel.h"
#include "panel/FrontPanelContext.h"
#include "services/ScriptRuns.h"

#include <QComboBox>

namespace qs {

namespace {

const QString ExecutionError = QStringLiteral("Execution error; ");

// A script's download: nobody is there to answer, so a question is answered "No"; what the
// window would show goes to the script that started it, in English, as its errors.
class ScriptListPrompts : public ListPrompts {
public:
    explicit ScriptListPrompts(AutomationServer& server) : m_server(server) {}
    void setClient(AutomationServer::Client client, const QString& command) {
        m_client = client;
        m_command = command;
    }
    ListAnswer ask(ListMessage question) override {
        send(ListMessageText(question).in(EnglishLanguage));
        return ListAnswer::No;
    }
    void tell(ListMessage error) override { send(ListMessageText(error).in(EnglishLanguage)); }
    void tellDownloadStopped(int fileNumber) override {
        send(ListDownloadStoppedText().in(EnglishLanguage).arg(fileNumber));
    }

private:
    void send(const QString& text) { m_server.QueueError(m_client, -200, ExecutionError + text, m_command); }

    AutomationServer& m_server;
    AutomationServer::Client m_client = 0;
    QString m_command;
};

ScriptError refusalError(ListRefusal refusal) {
    switch (refusal) {
    case ListRefusal::None:
    case ListRefusal::Declined: // the prompts have told the script
        break;
    case ListRefusal::Busy:
        return {-200, ExecutionError + QStringLiteral("not started")};
    case ListRefusal::NotConnected:
        return {-240, SupplyNotConnectedText()};
    }
    return {};
}

} // namespace

void ListPage::AddScriptCommands(ScriptRuns& runs) {
    AutomationServer& server = runs.server();
    auto* prompts = new ScriptListPrompts(server);
    m_scriptPrompts.reset(prompts);
    // A file as a script names it: one of the numbers `files` offers.
    auto selectFile = [&server](QComboBox* files, ScriptRuns::Client client, const QString& text,
                                const QString& line) {
        bool number = false;
        const int file = text.toInt(&number);
        const int index = number ? files->findText(QString::number(file)) : -1;
        if (index < 0) {
            server.QueueError(
                client, number ? -222 : -104,
                number ? QStringLiteral("Data out of range") : QStringLiteral("Data type error"), line);
            return false;
        }
        files->setCurrentIndex(index);
        return true;
    };
    // The run file: one of the numbers the run panel offers.
    auto chooseFile = [this, selectFile](ScriptRuns::Client client, const QString& arguments,
                                         const QString& line) {
        return arguments.isEmpty() || selectFile(m_run->bsComboBoxProgramRunFileNum, client, arguments, line);
    };
    runs.AddOperation(
        "PROGram:LIST:RUN", &ListRunActivity,
        [this](ScriptRuns::Client, const QString&) { return refusalError(m_player->Start()); }, chooseFile);
    runs.AddOperation(
        "PROGram:LIST:DOWNload", &ListDownloadActivity,
        [this, prompts](ScriptRuns::Client client, const QString& line) {
            prompts->setClient(client, line);
            return refusalError(m_download->Start(*prompts));
        },
        chooseFile);
    // A table from a spreadsheet into the edit file (or file N of the area), all or nothing.
    server.AddCommand(
        QStringLiteral("PROGram:LIST:LOAD"), AutomationServer::Arguments::Taken,
        [this, &server, selectFile](ScriptRuns::Client client, const QString& arguments,
                                    const QString& line) {
            const ActivityKind busy = m_ctx.activity.Current();
            if (busy != NoActivity) {
                server.QueueError(client, -221, ActivityConflictText(busy), line);
                return;
            }
            QVector<bool> quoted;
            const QStringList parts = ScpiArguments(arguments, &quoted);
            const QString path = parts.value(0);
            if (parts.isEmpty() || !quoted[0] || path.isEmpty()) {
                server.QueueError(client, -151, QStringLiteral("Invalid string data"), line);
                return;
            }
            // A third argument makes the second no file number.
            if (parts.size() > 1 && !selectFile(m_set->bsComboBoxProgramFileNum, client,
                                                parts.size() == 2 ? parts[1] : QString(), line))
                return;
            QString error;
            if (!ImportListCsv(path, EnglishLanguage, &error))
                server.QueueError(client, -200, ExecutionError + error, line);
        });
    // The run panel's one Stop ends a run or a download alike.
    runs.AddStop("PROGram:LIST:STOP", {&ListRunActivity, &ListDownloadActivity},
                 [this] { ButtonProgramStopClick(); });
    connect(m_player, &ListRun::completed, this, [&runs] { runs.Completed(&ListRunActivity); });
    connect(m_download, &ListDownload::completed, this, [&runs] { runs.Completed(&ListDownloadActivity); });
}

} // namespace qs
