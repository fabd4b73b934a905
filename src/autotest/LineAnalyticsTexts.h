#pragma once

#include "widgets/NamedControls.h"

#include <QVector>

namespace qs {

// The line analytics window's texts in both languages.
BilingualText LineAnalyticsCaption();
const QVector<NamedText>& LineAnalyticsCaptions();
const QVector<NamedText>& LineAnalyticsAccessibleNames();
// Headers of the yield table (what is grouped, the group, units, passed, yield) and of the step
// table (step, count, left out, failures, mean, sigma, min, max, Cp, Cpk).
QVector<BilingualText> LineYieldHeaders();
QVector<BilingualText> LineStepHeaders();
// The yield table's group kinds.
BilingualText LineYieldGroup(int kind); // 0 first pass, 1 final, 2 day, 3 station, 4 operator
BilingualText LineAllChoice();          // "every" entry of the scheme, station and operator lists
BilingualText LineLeftOutText();        // %1: how many values were left out
BilingualText LineBusyText();
BilingualText LineFailedText();         // %1: the reason
BilingualText LineSourceText(bool shared); // %1: the file or the server
BilingualText LineHistogramTitle();     // %1: the step
BilingualText LineParetoTitle();
BilingualText LineCumulativeText();
BilingualText LineExportTitle();        // the PDF's file dialog and the workbook's first sheet
BilingualText LineExportFailed();       // %1: the file

} // namespace qs
