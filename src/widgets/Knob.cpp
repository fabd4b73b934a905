/*
 * A rotary control for a value clamped to a min..max range, turned by the arrow and page keys,
 * Home/End, the wheel and relative mouse drags. Every change goes through applyPosition, which
 * clamps, repaints, notifies accessibility and emits positionChanged. Interactions mark a change
 * pending, and positionChangeFinished is emitted once when the interaction ends: on key or mouse
 * release, on focus loss, or after each wheel notch when no drag is active. Geometry is rebuilt on
 * resize, the parts that do not turn are cached in a pixmap, and each paint draws that layer plus
 * the value arc, the rotated knurl and the pointer.
 */
#include "widgets/Knob.h"

#include "widgets/KnobAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// The scale spans 270 degrees starting at 225, so it ends at -45, and the bottom quarter holds no
// scale.
constexpr double kSweepDegrees = 270.0;
constexpr double kStartDegrees = 225.0; // minimum at lower left, counter-clockwise from 3 o'clock
constexpr int kScaleDivisions = 10;
constexpr int kMinorPerDivision = 5;
constexpr int kRidges = 48;

// Repeated steps such as 0.005 must not drift into 0.30000000000000004.
double cleanSum(double value) {
    if (std::abs(value) >= 1e9)
        return value;
    // Example: 0.1 + 0.2 gives 0.30000000000000004, which rounds to 0.3 at nine decimals.
    return std::round(value * 1e9) / 1e9;
}

double roundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Example: 1.2349 at 3 decimals scales to 1234.9, rounds to 1235, and gives 1.235.
    return std::round(value * scale) / scale;
}

} // namespace

Knob::Knob(QWidget* parent) : QWidget(parent) {
    // The static initializer installs the accessibility factory once per process, when the first
    // Knob is built.
    static const bool factoryInstalled = (QAccessible::installFactory(KnobAccessible::factory), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void Knob::setRange(double min, double max) {
    if (max < min)
        std::swap(min, max);
    if (min == m_min && max == m_max)
        return;
    m_min = min;
    m_max = max;
    // Re-clamps the current position into the new range; if the position moves, this emits
    // positionChanged.
    applyPosition(m_position);
    update();
}

void Knob::setPosition(double position) {
    applyPosition(position);
}

void Knob::setPositionByUser(double position) {
    // Unlike setPosition, this also reports the change as finished at once, but only when the
    // value actually changed.
    if (applyPosition(position))
        emit positionChangeFinished();
}

void Knob::setUnit(const QString& unit) {
    if (unit == m_unit)
        return;
    m_unit = unit;
    update();
}

void Knob::setDecimals(int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    if (decimals == m_decimals)
        return;
    m_decimals = decimals;
    update();
}

void Knob::setValueVisible(bool visible) {
    if (visible == m_valueVisible)
        return;
    m_valueVisible = visible;
    update();
}

void Knob::setAccentColor(const QColor& color) {
    if (color == m_accent)
        return;
    m_accent = color;
    update();
}

QString Knob::valueText() const {
    // Example: position 1.5 with 3 decimals and unit "V" gives "1.500 V".
    const QString number = QString::number(m_position, 'f', m_decimals);
    return m_unit.isEmpty() ? number : number + QLatin1Char(' ') + m_unit;
}

QSize Knob::sizeHint() const {
    return {120, 120};
}
QSize Knob::minimumSizeHint() const {
    return {40, 40};
}

bool Knob::applyPosition(double position) {
    // std::clamp requires min <= max, which setRange guarantees by swapping.
    position = std::clamp(position, m_min, m_max);
    // An unchanged value emits nothing and returns false, so callers mark a change pending only
    // for real moves.
    if (position == m_position)
        return false;
    m_position = position;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_position);
        QAccessible::updateAccessibility(&event);
    }
    emit positionChanged(m_position);
    return true;
}

void Knob::moveBy(double delta) {
    // At a range end, the clamped value equals the old one and nothing is marked pending.
    if (applyPosition(cleanSum(m_position + delta)))
        m_changePending = true;
}

void Knob::finishPendingChange() {
    if (!m_changePending)
        return;
    m_changePending = false;
    emit positionChangeFinished();
}

