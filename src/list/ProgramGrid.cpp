#include "list/ProgramGrid.h"

#include "list/ListSteps.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <iterator>

namespace qs {

const QColor ProgramGrid::BandColor1(0xC0, 0xDC, 0xC0);
const QColor ProgramGrid::BandColor2(0xFF, 0xFF, 0xE1);

namespace {

constexpr int DesignWidths[ListColumnCount] = {30, 70, 60, 60, 60};

// Centres every cell, bands the rows and limits the editor; reports finished edits.
class ProgramGridDelegate : public QStyledItemDelegate {
public:
    explicit ProgramGridDelegate(ProgramGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(ProgramGrid::EditorMaxLength);
            line->setAlignment(Qt::AlignCenter);
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        emit m_grid->editingDone(index.row() + 1, index.column());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        QColor band = m_grid->bandColor(index.row() + 1);
        // The fixed columns are a shade darker, like a grid's fixed cells, and darker still
        // in the current row, so the row shows while its cell is scrolled aside.
        if (index.column() < ListColVolt)
            band = band.darker(m_grid->isCurrentRowFixedCell(index) ? 135 : 112);
        option->backgroundBrush = band;
        option->palette.setColor(QPalette::Text, QColor(0x10, 0x14, 0x18));
    }

private:
    ProgramGrid* m_grid;
};

} // namespace

ProgramGrid::ProgramGrid(QWidget* parent)
    : StringGrid(ListArea::TotalSteps, ListColumnCount, ListColVolt, parent) {
    setCellDelegate(new ProgramGridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    for (int row = 0; row < ListArea::TotalSteps; ++row) {
        for (int column = 0; column < ListColumnCount; ++column) {
            auto* item = new QTableWidgetItem;
            if (column < ListColVolt)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(row, column, item);
        }
    }
    setDesignWidths(QVector<int>(std::begin(DesignWidths), std::end(DesignWidths)));
}

QString ProgramGrid::cellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void ProgramGrid::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = item(row - 1, column))
        cell->setText(text);
}

void ProgramGrid::setBandLength(int rows) {
    m_bandLength = qMax(1, rows);
    viewport()->update();
    fixedPart()->viewport()->update();
}

QColor ProgramGrid::bandColor(int row) const {
    return ((row - 1) / m_bandLength) % 2 == 0 ? BandColor1 : BandColor2;
}

int ProgramGrid::currentStep() const {
    return currentRow() + 1;
}

void ProgramGrid::setCurrentStep(int row) {
    const int column = currentColumn() >= 0 ? currentColumn() : ListColVolt;
    setCurrentCell(row - 1, column);
}

int ProgramGrid::topStep() const {
    return rowAt(0) + 1;
}

void ProgramGrid::setTopStep(int row) {
    if (QTableWidgetItem* cell = item(row - 1, 0))
        scrollToItem(cell, QAbstractItemView::PositionAtTop);
}

} // namespace qs
