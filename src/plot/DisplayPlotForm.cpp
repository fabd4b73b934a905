#include "plot/DisplayPlotForm.h"

#include "plot/PlotTexts.h"
#include "plot/StripChart.h"

#include <QVBoxLayout>

namespace qs {

DisplayPlotForm::DisplayPlotForm(QWidget* owner) : QWidget(owner, Qt::Window), m_plot(new StripChart(this)) {
    setObjectName(QStringLiteral("TDisplayPlotForm"));
    m_plot->setObjectName(QStringLiteral("iPlotPower"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    resize(1000, 650);
}

void DisplayPlotForm::ChangeLanguage(UiLanguage language, bool dvmShown) {
    ApplyPlotTexts(m_plot, language, dvmShown, true);
    setWindowTitle(language == ChineseLanguage ? QString::fromUtf8("图表") : QStringLiteral("Plot"));
    m_plot->setAccessibleName(language == ChineseLanguage ? QString::fromUtf8("放大曲线图")
                                                          : QStringLiteral("Enlarged plot"));
}

} // namespace qs
