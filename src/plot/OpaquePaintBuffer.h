#pragma once

#include <QColor>
#include <QImage>

#include <qcustomplot.h>

namespace qs {

// The plot's one paint buffer, without an alpha channel: cleared to the frame colour, it reaches
// the widget as a plain copy instead of a blend of every pixel.
class OpaquePaintBuffer : public QCPAbstractPaintBuffer {
public:
    OpaquePaintBuffer(const QSize& size, double devicePixelRatio, const QColor& fill);

    QCPPainter* startPainting() override;
    void draw(QCPPainter* painter) const override;
    // Asked for transparency, as a buffer over other buffers would be; this one is the bottom.
    void clear(const QColor&) override;

protected:
    void reallocateBuffer() override;

private:
    QColor m_fill;
    QImage m_image;
};

} // namespace qs
