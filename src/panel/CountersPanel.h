#pragma once

#include "panel/PageFeature.h"

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qs {

class SevenSegmentDisplay;
class SupplyCounters;
struct FrontPanelContext;

// The energy page's counters: charge, energy and output-on time since the last Reset, the time
// that fell into gaps, and the load's resistance (V/I) when asked for. Fills `PanelCountersMain`.
class CountersPanel : public QObject, public PageFeature {
    Q_OBJECT
public:
    static QVector<PagePanel> Panels() { return {{"PanelCountersMain", 3, 0.698, 0.169, 0.282, 0.2}}; }
    CountersPanel(FrontPanelContext& context, QFrame* panel);

    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;

    void ButtonCountersResetClick();

    // "1:02:03" for 3723 s; whole hours beyond a day.
    static QString DurationText(double seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadings();

    FrontPanelContext& m_context;
    SupplyCounters& m_counters;
    QFrame* m_panel;
    QLabel* m_title;
    SevenSegmentDisplay* m_ampereHours;
    SevenSegmentDisplay* m_wattHours;
    QLabel* m_onTime;
    QLabel* m_uncounted;
    QCheckBox* m_showResistance;
    QLabel* m_resistance;
    QPushButton* m_reset;
    UiLanguage m_language = EnglishLanguage;
};

} // namespace qs
