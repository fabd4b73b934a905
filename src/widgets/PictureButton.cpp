/*
 * Draws each button as one stroked vector glyph on a 24 x 24 grid. Small helpers build the paths,
 * glyph() caches them per kind, and paintEvent scales the chosen one to about two thirds of the
 * button's height. The button's state (enabled, hovered, held down, focused, engaged) decides
 * which face it gets and the colour of its ink, and the accent colour tints every lit state. A
 * press of any mouse button comes out as mousePressed, and so does the keyboard's menu key, as the
 * right button; Return and Enter click. The setters and event handlers only store state and ask
 * for a repaint, and paintEvent reads all of it.
 */
#include "widgets/PictureButton.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace qs {

namespace {

// Glyphs are outlines on a 24 x 24 grid, stroked 2 units wide with round ends.
QPainterPath gearGlyph() {
    QPainterPath path;
    constexpr int teeth = 8;
    constexpr double outer = 10.2;
    constexpr double root = 7.6;
    const QPointF c(12, 12);
    // Each tooth adds four points (root, tip, tip, root) at fixed fractions of the 45° pitch. The
    // tip spans 0.34 of the pitch, about 15°, and each flank spans 0.13 of it.
    for (int i = 0; i < teeth; ++i) {
        const double a = 2.0 * M_PI * i / teeth;
        const double pitch = 2.0 * M_PI / teeth;
        const double angles[] = {a - pitch * 0.30, a - pitch * 0.17, a + pitch * 0.17, a + pitch * 0.30};
        const double radii[] = {root, outer, outer, root};
        for (int k = 0; k < 4; ++k) {
            const QPointF pt = c + QPointF(radii[k] * std::cos(angles[k]), radii[k] * std::sin(angles[k]));
            // Only the very first point starts the subpath, so the step from one tooth's last root
            // point to the next tooth's first is a straight chord at the root radius. closeSubpath
            // then joins the eighth tooth back to the first.
            if (i == 0 && k == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
    }
    path.closeSubpath();
    // The hub is a separate closed subpath, so it strokes as its own circle inside the teeth.
    path.addEllipse(c, 3.0, 3.0);
    return path;
}

QPainterPath saveGlyph() {
    QPainterPath path;
    // The body's top-right corner is cut diagonally from (16.5, 3) to (21, 7.5). The two inner
    // shapes that follow are open subpaths hanging from the bottom and top edges, so they are not
    // closed back.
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
    // The hook is an arc on a 5.8-unit square centred at (12, 9.5). It starts at 165° (left, just
    // above centre) and turns 195° clockwise to 330°, and the cubic then bends down to the stem's
    // end at (12, 14.2). The dot is not part of this path: paintEvent fills it, because this path
    // is only stroked.
    const QRectF hook(9.1, 6.6, 5.8, 5.8);
    path.arcMoveTo(hook, 165);
    path.arcTo(hook, 165, -195);
    path.cubicTo(13.9, 12.0, 12, 12.8, 12, 14.2);
    return path;
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

// The first point starts the subpath and each later one extends it. An empty list gives an empty
// path, and `closed` adds the edge back to the first point.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// `sign` picks the mark inside the lens: 0 gives none, a negative value gives a horizontal bar,
// and a positive value gives that bar plus a vertical one. The handle starts at (14.8, 14.8), just
// outside the rim, which lies near (14.6, 14.6).
QPainterPath magnifier(int sign) {
    QPainterPath path;
    path.addEllipse(QPointF(10, 10), 6.5, 6.5);
    path.addPath(line({14.8, 14.8}, {21, 21}));
    if (sign != 0)
        path.addPath(line({7, 10}, {13, 10}));
    if (sign > 0)
        path.addPath(line({10, 7}, {10, 13}));
    return path;
}

QPainterPath cornerBrackets() {
    QPainterPath path;
    // Four L shapes with 5-unit arms, one in each corner of the square from 3 to 21.
    path.addPath(polyline({{3, 8}, {3, 3}, {8, 3}}));
    path.addPath(polyline({{16, 3}, {21, 3}, {21, 8}}));
    path.addPath(polyline({{21, 16}, {21, 21}, {16, 21}}));
    path.addPath(polyline({{8, 21}, {3, 21}, {3, 16}}));
    return path;
}

// Builds the glyphs for kinds that glyph() does not keep as fixed paths. Any other kind falls to
// `default` and gets an empty path, which draws nothing.
QPainterPath plotGlyph(PictureButton::Kind kind) {
    using Kind = PictureButton::Kind;
    QPainterPath path;
    switch (kind) {
    case Kind::CursorY: // two level lines and the span between them
        path.addPath(line({3, 7}, {21, 7}));
        path.addPath(line({3, 17}, {21, 17}));
        path.addPath(polyline({{10, 10}, {12, 8.5}, {14, 10}}));
        path.addPath(polyline({{10, 14}, {12, 15.5}, {14, 14}}));
        path.addPath(line({12, 9}, {12, 15}));
        break;
    case Kind::CursorX:
        path.addPath(line({7, 3}, {7, 21}));
        path.addPath(line({17, 3}, {17, 21}));
        path.addPath(polyline({{10, 10}, {8.5, 12}, {10, 14}}));
        path.addPath(polyline({{14, 10}, {15.5, 12}, {14, 14}}));
        path.addPath(line({9, 12}, {15, 12}));
        break;
    case Kind::CursorXY:
        path.addPath(line({12, 2}, {12, 22}));
        path.addPath(line({2, 12}, {22, 12}));
        path.addEllipse(QPointF(12, 12), 4.5, 4.5);
        break;
    case Kind::ScrollMode: // arrows in four directions
        path.addPath(line({3, 12}, {21, 12}));
        path.addPath(line({12, 3}, {12, 21}));
        path.addPath(polyline({{6, 9}, {3, 12}, {6, 15}}));
        path.addPath(polyline({{18, 9}, {21, 12}, {18, 15}}));
        path.addPath(polyline({{9, 6}, {12, 3}, {15, 6}}));
        path.addPath(polyline({{9, 18}, {12, 21}, {15, 18}}));
        break;
    case Kind::ZoomMode:
        return magnifier(0);
    case Kind::ZoomIn:
        return magnifier(1);
    case Kind::ZoomOut:
        return magnifier(-1);
    case Kind::ZoomBox:
        path.addPath(cornerBrackets());
        path.addRect(QRectF(8, 8, 8, 8));
        break;
    case Kind::ZoomToFit:
        path.addPath(cornerBrackets());
        path.addPath(polyline({{6, 16}, {10, 9}, {14, 14}, {18, 7}}));
        break;
    case Kind::Resume:
        return polyline({{7, 4}, {19, 12}, {7, 20}}, true);
    case Kind::Clear: // a bin
        path.addPath(line({4, 6}, {20, 6}));
        path.addPath(polyline({{10, 6}, {10, 3.5}, {14, 3.5}, {14, 6}}));
        path.addPath(polyline({{6, 6}, {7.2, 21}, {16.8, 21}, {18, 6}}));
        path.addPath(line({10, 10}, {10, 17}));
        path.addPath(line({14, 10}, {14, 17}));
        break;
    case Kind::Print:
        path.addPath(polyline({{7, 9}, {7, 3}, {17, 3}, {17, 9}}));
        path.addPath(polyline({{7, 17}, {3, 17}, {3, 9}, {21, 9}, {21, 17}, {17, 17}}));
        path.addRect(QRectF(7, 14, 10, 7));
        break;
    case Kind::SaveImage:
        path.addRect(QRectF(3, 5, 18, 14));
        path.addPath(polyline({{3, 17}, {9, 11}, {13, 15}, {16, 12}, {21, 17}}));
        path.addEllipse(QPointF(16, 8.8), 1.6, 1.6);
        break;
    case Kind::SaveTable:
        path.addRect(QRectF(3, 4, 18, 16));
        path.addPath(line({3, 9}, {21, 9}));
        path.addPath(line({3, 14.5}, {21, 14.5}));
        path.addPath(line({9, 4}, {9, 20}));
        path.addPath(line({15, 4}, {15, 20}));
        break;
    default:
        break;
    }
    return path;
}

const QPainterPath& glyph(PictureButton::Kind kind) {
    // The first call builds all four fixed paths, whatever its kind, and they are kept from then
    // on. Every other kind is built by plotGlyph on its first request and stored in `plot` under
    // its integer value, so it is built only once.
    static const QPainterPath config = gearGlyph();
    static const QPainterPath save = saveGlyph();
    static const QPainterPath open = openGlyph();
    static const QPainterPath help = helpGlyph();
    static QHash<int, QPainterPath> plot;
    switch (kind) {
    case PictureButton::Kind::Config:
        return config;
    case PictureButton::Kind::Save:
        return save;
    case PictureButton::Kind::Open:
        return open;
    case PictureButton::Kind::Help:
        return help;
    default:
        break;
    }
    auto found = plot.find(int(kind));
    if (found == plot.end())
        found = plot.insert(int(kind), plotGlyph(kind));
    return *found;
}

} // namespace

PictureButton::PictureButton(Kind kind, QWidget* parent) : QAbstractButton(parent), m_kind(kind) {
    // StrongFocus lets both Tab and a click give focus, which the focus ring and Return depend on.
    // WA_Hover makes Qt repaint on enter and leave, so the hover state that paintEvent reads
    // through underMouse() shows at once.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setEngaged(bool engaged) {
    // Engaged is this class's own flag and only changes the drawing; it is separate from
    // QAbstractButton's checked state.
    m_engaged = engaged;
    update();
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

void PictureButton::mousePressEvent(QMouseEvent* event) {
    // Emitted before the base class handles the press, for every mouse button. The base class then
    // drives the down state and `clicked`.
    emit mousePressed(event->button());
    QAbstractButton::mousePressEvent(event);
}

void PictureButton::contextMenuEvent(QContextMenuEvent* event) {
    // A right click has already reached mousePressed through mousePressEvent, so the context-menu
    // event it also produces is ignored and passes on to the parent. Only the keyboard's menu key
    // becomes a right-button press here, and that event is accepted so it goes no further.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    event->accept();
    emit mousePressed(Qt::RightButton);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter click the way Space does, showing the pressed look for a moment.
    // Auto-repeats go to the base class instead, so a held key gives one click.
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
    // The frame is inset by 1.5 px so the 1 px and 1.5 px outlines stay inside the widget. The
    // corner radius is 22% of the frame's height, capped at 8: at the 37 px size hint the frame is
    // 34 px high and the radius is about 7.5.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = std::min(frame.height() * 0.22, 8.0);

    // An engaged button keeps its lit face while hovered or pressed; in those states only the ink
    // below changes.
    if (m_engaged) {
        QColor lit = m_accent;
        lit.setAlpha(70);
        p.setPen(QPen(m_accent, 1.0));
        p.setBrush(lit);
        p.drawRoundedRect(frame, radius, radius);
    } else if (hover || down) {
        p.setPen(QPen(QColor(255, 255, 255, down ? 30 : 40), 1.0));
        p.setBrush(down ? QColor(0, 0, 0, 90) : QColor(255, 255, 255, 22));
        p.drawRoundedRect(frame, radius, radius);
    }
    // The focus ring is drawn over whichever face was drawn.
    if (hasFocus()) {
        QColor ring = m_accent;
        ring.setAlpha(200);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, radius, radius);
    }

    QColor ink(0xd6, 0xdc, 0xe3);
    // Ink priority, highest first: disabled, pressed, hover, engaged, and otherwise the default
    // light grey.
    if (!enabled)
        ink = QColor(0x6b, 0x72, 0x7b);
    else if (down)
        ink = m_accent.darker(115);
    else if (hover)
        ink = m_accent;
    else if (m_engaged)
        ink = m_accent.lighter(130);

    // Glyph centred, about two thirds of the height; pressed nudges it down like a real key.
    // With a text, the glyph and the text sit side by side, centred together.
    const double size = std::min(frame.width(), frame.height()) * 0.68;
    // The glyph's 24-unit grid maps onto `size` pixels. At the 96 x 37 size hint the frame is 93 x
    // 34, size is 0.68 x 34 = 23.12 and scale is about 0.96. Without a text the glyph's left edge
    // is 48 − 11.56 = 36.44.
    const double scale = size / 24.0;
    const double nudge = down ? 1.0 : 0.0;
    double glyphLeft = width() / 2.0 - size / 2.0;
    if (!text().isEmpty()) {
        const double gap = size * 0.3;
        // The text's room is the frame's width less the glyph, the gap and a quarter of the glyph
        // size on each side. At the size hint that is 93 − 23.12 − 6.94 − 11.56 ≈ 51.4 px.
        const double room = frame.width() - size - gap - 2 * size * 0.25;
        QFont font = this->font();
        font.setBold(true);
        // The font starts at 30% of the frame's height, but never below 8 px; a 34 px frame gives
        // 10 px. It then shrinks one pixel at a time, stopping at 8.
        int pixels = qMax(8, qRound(frame.height() * 0.3));
        font.setPixelSize(pixels);
        // A smaller font, not a cut word, where the button is narrow.
        while (pixels > 8 && QFontMetricsF(font).horizontalAdvance(text()) > room)
            font.setPixelSize(--pixels);
        // A text that is still too wide at 8 px is counted as exactly `room` wide, so the pair is
        // centred as if it fitted.
        const double textWidth = std::min(QFontMetricsF(font).horizontalAdvance(text()), room);
        // The glyph, the gap and the text are centred together as one block. The text starts one
        // gap after the glyph and moves down with it when pressed.
        glyphLeft = (width() - (size + gap + textWidth)) / 2.0;
        p.setFont(font);
        p.setPen(ink);
        const QRectF textRect(glyphLeft + size + gap, nudge, textWidth + 1, height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    p.translate(glyphLeft, height() / 2.0 - size / 2.0 + nudge);
    p.scale(scale, scale);
    // The 2-unit pen is scaled along with the painter, so the stroke is about 1.9 px at the size
    // hint and grows with the button.
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glyph(m_kind));
    // The question mark's dot is filled rather than stroked, in the same grid coordinates.
    if (m_kind == Kind::Help) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 17.6), 1.3, 1.3);
    }
}

} // namespace qs
