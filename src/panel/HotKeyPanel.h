#pragma once

#include "panel/HotKeyPresets.h"

#include <QObject>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

struct FrontPanelContext;

// The ten hot keys of the quick-set page: a left click applies the preset to the supply at
// once, a right press opens the editor. Fills `PanelHotKeyMain`.
class HotKeyPanel : public QObject {
    Q_OBJECT
public:
    HotKeyPanel(FrontPanelContext& context, QFrame* panel);

    HotKeyPresets& presets() { return m_presets; }
    QPushButton* button(int key) const;
    int SelectedHotKey() const { return m_selectedHotKey; }

    void ReadHotKeyPara();
    void SetHotKeyPara();
    void WriteHotKeyPara();

    void ButtonHotKeyMouseDown(int key, Qt::MouseButton button);
    void ButtonHotKeyClick(int key);
    void ModifyHotKeyPara();
    void RunHotKeyClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormResize();

    FrontPanelContext& m_context;
    QFrame* m_panel;
    QLabel* m_label;
    std::array<QFrame*, HotKeyPresets::Count> m_wrappers{};
    std::array<QPushButton*, HotKeyPresets::Count> m_buttons{};
    HotKeyPresets m_presets;
    int m_selectedHotKey = 1;
};

} // namespace qs
