// A component as the forms make them: a widget of type T on `parent`, under
// the component name by which code and tests find it.
#pragma once

#include <QString>
#include <QWidget>

namespace bw {

template <typename T>
T* named(QWidget* parent, const QString& name)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

} // namespace bw
