#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

class QPainter;
class QWidget;

namespace qs {

// Lets a widget with transparent parts (rounded corners, a round lamp) paint as an opaque widget:
// what lies beneath it in its window is captured once per geometry and drawn first. Qt then
// repaints such a widget on its own, instead of the window background and every sibling that
// shares its rectangle, which matters for read-outs that change with every reply.
// Until a capture is made (and after every move or resize) the widget paints as a transparent one.
class Backdrop : public QObject {
    Q_OBJECT
public:
    explicit Backdrop(QWidget* owner);

    // Call first in paintEvent: without a capture, it asks for one, taken once this paint is done.
    void ensureCapture();
    // What lies beneath the owner, in its coordinates; null while there is no valid capture.
    const QPixmap& pixmap() const { return m_pixmap; }

signals:
    // A new capture was taken or the old one dropped: pictures built on it are stale.
    void captureChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void invalidate();
    void capture();
    static void paintBeneath(QPainter& painter, QWidget* widget, const QRect& area, const QPoint& at);

    QWidget* m_owner;
    QPointer<QWidget> m_window;
    QPixmap m_pixmap;
    bool m_capturePosted = false;
};

} // namespace qs
