#pragma once

class QComboBox;

namespace qs {

// Selects `index` when the list has it; otherwise the list keeps what it showed.
void SelectIfPresent(QComboBox* box, int index);
// The list becomes first..last in decimal, the first one selected; no change signal.
void FillNumbers(QComboBox* box, int first, int last);

} // namespace qs
