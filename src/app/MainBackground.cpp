/*
 * Paints the main window's background in code: a body gradient, a header band with key plates and
 * a DVM well, a plot bezel, output and control plates with engraved dividers and colour accents, a
 * status strip, and a shadow under the page card. Canvas turns the design's fractions into whole
 * pixels for the current size and scales radii and line widths uniformly. render runs the draw
 * functions in a fixed order, each painting over the earlier ones. The widget keeps the result in
 * a cached pixmap and renders again only when its size or device pixel ratio changes.
 */
#include "app/MainBackground.h"

#include "app/MainLayout.h"
#include "widgets/InstrumentColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Near-black outline colour shared by plates, key caps, the header band and the status strip.
const QColor kEdge(0x0b, 0x0d, 0x10);
// The accent bars borrow the instrument colours, so each section's bar matches the colour of the
// readings for its quantity.
const QColor& kAmber = InstrumentColor::Voltage;
const QColor& kCyan = InstrumentColor::Current;
const QColor& kMagenta = InstrumentColor::Power;
const QColor kBlue(0x4f, 0xb8, 0xff);
const QColor& kGreen = InstrumentColor::Dvm;

// Takes the colour by value, so the shared colour constants stay unchanged.
QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// Maps the design's fractions to this size, on whole pixels like the controls.
class Canvas {
public:
    // The uniform scale is the smaller of the width and height ratios to the design. A window at
    // half the design width and full design height gets s = 0.5, so corners and lines stay round
    // and even instead of stretching.
    Canvas(QPainter& painter, QSize size)
        : p(painter), W(size.width()), H(size.height()),
          s(std::min(W / MainLayout::DesignWidth, H / MainLayout::DesignHeight)) {}

    QPainter& p;
    const double W;
    const double H;
    const double s; // uniform scale for radii, lines and type

    // Rounds to the nearest pixel with the default round-half-to-even mode: fraction 0.3455 of a
    // 1000-pixel width is 345.5, which becomes 346.
    double x(double fraction) const { return std::nearbyint(fraction * W); }
    double y(double fraction) const { return std::nearbyint(fraction * H); }
    // Never below one pixel, so hairlines survive small windows: 2.5 design pixels at s = 0.3
    // gives 0.75, which is raised to 1.
    double px(double designPixels) const { return std::max(1.0, designPixels * s); }

    // A raised plate: lit top edge, dark outline.
    void plate(const QRectF& r, double radius) const {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0.0, QColor(0x2c, 0x32, 0x3a));
        fill.setColorAt(1.0, QColor(0x22, 0x27, 0x2e));
        p.setPen(QPen(kEdge, 1.0));
        p.setBrush(fill);
        // The half-pixel inset centres the 1-pixel pen on pixel rows, so the outline stays crisp
        // and inside r.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, 22), 1.0));
        p.setBrush(Qt::NoBrush);
        // A faint highlight one pixel inside the outline; the radius shrinks by 1 so the two
        // curves stay concentric.
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }

    // A recessed well: dark fill, shadow along the top, light catch along the bottom.
    void well(const QRectF& r, double radius, const QColor& top, const QColor& bottom) const {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0.0, top);
        fill.setColorAt(1.0, bottom);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        p.fillPath(shape, fill);
        // Clipping to the rounded shape keeps the top shadow out of the corners. restore drops the
        // clip before the rim lines, which fall partly outside the shape.
        p.save();
        p.setClipPath(shape);
        const double shadow = px(7);
        // The shadow fades from alpha 110 to nothing over 7 design pixels below the top edge.
        QLinearGradient inner(r.topLeft(), r.topLeft() + QPointF(0, shadow));
        inner.setColorAt(0.0, QColor(0, 0, 0, 110));
        inner.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.fillRect(QRectF(r.left(), r.top(), r.width(), shadow), inner);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 20), 1.0));
        // The light rim lies half a pixel outside the well and the dark outline half a pixel
        // inside, so the well reads as sunk into the plate.
        p.drawRoundedRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
        p.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    // Engraved vertical divider.
    void divider(double atX, double top, double bottom) const {
        p.setPen(QPen(QColor(0, 0, 0, 120), 1.0));
        // A dark line on the left and a faint light line on the right of atX make the groove look
        // engraved.
        p.drawLine(QPointF(atX - 0.5, top), QPointF(atX - 0.5, bottom));
        p.setPen(QPen(QColor(255, 255, 255, 16), 1.0));
        p.drawLine(QPointF(atX + 0.5, top), QPointF(atX + 0.5, bottom));
    }

    // Short colour bar on a section's top edge that tells the quantity of the area below.
    void accent(double left, double top, double length, const QColor& color) const {
        // The gradient runs horizontally only, so the bar fades from nearly opaque at its left end
        // to transparent at its right end at any height.
        QLinearGradient bar(QPointF(left, 0), QPointF(left + length, 0));
        bar.setColorAt(0.0, withAlpha(color, 210));
        bar.setColorAt(1.0, withAlpha(color, 0));
        p.fillRect(QRectF(left, top, length, px(2.5)), bar);
    }
};

