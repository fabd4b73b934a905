#pragma once

#include "panel/PageFeature.h"
#include "panel/VoltageSweepRun.h"
#include "settings/UiLanguage.h"

#include <QObject>

#include <memory>

class QWidget;

namespace qs {

struct FrontPanelContext;
class VoltageSweepView;

// The voltage sweep's page: its inputs start a VoltageSweepRun, which steps the supply's set
// voltage with the voltage knob following and the rest of the panel locked; it can be paused,
// resumed and stopped. Fills the sweep page panel; its four inputs live in the settings file's
// VoltSweepPara section.
class VoltageSweep : public QObject, public PageFeature {
    Q_OBJECT
public:
    // The page panels it fills, in the order its constructor takes them.
    static QVector<PagePanel> Panels() { return {{"PanelVoltageSweepMain", 0, 0.698, 0.454, 0.282, 0.232}}; }
    VoltageSweep(FrontPanelContext& context, QWidget* panel);
    ~VoltageSweep() override;

    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    // Texts that depend on the sweep's state (the pause button's caption).
    void ChangeLanguage(UiLanguage language) override;
    // The voltage fields are bounded by CV_MAX; 0 leaves all of them unbounded.
    void LimitsChanged(double cvMax, double ccMax) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;
    void AddScriptCommands(ScriptRuns& runs) override;

    // Settings: the record's VoltSweep* fields and the entry fields from the file, and back;
    // `fileName` empty: the program's settings file.
    void ReadVoltageSweepPara(const QString& fileName = QString());
    bool WriteVoltageSweepPara(const QString& fileName = QString());

    void ButtonVoltageRunClick();
    void ButtonVoltagePauseClick();
    void ButtonVoltageStopClick();

    const VoltageSweepLogic& logic() const { return m_run->logic(); }
    VoltageSweepRun& run() const { return *m_run; }
    VoltageSweepView* view() const;

private:
    class WindowView;

    // The inputs as they stand, typed text taken in.
    SweepRange readRange() const;
    void showError(const QString& text);

    FrontPanelContext& m_context;
    QWidget* m_panel;
    VoltageSweepView* m_view; // a child of the panel
    VoltageSweepRun* m_run;   // a child of this
    std::unique_ptr<WindowView> m_windowView;
};

} // namespace qs
