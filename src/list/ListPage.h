#pragma once

#include "list/ListPageHost.h"
#include "panel/ExportDelivery.h"
#include "panel/PageFeature.h"
#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QList>
#include <QObject>

#include <QString>
#include <memory>

#include <functional>

class QComboBox;
class QUrl;
class QWidget;

namespace qs {

class ListDownload;
class ListRun;
class ListRunPanel;
class ListSetPanel;
struct FrontPanelContext;

// The LIST page: the table and its editing panel, the area mode, batch editing, the settings
// section ProgramPara, the spreadsheet export, and the run panel that downloads a file into the
// supply (ListDownload) or plays it from the PC (ListRun).
class ListPage : public QObject, public PageFeature, private ListPageHost, private ListPrompts {
    Q_OBJECT
public:
    // The page panels it fills, in the order its constructor takes them.
    static QVector<PagePanel> Panels() {
        return {{"PanelProgramSetMain", 1, 0.696, 0.169, 0.286, 0.517},
                {"PanelProgramRunMain", 1, 0.696, 0.72, 0.286, 0.213}};
    }
    ListPage(FrontPanelContext& context, QWidget* programSetPanel, QWidget* programRunPanel,
             QObject* parent = nullptr);
    ~ListPage() override;

    ListSetPanel& setPanel() { return *m_set; }
    ListRunPanel& runPanel() { return *m_run; }
    ListDownload& download() { return *m_download; }
    ListRun& run() { return *m_player; }

    void InitAutoProgramGrd();
    void bsComboBoxProgramListAreaChange();
    void bsComboBoxProgramFileNumChange();
    void bsComboBoxProgramRunFileNumChange();
    void ButtonProgramBatchSetClick();
    void ButtonProgramBatchClearClick();
    void AdvStringGridProgramEditingDone(int row, int column);
    // The run panel's Stop: ends the LIST run or the download, whichever holds the supply.
    void ButtonProgramStopClick();

    void ReadSettings(const QString& fileName) override { ReadProgramPara(fileName); }
    bool WriteSettings(const QString& fileName) override { return WriteProgramPara(fileName); }
    void LimitsChanged(double, double) override { SetListTestVoltageCurrentMAXPara(); }
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;
    void AddScriptCommands(ScriptRuns& runs) override;

    // `fileName` empty: the settings file of the program.
    void ReadProgramPara(const QString& fileName = QString());
    bool WriteProgramPara(const QString& fileName = QString());

    void SetListTestVoltageCurrentMAXPara();

    void PopupMenuAdvStringGridProgramSaveToXLSClick();
    // The edit file's table from a CSV file, all or nothing: rows the file does not fill are
    // cleared. Refused while a download or run holds the supply. False with the reason, the
    // line named, in `error`.
    bool ImportListCsv(const QString& path, UiLanguage language, QString* error);
    // The edit file's rows up to its last filled one; ";" goes with "," decimals.
    bool ExportListCsv(const QString& path, QChar separator, UiLanguage language, QString* error);
    void PopupMenuAdvStringGridProgramImportCsvClick();
    void PopupMenuAdvStringGridProgramExportCsvClick();
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // How the written spreadsheet is opened; QDesktopServices::openUrl unless replaced.
    void setFileOpener(FileOpener opener) { m_openFile = std::move(opener); }

    void ChangeLanguage(UiLanguage language) override;

private:
    // Area mode index m and its file count F.
    int areaMode() const;
    int fileCount() const;

    ListRunSelection runSelection() const override;
    ListStepValues stepValues(int row) const override;
    int currentRow() const override;
    void showRow(int row) override;
    void lockWindow(SupplyActivity::Token token, ActivityKind kind) override;
    void setGauge(SupplyActivity::Token token, ActivityKind kind, bool visible, double fraction) override;
    void showSetPoint(double volts, double amperes) override;
    // The window's prompts: boxes in the current language.
    ListAnswer ask(ListMessage question) override;
    void tell(ListMessage error) override;
    void tellDownloadStopped(int fileNumber) override;

    void connectControls();
    // The run panel's buttons follow what the supply is busy with.
    void updateRunButtons();
    // The batch From/To steps; false when either is not chosen.
    bool batchRange(int* from, int* to) const;
    void applyBatchCells(int from, const QVector<CellUpdate>& cells);
    QString settingsPath(const QString& fileName) const;

    FrontPanelContext& m_ctx;
    ListSetPanel* m_set;
    ListRunPanel* m_run;
    ListDownload* m_download;
    ListRun* m_player;
    FileOpener m_openFile;
    FileChooser m_chooseFile;
    // A script's prompts while its download runs (see ListScripts.cpp).
    std::unique_ptr<ListPrompts> m_scriptPrompts;
};

} // namespace qs