// Fills the whole canvas first; every later layer paints over it.
void drawBody(const Canvas& c) {
    QLinearGradient body(0, 0, 0, c.H);
    body.setColorAt(0.0, QColor(0x24, 0x29, 0x30));
    body.setColorAt(0.55, QColor(0x1c, 0x20, 0x26));
    body.setColorAt(1.0, QColor(0x16, 0x19, 0x1e));
    c.p.fillRect(QRectF(0, 0, c.W, c.H), body);
    // Soft light from the upper left, as on a brushed front panel.
    QRadialGradient light(QPointF(c.W * 0.3, c.H * 0.25), std::max(c.W, c.H) * 0.75);
    light.setColorAt(0.0, QColor(255, 255, 255, 12));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    c.p.fillRect(QRectF(0, 0, c.W, c.H), light);
}

void drawHeader(const Canvas& c) {
    // The header band covers the top 9.85% of the height, rounded to a whole pixel.
    const QRectF band(0, 0, c.W, c.y(0.0985));
    QLinearGradient fill(band.topLeft(), band.bottomLeft());
    fill.setColorAt(0.0, QColor(0x30, 0x36, 0x3f));
    fill.setColorAt(1.0, QColor(0x23, 0x28, 0x2f));
    c.p.fillRect(band, fill);
    c.p.setPen(QPen(QColor(255, 255, 255, 26), 1.0));
    c.p.drawLine(QPointF(0, 0.5), QPointF(c.W, 0.5));
    c.p.setPen(QPen(kEdge, 1.0));
    // A dark line just inside the band's bottom edge and a faint light line just below it separate
    // the header from the body.
    c.p.drawLine(QPointF(0, band.bottom() - 0.5), QPointF(c.W, band.bottom() - 0.5));
    c.p.setPen(QPen(QColor(255, 255, 255, 12), 1.0));
    c.p.drawLine(QPointF(0, band.bottom() + 0.5), QPointF(c.W, band.bottom() + 0.5));

    // Key plates under the four picture buttons.
    for (const char* name : {"ImageButtonSystemConfig", "ImageButtonSystemSave", "ImageButtonSystemOpen",
                             "ImageButtonSystemHelp"}) {
        // The key rectangles come from the same MainLayout lookup by object name that places the
        // buttons, so each cap lies under its button.
        const QRectF key = MainLayout::Rect(QLatin1String(name), c.W, c.H);
        // The radius is 22% of the key height, capped at 8 pixels: a 30-pixel key gets 6.6 and a
        // 50-pixel key gets 8.
        const double radius = std::min(key.height() * 0.22, 8.0);
        QLinearGradient cap(key.topLeft(), key.bottomLeft());
        cap.setColorAt(0.0, QColor(0x38, 0x3f, 0x49));
        cap.setColorAt(1.0, QColor(0x2a, 0x30, 0x38));
        c.p.setPen(QPen(kEdge, 1.0));
        c.p.setBrush(cap);
        c.p.drawRoundedRect(key.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        c.p.setPen(QPen(QColor(255, 255, 255, 24), 1.0));
        c.p.setBrush(Qt::NoBrush);
        c.p.drawRoundedRect(key.adjusted(2.5, 2.5, -2.5, -2.5), radius - 1, radius - 1);
    }

    // The DVM read-out sits in its own recessed window.
    const QRectF dvm = MainLayout::SectionRect(Section::DvmWindow, c.W, c.H);
    c.well(dvm, c.px(7), QColor(0x0f, 0x12, 0x15), QColor(0x17, 0x1b, 0x20));
}

void drawPlotBezel(const Canvas& c) {
    const QRectF bezel = MainLayout::SectionRect(Section::PlotBezel, c.W, c.H);
    c.well(bezel, c.px(9), QColor(0x0e, 0x10, 0x13), QColor(0x13, 0x16, 0x1a));
}

void drawOutputSection(const Canvas& c) {
    const QRectF section = MainLayout::SectionRect(Section::OutputPlate, c.W, c.H);
    c.plate(section, c.px(9));
    // Splits the output plate at 34.55% of the width: the amber voltage area lies left of the
    // split and the cyan current area right of it.
    const double split = c.x(0.3455);
    c.divider(split, section.top() + c.px(10), section.bottom() - c.px(10));
    c.accent(section.left() + c.px(12), section.top() + 1, c.px(70), kAmber);
    c.accent(split + c.px(8), section.top() + 1, c.px(70), kCyan);
}

void drawControlSection(const Canvas& c) {
    const QRectF section = MainLayout::SectionRect(Section::ControlPlate, c.W, c.H);
    c.plate(section, c.px(9));
    const double powerSplit = c.x(0.3745);
    const double linkSplit = c.x(0.588);
    c.divider(powerSplit, section.top() + c.px(10), section.bottom() - c.px(10));
    // The link's divider ends above the recording's line.
    c.divider(linkSplit, section.top() + c.px(10), c.y(0.91));
    c.accent(section.left() + c.px(12), section.top() + 1, c.px(70), kBlue);
    c.accent(powerSplit + c.px(8), section.top() + 1, c.px(70), kMagenta);
    c.accent(linkSplit + c.px(8), section.top() + 1, c.px(50), kGreen);
}

void drawStatusStrip(const Canvas& c) {
    // The strip's height is H minus its rounded top, so it reaches the bottom edge exactly
    // whatever the rounding.
    const QRectF strip(0, c.y(0.9585), c.W, c.H - c.y(0.9585));
    QLinearGradient fill(strip.topLeft(), strip.bottomLeft());
    fill.setColorAt(0.0, QColor(0x11, 0x14, 0x18));
    fill.setColorAt(1.0, QColor(0x0d, 0x0f, 0x12));
    c.p.fillRect(strip, fill);
    c.p.setPen(QPen(kEdge, 1.0));
    c.p.drawLine(QPointF(0, strip.top() + 0.5), QPointF(c.W, strip.top() + 0.5));
    c.p.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
    c.p.drawLine(QPointF(0, strip.top() + 1.5), QPointF(c.W, strip.top() + 1.5));
    const double top = strip.top() + c.px(9);
    const double bottom = c.H - c.px(9);
    for (double at : {0.2805, 0.4375, 0.672})
        c.divider(c.x(at), top, bottom);
}

// A soft shadow where the page card lies, so the card seems to float above the body.
void drawPageShadow(const Canvas& c) {
    const QRectF card = MainLayout::Rect(QStringLiteral("ImagePage1"), c.W, c.H);
    const double radius = c.px(9);
    c.p.setPen(Qt::NoPen);
    // Draws six translucent rounded rectangles from the largest (9 design pixels of growth) to the
    // smallest, all shifted down 3 design pixels. Near the card all six layers overlap, so the
    // shadow darkens toward it.
    for (int i = 6; i >= 1; --i) {
        const double grow = i * c.px(1.5);
        c.p.setBrush(QColor(0, 0, 0, 14));
        c.p.drawRoundedRect(card.adjusted(-grow, -grow + c.px(3), grow, grow + c.px(3)), radius + grow,
                            radius + grow);
    }
}

} // namespace

MainBackground::MainBackground(QWidget* parent) : QWidget(parent) {
    // The cached pixmap covers every pixel, so Qt need not erase the widget before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPixmap MainBackground::render(QSize size, qreal devicePixelRatio) {
    // The pixmap is sized in device pixels, and setting the ratio lets the painter use logical
    // coordinates: 800x600 at ratio 2 gives a 1600x1200 pixmap.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // An empty size returns the bare pixmap without painting on it.
    if (size.isEmpty())
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Canvas c(p, size);
    drawBody(c);
    drawHeader(c);
    drawPlotBezel(c);
    drawOutputSection(c);
    drawControlSection(c);
    drawStatusStrip(c);
    drawPageShadow(c);
    return pixmap;
}

void MainBackground::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // Renders again only when the size or ratio differs from the cache's; otherwise painting is
    // one blit.
    if (m_cache.isNull() || m_cache.deviceIndependentSize().toSize() != size() ||
        m_cache.devicePixelRatio() != ratio)
        m_cache = render(size(), ratio);
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

} // namespace qs
