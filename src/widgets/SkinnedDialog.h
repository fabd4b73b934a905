#pragma once

#include <QDialog>

class QFrame;
class QLayout;
class QPushButton;

namespace qs {

// The program's small OK/Cancel dialogs: a background over the client area (`ImageBG`) and the
// OK and Cancel buttons in panels of their own (`TePanelOK`, `TePanelCancel`) below the
// dialog's body. The dialog is sized by its contents in either language and any font; the user
// cannot resize it. OK runs ButtonOkClick; Cancel closes it and changes nothing.
class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    virtual void ButtonOkClick() = 0;
    void ButtonCancelClick();

protected:
    SkinnedDialog(QWidget* parent, const QString& objectName);
    // Places `body` above the button row.
    void setBody(QLayout* body, const QMargins& margins, int spacing);
    void resizeEvent(QResizeEvent* event) override;
    // The background covers the client area (one pixel taller); each button overlaps its panel
    // by 2 pixels on every side.
    void FormResize();

private:
    QWidget* m_background;
    QFrame* m_okPanel;
    QPushButton* m_ok;
    QFrame* m_cancelPanel;
    QPushButton* m_cancel;
};

} // namespace qs
