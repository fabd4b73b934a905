#pragma once

class QApplication;

namespace qs {

// Fusion with one dark instrument-panel style sheet for the whole program.
void ApplyApplicationStyle(QApplication& app);

} // namespace qs
