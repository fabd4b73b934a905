/*
 * Builds the test run panel's named child widgets and places them by fractions of the panel. The
 * constructor creates the widgets in keyboard order, pairs each caption with its field, chains the
 * tab order, and hides the Stop panel and the verdict banner. layOut, the PanelFiller override,
 * puts three caption and field lines plus the checkbox on the left, the banner on the right, and
 * six buttons in two rows below; it refits the banner's font each time. showRunning swaps the Run
 * and Stop frames, and eventFilter turns the database field's focus loss into databaseNameLeft.
 */
#include "autotest/TestRunPanel.h"

#include "results/ResultDatabase.h"

#include "widgets/NamedWidget.h"
#include "widgets/Theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace qs {

namespace {

// Captions of the main window are 0.0125 of its height; this panel is 0.186 of it.
constexpr double CaptionPerPanelHeight = 0.0125 / 0.186;
// Its shape in the 1530 x 1055 design: 0.186 of the height, 0.286 of the width.
constexpr double DesignHeightPerWidth = 0.186 * 1055 / (0.286 * 1530);

// A button that fills a panel of its own.
QPushButton* panelButton(QWidget* parent, const char* panelName, const char* buttonName, QFrame** panel) {
    *panel = named<QFrame>(parent, panelName);
    // The frame goes back through the out-parameter and the button is its child; layOut later
    // finds that button with findChild and stretches it over the frame.
    return named<QPushButton>(*panel, buttonName);
}

// The banner's colours: white on green or red, strong enough to read from the bench.
const QString PassedStyle =
    QStringLiteral(
        "QLabel { color: #ffffff; background: %1; border: 2px solid #8fe0a4; border-radius: 6px; }")
        .arg(Theme::PassedFill.name());
// Like PassedStyle, the %1 background comes from the Theme fill colour, here FailedFill.
const QString FailedStyle =
    QStringLiteral(
        "QLabel { color: #ffffff; background: %1; border: 2px solid #f2a19b; border-radius: 6px; }")
        .arg(Theme::FailedFill.name());

} // namespace

// With the figures above, the caption ratio is 0.0125 / 0.186 ≈ 0.067 of the panel height, and the
// design shape is 196.23 / 437.58 ≈ 0.448 height per width.
TestRunPanel::TestRunPanel(QWidget* panel) : PanelFiller(panel, CaptionPerPanelHeight, DesignHeightPerWidth) {
    setObjectName(QStringLiteral("TestRunPanel"));
    // Created in keyboard order: the serial first, where a scanner types.
    LabelTestSerialNo = named<QLabel>(this, "LabelTestSerialNo");
    EditTestSerialNo = named<QLineEdit>(this, "EditTestSerialNo");
    // The buddy link lets the label's mnemonic move focus into the serial field.
    LabelTestSerialNo->setBuddy(EditTestSerialNo);
    LabelTestOperator = named<QLabel>(this, "LabelTestOperator");
    EditTestOperator = named<QLineEdit>(this, "EditTestOperator");
    LabelTestOperator->setBuddy(EditTestOperator);
    for (QLabel* label : {LabelTestSerialNo, LabelTestOperator})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CheckBoxTestSerialRequired = named<QCheckBox>(this, "CheckBoxTestSerialRequired");
    LabelTestDBName = named<QLabel>(this, "LabelTestDBName");
    LabelTestDBName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditTestDBName = named<QLineEdit>(this, "EditTestDBName");
    // The default name stays in the field until something else sets it.
    EditTestDBName->setText(DefaultTestDBName());
    // Routes this field's events through eventFilter below, where a focus loss is turned into
    // databaseNameLeft.
    EditTestDBName->installEventFilter(this);
    LabelTestDBName->setBuddy(EditTestDBName);
    ButtonTestStep = named<QPushButton>(this, "ButtonTestStep");
    // Run and Stop each get a frame of their own, so showRunning swaps whole frames rather than
    // buttons.
    ButtonTestRun = panelButton(this, "PanelButtonTestRun", "ButtonTestRun", &PanelButtonTestRun);
    ButtonTestStop = panelButton(this, "PanelButtonTestStop", "ButtonTestStop", &PanelButtonTestStop);
    // No run is going on at construction, so only the Run frame is visible.
    PanelButtonTestStop->hide();
    ButtonTestClearRealValue = named<QPushButton>(this, "ButtonTestClearRealValue");
    ButtonTestOpenTestTable = named<QPushButton>(this, "ButtonTestOpenTestTable");
    ButtonTestSaveTestTable = named<QPushButton>(this, "ButtonTestSaveTestTable");
    ButtonTestReportManage = named<QPushButton>(this, "ButtonTestReportManage");
    LabelTestVerdict = named<QLabel>(this, "LabelTestVerdict");
    LabelTestVerdict->setAlignment(Qt::AlignCenter);
    // The banner stays hidden until showVerdict fills and shows it.
    LabelTestVerdict->hide();
    // Stop follows Run in the chain; Qt skips whichever of the two is hidden when moving focus.
    const QList<QWidget*> keyboardOrder = {
        EditTestSerialNo,        EditTestOperator,         CheckBoxTestSerialRequired,
        EditTestDBName,          ButtonTestStep,           ButtonTestRun,
        ButtonTestStop,          ButtonTestClearRealValue, ButtonTestOpenTestTable,
        ButtonTestSaveTestTable, ButtonTestReportManage};
    // Each pair of neighbours is linked, so these 11 widgets take 10 setTabOrder calls.
    for (int i = 1; i < keyboardOrder.size(); ++i)
        QWidget::setTabOrder(keyboardOrder[i - 1], keyboardOrder[i]);
}