bool Knob::isKnobKey(int key) const {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

void Knob::keyPressEvent(QKeyEvent* event) {
    // Leave Ctrl/Alt combinations to shortcuts.
    if (!isKnobKey(event->key()) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        moveBy(-m_arrowStep);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveBy(m_arrowStep);
        break;
    case Qt::Key_PageUp:
        moveBy(m_pageStep);
        break;
    case Qt::Key_PageDown:
        moveBy(-m_pageStep);
        break;
    case Qt::Key_Home:
        if (applyPosition(m_min))
            m_changePending = true;
        break;
    case Qt::Key_End:
        if (applyPosition(m_max))
            m_changePending = true;
        break;
    }
    event->accept();
}

void Knob::keyReleaseEvent(QKeyEvent* event) {
    if (!isKnobKey(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Auto-repeat sends release/press pairs while the key is held; the change ends at the real release.
    if (!event->isAutoRepeat() && !m_dragging)
        finishPendingChange();
    event->accept();
}

void Knob::focusOutEvent(QFocusEvent* event) {
    // A key released after the focus moved away would never reach us.
    if (!m_dragging)
        finishPendingChange();
    QWidget::focusOutEvent(event);
}

double Knob::angleAt(const QPointF& point) const {
    const QPointF d = point - m_square.center();
    // Mathematical angle in degrees, from -180 to 180 and counter-clockwise positive; y is negated
    // because screen y grows downward.
    return std::atan2(-d.y(), d.x()) * 180.0 / M_PI;
}

void Knob::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Relative drag: pressing never jumps the position, only turning moves it.
    m_dragging = true;
    // The start angle and value only serve as references; the position changes once the pointer
    // turns.
    m_dragAngle = angleAt(event->position());
    m_dragValue = m_position;
    event->accept();
}

void Knob::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF d = event->position() - m_square.center();
    // Near the centre the angle swings wildly; wait until the pointer is out again.
    if (std::hypot(d.x(), d.y()) < m_square.width() * 0.06)
        return;
    const double angle = angleAt(event->position());
    double turned = m_dragAngle - angle; // clockwise is positive
    // Wrapping into (-180, 180] keeps a move across 9 o'clock, where atan2 jumps from +180 to
    // -180, from counting as nearly a full turn.
    if (turned > 180.0)
        turned -= 360.0;
    else if (turned <= -180.0)
        turned += 360.0;
    m_dragAngle = angle;
    // A full 270-degree sweep covers the whole range: with 0..10, turning 27 degrees clockwise
    // adds 1. The unrounded value is kept, so small turns add up instead of being lost to
    // rounding.
    m_dragValue = std::clamp(m_dragValue + turned / kSweepDegrees * (m_max - m_min), m_min, m_max);
    // Only the applied position is rounded to the shown decimals.
    if (applyPosition(roundTo(m_dragValue, m_decimals)))
        m_changePending = true;
    event->accept();
}

void Knob::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // Ends the change begun by the drag; if nothing moved, no signal is sent.
    finishPendingChange();
    event->accept();
}

void Knob::wheelEvent(QWheelEvent* event) {
    int delta = event->angleDelta().y();
    if (delta == 0)
        delta = event->angleDelta().x();
    if (event->inverted())
        delta = -delta;
    // High-resolution wheels send fractions of a notch; act on whole notches only.
    m_wheelRemainder += delta;
    // Integer division truncates toward zero: 200 gives 1 notch with 80 left over, and -200 gives
    // -1 with -80 left over.
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches != 0) {
        moveBy(notches * m_wheelStep);
        if (!m_dragging)
            finishPendingChange();
    }
    event->accept();
}

void Knob::resizeEvent(QResizeEvent* event) {
    // Rebuilding also drops the cached static layer, so the next paint redraws it at the new size.
    rebuildGeometry();
    QWidget::resizeEvent(event);
}

