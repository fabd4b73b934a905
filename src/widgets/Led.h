/*
 * Declares the indicator lamp, set only by its on state and colour. The lamp rectangle and four
 * brushes are cached from size and colour, so painting builds no gradients. A Backdrop it creates
 * supplies the pixmap painted beneath.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

namespace qs {

class Backdrop;

// Small round indicator lamp, centred in its rectangle.
class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBrushes();

    Backdrop* m_backdrop = nullptr;
    bool m_on = false;
    QColor m_color{0x3d, 0xf5, 0x6a};
    QRectF m_lamp;
    QBrush m_onBrush;
    QBrush m_offBrush;
    QBrush m_glowBrush;
    QBrush m_shineBrush;
};

} // namespace qs
