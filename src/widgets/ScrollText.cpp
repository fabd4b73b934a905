#include "widgets/ScrollText.h"

#include <QFontMetrics>
#include <QPainter>

namespace qs {

namespace {

constexpr QColor Background(244, 244, 244);
constexpr QColor ShadowColor(160, 160, 160);
constexpr int SideMargin = 4;
constexpr int TextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont arial(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The style named at the start of `line` ("<Title2>..."), or -1.
int leadingStyle(const QString& line) {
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

} // namespace

const QVector<ScrollText::Style>& ScrollText::Styles() {
    static const QVector<Style> styles = {
        {"Title1", arial(24, true), Qt::black, QPoint(2, 2)},
        {"Title2", arial(16, true), Qt::blue, QPoint(1, 1)},
        {"Text1", arial(14, true), Qt::black, QPoint()},
        {"Title3", arial(14, true), QColor(0, 128, 0), QPoint(1, 1)},
        {"Text2", arial(12, false), Qt::black, QPoint()},
        {"Title4", arial(12, true), QColor(128, 0, 0), QPoint()},
        {"Text3", arial(12, false), QColor(96, 96, 96), QPoint()},
    };
    return styles;
}

ScrollText::ScrollText(QWidget* parent) : QWidget(parent) {
    setFont(arial(24, false));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Background);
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
    QString style = QString::fromLatin1(Styles().front().name);
    for (QString text : m_lines) {
        const int switched = leadingStyle(text);
        if (switched >= 0) {
            style = QString::fromLatin1(Styles()[switched].name);
            text.remove(0, int(qstrlen(Styles()[switched].name)) + 2);
        }
        for (auto label = m_labels.cbegin(); label != m_labels.cend(); ++label)
            text.replace(QLatin1Char('<') + label.key() + QLatin1Char('>'), label.value());
        m_display.append({style, text});
    }
    // Screen readers get the text itself; the scrolling is only how it is shown.
    const QString plain = plainText();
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

void ScrollText::startPass() {
    m_offset = 0;
    m_pausing = true;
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
    if (m_offset >= textHeight()) {
        ++m_pass;
        startPass();
        return;
    }
    update();
}

int ScrollText::lineHeight(const Line& line, int width) const {
    const Style* style = &Styles().front();
    for (const Style& s : Styles())
        if (line.style == QLatin1String(s.name))
            style = &s;
    const QFontMetrics metrics(style->font);
    if (line.text.isEmpty())
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, qMax(width - 2 * SideMargin, 1), 100000), TextFlags, line.text)
        .height();
}

int ScrollText::textHeight() const {
    int height = 0;
    for (const Line& line : m_display)
        height += lineHeight(line, width());
    return height;
}

void ScrollText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int textWidth = width() - 2 * SideMargin;
    int y = -m_offset;
    for (const Line& line : m_display) {
        const int h = lineHeight(line, width());
        if (!line.text.isEmpty() && y + h > 0 && y < height()) {
            for (const Style& style : Styles()) {
                if (line.style != QLatin1String(style.name))
                    continue;
                painter.setFont(style.font);
                const QRect box(SideMargin, y, textWidth, h);
                if (!style.shadow.isNull()) {
                    painter.setPen(ShadowColor);
                    painter.drawText(box.translated(style.shadow), TextFlags, line.text);
                }
                painter.setPen(style.color);
                painter.drawText(box, TextFlags, line.text);
            }
        }
        y += h;
    }
}

} // namespace qs
