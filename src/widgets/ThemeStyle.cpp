// The theme's style: what a style sheet cannot draw in the theme's colours (check and radio marks,
// message-box signs), and combo lists that scroll.
#include "widgets/Theme.h"

#include <QComboBox>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace qs {
namespace Theme {

namespace {

// Used only for the critical sign's disc, so it stays local to this file rather than joining the
// shared theme colours.
const QColor Danger(0xe5, 0x53, 0x4b);

// The check box and radio indicators in the theme's colours: a clear frame when unticked, an
// accent fill with a dark mark when ticked, dimmed when disabled, a light ring on focus.
void drawIndicator(QPainter* p, const QStyleOption* option, bool radio) {
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    // State_NoChange marks a tristate box's middle state; it is drawn only for check boxes, never
    // for radios.
    const bool partial = option->state & QStyle::State_NoChange;
    const bool hover = option->state & QStyle::State_MouseOver;
    // Whole pixels, so the 1 px frame lies on one pixel row and stays crisp.
    const int whole = std::min(option->rect.width(), option->rect.height());
    // Integer division centres the square on whole pixels: a 16 by 13 rect gives whole 13 and an x
    // offset of (16 - 13) / 2 = 1.
    const QRectF box(option->rect.x() + (option->rect.width() - whole) / 2,
                     option->rect.y() + (option->rect.height() - whole) / 2, whole, whole);
    const double side = whole;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Disabled outranks hover, so a disabled indicator never lights up under the mouse.
    const QColor edge = !enabled ? DisabledFrame : (hover ? Accent : Frame);
    const QColor fill =
        (on || partial) ? (enabled ? Accent : DisabledFrame) : (enabled ? Field : DisabledFill);
    // An enabled ticked or partial box is framed in the accent, so its frame merges with the
    // accent fill; otherwise the edge colour shows.
    p->setPen(QPen((on || partial) && enabled ? Accent : edge, 1.0));
    p->setBrush(fill);
    // The half-pixel inset puts the centre of the 1 px pen on the middle of the outermost pixel
    // row, so the line covers exactly that row inside box.
    const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (radio)
        p->drawEllipse(frame);
    else
        p->drawRoundedRect(frame, 2.0, 2.0);
    // The mark uses the darkest background colour so it reads on the accent fill; disabled marks
    // use the disabled text colour on the disabled frame fill.
    const QColor mark = enabled ? Field : DisabledText;
    if (radio && on) {
        p->setPen(Qt::NoPen);
        p->setBrush(mark);
        // The dot's radius is a fifth of the side: a 13 px radio gets a 2.6 px dot.
        p->drawEllipse(box.center(), side * 0.2, side * 0.2);
    } else if (!radio && on) {
        QPainterPath tick;
        // The tick's three points are fractions of the side, so it scales; its pen is side / 7
        // wide but never under 1.5 px: 16 / 7 gives about 2.29, while 8 / 7 rises to 1.5.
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
    // The focus ring lies 1.5 px outside the box, so it paints past option->rect.
    if (option->state & QStyle::State_HasFocus) {
        p->setPen(QPen(Focus, 1.0));
        p->setBrush(Qt::NoBrush);
        const QRectF ring = box.adjusted(-1.5, -1.5, 1.5, 1.5);
        if (radio)
            p->drawEllipse(ring);
        else
            p->drawRoundedRect(ring, 3.0, 3.0);
    }
    // Restoring undoes the pen, brush and antialiasing hint, leaving the caller's painter as it
    // was.
    p->restore();
}

// A message box's sign, drawn flat in the theme's colours at any size.
class MessageIconEngine : public QIconEngine {
public:
    explicit MessageIconEngine(QStyle::StandardPixmap kind) : m_kind(kind) {}

    // QIcon calls clone when it needs its own engine; the copy draws the same sign.
    QIconEngine* clone() const override { return new MessageIconEngine(m_kind); }

    // Each request is drawn afresh on a transparent pixmap of the asked size; mode and state reach
    // paint but are not used there.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The sign fills the largest centred square, so a wide rect leaves blank margins at its
        // sides.
        const double s = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - s) / 2.0, rect.y() + (rect.height() - s) / 2.0, s, s);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        // The warning's exclamation mark is cut out in the window colour, so it reads as a hole in
        // the amber triangle.
        QColor sign = Window;
        switch (m_kind) {
        case QStyle::SP_MessageBoxWarning: {
            QPainterPath triangle;
            triangle.moveTo(box.center().x(), box.top() + s * 0.06);
            triangle.lineTo(box.right() - s * 0.03, box.bottom() - s * 0.08);
            triangle.lineTo(box.left() + s * 0.03, box.bottom() - s * 0.08);
            triangle.closeSubpath();
            // The thick round-joined pen rounds the triangle's corners; with s = 32 it is 2.56 px
            // wide, half of it falling outside the path.
            p->setPen(QPen(Notice, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Notice);
            p->drawPath(triangle);
            p->setPen(Qt::NoPen);
            p->setBrush(sign);
            // The bar runs from 0.33 s to 0.65 s, leaving a gap above the dot centred at 0.76 s.
            p->drawRoundedRect(QRectF(box.center().x() - s * 0.05, box.top() + s * 0.33, s * 0.1, s * 0.32),
                               s * 0.05, s * 0.05);
            p->drawEllipse(QPointF(box.center().x(), box.top() + s * 0.76), s * 0.06, s * 0.06);
            break;
        }
        case QStyle::SP_MessageBoxCritical: {
            p->setBrush(Danger);
            p->drawEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
            p->setPen(QPen(QColor(0xff, 0xff, 0xff), s * 0.1, Qt::SolidLine, Qt::RoundCap));
            // The cross's half-length: with s = 32, d = 5.44, so each stroke spans about 10.9 px
            // before its round caps.
            const double d = s * 0.17;
            p->drawLine(box.center() + QPointF(-d, -d), box.center() + QPointF(d, d));
            p->drawLine(box.center() + QPointF(-d, d), box.center() + QPointF(d, -d));
            break;
        }
        case QStyle::SP_MessageBoxQuestion: {
            p->setBrush(Accent);
            p->drawEllipse(box.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04));
            QPainterPath hook;
            // Two cubic curves draw the question mark: an arch over the top, then a bend down to
            // 0.6 s, above the dot at 0.74 s.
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
        // Only information reaches here, because standardIcon creates this engine for the four
        // message-box kinds alone.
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
    // The proxy wraps a Fusion style it owns; anything not overridden below is drawn by Fusion.
    ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Check boxes in item views share the plain check box's drawing, so lists and grids match
        // the dialogs.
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
            // QIcon takes ownership of the engine; each call builds a new one.
            return QIcon(new MessageIconEngine(icon));
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }

    void polish(QWidget* widget) override {
        // The base polish runs first; the visible-row limit is then set on every combo box the
        // style polishes.
        QProxyStyle::polish(widget);
        if (auto* box = qobject_cast<QComboBox*>(widget))
            box->setMaxVisibleItems(ComboVisibleItems);
    }
    using QProxyStyle::polish;
};

} // namespace

// Returns a new style on each call; the caller owns it.
QStyle* CreateStyle() {
    return new ThemeStyle;
}

} // namespace Theme
} // namespace qs
