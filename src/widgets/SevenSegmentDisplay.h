#pragma once

#include <QColor>
#include <QLCDNumber>
#include <QPixmap>

namespace qs {

class Backdrop;

// Seven-segment read-out: 8 digits, numbers shown with 4 decimals. Decimals are dropped from the
// right when a number does not fit; a number whose integer part does not fit shows "OL".
class SevenSegmentDisplay : public QLCDNumber {
    Q_OBJECT
public:
    explicit SevenSegmentDisplay(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    // The last number passed to display(), not what fitted on the digits.
    double value() const { return m_value; }
    // The characters for the digits, for example "12.5000". They change at once; the digits on
    // the screen follow on the next frame of the shared frame clock, and only if the text changed.
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Shows an entry as it is being typed, `digits` being digits and at most one '.' (trailing
    // point and zeros kept, "0." or "1.50"), while value() is `value`. An entry with more digits
    // than the display has is shown as display(value) would show it.
    void displayTyped(const QString& digits, double value);

public slots:
    void display(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The digits' and unlit segments' palettes from m_color.
    void applyColor();
    QString format(double value) const;
    void showText(const QString& text);

    double m_value = 0.0;
    QString m_text;
    int m_decimals = 4;
    QColor m_color{0xff, 0xb4, 0x2a};
    Backdrop* m_backdrop = nullptr;
    QLCDNumber* m_ghost = nullptr; // hidden; draws the unlit segments once per size
    QPixmap m_face;                // what lies beneath, the face and the unlit segments
    bool m_faceEnabled = true;
};

} // namespace qs
