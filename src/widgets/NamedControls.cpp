/*
 * Applies tables of per-control texts to widgets found by objectName, searching only root's own
 * window. Captions go to labels or buttons and accessible names to any widget, both in the chosen
 * language and both reporting names that matched nothing. PlaceNamedChildren sets direct
 * children's geometry from a name-to-rectangle map and silently skips names with no child.
 */
#include "widgets/NamedControls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>

namespace qs {

namespace {

// A renamed control would otherwise lose its text without a trace; once per name is enough, as
// the tables are applied again on every language switch.
void WarnUnnamed(QWidget* root, const char* objectName, const char* what) {
    // The set is function-static and shared by all calls, keyed by kind, root class and name, so
    // one missing name warns once per root class and kind.
    static QSet<QString> warned;
    const QString key = QLatin1String(what) + QLatin1Char('/') + root->metaObject()->className() +
                        QLatin1Char('/') + QLatin1String(objectName);
    if (warned.contains(key))
        return;
    warned.insert(key);
    qWarning("%s: no %s named \"%s\"", root->metaObject()->className(), what, objectName);
}

} // namespace

QWidget* FindNamedControl(QWidget* root, const QString& objectName) {
    QWidget* window = root->window();
    // findChildren searches recursively, so controls in windows owned by root also match;
    // comparing window() skips them and returns the first in root's window, or null.
    for (QWidget* control : root->findChildren<QWidget*>(objectName)) {
        if (control->window() == window)
            return control;
    }
    return nullptr;
}

QStringList ApplyCaptions(QWidget* root, NamedTexts texts, UiLanguage language) {
    QStringList missing;
    for (const NamedText& entry : texts) {
        QWidget* control = FindNamedControl(root, QLatin1String(entry.objectName));
        // A widget that exists but is neither a label nor a button is treated like a name not
        // found.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(entry.text.in(language));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(entry.text.in(language));
        } else {
            WarnUnnamed(root, entry.objectName, "label or button");
            missing.append(QLatin1String(entry.objectName));
        }
    }
    return missing;
}

QList<QWidget*> ApplyAccessibleNames(QWidget* root, NamedTexts texts, UiLanguage language,
                                     QStringList* missing) {
    QList<QWidget*> named;
    for (const NamedText& entry : texts) {
        if (QWidget* control = FindNamedControl(root, QLatin1String(entry.objectName))) {
            control->setAccessibleName(entry.text.in(language));
            named.append(control);
        } else {
            WarnUnnamed(root, entry.objectName, "control");
            if (missing)
                missing->append(QLatin1String(entry.objectName));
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
