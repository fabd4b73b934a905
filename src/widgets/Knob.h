#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace qs {

// Rotary knob with a double position. The user turns it by a circular drag (270 degrees from
// minimum to maximum), the mouse wheel and, when focused, the arrow, page, Home and End keys.
// positionChanged follows every move; positionChangeFinished is raised once per completed user
// change and never for setPosition.
class Knob : public QWidget {
    Q_OBJECT
public:
    explicit Knob(QWidget* parent = nullptr);

    void setRange(double min, double max);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }

    void setPosition(double position);
    double position() const { return m_position; }

    void setArrowStep(double step) { m_arrowStep = step; }
    void setPageStep(double step) { m_pageStep = step; }
    void setWheelStep(double step) { m_wheelStep = step; }
    double arrowStep() const { return m_arrowStep; }
    double pageStep() const { return m_pageStep; }
    double wheelStep() const { return m_wheelStep; }

    void setUnit(const QString& unit);
    QString unit() const { return m_unit; }
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    void setValueVisible(bool visible);
    bool isValueVisible() const { return m_valueVisible; }
    void setAccentColor(const QColor& color);
    QColor accentColor() const { return m_accent; }

    // The position as shown: fixed decimals and the unit.
    QString valueText() const;

    // A complete change made on the user's behalf (also by assistive technology).
    void setPositionByUser(double position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void positionChanged(double position);
    void positionChangeFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool applyPosition(double position);
    void moveBy(double delta);
    bool isKnobKey(int key) const;
    double angleAt(const QPointF& point) const;
    void finishPendingChange();
    void rebuildGeometry();
    void renderStaticLayer();

    double m_min = 0.0;
    double m_max = 10.0;
    double m_position = 0.0;
    double m_arrowStep = 0.01;
    double m_pageStep = 0.1;
    double m_wheelStep = 0.01;
    int m_decimals = 4;
    QString m_unit;
    bool m_valueVisible = true;
    QColor m_accent{0xff, 0xa8, 0x26};

    bool m_dragging = false;
    double m_dragAngle = 0.0;
    double m_dragValue = 0.0;
    double m_pressPosition = 0.0;
    bool m_changePending = false;
    int m_wheelRemainder = 0;

    // Geometry and cached drawing, rebuilt on resize only.
    QRectF m_square;
    QPainterPath m_ridgeLight;
    QPainterPath m_ridgeDark;
    QPixmap m_staticLayer;
    QFont m_valueFont;
};

} // namespace qs
