#pragma once

#include <QDoubleSpinBox>

namespace qs {

// Numeric entry field. A range whose bounds are both 0 means "no limits". Values set by the
// program or typed by the user are kept within the range; valueChanged is raised when an entry
// is committed (Enter, leaving the field, the arrow keys), not on every keystroke.
class NumericField : public QDoubleSpinBox {
    Q_OBJECT
public:
    // What "no limits" means in practice: far beyond any supply's values, still exact at 4 decimals.
    static constexpr double kUnbounded = 1e12;

    explicit NumericField(QWidget* parent = nullptr);

    // These hide QDoubleSpinBox's own so that the "both 0" rule always applies; minimum() and
    // maximum() return the bounds as set (0 and 0 when unbounded).
    void setRange(double min, double max);
    void setMinimum(double min);
    void setMaximum(double max);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    bool isUnbounded() const { return m_min == 0.0 && m_max == 0.0; }

    // Shown after the number, separated by a blank ("V", "A", "s").
    void setUnit(const QString& unit);
    QString unit() const { return m_unit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // "." and "," both type the decimal point: a volt field has no thousands, and under a ","
    // locale a "." (the number pad's on many keyboards) would otherwise vanish as a group
    // separator, making ".5" 5 and "1.5" 15.
    QValidator::State validate(QString& text, int& pos) const override;

private:
    QSize trimmedHint(QSize hint) const;

    double m_min = 0.0;
    double m_max = 0.0;
    QString m_unit;
};

// A field named `name` on `parent`, centred, with `decimals` and `unit`.
NumericField* CentredNumericField(QWidget* parent, const QString& name, const QString& unit, int decimals);

} // namespace qs
