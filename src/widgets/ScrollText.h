#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace qs {

// A panel of text lines that scrolls upward on its own, pass after pass. A line starting with a
// style name in angle brackets ("<Title2>") switches to that style from there on; a label name
// in angle brackets inside a line ("<Version>") is replaced by that label's text.
class ScrollText : public QWidget {
    Q_OBJECT
public:
    struct Style {
        const char* name;
        QFont font;
        QColor color;
        QPoint shadow; // (0, 0): no shadow
    };
    // One line as shown: the style it is drawn in and its text with the labels filled in.
    struct Line {
        QString style;
        QString text;
    };

    static constexpr int PauseMs = 2000;
    static constexpr int StepMs = 60;

    explicit ScrollText(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const { return m_lines; }
    void setLabelText(const QString& label, const QString& text);
    QString labelText(const QString& label) const { return m_labels.value(label); }

    QVector<Line> displayLines() const { return m_display; }
    // The lines without markup, one a line, as a screen reader gets them.
    QString plainText() const;
    static const QVector<Style>& Styles();

    // The scrolling: each pass shows the text at its start and waits PauseMs, then moves it up
    // one pixel every StepMs until it has passed the top. advance() is one timer step.
    // Without scrolling the text stands still at its start.
    void setScrolling(bool on);
    bool isScrolling() const { return m_scrolling; }
    void advance();
    int offset() const { return m_offset; }
    int pass() const { return m_pass; }
    bool isPausing() const { return m_pausing; }
    int stepInterval() const { return m_timer.interval(); }
    // Height of all lines inside the panel's margins, or at a text width of `width`.
    int textHeight() const;
    int textHeight(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void startPass();
    int lineHeight(const Line& line, int width) const;
    void layOut(QTextLayout& layout, const Line& line, int width) const;

    QStringList m_lines;
    QHash<QString, QString> m_labels;
    QVector<Line> m_display;
    QTimer m_timer;
    int m_offset = 0;
    int m_pass = 0;
    bool m_pausing = true;
    bool m_scrolling = true;
};

} // namespace qs
