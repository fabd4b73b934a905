/*
 * Applies the one shared theme to the whole application.
 */
#include "app/Style.h"

#include "widgets/Theme.h"

namespace qs {

void ApplyApplicationStyle(QApplication& app) {
    Theme::Apply(app);
}

} // namespace qs
