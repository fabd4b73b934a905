#include "autotest/TestRunPanel.h"

#include "autotest/ResultDatabase.h"

#include "widgets/NamedWidget.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qs {

namespace {

// Captions of the main window are 0.0125 of its height; this panel is 0.186 of it.
constexpr double CaptionPerPanelHeight = 0.0125 / 0.186;
// Its shape in the 1530 x 1055 design: 0.186 of the height, 0.286 of the width.
constexpr double DesignHeightPerWidth = 0.186 * 1055 / (0.286 * 1530);

// A button that fills a panel of its own.
QPushButton* panelButton(QWidget* parent, const char* panelName, const char* buttonName, QFrame** panel) {
    *panel = named<QFrame>(parent, panelName);
    return named<QPushButton>(*panel, buttonName);
}

} // namespace

TestRunPanel::TestRunPanel(QWidget* panel) : PanelFiller(panel, CaptionPerPanelHeight, DesignHeightPerWidth) {
    setObjectName(QStringLiteral("TestRunPanel"));
    LabelTestDBName = named<QLabel>(this, "LabelTestDBName");
    LabelTestDBName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditTestDBName = named<QLineEdit>(this, "EditTestDBName");
    EditTestDBName->setText(DefaultTestDBName());
    EditTestDBName->installEventFilter(this);
    LabelTestDBName->setBuddy(EditTestDBName);
    ButtonTestStep = named<QPushButton>(this, "ButtonTestStep");
    ButtonTestRun = panelButton(this, "PanelButtonTestRun", "ButtonTestRun", &PanelButtonTestRun);
    ButtonTestStop = panelButton(this, "PanelButtonTestStop", "ButtonTestStop", &PanelButtonTestStop);
    PanelButtonTestStop->hide();
    ButtonTestClearRealValue = named<QPushButton>(this, "ButtonTestClearRealValue");
    ButtonTestOpenTestTable = named<QPushButton>(this, "ButtonTestOpenTestTable");
    ButtonTestSaveTestTable = named<QPushButton>(this, "ButtonTestSaveTestTable");
    ButtonTestReportManage = named<QPushButton>(this, "ButtonTestReportManage");
}

void TestRunPanel::showRunning(bool running) {
    PanelButtonTestRun->setVisible(!running);
    PanelButtonTestStop->setVisible(running);
}

bool TestRunPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditTestDBName && event->type() == QEvent::FocusOut)
        emit databaseNameLeft();
    return PanelFiller::eventFilter(watched, event);
}

void TestRunPanel::layOut() {
    const double rh = 0.25;
    const int lineHeight = frac(0, 0, 1, rh).height();
    layOutLine(frac(0, 0.04, 1, rh).top(), lineHeight,
               {{LabelTestDBName, EditTestDBName, int(0.45 * width())}});
    // Two rows of three buttons.
    const double w = 0.32;
    const double x[3] = {0, 0.34, 0.68};
    ButtonTestStep->setGeometry(frac(x[0], 0.38, w, rh));
    for (QFrame* panel : {PanelButtonTestRun, PanelButtonTestStop}) {
        panel->setGeometry(frac(x[1], 0.38, w, rh));
        panel->findChild<QPushButton*>()->setGeometry(panel->rect());
    }
    ButtonTestClearRealValue->setGeometry(frac(x[2], 0.38, w, rh));
    ButtonTestOpenTestTable->setGeometry(frac(x[0], 0.7, w, rh));
    ButtonTestSaveTestTable->setGeometry(frac(x[1], 0.7, w, rh));
    ButtonTestReportManage->setGeometry(frac(x[2], 0.7, w, rh));
}

} // namespace qs
