/*
 * Turns a frame of twelve keys, a confirm key, two radio buttons and a seven-segment display into
 * a numeric keypad. The constructor finds each control by objectName, labels and connects the
 * keys, and subscribes to the quick-set panel's set-point signals so that the display mirrors the
 * chosen quantity. Key clicks feed the KeypadEntry in m_entry, and RefreshAnalogCustomSetValue
 * redraws the display from it. Confirm hands whatever the display shows to the quick-set knob and
 * keeps in m_limitedTo whether the knob cut it down, which showLimited turns into the warning
 * label. FormResize lays everything out as fractions of the panel's size and runs again on each
 * resize through the event filter.
 */
#include "panel/KeypadPanel.h"

#include "panel/FrontPanelContext.h"
#include "panel/KeyPanelGeometry.h"
#include "panel/QuickSetPanel.h"
#include "settings/BatchFill.h"
#include "settings/SystemPara.h"
#include "widgets/InstrumentColors.h"
#include "widgets/NamedWidget.h"
#include "widgets/PanelFiller.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qs {

namespace {

// Its texts, applied by the main window with the frame's.
const NamedText PanelCaptions[] = {
    {"LabelCustomSetValue", {"设置值", "Set Value"}},
    {"RadioButtonCustomSetValueVoltage", {"设置电压", "Set Voltage"}},
    {"RadioButtonCustomSetValueCurrent", {"设置电流", "Set Current"}},
    {"ButtonCustomSetValue4", {"取消", "ESC"}},
    {"ButtonCustomSetValueAffirm", {"设置", "Enter"}},
};

// Returned by AccessibleNames; they name the panel itself and its display by objectName, as the
// captions do.
const NamedText PanelAccessibleNames[] = {
    {"PanelCustomSetValueMain", {"数字键盘", "Numeric keypad"}},
    {"iAnalogCustomSetValue", {"键盘设置值", "Keypad set value"}},
};

} // namespace

namespace {

// The keys in rows of four, as on the supply: 1 2 3 ESC / 4 5 6 0 / 7 8 9 separator.
constexpr int Digits[KeypadPanel::KeyCount] = {1, 2, 3, -1, 4, 5, 6, 0, 7, 8, 9, -1};

// Must match the height that Panels() gives for this panel, also 0.205; the font fractions below
// are read against it.
constexpr double PanelHeightFraction = 0.205;
// Its shape in the 1530 x 1055 design, 0.282 of the width: a narrower panel takes smaller texts.
constexpr double DesignHeightPerWidth = PanelHeightFraction * 1055 / (0.282 * 1530);
constexpr double CaptionFontFraction = 0.0125;
constexpr double KeyFontFraction = 0.0145;

// %1 is the value after the knob cut it, %2 its unit, V or A; both are filled in by showLimited.
constexpr BilingualText LimitedText = {"已限制为 %1 %2", "Limited to %1 %2"};

} // namespace

// Keys outside 1..12 give -1. For example, key 8 reads Digits[7] = 0 and key 4 (cancel) reads -1.
int KeypadPanel::DigitOfKey(int key) {
    return key >= 1 && key <= KeyCount ? Digits[key - 1] : -1;
}

