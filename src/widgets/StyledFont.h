#pragma once

#include <QFont>
#include <QWidget>

namespace qs {

// Under the application's style sheet a font set on a widget reaches none of its children: this
// sets it on the widget and every descendant inside it. Popups and other windows keep theirs.
inline void SetFontThroughout(QWidget* widget, const QFont& font) {
    widget->setFont(font);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isWindow())
            child->setFont(font);
    }
}

} // namespace qs
