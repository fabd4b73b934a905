#pragma once

#include <QPixmap>
#include <QWidget>

namespace qs {

// The main window's background: the 1530 x 1055 design (header band, plot bezel, instrument
// sections, status strip) drawn in code, stretched to the widget's size. The sections sit
// behind the controls that MainLayout places at the same fractions.
class MainBackground : public QWidget {
    Q_OBJECT
public:
    explicit MainBackground(QWidget* parent = nullptr);

    // The design at `size` logical pixels.
    static QPixmap render(QSize size, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_cache; // one rendering per size: painting is a single blit
};

} // namespace qs
