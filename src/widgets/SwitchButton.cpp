/*
 * Draws a vertical slide switch whose position only the owner sets, through setOn, and turns every
 * way of pressing it into the pressed signal. Mouse presses report their own button, while Space,
 * Return, Enter and the accessibility actions go through press and report a left press. The held
 * flag follows a left mouse button from press until release or an enable change, and only darkens
 * the thumb. The first switch built installs the accessibility factory, and setOn tells assistive
 * tools when the checked state flips.
 */
#include "widgets/SwitchButton.h"

#include "widgets/SwitchButtonAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qs {

SwitchButton::SwitchButton(QWidget* parent) : QWidget(parent) {
    // A function-local static runs its initialiser once, so only the first switch installs the
    // factory; the comma expression lets the call stand as the bool's initialiser.
    static const bool factoryInstalled = (QAccessible::installFactory(SwitchButtonAccessible::factory), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void SwitchButton::setOn(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    update();
    // Skipped when no assistive tool listens. The checked flag in the event marks which state
    // changed, not its new value; the interface's state() reports that.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void SwitchButton::setOnColor(const QColor& color) {
    if (color == m_onColor)
        return;
    m_onColor = color;
    update();
}

void SwitchButton::press() {
    emit pressed(Qt::LeftButton);
}

QSize SwitchButton::sizeHint() const {
    return {44, 94};
}
QSize SwitchButton::minimumSizeHint() const {
    return {16, 34};
}

void SwitchButton::mousePressEvent(QMouseEvent* event) {
    // Only a left press shows as held, but every button is reported and the owner judges it.
    m_held = event->button() == Qt::LeftButton;
    update();
    event->accept();
    emit pressed(event->button());
}

void SwitchButton::mouseReleaseEvent(QMouseEvent* event) {
    m_held = false;
    update();
    event->accept();
}

void SwitchButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding the key must not flip the switch back and forth.
        if (!event->isAutoRepeat())
            press();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SwitchButton::changeEvent(QEvent* event) {
    // The owner disables the switch while it acts on a press; the release may never arrive.
    if (event->type() == QEvent::EnabledChange)
        m_held = false;
    QWidget::changeEvent(event);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);

    // A vertical slide switch: a pill-shaped slot with a thumb at the top for ON.
    const double w = std::min<double>(width(), height() * 0.5) * 0.78;
    // At the 44×94 size hint, w = min(44, 47) × 0.78 = 34.32 and h = min(88.36, 73.79) ≈ 73.8, so
    // the slot stands about 34 by 74 pixels, centred, with semicircular ends of radius w/2.
    const double h = std::min<double>(height() * 0.94, w * 2.15);
    const QRectF slot((width() - w) / 2.0, (height() - h) / 2.0, w, h);
    const double radius = w / 2.0;
    const bool hover = underMouse() && isEnabled();

    // Bezel and slot: the lit colour fills the slot when ON.
    QLinearGradient slotFill(slot.topLeft(), slot.bottomLeft());
    if (m_on) {
        slotFill.setColorAt(0.0, m_onColor.darker(hover ? 115 : 135));
        slotFill.setColorAt(1.0, m_onColor.darker(hover ? 170 : 200));
    } else {
        slotFill.setColorAt(0.0, QColor(hover ? 0x1a : 0x12, hover ? 0x1e : 0x15, hover ? 0x24 : 0x19));
        slotFill.setColorAt(1.0, QColor(0x24, 0x28, 0x2e));
    }
    p.setPen(QPen(QColor(0x05, 0x06, 0x08), std::max(1.0, w * 0.04)));
    p.setBrush(slotFill);
    p.drawRoundedRect(slot, radius, radius);

    // The thumb's two resting centres lie one radius in from the slot's ends, so at either end it
    // sits concentric with the rounded cap.
    const QPointF topStop(slot.center().x(), slot.top() + radius);
    const QPointF bottomStop(slot.center().x(), slot.bottom() - radius);

    // Thumb.
    const double inset = w * 0.09;
    const double thumbR = radius - inset;
    const QPointF thumbC = m_on ? topStop : bottomStop;
    QLinearGradient thumb(thumbC - QPointF(0, thumbR), thumbC + QPointF(0, thumbR));
    // darker(100) leaves the colours unchanged; a held thumb is shaded a little darker.
    const int shade = m_held ? 115 : 100;
    thumb.setColorAt(0.0, QColor(0xe6, 0xea, 0xee).darker(shade));
    thumb.setColorAt(1.0, QColor(0x8e, 0x96, 0xa0).darker(shade));
    p.setPen(QPen(QColor(0, 0, 0, 140), std::max(1.0, w * 0.03)));
    p.setBrush(thumb);
    p.drawEllipse(thumbC, thumbR, thumbR);
    // Grip lines across the thumb.
    p.setPen(QPen(QColor(0, 0, 0, 60), std::max(1.0, w * 0.035), Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        const double y = thumbC.y() + i * thumbR * 0.32;
        p.drawLine(QPointF(thumbC.x() - thumbR * 0.45, y), QPointF(thumbC.x() + thumbR * 0.45, y));
    }

    if (hasFocus()) {
        QColor ring(0x4f, 0xb8, 0xff);
        ring.setAlpha(200);
        p.setPen(QPen(ring, std::max(1.5, w * 0.05)));
        p.setBrush(Qt::NoBrush);
        const double gap = std::max(2.0, w * 0.08);
        const QRectF r = slot.adjusted(-gap, -gap, gap, gap);
        p.drawRoundedRect(r, radius + gap, radius + gap);
    }
}

} // namespace qs