void Knob::rebuildGeometry() {
    const double side = std::min(width(), height());
    // The largest centred square: a 200×120 widget gets a side of 120 at x 40, y 0.
    m_square = QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const double r = side / 2.0;
    const double dial = r * 0.62;

    // Knurl ridges in the knob's own frame (centre at 0,0); the painter rotates them.
    m_ridgeLight = QPainterPath();
    m_ridgeDark = QPainterPath();
    const double inner = dial * 0.84;
    const double outer = dial * 0.975;
    for (int i = 0; i < kRidges; ++i) {
        const double a = 2.0 * M_PI * i / kRidges;
        // Each dark ridge trails its light ridge by 35% of the 7.5-degree ridge spacing, which
        // gives the knurl two tones.
        const double b = a + 2.0 * M_PI / kRidges * 0.35;
        m_ridgeLight.moveTo(inner * std::cos(a), inner * std::sin(a));
        m_ridgeLight.lineTo(outer * std::cos(a), outer * std::sin(a));
        m_ridgeDark.moveTo(inner * std::cos(b), inner * std::sin(b));
        m_ridgeDark.lineTo(outer * std::cos(b), outer * std::sin(b));
    }

    m_valueFont = font();
    // The font size is at least 7 pixels; a 40-pixel knob (radius 20) would otherwise get 3.
    m_valueFont.setPixelSize(std::max(7, int(r * 0.17)));
    m_valueFont.setWeight(QFont::DemiBold);

    // A null static layer makes paintEvent render it again.
    m_staticLayer = QPixmap();
}

// Everything that does not turn: the scale, the track, the dial body and its cap.
void Knob::renderStaticLayer() {
    const qreal dpr = devicePixelRatioF();
    m_staticLayer = QPixmap(size() * dpr);
    m_staticLayer.setDevicePixelRatio(dpr);
    m_staticLayer.fill(Qt::transparent);

    QPainter p(&m_staticLayer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = m_square.center();
    const double r = m_square.width() / 2.0;
    const double dial = r * 0.62;

    // Scale ticks.
    const int ticks = kScaleDivisions * kMinorPerDivision;
    QPen minorPen(QColor(0x58, 0x61, 0x6c), std::max(1.0, r * 0.014), Qt::SolidLine, Qt::FlatCap);
    QPen majorPen(QColor(0xa4, 0xad, 0xb8), std::max(1.2, r * 0.024), Qt::SolidLine, Qt::FlatCap);
    for (int i = 0; i <= ticks; ++i) {
        const bool major = i % kMinorPerDivision == 0;
        // Tick i of 50 sits at 225 - 5.4·i degrees, so tick 0 marks the minimum and tick 50, at
        // -45 degrees, the maximum. Every fifth tick is major, which gives 11 major ticks.
        const double a = (kStartDegrees - kSweepDegrees * i / ticks) * M_PI / 180.0;
        const double outer = r * 0.98;
        const double inner = major ? r * 0.85 : r * 0.91;
        // The sine is negated because screen y points down.
        const QPointF dir(std::cos(a), -std::sin(a));
        p.setPen(major ? majorPen : minorPen);
        p.drawLine(c + dir * inner, c + dir * outer);
    }

    // Track of the value arc.
    const double track = r * 0.76;
    QPen trackPen(QColor(0x12, 0x15, 0x19), std::max(2.0, r * 0.075), Qt::SolidLine, Qt::FlatCap);
    p.setPen(trackPen);
    p.setBrush(Qt::NoBrush);
    // QPainter arcs take sixteenths of a degree; the negative span runs clockwise from the
    // minimum.
    p.drawArc(QRectF(c.x() - track, c.y() - track, 2 * track, 2 * track), int(kStartDegrees * 16),
              int(-kSweepDegrees * 16));

    // Soft shadow under the dial.
    QRadialGradient shadow(c + QPointF(0, r * 0.05), dial * 1.14);
    shadow.setColorAt(0.80, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, r * 0.05), dial * 1.14, dial * 1.14);

    // Dial body, lit from above.
    QLinearGradient body(c.x(), c.y() - dial, c.x(), c.y() + dial);
    body.setColorAt(0.0, QColor(0x62, 0x6a, 0x75));
    body.setColorAt(0.5, QColor(0x3a, 0x40, 0x48));
    body.setColorAt(1.0, QColor(0x1f, 0x23, 0x28));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x0e, 0x10, 0x13), std::max(1.0, r * 0.015)));
    p.drawEllipse(c, dial, dial);

    // Cap: the reverse gradient makes it read as a shallow dish.
    const double cap = dial * 0.78;
    QLinearGradient face(c.x(), c.y() - cap, c.x(), c.y() + cap);
    face.setColorAt(0.0, QColor(0x25, 0x29, 0x2f));
    face.setColorAt(1.0, QColor(0x45, 0x4c, 0x56));
    p.setBrush(face);
    QLinearGradient rim(c.x(), c.y() - cap, c.x(), c.y() + cap);
    rim.setColorAt(0.0, QColor(0x16, 0x19, 0x1d));
    rim.setColorAt(1.0, QColor(0x7a, 0x83, 0x8e));
    p.setPen(QPen(QBrush(rim), std::max(1.0, r * 0.012)));
    p.drawEllipse(c, cap, cap);
}

