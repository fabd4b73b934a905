#pragma once

#include "panel/HotKeyPresets.h"
#include "panel/PageFeature.h"

#include <QObject>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace qs {

struct FrontPanelContext;

// The ten hot keys of the quick-set page: a left click applies the preset to the supply at
// once, a right press opens the editor. Fills `PanelHotKeyMain`. Its section of the settings
// file is written by the editor's OK only, so a close or a configuration save writes nothing.
class HotKeyPanel : public QObject, public PageFeature {
    Q_OBJECT
public:
    // The page panels it fills, in the order its constructor takes them.
    static QVector<PagePanel> Panels() { return {{"PanelHotKeyMain", 0, 0.698, 0.169, 0.282, 0.248}}; }
    HotKeyPanel(FrontPanelContext& context, QFrame* panel);

    HotKeyPresets& presets() { return m_presets; }
    QPushButton* button(int key) const;
    int SelectedHotKey() const { return m_selectedHotKey; }

    void ReadSettings(const QString& fileName) override;
    NamedTexts Captions() const override;
    NamedTexts AccessibleNames() const override;
    QList<QWidget*> LockableControls() const override;

    void ReadHotKeyPara(const QString& fileName = QString());
    void SetHotKeyPara();
    bool WriteHotKeyPara();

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
