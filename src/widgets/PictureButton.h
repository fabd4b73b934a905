#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qs {

// Flat button showing one drawn glyph, for the tool buttons across the top of the main window
// and of the plot window; a button given a text shows it beside the glyph. The caller sets the
// accessible name and tool tip. An engaged button (the "on" twin of a two-state pair) is drawn
// lit.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind {
        Config,
        Save,
        Open,
        Help,
        CursorY,
        CursorX,
        CursorXY,
        ScrollMode,
        ZoomMode,
        ZoomIn,
        ZoomOut,
        ZoomBox,
        ZoomToFit,
        Resume,
        Clear,
        Print,
        SaveImage,
        SaveTable,
    };
    Q_ENUM(Kind)

    explicit PictureButton(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setAccentColor(const QColor& color);
    void setEngaged(bool engaged);
    bool isEngaged() const { return m_engaged; }
    QColor accentColor() const { return m_accent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Any mouse button pressed on the button; `clicked` still follows the left button only. The
    // keyboard's context-menu key counts as the right button, so what a right click opens is
    // reachable without a mouse.
    void mousePressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Kind m_kind;
    QColor m_accent{0x4f, 0xb8, 0xff};
    bool m_engaged = false;
};

} // namespace qs
