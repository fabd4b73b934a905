/*
 * Draws a round lamp from four radial-gradient brushes built from the lamp colour and widget size.
 * They are rebuilt on construction, resize and colour change, so paintEvent only places them. Each
 * paint lays down the Backdrop's pixmap first, then a glow when on, the lit or unlit lamp with a
 * dark rim, and a white highlight. Switching on or off goes through FrameClock::request rather
 * than an immediate update.
 */
#include "widgets/Led.h"

#include "widgets/Backdrop.h"
#include "widgets/FrameClock.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace qs {

Led::Led(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Repainted alone, not with the panel beneath it.
    m_backdrop = new Backdrop(this);
    rebuildBrushes();
}

void Led::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    // The link lamps blink with the traffic: paint them with the other live values of the frame.
    FrameClock::request(this, [this] { update(); });
}

void Led::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    rebuildBrushes();
    update();
}

QSize Led::sizeHint() const {
    return {28, 14};
}
QSize Led::minimumSizeHint() const {
    return {8, 8};
}

void Led::resizeEvent(QResizeEvent* event) {
    rebuildBrushes();
    QWidget::resizeEvent(event);
}

// Brushes depend only on size and colour, so they are made here rather than in every paint.
void Led::rebuildBrushes() {
    // The lamp takes 84% of the shorter side, at least 2 px: a 28x14 widget gives diameter 11.76
    // and radius 5.88, placed at x 8.12, y 1.12.
    const double side = std::max(2, std::min(width(), height()));
    const double d = side * 0.84;
    m_lamp = QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    const QPointF c = m_lamp.center();
    const double r = d / 2.0;

    QRadialGradient lit(c - QPointF(r * 0.25, r * 0.3), r * 1.1);
    lit.setColorAt(0.0, m_color.lighter(160));
    lit.setColorAt(0.45, m_color);
    lit.setColorAt(1.0, m_color.darker(170));
    m_onBrush = QBrush(lit);

    // The unlit colour keeps the hue and saturation but fixes the HSV value at 70, so every lamp
    // colour gets an equally dark off state.
    const QColor dark = QColor::fromHsv(m_color.hsvHue(), std::min(255, m_color.hsvSaturation()), 70);
    QRadialGradient unlit(c - QPointF(r * 0.25, r * 0.3), r * 1.1);
    unlit.setColorAt(0.0, dark.lighter(140));
    unlit.setColorAt(1.0, dark.darker(250));
    m_offBrush = QBrush(unlit);

    QRadialGradient glow(c, side * 0.5);
    QColor g = m_color;
    g.setAlpha(110);
    glow.setColorAt(0.6, g);
    g.setAlpha(0);
    glow.setColorAt(1.0, g);
    m_glowBrush = QBrush(glow);

    QRadialGradient shine(c - QPointF(r * 0.3, r * 0.38), r * 0.55);
    shine.setColorAt(0.0, QColor(255, 255, 255, 170));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    m_shineBrush = QBrush(shine);
}

void Led::paintEvent(QPaintEvent*) {
    m_backdrop->ensureCapture();
    QPainter p(this);
    if (!m_backdrop->pixmap().isNull())
        p.drawPixmap(0, 0, m_backdrop->pixmap());
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QPointF c = m_lamp.center();
    const double r = m_lamp.width() / 2.0;
    p.setPen(Qt::NoPen);
    if (m_on) {
        p.setBrush(m_glowBrush);
        // The glow disc's radius is half the shorter side, matching the glow gradient, which fades
        // from alpha 110 at 60% to transparent at the rim.
        const double side = std::min(width(), height()) * 0.5;
        p.drawEllipse(c, side, side);
    }
    p.setBrush(m_on ? m_onBrush : m_offBrush);
    p.setPen(QPen(QColor(0, 0, 0, 170), std::max(1.0, r * 0.12)));
    p.drawEllipse(m_lamp);
    p.setPen(Qt::NoPen);
    p.setBrush(m_shineBrush);
    p.drawEllipse(c - QPointF(r * 0.3, r * 0.38), r * 0.42, r * 0.32);
}

} // namespace qs
