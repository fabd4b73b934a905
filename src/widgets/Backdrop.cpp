#include "widgets/Backdrop.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace qs {

Backdrop::Backdrop(QWidget* owner) : QObject(owner), m_owner(owner) {
    owner->installEventFilter(this);
}

bool Backdrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::ParentChange:
        if (watched == m_owner)
            invalidate();
        break;
    case QEvent::Resize:
        // The window's own resize too: a layout may move the things beneath without moving us.
        invalidate();
        break;
    default:
        break;
    }
    return false;
}

void Backdrop::ensureCapture() {
    // The first paint after a change: the window is on the screen and laid out by now.
    if (m_pixmap.isNull() && !m_capturePosted) {
        m_capturePosted = true;
        QMetaObject::invokeMethod(this, &Backdrop::capture, Qt::QueuedConnection);
    }
}

void Backdrop::invalidate() {
    if (m_pixmap.isNull())
        return;
    m_pixmap = QPixmap();
    m_owner->setAttribute(Qt::WA_OpaquePaintEvent, false);
    emit captureChanged();
    m_owner->update();
}

// Paints what the window shows beneath `widget` in `area` (its coordinates) at `at`: its
// ancestors and the siblings below it, not what lies above it.
void Backdrop::paintBeneath(QPainter& painter, QWidget* widget, const QRect& area, const QPoint& at) {
    if (widget->isWindow())
        return;
    QWidget* parent = widget->parentWidget();
    const QRect inParent = area.translated(widget->pos());
    paintBeneath(painter, parent, inParent, at);
    parent->render(&painter, at, QRegion(inParent), QWidget::DrawWindowBackground);
    for (QObject* child : parent->children()) {
        if (child == widget)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible())
            continue;
        const QRect shared = inParent.intersected(sibling->geometry());
        if (!shared.isEmpty())
            sibling->render(&painter, at + shared.topLeft() - inParent.topLeft(),
                            QRegion(shared.translated(-sibling->pos())),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

void Backdrop::capture() {
    m_capturePosted = false;
    if (!m_pixmap.isNull() || !m_owner->isVisible() || m_owner->size().isEmpty())
        return; // the next paint asks again
    QWidget* window = m_owner->window();
    if (window != m_window) {
        if (m_window && m_window != m_owner)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window != m_owner)
            window->installEventFilter(this);
    }

    const qreal dpr = m_owner->devicePixelRatioF();
    QPixmap pixmap(m_owner->size() * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        // Renders only what lies beneath: the owner's own paintEvent is not called.
        QPainter painter(&pixmap);
        paintBeneath(painter, m_owner, m_owner->rect(), QPoint());
    }

    m_pixmap = pixmap;
    m_owner->setAttribute(Qt::WA_OpaquePaintEvent, true);
    emit captureChanged();
    m_owner->update();
}

} // namespace qs
