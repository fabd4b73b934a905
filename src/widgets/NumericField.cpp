/*
 * Extends QDoubleSpinBox so that the range 0..0 means unbounded, which becomes ±kUnbounded in the
 * base class while m_min and m_max keep the bounds as set. Without keyboard tracking, values are
 * emitted only on commit. Out-of-range entries are corrected to the nearest value, both '.' and
 * ',' type the decimal point, and an unbounded field's size hint is trimmed to a six-digit width.
 */
#include "widgets/NumericField.h"

#include <QFontMetrics>

#include <algorithm>

namespace qs {

NumericField::NumericField(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(4);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(false);
    setAccelerated(true);
    setFocusPolicy(Qt::StrongFocus);
    // Starts unbounded, so the field first accepts ±kUnbounded.
    setRange(0.0, 0.0);
}

void NumericField::setRange(double min, double max) {
    // Reversed bounds are swapped: setRange(5, 1) gives 1..5.
    if (max < min)
        std::swap(min, max);
    m_min = min;
    m_max = max;
    if (isUnbounded())
        QDoubleSpinBox::setRange(-kUnbounded, kUnbounded);
    else
        QDoubleSpinBox::setRange(min, max);
    updateGeometry();
}

void NumericField::setMinimum(double min) {
    // Raising the minimum past the maximum pulls the maximum with it: minimum 3 on 0..2 gives
    // 3..3.
    setRange(min, std::max(min, m_max));
}
void NumericField::setMaximum(double max) {
    setRange(std::min(m_min, max), max);
}

void NumericField::setUnit(const QString& unit) {
    m_unit = unit;
    setSuffix(unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

QValidator::State NumericField::validate(QString& text, int& pos) const {
    const QString point = locale().decimalPoint();
    if (point.size() == 1) {
        const qsizetype start = text.startsWith(prefix()) ? prefix().size() : 0;
        const qsizetype end = text.endsWith(suffix()) ? text.size() - suffix().size() : text.size();
        // Only the text between prefix and suffix is rewritten, so a point or comma inside the
        // unit stays.
        for (qsizetype i = start; i < end; ++i)
            if (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','))
                text[i] = point[0];
    }
    return QDoubleSpinBox::validate(text, pos);
}

// Qt sizes a spin box for its longest bound; "no limits" would make it absurdly wide.
QSize NumericField::trimmedHint(QSize hint) const {
    if (!isUnbounded())
        return hint;
    const QFontMetrics fm(font());
    const int huge = fm.horizontalAdvance(textFromValue(-kUnbounded));
    const int typical = fm.horizontalAdvance(textFromValue(-999999.0));
    hint.setWidth(hint.width() - std::max(0, huge - typical));
    return hint;
}

QSize NumericField::sizeHint() const {
    return trimmedHint(QDoubleSpinBox::sizeHint());
}
QSize NumericField::minimumSizeHint() const {
    return trimmedHint(QDoubleSpinBox::minimumSizeHint());
}

NumericField* CentredNumericField(QWidget* parent, const QString& name, const QString& unit, int decimals) {
    auto* f = new NumericField(parent);
    f->setObjectName(name);
    f->setDecimals(decimals);
    f->setUnit(unit);
    f->setAlignment(Qt::AlignCenter);
    return f;
}

} // namespace qs
