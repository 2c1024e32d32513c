#pragma once

#include <QLatin1String>
#include <QWidget>
#include <QtGlobal>

// The control `name` inside `parent`; a test that asks for a control that is not there stops at
// once, naming it, instead of going on with a null pointer.
template <class Control>
Control *ControlOf(const QWidget &parent, const char *name)
{
    auto *control = parent.findChild<Control *>(QLatin1String(name));
    if (!control) qFatal("%s has no control \"%s\"", parent.metaObject()->className(), name);
    return control;
}
