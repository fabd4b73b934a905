/*
 * Backs the plot with one RGB32 image kept filled with a fixed colour; QCustomPlot paints into it
 * through a painter on the image, and draw copies it onto the target painter.
 */
#include "plot/OpaquePaintBuffer.h"

namespace qs {

OpaquePaintBuffer::OpaquePaintBuffer(const QSize& size, double devicePixelRatio, const QColor& fill)
    : QCPAbstractPaintBuffer(size, devicePixelRatio), m_fill(fill) {
    OpaquePaintBuffer::reallocateBuffer();
}

QCPPainter* OpaquePaintBuffer::startPainting() {
    return new QCPPainter(&m_image);
}

void OpaquePaintBuffer::draw(QCPPainter* painter) const {
    if (painter && painter->isActive())
        painter->drawImage(0, 0, m_image);
}

void OpaquePaintBuffer::clear(const QColor&) {
    m_image.fill(m_fill);
}

void OpaquePaintBuffer::reallocateBuffer() {
    setInvalidated();
    // Sized in device pixels: 400×300 at a ratio of 2 gives an 800×600 image.
    m_image = QImage(mSize * mDevicePixelRatio, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(mDevicePixelRatio);
    m_image.fill(m_fill);
}

} // namespace qs
