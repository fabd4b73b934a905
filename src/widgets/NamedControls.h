#pragma once

#include "settings/UiLanguage.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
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
    constexpr NamedTexts() = default;
    template <std::size_t N>
    constexpr NamedTexts(const NamedText (&texts)[N]) : m_begin(texts), m_end(texts + N) {}
    NamedTexts(const QVector<NamedText>& texts)
        : m_begin(texts.constData()), m_end(texts.constData() + texts.size()) {}
    const NamedText* begin() const { return m_begin; }
    const NamedText* end() const { return m_end; }

private:
    const NamedText* m_begin = nullptr;
    const NamedText* m_end = nullptr;
};

// The first descendant of `root` named `objectName` in root's own window: windows it owns (the
// enlarged plot beside the main one) reuse names and keep their own texts.
QWidget* FindNamedControl(QWidget* root, const QString& objectName);
// Sets the caption of each named label or button among `root`'s descendants. Returns the names
// that found no label or button; each such name is warned about once, and the window goes on.
QStringList ApplyCaptions(QWidget* root, NamedTexts texts, UiLanguage language);
// Sets the accessible name of each named descendant; returns the widgets it named. Names that
// found no widget go to `missing` where given, and are warned about once.
QList<QWidget*> ApplyAccessibleNames(QWidget* root, NamedTexts texts, UiLanguage language,
                                     QStringList* missing = nullptr);
// Gives each direct child of `root` named in `rects` its rectangle; returns the children placed.
QList<QWidget*> PlaceNamedChildren(QWidget* root, const QHash<QString, QRect>& rects);

} // namespace qs
