// The LIST page's script commands: PROG:LIST:RUN, PROG:LIST:DOWN (each with an optional file
// number) and PROG:LIST:STOP.
#include "list/ListDownload.h"
#include "list/ListPage.h"
#include "list/ListRun.h"
#include "list/ListRunPanel.h"
#include "services/ScriptRuns.h"

#include <QComboBox>

namespace qs {

void ListPage::AddScriptCommands(ScriptRuns& runs) {
    AutomationServer& server = runs.server();
    // The run file as a script names it: one of the numbers the run panel offers.
    auto chooseFile = [this, &server](ScriptRuns::Client client, const QString& arguments,
                                      const QString& line) {
        if (arguments.isEmpty())
            return true;
        QComboBox* files = m_run->bsComboBoxProgramRunFileNum;
        bool number = false;
        const int file = arguments.toInt(&number);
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
    runs.AddStart(
        "PROGram:LIST:RUN", &ListRunActivity, [this] { m_player->Start(); }, chooseFile);
    runs.AddStart(
        "PROGram:LIST:DOWNload", &ListDownloadActivity, [this] { m_download->Start(); }, chooseFile);
    // The run panel's one Stop ends a run or a download alike.
    runs.AddStop("PROGram:LIST:STOP", {&ListRunActivity, &ListDownloadActivity},
                 [this] { ButtonProgramStopClick(); });
    connect(m_player, &ListRun::completed, this, [&runs] { runs.Completed(&ListRunActivity); });
    connect(m_download, &ListDownload::completed, this, [&runs] { runs.Completed(&ListDownloadActivity); });
}

} // namespace qs
