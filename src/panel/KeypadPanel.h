#pragma once

#include "panel/KeypadEntry.h"
#include "panel/PageFeature.h"

#include <QObject>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qs {

struct FrontPanelContext;
class SevenSegmentDisplay;

// The numeric keypad of the quick-set page: digits and the decimal separator build a number,
// the radio pair picks the voltage or the current knob, and confirm hands the displayed number
// to that knob as if the user had turned it there. Fills `PanelCustomSetValueMain`.
class KeypadPanel : public QObject, public PageFeature {
    Q_OBJECT
public:
    static constexpr int KeyCount = 12;
    // Key numbers of the two keys that do not type a digit.
    static constexpr int CancelKey = 4;
    static constexpr int SeparatorKey = 12;

    // The page panels it fills, in the order its constructor takes them.
    static QVector<PagePanel> Panels() {
        return {{"PanelCustomSetValueMain", 0, 0.698, 0.723, 0.282, 0.205}};
    }
    KeypadPanel(FrontPanelContext& context, QFrame* panel);

    const QString& KeypadText() const { return m_entry.KeypadText(); }
    SevenSegmentDisplay* display() const { return m_display; }
    // Says that the last confirm was limited to the knob's range; empty and hidden otherwise.
    QLabel* limitedLabel() const { return m_limited; }
    QRadioButton* voltageRadio() const { return m_voltage; }
    QRadioButton* currentRadio() const { return m_current; }
    QPushButton* button(int key) const;
    QPushButton* affirmButton() const { return m_affirm; }

    // The separator key shows the system's decimal separator, read with the settings.
    void ReadSettings(const QString& fileName) override;
    void ChangeLanguage(UiLanguage language) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;
    void ShowDecimalSeparator();

    // Key 1..12: the digit keys, cancel (4) and the separator (12).
    void ButtonCustomSetValueClick(int key);
    void ButtonCustomSetValueAffirmClick();
    void RefreshAnalogCustomSetValue();

    // The digit that key 1..12 types, or -1 for cancel and the separator.
    static int DigitOfKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString separator() const;
    void FormResize();
    // The message under the display after a confirm beyond the knob's range; none when
    // m_limitedTo is not set.
    void showLimited();

    struct Limited {
        double value;
        bool current;
    };

    FrontPanelContext& m_context;
    QFrame* m_panel;
    QLabel* m_label;
    SevenSegmentDisplay* m_display;
    QRadioButton* m_voltage;
    QRadioButton* m_current;
    std::array<QFrame*, KeyCount> m_wrappers{};
    std::array<QPushButton*, KeyCount> m_buttons{};
    QFrame* m_affirmWrapper;
    QPushButton* m_affirm;
    QLabel* m_limited;
    KeypadEntry m_entry;
    std::optional<Limited> m_limitedTo;
    UiLanguage m_language = ChineseLanguage;
};

} // namespace qs
