/*
 * Extends QLCDNumber so that a number becomes its digit text once, with decimals dropped to fit
 * eight digits, and is drawn over a cached face. display() and displayTyped() both go through
 * showText(), which keeps the text and leaves the base class's display call to the shared frame
 * clock. paintEvent builds m_face (the backdrop capture, a rounded face and the faint segments of
 * the hidden m_ghost) only when it has been cleared by a resize, a colour change or a new capture,
 * or when the pixel ratio or enabled state has changed. It then lets QLCDNumber draw the lit
 * digits over it.
 */
#include "widgets/SevenSegmentDisplay.h"

#include "widgets/Backdrop.h"
#include "widgets/FrameClock.h"

#include <QPainter>

#include <cmath>

namespace qs {

namespace {
constexpr int kDigits = 8;
const QColor kBackground(0x0a, 0x0c, 0x0f);
const QColor kBorder(0x2c, 0x31, 0x38);
} // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QWidget* parent) : QLCDNumber(parent) {
    setDigitCount(kDigits);
    setSmallDecimalPoint(true);
    setSegmentStyle(QLCDNumber::Flat);
    setFrameShape(QFrame::NoFrame);
    setMode(QLCDNumber::Dec);

    m_backdrop = new Backdrop(this);
    connect(m_backdrop, &Backdrop::captureChanged, this, [this] { m_face = QPixmap(); });

    // The ghost shows every segment and point lit. Drawn in the faint unlit colour, it becomes the
    // unlit segments behind the digits. It stays hidden and is only rendered into m_face.
    m_ghost = new QLCDNumber(this);
    m_ghost->hide();
    m_ghost->setDigitCount(kDigits);
    m_ghost->setSmallDecimalPoint(true);
    m_ghost->setSegmentStyle(QLCDNumber::Flat);
    m_ghost->setFrameShape(QFrame::NoFrame);
    m_ghost->display(QStringLiteral("8.8.8.8.8.8.8.8."));

    applyColor();
    // The first text is set directly rather than through showText, so "0.0000" shows without
    // waiting for a frame.
    m_text = format(0.0);
    QLCDNumber::display(m_text);
}

void SevenSegmentDisplay::setColor(const QColor& color) {
    // An unchanged colour keeps the cached face.
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void SevenSegmentDisplay::applyColor() {
    const QColor& color = m_color;
    QPalette pal = palette();
    for (auto role : {QPalette::WindowText, QPalette::Light, QPalette::Dark})
        pal.setColor(role, color);
    setPalette(pal);

    QColor unlit = color;
    // Unlit segments use the same hue at alpha 22 of 255. The face is cleared because it holds the
    // ghost in the old colour.
    unlit.setAlpha(22);
    QPalette ghostPal = m_ghost->palette();
    for (auto role : {QPalette::WindowText, QPalette::Light, QPalette::Dark})
        ghostPal.setColor(role, unlit);
    m_ghost->setPalette(ghostPal);
    m_face = QPixmap();
    update();
}

void SevenSegmentDisplay::setDecimals(int decimals) {
    // A negative count is clamped to 0, and the last value is shown again with the new count.
    m_decimals = std::max(0, decimals);
    display(m_value);
}

QString SevenSegmentDisplay::format(double value) const {
    // NaN and infinities show eight dashes.
    if (!std::isfinite(value))
        return QString(kDigits, QLatin1Char('-'));
    // Tries the most decimals first and drops one at a time. The digit count includes a minus sign
    // but not the point. For example, 12345.678 at 4 decimals is "12345.6780", 9 digits; at 3
    // decimals it is "12345.678", 8 digits, and fits. 123456789 does not fit even at 0 decimals
    // and shows "OL".
    for (int decimals = m_decimals; decimals >= 0; --decimals) {
        QString text = QString::number(value, 'f', decimals);
        // A tiny negative number rounds to "-0.0000"; a display never shows a signed zero.
        if (text.startsWith(QLatin1Char('-')) && text.mid(1) == QString::number(0.0, 'f', decimals))
            text.remove(0, 1);
        const int digits = text.size() - (text.contains(QLatin1Char('.')) ? 1 : 0);
        if (digits <= kDigits)
            return text;
    }
    return value < 0 ? QStringLiteral("-OL") : QStringLiteral("OL");
}

void SevenSegmentDisplay::display(double value) {
    m_value = value;
    showText(format(value));
}

void SevenSegmentDisplay::displayTyped(const QString& digits, double value) {
    m_value = value;
    // Points are not digits, so "1.50" counts 3. An empty entry, or one with more than 8 digits,
    // falls back to format(value).
    const qsizetype count = digits.size() - digits.count(QLatin1Char('.'));
    showText(count > 0 && count <= kDigits ? digits : format(value));
}

void SevenSegmentDisplay::showText(const QString& text) {
    // If the text has not changed, no frame is requested.
    if (text == m_text)
        return;
    m_text = text;
    // Read-outs change with every reply; the digits follow on the shared frame clock, so several
    // changes within a frame cost one paint.
    FrameClock::request(this, [this] { QLCDNumber::display(m_text); });
}

QSize SevenSegmentDisplay::sizeHint() const {
    return {148, 28};
}
QSize SevenSegmentDisplay::minimumSizeHint() const {
    return {60, 12};
}

void SevenSegmentDisplay::resizeEvent(QResizeEvent* event) {
    // The face is sized to the widget, so a resize drops it.
    m_face = QPixmap();
    QLCDNumber::resizeEvent(event);
}

void SevenSegmentDisplay::paintEvent(QPaintEvent* event) {
    // A changed capture clears m_face through the captureChanged connection made in the
    // constructor.
    m_backdrop->ensureCapture();
    // What lies beneath, the rounded face and the unlit segments are the same in every paint:
    // drawn once per size, colour and enabled state, they are one blit, and only the lit digits
    // are drawn each time.
    const qreal dpr = devicePixelRatioF();
    if (m_face.isNull() || m_face.devicePixelRatio() != dpr || m_faceEnabled != isEnabled()) {
        m_faceEnabled = isEnabled();
        m_face = QPixmap(size() * dpr);
        m_face.setDevicePixelRatio(dpr);
        m_face.fill(Qt::transparent);
        QPainter p(&m_face);
        if (!m_backdrop->pixmap().isNull())
            p.drawPixmap(0, 0, m_backdrop->pixmap());
        p.setRenderHint(QPainter::Antialiasing);
        // The corner radius is 8% of the height, at least 2: 2.24 at the 28 px size hint. The
        // half-pixel inset puts the 1 px border on whole pixels.
        const double radius = std::max(2.0, height() * 0.08);
        p.setPen(QPen(kBorder, 1.0));
        p.setBrush(kBackground);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // A disabled display shows only the face, without unlit segments.
        if (m_faceEnabled) {
            // Sized like this widget, so its digits fall where the base class draws the lit ones.
            m_ghost->resize(size());
            QPixmap ghost(size() * dpr);
            ghost.setDevicePixelRatio(dpr);
            ghost.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground leaves out the ghost's background, so only
            // its segments cover the face.
            m_ghost->render(&ghost, QPoint(), QRegion(), QWidget::DrawChildren);
            p.drawPixmap(0, 0, ghost);
        }
    }
    {
        // This painter is closed before the base class opens its own painter on the same widget
        // for the lit digits.
        QPainter p(this);
        p.drawPixmap(0, 0, m_face);
    }
    QLCDNumber::paintEvent(event);
}

} // namespace qs
