#pragma once

#include "settings/UiLanguage.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstddef>

class QWidget;

namespace qs {

// A text of one control, found by its objectName.
struct NamedText {
    const char* objectName;
    BilingualText text;
};

// A table of such texts, from a C array or a QVector, without copying it.
class NamedTexts {
public:
    template <std::size_t N>
    constexpr NamedTexts(const NamedText (&texts)[N]) : m_begin(texts), m_end(texts + N) {}
    NamedTexts(const QVector<NamedText>& texts)
        : m_begin(texts.constData()), m_end(texts.constData() + texts.size()) {}
    const NamedText* begin() const { return m_begin; }
    const NamedText* end() const { return m_end; }

private:
    const NamedText* m_begin;
    const NamedText* m_end;
};

// Sets the caption of each named label or button among `root`'s descendants; other widgets and
// missing names are passed over.
void ApplyCaptions(QWidget* root, NamedTexts texts, UiLanguage language);
// Sets the accessible name of each named descendant; returns the widgets it named.
QList<QWidget*> ApplyAccessibleNames(QWidget* root, NamedTexts texts, UiLanguage language);
// Gives each direct child of `root` named in `rects` its rectangle; returns the children placed.
QList<QWidget*> PlaceNamedChildren(QWidget* root, const QHash<QString, QRect>& rects);

} // namespace qs
