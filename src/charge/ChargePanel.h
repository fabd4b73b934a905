#pragma once

#include "charge/ChargeRun.h"
#include "charge/ChargeSettings.h"
#include "panel/PageFeature.h"

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qs {

class NumericField;
struct FrontPanelContext;

// The energy page's charge: set voltage and current, the end conditions each with its own
// switch, Start, Stop, the last summary's JSON export and the progress. Fills `PanelChargeMain`,
// below the counters.
class ChargePanel : public QObject, public PageFeature {
    Q_OBJECT
public:
    static QVector<PagePanel> Panels() { return {{"PanelChargeMain", 3, 0.698, 0.385, 0.282, 0.370}}; }
    ChargePanel(FrontPanelContext& context, QFrame* panel);

    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    void LimitsChanged(double cvMax, double ccMax) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;
    void AddScriptCommands(ScriptRuns& runs) override;

    // The charge itself: the trip watcher tells it of a trip (ChargeRun::NoteTrip).
    ChargeRun& run() { return *m_run; }
    const ChargeSettings& settings() const { return m_settings; }

    void ButtonChargeStartClick();
    void ButtonChargeStopClick();
    void ButtonChargeExportClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields into the settings, and back.
    void takeFields();
    void showSettings();
    void updateControls();
    void showProgress();

    FrontPanelContext& m_context;
    QFrame* m_panel;
    ChargeRun* m_run;
    ChargeSettings m_settings;
    NumericField* m_volts;
    NumericField* m_amperes;
    QCheckBox* m_taperOn;
    NumericField* m_taperAmperes;
    NumericField* m_taperHold;
    QCheckBox* m_timeOn;
    NumericField* m_time;
    QCheckBox* m_chargeOn;
    NumericField* m_ampereHours;
    QCheckBox* m_dvmOn;
    NumericField* m_dvm;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_export;
    QLabel* m_progress;
    bool m_showing = false;
    UiLanguage m_language = EnglishLanguage;
};

} // namespace qs