void Knob::paintEvent(QPaintEvent*) {
    // A paint that arrives before any resize event still finds a valid square.
    if (m_square.isEmpty())
        rebuildGeometry();
    // The layer is also rendered again when the device pixel ratio has changed, so it stays sharp
    // on the new screen.
    if (m_staticLayer.isNull() || m_staticLayer.devicePixelRatio() != devicePixelRatioF())
        renderStaticLayer();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    p.drawPixmap(0, 0, m_staticLayer);

    const QPointF c = m_square.center();
    const double r = m_square.width() / 2.0;
    const double dial = r * 0.62;
    const double span = m_max - m_min;
    // An empty range puts the knob at its minimum.
    const double fraction = span > 0.0 ? (m_position - m_min) / span : 0.0;
    const QColor accent = isEnabled() ? m_accent : QColor(0x8a, 0x92, 0x9c);

    // Value arc from the minimum to the position, with a faint glow.
    const double track = r * 0.76;
    const QRectF arcRect(c.x() - track, c.y() - track, 2 * track, 2 * track);
    // Example: halfway through the range, -270 × 0.5 × 16 = -2160, a 135-degree clockwise arc.
    const int spanAngle = int(std::lround(-kSweepDegrees * fraction * 16));
    // At the minimum the span is 0, and no arc is drawn.
    if (spanAngle != 0) {
        QColor glow = accent;
        glow.setAlpha(40);
        p.setPen(QPen(glow, std::max(3.0, r * 0.10), Qt::SolidLine, Qt::FlatCap));
        // The wide, faint pass is drawn first, so the narrow accent arc lies on top of its glow.
        p.drawArc(arcRect, int(kStartDegrees * 16), spanAngle);
        p.setPen(QPen(accent, std::max(2.0, r * 0.055), Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arcRect, int(kStartDegrees * 16), spanAngle);
    }

    // Knurl and pointer turn with the position; straight up is the middle of the range.
    p.save();
    p.translate(c);
    // The pointer is drawn straight up in the knob's own frame; fraction 0 turns it 135 degrees
    // counter-clockwise onto the minimum tick, and fraction 1 turns it 135 degrees clockwise onto
    // the maximum.
    p.rotate((fraction - 0.5) * kSweepDegrees);
    const double ridgeWidth = std::max(1.0, r * 0.018);
    p.setPen(QPen(QColor(255, 255, 255, 46), ridgeWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(m_ridgeLight);
    p.setPen(QPen(QColor(0, 0, 0, 110), ridgeWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(m_ridgeDark);
    const double cap = dial * 0.78;
    p.setPen(QPen(accent, std::max(2.0, r * 0.06), Qt::SolidLine, Qt::RoundCap));
    // The pointer runs from 30% to 86% of the cap radius, upward because y is negative.
    p.drawLine(QPointF(0, -cap * 0.30), QPointF(0, -cap * 0.86));
    p.restore();

    if (hasFocus()) {
        QColor ring(0x4f, 0xb8, 0xff);
        ring.setAlpha(200);
        p.setPen(QPen(ring, std::max(1.5, r * 0.022)));
        p.setBrush(Qt::NoBrush);
        // The focus ring sits just outside the dial body.
        const double ringRadius = dial + r * 0.045;
        p.drawEllipse(c, ringRadius, ringRadius);
    }

    if (m_valueVisible) {
        p.setFont(m_valueFont);
        p.setPen(isEnabled() ? QColor(0xd4, 0xdb, 0xe3) : QColor(0x8a, 0x92, 0x9c));
        // The value text sits in a band below the dial, in the open bottom of the scale.
        const QRectF textRect(c.x() - r * 0.62, c.y() + r * 0.66, r * 1.24, r * 0.32);
        p.drawText(textRect, Qt::AlignCenter, valueText());
    }
}

} // namespace qs
