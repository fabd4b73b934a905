#pragma once

class QApplication;

namespace qs {

// The program's one dark look (widgets/Theme) on the whole application.
void ApplyApplicationStyle(QApplication& app);

} // namespace qs
