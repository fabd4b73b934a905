#pragma once

#include "panel/PageFeature.h"

#include <QObject>

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

class TripWatch;
struct FrontPanelContext;
struct TripEvent;
struct TripRule;

// The energy page's trip rules: what the enabled rules watch, the trip not yet acknowledged
// with its Acknowledge button, and Rules… to edit them. Fills `PanelTripMain`.
class TripPanel : public QObject, public PageFeature {
    Q_OBJECT
public:
    static QVector<PagePanel> Panels() { return {{"PanelTripMain", 3, 0.698, 0.771, 0.282, 0.157}}; }
    TripPanel(FrontPanelContext& context, QFrame* panel);

    void ReadSettings(const QString& fileName) override;
    bool WriteSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;

    void ButtonTripAcknowledgeClick();
    void ButtonTripRulesClick();

    // "I > 1.5 A, 100 ms": a rule in symbols, the same in both languages.
    static QString RuleSummary(const TripRule& rule);
    // What the window says of a trip, in `language`.
    static QString TripText(const TripEvent& event, UiLanguage language);
    // "Trip: rule 1 (0.501 A)", for the status line's narrow field.
    static QString TripShortText(const TripEvent& event, UiLanguage language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRules();
    void showTrip();
    void fitSummary();

    FrontPanelContext& m_context;
    TripWatch& m_trips;
    QFrame* m_panel;
    QLabel* m_summary;
    QString m_summaryText;
    QLabel* m_trip;
    QPushButton* m_acknowledge;
    QPushButton* m_rules;
    UiLanguage m_language = EnglishLanguage;
};

} // namespace qs
