/*
 * Paints the page card and its tab strip into a pixmap that is kept per widget size and device
 * pixel ratio. render turns the widget size back into the design window size, so MainLayout's
 * rectangles for the LabelSelectPage labels and for the page panels can be used directly. Shifted
 * by the corner of the ImagePage1 rectangle, they give the tab shapes and panel wells in the
 * card's own coordinates. Drawing goes in layers: the lowered tabs, then the card body below the
 * baseline, then the raised tab joined to the body with its accent bar, and last the wells of the
 * highlighted page's panels.
 */
#include "app/PageTabStrip.h"

#include "app/MainLayout.h"
#include "app/Pages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

const QColor kEdge(0x0b, 0x0d, 0x10);
const QColor kBodyTop(0x2b, 0x31, 0x39);
const QColor kBodyBottom(0x21, 0x26, 0x2d);
// Used only by the raised tab: for its top bar and for the glow under it.
const QColor kAccent(0x4f, 0xb8, 0xff);

// The card is 480 x 897 of the 1530 x 1055 design; going back to the window's size lets the
// tab shapes use the same rectangles as the labels above them.
QSizeF windowSize(QSize card) {
    // Example: a card 960 wide maps to twice DesignWidth, and a 480 x 897 card maps to exactly the
    // design size.
    return QSizeF(card.width() * double(MainLayout::DesignWidth) / 480.0,
                  card.height() * double(MainLayout::DesignHeight) / 897.0);
}

QRect relative(const QString& name, QSizeF window) {
    // The cards lie on top of each other, so ImagePage1's corner serves as the origin for every
    // page.
    const QRect card = MainLayout::Rect(QStringLiteral("ImagePage1"), window.width(), window.height());
    return MainLayout::Rect(name, window.width(), window.height()).translated(-card.topLeft());
}

// The path is left open along the bottom, so drawPath strokes no line across the tab's foot, while
// fillPath still fills it as closed; the corners curve with the corner point as control.
QPainterPath tabShape(const QRectF& r, double radius) {
    QPainterPath path;
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.bottomRight());
    return path;
}

} // namespace

PageTabStrip::PageTabStrip(int highlighted, QWidget* parent) : QWidget(parent), m_highlighted(highlighted) {}

QRect PageTabStrip::tabRect(int tab, QSize size) {
    // A tab outside 0 … PageCount − 1 gives an empty rectangle.
    if (tab < 0 || tab >= PageCount)
        return QRect();
    return relative(QStringLiteral("LabelSelectPage%1").arg(tab + 1), windowSize(size));
}

QPixmap PageTabStrip::render(QSize size, int highlighted, qreal devicePixelRatio) {
    // The pixmap is sized in device pixels, while painting uses logical ones; for example, 480 x
    // 897 at ratio 2 gives 960 x 1794 pixels.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    // With an empty size the scale below would be zero, so a transparent pixmap is returned
    // instead.
    if (size.isEmpty())
        return pixmap;

    // The smaller axis sets the scale, so shapes keep their proportions. Example: a 240 x 897
    // widget gives s = 0.5, px(6) = 3 and px(1) clamped to 1, so thin details never vanish.
    const double s = std::min(size.width() / 480.0, size.height() / 897.0);
    auto px = [s](double designPixels) { return std::max(1.0, designPixels * s); };
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QRectF tabs[PageCount];
    for (int i = 0; i < PageCount; ++i)
        tabs[i] = tabRect(i, size);
    // The first tab's bottom sets one baseline for every tab; it is rounded so the body's edge
    // stays crisp.
    const double baseline = std::round(tabs[0].bottom() + px(5));
    const double radius = px(7);

    // Tabs behind the card: darker and lower than the raised one.
    for (int i = 0; i < PageCount; ++i) {
        // The raised tab is drawn after the body, so it can overlap the body's top edge.
        if (i == highlighted)
            continue;
        // Each lowered tab rises 3 design px above its label and reaches the baseline; the 0.5
        // offsets centre the 1 px strokes on pixels.
        const QRectF r(tabs[i].left() + 0.5, tabs[i].top() - px(3) + 0.5, tabs[i].width() - 1,
                       baseline - tabs[i].top() + px(3));
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0.0, QColor(0x22, 0x27, 0x2e));
        fill.setColorAt(1.0, QColor(0x19, 0x1c, 0x21));
        const QPainterPath shape = tabShape(r, radius);
        p.fillPath(shape, fill);
        p.setPen(QPen(kEdge, 1.0));
        p.drawPath(shape);
        p.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1), QPointF(r.right() - radius, r.top() + 1));
    }

    // The card body.
    const QRectF body(0.5, baseline + 0.5, size.width() - 1.0, size.height() - baseline - 1.0);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, kBodyTop);
    fill.setColorAt(1.0, kBodyBottom);
    p.setPen(QPen(kEdge, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 20), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(body.left() + radius, body.top() + 1), QPointF(body.right() - radius, body.top() + 1));

    // The raised tab merges into the body and carries the accent.
    if (highlighted >= 0 && highlighted < PageCount) {
        const QRectF t = tabs[highlighted];
        // The raised tab rises 6 design px, 3 more than the others. Its bottom lands 2 px below
        // the baseline, covering the body's outline and highlight line, so no line separates the
        // tab from the body.
        const QRectF r(t.left() + 0.5, t.top() - px(6) + 0.5, t.width() - 1,
                       baseline - t.top() + px(6) + 1.5);
        const QPainterPath shape = tabShape(r, radius);
        p.fillPath(shape, kBodyTop);
        p.setPen(QPen(kEdge, 1.0));
        p.drawPath(shape);
        const double bar = px(3);
        QPainterPath top;
        // The rounded rectangle is one radius taller than the bar and is clipped to the bar's
        // height plus 1. Only the top corners stay round. At s = 1 that is 10 px clipped to 4.
        top.addRoundedRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, bar + radius), radius - 1,
                           radius - 1);
        QPainterPath clip;
        clip.addRect(QRectF(r.left(), r.top(), r.width(), bar + 1));
        p.fillPath(top.intersected(clip), kAccent);
        // Faint glow under the accent bar.
        QLinearGradient glow(QPointF(0, r.top() + bar), QPointF(0, r.top() + bar + px(14)));
        glow.setColorAt(0.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 40));
        glow.setColorAt(1.0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
        p.fillRect(QRectF(r.left() + 1, r.top() + bar + 1, r.width() - 2, px(14)), glow);

        // Quiet wells behind the page's panels group their contents.
        const QSizeF window = windowSize(size);
        // PagePanels lists the panels of every page; only those on the highlighted page get a
        // well.
        for (const PagePanel& pagePanel : PagePanels()) {
            if (pagePanel.page != highlighted)
                continue;
            // Each well reaches 6 design px past its panel on every side.
            const QRectF panel = QRectF(relative(QLatin1String(pagePanel.name), window))
                                     .adjusted(-px(6), -px(6), px(6), px(6));
            const double r2 = px(6);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 40));
            p.drawRoundedRect(panel, r2, r2);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
            p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), r2, r2);
            p.setPen(QPen(QColor(255, 255, 255, 16), 1.0));
            p.drawLine(QPointF(panel.left() + r2, panel.bottom() + 0.5),
                       QPointF(panel.right() - r2, panel.bottom() + 0.5));
        }
    }
    return pixmap;
}

void PageTabStrip::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // m_highlighted never changes after construction, so only a missing cache, a new size or a new
    // screen ratio calls for a new render.
    if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size() ||
        m_cache.devicePixelRatio() != ratio)
        m_cache = render(size(), m_highlighted, ratio);
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

} // namespace qs
