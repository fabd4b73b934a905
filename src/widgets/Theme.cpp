/*
 * Builds the application's dark look in three parts that Apply installs in order: a style from
 * CreateStyle, a palette mapped from the named colour constants, and a style sheet whose @Name@
 * tokens are filled from those same constants. ContrastRatio rates two colours by their relative
 * luminance, so a colour pair can be checked against the values the palette and sheet actually
 * use. Palette and StyleSheet build fresh values on every call and keep no state.
 */
#include "widgets/Theme.h"

#include "widgets/InstrumentColors.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qs {
namespace Theme {

namespace {

// The sheet names its colours as @Name@, filled in from the constants above, so a colour is
// chosen once and the contrast test sees what the windows show.
const std::pair<const char*, const QColor&> SheetColors[] = {
    {"@Field@", Field},
    {"@Window@", Window},
    {"@Button@", Button},
    {"@ButtonTop@", ButtonTop},
    {"@DisabledFill@", DisabledFill},
    {"@Text@", Text},
    {"@Caption@", Caption},
    {"@Secondary@", Secondary},
    {"@Title@", Title},
    {"@Notice@", Notice},
    {"@DisabledText@", DisabledText},
    {"@Frame@", Frame},
    {"@DisabledFrame@", DisabledFrame},
    {"@Focus@", Focus},
    {"@Accent@", Accent},
    {"@Highlight@", Highlight},
    {"@Failure@", Failure},
    {"@Success@", Success},
    {"@Voltage@", InstrumentColor::Voltage},
    {"@Current@", InstrumentColor::Current},
};

// Every window's controls; the main window's own kinds by property or name. A button that
// fills a wrapper panel lies one pixel beyond it on every side: its frame is two pixels wide, so
// one shows in every state.
const char* const SheetTemplate = R"(
QToolTip { color: @Text@; background: @Button@; border: 1px solid @Frame@; }
QLabel { color: @Caption@; background: transparent; }
QLabel:disabled { color: @DisabledText@; }
QLabel[statusLabel="true"] { color: @Secondary@; }
QLabel#LabelPCControlNotice { color: @Notice@; }
QLabel#LabelKnobVoltage { color: @Voltage@; font-weight: bold; }
QLabel#LabelKnobCurrent { color: @Current@; font-weight: bold; }
QLabel[panelTitle="true"] { color: @Title@; font-weight: bold; }
QLabel[panelWarning="true"] { color: @Notice@; }
QLabel[panelWarning="true"]:disabled { color: @DisabledText@; }
QLabel[sweepValue="true"] { color: #ffffff; font-weight: bold; }
QFrame[pagePanel="true"] { background: transparent; }

QWidget#ImageBG { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a313a, stop:1 #1a1f25); }
QFrame#TePanelOK, QFrame#TePanelCancel { border: none; background: transparent; }
QFrame[group="true"] { border: 1px solid @DisabledFrame@; border-radius: 4px; }
QLabel[caption="true"] { color: @Text@; font-weight: bold; }
QLabel[failed="true"] { color: @Failure@; }
QLabel[failed="false"] { color: @Success@; }

QPushButton {
    color: @Text@; border: 1px solid @Frame@; border-radius: 4px; padding: 1px 2px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @ButtonTop@, stop:1 @Button@); }
QPushButton:hover { border-color: @Accent@; }
QPushButton:pressed, QPushButton:checked { background: #1f5f93; }
QPushButton:default { border-color: @Accent@; }
QPushButton:focus { border-color: @Focus@; }
QPushButton:disabled { color: @DisabledText@; border-color: @DisabledFrame@; background: @DisabledFill@; }
QDialog QPushButton { padding: 3px 10px; }
QFrame > QPushButton { border-width: 2px; }
QPushButton[panelKey="true"] { padding: 0 2px; }
QPushButton[keypadCancel="true"] { color: @Notice@; }
QPushButton[keypadAffirm="true"] { color: #ffffff; border-color: @Accent@;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #286fab, stop:1 #1f5f93); }
QPushButton[keypadAffirm="true"]:focus { border-color: @Focus@; }
QPushButton[keypadAffirm="true"]:pressed { background: #174a73; }
QPushButton[keypadAffirm="true"]:disabled { color: @DisabledText@; border-color: @DisabledFrame@;
    background: @DisabledFill@; }
QPushButton[tabLabel="true"] { color: @Secondary@; background: transparent; border: 1px solid transparent;
    border-radius: 4px; padding: 0; }
QPushButton[tabLabel="true"]:hover { color: @Text@; }
QPushButton[tabLabel="true"]:checked { color: #ffffff; }
QPushButton[tabLabel="true"]:focus { border-color: @Focus@; }

QLineEdit, QAbstractSpinBox, QComboBox {
    background: @Field@; border: 1px solid @Frame@; border-radius: 3px; padding: 1px 3px;
    selection-color: #ffffff; selection-background-color: @Highlight@; }
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border-color: @Focus@; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    background: @DisabledFill@; border-color: @DisabledFrame@; }
QComboBox::drop-down { border: none; width: 16px; }
QComboBox::down-arrow { image: url(:/theme/arrow-down.svg); width: 8px; height: 5px; }
QComboBox::down-arrow:disabled { image: url(:/theme/arrow-down-disabled.svg); }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { border: none; width: 14px; }
QAbstractSpinBox::up-arrow { image: url(:/theme/arrow-up.svg); width: 8px; height: 5px; }
QAbstractSpinBox::down-arrow { image: url(:/theme/arrow-down.svg); width: 8px; height: 5px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url(:/theme/arrow-up-disabled.svg); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off {
    image: url(:/theme/arrow-down-disabled.svg); }
QComboBox QAbstractItemView { background: @Field@; border: 1px solid @Frame@;
    selection-color: #ffffff; selection-background-color: @Highlight@; outline: none; }

QCheckBox, QRadioButton { color: @Caption@; background: transparent; spacing: 5px; }
QCheckBox:disabled, QRadioButton:disabled { color: @DisabledText@; }

QTabWidget::pane { border: 1px solid @DisabledFrame@; border-radius: 3px; top: -1px; }
QTabBar::tab { color: @Secondary@; background: @DisabledFill@; border: 1px solid @DisabledFrame@;
    border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px;
    padding: 4px 14px; margin-right: 2px; }
QTabBar::tab:selected { color: #ffffff; background: @ButtonTop@; border-color: @Frame@; }
QTabBar::tab:hover { color: @Text@; border-color: @Accent@; }
QTabBar::tab:focus { border-color: @Focus@; }

QHeaderView::section { color: @Text@; background: @Button@; border: none;
    border-right: 1px solid @Window@; border-bottom: 1px solid @DisabledFrame@; padding: 2px 4px; }
QTableView { background: @Field@; gridline-color: #3a4450;
    selection-color: #ffffff; selection-background-color: @Highlight@; }

QMenu { color: @Text@; background: @Button@; border: 1px solid @Frame@; }
QMenu::item:selected { color: #ffffff; background: @Highlight@; }
QMenu::item:disabled { color: @DisabledText@; }
QMenu::separator { height: 1px; background: @DisabledFrame@; margin: 3px 6px; }

QProgressBar { border: 1px solid @Frame@; border-radius: 3px; background: @Field@; color: #ffffff;
    text-align: center; }
QProgressBar::chunk { background: @Highlight@; }
)";

// Relative luminance of an sRGB colour: each channel is turned from its gamma-encoded value back
// to linear light, then weighted by how bright the eye finds red, green and blue, giving 0 for
// black and 1 for white.
double luminance(const QColor& color) {
    // Below the small threshold the curve is a straight line; above it, a 2.4 power. Mid grey 0.5
    // becomes (0.555 / 1.055)^2.4 ≈ 0.214.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

} // namespace

// Ranges from 1 for equal luminance to 21 for black against white: (1 + 0.05) / (0 + 0.05) = 21.
// The larger luminance always goes on top, so argument order does not matter, and the 0.05 keeps
// black from dividing by zero.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Roles set without a group apply to every group; the disabled overrides must come after them, or
// these calls would overwrite them. Roles left unset keep QPalette's defaults.
QPalette Palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, Window);
    palette.setColor(QPalette::WindowText, Text);
    palette.setColor(QPalette::Base, Field);
    // AlternateBase and the bevel shades from Light to Dark are literals rather than named
    // constants, so no @Name@ token in the sheet reaches them.
    palette.setColor(QPalette::AlternateBase, QColor(0x1b, 0x20, 0x27));
    palette.setColor(QPalette::Text, Text);
    palette.setColor(QPalette::Button, Button);
    palette.setColor(QPalette::ButtonText, Text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x55, 0x63));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x44, 0x50));
    palette.setColor(QPalette::Mid, QColor(0x2a, 0x30, 0x38));
    palette.setColor(QPalette::Dark, QColor(0x10, 0x13, 0x17));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, Highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, Title);
    palette.setColor(QPalette::LinkVisited, Title);
    palette.setColor(QPalette::ToolTipBase, Button);
    palette.setColor(QPalette::ToolTipText, Text);
    palette.setColor(QPalette::PlaceholderText, Placeholder);
    // In a disabled window every kind of text, including selected and placeholder text, turns
    // DisabledText.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, DisabledFill);
    palette.setColor(QPalette::Disabled, QPalette::Button, DisabledFill);
    // A disabled view's selection takes the plain Button colour, so it stays visible but no longer
    // looks active.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, Button);
    return palette;
}

// Decoded as Latin-1, so the template must hold only Latin-1 characters.
QString StyleSheet() {
    QString sheet = QString::fromLatin1(SheetTemplate);
    // Every occurrence of each token becomes its colour's #rrggbb name, so any alpha is dropped.
    // The closing @ keeps @Button@ from matching inside @ButtonTop@, and a token missing from the
    // table stays in the sheet as written.
    for (const auto& [token, color] : SheetColors)
        sheet.replace(QLatin1String(token), color.name());
    return sheet;
}

// The style goes first and the sheet last, so the sheet's rules are laid over the style and
// palette already in place; each call rebuilds the palette and sheet from the constants.
void Apply(QApplication& app) {
    // CreateStyle's result goes straight to QApplication::setStyle, which takes ownership of the
    // style.
    app.setStyle(CreateStyle());
    app.setPalette(Palette());
    app.setStyleSheet(StyleSheet());
}

} // namespace Theme
} // namespace qs
