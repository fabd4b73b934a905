#include "autotest/TestVerdictScreen.h"

#include "widgets/NamedWidget.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qs {

namespace {
// Its colours are its message, as the run panel's banner: white on the same green or red.
QString screenStyle(const QColor& fill) {
    return QStringLiteral("QFrame#PanelTestVerdictScreen { background: %1; }"
                          "QLabel { color: #ffffff; background: transparent; }")
        .arg(fill.name());
}
// Failed steps listed in full before "…": the rest is in the table.
constexpr int MaxStepLines = 8;
} // namespace

TestVerdictScreen::TestVerdictScreen(QWidget* window) : QFrame(window) {
    setObjectName(QStringLiteral("PanelTestVerdictScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    LabelTestVerdictScreenWord = named<QLabel>(this, "LabelTestVerdictScreenWord");
    LabelTestVerdictScreenSteps = named<QLabel>(this, "LabelTestVerdictScreenSteps");
    LabelTestVerdictScreenHint = named<QLabel>(this, "LabelTestVerdictScreenHint");
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(LabelTestVerdictScreenWord);
    layout->addWidget(LabelTestVerdictScreenSteps);
    layout->addStretch(1);
    layout->addWidget(LabelTestVerdictScreenHint);
    for (QLabel* label :
         {LabelTestVerdictScreenWord, LabelTestVerdictScreenSteps, LabelTestVerdictScreenHint}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
    }
    LabelTestVerdictScreenWord->setWordWrap(false);
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

void TestVerdictScreen::showVerdict(bool passed, const QString& word, const QStringList& steps,
                                    const QString& hint, const QString& accessibleName) {
    m_passed = passed;
    m_scanned.clear();
    setStyleSheet(screenStyle(passed ? Theme::PassedFill : Theme::FailedFill));
    LabelTestVerdictScreenWord->setText(word);
    QStringList shown = steps.mid(0, MaxStepLines);
    if (steps.size() > MaxStepLines)
        shown << QStringLiteral("…");
    LabelTestVerdictScreenSteps->setText(shown.join(QLatin1Char('\n')));
    LabelTestVerdictScreenSteps->setVisible(!steps.isEmpty());
    LabelTestVerdictScreenHint->setText(hint);
    setAccessibleName(accessibleName);
    setAccessibleDescription(steps.join(QLatin1Char('\n')));
    setGeometry(parentWidget()->rect());
    fitFonts();
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

void TestVerdictScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString scanned = m_scanned.trimmed();
        m_scanned.clear();
        hide();
        emit dismissed(scanned);
        return;
    }
    case Qt::Key_Escape:
        m_scanned.clear();
        hide();
        emit cancelled();
        return;
    case Qt::Key_Backspace:
        m_scanned.chop(1);
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        m_scanned += text;
        return;
    }
    QFrame::keyPressEvent(event);
}

void TestVerdictScreen::mousePressEvent(QMouseEvent* event) {
    // A click takes it away without starting anything, as Escape does.
    event->accept();
    m_scanned.clear();
    hide();
    emit cancelled();
}

void TestVerdictScreen::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    // A click elsewhere in the window would leave the scanner typing into nothing: the screen
    // keeps the keyboard while it is up (a box of its own may take it meanwhile).
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !QWidget::focusWidget())
            setFocus(Qt::OtherFocusReason);
    });
}

bool TestVerdictScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

void TestVerdictScreen::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitFonts();
}

void TestVerdictScreen::fitFonts() {
    // The word takes up to a third of the height and most of the width; the steps a line of
    // a twentieth of the height, at least as large as the window's own text.
    QFont word = font();
    word.setBold(true);
    int pixels = std::max(24, height() / 3);
    for (; pixels > 24; pixels -= 2) {
        word.setPixelSize(pixels);
        if (QFontMetrics(word).horizontalAdvance(LabelTestVerdictScreenWord->text()) <= width() * 9 / 10)
            break;
    }
    word.setPixelSize(pixels);
    LabelTestVerdictScreenWord->setFont(word);
    QFont steps = font();
    steps.setBold(true);
    steps.setPixelSize(std::max(QFontInfo(font()).pixelSize() + 4, height() / 20));
    LabelTestVerdictScreenSteps->setFont(steps);
    QFont hint = font();
    hint.setPixelSize(std::max(QFontInfo(font()).pixelSize() + 2, height() / 28));
    LabelTestVerdictScreenHint->setFont(hint);
}

} // namespace qs
