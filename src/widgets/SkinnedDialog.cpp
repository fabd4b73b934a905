/*
 * Gives dialogs a shared frame: a styled background widget, and OK and Cancel buttons each inside
 * a boxed 84 x 28 panel. setBody() stacks the caller's layout above the centred button row in a
 * fixed-size layout. FormResize() runs at that point and after every resize: it spreads the
 * background over the dialog beneath everything else and stretches each button past its panel's
 * edges.
 */
#include "widgets/SkinnedDialog.h"

#include "widgets/NamedWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qs {

namespace {

constexpr QSize ButtonPanelSize(84, 28);

QFrame* buttonPanel(QWidget* parent, const char* name) {
    auto* panel = named<QFrame>(parent, QLatin1String(name));
    panel->setFrameShape(QFrame::Box);
    panel->setFixedSize(ButtonPanelSize);
    return panel;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual title-bar
// buttons.
SkinnedDialog::SkinnedDialog(QWidget* parent, const QString& objectName)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(objectName);
    m_background = named<QWidget>(this, "ImageBG");
    m_background->setAttribute(Qt::WA_StyledBackground, true);
    m_okPanel = buttonPanel(this, "TePanelOK");
    m_ok = named<QPushButton>(m_okPanel, "ButtonOk");
    // OK is the default button, so Return in the dialog clicks it.
    m_ok->setDefault(true);
    m_cancelPanel = buttonPanel(this, "TePanelCancel");
    m_cancel = named<QPushButton>(m_cancelPanel, "ButtonCancel");
    connect(m_ok, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(m_cancel, &QPushButton::clicked, this, &SkinnedDialog::ButtonCancelClick);
}

void SkinnedDialog::setBody(QLayout* body, const QMargins& margins, int spacing) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(m_okPanel);
    buttons->addWidget(m_cancelPanel);
    buttons->addStretch();
    auto* form = new QVBoxLayout(this);
    // SetFixedSize fixes the dialog at the layout's size hint.
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->setContentsMargins(margins);
    form->setSpacing(spacing);
    form->addLayout(body);
    form->addLayout(buttons);
    FormResize();
}

void SkinnedDialog::ButtonCancelClick() {
    reject();
}

void SkinnedDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void SkinnedDialog::FormResize() {
    m_background->setGeometry(0, 0, width(), height() + 1);
    // Lowered below the panels and the body, so it only shows as background.
    m_background->lower();
    for (QPushButton* button : {m_ok, m_cancel}) {
        const QSize panel = button->parentWidget()->size();
        // Each button reaches 2 px past its panel on every side, and the panel clips those edges.
        button->setGeometry(-2, -2, panel.width() + 4, panel.height() + 4);
    }
}

} // namespace qs
