#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;

namespace qs {

// The verdict after a run over the whole window, read from across the bench: a large PASS on
// green or FAIL on red, the failed steps below. It holds the keyboard: a scanner's characters
// and their Enter, or Enter alone, dismiss it (dismissed() with what was scanned); Escape or a
// click only take it away.
class TestVerdictScreen : public QFrame {
    Q_OBJECT
public:
    // Covers `window`, following its size.
    explicit TestVerdictScreen(QWidget* window);

    QLabel* LabelTestVerdictScreenWord;
    QLabel* LabelTestVerdictScreenSteps;
    QLabel* LabelTestVerdictScreenHint;

    // `word`: PASS or FAIL in the current language; `steps`: the failed steps' lines.
    void showVerdict(bool passed, const QString& word, const QStringList& steps, const QString& hint,
                     const QString& accessibleName);
    bool passed() const { return m_passed; }

signals:
    // Enter: `scanned` is what was typed since the screen came up ("" for Enter alone).
    void dismissed(const QString& scanned);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fitFonts();

    bool m_passed = false;
    QString m_scanned;
};

} // namespace qs
