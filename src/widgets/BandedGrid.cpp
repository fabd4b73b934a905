/*
 * Addresses rows by step number 1..n, while Qt's items are 0-based, so every public row argument
 * is shifted by one before it reaches QTableWidget. A private delegate styles each cell at paint
 * time: centred text, the band colour of its row, lighter fixed columns, and text shortened
 * through the abbreviation map. The same delegate limits the line editor and emits editingDone
 * after the model has stored an edit. Cells are created through the virtual newCell, which makes
 * fixed-column cells read-only. Each text change refreshes the cell's full-text tooltip when its
 * column is abbreviated.
 */
#include "widgets/BandedGrid.h"

#include "widgets/Theme.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace qs {

const QColor BandedGrid::BandColor1 = Theme::Band1;
const QColor BandedGrid::BandColor2 = Theme::Band2;

namespace {

// Centres every cell, bands the rows and limits the editor; reports finished edits.
class BandedGridDelegate : public QStyledItemDelegate {
public:
    explicit BandedGridDelegate(BandedGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(BandedGrid::EditorMaxLength);
            line->setAlignment(Qt::AlignCenter);
        }
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        QStyledItemDelegate::setModelData(editor, model, index);
        // Reported 1-based like the grid's public rows, and only after the base class has written
        // the editor's text into the model.
        emit m_grid->editingDone(index.row() + 1, index.column());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        // Only the painted text is shortened; the item keeps its whole text, so cellText still
        // returns it.
        option->text = m_grid->shownText(index.column(), option->text);
        QColor band = m_grid->bandColor(index.row() + 1);
        // The fixed columns are a shade lighter, like a grid's fixed cells, and lighter still
        // in the current row, so the row shows while its cell is scrolled aside.
        if (index.column() < m_grid->fixedColumnCount())
            band = band.lighter(m_grid->isCurrentRowFixedCell(index) ? 175 : 125);
        option->backgroundBrush = band;
        option->palette.setColor(QPalette::Text, Theme::Text);
    }

private:
    BandedGrid* m_grid;
};

} // namespace

BandedGrid::BandedGrid(int rows, int columns, int fixedColumns, QWidget* parent)
    : StringGrid(rows, columns, fixedColumns, parent), m_bandLength(qMax(1, rows)) {
    setCellDelegate(new BandedGridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

QTableWidgetItem* BandedGrid::newCell(int column) const {
    auto* cell = new QTableWidgetItem;
    if (column < fixedColumnCount())
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

void BandedGrid::fillCells(int first, int last) {
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // Cells that already have an item keep it; only empty cells get a new one.
            if (!item(row - 1, column))
                setItem(row - 1, column, newCell(column));
        }
    }
}

void BandedGrid::setAllRows(const QVector<QStringList>& rows) {
    // Dropping the old items first is much cheaper than replacing them one by one.
    setRowCount(0);
    setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& texts = rows.at(row);
        for (int column = 0; column < columnCount(); ++column) {
            QTableWidgetItem* cell = newCell(column);
            // QStringList::value gives an empty string past the list's end, so a short row still
            // fills every column.
            cell->setText(texts.value(column));
            setFullTextTip(cell, column);
            setItem(row, column, cell);
        }
    }
}

QString BandedGrid::cellText(int row, int column) const {
    // item() returns null outside the table, so a row out of range gives an empty text.
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

QStringList BandedGrid::rowTexts(int row) const {
    QStringList texts;
    for (int column = 0; column < columnCount(); ++column)
        texts.append(cellText(row, column));
    return texts;
}

void BandedGrid::setCellText(int row, int column, const QString& text) {
    // A cell out of range is left alone.
    if (QTableWidgetItem* cell = item(row - 1, column)) {
        cell->setText(text);
        setFullTextTip(cell, column);
    }
}

void BandedGrid::setAbbreviatedColumn(int column, int characters) {
    // A count of 0 or less removes the column's limit.
    if (characters > 0)
        m_abbreviated.insert(column, characters);
    else
        m_abbreviated.remove(column);
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem* cell = item(row, column))
            cell->setToolTip(shownText(column, cell->text()) == cell->text() ? QString() : cell->text());
    }
    viewport()->update();
}

QString BandedGrid::shownText(int column, const QString& text) const {
    const int characters = m_abbreviated.value(column, 0);
    // Example: with a limit of 5, "Voltage" (7 characters) shows as "Volta…", while "Volt" is
    // shown unchanged.
    if (characters <= 0 || text.size() <= characters)
        return text;
    return text.left(characters) + QChar(0x2026);
}

void BandedGrid::setFullTextTip(QTableWidgetItem* cell, int column) const {
    // Columns without a limit never get a tooltip set here.
    if (!m_abbreviated.contains(column))
        return;
    const QString text = cell->text();
    cell->setToolTip(shownText(column, text) == text ? QString() : text);
}

void BandedGrid::setBandLength(int rows) {
    m_bandLength = qMax(1, rows);
    viewport()->update();
    // The fixed part has its own viewport, and it is repainted too so that its bands follow the
    // new length.
    fixedPart()->viewport()->update();
}

QColor BandedGrid::bandColor(int row) const {
    // Example: with a band length of 3, rows 1–3 take colour 1, rows 4–6 take colour 2, and rows
    // 7–9 take colour 1 again.
    return ((row - 1) / m_bandLength) % 2 == 0 ? BandColor1 : BandColor2;
}

int BandedGrid::currentStep() const {
    // currentRow() is -1 when no row is current, which gives 0.
    return currentRow() + 1;
}

void BandedGrid::setCurrentStep(int row) {
    // With no current column, the first non-fixed column becomes current.
    const int column = currentColumn() >= 0 ? currentColumn() : fixedColumnCount();
    setCurrentCell(row - 1, column);
}

int BandedGrid::topStep() const {
    // rowAt(0) is the row at the top of the viewport, or -1 when there is none, which gives 0.
    return rowAt(0) + 1;
}

void BandedGrid::setTopStep(int row) {
    // Scrolls only when the row exists.
    if (QTableWidgetItem* cell = item(row - 1, 0))
        scrollToItem(cell, QAbstractItemView::PositionAtTop);
}

} // namespace qs
