/*
 * Builds the shared dialog look: fixed-size boxed panels for buttons, and a style sheet with a
 * gradient background and button states. Placement stretches the background under the whole dialog
 * and lets each button overflow its panel.
 */
#include "widgets/DialogChrome.h"

#include "widgets/NamedWidget.h"

#include <QFrame>
#include <QPushButton>

namespace qs {

namespace {
constexpr QSize ButtonPanelSize(84, 28);
} // namespace

QFrame* DialogButtonPanel(QWidget* parent, const char* name) {
    auto* panel = named<QFrame>(parent, QLatin1String(name));
    panel->setFrameShape(QFrame::Box);
    panel->setFixedSize(ButtonPanelSize);
    return panel;
}

QString DialogStyleSheet(const QString& extra) {
    return QStringLiteral(R"(
#ImageBG { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a313a, stop:1 #1a1f25); }
QFrame#TePanelOK, QFrame#TePanelCancel { border: none; background: transparent; }
QLabel { color: #c9d3dc; }
QPushButton { color: #e6ebf0; border: 1px solid #46566a; border-radius: 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3a4654, stop:1 #2b323b); }
QPushButton:hover { border-color: #2f8fd8; }
QPushButton:pressed { background: #1f5f93; }
QPushButton:default { border-color: #2f8fd8; }
)") + extra;
}

void PlaceDialogChrome(QWidget* dialog, QWidget* background, std::initializer_list<QPushButton*> buttons) {
    // One pixel taller than the dialog, and lowered below its siblings so that every other widget
    // draws over it.
    background->setGeometry(0, 0, dialog->width(), dialog->height() + 1);
    background->lower();
    for (QPushButton* button : buttons) {
        const QSize panel = button->parentWidget()->size();
        // Each button is 4 pixels wider and taller than its parent panel and shifted by -2, so it
        // overhangs each edge by 2 pixels.
        button->setGeometry(-2, -2, panel.width() + 4, panel.height() + 4);
    }
}

} // namespace qs