KeypadPanel::KeypadPanel(FrontPanelContext& context, QFrame* panel)
    : QObject(panel), m_context(context), m_panel(panel) {
    m_label = named<QLabel>(panel, "LabelCustomSetValue");
    m_label->setProperty("panelTitle", true);
    m_display = named<SevenSegmentDisplay>(panel, "iAnalogCustomSetValue");
    m_display->setColor(InstrumentColor::Dvm);
    m_voltage = named<QRadioButton>(panel, "RadioButtonCustomSetValueVoltage");
    // Voltage starts checked, so the display follows voltage set points from the start.
    m_voltage->setChecked(true);
    m_current = named<QRadioButton>(panel, "RadioButtonCustomSetValueCurrent");

    // Each key N lives in a wrapper frame PanelCustomSetValueN holding ButtonCustomSetValueN, and
    // both arrays are indexed by N − 1. The cancel key gets no text here and keeps its caption
    // ("ESC"). The separator's "." lasts only until ShowDecimalSeparator puts in the system
    // separator.
    for (int key = 1; key <= KeyCount; ++key) {
        QFrame* wrapper = named<QFrame>(panel, QStringLiteral("PanelCustomSetValue%1").arg(key));
        auto* button = named<QPushButton>(wrapper, QStringLiteral("ButtonCustomSetValue%1").arg(key));
        button->setProperty("panelKey", true);
        if (DigitOfKey(key) >= 0)
            button->setText(QString::number(DigitOfKey(key)));
        else if (key == SeparatorKey)
            button->setText(QStringLiteral("."));
        // The key number is captured by value, so each button reports its own key.
        connect(button, &QPushButton::clicked, this, [this, key] { ButtonCustomSetValueClick(key); });
        m_wrappers[key - 1] = wrapper;
        m_buttons[key - 1] = button;
    }
    m_buttons[CancelKey - 1]->setProperty("keypadCancel", true);
    m_affirmWrapper = named<QFrame>(panel, QStringLiteral("PanelCustomSetValueAffirm"));
    m_affirm = named<QPushButton>(m_affirmWrapper, "ButtonCustomSetValueAffirm");
    m_affirm->setProperty("panelKey", true);
    m_affirm->setProperty("keypadAffirm", true);
    connect(m_affirm, &QPushButton::clicked, this, &KeypadPanel::ButtonCustomSetValueAffirmClick);
    // Starts empty and hidden; it appears only after a confirm that the knob limited.
    m_limited = named<QLabel>(panel, "LabelCustomSetValueLimited");
    m_limited->setProperty("panelWarning", true);
    m_limited->hide();

    // The display follows the set point of its choice, whoever set it.
    QuickSetPanel& quickSet = context.quickSet;
    // Only the checked quantity's signal reaches the display. Switching the radio buttons by
    // itself does not redraw it.
    connect(&quickSet, &QuickSetPanel::voltageSetPointShown, this, [this](double volts) {
        if (m_voltage->isChecked())
            m_display->display(volts);
    });
    connect(&quickSet, &QuickSetPanel::currentSetPointShown, this, [this](double amperes) {
        if (m_current->isChecked())
            m_display->display(amperes);
    });

    // With the filter, every resize of the panel lays it out again; the direct call lays it out at
    // its present size.
    panel->installEventFilter(this);
    FormResize();
}

// Gives nullptr for a key outside 1..12.
QPushButton* KeypadPanel::button(int key) const {
    if (key < 1 || key > KeyCount)
        return nullptr;
    return m_buttons[key - 1];
}

QString KeypadPanel::separator() const {
    return m_context.settings.Separators.SystemDecimalSeparator;
}

// The file name is not used. The separator is read from the shared settings each time it is
// needed, so refreshing the key is all that is left to do.
void KeypadPanel::ReadSettings(const QString&) {
    ShowDecimalSeparator();
}

// Redraws any limited message in the new language.
void KeypadPanel::ChangeLanguage(UiLanguage language) {
    m_language = language;
    showLimited();
}

// Offering the whole frame means that disabling it also disables every key, the radios and the
// display inside it.
QList<QWidget*> KeypadPanel::LockableControls() const {
    return {m_panel};
}

void KeypadPanel::ShowDecimalSeparator() {
    m_buttons[SeparatorKey - 1]->setText(separator());
}

// Any key press first clears the limited warning, because it only describes the last confirm.
void KeypadPanel::ButtonCustomSetValueClick(int key) {
    m_limitedTo.reset();
    showLimited();
    if (key == CancelKey) {
        m_entry.Clear();
        RefreshAnalogCustomSetValue();
    } else if (key == SeparatorKey) {
        // The display is redrawn only when the entry accepts the separator.
        if (m_entry.AppendSeparator(separator()))
            RefreshAnalogCustomSetValue();
    } else if (DigitOfKey(key) >= 0) {
        m_entry.AppendDigit(DigitOfKey(key));
        RefreshAnalogCustomSetValue();
    }
}

// An empty entry shows 0. Otherwise the typed digits are shown as typed, together with the value
// they parse to.
void KeypadPanel::RefreshAnalogCustomSetValue() {
    if (m_entry.KeypadText().isEmpty())
        m_display->display(0.0);
    else
        m_display->displayTyped(m_entry.DisplayDigits(separator()), m_entry.Value(separator()));
}

void KeypadPanel::ButtonCustomSetValueAffirmClick() {
    // The displayed value counts, whoever put it there: the keys, a knob, a hot key or the sweep.
    const bool current = m_current->isChecked();
    // This may be a set point mirrored from elsewhere, not only typed digits.
    const double requested = m_display->value();
    // Clamps to the knob's range, sends the set command and returns the knob's position. Through
    // voltageSetPointShown, the display then shows that position. For example, with a 0..30 V
    // range, typing 45 sets 30.
    const double set = m_context.quickSet.SetKnobAsIfTurned(
        current ? QuickSetPanel::Quantity::Current : QuickSetPanel::Quantity::Voltage, requested);
    // Clearing the entry makes the next key start a new number, while the display keeps the knob's
    // value.
    m_entry.Clear();
    // The knob keeps within its range; a value cut to it must not go out unnoticed.
    if (set < requested)
        m_limitedTo = Limited{set, current};
    else
        m_limitedTo.reset();
    showLimited();
}

