#pragma once

#include <QColor>
#include <QWidget>

namespace qs {

// Toggle-switch picture: shows ON (lever up) or OFF (lever down) as the program says. It never
// toggles itself; a mouse press reports its button, and Space or Enter report a left press, so
// the owner decides what a press means.
class SwitchButton : public QWidget {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    void setOnColor(const QColor& color);
    QColor onColor() const { return m_onColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A left-button press made without the mouse (keyboard, assistive technology).
    void press();

signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_on = false;
    bool m_held = false;
    QColor m_onColor{0x3d, 0xd6, 0x6a};
};

} // namespace qs
