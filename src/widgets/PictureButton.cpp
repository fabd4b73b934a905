#include "widgets/PictureButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Glyphs are outlines on a 24 x 24 grid, stroked 2 units wide with round ends.
QPainterPath gearGlyph() {
    QPainterPath path;
    constexpr int teeth = 8;
    constexpr double outer = 10.2;
    constexpr double root = 7.6;
    const QPointF c(12, 12);
    for (int i = 0; i < teeth; ++i) {
        const double a = 2.0 * M_PI * i / teeth;
        const double pitch = 2.0 * M_PI / teeth;
        const double angles[] = {a - pitch * 0.30, a - pitch * 0.17, a + pitch * 0.17, a + pitch * 0.30};
        const double radii[] = {root, outer, outer, root};
        for (int k = 0; k < 4; ++k) {
            const QPointF pt = c + QPointF(radii[k] * std::cos(angles[k]), radii[k] * std::sin(angles[k]));
            if (i == 0 && k == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
    }
    path.closeSubpath();
    path.addEllipse(c, 3.0, 3.0);
    return path;
}

QPainterPath saveGlyph() {
    QPainterPath path;
    path.moveTo(4, 3);
    path.lineTo(16.5, 3);
    path.lineTo(21, 7.5);
    path.lineTo(21, 20);
    path.lineTo(20, 21);
    path.lineTo(4, 21);
    path.lineTo(3, 20);
    path.lineTo(3, 4);
    path.closeSubpath();
    // Label area and shutter.
    path.moveTo(7, 21);
    path.lineTo(7, 14);
    path.lineTo(17, 14);
    path.lineTo(17, 21);
    path.moveTo(7.5, 3);
    path.lineTo(7.5, 8);
    path.lineTo(15, 8);
    path.lineTo(15, 3);
    return path;
}

QPainterPath openGlyph() {
    QPainterPath path;
    // Back of the folder with its tab.
    path.moveTo(19.5, 10);
    path.lineTo(19.5, 7.5);
    path.lineTo(11.6, 7.5);
    path.lineTo(9.8, 5);
    path.lineTo(3, 5);
    path.lineTo(3, 19.5);
    // Front flap, opened towards the viewer.
    path.lineTo(6.6, 11);
    path.lineTo(22, 11);
    path.lineTo(18.6, 19.5);
    path.closeSubpath();
    return path;
}

QPainterPath helpGlyph() {
    QPainterPath path;
    path.addEllipse(QPointF(12, 12), 10, 10);
    const QRectF hook(9.1, 6.6, 5.8, 5.8);
    path.arcMoveTo(hook, 165);
    path.arcTo(hook, 165, -195);
    path.cubicTo(13.9, 12.0, 12, 12.8, 12, 14.2);
    return path;
}

const QPainterPath& glyph(PictureButton::Kind kind) {
    static const QPainterPath config = gearGlyph();
    static const QPainterPath save = saveGlyph();
    static const QPainterPath open = openGlyph();
    static const QPainterPath help = helpGlyph();
    switch (kind) {
    case PictureButton::Kind::Config:
        return config;
    case PictureButton::Kind::Save:
        return save;
    case PictureButton::Kind::Open:
        return open;
    case PictureButton::Kind::Help:
        break;
    }
    return help;
}

} // namespace

PictureButton::PictureButton(Kind kind, QWidget* parent) : QAbstractButton(parent), m_kind(kind) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setAccentColor(const QColor& color) {
    m_accent = color;
    update();
}

QSize PictureButton::sizeHint() const {
    return {96, 37};
}
QSize PictureButton::minimumSizeHint() const {
    return {24, 20};
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const bool enabled = isEnabled();
    const bool hover = enabled && underMouse();
    const bool down = enabled && isDown();
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = std::min(frame.height() * 0.22, 8.0);

    if (hover || down) {
        p.setPen(QPen(QColor(255, 255, 255, down ? 30 : 40), 1.0));
        p.setBrush(down ? QColor(0, 0, 0, 90) : QColor(255, 255, 255, 22));
        p.drawRoundedRect(frame, radius, radius);
    }
    if (hasFocus()) {
        QColor ring = m_accent;
        ring.setAlpha(200);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, radius, radius);
    }

    QColor ink(0xd6, 0xdc, 0xe3);
    if (!enabled)
        ink = QColor(0x6b, 0x72, 0x7b);
    else if (down)
        ink = m_accent.darker(115);
    else if (hover)
        ink = m_accent;

    // Glyph centred, about two thirds of the height; pressed nudges it down like a real key.
    const double size = std::min(frame.width(), frame.height()) * 0.68;
    const double scale = size / 24.0;
    p.translate(width() / 2.0 - size / 2.0, height() / 2.0 - size / 2.0 + (down ? 1.0 : 0.0));
    p.scale(scale, scale);
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glyph(m_kind));
    if (m_kind == Kind::Help) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 17.6), 1.3, 1.3);
    }
}

} // namespace qs