void KeypadPanel::showLimited() {
    if (!m_limitedTo) {
        m_limited->clear();
        m_limited->hide();
        return;
    }
    const QString value = FormatCellNumber(m_limitedTo->value, 4, separator());
    m_limited->setText(LimitedText.in(m_language)
                           .arg(value, m_limitedTo->current ? QStringLiteral("A") : QStringLiteral("V")));
    m_limited->show();
}

// Returns false, so the panel still handles its own resize.
bool KeypadPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_panel && event->type() == QEvent::Resize)
        FormResize();
    return false;
}

void KeypadPanel::FormResize() {
    using namespace KeyPanelGeometry;
    const double w = m_panel->width();
    const double h = m_panel->height();
    // Edges rounded, not sizes: controls that touch in the design must not overlap by a pixel.
    auto rect = [w, h](double left, double top, double width, double height) {
        return QRect(QPoint(RoundEven(left * w), RoundEven(top * h)),
                     QPoint(RoundEven((left + width) * w) - 1, RoundEven((top + height) * h) - 1));
    };

    QFont caption = m_panel->font();
    const int textHeight = TextHeight(m_panel->size(), DesignHeightPerWidth);
    caption.setPixelSize(FontPixelSize(CaptionFontFraction, PanelHeightFraction, textHeight));
    QFont keys = caption;
    keys.setPixelSize(FontPixelSize(KeyFontFraction, PanelHeightFraction, textHeight));
    keys.setBold(true);

    QFont title = caption;
    title.setBold(true);
    m_label->setFont(title);
    m_label->setGeometry(rect(0.03, 0.02, 0.2, 0.22));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Display height follows its width, as the other seven-segment read-outs do.
    const QRect displayRect = rect(0.24, 0.03, 0.4, 0.2);
    m_display->setGeometry(displayRect);
    m_voltage->setFont(caption);
    m_current->setFont(caption);
    m_voltage->setGeometry(rect(0.68, 0.01, 0.31, 0.11));
    m_current->setGeometry(rect(0.68, 0.12, 0.31, 0.11));
    // Under the display, where a confirm cut to the knob's range is told.
    m_limited->setFont(caption);
    m_limited->setGeometry(rect(0.24, 0.23, 0.75, 0.09));
    m_limited->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Four columns of keys in three rows; the confirm key spans the rows on the right.
    constexpr double gridTop = 0.33, rowPitch = 0.22, rowHeight = 0.19;
    constexpr double columnLeft = 0.03, columnPitch = 0.19, columnWidth = 0.17;
    // The keys fill rows of four in key order, matching the Digits table. Key 7 is row 1, column
    // 2: left 0.03 + 2 × 0.19 = 0.41, top 0.33 + 0.22 = 0.55.
    for (int key = 1; key <= KeyCount; ++key) {
        const int row = (key - 1) / 4;
        const int column = (key - 1) % 4;
        QFrame* wrapper = m_wrappers[key - 1];
        wrapper->setGeometry(
            rect(columnLeft + column * columnPitch, gridTop + row * rowPitch, columnWidth, rowHeight));
        // The wrapper is placed first, so the button is fitted to its new size.
        m_buttons[key - 1]->setGeometry(ButtonInWrapper(wrapper->size()));
        m_buttons[key - 1]->setFont(keys);
    }
    // Left is 0.03 + 0.76 = 0.79 and width is 0.96 − 0.76 − 0.03 = 0.17, so it is as wide as a
    // key. Its height is 0.44 + 0.19 = 0.63, so it ends at 0.96, level with the bottom row.
    m_affirmWrapper->setGeometry(rect(columnLeft + 4 * columnPitch, gridTop,
                                      0.96 - 4 * columnPitch - columnLeft, 2 * rowPitch + rowHeight));
    m_affirm->setGeometry(ButtonInWrapper(m_affirmWrapper->size()));
    m_affirm->setFont(keys);
}

NamedTexts KeypadPanel::Captions() const {
    return PanelCaptions;
}

NamedTexts KeypadPanel::AccessibleNames() const {
    return PanelAccessibleNames;
}

} // namespace qs
