#pragma once

#include "widgets/NamedControls.h"

#include <QStringList>
#include <QVector>

namespace qs {

// The plot window's button hints (also their accessible names) and its Cancel caption.
const QVector<NamedText>& PlotWindowHints();
BilingualText PlotWindowCancelText();
BilingualText PlotWindowCaption();
// The enlarged plot's accessible name.
BilingualText EnlargedPlotName();
// The statistics legend's column captions: title, value, max, min, mean (the last four with
// their ten leading blanks).
QStringList PlotLegendCaptions(UiLanguage language);
BilingualText OpenPlotFileTitle();
BilingualText SavePlotFileTitle();
BilingualText SaveImageTitle();
BilingualText SaveCsvTitle();
QString PlotFileFilter();
// Error texts: the prefix is followed by the cause.
QString LoadErrorPrefix();
QString SaveErrorPrefix();
// The main plot's popup menu items by object name.
const QVector<NamedText>& PlotPopupCaptions();

} // namespace qs
