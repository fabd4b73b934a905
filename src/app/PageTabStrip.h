#pragma once

#include "panel/PageFeature.h"

#include <QPixmap>
#include <QWidget>

namespace qs {

// The right-hand page card with its tab strip along the top, one tab raised. The window keeps
// one of these per page on top of each other and shows the one of the current page; the tab labels lie
// over the tab shapes, which are drawn where MainLayout puts those labels.
class PageTabStrip : public QWidget {
    Q_OBJECT
public:
    explicit PageTabStrip(int highlighted, QWidget* parent = nullptr);

    int highlighted() const { return m_highlighted; }

    // Tab `tab` (0 … PageCount − 1) in this widget's coordinates at the given widget size.
    static QRect tabRect(int tab, QSize size);
    static QPixmap render(QSize size, int highlighted, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_highlighted;
    QPixmap m_cache;
};

} // namespace qs
