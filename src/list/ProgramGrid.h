#pragma once

#include "widgets/StringGrid.h"

namespace qs {

// The LIST table: rows 1..200 under one header row (the horizontal header), five centred text
// columns of which the first two (step and file number) are fixed, an 8-character in-cell
// editor, and background bands of `bandLength` rows that alternate between money green and
// light yellow, one band per LIST file. Rows are addressed by their step number 1..200.
class ProgramGrid : public StringGrid {
    Q_OBJECT
public:
    static constexpr int EditorMaxLength = 8;
    static const QColor BandColor1; // money green
    static const QColor BandColor2; // light yellow

    explicit ProgramGrid(QWidget* parent = nullptr);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    void setBandLength(int rows);
    int bandLength() const { return m_bandLength; }
    // Background of a row under the current band length.
    QColor bandColor(int row) const;

    // The current row (1..200), 0 when none; making a row current keeps the current column.
    int currentStep() const;
    void setCurrentStep(int row);
    int topStep() const;
    void setTopStep(int row);

signals:
    // The user finished editing a cell (after the new text was stored).
    void editingDone(int row, int column);

private:
    int m_bandLength = 200;
};

} // namespace qs
