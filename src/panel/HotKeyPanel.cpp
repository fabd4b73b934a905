/*
 * Runs the ten hot-key buttons of the quick-set page. Each button sits in a named wrapper frame
 * and shows its preset's text. A left click parses that text and sends it as the new voltage and
 * current. A right press on an enabled button opens the editor for that key. m_selectedHotKey
 * carries the chosen key from the click or press handler to RunHotKeyClick or ModifyHotKeyPara, so
 * it must be set before either runs. Layout and font sizes are worked out again from the panel's
 * size on every resize.
 */
#include "panel/HotKeyPanel.h"

#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "panel/FrontPanelContext.h"
#include "panel/KeyPanelGeometry.h"
#include "panel/QuickSetPanel.h"
#include "panel/SetHotKeyForm.h"
#include "settings/SystemPara.h"
#include "widgets/NamedWidget.h"
#include "widgets/PanelFiller.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace qs {

namespace {

// Its texts, applied by the main window with the frame's.
const NamedText PanelCaptions[] = {
    {"LabelHotKey", {"热键", "HotKey"}},
};

const NamedText PanelAccessibleNames[] = {
    {"PanelHotKeyMain", {"热键", "Hot keys"}},
};

} // namespace

namespace {
// The panel's share of the window height, for text sizes that match the rest of the window.
constexpr double PanelHeightFraction = 0.248;
// Its shape in the 1530 x 1055 design, 0.282 of the width: a narrower panel takes smaller texts.
constexpr double DesignHeightPerWidth = PanelHeightFraction * 1055 / (0.282 * 1530);
// Example: a text 0.0125 of the window height, in a panel 0.248 of it, is about 0.0504 of the
// panel's text height, so 400 px gives 20 px.
constexpr double CaptionFontFraction = 0.0125;
} // namespace

HotKeyPanel::HotKeyPanel(FrontPanelContext& context, QFrame* panel)
    : QObject(panel), m_context(context), m_panel(panel) {
    m_label = named<QLabel>(panel, "LabelHotKey");
    m_label->setProperty("panelTitle", true);
    // Each button gets "0V/0A" until the stored presets are read. The filter on each button
    // catches right presses, and key is captured by value so each lambda keeps its own number.
    for (int key = 1; key <= HotKeyPresets::Count; ++key) {
        auto* wrapper = named<QFrame>(panel, QStringLiteral("PanelHotKey%1").arg(key));
        auto* button =
            named<QPushButton>(wrapper, QStringLiteral("ButtonHotKey%1").arg(key), QStringLiteral("0V/0A"));
        button->setProperty("panelKey", true);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, key] { ButtonHotKeyClick(key); });
        m_wrappers[key - 1] = wrapper;
        m_buttons[key - 1] = button;
    }
    panel->installEventFilter(this);
    // Lays out the children at once for the size the panel already has.
    FormResize();
}

QPushButton* HotKeyPanel::button(int key) const {
    if (key < 1 || key > HotKeyPresets::Count)
        return nullptr;
    return m_buttons[key - 1];
}

void HotKeyPanel::ReadSettings(const QString& fileName) {
    // Reading alone changes only the stored texts; SetHotKeyPara copies them onto the button
    // captions.
    ReadHotKeyPara(fileName);
    SetHotKeyPara();
}

QList<QWidget*> HotKeyPanel::LockableControls() const {
    // Only the frame is returned, not the ten buttons, so locking applies to the whole panel.
    return {m_panel};
}

void HotKeyPanel::ReadHotKeyPara(const QString& fileName) {
    m_presets.ReadHotKeyPara(m_context.settings, fileName);
}

void HotKeyPanel::SetHotKeyPara() {
    for (int key = 1; key <= HotKeyPresets::Count; ++key)
        m_buttons[key - 1]->setText(m_presets.HotKeyText(key));
}

bool HotKeyPanel::WriteHotKeyPara() {
    return m_presets.WriteHotKeyPara(m_context.settings);
}

