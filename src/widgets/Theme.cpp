#include "widgets/Theme.h"

#include "widgets/InstrumentColors.h"

#include <QApplication>
#include <QComboBox>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qs {
namespace Theme {

namespace {

inline const QColor Danger(0xe5, 0x53, 0x4b);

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

// The check box and radio indicators in the theme's colours: a clear frame when unticked, an
// accent fill with a dark mark when ticked, dimmed when disabled, a light ring on focus.
void drawIndicator(QPainter* p, const QStyleOption* option, bool radio) {
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const bool partial = option->state & QStyle::State_NoChange;
    const bool hover = option->state & QStyle::State_MouseOver;
    // Whole pixels, so the 1 px frame lies on one pixel row and stays crisp.
    const int whole = std::min(option->rect.width(), option->rect.height());
    const QRectF box(option->rect.x() + (option->rect.width() - whole) / 2,
                     option->rect.y() + (option->rect.height() - whole) / 2, whole, whole);
    const double side = whole;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QColor edge = !enabled ? DisabledFrame : (hover ? Accent : Frame);
    const QColor fill =
        (on || partial) ? (enabled ? Accent : DisabledFrame) : (enabled ? Field : DisabledFill);
    p->setPen(QPen((on || partial) && enabled ? Accent : edge, 1.0));
    p->setBrush(fill);
    const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radio)
        p->drawEllipse(frame);
    else
        p->drawRoundedRect(frame, 2.0, 2.0);
    const QColor mark = enabled ? Field : DisabledText;
    if (radio && on) {
        p->setPen(Qt::NoPen);
        p->setBrush(mark);
        p->drawEllipse(box.center(), side * 0.2, side * 0.2);
    } else if (!radio && on) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.22, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.72);
        tick.lineTo(box.left() + side * 0.78, box.top() + side * 0.3);
        p->setPen(QPen(mark, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
    } else if (!radio && partial) {
        p->setPen(QPen(mark, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(box.left() + side * 0.25, box.center().y()),
                    QPointF(box.right() - side * 0.25, box.center().y()));
    }
    if (option->state & QStyle::State_HasFocus) {
        p->setPen(QPen(Focus, 1.0));
        p->setBrush(Qt::NoBrush);
        const QRectF ring = box.adjusted(-1.5, -1.5, 1.5, 1.5);
        if (radio)
            p->drawEllipse(ring);
        else
            p->drawRoundedRect(ring, 3.0, 3.0);
    }
    p->restore();
}

// A message box's sign, drawn flat in the theme's colours at any size.
class MessageIconEngine : public QIconEngine {
public:
    explicit MessageIconEngine(QStyle::StandardPixmap kind) : m_kind(kind) {}

    QIconEngine* clone() const override { return new MessageIconEngine(m_kind); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const double s = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - s) / 2.0, rect.y() + (rect.height() - s) / 2.0, s, s);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        QColor sign = Window;
        switch (m_kind) {
        case QStyle::SP_MessageBoxWarning: {
            QPainterPath triangle;
            triangle.moveTo(box.center().x(), box.top() + s * 0.06);
            triangle.lineTo(box.right() - s * 0.03, box.bottom() - s * 0.08);
            triangle.lineTo(box.left() + s * 0.03, box.bottom() - s * 0.08);
            triangle.closeSubpath();
            p->setPen(QPen(Notice, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Notice);
            p->drawPath(triangle);
            p->setPen(Qt::NoPen);
            p->setBrush(sign);
            p->drawRoundedRect(QRectF(box.center().x() - s * 0.05, box.top() + s * 0.33, s * 0.1, s * 0.32),
                               s * 0.05, s * 0.05);
            p->drawEllipse(QPointF(box.center().x(), box.top() + s * 0.76), s * 0.06, s * 0.06);
            break;
        }
        case QStyle::SP_MessageBoxCritical: {
            p->setBrush(Danger);
            p->drawEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
            p->setPen(QPen(QColor(0xff, 0xff, 0xff), s * 0.1, Qt::SolidLine, Qt::RoundCap));
            const double d = s * 0.17;
            p->drawLine(box.center() + QPointF(-d, -d), box.center() + QPointF(d, d));
            p->drawLine(box.center() + QPointF(-d, d), box.center() + QPointF(d, -d));
            break;
        }
        case QStyle::SP_MessageBoxQuestion: {
            p->setBrush(Accent);
            p->drawEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
            QPainterPath hook;
            hook.moveTo(box.center().x() - s * 0.14, box.top() + s * 0.38);
            hook.cubicTo(box.center().x() - s * 0.14, box.top() + s * 0.2, box.center().x() + s * 0.16,
                         box.top() + s * 0.2, box.center().x() + s * 0.15, box.top() + s * 0.38);
            hook.cubicTo(box.center().x() + s * 0.14, box.top() + s * 0.5, box.center().x(),
                         box.top() + s * 0.48, box.center().x(), box.top() + s * 0.6);
            p->setPen(QPen(QColor(0xff, 0xff, 0xff), s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Qt::NoBrush);
            p->drawPath(hook);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0xff, 0xff, 0xff));
            p->drawEllipse(QPointF(box.center().x(), box.top() + s * 0.74), s * 0.055, s * 0.055);
            break;
        }
        default: {
            p->setBrush(Accent);
            p->drawEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
            p->setBrush(QColor(0xff, 0xff, 0xff));
            p->drawEllipse(QPointF(box.center().x(), box.top() + s * 0.28), s * 0.06, s * 0.06);
            p->drawRoundedRect(QRectF(box.center().x() - s * 0.05, box.top() + s * 0.4, s * 0.1, s * 0.34),
                               s * 0.05, s * 0.05);
            break;
        }
        }
        p->restore();
    }

private:
    QStyle::StandardPixmap m_kind;
};

class ThemeStyle : public QProxyStyle {
public:
    ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            drawIndicator(painter, option, false);
            return;
        case PE_IndicatorRadioButton:
            drawIndicator(painter, option, true);
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A list that drops down and scrolls, never a menu as high as the screen.
        if (hint == SH_ComboBox_Popup)
            return 0;
        // Dialog buttons carry their words only: the platform's pictures are not the theme's.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        switch (icon) {
        case SP_MessageBoxInformation:
        case SP_MessageBoxWarning:
        case SP_MessageBoxCritical:
        case SP_MessageBoxQuestion:
            return QIcon(new MessageIconEngine(icon));
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            box->setMaxVisibleItems(ComboVisibleItems);
    }
    using QProxyStyle::polish;
};

double luminance(const QColor& color) {
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette Palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, Window);
    palette.setColor(QPalette::WindowText, Text);
    palette.setColor(QPalette::Base, Field);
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
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, DisabledFill);
    palette.setColor(QPalette::Disabled, QPalette::Button, DisabledFill);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, Button);
    return palette;
}

QString StyleSheet() {
    QString sheet = QString::fromLatin1(SheetTemplate);
    for (const auto& [token, color] : SheetColors)
        sheet.replace(QLatin1String(token), color.name());
    return sheet;
}

QStyle* CreateStyle() {
    return new ThemeStyle;
}

void Apply(QApplication& app) {
    app.setStyle(CreateStyle());
    app.setPalette(Palette());
    app.setStyleSheet(StyleSheet());
}

} // namespace Theme
} // namespace qs
