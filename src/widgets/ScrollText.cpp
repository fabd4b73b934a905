/*
 * Turns tagged lines into styled display lines and paints them scrolling upward. Every change to
 * the lines or to a label runs rebuild(), which resolves style tags and label tags into m_display
 * and refreshes the accessible texts. Heights are not cached: paintEvent, lineHeight and
 * textHeight lay each line out again with QTextLayout at the current width. One timer drives the
 * scrolling in two modes: a pause at the start of each pass, then one-pixel steps until the offset
 * reaches the text's height, when the pass count rises and the next pass begins.
 */
#include "widgets/ScrollText.h"

#include "widgets/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace qs {

namespace {

// Light type on the program's dark window; the shadows sink into it.
constexpr QColor ShadowColor(0x08, 0x0a, 0x0c);
// Space kept clear on each side of the text inside the contents rectangle, so each row is twice
// this narrower than that rectangle.
constexpr int SideMargin = 4;

QFont arial(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The style named at the start of `line` ("<Title2>..."), or -1.
int leadingStyle(const QString& line) {
    // Lines that do not start with '<' skip the search. A tag that names no style, such as a
    // label, gives -1 and stays in the text for the label pass.
    if (!line.startsWith(QLatin1Char('<')))
        return -1;
    const QVector<ScrollText::Style>& styles = ScrollText::Styles();
    for (int i = 0; i < styles.size(); ++i) {
        const QString tag = QLatin1Char('<') + QLatin1String(styles[i].name) + QLatin1Char('>');
        if (line.startsWith(tag))
            return i;
    }
    return -1;
}

// A style name not in the table falls back to the first style.
const ScrollText::Style& styleOf(const ScrollText::Line& line) {
    for (const ScrollText::Style& style : ScrollText::Styles())
        if (line.style == QLatin1String(style.name))
            return style;
    return ScrollText::Styles().front();
}

} // namespace

const QVector<ScrollText::Style>& ScrollText::Styles() {
    // Built on the first call. The first entry is the style of lines before any tag and the
    // fallback in styleOf.
    static const QVector<Style> styles = {
        {"Title1", arial(24, true), QColor(0xff, 0xff, 0xff), QPoint(2, 2)},
        {"Title2", arial(16, true), Theme::Title, QPoint(1, 1)},
        {"Text1", arial(14, true), Theme::Text, QPoint()},
        {"Title3", arial(14, true), Theme::Success, QPoint(1, 1)},
        {"Text2", arial(12, false), Theme::Text, QPoint()},
        {"Title4", arial(12, true), Theme::Notice, QPoint()},
        {"Text3", arial(12, false), Theme::Secondary, QPoint()},
    };
    return styles;
}

ScrollText::ScrollText(QWidget* parent) : QWidget(parent) {
    // The object is constructed scrolling: the timer is connected before startPass, so the first
    // pass's pause is already running. The Version label has a default text until setLabelText
    // replaces it.
    setFont(arial(24, false));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::Window);
    setPalette(palette);
    m_labels.insert(QStringLiteral("Version"), QStringLiteral("1.0"));
    connect(&m_timer, &QTimer::timeout, this, &ScrollText::advance);
    startPass();
}

void ScrollText::setLines(const QStringList& lines) {
    m_lines = lines;
    rebuild();
}

void ScrollText::setLabelText(const QString& label, const QString& text) {
    m_labels.insert(label, text);
    rebuild();
}

void ScrollText::rebuild() {
    m_display.clear();
    // Each style tag holds until the next one, so an untagged line takes the style of the line
    // before it.
    QString style = QString::fromLatin1(Styles().front().name);
    for (QString text : m_lines) {
        const int switched = leadingStyle(text);
        if (switched >= 0) {
            style = QString::fromLatin1(Styles()[switched].name);
            // Removes the tag with its two brackets: "<Title2>Hello" loses 6 + 2 characters and
            // becomes "Hello".
            text.remove(0, int(qstrlen(Styles()[switched].name)) + 2);
        }
        // Labels are filled in after the style tag is removed, so a label can follow a style tag
        // on the same line. Every label is replaced wherever it occurs.
        for (auto label = m_labels.cbegin(); label != m_labels.cend(); ++label)
            text.replace(QLatin1Char('<') + label.key() + QLatin1Char('>'), label.value());
        m_display.append({style, text});
    }
    // Screen readers get the text itself; the scrolling is only how it is shown.
    const QString plain = plainText();
    // The accessible name is the first non-empty line.
    setAccessibleName(plain.section(QLatin1Char('\n'), 0, 0, QString::SectionSkipEmpty));
    setAccessibleDescription(plain);
    update();
}

