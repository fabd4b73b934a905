#pragma once

#include "settings/UiLanguage.h"

#include <QWidget>

namespace qs {

class StripChart;

// The enlarged plot window: created once at start and only shown and hidden. It receives every
// point of the live plot whether it is shown or not.
class DisplayPlotForm : public QWidget {
    Q_OBJECT
public:
    explicit DisplayPlotForm(QWidget* owner = nullptr);

    StripChart* plot() const { return m_plot; }
    void ChangeLanguage(UiLanguage language, bool dvmShown);

private:
    StripChart* m_plot;
};

} // namespace qs