void HotKeyPanel::ButtonHotKeyMouseDown(int key, Qt::MouseButton button) {
    if (button != Qt::RightButton)
        return;
    // Set before the editor opens, because the editor is told which key to change through
    // m_selectedHotKey.
    m_selectedHotKey = key;
    ModifyHotKeyPara();
}

void HotKeyPanel::ButtonHotKeyClick(int key) {
    QPushButton* button = m_buttons[key - 1];
    // While disabled, the button also ignores right presses, because eventFilter checks isEnabled.
    button->setEnabled(false);
    m_selectedHotKey = key;
    RunHotKeyClick();
    button->setEnabled(true);
}

void HotKeyPanel::ModifyHotKeyPara() {
    const UiLanguage language = m_context.language();
    // Created for this opening only; the window may go away while the dialog runs.
    QPointer<SetHotKeyForm> form =
        new SetHotKeyForm(m_presets, m_selectedHotKey, m_context.settings, language, m_context.window);
    form->setWindowTitle(SetHotKeyForm::Caption(language));
    // The result is kept before the delete, because the form must not be read after it is gone.
    const int result = form->exec();
    delete form;
    if (result == QDialog::Accepted)
        SetHotKeyPara();
}

void HotKeyPanel::RunHotKeyClick() {
    // The selected key's caption text, for example "12.5V/3A", gives 12.5 V and 3 A.
    const HotKeyValues values =
        ParseHotKeyText(m_presets.HotKeyText(m_selectedHotKey), m_context.settings.Separators);
    // The quick-set panel shows the new pair before the command is sent.
    m_context.quickSet.SetInphaseVoltageCurrent(values.volts, values.amperes);
    // The next polls start at the voltage, soon after the new set points.
    m_context.polling.RestartAtVoltage();
    m_context.polling.Postpone(TimingRow::KnobSetPollDelay);
    // Sent as parsed: the supply applies its own limits.
    m_context.link.commands().SendPowerSetVoltageCurrent(values.volts, values.amperes, 0);
}

bool HotKeyPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel) {
        if (event->type() == QEvent::Resize)
            FormResize();
        // Returning false lets the panel go on to handle its own resize.
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (int key = 1; key <= HotKeyPresets::Count; ++key) {
            // The filter sees presses even on a disabled button: a locked panel must stay shut.
            QPushButton* button = m_buttons[key - 1];
            // Left presses pass through, so the button's clicked signal still handles them.
            if (watched == button && button->isEnabled() && mouse->button() == Qt::RightButton) {
                ButtonHotKeyMouseDown(key, mouse->button());
                // Returning true keeps the press from the button, so a right press never looks
                // pressed or starts a click.
                return true;
            }
        }
    }
    return false;
}

void HotKeyPanel::FormResize() {
    using namespace KeyPanelGeometry;
    const int w = m_panel->width();
    const int h = m_panel->height();
    QFont font = m_panel->font();
    // Every button uses the same pixel size, worked out from the panel's height and width against
    // the design shape.
    font.setPixelSize(FontPixelSize(CaptionFontFraction, PanelHeightFraction,
                                    TextHeight(m_panel->size(), DesignHeightPerWidth)));
    QFont title = font;
    title.setBold(true);
    m_label->setFont(title);
    // The title spans 86% of the width from 7% in, and takes the top tenth of the height.
    m_label->setGeometry(RoundEven(0.07 * w), RoundEven(0.01 * h), RoundEven(0.86 * w), RoundEven(0.1 * h));
    for (int key = 1; key <= HotKeyPresets::Count; ++key) {
        QFrame* wrapper = m_wrappers[key - 1];
        wrapper->setGeometry(HotKeyRect(key, w, h));
        m_buttons[key - 1]->setGeometry(ButtonInWrapper(wrapper->size()));
        m_buttons[key - 1]->setFont(font);
    }
}

NamedTexts HotKeyPanel::Captions() const {
    return PanelCaptions;
}

NamedTexts HotKeyPanel::AccessibleNames() const {
    return PanelAccessibleNames;
}

} // namespace qs