QString ScrollText::plainText() const {
    QStringList texts;
    for (const Line& line : m_display)
        texts << line.text;
    return texts.join(QLatin1Char('\n'));
}

void ScrollText::setScrolling(bool on) {
    m_scrolling = on;
    if (on) {
        startPass();
        return;
    }
    // Switching off returns to the start in the pausing state, so switching on again begins a
    // fresh pass with its pause. Switching on while already scrolling also restarts from the top.
    m_timer.stop();
    m_offset = 0;
    m_pausing = true;
    update();
}

void ScrollText::startPass() {
    m_offset = 0;
    m_pausing = true;
    // The timer repeats at PauseMs; its first timeout reaches advance(), which switches it to
    // StepMs.
    if (m_scrolling)
        m_timer.start(PauseMs);
    update();
}

void ScrollText::advance() {
    if (m_pausing) {
        m_pausing = false;
        m_timer.start(StepMs);
        return;
    }
    ++m_offset;
    // A pass ends when the offset equals the full text height, that is, when the last line's
    // bottom has reached the top. Text 300 px high takes 2 s of pause plus 300 × 60 ms = 18 s. The
    // height is measured again at each step, so a resize during a pass moves the end.
    if (m_offset >= textHeight()) {
        ++m_pass;
        startPass();
        return;
    }
    update();
}

// Lines break between words, and inside a word (a long path) only where it is wider than the
// panel, so no text runs out of it.
void ScrollText::layOut(QTextLayout& layout, const Line& line, int width) const {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(line.text);
    layout.setFont(styleOf(line).font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        // At least 1 px wide, so a panel narrower than both margins together still gets a layout.
        row.setLineWidth(qMax(width - 2 * SideMargin, 1));
        row.setPosition(QPointF(0, y));
        // Rows are stacked one below another, each by its own height.
        y += row.height();
    }
    layout.endLayout();
}

int ScrollText::lineHeight(const Line& line, int width) const {
    if (line.text.isEmpty())
        return QFontMetrics(styleOf(line).font).height();
    QTextLayout layout;
    layOut(layout, line, width);
    // Rounded up the same way paintEvent does, so the heights that end a pass match the heights
    // drawn.
    return qCeil(layout.boundingRect().height());
}

int ScrollText::textHeight() const {
    return textHeight(contentsRect().width());
}

int ScrollText::textHeight(int width) const {
    int height = 0;
    for (const Line& line : m_display)
        height += lineHeight(line, width);
    return height;
}

void ScrollText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The text stays inside the margins, also while it scrolls.
    const QRect page = contentsRect();
    painter.setClipRect(page);
    int y = page.top() - m_offset;
    for (const Line& line : m_display) {
        if (line.text.isEmpty()) {
            y += lineHeight(line, page.width());
            continue;
        }
        QTextLayout layout;
        layOut(layout, line, page.width());
        const int h = qCeil(layout.boundingRect().height());
        // Only lines that overlap the contents rectangle are drawn, but every line's height still
        // moves y down.
        if (y + h > page.top() && y < page.bottom()) {
            const Style& style = styleOf(line);
            const QPointF at(page.left() + SideMargin, y);
            // The shadow is drawn first, shifted by the style's shadow point, so the text covers
            // it.
            if (!style.shadow.isNull()) {
                painter.setPen(ShadowColor);
                layout.draw(&painter, at + style.shadow);
            }
            painter.setPen(style.color);
            layout.draw(&painter, at);
        }
        y += h;
    }
}

} // namespace qs