void TestRunPanel::showVerdict(bool passed, const QString& text, const QString& accessibleName) {
    // Green for a pass, red for a fail.
    LabelTestVerdict->setStyleSheet(passed ? PassedStyle : FailedStyle);
    LabelTestVerdict->setText(text);
    LabelTestVerdict->setAccessibleName(accessibleName);
    // The fit measures the text, so it must come after setText.
    fitVerdictFont();
    LabelTestVerdict->show();
}

void TestRunPanel::hideVerdict() {
    LabelTestVerdict->hide();
}

void TestRunPanel::fitVerdictFont() {
    QLabel* banner = LabelTestVerdict;
    QFont f = font();
    f.setBold(true);
    // The usable width leaves 4 px free at each side of the banner's contents.
    const QRect room = banner->contentsRect().adjusted(4, 0, -4, 0);
    // Starts at a third of the height and shrinks one pixel at a time until the text fits. For a
    // 90 px banner it tries 30, 29, and so on; it never goes below 8, even if the text is still
    // too wide at 8.
    int pixels = std::max(8, banner->height() / 3);
    for (; pixels > 8; --pixels) {
        f.setPixelSize(pixels);
        if (QFontMetrics(f).horizontalAdvance(banner->text()) <= room.width())
            break;
    }
    // Needed again because the loop can end at 8 without setting it (the last size it set was 9),
    // or it may never run at all when the banner is 26 px or lower.
    f.setPixelSize(pixels);
    banner->setFont(f);
}

void TestRunPanel::showRunning(bool running) {
    // Both calls together keep exactly one of the two frames visible.
    PanelButtonTestRun->setVisible(!running);
    PanelButtonTestStop->setVisible(running);
}

bool TestRunPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only this field's focus loss emits the signal; every event still goes on to the base filter.
    if (watched == EditTestDBName && event->type() == QEvent::FocusOut)
        emit databaseNameLeft();
    return PanelFiller::eventFilter(watched, event);
}

void TestRunPanel::layOut() {
    // Four lines of fields, then two rows of buttons, a little higher for their frames.
    const double rh = 0.14;
    const double row[4] = {0.01, 0.16, 0.31, 0.46};
    const double buttonHeight = 0.175;
    const double buttonRow[2] = {0.625, 0.81};
    const int lineHeight = frac(0, 0, 1, rh).height();
    // The lines take the left, the verdict banner the right of them.
    const int left = frac(0, 0, 0.62, 1).width();
    // The gap is a hundredth of the width, but never less than 2 px.
    const int gap = std::max(2, width() / 100);
    QLabel* captions[3] = {LabelTestSerialNo, LabelTestOperator, LabelTestDBName};
    QLineEdit* fields[3] = {EditTestSerialNo, EditTestOperator, EditTestDBName};
    const double fieldRows[3] = {row[0], row[1], row[3]};
    int captionWidth = 0;
    for (QLabel* caption : captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    // A field keeps at least a third of the column.
    captionWidth = std::min(captionWidth, left - gap - left / 3);
    for (int i = 0; i < 3; ++i) {
        const int top = frac(0, fieldRows[i], 1, rh).top();
        captions[i]->setGeometry(0, top, captionWidth, lineHeight);
        fields[i]->setGeometry(captionWidth + gap, top, left - captionWidth - gap, lineHeight);
    }
    CheckBoxTestSerialRequired->setGeometry(gap, frac(0, row[2], 1, rh).top(), left - gap, lineHeight);
    // The banner spans from the top of the first line to the bottom of the fourth, that is 0.46 +
    // 0.14 − 0.01 = 0.59 of the height, in the right 0.36 of the width.
    const QRect banner = frac(0.64, row[0], 0.36, row[3] + rh - row[0]);
    LabelTestVerdict->setGeometry(banner);
    // The banner's size has just changed, so its font is fitted again.
    fitVerdictFont();
    const double w = 0.32;
    // Three columns 0.32 wide with gaps of 0.02 between them.
    const double x[3] = {0, 0.34, 0.68};
    ButtonTestStep->setGeometry(frac(x[0], buttonRow[0], w, buttonHeight));
    // Both frames take the same place; the button fills its frame using the frame's own
    // coordinates.
    for (QFrame* panel : {PanelButtonTestRun, PanelButtonTestStop}) {
        panel->setGeometry(frac(x[1], buttonRow[0], w, buttonHeight));
        panel->findChild<QPushButton*>()->setGeometry(panel->rect());
    }
    ButtonTestClearRealValue->setGeometry(frac(x[2], buttonRow[0], w, buttonHeight));
    ButtonTestOpenTestTable->setGeometry(frac(x[0], buttonRow[1], w, buttonHeight));
    ButtonTestSaveTestTable->setGeometry(frac(x[1], buttonRow[1], w, buttonHeight));
    ButtonTestReportManage->setGeometry(frac(x[2], buttonRow[1], w, buttonHeight));
}

} // namespace qs
