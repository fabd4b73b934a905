#pragma once

#include "widgets/StringGrid.h"

#include <QHash>
#include <QStringList>

namespace qs {

// A string grid in the manner of the program's tables: rows addressed by their step number
// 1..n under one header row, every cell centred, an 8-character in-cell editor, and background
// bands of `bandLength` rows that alternate between a dark money green and a dark yellow, which
// read on the program's dark window. The fixed columns are a shade lighter.
class BandedGrid : public StringGrid {
    Q_OBJECT
public:
    static constexpr int EditorMaxLength = 8;
    static const QColor BandColor1; // dark money green
    static const QColor BandColor2; // dark yellow

    BandedGrid(int rows, int columns, int fixedColumns, QWidget* parent = nullptr);

    // The grid becomes these rows, each the texts of its columns from the first.
    void setAllRows(const QVector<QStringList>& rows);
    QString cellText(int row, int column) const;
    // The texts of row `row`, column 0 first.
    QStringList rowTexts(int row) const;
    void setCellText(int row, int column, const QString& text);

    void setBandLength(int rows);
    int bandLength() const { return m_bandLength; }
    // Background of a row under the current band length.
    QColor bandColor(int row) const;

    // Cells of `column` show their first `characters` characters and "…" when longer (0: all);
    // the whole text stays the cell's (cellText) and is its tooltip.
    void setAbbreviatedColumn(int column, int characters);
    // What a cell of `column` shows of `text`.
    QString shownText(int column, const QString& text) const;

    // The current row (1..n), 0 when none; making a row current keeps the current column.
    int currentStep() const;
    void setCurrentStep(int row);
    int topStep() const;
    void setTopStep(int row);

signals:
    // The user finished editing a cell (after the new text was stored).
    void editingDone(int row, int column);

protected:
    // A new cell item of `column`; fixed columns take no edits.
    virtual QTableWidgetItem* newCell(int column) const;
    // Gives every cell of rows first..last (1-based) an item.
    void fillCells(int first, int last);

private:
    // The cell's tooltip: its whole text where the cell shows less.
    void setFullTextTip(QTableWidgetItem* cell, int column) const;

    int m_bandLength;
    QHash<int, int> m_abbreviated; // column -> characters shown
};

} // namespace qs
