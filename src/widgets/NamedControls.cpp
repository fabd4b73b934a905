#include "widgets/NamedControls.h"

#include <QAbstractButton>
#include <QLabel>

namespace qs {

void ApplyCaptions(QWidget* root, NamedTexts texts, UiLanguage language) {
    for (const NamedText& entry : texts) {
        QWidget* control = root->findChild<QWidget*>(QLatin1String(entry.objectName));
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(entry.text.in(language));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(entry.text.in(language));
    }
}

QList<QWidget*> ApplyAccessibleNames(QWidget* root, NamedTexts texts, UiLanguage language) {
    QList<QWidget*> named;
    for (const NamedText& entry : texts) {
        if (QWidget* control = root->findChild<QWidget*>(QLatin1String(entry.objectName))) {
            control->setAccessibleName(entry.text.in(language));
            named.append(control);
        }
    }
    return named;
}

QList<QWidget*> PlaceNamedChildren(QWidget* root, const QHash<QString, QRect>& rects) {
    QList<QWidget*> placed;
    for (auto it = rects.constBegin(); it != rects.constEnd(); ++it) {
        if (QWidget* control = root->findChild<QWidget*>(it.key(), Qt::FindDirectChildrenOnly)) {
            control->setGeometry(it.value());
            placed.append(control);
        }
    }
    return placed;
}

} // namespace qs
