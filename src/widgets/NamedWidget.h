#pragma once

#include <QString>
#include <QWidget>

#include <utility>

namespace qs {

// Creates a T on `parent` with `name` as its objectName, so tests and readers find it by that
// name; `args` go to T's constructor before the parent.
template <typename T, typename... Args> T* named(QWidget* parent, const QString& name, Args&&... args) {
    T* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace qs
