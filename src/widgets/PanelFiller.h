#pragma once

#include <QVector>
#include <QWidget>

namespace qs {

// Rectangle from fractions of `size`, rounded; adjacent rectangles share their edges.
QRect FractionRect(double left, double top, double width, double height, const QSize& size);
// A caption font of `captionPerHeight` of a panel `height` pixels high; never below 8 px.
int CaptionPixelSize(double captionPerHeight, int height);
// The height a panel of `size` sets its text sizes by: its own, or less when it is narrower
// than its design shape (height / width), since texts run across.
int TextHeight(const QSize& size, double designHeightPerWidth);

// One text size for every panel of a page, whatever its share of the page: `panel`'s direct
// children (but seven-segment displays) get `TextPerPageHeight` of the page's height, the page
// being `panelHeightFraction` of it.
void SizePageTexts(QWidget* panel, double panelHeightFraction);

// A widget that always covers its parent page panel and lays its controls out by fractions of
// that size, with a caption font in proportion to the panel's height.
class PanelFiller : public QWidget {
    Q_OBJECT
public:
    // `captionPerHeight`: caption font size as a fraction of the panel's height;
    // `designHeightPerWidth`: the panel's shape in the design.
    PanelFiller(QWidget* panel, double captionPerHeight, double designHeightPerWidth);

    // Rectangle from fractions of this widget's size, rounded.
    QRect frac(double left, double top, double width, double height) const;
    int captionPixelSize() const;

    // One line of caption/field pairs across the whole width: each field gets at least
    // `fieldWidth` (a combo box at least its widest item), the captions share the rest in
    // proportion to their texts.
    struct LinePair {
        QWidget* caption;
        QWidget* field;
        int fieldWidth;
    };
    void layOutLine(int top, int height, const QVector<LinePair>& pairs) {
        layOutLines({top}, height, {pairs});
    }
    // Several such lines with shared columns, so their fields line up.
    void layOutLines(const QVector<int>& tops, int height, const QVector<QVector<LinePair>>& lines);
    // Lays the controls out again (their texts changed).
    void relayout() { layOut(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    virtual void layOut() = 0;

private:
    double m_captionPerHeight;
    double m_designHeightPerWidth;
};

} // namespace qs
